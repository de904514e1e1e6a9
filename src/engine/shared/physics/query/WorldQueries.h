// World cell and overlap queries answered from a landblock world's broadphase rather than
// from the landblock data: which cell holds a point, which cells (or cell bodies) a box
// touches, and which owners a body's shape overlaps.
//
// Points and box corners farther than sqrt(7593750) (1.5 times the square of the broadphase
// half size 2250) from the landblock origin are refused without touching the outputs. Hits
// are walked from the last to the first, so the point query answers with the last accepted
// hit in broadphase order; lists keep duplicates. Main thread only, outside a world's step.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/physics/world/WorldObjectType.h"

class ObjectFilter;
class PhysicsWorld;

inline constexpr float kWorldQueryRangeSquared = 7593750.0f;

bool FindCellContainingPoint(PhysicsWorld& world, const Vec3& point, std::uint16_t& cell);
// False for an invalid box (minimum above maximum) or one out of range; else true, even empty.
bool CollectCellsInBox(PhysicsWorld& world, const Vec3& minimum, const Vec3& maximum,
                       std::vector<std::uint16_t>& cells);
bool CollectCellEntitiesInBox(PhysicsWorld& world, const Vec3& minimum, const Vec3& maximum,
                              std::vector<platform::physkit::KitWorldObject*>& bodies);
// The owners whose objects the object's shape box (widened by half the world's tolerance)
// overlaps, never the object itself; with a filter only types within its mask that it keeps.
void CollectOverlappingOwners(const platform::physkit::KitWorldObject& object, ObjectFilter* filter,
                              std::vector<PhysicsOwnerInfo>& owners);
