// Child entity queries: the script natives' questions about an entity's children — which
// exist, which carry given key bits, which keys lie in a range, in key order. A child's key
// is its property 846 (a 32-bit bit field); a child "counts" when it hosts scripts (has a
// game component), and only the lookups through the hierarchy's key index include the
// others. Every output is cleared before it is filled; results are InstanceIDs, never
// pointers. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/ReferenceTable.h"

class WorldEntity;

using InstanceIDList = std::vector<InstanceID>;

void GetDescendantIDs(WorldEntity* entity, InstanceIDList& out);
void GetChildIDs(WorldEntity* entity, InstanceIDList& out);
void GetChildIDsWithMode256(WorldEntity* entity, InstanceIDList& out);
std::uint32_t GetChildKey(WorldEntity* entity);
bool GetChildIDsWithKey(WorldEntity* entity, std::uint32_t key, InstanceIDList& out);
bool GetChildIDsWithAnyBits(WorldEntity* entity, std::uint32_t mask, InstanceIDList& out);
// With a = b: every child filed under a; otherwise counting children with any bit of the
// mask whose key lies between the bounds (either order, both included).
bool GetChildIDsInKeyRange(WorldEntity* entity, std::uint32_t mask, std::uint32_t a, std::uint32_t b,
                           InstanceIDList& out);
bool NoChildHasAnyBits(WorldEntity* entity, std::uint32_t mask);
std::uint32_t CountChildrenWithAnyBits(WorldEntity* entity, std::uint32_t mask);
ScriptHandle GetChildScriptHandleWithKey(WorldEntity* entity, std::uint32_t key);
// Children with any bit of the mask, grouped by ascending key (every child of a key, counting
// or not, from the key index).
bool GetChildIDsSortedByKey(WorldEntity* entity, std::uint32_t mask, InstanceIDList& out);
// The distinct keys of counting children with any bit of the mask, ascending.
bool GetChildKeysWithAnyBits(WorldEntity* entity, std::uint32_t mask, std::vector<std::uint32_t>& out);
// Keeps, once each and ascending, the values that are the key of some counting child.
bool KeepChildKeys(WorldEntity* entity, std::vector<std::uint32_t>& values);
// Replaces ids by every child of the keys the given children have, by ascending key; false
// (ids untouched) without a hierarchy component.
bool SortChildIDsByKey(WorldEntity* entity, InstanceIDList& ids);
