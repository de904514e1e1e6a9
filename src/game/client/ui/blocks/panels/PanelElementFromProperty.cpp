/*
 * Builds a UI element from a layout reference stored in a panel's struct property, and fills such
 * an element with an enumeration name as a tooltip. MakeElementFromProperty checks the nested
 * members step by step and creates the element only at the end. SetEnumTooltip resolves the name
 * first, then calls it with the tooltip property.
 */
#include "game/client/ui/blocks/panels/PanelElementFromProperty.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

UIElement* MakeElementFromProperty(const UIElement& panel, PropertyID id)
{
    UIElementManager* manager = GetUIElementManager();
    PropertyValue nested(id);
    if (manager == nullptr || !panel.GetProperty(id, nested) || nested.GetType() != PropertyType::Struct) return nullptr;
    const PropertyCollection* members = nested.GetSubCollection();
    PropertyValue layout, element;
    std::uint32_t layoutId = 0, elementId = 0;
    // The id must be a UInt32 and valid; a member of another type is refused, not converted.
    if (members == nullptr || !members->Get(PanelElementFromProperty::kLayoutMember, layout) ||
        layout.GetType() != PropertyType::UInt32 || !layout.GetUInt(layoutId) || layoutId == InvalidDID)
        return nullptr;
    if (!members->Get(PanelElementFromProperty::kElementMember, element)) return nullptr;
    const PropertyType type = element.GetType();
    // The element id may be stored as either type, so GetUInt is tried when GetEnum fails.
    if ((type != PropertyType::Enum && type != PropertyType::PropertyName) ||
        (!element.GetEnum(elementId) && !element.GetUInt(elementId)))
        return nullptr;
    return manager->CreateElementFromLayout(nullptr, layoutId, elementId);
}

UIElement* SetEnumTooltip(const UIElement& panel, std::uint32_t value)
{
    StringInfo name;
    // Looked up before anything is created, so a value without a name leaves no unused element
    // behind.
    if (!EnumMapper::LookupStringInfo(PanelElementFromProperty::kTooltipEnumeration, value, name)) return nullptr;
    UIElement* element = MakeElementFromProperty(panel, PanelElementFromProperty::kEnumTooltip);
    if (element == nullptr) return nullptr;
    UIElement_Text* text = nullptr;
    if (element->IsA(UIElement_Text::kClassNumber) != nullptr) text = AsTextElement(element);
    // Searches direct children only and stops at the first text; without one the element is still
    // returned, unfilled.
    for (UIElement* child = element->GetFirstChild(); text == nullptr && child != nullptr; child = child->GetNextSibling())
        text = AsTextElement(child->IsA(UIElement_Text::kClassNumber));
    if (text != nullptr) text->SetTextContent(name);
    return element;
}
