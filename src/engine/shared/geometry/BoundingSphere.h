// BoundingSphere: a centre and a radius; ContainsPoint is strict (a point on the surface
// is outside).
#pragma once

#include "core/math/Vec3.h"

class BoundingBox;
class Ray;

class BoundingSphere {
public:
    Vec3 centre;
    float radius = 0.0f;

    BoundingSphere() = default;
    BoundingSphere(const Vec3& c, float r) : centre(c), radius(r) {}

    void Translate(const Vec3& v) { centre += v; }
    // Adds the corners centre ± radius.
    void AddToBox(BoundingBox& box) const;
    bool ContainsPoint(const Vec3& p) const { return radius * radius > (p - centre).LengthSquared(); }
    // The first crossing of the ray (or the far one when the origin is inside) as a
    // fraction of the ray's length.
    bool IntersectRay(const Ray& ray, float& fraction) const;
};
