/*
 * Reads entity and data-object properties with an exact type check, applies arrays of values to
 * elements, and scrolls list boxes to either end. The two reads share one pattern: look up, check
 * the type, extract into a local.
 */
#include "game/client/ui/elements/base/PropertyListUtilities.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"

bool InqEntityInt64Property(WorldEntity* entity, PropertyID id, std::int64_t& out)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    // The local takes the extracted number first, so a failed extraction cannot leave a
    // half-written result in the caller's variable.
    std::int64_t read = 0;
    if (!EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::Int64 || !value.GetInt64(read))
        return false;
    out = read;
    return true;
}

bool InqDBFloatProperty(DID object, PropertyID id, float& out)
{
    PropertyValue value;
    float read = 0.0f;
    if (!InqDBProperty(object, id, value) || value.GetType() != PropertyType::Float || !value.GetFloat(read))
        return false;
    out = read;
    return true;
}

void ApplyPropertyList(UIElement* element, const PropertyValue& list)
{
    std::uint32_t count = 0;
    if (element == nullptr || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue value;
        if (list.GetArrayElement(i, value)) element->SetProperty(value);
    }
}

void ScrollToFirstItem(UIElement_ListBox* list)
{
    if (list != nullptr && list->GetItemCount() > 0) list->ScrollToItem(0);
}

void ScrollToLastItem(UIElement_ListBox* list)
{
    // Item indices start at 0, so a list of 5 scrolls to 4; the count check keeps an empty list
    // from asking for -1.
    if (list != nullptr && list->GetItemCount() > 0) list->ScrollToItem(list->GetItemCount() - 1);
}
