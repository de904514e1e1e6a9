/*
 * Classifies points, boxes and spheres against a plane, intersects it with rays and segments, and
 * moves or rebuilds it. Most of this rests on the signed distance, which is a true distance only
 * while the normal has unit length.
 */
#include "engine/shared/geometry/Plane.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Ray.h"

int Plane::Classify(const Vec3& p, float epsilon, float& distance) const
{
    distance = Distance(p);
    if (distance > epsilon) return Front;
    if (distance < -epsilon) return Back;
    return On;
}

int Plane::ClassifyBox(const BoundingBox& box) const
{
    // The -1 means no corner has been classified yet. The loop stops at the first corner that lies
    // on the plane or disagrees with the first one.
    int first = -1;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z);
        const int side = Classify(corner, mathconst::kTolerance);
        if (side == On) return Straddling;
        if (first < 0)
            first = side;
        else if (side != first)
            return Straddling;
    }
    return first;
}

bool Plane::SphereReachesBehind(const BoundingSphere& sphere) const
{
    return sphere.radius > Distance(sphere.centre);
}

bool Plane::IntersectRay(const Ray& ray, float& t) const
{
    const float denom = normal.Dot(ray.direction);
    if (std::fabs(denom) < 4e-8f) return false;
    // For normal (0, 0, 1), d = -2 and a ray from z = 5 straight down, this gives -(5 - 2) / -1 =
    // 3. The negated test below also rejects a NaN, and t is written only on success.
    const float tt = -(normal.Dot(ray.origin) + d) / denom;
    if (!(tt >= 0.0f)) return false;
    t = tt;
    return true;
}

bool Plane::IntersectSegment(const Ray& ray, Vec3& point) const
{
    float t;
    if (!IntersectRay(ray, t) || !(t <= ray.length)) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

bool Plane::IntersectPoints(const Vec3& p, const Vec3& q, Vec3& point) const
{
    constexpr float eps = 0.001f;
    float dp, dq;
    const int sp = Classify(p, eps, dp);
    const int sq = Classify(q, eps, dq);
    if (!((sp == Front && sq == Back) || (sp == Back && sq == Front))) return false;
    const float denom = dp - dq;
    // The fraction runs from p to q: distances 3 and -1 give 3 / 4, so the crossing is three
    // quarters of the way along.
    const float f = std::fabs(denom) <= mathconst::kTolerance ? 0.0f : dp / denom;
    point = p + (q - p) * f;
    return true;
}

void Plane::Transform(const Frame& frame)
{
    const Vec3 n = frame.rotation.Rotate(normal);
    // For a unit normal, normal * -d is a point on the plane. Moving it with the frame and
    // measuring it against the turned normal gives the new d.
    const Vec3 point = frame.LocalToGlobalPoint(normal * -d);
    normal = n;
    d = -n.Dot(point);
}

void Plane::SetVerticalThrough(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float len = FloatSqrt(dx * dx + dy * dy);
    if (len < 4e-8f) {
        normal = {0.0f, 1.0f, 0.0f};
        d = -a.y;
        return;
    }
    // The normal is the horizontal a-b direction turned a quarter, so swapping a and b flips the
    // front side. Averaging both points in d shares the rounding error between them.
    normal = Vec3(dy, -dx, 0.0f) / len;
    d = -(normal.Dot(a) + normal.Dot(b)) / 2.0f;
}

RefString Plane::ToString() const
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::fixed, 3);
    const std::string text =
        "N = " + std::string(normal.ToText().GetView()) + ", d = " + std::string(buf, res.ptr) + "\n";
    return RefString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

bool Plane::Normalize()
{
    const float length = normal.Length();
    if (!(length > 0.000001f)) return false;
    normal = normal / length;
    // d must shrink with the normal to keep the same plane: (0, 0, 2) with d = -6 becomes (0, 0,
    // 1) with d = -3.
    d /= length;
    return true;
}
