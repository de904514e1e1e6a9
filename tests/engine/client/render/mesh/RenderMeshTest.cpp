/*
 * Checks a RenderMesh from its archive bytes through level tables, batch building and drawing to
 * the rules on its materials. Archives are put together by hand with MaterialByteWriter, and no
 * real drawing happens: a recording vertex buffer and a recording render state turn calls into
 * strings, which the tests compare in order. The recording state installs itself globally while it
 * lives, so a test creates it before it draws. Level tables exist only after OnLoad,
 * BuildLevelTables or a batch-adding call, and lookups such as DetailLod come after that.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../material/MaterialTestSupport.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/pparser/DiagnosticCapture.h"

using namespace materialtest;

namespace rendermeshtest {

// A vertex buffer that records its draws and answers as told.
class MeshRecordingVertexBuffer final : public MeshVertexBuffer {
public:
    // The log is borrowed and can be shared by several buffers, which puts the draws of different
    // batches into one ordered list.
    explicit MeshRecordingVertexBuffer(std::vector<std::string>& log) : m_log(log) {}
    bool Draw(std::uint32_t type, std::uint32_t, std::uint32_t primitives, std::int32_t& a, std::int32_t& b) override
    {
        // The value of a is logged before it is overwritten, so the string shows what the caller
        // had cached: -1 on a batch's first draw. The 7 and 8 go back through the references and
        // let a test see that the mesh stored them.
        m_log.push_back("Draw(" + std::to_string(type) + ", " + std::to_string(primitives) + ", " + std::to_string(a) +
                        ")");
        a = 7, b = 8;
        return succeed;
    }
    bool DrawIndexed(std::uint32_t type, std::uint32_t, std::uint32_t, std::uint32_t primitives, std::uint32_t lowest,
                     std::uint32_t range, std::uint32_t, MeshIndexBuffer&, bool dirty, std::int32_t& a, std::int32_t& b,
                     std::uint32_t) override
    {
        m_log.push_back("DrawIndexed(" + std::to_string(type) + ", " + std::to_string(primitives) + ", " +
                        std::to_string(lowest) + ", " + std::to_string(range) + ", " + (dirty ? "dirty" : "clean") +
                        ")");
        a = 1, b = 2;
        return succeed;
    }
    bool DrawWithMaterial(std::uint32_t, std::uint32_t, std::uint32_t primitives, const Material* material,
                          const Material* runtime, const MeshDrawContext&, std::int32_t&, std::int32_t&) override
    {
        // The second number is 1 only when both the material and its runtime counterpart arrive,
        // so a missing half shows up in the log.
        m_log.push_back("DrawWithMaterial(" + std::to_string(primitives) + ", " +
                        std::to_string(material != nullptr && runtime != nullptr) + ")");
        return succeed;
    }
    bool succeed = true;

private:
    std::vector<std::string>& m_log;
};

// Stands in as the global render state from construction to destruction and keeps the calls in
// order. The destructor installs null, not an earlier state, so two of these must not overlap.
class RecordingState final : public MeshRenderState {
public:
    RecordingState() { SetMeshRenderState(this); }
    ~RecordingState() override { SetMeshRenderState(nullptr); }
    void ResetSkinning() override { calls.push_back("ResetSkinning"); }
    bool SetSkinningEnabled(bool on) override
    {
        calls.push_back(on ? "Skinning(1)" : "Skinning(0)");
        // The call is logged before this answer, so a refused switch still appears in the list.
        return refuse ? false : true;
    }
    void SetBonePalette(const RenderMatrix*, std::uint32_t count) override
    {
        calls.push_back("Palette(" + std::to_string(count) + ")");
    }
    void SetBonePaletteIdentity(std::uint32_t count) override
    {
        calls.push_back("Identity(" + std::to_string(count) + ")");
    }
    void SetBonePaletteSubset(const RenderMatrix*, std::uint32_t count, const std::vector<std::uint8_t>& bones) override
    {
        calls.push_back("Subset(" + std::to_string(count) + ", " + std::to_string(bones.size()) + ")");
    }
    std::vector<std::string> calls;
    bool refuse = false;
};

// A batch of the type on a new recording buffer of n vertices in the level.
MeshBatch* AddRecordedBatch(RenderMesh& mesh, std::vector<std::string>& log, std::uint32_t level, std::int32_t type,
                            std::uint32_t vertices)
{
    auto* buffer = new MeshRecordingVertexBuffer(log);
    buffer->Create(vertices, vertexflags::kPosition, 0, 0, 0, -1);
    // Batches name their vertex buffer by its position in the mesh's list, so the buffer has to be
    // added before the batch.
    const std::int32_t index = mesh.AddVertexBuffer(buffer);
    EXPECT_TRUE(mesh.AddBatch(level, nullptr, type, index, 0, 0, 0, 0, nullptr));
    return mesh.DetailLod(level)->batches.back();
}

// Holds the creating reference and releases it at scope end, also when an ASSERT returns early
// from the test.
struct MeshRef {
    MeshRef() : mesh(new RenderMesh()) {}
    ~MeshRef() { mesh->Release(); }
    RenderMesh* operator->() const { return mesh; }
    RenderMesh& operator*() const { return *mesh; }
    RenderMesh* mesh;
};

// The golden mesh: DID 0x0D000001, category 3, material 0x2C000001, one vertex buffer of
// three positions, one index buffer (0, 1, 2), one detail LOD with one indexed triangle list.
std::vector<std::uint8_t> GoldenMeshBytes()
{
    MaterialByteWriter b;
    b.U32(0x0D000001).U32(3);
    b.U32(1).U32(0x2C000001);
    b.U32(1).U32(vertexflags::kPosition).U32(3);
    b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(2).F32(0); // positions
    b.F32(0).F32(0).F32(0).F32(1).F32(2).F32(0).U32(0);               // bounds, no words
    b.U32(1).U32(3).U16(0).U16(1).U16(2);
    // One LOD of kind 1 with one batch: the type byte 4, three 32-bit indices into the mesh's
    // lists, then the two flag bytes that close each LOD.
    b.U32(1).U32(1).U32(1).U8(4).U32(0).U32(0).U32(0).U8(0).U8(0);
    return b.v;
}

} // namespace rendermeshtest
using namespace rendermeshtest;

class RenderMeshFixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the device declared first outlives the mesh. The
    // log goes before the mesh, which is fine for the recording buffers because they touch it only
    // while drawing.
    FakeMaterialDevice device;
    MeshRef mesh;
    std::vector<std::string> log;
};

TEST_F(RenderMeshFixture, theGoldenMeshShouldReadAndWriteTheSameBytes)
{
    testsupport::DiagnosticCapture diagnostics;
    ASSERT_EQ(Read(*mesh, GoldenMeshBytes()), S_OK);
    EXPECT_EQ(mesh->GetDID(), 0x0D000001u);
    EXPECT_EQ(mesh->category, 3);
    ASSERT_NE(mesh->materials, nullptr);
    EXPECT_EQ(mesh->materials->entries[0].id, 0x2C000001u);
    // The ID is kept although no material was found for it; without it, writing could not give
    // back the same bytes.
    EXPECT_EQ(mesh->materials->entries[0].material, nullptr);
    ASSERT_NE(mesh->VertexBufferAt(0), nullptr);
    EXPECT_EQ(mesh->VertexBufferAt(0)->GetCount(), 3u);
    EXPECT_EQ(mesh->IndexBufferAt(0)->highest, 2u);
    ASSERT_TRUE(mesh->OnLoad());
    EXPECT_EQ(mesh->detailLevels, std::vector<std::uint32_t>{0});
    EXPECT_EQ(mesh->flags & RenderMesh::kSingleTriangle, RenderMesh::kSingleTriangle);
    EXPECT_EQ(mesh->staticBounds.max, Vec3(1, 2, 0));
    EXPECT_TRUE(mesh->BatchIndicesValid(*mesh->DetailLod(0)->batches[0]));
    // Writing comes after OnLoad on purpose: the tables, flags and bounds derived there must not
    // leak into the archive.
    EXPECT_EQ(Write(*mesh), GoldenMeshBytes());
    EXPECT_EQ(diagnostics.Count(), 0u);
}

TEST_F(RenderMeshFixture, levelTablesShouldFollowTheLodKinds)
{
    MaterialByteWriter b;
    b.U32(0).U32(0).U32(0).U32(0).U32(0).U32(5);
    // The tables hold positions, not kinds. Kind 1 at positions 0 and 2 gives the detail levels,
    // kind 2 at 1 the auxiliary one, and specialLod is 3 because the kind 4 entry stands there.
    // The kind 3 entry at position 4 enters none of them.
    for (std::uint32_t kind : {1u, 2u, 1u, 4u, 3u})
        b.U32(kind).U32(0).U8(0).U8(0);
    ASSERT_EQ(Read(*mesh, b.v), S_OK);
    mesh->BuildLevelTables();
    EXPECT_EQ(mesh->detailLevels, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(mesh->auxiliaryLevels, std::vector<std::uint32_t>{1});
    EXPECT_EQ(mesh->specialLod, 3);

    // A single LOD of kind 2 is readable but offers no detail level, so OnLoad fails and the
    // bounds stay at zero instead of an inverted empty box.
    MeshRef empty;
    MaterialByteWriter none;
    none.U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(2).U32(0).U8(0).U8(0);
    ASSERT_EQ(Read(*empty, none.v), S_OK);
    EXPECT_FALSE(empty->OnLoad()) << "no detail level";
    EXPECT_EQ(empty->staticBounds.min, Vec3(0, 0, 0));
}

TEST_F(RenderMeshFixture, aMissingMaterialShouldBeReportedOncePerEntryAndKept)
{
    testsupport::DiagnosticCapture diagnostics;
    MaterialByteWriter b;
    // Three entries with IDs 0, 0x2C000001 and 0 yield two reports. The golden mesh, whose only
    // entry is 0x2C000001, reports nothing, so the reports belong to the two zero IDs.
    b.U32(0x0D000002).U32(0).U32(3).U32(0).U32(0x2C000001).U32(0).U32(0).U32(0).U32(0);
    ASSERT_EQ(Read(*mesh, b.v), S_OK);
    ASSERT_EQ(diagnostics.Count(), 2u);
    EXPECT_TRUE(diagnostics.Has(RenderMesh::kMissingMaterialText));
    EXPECT_EQ(mesh->materials->entries.size(), 3u);
}

TEST_F(RenderMeshFixture, badMeshArchivesShouldRecordAnError)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The count has to be compared with the bytes left before anything is allocated. At 4 bytes
    // per ID, 0x40000000 entries come to 2^32 bytes, which is 0 in 32-bit arithmetic.
    cases.push_back({"material count beyond the bytes", MaterialByteWriter().U32(0).U32(0).U32(0x40000000).v});
    cases.push_back({"vertex buffer count", MaterialByteWriter().U32(0).U32(0).U32(0).U32(0x01000000).v});
    cases.push_back({"vertex data beyond the bytes",
                     MaterialByteWriter().U32(0).U32(0).U32(0).U32(1).U32(2).U32(0x100000).U32(0).U32(0).U32(0).v});
    cases.push_back({"index count", MaterialByteWriter().U32(0).U32(0).U32(0).U32(0).U32(1).U32(0x7FFFFFFF).v});
    cases.push_back({"LOD count", MaterialByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x10000000).v});
    cases.push_back(
        {"batch count",
         MaterialByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1).U32(0x10000000).U8(0).U8(0).v});
    // The middle one of the three indices is the vertex buffer. It is 0 while the archive holds no
    // vertex buffers, so even the first position is out of range; the other two are 0xFFFFFFFF,
    // meaning none.
    cases.push_back({"batch vertex buffer outside the list", MaterialByteWriter()
                                                                 .U32(0)
                                                                 .U32(0)
                                                                 .U32(0)
                                                                 .U32(0)
                                                                 .U32(0)
                                                                 .U32(1)
                                                                 .U32(1)
                                                                 .U32(1)
                                                                 .U8(4)
                                                                 .U32(0xFFFFFFFF)
                                                                 .U32(0)
                                                                 .U32(0xFFFFFFFF)
                                                                 .U8(0)
                                                                 .U8(0)
                                                                 .v});
    cases.push_back(
        {"flag byte 2", MaterialByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1).U32(0).U8(2).U8(0).v});
    // A first flag byte of 1 announces edge data, which cannot be read here; the case before shows
    // that 2 is no valid flag at all.
    cases.push_back({"edge data without a reader",
                     MaterialByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1).U32(0).U8(1).U8(0).v});
    for (const Case& c : cases) {
        MeshRef read;
        EXPECT_EQ(Read(*read, c.bytes), E_FAIL) << c.what;
        // A failed read may leave LODs and batches behind. Their indices must still be -1, so that
        // later code does not follow a number that never passed the range check. Cases that fail
        // before the LODs have nothing to visit.
        for (MeshLod* lod : read->lods)
            for (MeshBatch* batch : lod->batches) {
                EXPECT_EQ(batch->vertexBufferIndex, -1) << c.what;
                EXPECT_EQ(batch->materialIndex, -1) << c.what;
            }
    }
}

TEST_F(RenderMeshFixture, buildingShouldCreateLevelsInOrderAndRefuseGaps)
{
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    ASSERT_TRUE(
        mesh->AddIndexedBatch(0, nullptr, 4, -1, 4, vertexflags::kPosition, 0, 0, 0, -1, 6, 0, 0, &vertices, &indices));
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetCount(), 6u);
    // With one level present, level 1 would append the next one, while 2 would leave a hole. The
    // refusal also leaves the list at its old size.
    EXPECT_FALSE(mesh->AddBatch(2, nullptr, 4, 0, 0, 0, 0, 0, nullptr)) << "level count + 1";
    EXPECT_EQ(mesh->lods.size(), 1u);
    ASSERT_TRUE(mesh->AddAuxiliaryBatch(0, -1, 3, 0, 0, 0, -1, 3, 0, 0, nullptr, nullptr));
    EXPECT_EQ(mesh->auxiliaryLevels, std::vector<std::uint32_t>{1});
    EXPECT_EQ(mesh->VertexBufferAt(1)->format.flags, vertexflags::kPosition);

    // Indices past the vertices are found before any processor path reads through them.
    indices->Lock()[5] = 4;
    indices->Unlock();
    // Four vertices allow indices 0 to 3, so the 4 in the last slot is the first value out of
    // range.
    EXPECT_FALSE(mesh->BatchIndicesValid(*mesh->DetailLod(0)->batches[0]));

    // The archive gives the type a single byte, as U8(4) in GoldenMeshBytes, so 0x104 comes back
    // as 0x04.
    mesh->DetailLod(0)->batches[0]->primitiveType = 0x104;
    std::vector<std::uint8_t> bytes = Write(*mesh);
    MeshRef read;
    ASSERT_EQ(Read(*read, bytes), S_OK);
    read->BuildLevelTables();
    EXPECT_EQ(read->DetailLod(0)->batches[0]->primitiveType, 4) << "only the low byte is stored";

    mesh->Reset();
    // All three ownership bits are set again: an emptied mesh owns its lists, unlike a sharing
    // clone, which has 0.
    EXPECT_EQ(mesh->ownershipBits, 7u);
    EXPECT_EQ(mesh->staticBounds.max, Vec3(0, 0, 0));
    EXPECT_EQ(mesh->skinnedBounds.min, Vec3(0, 0, 0));
    EXPECT_EQ(mesh->lods.size(), 0u);
}

TEST(RenderMeshMathTest, primitiveCountsShouldFollowTheTypes)
{
    // Each row is type, vertex count n and expected primitives. Types 1 to 6 give n, n / 2, n - 1,
    // n / 3, n - 2 and n - 2, so 7 vertices of type 4 make 2 with one left over. The subtractions
    // must stop at zero: counts are unsigned, and type 3 with 0 or type 5 with 1 would wrap. Types
    // 0 and 7 give 0.
    const std::uint32_t cases[][3] = {{1, 5, 5}, {2, 5, 2}, {3, 5, 4}, {4, 7, 2}, {5, 2, 0},
                                      {6, 5, 3}, {0, 9, 0}, {7, 9, 0}, {3, 0, 0}, {5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderMesh::PrimitiveCount(static_cast<std::int32_t>(c[0]), c[1]), c[2]) << c[0] << "/" << c[1];
}

TEST_F(RenderMeshFixture, detailShouldMapToLevelsAndBack)
{
    for (int i = 0; i < 5; ++i)
        AddRecordedBatch(*mesh, log, static_cast<std::uint32_t>(i), 4, 3);
    // With five levels the level is (1 - detail²) × 4, rounded down: 0.5 gives 0.75 × 4 = 3.
    // DetailForLevel inverts it as the root of 1 - level / 4, so level 2 gives the root of 0.5.
    // Levels past the end, such as 9, give 0.
    EXPECT_EQ(mesh->LevelForDetail(0.0f, false), std::make_pair(4u, 4u));
    EXPECT_EQ(mesh->LevelForDetail(1.0f, false), std::make_pair(0u, 0u));
    EXPECT_EQ(mesh->LevelForDetail(0.5f, false), std::make_pair(3u, 3u));
    // The flag asks for a second level as well, the next coarser one; without it both halves of
    // the pair are equal.
    EXPECT_EQ(mesh->LevelForDetail(0.5f, true), std::make_pair(3u, 4u));
    EXPECT_EQ(mesh->LevelForDetail(0.7f, false).first, 2u) << "(1 - 0.49) × 4 = 2.04";
    EXPECT_FLOAT_EQ(mesh->DetailForLevel(0), 1.0f);
    EXPECT_FLOAT_EQ(mesh->DetailForLevel(2), std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(mesh->DetailForLevel(4), 0.0f);
    EXPECT_FLOAT_EQ(mesh->DetailForLevel(9), 0.0f);

    MeshRef single;
    AddRecordedBatch(*single, log, 0, 4, 3);
    // Level 0 is first and last at once here; as the first of several it would give 1.
    EXPECT_FLOAT_EQ(single->DetailForLevel(0), 0.0f) << "the last-level rule comes first";
}

TEST_F(RenderMeshFixture, drawingALevelShouldCacheEachBatchByInstanceAndPass)
{
    RecordingState state;
    AddRecordedBatch(*mesh, log, 0, 4, 6);
    AddRecordedBatch(*mesh, log, 0, 5, 2);
    AddRecordedBatch(*mesh, log, 0, 2, 5);
    EXPECT_FALSE(mesh->DrawLevel(1, nullptr, 0)) << "a level equal to the count";
    InstanceRenderRecord instance;
    ASSERT_TRUE(mesh->DrawLevel(0, &instance, 3));
    // 6 vertices of type 4 make 2 primitives and 5 of type 2 also 2. The type 5 batch has too few
    // vertices for even one, yet its draw is still issued with a count of 0. The refused level 1
    // left no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"Draw(4, 2, -1)", "Draw(5, 0, -1)", "Draw(2, 2, -1)"}));
    EXPECT_EQ(mesh->DetailLod(0)->batches[0]->cachedA, 7);
    EXPECT_EQ(mesh->DetailLod(0)->batches[0]->lastPass, 3);
    EXPECT_EQ(state.calls.front(), "Skinning(0)") << "no hardware skinning, nothing uploaded";
    EXPECT_TRUE(std::find(state.calls.begin(), state.calls.end(), std::string("Palette(0)")) == state.calls.end());
}

TEST_F(RenderMeshFixture, bonePalettesShouldUploadAllSomeOrIdentity)
{
    RecordingState state;
    AddRecordedBatch(*mesh, log, 0, 4, 3);
    std::vector<RenderMatrix> bones(66);
    InstanceRenderRecord instance{66, bones.data()};
    EXPECT_FALSE(mesh->UploadBonePalette(&instance, 0)) << "no hardware skinning";
    mesh->flags |= RenderMesh::kHardwareSkinning;
    // 66 bones exceed the limit of 65, so identities are uploaded, and the call still returns
    // true. At 65 the whole palette goes up, and once the mesh has a bone palette for the level,
    // only its 3 listed bones do. The refused call before the flag was set adds nothing to the
    // list.
    EXPECT_TRUE(mesh->UploadBonePalette(&instance, 0));
    instance.boneCount = 65;
    mesh->UploadBonePalette(&instance, 0);
    mesh->bonePalettes = {{1, 4, 9}};
    mesh->UploadBonePalette(&instance, 0);
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Identity(66)", "Palette(65)", "Subset(65, 3)"}));
}

TEST_F(RenderMeshFixture, materialDrawsShouldNeedAnInstanceOrAnOverride)
{
    AddRecordedBatch(*mesh, log, 0, 4, 3);
    // The batch has no material instance and no override is given, so the call fails without
    // touching the buffer.
    EXPECT_FALSE(
        mesh->DrawLevelWithMaterials(0, nullptr, nullptr, 0, 0.0, nullptr, nullptr, nullptr, false, nullptr, 0));
    EXPECT_TRUE(log.empty());
    auto* material = new Material();
    material->passes.push_back(std::make_unique<MaterialPass>());
    auto* runtime = new Material();
    runtime->passes.push_back(std::make_unique<MaterialPass>());
    EXPECT_TRUE(
        mesh->DrawLevelWithMaterials(0, nullptr, nullptr, 0, 0.0, nullptr, material, runtime, false, nullptr, 0));
    EXPECT_EQ(log, std::vector<std::string>{"DrawWithMaterial(1, 1)"});
    material->Release();
    runtime->Release();
}

TEST_F(RenderMeshFixture, materialDrawsShouldSwitchSkinningPerMeshAndBatchAsPlainDrawsDo)
{
    RecordingState state;
    AddRecordedBatch(*mesh, log, 0, 4, 3)->hardwareSkinned = 1;
    AddRecordedBatch(*mesh, log, 0, 4, 3);
    auto* material = new Material();
    material->passes.push_back(std::make_unique<MaterialPass>());
    auto* runtime = new Material();
    runtime->passes.push_back(std::make_unique<MaterialPass>());
    std::vector<RenderMatrix> bones(3);
    InstanceRenderRecord instance{3, bones.data()};
    // The list is cleared before each draw, so that an expectation covers one draw only.
    const auto draw = [&] {
        state.calls.clear();
        return mesh->DrawLevelWithMaterials(0, nullptr, nullptr, 0, 0.0, nullptr, material, runtime, false, &instance,
                                            0);
    };
    // A mesh without hardware skinning switches it off first, whatever the state held.
    EXPECT_TRUE(draw());
    // The first entry is the mesh-wide switch; the other two follow the batches, the first marked
    // hardwareSkinned and the second not.
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Skinning(0)", "Skinning(1)", "Skinning(0)"}));
    mesh->flags |= RenderMesh::kHardwareSkinning;
    EXPECT_TRUE(draw());
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Palette(3)", "Skinning(1)", "Skinning(1)", "Skinning(0)"}));
    // A manager that refuses the switch is reset before the batches.
    state.refuse = true;
    EXPECT_TRUE(draw());
    // The refusal concerns the mesh-wide switch only: both batches still make their own switch,
    // and the draw succeeds.
    EXPECT_EQ(state.calls,
              (std::vector<std::string>{"Palette(3)", "Skinning(1)", "ResetSkinning", "Skinning(1)", "Skinning(0)"}));
    material->Release();
    runtime->Release();
}

// ---- material rules -----------------------------------------------------------------------------

class MeshMaterialRulesFixture : public RenderMeshFixture {
protected:
    // A batch drawn with a material of the analysis flags.
    void AddMaterialBatch(std::uint32_t analysis, std::uint32_t level = 0, std::uint32_t category = 1)
    {
        // Creation order and releases matter: the instance takes hold of the material and the mesh
        // of the instance, and only then does the helper drop its own references.
        auto* material = new Material();
        material->analysisFlags = analysis;
        auto* instance = new MaterialInstance();
        instance->category = category;
        instance->SetMaterial(material);
        material->Release();
        auto* buffer = new MeshRecordingVertexBuffer(log);
        buffer->Create(3, vertexflags::kPosition, 0, 0, 0, -1);
        ASSERT_TRUE(mesh->AddBatch(level, instance, 4, mesh->AddVertexBuffer(buffer), 0, 0, 0, 0, nullptr));
        instance->Release();
    }
    testsupport::DiagnosticCapture diagnostics;
};

TEST_F(MeshMaterialRulesFixture, aMultiPassLitMaterialBesideAnUnlitOneShouldBreakTwoRules)
{
    // Analysis flags and mesh flags number their bits separately: 0x40 in the analysis flags keeps
    // 0x8 on the mesh, and 0x80 keeps 0x10. This lit, multi-pass material has neither, so both
    // mesh bits are cleared and 0x1 and 0x4 remain.
    AddMaterialBatch(0x2 | 0x8);
    AddMaterialBatch(0);
    mesh->ComputeMaterialFlags();
    ASSERT_EQ(diagnostics.Count(), 2u);
    EXPECT_TRUE(diagnostics.Texts()[0].find("multi-pass lighting") != std::string::npos);
    EXPECT_TRUE(diagnostics.Texts()[1].find("LIT or UNLIT") != std::string::npos);
    EXPECT_EQ(mesh->flags & 0x1F, 0x1u | 0x4u) << "lit without 0x40 clears 0x8, multi-pass without 0x80 0x10";
}

TEST_F(MeshMaterialRulesFixture, litAndUnlitWithoutMultiPassShouldReportNothing)
{
    // The same mix of lit and unlit as in the test before, but without 0x8: the LIT or UNLIT rule
    // applies only once multi-pass lighting is present.
    AddMaterialBatch(0x2);
    AddMaterialBatch(0);
    AddMaterialBatch(0x4 | 0x100, 1);
    mesh->ComputeMaterialFlags();
    ASSERT_EQ(diagnostics.Count(), 1u) << "only the shader rule, for the third material";
    EXPECT_TRUE(diagnostics.Has("shader-based lighting"));
    EXPECT_EQ(mesh->flags & 0x20, 0x20u);
}

TEST_F(MeshMaterialRulesFixture, aSingleMaterialAndTriangleCountsShouldSetTheirBits)
{
    // The flags that broke a rule two tests earlier pass here, since 0x40 and 0x80 come with them.
    // The batch's 3 vertices make the one triangle behind 0x100.
    AddMaterialBatch(0x2 | 0x8 | 0x40 | 0x80);
    mesh->RefreshDerivedState();
    EXPECT_EQ(diagnostics.Count(), 0u);
    EXPECT_EQ(mesh->flags & 0x11F, 0x1u | 0x4u | 0x8u | 0x10u | 0x100u);
    AddMaterialBatch(0x2 | 0x8 | 0x40 | 0x80, 1);
    mesh->flags = 0; // the single-triangle bit is only ever set, never cleared by a new count
    // Triangles are summed over the levels, so 1 + 1 = 2 and the single-triangle bit is not set
    // again.
    mesh->RefreshDerivedState();
    EXPECT_EQ(mesh->flags & 0x100, 0u) << "one triangle in each of two levels";
}

TEST_F(MeshMaterialRulesFixture, overridesShouldMatchCategories)
{
    mesh->category = 3;
    AddMaterialBatch(0x2, 0, 4);
    AddMaterialBatch(0x2, 0, 5);
    auto* replacement = new Material();
    // The first number is matched with the mesh's category, 3, and the second with each
    // instance's, 4 and 5. A result of true does not prove a replacement: 5 and 2 match nothing,
    // yet the call returns true. With 3 and 5 only the second material changes.
    EXPECT_FALSE(mesh->OverrideMaterials(0, 2, replacement, nullptr));
    EXPECT_TRUE(mesh->OverrideMaterials(5, 2, replacement, nullptr));
    EXPECT_NE(mesh->MaterialAt(0)->material, replacement);
    auto* set = new MaterialPropertySet();
    EXPECT_TRUE(mesh->OverrideMaterials(3, 5, replacement, set));
    EXPECT_NE(mesh->MaterialAt(0)->material, replacement);
    EXPECT_EQ(mesh->MaterialAt(1)->material, replacement);
    ASSERT_EQ(mesh->MaterialAt(1)->propertySets.size(), 1u);
    EXPECT_NE(mesh->MaterialAt(1)->propertySets[0], set) << "a copy of the set";
    set->Release();
    replacement->Release();
}
