/*
 * Typed reads on top of the generic property lookup: each function fetches a PropertyValue, checks
 * its type and turns a failure into a fixed answer such as false, -1 or a default id. The keyed
 * list functions walk an array of nested collections and reach its members through GetMember.
 * SetKeyedListEntry builds a complete new list and stores it with one Set, so the entity's list is
 * not edited in place. The last two functions work on world data and take no entity.
 */
#include "game/client/entity/GamePropertyServices.h"

#include "core/math/Vec3.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace EntityProperties {

bool InqStringInfo(WorldEntity* entity, PropertyID id, StringInfo& out)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    // The lookup fills a local value, so out is not touched before the type has been checked.
    if (!Inq(entity, id, value) || value.GetType() != PropertyType::StringInfo) return false;
    return value.GetStringInfo(out);
}

} // namespace EntityProperties

namespace game_properties {

namespace {

// Both entries have the member and it is equal in both.
bool SameMember(const PropertyValue& a, const PropertyValue& b, PropertyID id)
{
    PropertyValue x, y;
    // A member missing on either side counts as different, so two entries that both lack a kind do
    // not match.
    return GetMember(a, id, x) && GetMember(b, id, y) && x.Equals(y);
}

} // namespace

bool GetMember(const PropertyValue& entry, PropertyID id, PropertyValue& out)
{
    if (entry.GetType() != PropertyType::Struct) return false;
    const PropertyPayload* payload = entry.GetPayload();
    return payload != nullptr && payload->GetMember(id, out);
}

bool GetEnumValue(const PropertyValue& value, std::uint32_t& out)
{
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return false;
    // The two accepted types are read through different getters, so the type decides again here.
    return value.GetType() == PropertyType::Enum ? value.GetEnum(out) : value.GetNameWord(out);
}

float GetKeyedListValue(WorldEntity* entity, std::uint32_t key, std::uint32_t kind)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kKeyedListProperty, list) || !list.GetArraySize(count))
        return -1.0f;
    // Entries with a missing or mistyped key or kind are skipped, so one unusable entry does not
    // hide a later match.
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* entry = PropertyValueNested::GetArrayElement(list, i);
        PropertyValue keyValue;
        std::uint32_t entryKey = 0, entryKind = 0;
        if (entry == nullptr || !GetMember(*entry, kKeyedKeyProperty, keyValue) ||
            keyValue.GetType() != PropertyType::UInt32 || !keyValue.GetUInt(entryKey) || entryKey != key)
            continue;
        PropertyValue kindValue;
        if (!GetMember(*entry, kKeyedKindProperty, kindValue) || !GetEnumValue(kindValue, entryKind) ||
            entryKind != kind)
            continue;
        PropertyValue number;
        float value = -1.0f;
        // Key and kind already match here. An entry without a readable float therefore ends the
        // search with -1, and later duplicates are not tried.
        if (!GetMember(*entry, kKeyedValueProperty, number) || number.GetType() != PropertyType::Float ||
            !number.GetFloat(value))
            return -1.0f;
        return value;
    }
    return -1.0f;
}

bool SetKeyedListEntry(WorldEntity* entity, const PropertyValue& entry)
{
    if (entity == nullptr || entry.GetType() != PropertyType::Struct) return false;
    PropertyValue current;
    std::uint32_t count = 0;
    // A missing or unreadable list counts as empty, so the result is a new list holding just the
    // entry.
    if (!EntityProperties::Inq(entity, kKeyedListProperty, current) || !current.GetArraySize(count)) count = 0;
    PropertyValue list;
    list.InitForProperty(kKeyedListProperty);
    bool replaced = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(current, i);
        if (element == nullptr) continue;
        // Both members must match. With stored entries A, B, A and a new entry N of A's kind and
        // key, the new list is N, B, N: position and length are kept, and nothing is appended
        // afterwards.
        const bool matches =
            SameMember(*element, entry, kKeyedKindProperty) && SameMember(*element, entry, kKeyedKeyProperty);
        replaced = replaced || matches;
        // Returning here comes before Set, so a failed append leaves the entity with its old list.
        if (!list.Append(matches ? entry : *element)) return false;
    }
    if (!replaced && !list.Append(entry)) return false;
    return EntityProperties::Set(entity, list);
}

float GetScaledHeightProperty(WorldEntity* entity)
{
    PropertyValue value;
    float height = -1.0f;
    if (entity == nullptr || !EntityProperties::Inq(entity, kHeightProperty, value) || !value.GetFloat(height))
        return -1.0f;
    // -1 is the mark for "absent" and must not be scaled: with a z of 2 it would become -2, which
    // a caller testing for -1 would take for a height.
    if (height == -1.0f) return height;
    PropertyValue scaleValue;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    // Only z counts. A height of 1.5 with scale z 2 gives 3; without a readable scale the height
    // is returned as stored.
    if (EntityProperties::Inq(entity, kScaleProperty, scaleValue) && scaleValue.GetVector3(scale)) height *= scale.z;
    return height;
}

PropertyID StatPropertyForClass(std::uint32_t value)
{
    switch (value) {
    case 1: return 0x100000F7;
    case 2: return 0x100000F5;
    case 3: return 0x100000F6;
    case 4: return 0x100000F4;
    case 5: return 0x100000F2;
    default: return 0x100000EE;
    }
}

PropertyID GetClassStatProperty(WorldEntity* entity)
{
    PropertyValue value;
    std::uint32_t cls = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kClassProperty, value) || !GetEnumValue(value, cls))
        cls = 0;
    return StatPropertyForClass(cls);
}

bool IsInWorldDataIdList(std::uint32_t dataId)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!WorldProperties::Inq(kWorldDataIdListProperty, list) || !list.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(list, i);
        // Elements of another type stand for the invalid data id.
        std::uint32_t id = 0;
        if (element != nullptr && element->GetType() == PropertyType::UInt32 && !element->GetUInt(id)) id = 0;
        // An id of 0 is therefore found as soon as the list has an element of another type. A null
        // element matches nothing.
        if (element != nullptr && id == dataId) return true;
    }
    return false;
}

bool CollectMappedDIDs(std::uint32_t key, List<DataID>& out)
{
    DIDMap* map = LoadSelectedDIDMap(key);
    if (map == nullptr) return false;
    bool ok = true;
    // If the first table maps 1 to A and 2 to B, and the second maps 2 to C and 3 to D, then A, B
    // and D are appended and C is left out. A failed PushBack ends both loops through ok, and ids
    // appended before it stay in out.
    for (auto it = map->DIDs1().Begin(); ok && it != map->DIDs1().End(); ++it)
        ok = out.PushBack(DataID(it->value));
    for (auto it = map->DIDs2().Begin(); ok && it != map->DIDs2().End(); ++it) {
        // A key of both tables answers from the first, so it was taken there already.
        if (!map->DIDs1().Contains(it->key)) ok = out.PushBack(DataID(it->value));
    }
    // The loaded map has to be released on each path past the null test, which is why the loops
    // stop through ok instead of returning.
    map->Release();
    return ok;
}

} // namespace game_properties
