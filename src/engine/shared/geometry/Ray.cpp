#include "engine/shared/geometry/Ray.h"

#include <cmath>

float Ray::ProjectionParameter(const Vec3& p) const
{
    const float len2 = direction.LengthSquared();
    if (len2 <= mathconst::kTolerance) return 0.0f;
    return (p - origin).Dot(direction) / len2;
}

bool Ray::IsValid() const
{
    constexpr float tol = mathconst::kTolerance;
    const bool hasDirection =
        std::fabs(direction.x) > tol || std::fabs(direction.y) > tol || std::fabs(direction.z) > tol;
    return length > 0.0f && hasDirection;
}

int Ray::ClosestPoint(const Vec3& p, Vec3& closest) const
{
    constexpr float tol = mathconst::kTolerance;
    const float t = (p - origin).Dot(direction);
    if (t <= tol || length < tol) {
        closest = origin;
        return 0;
    }
    if (t >= length - tol) {
        closest = End();
        return 0;
    }
    closest = origin + direction * t;
    return 1;
}

float Ray::DistanceSquaredToPoint(const Vec3& p) const
{
    Vec3 c;
    ClosestPoint(p, c);
    return (p - c).LengthSquared();
}
