// The layout steps of mesh combining: texture size, what can be combined, face classification
// with its duplicated border vertices, and the texture coordinates of both halves.
#include "engine/client/entity/component/model/MeshCombining.h"

#include <cstring>

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace mesh_combining_test {

using componenttest::ReportCapture;

// Owns the reference that comes with creating the mesh and drops it at the end of the scope. Do
// not copy one: the copy's destructor would release the same mesh a second time.
struct MeshRef {
    RenderMesh* mesh = new RenderMesh();
    ~MeshRef() { mesh->Release(); }
};

// Batches of `vertices` each (a triangle list over them), skinned or not.
void AddBatches(RenderMesh& mesh, std::initializer_list<std::uint32_t> batches, bool skinned)
{
    // The weight count sits in bits 16 to 23, the field that the combined mesh test masks with
    // 0x00FF0000. Unskinned batches leave it at 0.
    const std::uint32_t format = vertexflags::kPosition | vertexflags::kNormal | (skinned ? (2u << 16) : 0u);
    for (std::uint32_t vertices : batches) {
        MeshVertexBuffer* vb = nullptr;
        MeshIndexBuffer* ib = nullptr;
        // A triangle list needs a multiple of three, so the index count is rounded down: 6
        // vertices give 6 indices, 32768 give 32766. Vertex and index contents are not filled in,
        // as only the counts matter to these tests.
        ASSERT_TRUE(mesh.AddIndexedBatch(0, nullptr, 4, -1, vertices, format, 0, 0, 0, -1, vertices - vertices % 3, 0,
                                         0, &vb, &ib));
        ib->Unlock();
    }
    mesh.OnLoad();
}

// Detail 0 and 1 share the smallest size, and 7 gives no more than 4 does.
TEST(MeshCombining, textureDetailChoosesTheSize)
{
    EXPECT_EQ(64u, CombinedTextureSize(0));
    EXPECT_EQ(64u, CombinedTextureSize(1));
    EXPECT_EQ(128u, CombinedTextureSize(3));
    EXPECT_EQ(256u, CombinedTextureSize(4));
    EXPECT_EQ(256u, CombinedTextureSize(7));
}

TEST(MeshCombining, aLevelWithTwoMaterialsIsNotCombinedAndNothingIsReported)
{
    // Has to be in place before the calls under test, so that the empty list checked below really
    // means that nothing was reported.
    ReportCapture reports;
    MeshRef ref;
    AddBatches(*ref.mesh, {6, 6}, true);
    std::uint32_t vertices = 0, indices = 0;
    ASSERT_EQ(S_OK, MeasureCombinable({ref.mesh}, -1, vertices, indices));
    // Both batches of the level are added up: 6 + 6 vertices and as many indices.
    EXPECT_EQ(12u, vertices);
    EXPECT_EQ(12u, indices);
    // Giving only the second batch another material is enough to refuse the level. This is an
    // ordinary refusal with E_FAIL and no report, while an empty mesh list is a bad argument.
    ref.mesh->DetailLod(0)->batches[1]->materialIndex = 5;
    EXPECT_EQ(E_FAIL, MeasureCombinable({ref.mesh}, -1, vertices, indices));
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_EQ(E_INVALIDARG, MeasureCombinable({}, -1, vertices, indices));
}

TEST(MeshCombining, aLevelOf65536VerticesIsNotCombined)
{
    MeshRef a, b;
    AddBatches(*a.mesh, {32768}, true);
    AddBatches(*b.mesh, {32767}, true);
    std::uint32_t vertices = 0, indices = 0;
    // 32768 + 32767 = 65535 is the largest total that passes. One vertex more, with c in place of
    // b, is refused.
    EXPECT_EQ(S_OK, MeasureCombinable({a.mesh, b.mesh}, -1, vertices, indices));
    MeshRef c;
    AddBatches(*c.mesh, {32768}, true);
    EXPECT_EQ(E_FAIL, MeasureCombinable({a.mesh, c.mesh}, -1, vertices, indices));
    // The total is written even when the call fails, so a failure does not leave the outputs at
    // their starting values.
    EXPECT_EQ(65536u, vertices);
}

// Unlike the refusals for materials and size, missing weights produce a message.
TEST(MeshCombining, aMeshWithoutWeightsIsReported)
{
    ReportCapture reports;
    MeshRef ref;
    AddBatches(*ref.mesh, {6}, false);
    std::uint32_t vertices = 0, indices = 0;
    EXPECT_EQ(E_FAIL, MeasureCombinable({ref.mesh}, -1, vertices, indices));
    EXPECT_TRUE(reports.Has("Mesh is missing bone weights. Cannot generate a combined mesh."));
}

// A square in the x-z plane split in two +y triangles, and a -y triangle sharing one edge.
TEST(MeshCombining, plusYFacesTakeTheLeftHalfMirroredAndTheirBorderIsDuplicated)
{
    const std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, -1, 0}};
    // (0,3,2) and (0,2,1) face +y; (0,1,4) faces elsewhere and shares edge 0-1.
    const std::vector<std::uint16_t> triangles = {0, 3, 2, 0, 2, 1, 0, 1, 4};
    // A face's side follows from its winding. For (0,3,2) the edges (0,0,1) and (1,0,1) cross to
    // (0,1,0), which is +y; for (0,1,4) the edges (1,0,0) and (0,-1,0) cross to (0,0,-1), with no
    // +y share.
    FaceClassification faces;
    ASSERT_EQ(S_OK, ClassifyFaces(positions, triangles, faces));
    EXPECT_EQ(9u, faces.vertexCount) << "the four corners are on the border of the +y faces";
    // Copies are numbered from 5 in the order the +y triangles first use the corners: 0 becomes 5,
    // 3 becomes 6, 2 becomes 7 and 1 becomes 8. The +y triangles are rewritten to the copies,
    // while the third keeps 0, 1 and 4.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 3, 2, 1}), faces.duplicated);
    EXPECT_EQ((std::vector<std::uint16_t>{5, 6, 7, 5, 7, 8, 0, 1, 4}), faces.indices);
    for (std::uint32_t v = 5; v < 9; ++v)
        EXPECT_EQ(1, faces.side[v]);
    EXPECT_EQ(0, faces.side[0]);

    // The copied positions must be appended in the order of duplicated, because side is indexed by
    // the same vertex numbers.
    std::vector<Vec3> all = positions;
    for (std::uint16_t d : faces.duplicated)
        all.push_back(positions[d]);
    std::vector<std::array<float, 2>> uv;
    // With x from 0 to 1, the left half falls from u 0.5 to 0 and the right half rises from 0.5 to
    // 1. Vertex 6 is the copy of vertex 3 at z 1, so its v is 1 here and 0 once the flag is false.
    CombinedTexCoords(all, faces.side, BoundingBox(Vec3{0, -1, 0}, Vec3{1, 0, 1}), true, uv);
    EXPECT_FLOAT_EQ(0.5f, uv[5][0]) << "x 0 on the left half: u 0.5";
    EXPECT_FLOAT_EQ(0.0f, uv[8][0]) << "x 1 on the left half: u 0 (mirrored)";
    EXPECT_FLOAT_EQ(0.5f, uv[0][0]) << "x 0 on the right half";
    EXPECT_FLOAT_EQ(1.0f, uv[1][0]);
    EXPECT_FLOAT_EQ(1.0f, uv[6][1]);
    CombinedTexCoords(all, faces.side, BoundingBox(Vec3{0, -1, 0}, Vec3{1, 0, 1}), false, uv);
    EXPECT_FLOAT_EQ(0.0f, uv[6][1]);
}

TEST(MeshCombining, copiesThatWouldPassTheSixteenBitLimitFail)
{
    // 65,535 vertices, every one on a lone +y triangle's border: no room for the copies.
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> triangles;
    // 21845 * 3 = 65535 vertices, the last index being 65534, which still fits 16 bits. Doubling
    // the border vertices would need 131070.
    for (std::uint32_t t = 0; t < 21845; ++t) {
        // Triangles are one unit wide and start two units apart, so no two share an edge and every
        // edge is a border.
        const float x = static_cast<float>(t) * 2.0f;
        positions.insert(positions.end(), {Vec3{x, 0, 0}, Vec3{x, 0, 1}, Vec3{x + 1, 0, 0}});
        triangles.insert(triangles.end(), {static_cast<std::uint16_t>(t * 3), static_cast<std::uint16_t>(t * 3 + 1),
                                           static_cast<std::uint16_t>(t * 3 + 2)});
    }
    FaceClassification faces;
    EXPECT_EQ(E_FAIL, ClassifyFaces(positions, triangles, faces));
}

// On a side of length 1, x and z gain 0.05 at each end, and y stays as it was.
TEST(MeshCombining, theBoundsWidenOnXAndZOnly)
{
    const BoundingBox widened = WidenCombinedBounds(BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(-0.05f, widened.min.x);
    EXPECT_FLOAT_EQ(0.0f, widened.min.y);
    EXPECT_FLOAT_EQ(1.05f, widened.max.z);
}

// Two parts: a +y square (two triangles) and a -y triangle below it, each with one texture
// coordinate pair and bone weights.
TEST(MeshCombining, theCombinedMeshMergesThePartsIntoOneBatchWithTheCopiesBehind)
{
    constexpr std::uint32_t kFormat = vertexflags::kPosition | vertexflags::kNormal | 0x100u | (2u << 16);
    auto fill = [&](RenderMesh& mesh, const std::vector<Vec3>& positions, const std::vector<std::uint16_t>& indices) {
        MeshVertexBuffer* vb = nullptr;
        MeshIndexBuffer* ib = nullptr;
        ASSERT_TRUE(mesh.AddIndexedBatch(0, nullptr, 4, -1, static_cast<std::uint32_t>(positions.size()), kFormat, 0,
                                         0, 0, -1, static_cast<std::uint32_t>(indices.size()), 0, 0, &vb, &ib));
        // Starts inverted so that the first vertex sets both ends. The limit of 100 is enough
        // because the positions passed in lie between -1 and 1.
        vb->boundsMin = Vec3{100, 100, 100};
        vb->boundsMax = Vec3{-100, -100, -100};
        for (std::size_t i = 0; i < positions.size(); ++i) {
            std::memcpy(vb->data.data() + i * vb->format.stride, &positions[i], 12);
            vb->boundsMin = Vec3{std::min(vb->boundsMin.x, positions[i].x), std::min(vb->boundsMin.y, positions[i].y),
                                 std::min(vb->boundsMin.z, positions[i].z)};
            vb->boundsMax = Vec3{std::max(vb->boundsMax.x, positions[i].x), std::max(vb->boundsMax.y, positions[i].y),
                                 std::max(vb->boundsMax.z, positions[i].z)};
        }
        ib->indices = indices;
        ib->Unlock();
        mesh.OnLoad();
    };
    MeshRef top, bottom;
    fill(*top.mesh, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 3, 2, 0, 2, 1});
    fill(*bottom.mesh, {{0, -1, 0}, {1, -1, 0}, {0, -1, 1}}, {0, 1, 2});
    auto* material = new MaterialInstance();
    // The box around both parts, widened to -0.05 to 1.05 on x and z.
    const BoundingBox widened = WidenCombinedBounds(BoundingBox(Vec3{0, -1, 0}, Vec3{1, 0, 1}));
    CombinedMeshBuild combined;
    ASSERT_EQ(S_OK, BuildCombinedMesh({top.mesh, bottom.mesh}, -1, material, nullptr, widened, true, combined));
    // Drops the test's own reference as soon as the build is done; the checks below do not use the
    // material.
    material->Release();
    ASSERT_NE(nullptr, combined.mesh);
    const MeshLod* lod = combined.mesh->DetailLod(0);
    ASSERT_NE(nullptr, lod);
    ASSERT_EQ(1u, lod->batches.size());
    const MeshVertexBuffer* vb = combined.mesh->VertexBufferAt(lod->batches[0]->vertexBufferIndex);
    const MeshIndexBuffer* ib = combined.mesh->IndexBufferAt(lod->batches[0]->indexBufferIndex);
    EXPECT_EQ(11u, vb->vertexCount) << "seven vertices and a copy of each corner of the +y square";
    EXPECT_EQ((std::vector<std::uint16_t>{0, 3, 2, 1}), combined.duplicated);
    // The second part's indices move up by the 4 vertices of the first, from 0, 1, 2 to 4, 5, 6.
    // The copies begin after all 7 originals, so the square uses 7 to 10.
    EXPECT_EQ((std::vector<std::uint16_t>{7, 8, 9, 7, 9, 10, 4, 5, 6}), ib->indices);
    EXPECT_EQ(0u, vb->format.flags & 0x00FF0000u) << "the combined mesh keeps no bone weights";
    // The vertex buffer is raw bytes, so a position is found by stride and offset and copied out
    // with memcpy. The helper for u does the same with the first texture coordinate.
    auto position = [&](std::uint32_t v) {
        Vec3 p;
        std::memcpy(&p, vb->data.data() + std::size_t{v} * vb->format.stride + vb->format.positionOffset, 12);
        return p;
    };
    auto u = [&](std::uint32_t v) {
        float uv[2];
        std::memcpy(uv, vb->data.data() + std::size_t{v} * vb->format.stride + vb->format.texCoordOffset[0], 8);
        return uv[0];
    };
    EXPECT_FLOAT_EQ(1.0f, position(10).x) << "the last copy is of vertex 1";
    EXPECT_FLOAT_EQ(-1.0f, position(4).y) << "the second part follows the first";
    EXPECT_LT(u(10), u(7)) << "the +y side runs mirrored on the left half";
    EXPECT_LE(u(10), 0.5f);
    EXPECT_GE(u(4), 0.5f) << "the other faces take the right half";
    // The mesh keeps the real extent of its parts: max z is 1, not the 1.05 of the widened box.
    EXPECT_FLOAT_EQ(-1.0f, combined.mesh->staticBounds.min.y);
    EXPECT_FLOAT_EQ(1.0f, combined.mesh->staticBounds.max.z);
    combined.mesh->Release();

    // An empty list gives E_FAIL here, where MeasureCombinable() gives E_INVALIDARG. The mesh
    // stays null, so there is nothing to release.
    CombinedMeshBuild refused;
    EXPECT_EQ(E_FAIL, BuildCombinedMesh({}, -1, nullptr, nullptr, widened, true, refused));
    EXPECT_EQ(nullptr, refused.mesh);
}

TEST(MeshCombining, theCaptureDrawsTwoPassesOfTwoHalves)
{
    // Views 0 and 1 are the turned and unturned halves of the first pass, 2 and 3 those of the
    // second. Each half is 128 / 2 = 64 wide and the full 128 high.
    const auto views = CaptureViews(BoundingBox(Vec3{-1, -2, 0}, Vec3{1, 3, 4}), 128);
    const float s = 1.0f + 0.15f * 2.0f;
    EXPECT_EQ(13u, views[0].clearFlags);
    EXPECT_FLOAT_EQ(1.0f, views[0].clearColour[3]);
    EXPECT_FLOAT_EQ(s, views[0].worldScale);
    // With s at 1.3 and z running from 0 to 4 this is -0.5 * 0.3 * 4 = -0.6.
    EXPECT_FLOAT_EQ(-0.5f * (s - 1.0f) * 4.0f, views[0].worldOffsetZ);
    EXPECT_EQ(12u, views[2].clearFlags);
    EXPECT_FLOAT_EQ(0.5f, views[2].clearColour[3]);
    EXPECT_FLOAT_EQ(1.0f, views[2].worldScale) << "the second pass draws unscaled";
    EXPECT_TRUE(views[0].turned);
    EXPECT_EQ(0u, views[0].viewportX);
    EXPECT_FLOAT_EQ(-1.0f, views[0].left) << "the turned view runs from -max x";
    EXPECT_FLOAT_EQ(1.0f, views[0].right);
    EXPECT_FALSE(views[1].turned);
    EXPECT_EQ(64u, views[1].viewportX);
    EXPECT_EQ(64u, views[1].viewportWidth);
    EXPECT_EQ(128u, views[1].viewportHeight);
    // The depth range reaches 100 beyond the box on both ends of y: -2 - 100 and 3 + 100.
    EXPECT_FLOAT_EQ(-102.0f, views[1].nearY);
    EXPECT_FLOAT_EQ(103.0f, views[1].farY);
    EXPECT_FLOAT_EQ(4.0f, views[3].top);
}

} // namespace mesh_combining_test
