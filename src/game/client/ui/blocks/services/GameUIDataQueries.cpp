/*
 * Reads presence, a flag and id sets out of game data objects. Both collectors walk fixed array
 * properties through one helper and add to the caller's set without clearing it, so several
 * objects can be gathered into one set.
 */
#include "game/client/ui/blocks/services/GameUIDataQueries.h"

#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr PropertyID kIdLists[] = {0x10000C62, 0x10001127, 0x10003734};
constexpr PropertyID kEnumLists[] = {0x10004F68, 0x10004F67};

template <class Take> void ForEachArrayElement(const DBPropertiesRef& data, PropertyID id, Take take)
{
    PropertyValue list;
    std::uint32_t count = 0;
    // A missing property, another type or an unreadable size ends the walk before take runs, so
    // the caller's set stays as it was.
    if (!data.Inq(id, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (list.GetArrayElement(i, element)) take(element);
    }
}

} // namespace

bool HasDataProperty1120(const DBPropertiesRef& data)
{
    return data.Has(0x10001120);
}

bool GetDataFlag59B6(const DBPropertiesRef& data)
{
    bool flag = false;
    // True needs both a readable property and a set value.
    return data.InqBool(0x100059B6, flag) && flag;
}

void CollectDataIdSets(const DBPropertiesRef& data, GameUIKeySet& keys)
{
    for (PropertyID id : kIdLists)
        ForEachArrayElement(data, id, [&](const PropertyValue& element) {
            std::uint32_t value = 0;
            if (element.GetType() == PropertyType::UInt32 && element.GetUInt(value)) keys.InsertKey(value);
        });
}

void CollectEnumSets(const DBPropertiesRef& data, GameUIKeySet& keys)
{
    for (PropertyID id : kEnumLists)
        ForEachArrayElement(data, id, [&](const PropertyValue& element) {
            std::uint32_t value = 0;
            const PropertyType type = element.GetType();
            if ((type == PropertyType::Enum || type == PropertyType::PropertyName) && element.GetEnum(value))
                keys.InsertKey(value);
        });
    // Removed after both arrays, so a 0 that was in the set before the call goes too.
    keys.RemoveAndDelete(0);
}
