/*
 * Ties each control's class number to the function that creates it and hands these pairs to the
 * element manager. One constant table drives both functions, so the registered factories and the
 * reported numbers stay in step, in the same order. A new control needs only its header and a row
 * in the table.
 */
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"

#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace {

struct ControlClass {
    std::uint32_t classNumber;
    UIElementFactory factory;
};

const ControlClass kControls[] = {
    {UIElement_ListBox::kClassNumber, &UIElement_ListBox::Create},
    {UIElement_Menu::kClassNumber, &UIElement_Menu::Create},
    {UIElement_TabControl::kClassNumber, &UIElement_TabControl::Create},
    {UIElement_TreeView::kClassNumber, &UIElement_TreeView::Create},
    {UIElement_Meter::kClassNumber, &UIElement_Meter::Create},
    {UIElement_ColorPicker::kClassNumber, &UIElement_ColorPicker::Create},
    {UIElement_Viewport::kClassNumber, &UIElement_Viewport::Create},
};

} // namespace

void RegisterControlElementClasses(UIElementManager& manager)
{
    for (const ControlClass& control : kControls)
        manager.RegisterElementFactory(control.classNumber, control.factory);
}

const std::vector<std::uint32_t>& ControlElementClassNumbers()
{
    // The list is built on the first call and kept until the program ends, so the returned
    // reference stays valid and later calls make no copy.
    static const std::vector<std::uint32_t> numbers = [] {
        std::vector<std::uint32_t> out;
        for (const ControlClass& control : kControls)
            out.push_back(control.classNumber);
        return out;
    }();
    return numbers;
}
