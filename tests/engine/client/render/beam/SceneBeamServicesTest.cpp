#include "engine/client/render/beam/SceneBeamServices.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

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

} // namespace
