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
// The displacement between two locations' blocks; false when they share no space.
bool LocationDisplacement(const CellLocation& from, const CellLocation& to, Vec3& out);
// The ray moved from one location's block coordinates into another's.
bool MoveRayBetween(Ray& out, const CellLocation& from, const Ray& ray, const CellLocation& to);

bool CoverBox(const Position& position, const AxisBox& box, std::vector<BlockOrigin>& out);
bool CoverRay(const Position& position, const Ray& ray, std::vector<BlockOrigin>& out);
bool CoverRing(const Position& position, std::int32_t n, std::vector<BlockOrigin>& out);
bool CoverSquare(const Position& position, std::int32_t n, std::vector<CellLocation>& out);
