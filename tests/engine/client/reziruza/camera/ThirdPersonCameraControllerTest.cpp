/*
 * Drives a third-person camera controller against a simulated target, ground and clock, and checks
 * its limits, zoom, fading, trailing and slope tilt. The first Update call activates the
 * controller and the second is its first live step, so the tests write their starting settings
 * before the first. Time passes by raising g_now, while target supplies the position, ground and
 * per-creature settings. The last test needs no controller: it builds a nested property list and
 * reads one kind's settings from it.
 */
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace cameratest;

namespace {

struct ThirdPersonTest : ::testing::Test, Fixture {
    ThirdPersonCameraController c;
    CameraStateParams params;
    void Activate() { c.Update(params, CameraSpotAt(96, 90, 10), 0.0f, true); }
};

TEST(ThirdPersonYaw, A190DegreeYawComparesAsMinus170AndClampsToTheLowLimit)
{
    // 190 - 360 = -170, which lies below -90 and so gives -90. Clamping the raw 190 would have
    // given the high limit instead; 170 needs no wrap and does clamp high.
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
    // The positive horizontal move ends at the low yaw limit and the negative vertical one at the
    // high pitch limit, so each axis turns against the sign of its mouse delta.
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
    // From 3, a push of 20 outward stops at the maximum of 10 and leaves request false; the push
    // inward below stops at the minimum of 2 and sets it. The far limit makes no request.
    c.OnZoom(0.0f, 20.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 10.0f);
    EXPECT_FALSE(request);
    c.OnZoom(-5.0f, 0.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 2.0f);
    EXPECT_TRUE(request);
}

TEST_F(ThirdPersonTest, InitialDistanceAppliesTheUpperBoundFirstWhenTheLimitsCross)
{
    // The order of the two clamps decides the result when the limits cross: min(5, 4) = 4, then
    // max(4, 6) = 6. With the lower bound first, 5 would rise to 6 and then fall to 4.
    c.minDistance = 6.0f;
    c.maxDistance = 4.0f;
    c.initialDistance = 5.0f;
    Activate();
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 6.0f);
}

TEST_F(ThirdPersonTest, EqualZoomLimitsGiveAFiniteView)
{
    // Equal limits leave a zoom span of 4 - 4 = 0, so a fraction found by dividing by the span
    // would not be finite. The expected z of 1.5 is half of offsetRange.z, which puts the offset
    // at the middle of its range.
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
    // Mouse look here holds a world yaw while the target faces 30 degrees off. The switch has to
    // carry those 30 degrees into the yaw, or the offset would swing by them; the 5 seconds give
    // such a swing time to show.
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
    c.Update(params, CameraSpotAt(96, 80, 10), 0.0f, true); // first live step, far away
    EXPECT_FLOAT_EQ(c.GetTargetOpacity(), 1.0f);
    // This spot counts as near, so the opacity heads for 0.25. After 0.05 seconds it is halfway, 1
    // - 0.75 / 2 = 0.625, which makes 0.05 the half-life. No Update comes between the clock change
    // and the read: the opacity is worked out when asked for.
    c.Update(params, CameraSpotAt(96, 95, 11), 0.0f, true);
    g_now += 0.05;
    EXPECT_NEAR(c.GetTargetOpacity(), 0.625f, 1e-3f);
    g_now += 1.0;
    EXPECT_NEAR(c.GetTargetOpacity(), 0.25f, 1e-3f);
}

// The camera's target chases a walking player: a spring that halves the gap every half-life
// trails a steady walker by speed x half-life / ln 2 whatever the frame rate, and closes on it
// once it stops. A short half-life keeps the camera near its zoom distance behind the walker.
TEST_F(ThirdPersonTest, AWalkingTargetIsTrailedBySpeedTimesHalfLifeAtAnyFrameRateAndCaughtWhenItStops)
{
    struct Case {
        float halfLife;
        double framesPerSecond;
    };
    constexpr float kSpeed = 4.4f; // metres a second, the test world's walk
    constexpr double kWalk = 3.0;
    for (const Case& k : {Case{1.0f, 10.0}, Case{1.0f, 60.0}, Case{0.1f, 10.0}, Case{0.1f, 60.0}}) {
        SCOPED_TRACE(::testing::Message() << "half-life " << k.halfLife << ", " << k.framesPerSecond << " frames/s");
        g_now = 100.0;
        target.where = CameraSpotAt(96.0f, 10.0f, 10.0f);
        ThirdPersonCameraController camera;
        camera.targetSpringHalfLife = k.halfLife;
        camera.initialDistance = 8.0f;
        const Position start = CameraSpotAt(96.0f, 2.0f, 10.0f);
        camera.Update(params, start, 0.0f, true); // activation
        camera.Update(params, start, 0.0f, true); // the first live step
        const double dt = 1.0 / k.framesPerSecond;
        CameraView view;
        auto step = [&](float speed) {
            g_now += dt;
            target.where.SetOffset(target.where.GetOffset() + Vec3{0.0f, speed * static_cast<float>(dt), 0.0f});
            camera.Update(params, start, static_cast<float>(dt), true);
            ASSERT_TRUE(camera.GetView(params, view));
        };
        for (double t = 0.0; t < kWalk; t += dt)
            step(kSpeed);
        // The walk's lag, short of its steady value by the part not yet built up after kWalk.
        const double tau = k.halfLife / std::log(2.0);
        // For a half-life of 1 the time constant is 1 / 0.693 = 1.443, the steady lag 4.4 x 1.443
        // = 6.35, and three half-lives leave 1/8 of it unbuilt: 6.35 x 7/8 = 5.55 metres. For 0.1
        // the lag has settled at 0.635. The tolerance below is one frame's walk.
        const double expected = kSpeed * tau * (1.0 - std::exp(-kWalk / tau));
        const float lag = view.target.VectorTo(target.where).Length();
        EXPECT_NEAR(lag, expected, kSpeed * dt) << "the camera does not follow at the spring's rate";
        EXPECT_NEAR(view.cameraOffset.Length(), 8.0f, 1e-3f);
        // Ten half-lives shrink the gap to 1/1024 of the lag, inside the 1/500 allowed; the extra
        // 1e-3 covers rounding when the lag is small.
        for (double t = 0.0; t < 10.0 * k.halfLife; t += dt)
            step(0.0f);
        EXPECT_LT(view.target.VectorTo(target.where).Length(), lag / 500.0f + 1e-3f)
            << "the camera stayed behind a player that stopped";
    }
}

TEST_F(ThirdPersonTest, AnUnknownTargetLeavesTheControllerWhereItWas)
{
    target.known = false;
    Activate();
    CameraView view;
    c.GetView(params, view);
    EXPECT_FALSE(view.target.IsLocationValid());
}

// A creature's settings replace the description's values for as long as it is the target.
TEST_F(ThirdPersonTest, ATargetsSettingsApplyAndTheNextTargetGetsTheDescriptionsValuesBack)
{
    c.minDistance = 1.0f;
    c.maxDistance = 10.0f;
    c.initialDistance = 5.0f;
    // From the checks below, 1933 sets minDistance, 1932 maxDistance, 1929 the starting distance,
    // 1936 initialFOV and 1928 targetFadeOpacity. They belong to target 7; this test gives target
    // 8 none.
    target.settings[7].floats = {{1933, 3.0f}, {1932, 4.0f}, {1929, 3.5f}, {1936, 50.0f}, {1928, 0.5f}};
    c.targetInfo.target = 7;
    Activate();
    EXPECT_FLOAT_EQ(c.minDistance, 3.0f);
    EXPECT_FLOAT_EQ(c.maxDistance, 4.0f);
    EXPECT_FLOAT_EQ(c.initialFOV, 50.0f);
    EXPECT_FLOAT_EQ(c.targetFadeOpacity, 0.5f);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 3.5f);
    c.targetInfo.target = 8;
    // The controller is already active, so its own Activate is called to take up target 8. A zoom
    // target of 5 shows that the starting distance came back too, since 3.5 would also fit the
    // restored limits.
    c.Activate(params, true, true);
    EXPECT_FLOAT_EQ(c.minDistance, 1.0f);
    EXPECT_FLOAT_EQ(c.maxDistance, 10.0f);
    EXPECT_FLOAT_EQ(c.initialFOV, 65.0f);
    EXPECT_FLOAT_EQ(c.targetFadeOpacity, 1.0f);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 5.0f);
}

TEST_F(ThirdPersonTest, TheGroundProbeIgnoresSlopesSteeperThan45Degrees)
{
    target.groundZ = 9.0f;
    const float tilt = 0.2f;
    target.groundNormal = Vec3{0.0f, tilt, 1.0f} * (1.0f / std::sqrt(1.0f + tilt * tilt));
    target.steepNormal = Vec3{0.0f, 2.0f, 1.0f} * (1.0f / std::sqrt(5.0f));
    Vec3 n;
    ASSERT_TRUE(ThirdPersonCameraController::ProbeGround(CameraSpotAt(96, 96, 10), 0.0f, n));
    EXPECT_NEAR(n.y, target.groundNormal.y, 1e-5f);
    // The right-hand ray lands on a wall-like slope: the other three decide.
    target.steepFromX = 96.5f;
    ASSERT_TRUE(ThirdPersonCameraController::ProbeGround(CameraSpotAt(96, 96, 10), 0.0f, n));
    EXPECT_NEAR(n.y, target.groundNormal.y, 1e-5f);
    // The ground is now steep from x = -1 on, which takes in the rays around x = 96, so none is
    // left to give a normal.
    target.steepFromX = -1.0f;
    EXPECT_FALSE(ThirdPersonCameraController::ProbeGround(CameraSpotAt(96, 96, 10), 0.0f, n)) << "only steep ground";
    EXPECT_FALSE(ThirdPersonCameraController::ProbeGround(CameraSpotAt(96, 96, 12), 0.0f, n)) << "ground out of reach";
}

TEST_F(ThirdPersonTest, AligningToSlopeTiltsThePitchWithTheGroundAlongTheView)
{
    target.groundZ = 9.0f;
    // Ground rising toward +y (the view's heading 0): the camera looks up the slope.
    target.groundNormal = Vec3{0.0f, -0.5f, 1.0f} * (1.0f / std::sqrt(1.25f));
    c.SetAlignToSlope(true);
    Activate();
    c.Update(params, CameraSpotAt(96, 90, 10), 0.0f, true);
    // asin(0.4472) is 26.57 degrees. The first live step takes the slope it finds as its
    // reference, so the pitch stays 0; on level ground the change is 0 - 26.57, and the ten
    // seconds let the pitch reach it.
    const float slope = std::asin(0.5f / std::sqrt(1.25f)) * 57.29578f;
    EXPECT_NEAR(c.GetPitch(), 0.0f, 1e-3f) << "the first live step keeps the camera's own pitch";
    target.groundNormal = Vec3{0.0f, 0.0f, 1.0f};
    c.Update(params, CameraSpotAt(96, 90, 10), 0.0f, true);
    g_now += 10.0;
    c.Update(params, CameraSpotAt(96, 90, 10), 0.0f, true);
    EXPECT_NEAR(c.GetPitch(), -slope, 0.05f) << "level ground: the pitch loses the slope it started on";
    // SetAlignToSlope stays on, but this flag overrules it: with the slope back and ten more
    // seconds gone, the pitch would otherwise return towards 0.
    c.supportsAlignToSlope = false;
    const float before = c.GetPitch();
    target.groundNormal = Vec3{0.0f, -0.5f, 1.0f} * (1.0f / std::sqrt(1.25f));
    g_now += 10.0;
    c.Update(params, CameraSpotAt(96, 90, 10), 0.0f, true);
    EXPECT_FLOAT_EQ(c.GetPitch(), before);
}

// Property 1930 as the server sends it: a list of per-kind entries, each a collection with
// the kind (1926) and the settings (1931).
TEST(CameraEntitySettingsTest, TheEntryOfTheControllersKindGivesItsFloatMembers)
{
    proptest::PropertyTestWorld world;
    constexpr PropertyID kEntry = 0x10009101, kSettings = 1931;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    table->AddDefinition(proptest::MakeDefinition(1930, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(kEntry, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(kSettings, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(1926, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(1927, PropertyType::Int));
    for (PropertyID id : {1932u, 1933u})
        table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    auto floatValue = [](PropertyID id, float f) {
        PropertyValue v(id);
        v.SetFloat(f);
        return v;
    };
    auto entry = [&](std::uint32_t kind, float minDistance) {
        PropertyValue settings(kSettings);
        settings.MakePayloadUnique()->SetMember(1933, floatValue(1933, minDistance));
        settings.MakePayloadUnique()->SetMember(1927, proptest::InlineValue(1927, 4)); // not a float: skipped
        PropertyValue e(kEntry);
        e.MakePayloadUnique()->SetMember(1926, proptest::InlineValue(1926, kind));
        e.MakePayloadUnique()->SetMember(kSettings, settings);
        return e;
    };
    PropertyValue list(1930);
    // This bare value equals the kind asked for, and the kind 2 entry stands before the kind 1
    // entry. Taking the first collection would give 0.5 and not 3.0.
    list.Append(proptest::InlineValue(1926, 1)); // not a collection: skipped
    list.Append(entry(2, 0.5f));
    list.Append(entry(1, 3.0f));
    CameraEntitySettings out;
    ASSERT_TRUE(ReadCameraEntitySettings(list, 1, out));
    ASSERT_EQ(out.floats.size(), 1u);
    float value = 0.0f;
    EXPECT_TRUE(out.Find(1933, value));
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_FALSE(ReadCameraEntitySettings(list, 4, out));
    EXPECT_FALSE(ReadCameraEntitySettings(floatValue(1932, 1.0f), 1, out)) << "not a list";
}

} // namespace
