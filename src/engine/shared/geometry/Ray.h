// Ray: an origin, a unit direction and a length. It also serves as the segment from the
// origin to origin + direction·length; the closest-point queries treat it so.
#pragma once

#include "core/math/Vec3.h"

class Ray {
public:
    Vec3 origin;
    Vec3 direction;
    float length = 0.0f;

    Ray() = default;
    // Copies the three values unchanged; the direction is expected to be unit length.
    Ray(const Vec3& o, const Vec3& d, float len) : origin(o), direction(d), length(len) {}

    Vec3 End() const { return origin + direction * length; }
    Vec3 Midpoint() const { return origin + direction * (length / 2.0f); }
    // origin + direction·length·f
    Vec3 PointAt(float fraction) const { return origin + direction * (length * fraction); }
    // (p - origin)·direction / |direction|², 0 when |direction|² <= 0.0002.
    float ProjectionParameter(const Vec3& p) const;
    // length > 0 and some direction component beyond 0.0002.
    bool IsValid() const;
    // The nearest point of the segment to p; answers 1 when it lies inside the segment,
    // 0 when it is one of the ends.
    int ClosestPoint(const Vec3& p, Vec3& closest) const;
    float DistanceSquaredToPoint(const Vec3& p) const;
};
