// Which landblock physics worlds a query or a body reaches, and how positions, rays and
// offsets move between the block coordinates of those worlds. Landblocks are 160 units; a
// physics world holds offsets strictly within ±2250 units.
//
// The coverage lists append BlockOrigins: a landblock (outside cell) or a single cell, with the
// vector from that landblock's origin to the origin of the position's own block, so that a
// point p of the position's block is p + offset in the listed world.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/position/Position.h"

struct BlockOrigin {
    CellLocation location;
    Vec3 offset;
};

inline constexpr float kWorldExtent = 2250.0f;
inline constexpr float kWorldExtentClamp = 2245.0f;

bool IsWithinWorldExtent(const Vec3& v);
bool IsPositionWithinWorldExtent(const Position& position);
void ClampToWorldExtent(Position& position);
// The other position in the reference's block coordinates.
Vec3 OffsetIn(const Position& reference, const Position& other);
// The vector from self to a point given in reference's local frame: the point turned by the
// reference's orientation, placed at its offset, carried into self's block, less self's offset.
Vec3 PointIn(const Position& self, const Position& reference, const Vec3& local);
// The displacement between two locations' blocks; false when they share no space.
bool LocationDisplacement(const CellLocation& from, const CellLocation& to, Vec3& out);
// The ray moved from one location's block coordinates into another's.
bool MoveRayBetween(Ray& out, const CellLocation& from, const Ray& ray, const CellLocation& to);

// Whether a position (a body of the radius around it, when one is given) can be held by a
// physics world: the offset, widened by the radius on every axis, within the extent; then an
// outside position must keep the radius from its landblock's edges. Invalid and interior
// positions pass once the offset does.
bool FitsWorldExtent(const Position& position);
bool FitsWorldExtent(const Position& position, float radius);
// The same in the reference's world: an interior position must lie in the reference's
// landblock as it is; any other is tested as a normalised copy, which must lie there.
bool FitsWorldExtentOf(const Position& position, const Position& reference, float radius);
// A valid outside position that Normalize cannot bring into a block, or any other position
// whose offset lies beyond the extent.
bool NeedsNormalizing(const Position& position);
// Both locations valid and in one space; then, around an outside reference of a shared
// instance, block x and y each within n; otherwise the same landblock only.
bool WithinBlocks(const Position& position, const Position& reference, std::int32_t n);

// A record's base offset, moved onto and off four-component vectors (w untouched): the
// movement proxy keeps its working vectors relative to the block it started in.
struct Rebase {
    Vec3 base;
    void ToWorld(float v[4]) const noexcept;
    void ToLocal(float v[4]) const noexcept;
};

bool CoverBox(const Position& position, const AxisBox& box, std::vector<BlockOrigin>& out);
bool CoverRay(const Position& position, const Ray& ray, std::vector<BlockOrigin>& out);
bool CoverRing(const Position& position, std::int32_t n, std::vector<BlockOrigin>& out);
bool CoverSquare(const Position& position, std::int32_t n, std::vector<CellLocation>& out);
