/*
 * Gives the manager a creation function for each of three element classes, keyed by class number,
 * so that elements can be made from their number alone.
 */
#include "engine/client/ui/uitext/element/UITextElementClasses.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"

void RegisterTextElementClasses(UIElementManager& manager)
{
    manager.RegisterElementFactory(UIElement_Text::kClassNumber, &UIElement_Text::Create);
    manager.RegisterElementFactory(UIElement_ScrollBar::kClassNumber, &UIElement_ScrollBar::Create);
    manager.RegisterElementFactory(UIElement_Button::kClassNumber, &UIElement_Button::Create);
}
