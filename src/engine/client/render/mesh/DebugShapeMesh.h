// Debug shape and slope meshes: volumes (polygons, spheres, dome-topped cylinders, oriented
// boxes) and terrain turned into coloured triangle lists, and those into ordinary render
// meshes that draw with the one debug material (key 134 of data-id map 15).
//
// Polygons are coloured by the slope class of their normal (flat, gentle, moderate, steep,
// overhang; the terrain form adds trap: two steep faces meeting in a walkable crease) and
// shaded by the normal's height. Meshes hold at most 21,844 triangles, so 16-bit indices
// always reach their vertices. The unit sphere and dome templates are built once. Callers
// own the meshes they receive. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/Polygon.h"

class MaterialInstance;
class OrientedBox;
class RenderMesh;

struct ColouredTriangle {
    Polygon triangle;
    Color colour;
};

struct DebugSphere {
    Vec3 centre;
    float radius = 0.0f;
};

struct DebugDomeCylinder {
    Vec3 base;
    float height = 0.0f;
    float radius = 0.0f;
};

enum SlopeClass : std::uint32_t { kSlopeFlat, kSlopeGentle, kSlopeModerate, kSlopeSteep, kSlopeOverhang, kSlopeTrap };

inline constexpr std::uint32_t kMaxDebugMeshTriangles = 21844;

// A unit sphere about the first axis as a triangle list (three points per triangle).
void GenerateSphereTriangles(std::uint32_t quarterAround, std::uint32_t quarterUp, std::vector<Vec3>& out);
const std::vector<Polygon>& GetSphereTemplate();
const std::vector<Polygon>& GetDomeTemplate();

bool AddBox(const OrientedBox& box, std::vector<Polygon>& polygons);
bool AddSphere(const DebugSphere& sphere, std::vector<Polygon>& polygons);
bool AddDomeCylinder(const DebugDomeCylinder& record, std::vector<Polygon>& polygons);

// The class of a normal's height (overhang only for slightly downward faces).
SlopeClass ClassifySlope(float normalZ);
// Trap: the terrain's triangles in rows of 64, two per cell.
bool IsTrapTriangle(const std::vector<Polygon>& polygons, std::size_t a);

bool BuildTriangleMeshes(const std::vector<ColouredTriangle>& triangles, std::vector<RenderMesh*>& out);
RenderMesh* BuildColouredTriangleMesh(const std::vector<ColouredTriangle>& triangles);
// A quad over the whole screen ((-1, -1) to (1, 1) at depth 0, two triangles), positions only
// or with a colour and texture corners per vertex; null without the debug material.
RenderMesh* BuildScreenQuadMesh(bool colouredAndTextured);
RenderMesh* BuildSlopeMesh(const std::vector<Polygon>& polygons, const std::array<Color, 5>& colours);
RenderMesh* BuildTerrainSlopeMesh(const std::vector<Polygon>& polygons, const std::array<Color, 6>& colours);
RenderMesh* BuildShapeMesh(const std::vector<Polygon>& polygons, const std::vector<DebugSphere>& spheres,
                           const std::vector<DebugDomeCylinder>& domes, const std::vector<OrientedBox>& boxes,
                           const std::array<Color, 5>& colours);
// Colours every polygon by its slope and splits it into a fan of triangles.
void ColourPolygonsBySlope(const std::vector<Polygon>& polygons, const Color* colours, bool terrainForm,
                           std::vector<ColouredTriangle>& out);

// Where the debug material comes from (null restores the mapped material of key 134).
using DebugMaterialSource = MaterialInstance* (*)();
void SetDebugMaterialSource(DebugMaterialSource source);
