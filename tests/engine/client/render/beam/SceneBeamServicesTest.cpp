#include "engine/client/render/beam/SceneBeamServices.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/position/Position.h"

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(SceneBeamServicesTest, EntityFrameIsTakenFromTheViewersBlockAndTurnedByTheEntity)
{
    Position viewer;
    ASSERT_TRUE(viewer.SetOutside(1, 10, 20, 0));
    Position entity;
    ASSERT_TRUE(entity.SetOutside(1, 11, 20, 0));
    entity.SetOffset(Vec3{5.0f, 6.0f, 7.0f});
    entity.frame.rotation.SetFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, std::numbers::pi_v<float> / 2.0f);
    const Vec3 block = viewer.BlockDisplacement(entity);
    ASSERT_GT(block.x, 0.0f);

    BeamDesc::Attachment attachment;
    attachment.boneOffset = Vec3{1.0f, 0.0f, 0.0f};
    BeamEntityFrame frame = MakeBeamEntityFrame(viewer, entity, 2.0f, attachment);
    ExpectNear(frame.point, block + Vec3{5.0f, 7.0f, 7.0f});
    ExpectNear(frame.forward, Vec3{-1.0f, 0.0f, 0.0f});

    // The bounding box centre lifts the point by half the entity's height.
    attachment.useBoundingBoxCenter = true;
    frame = MakeBeamEntityFrame(viewer, entity, 2.0f, attachment);
    ExpectNear(frame.point, block + Vec3{5.0f, 7.0f, 8.0f});
}

TEST(SceneBeamServicesTest, WithoutEntitiesOrDatabaseTheHooksAnswerNothing)
{
    InstallSceneBeamServices();
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    ASSERT_NE(hooks.findEntityFrame, nullptr);
    BeamEntityFrame frame;
    EXPECT_FALSE(hooks.findEntityFrame(0x7000000000000001ULL, BeamDesc::Attachment{}, frame));
    EXPECT_FALSE(hooks.loadMaterial(0x05000001u));
    EXPECT_FALSE(hooks.isMaterialReady(0x05000001u));
    EXPECT_EQ(GetSceneBeamMaterialsHeld(), 0u);
    ShutdownSceneBeamServices();
    EXPECT_EQ(GetSceneBeamHooks().findEntityFrame, nullptr);
}

class SceneBeamParticleTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSystem = 0x39000020;
    void SetUp() override
    {
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        GetParticleFactory().SetDescriptionSource(&descriptions);
        // No birth rate: the only particle is the one the beam emits, living two seconds.
        PEmitterDesc& emitter = descriptions.Add(kSystem).Emitters.emplace_back();
        emitter.Lifespan = Waveform::WaveformConstant(2.0f);
        emitter.Keyframes.push_back({});
        InstallSceneBeamServices();
    }
    void TearDown() override
    {
        ShutdownSceneBeamServices();
        GetParticleFactory().Shutdown();
        GetParticleFactory().SetDescriptionSource(nullptr);
        ShutdownParticleRegistries();
        FrameTimeSeconds = 0.0;
    }
    particletest::TestDescriptions descriptions;
};

TEST_F(SceneBeamParticleTest, EffectWaitsForTheFactoryThenTakesSingleParticles)
{
    descriptions.deferred = true;
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    ASSERT_NE(hooks.createParticleEffect, nullptr);
    BeamParticleEffect* effect = hooks.createParticleEffect(kSystem);
    ASSERT_NE(effect, nullptr);
    // Until the description arrives the beam must not emit into it.
    EXPECT_TRUE(effect->IsSuspended());
    EXPECT_FALSE(effect->HasLiveParticles());
    effect->EmitAt(0.0, Vec3{});

    descriptions.Complete();
    EXPECT_FALSE(effect->IsSuspended());
    FrameTimeSeconds = 1.0;
    effect->Place(Vec3{1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_FALSE(effect->HasLiveParticles());
    effect->EmitAt(1.0, Vec3{0.5f, 0.0f, 0.0f});
    // The next frame's placement counts the particle the beam put in.
    ++DeviceFrameCounter();
    effect->Place(Vec3{1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_TRUE(effect->HasLiveParticles());
    hooks.destroyParticleEffect(effect);
}

TEST_F(SceneBeamParticleTest, EffectDestroyedBeforeTheAnswerLetsTheLateHandleGo)
{
    descriptions.deferred = true;
    BeamParticleEffect* effect = GetSceneBeamHooks().createParticleEffect(kSystem);
    GetSceneBeamHooks().destroyParticleEffect(effect);
    // The answer comes for an effect that is gone: nothing may reach it.
    descriptions.Complete();
    EXPECT_EQ(GetParticleFactory().CountWaiting(), 0u);
}

TEST_F(SceneBeamParticleTest, UnknownKindStaysSuspended)
{
    BeamParticleEffect* effect = GetSceneBeamHooks().createParticleEffect(0x7F000001u);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsSuspended());
    EXPECT_FALSE(effect->HasLiveParticles());
    effect->Place(Vec3{}, 1.0f);
    effect->EmitAt(0.0, Vec3{});
    GetSceneBeamHooks().destroyParticleEffect(effect);
}

} // namespace
