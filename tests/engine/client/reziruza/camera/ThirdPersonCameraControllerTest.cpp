#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"

using namespace cameratest;

namespace {

struct ThirdPersonTest : ::testing::Test, Fixture {
    ThirdPersonCameraController c;
    CameraStateParams params;
    void Activate() { c.Update(params, At(96, 90, 10), 0.0f, true); }
};

TEST(ThirdPersonYaw, A190DegreeYawComparesAsMinus170AndClampsToTheLowLimit)
{
    EXPECT_FLOAT_EQ(ThirdPersonCameraController::ConstrainSignedYaw(190.0f, -90.0f, 90.0f), -90.0f);
    EXPECT_FLOAT_EQ(ThirdPersonCameraController::ConstrainSignedYaw(170.0f, -90.0f, 90.0f), 90.0f);
    EXPECT_FLOAT_EQ(ThirdPersonCameraController::ConstrainSignedYaw(30.0f, -90.0f, 90.0f), 30.0f);
}

TEST_F(ThirdPersonTest, MouseMovesClampYawAndPitchToTheirLimits)
{
    c.constrainYaw = true;
    c.yawConstrainLow = -90.0f;
    c.yawConstrainHigh = 90.0f;
    c.constrainPitch = true;
    c.pitchConstrainLow = -30.0f;
    c.pitchConstrainHigh = 40.0f;
    Activate();
    c.OnMouseMove(170.0f, -100.0f);
    EXPECT_FLOAT_EQ(Heading(c.GetYawTarget()).GetSigned(), -90.0f);
    EXPECT_FLOAT_EQ(c.GetPitch(), 40.0f);
}

TEST_F(ThirdPersonTest, ZoomingInBelowTheMinimumClampsAndAsksForASwitch)
{
    c.minDistance = 2.0f;
    c.maxDistance = 10.0f;
    c.initialDistance = 3.0f;
    bool request = false;
    c.OnZoom(-1.0f, 0.0f, request);
    EXPECT_FALSE(request) << "nothing before activation";
    Activate();
    c.OnZoom(0.0f, 20.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 10.0f);
    EXPECT_FALSE(request);
    c.OnZoom(-5.0f, 0.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 2.0f);
    EXPECT_TRUE(request);
}

TEST_F(ThirdPersonTest, InitialDistanceAppliesTheUpperBoundFirstWhenTheLimitsCross)
{
    c.minDistance = 6.0f;
    c.maxDistance = 4.0f;
    c.initialDistance = 5.0f;
    Activate();
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 6.0f);
}

TEST_F(ThirdPersonTest, EqualZoomLimitsGiveAFiniteView)
{
    c.minDistance = c.maxDistance = 4.0f;
    c.offsetRange = {1.0f, 2.0f, 3.0f};
    Activate();
    CameraView view;
    ASSERT_TRUE(c.GetView(params, view));
    EXPECT_TRUE(std::isfinite(view.lookAtOffset.x));
    EXPECT_FLOAT_EQ(view.lookAtOffset.z, 1.5f);
    EXPECT_NEAR(view.cameraOffset.Length(), 4.0f, 1e-4f);
}

TEST_F(ThirdPersonTest, MouseLookWithAWorldYawKeepsThePictureStill)
{
    Quaternion facing;
    facing.SetFromEuler(30.0f / 57.29578f, 0.0f, 0.0f);
    target.where.frame.rotation = facing;
    c.mouseLookRotationRelativeToTarget = false;
    Activate();
    g_now += 1.0;
    CameraView before;
    c.GetView(params, before);
    c.BeginMouseLook();
    g_now += 5.0;
    CameraView after;
    c.GetView(params, after);
    EXPECT_NEAR(before.cameraOffset.x, after.cameraOffset.x, 1e-3f);
    EXPECT_NEAR(before.cameraOffset.y, after.cameraOffset.y, 1e-3f);
}

TEST_F(ThirdPersonTest, TheTargetFadesWithinTheFadeDistanceAtAFastHalfLife)
{
    c.targetFadeDistance = 3.0f;
    c.targetFadeOpacity = 0.25f;
    Activate();
    c.Update(params, At(96, 80, 10), 0.0f, true); // first live step, far away
    EXPECT_FLOAT_EQ(c.GetTargetOpacity(), 1.0f);
    c.Update(params, At(96, 95, 11), 0.0f, true);
    g_now += 0.05;
    EXPECT_NEAR(c.GetTargetOpacity(), 0.625f, 1e-3f);
    g_now += 1.0;
    EXPECT_NEAR(c.GetTargetOpacity(), 0.25f, 1e-3f);
}

TEST_F(ThirdPersonTest, AnUnknownTargetLeavesTheControllerWhereItWas)
{
    target.known = false;
    Activate();
    CameraView view;
    c.GetView(params, view);
    EXPECT_FALSE(view.target.IsLocationValid());
}

} // namespace
