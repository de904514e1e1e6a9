/*
 * Drives the emitter binding through a fake core system and a fake batch target and checks what
 * reaches them. The binding's static entry points are given just the core system, so the fixture
 * stores the binding in its userData. A batch is a pair of counts in the global batch state, which
 * FlushBatch turns into a recorded draw call. The batch state, the view matrix and ParticleCore
 * are shared by the whole process, so tests that change them put them back.
 */
#include "engine/client/render/particle/ForkEmitterBinding.h"

#include <gtest/gtest.h>

#include "engine/client/render/particle/ParticleSystem.h"

namespace {

class FakeCoreSystem : public ForkCoreSystem {
public:
    std::uint32_t state = 0;
    // The rows hold different numbers, so a test can tell which row an axis was taken from.
    float transform[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    void SetStateBits(std::uint32_t bits, bool set) override { state = set ? state | bits : state & ~bits; }
    const float* GetTransform() const override { return transform; }
};

class FakeTarget : public ForkBatchTarget {
public:
    int draws = 0;
    std::uint32_t lastPrimitives = 0, lastIndices = 0;
    IndexKind lastKind = kQuadIndices;
    bool DrawIndexedWithMaterial(std::uint32_t, std::uint32_t indexCount, std::uint32_t primitiveCount, std::uint32_t,
                                 IndexKind indices, const ForkMaterialPair&, const float*, const float*, double,
                                 std::int32_t*) override
    {
        ++draws;
        lastPrimitives = primitiveCount;
        lastIndices = indexCount;
        lastKind = indices;
        // Reports success, so a false result from a flush in these tests comes from the binding's
        // own checks.
        return true;
    }
};

struct BindingFixture : ::testing::Test {
    FakeCoreSystem core;
    FakeTarget target;
    // Created with one reference, which TearDown gives back.
    ForkEmitterBinding* binding = new ForkEmitterBinding();
    int drawObject = 0;

    void SetUp() override
    {
        core.userData = binding;
        binding->coreSystem = &core;
        GetForkBatchState() = {&target, 0, 0};
        for (auto& pair : binding->pairs) pair.drawObject = &drawObject;
    }
    void TearDown() override
    {
        // Cleared first because the global state points at target, which dies with the fixture.
        GetForkBatchState() = {};
        binding->Release();
        ParticleCore::ResetForTesting();
    }
    void Batch(std::uint32_t vertices, std::uint32_t indices)
    {
        GetForkBatchState().vertexCount = vertices;
        GetForkBatchState().indexCount = indices;
    }
};

TEST_F(BindingFixture, quadBatchDrawsHalfItsVerticesAsPrimitives)
{
    binding->renderShape = 0;
    // A pair without material counts as selected once the draw object exists.
    Batch(6, 9);
    // A quad has 4 vertices and 2 triangles, so the primitive count is half the vertex count: 6 /
    // 2 = 3.
    EXPECT_TRUE(ForkEmitterBinding::FlushBatch(&core));
    EXPECT_EQ(3u, target.lastPrimitives);
    EXPECT_EQ(0u, GetForkBatchState().vertexCount);
}

TEST_F(BindingFixture, segmentBatchOfFourVerticesIsDiscarded)
{
    binding->renderShape = 2;
    Batch(4, 24);
    // A refused segment batch is still emptied, so its vertices do not end up in the next one.
    EXPECT_FALSE(ForkEmitterBinding::FlushBatch(&core));
    EXPECT_EQ(0, target.draws);
    EXPECT_EQ(0u, GetForkBatchState().vertexCount);
    // A strip of 6 vertices gives 6 - 2 = 4 triangles. The target is handed 6 indices, not the 18
    // that were batched.
    Batch(6, 18);
    EXPECT_TRUE(ForkEmitterBinding::FlushBatch(&core));
    EXPECT_EQ(4u, target.lastPrimitives);
    EXPECT_EQ(6u, target.lastIndices);
    EXPECT_EQ(ForkBatchTarget::kStripIndices, target.lastKind);
}

TEST_F(BindingFixture, flushWithoutPairKeepsTheBatch)
{
    // With no draw object the pair cannot be selected, and the 4 vertices stay batched, unlike the
    // discarded segment batch.
    binding->pairs[0] = {};
    Batch(4, 6);
    EXPECT_FALSE(ForkEmitterBinding::FlushBatch(&core));
    EXPECT_EQ(4u, GetForkBatchState().vertexCount);
    Batch(0, 0);
    EXPECT_TRUE(ForkEmitterBinding::FlushBatch(&core)) << "nothing batched";
}

TEST_F(BindingFixture, blendModeTwoStaysDirty)
{
    // Mode 2 selects pair 2 and leaves dirty set. Mode 9 has no pair, so selecting falls back to
    // an empty one instead of keeping pair 2.
    ForkEmitterBinding::SetBlendMode(core, 2);
    binding->SelectMaterial();
    EXPECT_TRUE(binding->dirty);
    EXPECT_EQ(binding->pairs[2], binding->current);
    ForkEmitterBinding::SetBlendMode(core, 9);
    binding->SelectMaterial();
    EXPECT_EQ(ForkMaterialPair{}, binding->current);
}

TEST_F(BindingFixture, orientationWithinToleranceChangesNothing)
{
    binding->dirty = false;
    binding->SetOrientation({0.0001f, 0, 0}, {0, 0.0001f, 0}, {0, 0, 0});
    EXPECT_FALSE(binding->dirty);
    binding->SetOrientation({0.0003f, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(binding->dirty);
}

TEST_F(BindingFixture, facingModesPickTheirAxes)
{
    // 0x40 reads the core transform: axis 0 is its row 0 and axis 1 its row 2. 0x10 gives axis 1
    // the fixed x direction instead.
    ForkEmitterBinding::ComputeFacing(core, 0x40);
    EXPECT_TRUE(binding->axes[0] == (Vec3{1, 2, 3}));
    EXPECT_TRUE(binding->axes[1] == (Vec3{7, 8, 9}));
    ForkEmitterBinding::ComputeFacing(core, 0x10);
    EXPECT_TRUE(binding->axes[1] == (Vec3{1, 0, 0}));
    ParticleViewMatrix() = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ForkEmitterBinding::ComputeFacing(core, 0);
    EXPECT_TRUE(binding->axes[2] == (Vec3{0, 1, 0})) << "camera up, y and z exchanged";
    // TearDown does not restore the view matrix, so identity is put back by hand for later tests.
    ParticleViewMatrix() = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

TEST_F(BindingFixture, textureNameChangesMarkDirty)
{
    binding->dirty = false;
    binding->SetTextureName(RefString("spark"));
    EXPECT_TRUE(binding->dirty);
    binding->dirty = false;
    binding->SetTextureName(RefString("spark"));
    EXPECT_FALSE(binding->dirty);
    EXPECT_EQ(RefString("spark"), binding->GetTextureName());
}

TEST_F(BindingFixture, stopIsOneWayAndRecordsTheAge)
{
    auto* owner = new ForkParticleSystem();
    owner->startTime = 4.0;
    binding->owner = owner;
    // The age is 10 - 4 = 6. The second stop at 20 would give 16 if it were recorded.
    binding->Stop(10.0);
    EXPECT_TRUE(binding->stopped);
    EXPECT_EQ(ForkCoreSystem::kStopEmitting, core.state);
    EXPECT_DOUBLE_EQ(6.0, binding->stopAge);
    binding->Stop(20.0);
    EXPECT_DOUBLE_EQ(6.0, binding->stopAge);
    // The binding outlives the owner here, so its pointer is cleared before the owner goes.
    binding->owner = nullptr;
    owner->Release();
}

TEST_F(BindingFixture, zeroScaleDividesByOne)
{
    binding->placement.frame.origin = {2, 4, 6};
    binding->scale = {0.0f, 2.0f, 3.0f};
    float m[16];
    // The translation is divided by the scale with y and z exchanged: 2 / 1, 6 / 3 and 4 / 2. The
    // zero factor counts as 1, which avoids a division by zero.
    binding->ComputeTransform(m);
    EXPECT_FLOAT_EQ(2.0f, m[12]);
    EXPECT_FLOAT_EQ(2.0f, m[13]) << "z / third factor";
    EXPECT_FLOAT_EQ(2.0f, m[14]) << "y / second factor";
    // Identity rotation: rows (x), (z), (-(-y)) with y and z exchanged.
    EXPECT_FLOAT_EQ(1.0f, m[0]);
    EXPECT_FLOAT_EQ(1.0f, m[5]);
}

TEST_F(BindingFixture, queryInterfaceAnswersTheCallbackAndBaseIds)
{
    void* out = nullptr;
    // Each success adds a reference and the refusal adds none. From 1 the count goes to 3, the
    // first Release returns 2 and the second leaves 1 for TearDown.
    EXPECT_EQ(S_OK, binding->QueryInterface(ForkEmitterBinding::kCreationCallbackId, &out));
    EXPECT_EQ(S_OK, binding->QueryInterface(IID_Base, &out));
    EXPECT_EQ(E_NOINTERFACE, binding->QueryInterface(IID_ClassFactory, &out));
    EXPECT_EQ(2u, binding->Release());
    binding->Release();
}

TEST(ParticleCore, secondStartAllocatesNothingAndLastUserFrees)
{
    ParticleCore::ResetForTesting();
    // A linear formula makes the block size easy to work out: 720,720 + 1,277,640 + 1,310,720 +
    // 512 = 3,309,592 bytes, and 0x100000 on top gives 4,358,168.
    ParticleCore::Ops().computeMemorySize = [](std::uint32_t s, std::uint32_t e, std::uint32_t p) -> std::uint64_t {
        return std::uint64_t{880} * s + 1560ull * e + 160ull * p + 512;
    };
    EXPECT_TRUE(ParticleCore::StartForRender());
    EXPECT_EQ(880ull * 819 + 1560ull * 819 + 160ull * 8192 + 512 + 0x100000, ParticleCore::GetBlockSize());
    void* block = ParticleCore::GetBlock();
    // A repeated start keeps the block and adds no user, so the scoped user below brings the count
    // to 2, not 3.
    EXPECT_FALSE(ParticleCore::StartForRender());
    EXPECT_EQ(block, ParticleCore::GetBlock());
    {
        ParticleCoreUser user;
        EXPECT_EQ(2, ParticleCore::GetUserCount());
    }
    // One user is left after the scope, so the block stays until ReleaseUser drops the last one.
    EXPECT_NE(nullptr, ParticleCore::GetBlock());
    ParticleCore::ReleaseUser();
    EXPECT_EQ(nullptr, ParticleCore::GetBlock());
    ParticleCore::ResetForTesting();
}

TEST(ParticleIndexBuffer, usedCountStaysWithinCapacity)
{
    ParticleIndexBuffer b;
    b.capacity = 12;
    // The limit is inclusive: 13 of 12 is refused and leaves flag 0 clear, while 12 is accepted
    // and sets flag 1.
    EXPECT_FALSE(SetUsedIndexCount(b, 13));
    EXPECT_EQ(0u, b.changeFlags[0]);
    EXPECT_TRUE(SetUsedIndexCount(b, 12));
    EXPECT_EQ(12u, b.usedCount);
    EXPECT_EQ(1u, b.changeFlags[1]);
}

} // namespace
