/*
 * Encloses a sphere in a box and finds where a ray meets its surface.
 */
#include "engine/shared/geometry/BoundingSphere.h"

#include <cmath>
#include <utility>

#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Ray.h"

void BoundingSphere::AddToBox(BoundingBox& box) const
{
    const Vec3 r(radius, radius, radius);
    box.AddPoint(centre - r);
    box.AddPoint(centre + r);
}

bool BoundingSphere::IntersectRay(const Ray& ray, float& fraction) const
{
    const Vec3 w = ray.origin - centre;
    const float a = ray.direction.Dot(ray.direction);
    const float b = 2.0f * ray.direction.Dot(w);
    const float c = w.Dot(w) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    if (a == 0.0f) return false;
    // The roots multiply to c / a, so the second is c / q. For radius 1 at the origin and a ray
    // from x = -3 along +x, a = 1, b = -6, c = 8, giving roots 2 and 4.
    const float root = FloatSqrt(disc);
    const float q = (b < 0.0f ? -b - root : root - b) / 2.0f;
    if (q == 0.0f) return false;
    float t0 = q / a, t1 = c / q;
    if (t0 > t1) std::swap(t0, t1);
    if (t1 < 0.0f) return false;
    fraction = (t0 < 0.0f ? t1 : t0) / ray.length;
    return true;
}
