// The program's fork draw services on the null Direct3D 9 runtime: a batch is drawn from the
// shared buffers with the quad or the strip indices, nothing is drawn before the buffers are
// set up, and a blend-mode key that maps to no definition gives an empty pair once.
#include <gtest/gtest.h>

#include <cstring>

#include "../../RenderTestSupport.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/particle/fork/ForkDrawServices.h"
#include "platform/d9/NullRuntime.h"

using namespace rendertest;

namespace {

std::size_t DrawCalls()
{
    std::size_t draws = 0;
    for (const auto& call : platform::d9::GetCallLog())
        if (std::strcmp(call.name, "DrawIndexedPrimitive") == 0) ++draws;
    return draws;
}

class ForkDrawServicesTest : public RenderFixture {
protected:
    void TearDown() override
    {
        ShutdownForkDrawServices();
        ParticleRenderBuffers::Shutdown();
    }
};

TEST_F(ForkDrawServicesTest, batchesAreDrawnFromTheSharedBuffersOnlyOnceTheyAreSetUp)
{
    ASSERT_TRUE(StartEngine());
    InstallForkDrawServices();
    ASSERT_EQ(GetForkBatchState().target, &GetForkSharedBufferTarget());
    ForkSharedBufferTarget& target = GetForkSharedBufferTarget();
    target.batchesDrawn = 0;
    const float tint[4] = {1, 1, 1, 1};
    EXPECT_FALSE(
        target.DrawIndexedWithMaterial(4, 12, 4, 8, ForkBatchTarget::kQuadIndices, {}, tint, nullptr, 0.0, nullptr));

    ASSERT_TRUE(ParticleRenderBuffers::Init());
    platform::d9::ClearCallLog();
    EXPECT_TRUE(
        target.DrawIndexedWithMaterial(4, 12, 4, 8, ForkBatchTarget::kQuadIndices, {}, tint, nullptr, 0.0, nullptr));
    EXPECT_TRUE(
        target.DrawIndexedWithMaterial(4, 12, 8, 8, ForkBatchTarget::kStripIndices, {}, tint, nullptr, 0.0, nullptr));
    EXPECT_EQ(DrawCalls(), 2u);
    EXPECT_EQ(target.batchesDrawn, 2u);
}

TEST_F(ForkDrawServicesTest, aKeyWithoutADefinitionGivesAnEmptyPair)
{
    InstallForkDrawServices();
    ASSERT_EQ(GetForkDrawPorts().lookupMaterial, &LookupForkBlendMaterial);
    for (std::uint32_t key : CoreForkParticleSystem::kBlendModeKeys) {
        const ForkMaterialPair pair = LookupForkBlendMaterial(key);
        EXPECT_EQ(pair.drawObject, nullptr);
        EXPECT_EQ(pair.material, nullptr);
    }
    EXPECT_EQ(GetForkBlendMaterialsMade(), 0u);
    ShutdownForkDrawServices();
    EXPECT_EQ(GetForkDrawPorts().lookupMaterial, nullptr);
    EXPECT_EQ(GetForkBatchState().target, nullptr);
}

} // namespace
