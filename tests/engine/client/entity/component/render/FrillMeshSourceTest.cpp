// The frill mesh of a source entity's first model part: the vertices, indices and height range
// of the part's first level, and refusal of a mesh whose indices point past its vertices.
#include "engine/client/entity/component/render/FrillMeshSource.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/entity/WorldEntity.h"

namespace frill_mesh_source_test {

// Builds a four-vertex mesh by hand and checks the plain copy of vertices, indices and height
// range that is made from it. The helper writes each vertex through the offsets of the buffer's
// own format, and its one parameter decides whether the last index is valid. Good input must fill
// the output, while bad or missing input must give false or null.
constexpr std::uint32_t kFormat = vertexflags::kPosition | vertexflags::kNormal | (1u << 8);

// A quad of two triangles from z 0 to z 2, with its texture coordinates.
RenderMesh* Quad(std::uint16_t lastIndex)
{
    auto* mesh = new RenderMesh();
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    EXPECT_TRUE(mesh->AddIndexedBatch(0, nullptr, 4, -1, 4, kFormat, 0, 0, 0, -1, 6, 0, 0, &vb, &ib));
    // Each row is x, y, z, u, v: the first 12 bytes are the position, and corners[i] + 3 starts
    // the 8 bytes of texture coordinates.
    const float corners[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 2, 0, 1}, {1, 0, 2, 1, 1}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint8_t* v = vb->data.data() + std::size_t{i} * vb->format.stride;
        std::memcpy(v + vb->format.positionOffset, corners[i], 12);
        const float normal[3] = {0, -1, 0};
        std::memcpy(v + vb->format.normalOffset, normal, 12);
        std::memcpy(v + vb->format.texCoordOffset[0], corners[i] + 3, 8);
    }
    // With four vertices the valid indices are 0 to 3, so passing 3 completes the quad and 9
    // points past the end.
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, lastIndex};
    for (std::uint32_t i = 0; i < 6; ++i)
        ib->indices[i] = indices[i];
    ib->Unlock();
    EXPECT_TRUE(mesh->OnLoad());
    return mesh;
}

TEST(FrillMeshSource, theFirstLevelIsCopiedWithItsHeightRange)
{
    RenderMesh* mesh = Quad(3);
    FrillMesh frill;
    ASSERT_TRUE(BuildFrillMesh(*mesh, frill));
    ASSERT_EQ(4u, frill.vertices.size());
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}), frill.indices);
    EXPECT_EQ(0.0f, frill.minZ);
    EXPECT_EQ(2.0f, frill.maxZ);
    EXPECT_EQ(1.0f, frill.vertices[3].u);
    EXPECT_EQ(1.0f, frill.vertices[3].v);
    EXPECT_EQ(-1.0f, frill.vertices[1].normal.y);
    EXPECT_EQ(nullptr, frill.texture) << "no material: no texture";
    mesh->Release();
}

TEST(FrillMeshSource, anIndexPastTheVerticesGivesNoMeshAndAnEntityWithoutModelNone)
{
    RenderMesh* mesh = Quad(9);
    FrillMesh frill;
    // A value the quad could not produce, its heights being 0 and 2, so a partly written output
    // would be noticed.
    frill.minZ = 5.0f;
    EXPECT_FALSE(BuildFrillMesh(*mesh, frill));
    EXPECT_EQ(5.0f, frill.minZ) << "left unchanged";
    mesh->Release();
    // A mesh without any batch is refused too.
    RenderMesh empty;
    EXPECT_FALSE(BuildFrillMesh(empty, frill));
    WorldEntity entity;
    EXPECT_EQ(nullptr, FrillMeshOfEntity(&entity));
    EXPECT_EQ(nullptr, FrillMeshOfEntity(nullptr));
}

} // namespace frill_mesh_source_test
