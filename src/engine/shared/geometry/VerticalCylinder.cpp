#include "engine/shared/geometry/VerticalCylinder.h"

#include "engine/shared/geometry/BoundingSphere.h"

bool VerticalCylinder::IntersectsSphere(const BoundingSphere& sphere, bool exact) const
{
    const Vec3& c = sphere.centre;
    // Clamped by hand: a negative height must not reach std::clamp's precondition.
    float z = c.z;
    if (z > base.z + height) z = base.z + height;
    if (z < base.z) z = base.z;
    if (!exact) {
        const float reach = radius + sphere.radius;
        return reach * reach > (c - Vec3(base.x, base.y, z)).LengthSquared();
    }
    const float dx = c.x - base.x;
    const float dy = c.y - base.y;
    const float horizontal2 = dx * dx + dy * dy;
    Vec3 nearest(c.x, c.y, z);
    if (horizontal2 > radius * radius) {
        const float horizontal = FloatSqrt(horizontal2);
        nearest.x = base.x + dx / horizontal * radius;
        nearest.y = base.y + dy / horizontal * radius;
    }
    return sphere.radius * sphere.radius > (c - nearest).LengthSquared();
}
