// Small readers of game data objects for the game UI: a presence test, a flag, and the id sets
// that some objects list under fixed properties. Each degrades to false or an unchanged set
// when the object or the property is missing or of another type.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/property/DBProperties.h"

using GameUIKeySet = HashTable<HashSetNode<std::uint32_t>>;

bool HasDataProperty1120(const DBPropertiesRef& data);
bool GetDataFlag59B6(const DBPropertiesRef& data);
// The unsigned elements of the arrays 0x10000C62, 0x10001127 and 0x10003734, in that order;
// elements of other types are skipped, keys already there kept.
void CollectDataIdSets(const DBPropertiesRef& data, GameUIKeySet& keys);
// The enumeration and property-name elements of the arrays 0x10004F68 and 0x10004F67; the key
// 0 never stays in the set.
void CollectEnumSets(const DBPropertiesRef& data, GameUIKeySet& keys);
