// The scene's view of a render mesh's stencil shadow edges.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"

namespace {

// A quad of two triangles sharing one edge, 2 high along the third axis.
RenderMesh* MakeQuadMesh()
{
    auto* mesh = new RenderMesh();
    const std::vector<Vec3> positions{{0, 0, 0}, {1, 0, 2}, {0, 1, 0}, {1, 1, 2}};
    const std::vector<std::uint16_t> indices{0, 1, 2, 2, 1, 3};
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    EXPECT_TRUE(mesh->AddIndexedBatch(0, nullptr, 4, -1, 4, vertexflags::kPosition, 0, 0, 0, -1, 6, 0, 0, &vb, &ib));
    if (vb == nullptr || ib == nullptr) return mesh;
    std::memcpy(vb->data.data(), positions.data(), positions.size() * 12);
    std::copy(indices.begin(), indices.end(), ib->indices.begin());
    ib->Unlock();
    mesh->BuildLevelTables();
    return mesh;
}

} // namespace

// The edge data is built on first use and seen over the level's welded positions, so the scene
// can extrude the mesh's shadow volume; a level the mesh lacks has none.
TEST(RenderMeshScenePort, aLevelsShadowEdgesAreBuiltOnceOverItsWeldedPositions)
{
    RenderMesh* mesh = MakeQuadMesh();
    RenderMeshScenePort port(mesh);
    const ShadowEdgeMeshView* view = port.ShadowEdges(0);
    ASSERT_NE(view, nullptr) << "the mesh casts no stencil shadow";
    ASSERT_NE(mesh->DetailLod(0)->edgeData, nullptr);
    EXPECT_EQ(view->vertexCount, 4u);
    EXPECT_EQ(view->triangleCount, 2u);
    EXPECT_EQ(view->edgeCount, 5u);
    ASSERT_NE(view->positions, nullptr);
    EXPECT_FLOAT_EQ(view->positions[3 * 3 + 0], 1.0f);
    EXPECT_FLOAT_EQ(view->positions[3 * 3 + 1], 1.0f);
    EXPECT_FLOAT_EQ(view->positions[3 * 3 + 2], 2.0f);
    EXPECT_FLOAT_EQ(view->height, 2.0f);
    EXPECT_EQ(port.ShadowEdges(0), view) << "the view is made again each frame";
    EXPECT_EQ(port.ShadowEdges(7), nullptr);
    RenderMeshScenePort empty(nullptr);
    EXPECT_EQ(empty.ShadowEdges(0), nullptr);
    mesh->Release();
}
