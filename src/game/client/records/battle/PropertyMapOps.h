// The operations scripts run on a PropertyMap (the property-id to value table of a
// BattleStatData, script value type 3621): typed reads and the combining setter.
//
// Set(id, mode, value): an id not yet in the map, or an entry whose value is not bound to a
// property, takes a copy of the value whatever the mode (true). Otherwise mode 1 replaces
// (true); 2 adds to the stored value (float for floats, integer for ints, the payload's own
// add for the payload-owning kinds; other kinds unchanged) and answers true; 3 replaces when
// the given value is less, 4 when it is greater (enumerations and ints signed, floats as
// floats, payload kinds through their payload; other kinds never), true when replaced; any
// other mode changes nothing (false).
#pragma once

#include <cstdint>
#include <span>

#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyValue.h"

class StringInfo;

// The statistic id -> value table a BattleStatData keeps.
using StatValueTable = HashTable<HashMapNode<std::uint32_t, PropertyValue>>;

namespace property_map {

enum SetMode : std::int32_t { kReplace = 1, kAdd = 2, kKeepLess = 3, kKeepGreater = 4 };

bool Set(StatValueTable& map, PropertyID id, std::int32_t mode, const PropertyValue& value);
// False (out untouched) when the id is absent or its value is of another kind.
bool Get(const StatValueTable& map, PropertyID id, PropertyValue& out);
bool GetInt(const StatValueTable& map, PropertyID id, std::int32_t& out);
bool GetFloat(const StatValueTable& map, PropertyID id, float& out);
bool GetStringInfo(const StatValueTable& map, PropertyID id, StringInfo& out);
// The target emptied, then a copy of each listed id this map holds, in list order.
void CopySelected(const StatValueTable& map, std::span<const std::uint32_t> ids, StatValueTable& target);

} // namespace property_map
