// The game's camera controllers: zoom limits in and out of the special movement state, the
// travel half-life, the lock key with its once-per-run hint, and the activation test.
#include "game/client/scriptglue/GameCameraControllers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraSet.h"

namespace {

// The clock stands still unless a test changes this value, which keeps time from influencing the
// results.
double g_now = 100.0;
double ClockGameCamera()
{
    return g_now;
}

// Resolves every target to the same place with an offset of 1.5 on the third axis, and reports no
// entity settings and no ground hit.
struct FixedTarget : CameraTargetResolver {
    bool FindEntitySettings(CameraInstanceID, std::uint32_t, CameraEntitySettings&) override { return false; }
    bool CastDown(const Position&, float, Vec3&) override { return false; }
    bool ResolveTarget(const CameraTargetInfo&, const Vec3&, bool, Position& out, Vec3& offset) override
    {
        out.SetOutside(1, 100, 100, 0);
        out.SetOffset({96.0f, 96.0f, 10.0f});
        offset = {0.0f, 0.0f, 1.5f};
        return true;
    }
};

// The hooks below capture nothing and reach the test only through these globals. The tests set the
// inputs, and the two vectors record the calls the controller makes, in order. SetUp has to reset
// what a test reads.
std::uint32_t g_bits = 0;
bool g_hasPlayer = true;
bool g_traveling = false;
std::vector<bool> g_stored;
std::vector<std::uint32_t> g_hints;
bool g_hasTarget = false;
float g_targetDistanceSquared = 0.0f;
float g_targetHeading = 0.0f;

struct GameCameraTest : ::testing::Test {
    void SetUp() override
    {
        g_now = 100.0;
        g_bits = 0;
        g_hasPlayer = true;
        g_traveling = false;
        g_stored.clear();
        g_hints.clear();
        SetCameraClock(&ClockGameCamera);
        SetCameraTargetResolver(&target);
        GameCameraPlayerHooks hooks;
        // The return value tells whether there is a player; the bits count only when it is true.
        hooks.readMovementBits = [](std::uint32_t& bits) {
            bits = g_bits;
            return g_hasPlayer;
        };
        hooks.readTraveling = [] { return g_traveling; };
        hooks.storeLockWanted = [](bool wanted) { g_stored.push_back(wanted); };
        hooks.callHint = [](std::uint32_t argument) { g_hints.push_back(argument); };
        hooks.readLockTarget = [](CameraInstanceID, float& distanceSquared, float& heading) {
            distanceSquared = g_targetDistanceSquared;
            heading = g_targetHeading;
            return g_hasTarget;
        };
        g_hasTarget = false;
        SetGameCameraPlayerHooks(hooks);
        // The hint is shown once per run, and that memory outlives a controller. Without the
        // reset, the result of the hint test would depend on which tests ran before it.
        ResetGameCameraHintForTesting();
        // Every test starts from these limits: a minimum of 2, a cap of 10 and a start at 5. The
        // expected zoom values below follow from them.
        c.minDistance = 2.0f;
        c.maxDistance = 10.0f;
        c.initialDistance = 5.0f;
    }
    void TearDown() override
    {
        SetGameCameraPlayerHooks({});
        // The resolver is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        SetCameraTargetResolver(nullptr);
        SetCameraClock(nullptr);
    }
    // Runs one update from a place 6 units short of the fixed target on the second axis. Tests
    // that look at the zoom or yaw target call this first.
    void Activate()
    {
        Position at;
        at.SetOutside(1, 100, 100, 0);
        at.SetOffset({96.0f, 90.0f, 10.0f});
        c.Update(params, at, 0.0f, true);
    }
    FixedTarget target;
    CameraStateParams params;
    gmThirdPersonCameraController c;
};

TEST_F(GameCameraTest, ZoomClampsToTheMinimumWithASwitchRequestAndToTheCapSilently)
{
    Activate();
    bool request = false;
    // The request goes far past the cap of 10. Stopping there leaves the flag false; only reaching
    // the minimum of 2 asks for the switch.
    c.OnZoom(0.0f, 50.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 10.0f);
    EXPECT_FALSE(request);
    c.OnZoom(-5.0f, 0.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 2.0f);
    EXPECT_TRUE(request);
    EXPECT_EQ(c.maxDistance, 10.0f);
    // Zooming by hand uses this very short half-life, in contrast to the 0.4 of the pull-back in
    // the next test.
    EXPECT_FLOAT_EQ(c.GetZoomHalfLife(), 0.001f);
}

TEST_F(GameCameraTest, TheSpecialMovementStateDoublesTheCapAndLeavingItPullsTheZoomBack)
{
    Activate();
    g_bits = 0x10;
    // The cap is worked out on demand as twice the maximum, 2 * 10 = 20. The maximum itself stays
    // 10, as the end of the test confirms.
    EXPECT_FLOAT_EQ(c.ZoomCap(), 20.0f);
    bool request = false;
    c.OnZoom(0.0f, 50.0f, request);
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 20.0f);
    // The result tells whether the zoom had to be moved. A target of 20 under a cap of 20 is left
    // alone.
    EXPECT_FALSE(c.ClampZoom());
    g_bits = 0x01; // not one of the special bits
    // With the special bit gone the cap is 10 again, and the target of 20 is pulled back to it.
    EXPECT_TRUE(c.ClampZoom());
    EXPECT_FLOAT_EQ(c.GetZoomTarget(), 10.0f);
    EXPECT_FLOAT_EQ(c.GetZoomHalfLife(), 0.4f) << "the pull-back";
    EXPECT_EQ(c.maxDistance, 10.0f);
}

TEST_F(GameCameraTest, TheActivationTestRefusesTheSpecialStateOnly)
{
    PlayerFirstPersonCameraController first;
    EXPECT_TRUE(c.CanActivate());
    g_bits = 0x08;
    EXPECT_FALSE(c.CanActivate());
    EXPECT_FALSE(first.CanActivate());
    // The special bit is still set here. Without a player the bits are ignored, so activation is
    // allowed again.
    g_hasPlayer = false;
    EXPECT_TRUE(first.CanActivate());
    // The clone must keep its derived type; a copy made as the base class would fail the cast.
    std::unique_ptr<CameraController> copy(first.Clone());
    EXPECT_NE(nullptr, dynamic_cast<PlayerFirstPersonCameraController*>(copy.get()));
}

TEST_F(GameCameraTest, TravellingSwitchesTheAngleHalfLife)
{
    c.angleHalfLifeResting = 0.3f;
    c.angleHalfLifeWhileTraveling = 0.7f;
    g_traveling = true;
    // Copies one of the two configured half-lives into the active one, depending on the travel
    // hook. It has to be called again after each change of state, in either direction.
    c.UpdateTravelHalfLife();
    EXPECT_TRUE(c.IsTraveling());
    EXPECT_FLOAT_EQ(c.angleSpringHalfLife, 0.7f);
    EXPECT_FLOAT_EQ(c.GetRotationHalfLife(), 0.7f) << "at once, not only at the next activation";
    g_traveling = false;
    c.UpdateTravelHalfLife();
    EXPECT_FLOAT_EQ(c.angleSpringHalfLife, 0.3f);
}

TEST_F(GameCameraTest, TogglingTheLockTwiceShowsTheHintOnlyOnce)
{
    // An action other than the lock key is reported as not handled and stores nothing, so it
    // leaves no entry in the list checked below.
    EXPECT_FALSE(c.OnAction(0x1000022D));
    EXPECT_TRUE(c.OnAction(kCameraLockAction));
    EXPECT_TRUE(c.IsLockWanted());
    // A clone is its own controller, but the hint belongs to the run.
    std::unique_ptr<CameraController> copy(c.Clone());
    auto* other = dynamic_cast<gmThirdPersonCameraController*>(copy.get());
    ASSERT_NE(nullptr, other);
    // The clone takes over the wanted state, so its own first key press turns the lock off.
    EXPECT_TRUE(other->IsLockWanted());
    EXPECT_TRUE(c.OnAction(kCameraLockAction));
    EXPECT_TRUE(other->OnAction(kCameraLockAction));
    // One true from switching on, then one false each from the original and the clone. Three key
    // presses are stored, but only one hint is called.
    EXPECT_EQ(g_stored, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(g_hints, std::vector<std::uint32_t>{kCameraLockHintArgument});
}

TEST(GameCameraLock, YawHalfLifeFallsWithTheDistanceToTheTarget)
{
    // The argument is the squared distance. The half-life falls in a straight line, 1.1 - d / 400,
    // so 200 gives 1.1 - 0.5 = 0.6. From 400 on, which is a distance of 20, it stays at 0.1.
    EXPECT_FLOAT_EQ(gmThirdPersonCameraController::LockYawHalfLife(0.0f), 1.1f);
    EXPECT_FLOAT_EQ(gmThirdPersonCameraController::LockYawHalfLife(200.0f), 0.6f);
    EXPECT_FLOAT_EQ(gmThirdPersonCameraController::LockYawHalfLife(400.0f), 0.1f);
    EXPECT_FLOAT_EQ(gmThirdPersonCameraController::LockYawHalfLife(10000.0f), 0.1f);
}

TEST_F(GameCameraTest, LosingTheTargetEndsTheWantedLockUntilATargetIsBack)
{
    using Change = gmThirdPersonCameraController::LockChange;
    // The first argument says whether there is a target, the second whether mouse-look is held.
    // The result reports only a change, so a steady state gives None.
    EXPECT_EQ(c.UpdateLock(true, false), Change::None) << "not wanted";
    c.OnAction(kCameraLockAction);
    EXPECT_EQ(c.UpdateLock(true, true), Change::None) << "not while mouse-look is held";
    EXPECT_EQ(c.UpdateLock(true, false), Change::Started);
    EXPECT_EQ(c.UpdateLock(true, true), Change::None) << "a held mouse-look keeps a running lock";
    EXPECT_EQ(c.UpdateLock(false, false), Change::Ended);
    // The end is reported once. The lock remains wanted, which is why the returning target on the
    // next line starts it without another key press.
    EXPECT_EQ(c.UpdateLock(false, false), Change::None);
    EXPECT_EQ(c.UpdateLock(true, false), Change::Started);
    c.OnAction(kCameraLockAction);
    EXPECT_EQ(c.UpdateLock(true, false), Change::Ended) << "no longer wanted";
}

TEST_F(GameCameraTest, ALockedCameraTurnsToTheTargetWithTheDistanceHalfLife)
{
    Activate();
    c.OnAction(kCameraLockAction);
    g_hasTarget = true;
    g_targetDistanceSquared = 0.0f;
    g_targetHeading = 90.0f;
    // The first step only has to start the lock. The half-life and the yaw are checked after a
    // second step, taken with the lock already running.
    c.StepLock();
    EXPECT_TRUE(c.IsLockActive());
    c.StepLock();
    EXPECT_FLOAT_EQ(c.GetLockYawHalfLife(), 1.1f) << "right on the target";
    EXPECT_FLOAT_EQ(c.GetYawHalfLife(), 1.1f);
    // The yaw runs against the heading, so a target at 90 degrees gives a yaw of -90. Both sides
    // pass through Heading so that the angles are compared in the same form.
    EXPECT_FLOAT_EQ(Heading(c.GetYawTarget()).GetDegrees(), Heading(-90.0f).GetDegrees());
    // 900 is the square of 30 units, past the 400 at which the half-life reaches its lower limit.
    g_targetDistanceSquared = 900.0f;
    c.StepLock();
    EXPECT_FLOAT_EQ(c.GetLockYawHalfLife(), 0.1f);
    // Mouse-look during the lock changes only its flag: the locked yaw stays.
    const float locked = c.GetYawTarget();
    c.BeginMouseLook();
    c.EndMouseLook();
    EXPECT_FLOAT_EQ(c.GetYawTarget(), locked);
    // Losing the target ends the lock within the same step. The yaw target returns to the initial
    // yaw, while both half-lives still read 0.1.
    g_hasTarget = false;
    c.StepLock();
    EXPECT_FALSE(c.IsLockActive());
    EXPECT_FLOAT_EQ(c.GetLockYawHalfLife(), 0.1f);
    EXPECT_FLOAT_EQ(c.GetYawHalfLife(), 0.1f);
    EXPECT_FLOAT_EQ(c.GetYawTarget(), c.initialYaw) << "swung back behind the subject";
}

TEST(GameCameraReflection, theGameClassAddsTheTwoHalfLivesOverTheEnginesClass)
{
    const ReflectedClass* description = gmThirdPersonCameraController::Class();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetName(), RefString("gmThirdPersonCameraController"));
    // The description lists only the fields this class adds. The engine's fields are reached
    // through the single base, which is checked below.
    ASSERT_EQ(description->GetFieldCount(), 2u);
    EXPECT_EQ(description->GetField(0)->GetName(), RefString("AngleSpring_HalfLife"));
    EXPECT_EQ(description->GetField(1)->GetName(), RefString("AngleSpring_HalfLife_WhileTraveling"));
    EXPECT_EQ(description->GetField(0)->GetFlags() & kCameraFieldOption8, 0u);
    EXPECT_NE(description->GetField(1)->GetFlags() & kCameraFieldOption8, 0u);
    ASSERT_EQ(description->GetBaseCount(), 1u);
    EXPECT_EQ(description->GetBase(0, nullptr), ThirdPersonCameraController::Class());

    // One field of the engine's class and both of the game's get values that a freshly made
    // controller is not expected to have, so a field skipped by the round trip shows up.
    gmThirdPersonCameraController saved;
    saved.angleHalfLifeResting = 0.25f;
    saved.angleHalfLifeWhileTraveling = 0.75f;
    saved.maxDistance = 33.0f;
    MemoryArchive writer;
    writer.InitForWrite();
    saved.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    gmThirdPersonCameraController loaded;
    MemoryArchive reader(writer.GetWrittenSlice());
    loaded.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(loaded.maxDistance, 33.0f) << "the engine's fields first";
    EXPECT_EQ(loaded.angleHalfLifeResting, 0.25f);
    EXPECT_EQ(loaded.angleHalfLifeWhileTraveling, 0.75f);

    // Two bytes are cut from the end, so the last value cannot be read whole. Loading must put the
    // archive in error instead of passing over the short data.
    MemoryArchive shortForm(BufferSlice(writer.GetWrittenSlice().GetData(), writer.GetWrittenSlice().GetLength() - 2));
    gmThirdPersonCameraController truncated;
    truncated.Serialize(shortForm);
    EXPECT_TRUE(shortForm.IsInError());
}

} // namespace
