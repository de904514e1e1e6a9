// Game properties of entities and of the world that the script bindings and the game UI read
// and update: names, enumeration values, the keyed value list, the scaled height, the class
// stat and the world's data id list. Null entities answer as "not found". Main thread only.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyType.h"

class PropertyValue;
class StringInfo;
class WorldEntity;

namespace EntityProperties {

// The entity's property of that id as a StringInfo; false unless it is one (type 13).
bool InqStringInfo(WorldEntity* entity, PropertyID id, StringInfo& out);

} // namespace EntityProperties

namespace game_properties {

// The keyed value list (property 1359): a list of nested collections of a kind (10), a key
// (164, an unsigned word) and a float value (649).
inline constexpr PropertyID kKeyedListProperty = 1359;
inline constexpr PropertyID kKeyedKindProperty = 10;
inline constexpr PropertyID kKeyedKeyProperty = 164;
inline constexpr PropertyID kKeyedValueProperty = 649;
inline constexpr PropertyID kHeightProperty = 0x10000C3A;
inline constexpr PropertyID kScaleProperty = 827;
inline constexpr PropertyID kClassProperty = 0x100002A7;
inline constexpr PropertyID kWorldDataIdListProperty = 0x10001281;

// The member of a nested collection (type 11); false for another type or a missing member.
bool GetMember(const PropertyValue& entry, PropertyID id, PropertyValue& out);
// The enumeration a value holds (types 8 and 10 only).
bool GetEnumValue(const PropertyValue& value, std::uint32_t& out);
// The value of the first entry with that key and kind; -1 when the list, the entry or its
// float value is missing.
float GetKeyedListValue(WorldEntity* entity, std::uint32_t key, std::uint32_t kind);
// Replaces every entry of the entry's kind and key by it, or appends it when none has them,
// and sets the new list. False when the entry is not a nested collection or the set fails.
bool SetKeyedListEntry(WorldEntity* entity, const PropertyValue& entry);
// The height property times the z of the entity's scale (when it has one); -1 when absent.
float GetScaledHeightProperty(WorldEntity* entity);
// The stat property of a class value: 1 to 5 map to their ids, anything else 0x100000EE.
PropertyID StatPropertyForClass(std::uint32_t value);
// The same for the entity's class property (0 when absent).
PropertyID GetClassStatProperty(WorldEntity* entity);
// Whether the world's data id list holds the id.
bool IsInWorldDataIdList(std::uint32_t dataId);
// Appends the data ids of the sub-map the key names in the master DID map, in the map's
// order (its first table, then the keys only its second table holds). False when the master
// map, the key or the sub-map is missing; out then stays as it was.
bool CollectMappedDIDs(std::uint32_t key, List<DataID>& out);

} // namespace game_properties
