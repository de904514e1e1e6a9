/*
 * Breaks debug shapes into the lines, spheres, cylinders and triangle fans of DebugDraw. Each
 * shape starts with BeginDebugShape, which sets the shared render origin and world transform, so
 * what follows is given in the block coordinates of that position. Points that belong to another
 * position are brought into those coordinates through BlockDisplacement. Primitives issued before
 * that call would be placed by the previous shape's state.
 */
#include "engine/client/debugrender/DebugShapeDraw.h"

#include <cmath>

#include "engine/client/render/scene/SceneTransforms.h"

void BeginDebugShape(const Position& at)
{
    SetRenderOrigin(at);
    // Writing the identity each time also clears a transform that DrawDebugSegment left behind.
    RenderMatrix identity{};
    identity[0] = identity[5] = identity[10] = identity[15] = 1.0f;
    SetWorldTransform(identity);
}

namespace debug_shape_draw_detail {

constexpr float kDefaultColourTolerance = 0.0002f;
constexpr float kArrowHeadSize = 0.5f;
constexpr float kPathSphereRadius = 0.5f;

Vec3 Turned(const Position& at, const Vec3& v)
{
    return at.frame.LocalToGlobalVector(v);
}

// Alpha counts too: four values near zero are the default, but opaque black (0, 0, 0, 1) is a
// colour of its own.
bool IsDefaultColour(const DebugColour& colour)
{
    for (float c : colour)
        if (std::fabs(c) > kDefaultColourTolerance) return false;
    return true;
}

// Two short strokes back from the end, across the segment.
void ArrowHead(const Vec3& start, const Vec3& end, const DebugColour& colour, bool depthTest)
{
    Vec3 back = start - end;
    const float length = back.Length();
    // Guards the division below; a segment without length has no direction for a head.
    if (length <= 0.0002f) return;
    back = back * (kArrowHeadSize / length);
    // From (0, 0, 0) to (4, 0, 0), back is (-0.5, 0, 0) and across is (0, -0.25, 0) once halved,
    // so the strokes end at (3.5, -0.25, 0) and (3.5, 0.25, 0).
    Vec3 across = Vec3(-back.y, back.x, 0.0f);
    // A segment along z leaves the first choice zero; this one is also perpendicular to it and
    // lies in the x-z plane.
    if (across.Length() <= 0.0002f) across = Vec3(back.z, 0.0f, -back.x);
    across = across * 0.5f;
    DebugDraw::Line(end, end + back + across, colour, depthTest, false);
    DebugDraw::Line(end, end + back - across, colour, depthTest, false);
}

} // namespace debug_shape_draw_detail

using namespace debug_shape_draw_detail;

void DrawDebugLine(const Position& from, const Position& to, const DebugColour& colour, bool depthTest)
{
    BeginDebugShape(from);
    // Brings the far end into the block coordinates of the start, as the two positions may lie in
    // different blocks.
    const Vec3 end = from.BlockDisplacement(to) + to.frame.origin;
    DebugDraw::Line(from.frame.origin, end, colour, depthTest, false);
}

void DrawDebugVector(const Position& at, const Vec3& direction, const DebugColour& colour)
{
    BeginDebugShape(at);
    DebugDraw::Line(at.frame.origin, at.frame.origin + Turned(at, direction), colour, true, false);
}

void DrawDebugSegment(const Position& at, bool depthTest, bool arrow, bool localFrame, const Vec3& start,
                      const Vec3& end, const DebugColour& colour)
{
    BeginDebugShape(at);
    Vec3 a = start;
    Vec3 b = end;
    if (localFrame) {
        // The segment is given in the position's frame: the world transform carries it.
        const Matrix4 frame = at.frame.ToMatrix();
        RenderMatrix world{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                world[static_cast<std::size_t>(r * 4 + c)] = frame.m[r][c];
        // Replaces the identity set above. The ends stay in local coordinates here, so the frame
        // is applied once, by the transform.
        SetWorldTransform(world);
    } else {
        a = at.frame.origin + Turned(at, start);
        b = at.frame.origin + Turned(at, end);
    }
    if (arrow) ArrowHead(a, b, colour, depthTest);
    DebugDraw::Line(a, b, colour, depthTest, false);
}

void DrawDebugSphere(const Position& at, const Vec3& offset, float radius, const DebugColour& colour, bool depthTest)
{
    BeginDebugShape(at);
    // The offset is added along the block's axes, without the frame's rotation that
    // DrawDebugVector applies.
    DebugDraw::Sphere(at.frame.origin + offset, radius, colour, depthTest, true, true, false);
}

void DrawDebugCapsule(const Position& at, const Vec3& base, float height, float radius, const DebugColour& colour)
{
    BeginDebugShape(at);
    const bool coloured = !IsDefaultColour(colour);
    // With the default colour the parts are told apart: green top, blue bottom, red wall.
    const DebugColour top = coloured ? colour : DebugColour{0.0f, 1.0f, 0.0f, 1.0f};
    const DebugColour bottom = coloured ? colour : DebugColour{0.0f, 0.0f, 1.0f, 1.0f};
    const DebugColour wall = coloured ? colour : DebugColour{1.0f, 0.0f, 0.0f, 1.0f};
    const Vec3 foot = at.frame.origin + base;
    DebugDraw::Sphere(foot + Vec3(0.0f, 0.0f, height), radius, top, true, true, true, false);
    DebugDraw::Sphere(foot, radius, bottom, true, true, true, false);
    DebugDraw::Cylinder(at.frame.origin + Vec3(0.0f, 0.0f, radius), radius, height, wall, true, true, true);
}

void DrawDebugBox(const Position& at, const Vec3& size, const DebugColour& colour)
{
    BeginDebugShape(at);
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the sign on x, y and z: corner 5 is (+x, -y, +z).
        // The size is therefore half the box's length on each axis.
        const Vec3 local((i & 1) != 0 ? size.x : -size.x, (i & 2) != 0 ? size.y : -size.y,
                         (i & 4) != 0 ? size.z : -size.z);
        corners[i] = at.frame.origin + Turned(at, local);
    }
    // The twelve edges join corners that differ in one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if ((i & bit) == 0) DebugDraw::Line(corners[i], corners[i | bit], colour, true, false);
}

void DrawDebugPath(const std::vector<Position>& positions, const DebugColour& colour)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Position& at = positions[i];
        BeginDebugShape(at);
        DebugDraw::Sphere(at.frame.origin, kPathSphereRadius, colour, true, true, true, false);
        // The line is drawn while the origin is still this position's; the last position gets a
        // sphere only.
        if (i + 1 < positions.size()) {
            const Position& next = positions[i + 1];
            DebugDraw::Line(at.frame.origin, at.BlockDisplacement(next) + next.frame.origin, colour, true, false);
        }
    }
}

void DrawDebugMesh(const Position& at, const std::vector<Vec3>& vertices, const std::vector<DebugMeshFace>& faces,
                   const DebugColour& colour)
{
    if (faces.empty()) return;
    BeginDebugShape(at);
    // Edges at half brightness and the same alpha stand out against the fill.
    const DebugColour edges{colour[0] * 0.5f, colour[1] * 0.5f, colour[2] * 0.5f, colour[3]};
    for (const DebugMeshFace& face : faces) {
        // Must come before the vertex lookup below; a triangle with an index out of range is
        // skipped and the others are still drawn.
        if (face[0] >= vertices.size() || face[1] >= vertices.size() || face[2] >= vertices.size()) continue;
        Vec3 points[3];
        for (int k = 0; k < 3; ++k)
            points[k] = at.frame.LocalToGlobalPoint(vertices[face[static_cast<std::size_t>(k)]]);
        DebugDraw::TriangleFan(points, 3, colour, true, false, true, 5, 6);
        for (int k = 0; k < 3; ++k)
            DebugDraw::Line(points[k], points[(k + 1) % 3], edges, true, false);
    }
}
