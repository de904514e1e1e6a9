// Polygon: a point loop with the plane of the loop.
//
// The plane's normal points to the side from which the loop runs clockwise; with that
// orientation a point is inside when it lies on the inner side of every edge,
// (p - a)·((b - a) × normal) >= 0. Every virtual operation that changes the points (reading,
// collapsing an edge, clipping, removing short edges, reversing, snapping, transforming,
// scaling) recomputes the plane; after building a loop point by point call ComputePlane.
// A polygon has no text form: reading and writing it as text answer false.
#pragma once

#include <cstdint>

#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/PointList.h"

class BoundingSphere;

class Polygon : public PointList {
public:
    enum ClosestCode : int { InsideLoop = 1, OnEdge = 2, AtCorner = 3 };

    Plane plane{Vec3(), 0.0f};

    Polygon() = default;

    void ComputePlane();
    bool ContainsProjectedPoint(const Vec3& p) const;
    // The point of the polygon nearest to p: its projection when that lies inside the
    // loop (code 1), else the nearest point of an edge (2) or a corner (3). False below
    // three points.
    bool ClosestPoint(const Vec3& p, int& code, Vec3& point);
    bool IntersectsSphere(const BoundingSphere& sphere);

    void Serialize(Archive& archive) override;
    bool ReadText(PFileNode*) override { return false; }
    bool WriteText(PFileNode*) const override { return false; }
    bool CollapseEdge(std::size_t i) override;
    bool Clip(const Plane& plane, int side) override;
    void RemoveShortEdges(float length) override;
    void SnapToGrid(float step) override;
    void Reverse() override;
    bool IsValid() const override;
    void Transform(const PointList& source, const Matrix4& m) override;
    void Scale(const Vec3& s) override;
};

// A polygon with an id (-1 until set) and a kind byte (2 until set).
class TaggedPolygon {
public:
    std::int32_t id = -1;
    Polygon polygon;
    std::uint8_t kind = 2;

    // The kind byte (taken only when it was read without error), then the polygon.
    void Serialize(Archive& archive);
};
