#include "engine/shared/geometry/Polygon.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Ray.h"

namespace {

constexpr float kMinNormalLength = 1e-6f;

// The plane of a loop too thin to have an area: vertical through its first edge.
void DegeneratePolygonPlane(const std::vector<Vec3>& pts, Plane& plane)
{
    const Vec3 v = pts[0] - pts[1];
    if (v.x > mathconst::kTolerance || v.y > mathconst::kTolerance)
        plane.normal = Vec3(-v.x * v.z, -v.y * v.z, v.x * v.x + v.y * v.y).Normalized();
    else
        plane.normal = {1.0f, 0.0f, 0.0f};
    plane.d = -plane.normal.Dot(pts[0]);
}

} // namespace

void Polygon::ComputePlane()
{
    const std::size_t n = m_points.size();
    if (n < 2) return;
    if (Area() < mathconst::kTolerance) {
        DegeneratePolygonPlane(m_points, plane);
        return;
    }
    // Fan triangles (0, i, i + 1), each contributing (p[i+1] - p[0]) × (p[i] - p[0]): the
    // normal faces the side from which the loop runs clockwise.
    Vec3 sum;
    for (std::size_t i = 1; i + 1 < n; ++i)
        sum += (m_points[i + 1] - m_points[0]).Cross(m_points[i] - m_points[0]);
    const float len = sum.Length();
    if (len < kMinNormalLength) {
        DegeneratePolygonPlane(m_points, plane);
        return;
    }
    plane.normal = sum / len;
    float total = 0.0f;
    for (const Vec3& p : m_points)
        total += plane.normal.Dot(p);
    plane.d = -(total / static_cast<float>(n));
}

bool Polygon::ContainsProjectedPoint(const Vec3& p) const
{
    const std::size_t n = m_points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = m_points[i == 0 ? n - 1 : i - 1];
        const Vec3& b = m_points[i];
        if ((p - a).Dot((b - a).Cross(plane.normal)) < 0.0f) return false;
    }
    return true;
}

bool Polygon::ClosestPoint(const Vec3& p, int& code, Vec3& point)
{
    const std::size_t n = m_points.size();
    if (n < 3) return false;
    ComputePlane();
    const Vec3 projected = plane.ProjectPoint(p);
    if (ContainsProjectedPoint(projected)) {
        code = InsideLoop;
        point = projected;
        return true;
    }
    bool found = false;
    float best = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = m_points[i == 0 ? n - 1 : i - 1];
        const Vec3 edge = m_points[i] - a;
        const float len = edge.Length();
        const Ray segment(a, len > 0.0f ? edge / len : Vec3(), len);
        Vec3 candidate;
        const int where = segment.ClosestPoint(p, candidate);
        const float d2 = (p - candidate).LengthSquared();
        if (!found || d2 < best) {
            found = true;
            best = d2;
            point = candidate;
            code = where == 1 ? OnEdge : AtCorner;
        }
    }
    return true;
}

bool Polygon::IntersectsSphere(const BoundingSphere& sphere)
{
    int code;
    Vec3 point;
    return ClosestPoint(sphere.centre, code, point) && sphere.ContainsPoint(point);
}

bool Polygon::CollapseEdge(std::size_t i)
{
    if (!PointList::CollapseEdge(i)) return false;
    ComputePlane();
    return true;
}

bool Polygon::Clip(const Plane& clipPlane, int side)
{
    if (!PointList::Clip(clipPlane, side)) return false;
    ComputePlane();
    return true;
}

void Polygon::RemoveShortEdges(float length)
{
    PointList::RemoveShortEdges(length);
    ComputePlane();
}

void Polygon::SnapToGrid(float step)
{
    PointList::SnapToGrid(step);
    ComputePlane();
}

void Polygon::Reverse()
{
    PointList::Reverse();
    ComputePlane();
}

bool Polygon::IsValid() const
{
    return PointList::IsValid() && std::fabs(plane.normal.LengthSquared() - 1.0f) <= mathconst::kTolerance;
}

void Polygon::Transform(const PointList& source, const Matrix4& m)
{
    PointList::Transform(source, m);
    ComputePlane();
}

void Polygon::Scale(const Vec3& s)
{
    PointList::Scale(s);
    ComputePlane();
}

void Polygon::Serialize(Archive& archive)
{
    PointList::Serialize(archive);
    if (archive.IsReading()) ComputePlane();
}

void TaggedPolygon::Serialize(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p != nullptr) {
        if (archive.IsWriting())
            *p = kind;
        else
            kind = *p;
    }
    polygon.Serialize(archive);
}
