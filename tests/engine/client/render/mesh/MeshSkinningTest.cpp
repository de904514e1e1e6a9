/*
 * Checks how a RenderMesh with two bone influences per vertex gathers its bones, shares or copies
 * its buffers when cloned, and is posed on hardware or on the processor. AddSkinnedBatch writes
 * raw vertex bytes that the tests then load with OnLoad, clone or pose. Most poses move bones
 * along x, so that expected positions can be added up by hand. Clones are released explicitly,
 * while the source mesh goes with its SkinnedMeshRef.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/client/render/mesh/MeshSkinning.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

// Position, normal and two influences per vertex.
constexpr std::uint32_t kSkinFormat = vertexflags::kPosition | vertexflags::kNormal | (2u << 16);

// The arrays are copied into the vertex as raw bytes, 2 of bone numbers and 8 of weights, so their
// types and lengths must agree with the two influences in kSkinFormat.
struct SkinVertexSpec {
    Vec3 p;
    std::uint8_t bones[2];
    float weights[2];
};

// Gives back the mesh's creating reference at scope end, also when a failed ASSERT leaves the test
// early.
struct SkinnedMeshRef {
    RenderMesh* mesh = new RenderMesh();
    ~SkinnedMeshRef() { mesh->Release(); }
};

// One level, one indexed batch over the vertices (a triangle list over consecutive triples).
MeshVertexBuffer* AddSkinnedBatch(RenderMesh& mesh, const std::vector<SkinVertexSpec>& vertices,
                                  MaterialInstance* material = nullptr, std::uint32_t level = 0)
{
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    const auto n = static_cast<std::uint32_t>(vertices.size());
    // n - n % 3 keeps whole triangles only: 3 vertices give 3 indices, and 5 would also give 3.
    EXPECT_TRUE(mesh.AddIndexedBatch(level, material, 4, -1, n, kSkinFormat, 0, 0, 0, -1, n - n % 3, 0, 0, &vb, &ib));
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* v = vb->data.data() + std::size_t{i} * vb->format.stride;
        std::memcpy(v, &vertices[i].p, 12);
        const float normal[3] = {0, 0, 1};
        std::memcpy(v + vb->format.normalOffset, normal, 12);
        std::memcpy(v + vb->format.blendIndicesOffset, vertices[i].bones, 2);
        std::memcpy(v + vb->format.blendWeightsOffset, vertices[i].weights, 8);
    }
    for (std::uint32_t i = 0; i < n - n % 3; ++i) ib->indices[i] = static_cast<std::uint16_t>(i);
    ib->Unlock();
    return vb;
}

// The offset sits in the fourth row, elements 12 to 14, so points are transformed as row vectors.
RenderMatrix SkinTranslation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

TEST(MeshBonePalettes, collectDistinctBonesAndBoxByTheLargestBone)
{
    SkinnedMeshRef ref;
    // Vertex 0 weighs bones 2 and 7 equally and counts towards bone 7 alone; vertex 2 has its
    // whole weight on 7. Bone 7's box thus spans (1,0,0) to (5,5,5). Bone 0 enters the palette
    // through vertex 2 although its weight there is zero.
    AddSkinnedBatch(*ref.mesh, {{{1, 0, 0}, {2, 7}, {0.5f, 0.5f}},
                                {{0, 3, 0}, {1, 1}, {1, 0}},
                                {{5, 5, 5}, {7, 0}, {1, 0}}});
    ASSERT_TRUE(ref.mesh->OnLoad());
    ASSERT_NE(0u, ref.mesh->flags & RenderMesh::kBoneIndices);
    ASSERT_EQ(1u, ref.mesh->bonePalettes.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 1, 2, 7}), ref.mesh->bonePalettes[0]);
    const auto& boxes = ref.mesh->boneBoxes[0];
    // A box starts with its bone number, then the least corner from element 1 and the greatest
    // from element 4. Bones 0 and 2 get no box.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(1.0f, boxes[0][0]);
    EXPECT_EQ(7.0f, boxes[1][0]) << "bones 2 and 7 land in bone 7's box";
    EXPECT_EQ(1.0f, boxes[1][1]);
    EXPECT_EQ(5.0f, boxes[1][4]);
}

TEST(MeshBonePalettes, skinnedBoundsUseOnlyBonesBelowTheCount)
{
    SkinnedMeshRef ref;
    AddSkinnedBatch(*ref.mesh, {{{1, 1, 1}, {0, 0}, {1, 0}}, {{2, 2, 2}, {2, 2}, {1, 0}}, {{9, 9, 9}, {3, 3}, {1, 0}}});
    ref.mesh->OnLoad();
    ref.mesh->flags |= RenderMesh::kHardwareSkinning;
    const RenderMatrix bones[4] = {SkinTranslation(0, 0, 0), SkinTranslation(0, 0, 0), SkinTranslation(10, 0, 0),
                                   SkinTranslation(100, 0, 0)};
    ref.mesh->skinnedBounds.Reset();
    // A count of 3 admits bones 0 to 2, though four matrices are passed. Bone 0 leaves its box at
    // 1, bone 2 moves 2 to 12, and bone 3 would have moved 9 to 109.
    ref.mesh->ComputeSkinnedBounds(0, bones, 3);
    EXPECT_FLOAT_EQ(1.0f, ref.mesh->skinnedBounds.min.x);
    EXPECT_FLOAT_EQ(12.0f, ref.mesh->skinnedBounds.max.x) << "bone 3's box is left out";
}

TEST(MeshClone, sharesListsUntilItOwnsItsBuffers)
{
    SkinnedMeshRef ref;
    AddSkinnedBatch(*ref.mesh, {{{1, 0, 0}, {0, 0}, {1, 0}}, {{0, 1, 0}, {0, 0}, {1, 0}}, {{0, 0, 1}, {0, 0}, {1, 0}}});
    ref.mesh->OnLoad();
    RenderMesh* clone = ref.mesh->Clone(0, nullptr, 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(0u, clone->ownershipBits);
    EXPECT_EQ(ref.mesh->vertexBuffers, clone->vertexBuffers);
    EXPECT_EQ(ref.mesh->indexBuffers, clone->indexBuffers);
    EXPECT_EQ(ref.mesh->lods[0]->edgeData, clone->lods[0]->edgeData) << "edge data built on the source and shared";
    // Kept from before the split, to show that the source still holds this very buffer and only
    // the clone moved to a new list.
    MeshVertexBuffer* original = ref.mesh->vertexBuffers->buffers[0];
    clone->MakeVertexBuffersOwn();
    EXPECT_NE(ref.mesh->vertexBuffers, clone->vertexBuffers);
    EXPECT_EQ(original, ref.mesh->vertexBuffers->buffers[0]);
    EXPECT_EQ(original->data, clone->vertexBuffers->buffers[0]->data);
    // Bit 0x2 marks the vertex buffers as the clone's own; no other bit is set, since nothing else
    // was split off.
    EXPECT_EQ(2u, clone->ownershipBits);
    clone->Release();
}

TEST(MeshClone, withBonesBakesAPosedCopy)
{
    SkinnedMeshRef ref;
    AddSkinnedBatch(*ref.mesh, {{{1, 0, 0}, {0, 1}, {0.5f, 0.5f}}, {{0, 1, 0}, {1, 1}, {1, 0}}, {{0, 0, 1}, {0, 0}, {1, 0}}});
    ref.mesh->OnLoad();
    const RenderMatrix bones[2] = {SkinTranslation(0, 0, 0), SkinTranslation(4, 0, 0)};
    // Vertex 0 at x = 1 hangs half on each bone: 0.5 * 1 + 0.5 * 5 = 3. Vertex 1 follows bone 1
    // from 0 to 4, the largest x in the baked bounds.
    RenderMesh* clone = ref.mesh->Clone(0x2, bones, 2);
    const MeshVertexBuffer* posed = clone->vertexBuffers->buffers[0];
    float p[3];
    std::memcpy(p, posed->data.data(), 12);
    EXPECT_FLOAT_EQ(3.0f, p[0]);
    EXPECT_FLOAT_EQ(4.0f, posed->boundsMax.x);
    clone->Release();
}

class SkinningUpdate : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SkinningUpdate, hardwareNeedsAtMostSixtyFiveBonesAndACapableMaterial)
{
    const std::uint32_t boneCount = GetParam();
    auto* material = new Material();
    material->analysisFlags = 0x200;
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    material->Release();
    SkinnedMeshRef ref;
    AddSkinnedBatch(*ref.mesh, {{{1, 0, 0}, {0, 0}, {1, 0}}, {{0, 1, 0}, {0, 0}, {1, 0}}, {{0, 0, 1}, {0, 0}, {1, 0}}},
                    instance);
    instance->Release(); // the mesh keeps its own reference
    ref.mesh->OnLoad();
    std::vector<RenderMatrix> bones(boneCount, SkinTranslation(1, 0, 0));
    // The mesh serves as its own source. The call returns true for both counts: 66 bones still
    // update, only without the hardware mark on the mesh and its batch.
    EXPECT_TRUE(ref.mesh->UpdateSkinning(*ref.mesh, true, 0, -1, -1, true, true, boneCount, bones.data(), false, true, 0));
    EXPECT_EQ(boneCount <= 65, (ref.mesh->flags & RenderMesh::kHardwareSkinning) != 0) << boneCount;
    EXPECT_EQ(boneCount <= 65 ? 1 : 0, ref.mesh->DetailLod(0)->batches[0]->hardwareSkinned);
    // The same request again is skipped (while the hardware choice would stay the same).
    const bool hardware = (ref.mesh->flags & RenderMesh::kHardwareSkinning) != 0;
    EXPECT_FALSE(ref.mesh->UpdateSkinning(*ref.mesh, true, 0, -1, -1, true, false, boneCount, bones.data(), false,
                                          hardware, 0));
}

// 65 is the last count the hardware path accepts and 66 the first it turns down, so the pair pins
// the limit from both sides.
INSTANTIATE_TEST_SUITE_P(BoneCounts, SkinningUpdate, ::testing::Values(65u, 66u));

TEST(MeshSkinningUpdate, processorSkinningSwapsAxesAndLeavesBadBonesInBindPose)
{
    SkinnedMeshRef source;
    AddSkinnedBatch(*source.mesh, {{{1, 2, 3}, {0, 0}, {1, 0}}, {{1, 2, 3}, {0, 0}, {1, 0}}, {{1, 2, 3}, {0, 0}, {1, 0}}});
    source.mesh->OnLoad();
    RenderMesh* clone = source.mesh->Clone(0x2, nullptr, 0);
    const RenderMatrix bone = SkinTranslation(10, 0, 0);
    EXPECT_TRUE(clone->UpdateSkinning(*source.mesh, false, 0, -1, -1, true, true, 1, &bone, false, false, 0));
    float p[3];
    std::memcpy(p, clone->vertexBuffers->buffers[0]->data.data(), 12);
    // (1,2,3) moves to (11,2,3) and is stored with y and z exchanged. The bounds come from the
    // unexchanged position, hence a least y of 2, not 3.
    EXPECT_EQ((std::vector<float>{11, 3, 2}), std::vector<float>(p, p + 3));
    EXPECT_FLOAT_EQ(11.0f, clone->skinnedBounds.min.x);
    EXPECT_FLOAT_EQ(2.0f, clone->skinnedBounds.min.y) << "bounds stay unswapped";

    // A vertex naming bone 5 with a one-bone palette is never read through the palette.
    std::memset(source.mesh->vertexBuffers->buffers[0]->data.data() +
                    source.mesh->vertexBuffers->buffers[0]->format.blendIndicesOffset,
                5, 1);
    RenderMesh* second = source.mesh->Clone(0x2, nullptr, 0);
    EXPECT_TRUE(second->UpdateSkinning(*source.mesh, false, 0, -1, -1, true, true, 1, &bone, false, false, 0));
    std::memcpy(p, second->vertexBuffers->buffers[0]->data.data(), 12);
    // Neither the 10 along x nor the exchange of y and z is applied to such a vertex.
    EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(p, p + 3));
    second->Release();
    clone->Release();
}

// A clone made to share its source's buffers (as a model's part instance is) is posed pass after
// pass from the source's bind-pose vertices: the pose never compounds and the source stays as
// loaded.
TEST(MeshSkinningUpdate, aSharingCloneIsPosedFromTheBindPoseEveryPass)
{
    SkinnedMeshRef source;
    AddSkinnedBatch(*source.mesh, {{{1, 2, 3}, {1, 1}, {1, 0}}, {{1, 2, 3}, {0, 1}, {0.5f, 0.5f}},
                                   {{1, 2, 3}, {0, 0}, {1, 0}}});
    source.mesh->OnLoad();
    RenderMesh* clone = source.mesh->Clone(0, nullptr, 0);
    ASSERT_NE(nullptr, clone);
    // Bone 0 moves 10 sideways; bone 1 turns a quarter about x (y to z, z to -y) and rises 2.
    const RenderMatrix bones[2] = {SkinTranslation(10, 0, 0), {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 2, 1}};
    // Worked by hand in the skeleton's axes, then written with y and z exchanged:
    // (1,2,3) on bone 1 -> (1,-3,4); on bone 0 -> (11,2,3); half each -> (6,-0.5,3.5).
    const std::vector<std::vector<float>> expected = {{1, 4, -3}, {6, 3.5f, -0.5f}, {11, 3, 2}};
    // Had a pass started from the clone's previous output, vertex 2 would reach x = 21 in the
    // second pass and 31 in the third, instead of 11 each time.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(clone->UpdateSkinning(*source.mesh, false, 0, -1, -1, true, true, 2, bones, false, false, 0));
        const MeshVertexBuffer* posed = clone->vertexBuffers->buffers[0];
        for (std::size_t v = 0; v < expected.size(); ++v) {
            float p[3];
            std::memcpy(p, posed->data.data() + v * posed->format.stride, 12);
            EXPECT_EQ(expected[v], std::vector<float>(p, p + 3)) << "pass " << pass << ", vertex " << v;
        }
    }
    const MeshVertexBuffer* bind = source.mesh->vertexBuffers->buffers[0];
    // The clone began with the source's buffer list, so posing has to give it a buffer of its own
    // before writing.
    EXPECT_NE(bind, clone->vertexBuffers->buffers[0]);
    for (std::size_t v = 0; v < expected.size(); ++v) {
        float p[3];
        std::memcpy(p, bind->data.data() + v * bind->format.stride, 12);
        EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(p, p + 3)) << "source vertex " << v;
    }
    clone->Release();
}

} // namespace
