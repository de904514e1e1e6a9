// The drawing of each debug shape kind, over the shape's fields. The client kinds call these
// from Draw; the fields (and their stored forms) belong to the shapes' data classes.
//
// Every routine first makes the shape's position the render origin and sets the identity world
// transform; points are the position's point within its block plus the offsets given. A
// radius or height of 0.0002 or less draws nothing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/shared/position/Position.h"

// Three vertex indices of a mesh face.
using DebugMeshFace = std::array<std::uint16_t, 3>;

// The position as the render origin and the identity world transform.
void BeginDebugShape(const Position& at);
void DrawDebugLine(const Position& from, const Position& to, const DebugColour& colour, bool depthTest);
void DrawDebugVector(const Position& at, const Vec3& direction, const DebugColour& colour);
void DrawDebugSegment(const Position& at, bool depthTest, bool arrow, bool localFrame, const Vec3& start,
                      const Vec3& end, const DebugColour& colour);
void DrawDebugSphere(const Position& at, const Vec3& offset, float radius, const DebugColour& colour, bool depthTest);
// With the default colour (all zero) the top sphere is green, the bottom one blue and the
// cylinder red.
void DrawDebugCapsule(const Position& at, const Vec3& base, float height, float radius, const DebugColour& colour);
// The box of half extents `size` about the position's point, turned by its orientation.
void DrawDebugBox(const Position& at, const Vec3& size, const DebugColour& colour);
// A sphere of radius 0.5 at every position and a line to the next.
void DrawDebugPath(const std::vector<Position>& positions, const DebugColour& colour);
// The faces in the position's frame, filled and again as edges; faces naming a vertex beyond
// the list are skipped.
void DrawDebugMesh(const Position& at, const std::vector<Vec3>& vertices, const std::vector<DebugMeshFace>& faces,
                   const DebugColour& colour);
