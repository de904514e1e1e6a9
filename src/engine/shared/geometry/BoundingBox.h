// BoundingBox: an axis-aligned box {min, max} in one local space.
//
// The empty box (Reset) has min = +FLT_MAX and max = -FLT_MAX, so the first point added
// defines it and IsValid answers false until then. Containment and ray tests treat the
// bounds as inclusive.
#pragma once

#include <vector>

#include "core/math/Vec3.h"

class Frame;
class Ray;

class BoundingBox {
public:
    Vec3 min;
    Vec3 max;

    // Both corners at the origin (as BoundingBox::Zero).
    BoundingBox() = default;
    explicit BoundingBox(const Vec3& point) : min(point), max(point) {}
    BoundingBox(const Vec3& lo, const Vec3& hi) : min(lo), max(hi) {}

    static const BoundingBox Zero;

    void Reset();
    void AddPoint(const Vec3& p);
    // Grows `other` to include this box.
    void Union(BoundingBox& other) const;
    Vec3 Center() const { return (min + max) / 2.0f; }
    bool Contains(const Vec3& p) const;
    // Squared distance from p to the box, 0 inside.
    float DistanceSquared(const Vec3& p) const;
    // Per axis: |h1| + |h2| >= |c2 - c1| + margin (h half sizes, c centres).
    bool Overlaps(const BoundingBox& other, float margin) const;
    void ScaleAboutCentre(const Vec3& scale);
    bool IsValid() const;
    // The box of the eight corners placed by the frame.
    void Transform(const Frame& frame);
    float MaxHalfExtent() const;
    // Appends the eight corners, index = x + 2y + 4z (0 = min, 1 = max on that axis).
    void GetCorners(std::vector<Vec3>& corners) const;
    // Hit fraction of the ray's length in `nearest` (in: the nearest hit so far). An origin
    // inside hits at 0, or with `stopInside` the exit point is reported instead.
    bool IntersectRay(const Ray& ray, float& nearest, bool stopInside) const;
};
