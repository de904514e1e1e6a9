/*
 * Makes row elements from a layout id or a mapped layout key through one replaceable factory. The
 * MakeRow functions forward to g_rowFactory, whose default asks the UI element manager and answers
 * null when there is none.
 */
#include "game/client/ui/npc/vendor/VendorRows.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace vendorrows {

namespace {
VendorRowFactory g_defaultRowFactory;
// Not null at any time, since SetRowFactory turns null into the default; the row makers rely on
// that. An installed factory is not owned and must outlive its use.
VendorRowFactory* g_rowFactory = &g_defaultRowFactory;
} // namespace

UIElement* VendorRowFactory::FromLayout(DID layout, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromLayout(nullptr, layout, id) : nullptr;
}

UIElement* VendorRowFactory::FromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

void SetRowFactory(VendorRowFactory* factory)
{
    g_rowFactory = factory != nullptr ? factory : &g_defaultRowFactory;
}

StringInfo Text(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

UIElement* MakeRowFromProperties(UIElement* holder, PropertyID idProperty, PropertyID layoutProperty)
{
    std::uint32_t id = 0;
    DataID layout;
    // Both properties must be readable on the holder; otherwise the factory is not asked.
    if (holder == nullptr || !holder->GetEnumProperty(idProperty, id) || !holder->GetDataIDProperty(layoutProperty, layout))
        return nullptr;
    return g_rowFactory->FromLayout(layout.did, id);
}

UIElement* MakeRowFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    return g_rowFactory->FromMappedLayout(layoutKey, id);
}

UIElement_ListBox* AsList(UIElement* element)
{
    return element != nullptr && element->IsA(UIElement_ListBox::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_ListBox*>(element)
               : nullptr;
}

} // namespace vendorrows
