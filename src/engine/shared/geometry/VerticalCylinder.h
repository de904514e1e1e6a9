// VerticalCylinder: an upright cylinder {base centre, height, radius}; the axis is z.
#pragma once

#include "core/math/Vec3.h"

class BoundingSphere;

class VerticalCylinder {
public:
    Vec3 base;
    float height = 0.0f;
    float radius = 0.0f;

    VerticalCylinder() = default;
    VerticalCylinder(const Vec3& b, float h, float r) : base(b), height(h), radius(r) {}

    // Exact: the sphere reaches the solid cylinder. Approximate: the sphere's centre is
    // within the sum of both radii of the axis point at the sphere's (clamped) height.
    bool IntersectsSphere(const BoundingSphere& sphere, bool exact) const;
};
