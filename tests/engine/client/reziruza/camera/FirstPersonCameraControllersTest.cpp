/*
 * Drives the first-person and cinematic controllers by hand, with the fixture's clock and target
 * in place of a running client. A live Update activates a controller and feeds it the current
 * camera, input calls then change its angles, and GetView gives the result to check. Angles are in
 * degrees, while SetFromEuler takes radians.
 */
#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"

#include <gtest/gtest.h>

#include "CameraTestSupport.h"

using namespace cameratest;

namespace {

struct EyeTest : ::testing::Test, Fixture {
    CameraStateParams params;
};

TEST_F(EyeTest, FirstPersonZoomingInNeverAsksForASwitchAndAnyZoomOutDoes)
{
    FirstPersonCameraController c;
    struct Case {
        float amount, wheel;
        bool request;
    };
    for (const Case& k :
         {Case{-1.0f, 0.0f, false}, Case{0.0f, -1.0f, false}, Case{0.5f, 0.0f, true}, Case{0.0f, 1.0f, true}}) {
        // Reset for each case, so that a request made by one cannot show up in the next.
        bool request = false;
        c.OnZoom(k.amount, k.wheel, request);
        EXPECT_EQ(request, k.request) << k.amount << " " << k.wheel;
    }
}

TEST_F(EyeTest, FirstPersonKeysTurnAgainstTheThirdPersonDirectionAndTakeOverTheSeenAngles)
{
    FirstPersonCameraController c;
    Quaternion seen;
    seen.SetFromEuler(40.0f * 0.017453292f, 10.0f * 0.017453292f, 0.0f);
    Position camera = CameraSpotAt(96, 90, 10);
    camera.frame.rotation = seen;
    c.Update(params, camera, 0.1f, true);
    EXPECT_NEAR(c.GetYaw(), 40.0f, 1e-3f);
    EXPECT_NEAR(c.GetPitch(), 10.0f, 1e-3f);
    c.BeginMouseLook();
    c.OnTurnKey(1.0f);
    EXPECT_NEAR(c.GetYaw(), 0.0f, 1e-3f) << "mouse look: facing of the target, keys ignored";
    c.EndMouseLook();
    c.OnTurnKey(0.5f);
    c.OnPitchKey(0.5f);
    // Half a unit of key input takes off 30 degrees: yaw goes from 0 to -30 and pitch from 10 to
    // -20. Pitch thus kept its value through the mouse look.
    EXPECT_NEAR(c.GetYaw(), -30.0f, 1e-3f);
    EXPECT_NEAR(c.GetPitch(), -20.0f, 1e-3f);
    CameraView view;
    c.GetView(params, view);
    EXPECT_NEAR(view.lookAtOffset.z, 1.5f, 1e-4f);
    EXPECT_NEAR(view.cameraOffset.z, 1.5f, 1e-4f);
}

TEST_F(EyeTest, ACinematicCameraSnapsToItsTargetWhenLiveAgainAndLooksAlongTheRequest)
{
    CinematicCameraController c;
    params.targetInfo.yaw = 90.0f;
    params.targetInfo.offset = {0.0f, -4.0f, 0.0f};
    c.Update(params, InvalidPosition, 0.1f, true);
    ASSERT_TRUE(c.IsActivated());
    // An update that is not live deactivates the camera. Without this step the jump from 96 to 40
    // would be an ordinary target move, which the spring may smooth.
    c.Update(params, InvalidPosition, 0.1f, false);
    EXPECT_FALSE(c.IsActivated());
    target.where = CameraSpotAt(40.0f, 40.0f, 5.0f);
    c.Update(params, InvalidPosition, 0.1f, true);
    CameraView view;
    c.GetView(params, view);
    EXPECT_FLOAT_EQ(view.target.GetOffset().x, 40.0f) << "no spring swing";
    EXPECT_NEAR(view.cameraOffset.y, -4.0f, 1e-4f);
    Quaternion quarter;
    quarter.SetFromEuler(90.0f * 0.017453292f, 0.0f, 0.0f);
    EXPECT_NEAR(view.orientation.w, quarter.w, 1e-4f);
    EXPECT_NEAR(view.orientation.z, quarter.z, 1e-4f);
}

} // namespace
