// PointList: a closed loop of 3D points; edge i runs from point i - 1 (the last point for
// i = 0) to point i. Polygon adds the loop's plane.
//
// The list is a plain value; the operations that the polygon must follow with a new
// plane are virtual. Tolerances are 0.0002 unless stated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

class Archive;
class PFileNode;
struct Matrix4;
class Plane;
class Ray;

class PointList {
public:
    PointList() = default;
    PointList(const PointList&) = default;
    PointList& operator=(const PointList&) = default;
    virtual ~PointList() = default;

    // 32-bit count, then each point as three floats. A count the bytes left cannot hold
    // records E_FAIL and leaves the list empty.
    virtual void Serialize(Archive& archive);
    // The property-file form: one "item" child per point, in loop order. An item that does not
    // read is reported on it and its point is zero. False only for a null node (or a child
    // that cannot be written).
    virtual bool ReadText(PFileNode* node);
    virtual bool WriteText(PFileNode* node) const;
    // A query of the list's kind that no list answers with more than 0.
    virtual std::uint32_t QueryKind() const { return 0; }
    // Merges edge i into its midpoint; false when i is out of range or one point is left.
    virtual bool CollapseEdge(std::size_t i);
    // Keeps the part in front of the plane (side 0) or behind it (side 1). Side 2, and a
    // loop the plane cannot split (fewer than three points, or concave across the plane),
    // change nothing and answer false.
    virtual bool Clip(const Plane& plane, int side);
    // Collapses every edge shorter than `length` (strictly); a loop that shrinks to two
    // points with a short edge is cleared.
    virtual void RemoveShortEdges(float length);
    virtual void Reverse();
    virtual void SnapToGrid(float step);
    // Finite, no point within 0.0002 of its predecessor, and Area >= 0.0002.
    virtual bool IsValid() const;
    // Replaces the points by those of `source` mapped by M with the projective divide.
    virtual void Transform(const PointList& source, const Matrix4& m);
    // Component-wise multiplication.
    virtual void Scale(const Vec3& s);

    std::size_t Count() const { return m_points.size(); }
    bool Empty() const { return m_points.empty(); }
    const std::vector<Vec3>& Points() const { return m_points; }
    Vec3& At(std::size_t i) { return m_points[i]; }
    const Vec3& At(std::size_t i) const { return m_points[i]; }
    Vec3& Last() { return m_points.back(); }
    const Vec3& Last() const { return m_points.back(); }
    void Clear() { m_points.clear(); }
    void Append(const Vec3& p) { m_points.push_back(p); }
    // Appends unless a point within 0.0002 on all three axes is already present.
    bool AppendUnique(const Vec3& p);
    // The last point takes the place of point i.
    bool RemoveSwap(std::size_t i);
    // The later points move down one place.
    bool RemoveShift(std::size_t i);
    // i at most the count.
    bool Insert(std::size_t i, const Vec3& p);

    // Newell's method: half the length of the summed edge products; 0 below three points.
    float Area() const;
    // The average of the points (their sum below two points).
    Vec3 Centroid() const;
    // Splits the loop by the plane into the part in front and the part behind; `cut`
    // (optional) receives the segment where the plane cuts the loop. False for fewer than
    // three points or a loop that crosses the plane more than twice.
    bool SplitByPlane(const Plane& plane, PointList& front, PointList& back, Ray* cut, float minEdgeLength) const;

protected:
    std::vector<Vec3> m_points;
};
