// Landblock surface meshes and the terrain triangle queries.
//
// A surface of a landblock becomes a mesh of 33 by 33 vertices (vertex y * 33 + x at
// (x * 5, y * 5, height), block-local) and 2,048 triangles, two per 5-unit cell split along
// the cell's diagonal; the secondary surface lists the same corners in the opposite winding.
// A mesh may carry a bounding-volume tree of the collision kit, built through the physics
// layer's TerrainTreeBuilder and cached in the LandBlockData so every later mesh of the block
// shares it; surfaces whose cells all use the default diagonal never get one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/region/LandBlockData.h"
#include "platform/base/Result.h"

struct SurfaceTriangle {
    std::uint16_t v[3] = {0, 0, 0};
    bool operator==(const SurfaceTriangle&) const = default;
};

// The engine's surface mesh as the terrain code needs it: vertices, triangles and an optional
// collision tree.
struct SurfaceMesh {
    std::vector<Vec3> vertices;
    std::vector<SurfaceTriangle> triangles;
    std::unique_ptr<CollisionTreeHolder> tree;
    bool HasGeometry() const { return !vertices.empty() && !triangles.empty(); }
};

// The physics layer's tree builder: a bounding-volume tree over a triangle mesh with a scalar
// and a per-axis fit tolerance, in the kit's own stored bytes; null when it cannot build one.
class TerrainTreeBuilder {
public:
    virtual ~TerrainTreeBuilder() = default;
    virtual std::shared_ptr<const std::vector<std::uint8_t>> Build(const SurfaceMesh& mesh, float scalarTolerance,
                                                                   const float (&axisTolerance)[4]) = 0;
};
void SetTerrainTreeBuilder(TerrainTreeBuilder* builder);
TerrainTreeBuilder* GetTerrainTreeBuilder();

HRESULT BuildSurfaceMesh(LandBlockData& data, std::uint32_t surface, bool allowTreeBuild, bool cacheTree,
                         std::unique_ptr<SurfaceMesh>& out);
HRESULT BuildCollisionTree(const LandBlockData& data, const SurfaceMesh& mesh,
                           std::unique_ptr<CollisionTreeHolder>& out);
void FillSurfaceVertices(std::uint32_t surface, const LandBlockData& data, SurfaceMesh& mesh);
void FillSurfaceTriangles(std::uint32_t surface, const LandBlockData& data, SurfaceMesh& mesh);

class LandBlockMesh {
public:
    // Holds a reference on data.
    explicit LandBlockMesh(LandBlockData* data);
    ~LandBlockMesh();
    LandBlockMesh(const LandBlockMesh&) = delete;
    LandBlockMesh& operator=(const LandBlockMesh&) = delete;

    // Builds the primary mesh and, when the block has one, the secondary mesh.
    HRESULT LoadMesh(bool allowTreeBuild, bool cacheTree);

    const SurfaceMesh* GetPrimaryMesh() const { return Usable(primary.get()); }
    const SurfaceMesh* GetSecondaryMesh() const { return Usable(secondary.get()); }
    bool GetPrimaryTriangles(std::vector<SurfaceTriangle>& out) const;
    bool GetSecondaryTriangles(std::vector<SurfaceTriangle>& out) const;
    bool LocateTriangle(const Vec3& point, std::uint32_t& cx, std::uint32_t& cy, std::uint32_t& half,
                        bool secondary) const;
    bool GetTriangleAt(const Vec3& point, SurfaceTriangle& out) const;
    bool GetTrianglesNear(const Vec3& centre, float radius, std::vector<SurfaceTriangle>& out) const;
    bool GetPerimeter(std::vector<Vec3>& primaryPoints, std::vector<Vec3>& secondaryPoints) const;
    bool OnDataEdited(std::uint32_t kind);
    // One terrain edit (kinds 1 and 12 heights, 11 vertex flags, 3 terrain type, 4 scene index,
    // 5 encounter index); false when the indices are out of bounds or nothing could change.
    bool ApplyEdit(std::uint32_t kind, std::uint32_t x, std::uint32_t y, std::uint32_t value, bool secondarySurface);

    LandBlockData* data = nullptr;
    std::unique_ptr<SurfaceMesh> primary;
    std::unique_ptr<SurfaceMesh> secondary;

private:
    static const SurfaceMesh* Usable(const SurfaceMesh* mesh)
    {
        return mesh != nullptr && mesh->HasGeometry() ? mesh : nullptr;
    }
    float CellSize() const;
};
