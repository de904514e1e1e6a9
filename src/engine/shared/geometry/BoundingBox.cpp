/*
 * Builds, moves and queries axis-aligned boxes. A box grows from points through Reset and then
 * AddPoint, and Transform reuses that pair on the box's own eight corners. Overlaps and
 * ScaleAboutCentre work from the centre, while containment, distance and ray queries compare
 * against min and max directly. IntersectRay also reads and lowers a nearest fraction, so one
 * variable can be passed through tests of several boxes and end with the closest hit.
 */
#include "engine/shared/geometry/BoundingBox.h"

#include <cfloat>
#include <cmath>

#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/geometry/Scalars.h"

const BoundingBox BoundingBox::Zero{};

namespace {

constexpr float kBoxLargest = 3.4028235e38f;

float BoxAxisOutside(float p, float lo, float hi)
{
    // At most one side can be exceeded when lo <= hi, so the result is the gap to the nearer face
    // and is never negative.
    if (p < lo) return lo - p;
    if (p > hi) return p - hi;
    return 0.0f;
}

float BoxAxis(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

void BoundingBox::Reset()
{
    min = {kBoxLargest, kBoxLargest, kBoxLargest};
    max = {-kBoxLargest, -kBoxLargest, -kBoxLargest};
}

void BoundingBox::AddPoint(const Vec3& p)
{
    min = {SmallerOf(min.x, p.x), SmallerOf(min.y, p.y), SmallerOf(min.z, p.z)};
    max = {LargerOf(max.x, p.x), LargerOf(max.y, p.y), LargerOf(max.z, p.z)};
}

void BoundingBox::Union(BoundingBox& other) const
{
    other.min = {SmallerOf(other.min.x, min.x), SmallerOf(other.min.y, min.y), SmallerOf(other.min.z, min.z)};
    other.max = {LargerOf(other.max.x, max.x), LargerOf(other.max.y, max.y), LargerOf(other.max.z, max.z)};
}

bool BoundingBox::Contains(const Vec3& p) const
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

float BoundingBox::DistanceSquared(const Vec3& p) const
{
    const float dx = BoxAxisOutside(p.x, min.x, max.x);
    const float dy = BoxAxisOutside(p.y, min.y, max.y);
    const float dz = BoxAxisOutside(p.z, min.z, max.z);
    return dx * dx + dy * dy + dz * dz;
}

bool BoundingBox::Overlaps(const BoundingBox& other, float margin) const
{
    const Vec3 h1 = (max - min) / 2.0f, h2 = (other.max - other.min) / 2.0f;
    const Vec3 c1 = Center(), c2 = other.Center();
    for (int axis = 0; axis < 3; ++axis) {
        // With x ranges 0..2 and 3..5 the half sizes add up to 2 and the centres are 3 apart, so
        // margin 0 separates them, while margin -1 lets them count as overlapping.
        const float reach = std::fabs(BoxAxis(h1, axis)) + std::fabs(BoxAxis(h2, axis));
        if (!(reach >= std::fabs(BoxAxis(c2, axis) - BoxAxis(c1, axis)) + margin)) return false;
    }
    return true;
}

void BoundingBox::ScaleAboutCentre(const Vec3& scale)
{
    // The centre is taken before either corner changes, so both scale about the same point: 0..4
    // with factor 0.5 becomes 1..3.
    const Vec3 c = Center();
    min = c + (min - c).Times(scale);
    max = c + (max - c).Times(scale);
}

bool BoundingBox::IsValid() const
{
    return min.IsFinite() && max.IsFinite() && max.x >= min.x && max.y >= min.y && max.z >= min.z;
}

void BoundingBox::Transform(const Frame& frame)
{
    std::vector<Vec3> corners;
    corners.reserve(8);
    // The corners must be collected before Reset wipes the bounds. The new box encloses the turned
    // corners, so it can grow: a 2 by 2 footprint turned 45 degrees about z becomes about 2.83
    // wide.
    GetCorners(corners);
    Reset();
    for (const Vec3& c : corners)
        AddPoint(frame.LocalToGlobalPoint(c));
}

float BoundingBox::MaxHalfExtent() const
{
    const Vec3 c = Center();
    float best = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        best = LargerOf(best, std::fabs(BoxAxis(max, axis) - BoxAxis(c, axis)));
        best = LargerOf(best, std::fabs(BoxAxis(min, axis) - BoxAxis(c, axis)));
    }
    return best;
}

void BoundingBox::GetCorners(std::vector<Vec3>& corners) const
{
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z});
}

bool BoundingBox::IntersectRay(const Ray& ray, float& nearest, bool stopInside) const
{
    constexpr float tol = mathconst::kTolerance;
    const float L = ray.length;
    if (L == 0.0f) return false;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float v[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};

    if (Contains(ray.origin)) {
        if (!stopInside) {
            nearest = 0.0f;
            return true;
        }
        bool found = false;
        float best = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(std::fabs(v[axis]) > tol)) continue;
            for (const float face : {lo[axis], hi[axis]}) {
                const float t = (face - o[axis]) / v[axis];
                // The smallest t that is not behind the origin is the exit. On an axis spanning
                // 0..2 with origin 1 and direction +1, the faces give -1 and 1, so 1 is kept.
                if (t > -tol && (!found || t < best)) {
                    best = t;
                    found = true;
                }
            }
        }
        if (!found) return false;
        const float f = best / L;
        if (nearest < f) return false;
        nearest = f;
        return true;
    }

    int hitAxis = -1;
    float best = 0.0f;
    // From outside, only the face turned towards the origin can be entered on each axis, and the
    // box is entered at the largest of those t values. An axis whose range already holds the
    // origin gives no candidate.
    for (int axis = 2; axis >= 0; --axis) {
        float face;
        if (o[axis] < lo[axis])
            face = lo[axis];
        else if (o[axis] > hi[axis])
            face = hi[axis];
        else
            continue;
        if (!(std::fabs(v[axis]) > tol)) continue;
        const float t = (face - o[axis]) / v[axis];
        if (hitAxis < 0 || t > best) {
            best = t;
            hitAxis = axis;
        }
    }
    if (hitAxis < 0 || best < 0.0f) return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == hitAxis) continue;
        // The entry point must also lie within the other two ranges, otherwise the ray passes
        // beside the box.
        const float p = o[axis] + v[axis] * best;
        if (!(p >= lo[axis] && p <= hi[axis])) return false;
    }
    // Dividing by the length gives a fraction when the direction is a unit vector: entry at t = 2
    // on a ray of length 8 gives 0.25. A hit farther than the incoming nearest is rejected and
    // leaves it unchanged.
    const float f = best / L;
    if (f > nearest) return false;
    nearest = f;
    return true;
}
