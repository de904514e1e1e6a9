/*
 * Measures a box against a point given by another cell location, and turns a plane's normal into a
 * position's frame.
 */
#include "engine/shared/position/PositionVolumes.h"

float BoxDistanceSquaredBetween(const BoundingBox& box, const CellLocation& owner, const CellLocation& other)
{
    // The block displacement makes offsets from different blocks comparable before owner's offset
    // is subtracted.
    const Vec3 point = other.GetOffset() + owner.BlockDisplacement(other) - owner.GetOffset();
    return box.DistanceSquared(point);
}

float BoxDistanceBetween(const BoundingBox& box, const CellLocation& owner, const CellLocation& other)
{
    return FloatSqrt(BoxDistanceSquaredBetween(box, owner, other));
}

Plane PlaneInFrameOf(const Plane& plane, const Position& position)
{
    return Plane(position.frame.GlobalToLocalVector(plane.normal), plane.d);
}
