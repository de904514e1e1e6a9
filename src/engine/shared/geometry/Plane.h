// Plane: a normal and d; the signed distance of a point p is normal·p + d, positive in
// front. Classification codes: 0 in front, 1 behind, 2 on the plane (points) and 3
// straddling or touching (boxes).
#pragma once

#include "core/math/Vec3.h"
#include "core/string/RefString.h"

class BoundingBox;
class BoundingSphere;
class Frame;
class Ray;

class Plane {
public:
    enum Side : int { Front = 0, Back = 1, On = 2, Straddling = 3 };

    Vec3 normal;
    float d = 0.0f;

    Plane() = default;
    Plane(const Vec3& n, float dist) : normal(n), d(dist) {}
    // Through `point` with the given normal: d = -(normal·point).
    Plane(const Vec3& point, const Vec3& n) : normal(n), d(-n.Dot(point)) {}

    float Distance(const Vec3& p) const { return normal.Dot(p) + d; }
    // Scales the plane to a unit normal; false and unchanged when the normal is not longer
    // than 0.000001.
    bool Normalize();
    int Classify(const Vec3& p, float epsilon, float& distance) const;
    int Classify(const Vec3& p, float epsilon) const
    {
        float ignored;
        return Classify(p, epsilon, ignored);
    }
    // Front or Back when all eight corners agree, else Straddling (also when one is on it).
    int ClassifyBox(const BoundingBox& box) const;
    // True unless the sphere lies wholly in front: radius > signed distance of the centre.
    bool SphereReachesBehind(const BoundingSphere& sphere) const;
    Vec3 ProjectPoint(const Vec3& p) const { return p - normal * Distance(p); }
    // Sets point.z to the plane's height at (x, y); false (point unchanged) for a plane whose
    // normal's z is 0.0002 or less in size.
    bool HeightAt(Vec3& point) const
    {
        if (!(normal.z > 0.0002f || normal.z < -0.0002f)) return false;
        point.z = -(normal.x * point.x + normal.y * point.y + d) / normal.z;
        return true;
    }
    // Parameter t along the ray (t >= 0), ignoring the ray's length.
    bool IntersectRay(const Ray& ray, float& t) const;
    // As IntersectRay, within the segment; gives the point.
    bool IntersectSegment(const Ray& ray, Vec3& point) const;
    // The crossing of the segment p-q, only when p and q lie strictly on opposite sides
    // (epsilon 0.001).
    bool IntersectPoints(const Vec3& p, const Vec3& q, Vec3& point) const;
    void Transform(const Frame& frame);
    // The vertical plane through a and b.
    void SetVerticalThrough(const Vec3& a, const Vec3& b);
    // "N = (%0.3f, %0.3f, %0.3f), d = %.3f\n"
    RefString ToString() const;
};
