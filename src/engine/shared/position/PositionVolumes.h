// The bounding volumes of the geometry library in terms of positions: a box kept in one
// position's local space measured against another position, and a plane re-expressed in a
// position's frame.
#pragma once

#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/position/Position.h"

// The box lies relative to owner's offset; the squared distance to other's point (its offset
// plus the block displacement from owner to other, minus owner's offset).
float BoxDistanceSquaredBetween(const BoundingBox& box, const CellLocation& owner, const CellLocation& other);
float BoxDistanceBetween(const BoundingBox& box, const CellLocation& owner, const CellLocation& other);
// The normal turned into the position's local frame; d is kept.
Plane PlaneInFrameOf(const Plane& plane, const Position& position);
