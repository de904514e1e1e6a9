/*
 * Wraps the property system's untyped values in checked reads, so callers get a plain value or a
 * false answer. The scalar reads and the table reader test the stored type before they convert,
 * and the list functions skip single bad entries and go on with the rest.
 */
#include "game/client/ui/blocks/base/PropertyListUtilities.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"

bool InqEntityInt64Property(WorldEntity* entity, PropertyID id, std::int64_t& out)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    std::int64_t read = 0;
    // The value goes into a local first and reaches out only after all three checks pass, which is
    // what keeps out unchanged on failure.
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
    // The count test keeps an empty list from asking for the index before 0; five items scroll to
    // index 4.
    if (list != nullptr && list->GetItemCount() > 0) list->ScrollToItem(list->GetItemCount() - 1);
}

bool ReadIntToEnumTable(const PropertyValue& list, PropertyID key, PropertyID value,
                        std::map<std::int32_t, std::uint32_t>& out)
{
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return false;
    // From here on the old content is gone: a list with no usable entry leaves the table empty and
    // answers false.
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = entry.GetSubCollection();
        PropertyValue k, v;
        std::int32_t number = 0;
        std::uint32_t enumerated = 0;
        if (members == nullptr || !members->Get(key, k) || k.GetType() != PropertyType::Int || !k.GetInt(number))
            continue;
        if (!members->Get(value, v)) continue;
        const PropertyType type = v.GetType();
        if (type != PropertyType::Enum && type != PropertyType::PropertyName) continue;
        // Two value types are accepted, so the unsigned read is tried when the enumerated one
        // fails.
        if (!v.GetEnum(enumerated) && !v.GetUInt(enumerated)) continue;
        // A repeated key keeps its last value: entries 1 to 10, 2 to 20 and 1 to 12 end as 1 to 12
        // and 2 to 20.
        out[number] = enumerated;
    }
    return !out.empty();
}
