/*
 * Steps a CameraSet through pushes, removals, blends, placement and input, with doubles for the
 * controllers, the physics world, the player and the clock. A test adds descriptions, pushes them
 * by id, and calls Step, which advances the shared clock and then updates the set; position, field
 * of view and pending state are read from the set afterwards. The current player, the input
 * manager and the list of camera effects are global, so the fixtures that set a player or manager
 * take it away again before it is destroyed.
 */
#include "engine/client/reziruza/camera/CameraSet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "core/console/Console.h"
#include "engine/client/cinputmap/InputTestDoubles.h"
#include "engine/client/reziruza/camera/CameraPropertyProvider.h"
#include "engine/client/reziruza/camera/CameraShake.h"
#include "engine/shared/property/PropertyValue.h"

using namespace cameratest;

namespace {

// A controller that stands still at a given point and counts its updates.
class FixedController : public CameraController {
public:
    explicit FixedController(Vec3 at, float fov = 65.0f, std::uint32_t kind = 3) : m_at(at), m_fov(fov), m_kind(kind) {}
    std::uint32_t GetControllerType() const override { return m_kind; }
    CameraController* Clone() const override { return new FixedController(*this); }
    // Both offsets are zero, so the camera stands exactly at the given point and a blend can be
    // read straight off its x coordinate.
    bool GetView(const CameraStateParams&, CameraView& out) override
    {
        out.target = CameraSpotAt(m_at.x, m_at.y, m_at.z);
        out.lookAtOffset = {};
        out.cameraOffset = {};
        out.orientation = Quaternion::Identity();
        out.fieldOfView = m_fov;
        return true;
    }
    // Asks for a switch on each zoom, so a request that comes back false was turned down by the
    // set.
    void OnZoom(float, float, bool& switchRequest) override { switchRequest = true; }
    bool Zooms() const override { return true; }

private:
    Vec3 m_at;
    float m_fov;
    std::uint32_t m_kind;
};

struct CameraSetTest : ::testing::Test, Fixture {
    // The fade-in is used when the camera is pushed, and the fade-out when it is removed while
    // live.
    CameraStateParams Params(DID did, float fadeIn, float fadeOut = 0.0f)
    {
        CameraStateParams p;
        p.camera = did;
        p.fadeIn = fadeIn;
        p.fadeOut = fadeOut;
        return p;
    }
    void Step(CameraSet& set, double dt)
    {
        // The clock moves before the update, because blends end at an absolute time. Calling
        // Update alone would leave a blend where it was.
        g_now += dt;
        set.Update(static_cast<float>(dt), nullptr);
    }
};

TEST_F(CameraSetTest, APushIsLiveAtOnceOnAnEmptySetOrWithoutFadeAndBlendsEasedOtherwise)
{
    descriptions.Add(1, new FixedController({10, 10, 0}, 60.0f));
    descriptions.Add(2, new FixedController({20, 10, 0}, 80.0f));
    CameraSet set(&descriptions, nullptr);
    EXPECT_EQ(set.Count(), 0u);
    // The fade-in of 5 seconds is ignored, since an empty set has no view to blend from.
    EXPECT_EQ(set.PushCamera(Params(1, 5.0f)), 1);
    EXPECT_FALSE(set.IsPending());
    Step(set, 0.1);
    EXPECT_FLOAT_EQ(set.GetPosition().GetOffset().x, 10.0f);

    EXPECT_EQ(set.PushCamera(Params(2, 1.0f)), 2);
    EXPECT_TRUE(set.IsPending());
    EXPECT_DOUBLE_EQ(set.GetBlendEnd(), g_now + 1.0);
    Step(set, 0.25);
    // s = 0.5 sin((0.25 - 0.5) pi) + 0.5
    const float s = 0.5f * std::sin(-0.25f * 3.1415927f) + 0.5f;
    EXPECT_NEAR(set.GetPosition().GetOffset().x, 10.0f + 10.0f * s, 1e-3f);
    EXPECT_NEAR(set.GetFieldOfView(), 60.0f + 20.0f * s, 1e-3f);
    // 0.25 + 0.75 brings the clock to the blend's end, and reaching the end already counts as
    // finished.
    Step(set, 0.75);
    EXPECT_FALSE(set.IsPending());
    EXPECT_FLOAT_EQ(set.GetPosition().GetOffset().x, 20.0f);
    EXPECT_FLOAT_EQ(set.GetFieldOfView(), 80.0f);

    descriptions.Add(3, new FixedController({30, 10, 0}));
    EXPECT_EQ(set.PushCamera(Params(3, 0.0f)), 3);
    EXPECT_FALSE(set.IsPending());
    // A description that cannot be loaded uses up its id and changes nothing.
    EXPECT_EQ(set.PushCamera(Params(99, 0.0f)), 0);
    // Ids 1 to 3 went to the good pushes and 4 to the failed one, so this gets 5.
    EXPECT_EQ(set.PushCamera(Params(3, 0.0f)), 5);
}

TEST_F(CameraSetTest, RemovingTheLiveCameraBlendsBackAndRemovingAnotherNeverBlends)
{
    descriptions.Add(1, new FixedController({10, 10, 0}));
    descriptions.Add(2, new FixedController({20, 10, 0}));
    CameraSet set(&descriptions, nullptr);
    const auto bottom = set.PushCamera(Params(1, 0.0f));
    const auto middle = set.PushCamera(Params(2, 0.0f, 2.0f));
    // Uses the same description as the bottom camera; the two entries still have separate ids and
    // are removed separately.
    const auto top = set.PushCamera(Params(1, 0.0f, 0.5f));
    Step(set, 0.1);
    // The middle camera is not the one being shown, so its fade-out of 2 seconds plays no part.
    EXPECT_TRUE(set.RemoveCamera(middle));
    EXPECT_FALSE(set.IsPending());
    EXPECT_EQ(set.Count(), 2u);
    EXPECT_TRUE(set.RemoveCamera(top));
    EXPECT_TRUE(set.IsPending());
    // The blend back lasts as long as the fade-out of the camera that leaves, 0.5, and not that of
    // the one returned to.
    EXPECT_DOUBLE_EQ(set.GetBlendEnd(), g_now + 0.5);
    // The id is gone from the moment of removal, even though the blend away from it is still
    // running.
    EXPECT_FALSE(set.RemoveCamera(top));
    Step(set, 0.6);
    EXPECT_FALSE(set.IsPending());
    EXPECT_TRUE(set.RemoveCamera(bottom));
    EXPECT_EQ(set.Count(), 0u);
}

TEST_F(CameraSetTest, RemovingThePendingCameraFailsWhileTheListIsEmpty)
{
    descriptions.Add(1, new FixedController({10, 10, 0}));
    CameraSet set(&descriptions, nullptr);
    const auto a = set.PushCamera(Params(1, 0.0f));
    const auto b = set.PushCamera(Params(1, 1.0f));
    ASSERT_TRUE(set.IsPending());
    // The live camera leaves: the pending one stays pending over an empty list.
    EXPECT_TRUE(set.RemoveCamera(a));
    // Count leaves out the pending camera, so 0 does not mean that nothing is on its way.
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_FALSE(set.RemoveCamera(b));
    EXPECT_TRUE(set.IsPending());
}

TEST_F(CameraSetTest, DisableAutoTransitionsBlocksSwitchRequests)
{
    DBCameraState* state = descriptions.Add(1, new FixedController({10, 10, 0}));
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    bool request = false;
    set.OnZoom(-1.0f, 0.0f, request);
    EXPECT_TRUE(request);
    // Changed after the push and obeyed by the next zoom, so the set reads this flag from the
    // shared description.
    state->disableAutoTransitions = true;
    // The variable is still true from the first call, so the set has to write false and not merely
    // leave it alone.
    set.OnZoom(-1.0f, 0.0f, request);
    EXPECT_FALSE(request);
}

TEST(CameraInput, TheFourteenAxisActionsAreOneTableAndButtonsOnlyActWhileActive)
{
    CameraInputState input;
    EXPECT_TRUE(input.OnAction(34, true, 2.0f));
    EXPECT_TRUE(input.OnAction(28, true, 0.5f));
    // Opposite keys are kept apart and added up: 2 - 0.5 = 1.5. Releasing the first leaves -0.5,
    // which a single overwritten axis value could not give.
    EXPECT_FLOAT_EQ(input.Turn(), 1.5f);
    EXPECT_TRUE(input.OnAction(34, false, 2.0f));
    EXPECT_FLOAT_EQ(input.Turn(), -0.5f);
    EXPECT_TRUE(input.OnAction(63, true, 1.0f));
    EXPECT_FLOAT_EQ(input.FieldOfView(), 1.0f);
    input.OnAction(82, true, 1.0f);
    input.OnAction(82, false, 1.0f);
    input.OnAction(83, true, 1.0f);
    input.OnAction(83, true, 1.0f);
    // Action 82 counts one step up and 83 one step down: 1 - 1 - 1 = -1. The release of 82 adds
    // nothing.
    EXPECT_FLOAT_EQ(input.wheelSteps, -1.0f);
    input.OnAction(107, false, 1.0f);
    EXPECT_FALSE(input.switchRequest);
    input.OnAction(107, true, 1.0f);
    EXPECT_TRUE(input.switchRequest);
    EXPECT_FALSE(input.OnAction(999, true, 1.0f));
    // Adding or dropping a table entry stops the build here, as a reminder to extend this test.
    static_assert(std::size(kCameraInputActions) == 14);
}

TEST(CameraInput, MouseMotionsMoreThanAQuarterSecondApartAreNotAveraged)
{
    MouseLookSmoother smoother;
    float dx = 4.0f, dy = 2.0f;
    // The first motion has no predecessor, so it passes through unchanged. Smooth writes its
    // result back into dx and dy.
    smoother.Smooth(10.0, 1.0f, dx, dy);
    EXPECT_FLOAT_EQ(dx, 4.0f);
    dx = 0.0f, dy = 0.0f;
    // 0.1 seconds after the last motion, so the two are averaged: (4 + 0) / 2 = 2 and (2 + 0) / 2
    // = 1.
    smoother.Smooth(10.1, 1.0f, dx, dy);
    EXPECT_FLOAT_EQ(dx, 2.0f);
    EXPECT_FLOAT_EQ(dy, 1.0f);
    dx = 6.0f, dy = 0.0f;
    // 0.3 seconds have passed since 10.1, more than the quarter second, so the old motion is
    // dropped and 6 stays 6.
    smoother.Smooth(10.4, 1.0f, dx, dy);
    EXPECT_FLOAT_EQ(dx, 6.0f);
}

// A wall on the segment from the look-at point, placed by hand: the move stops short.
struct Wall : TestPlacementWorld {
    float stopAt = 1e9f; // the largest distance the camera may move
    // Returns true even when the move is cut short, so the caller learns of the wall only from the
    // position. A move of 8 with stopAt 3 ends 3 along the same direction.
    bool Move(const Position& start, const Vec3& displacement, Position& out) override
    {
        const float length = displacement.Length();
        // Takes region, block and cell from the start; only the offset is replaced below.
        out = start;
        const float moved = std::min(length, stopAt);
        out.SetOffset(start.GetOffset() + displacement.Normalized() * moved);
        return true;
    }
};

TEST_F(CameraSetTest, AWallStopsTheCameraAtOnceAndTheClipSpringGlidesBack)
{
    auto* controller = new ThirdPersonCameraController();
    controller->initialDistance = 8.0f;
    // Without a zoom spring the wished distance is 8 from the start, so the gliding measured below
    // comes from the clip spring alone.
    controller->zoomSpringHalfLife = 0.0f;
    descriptions.Add(1, controller, true)->clipSpringHalfLife = 1.0f;
    Wall wall;
    CameraSet set(&descriptions, &wall);
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1); // activation
    Step(set, 0.1);
    // The look-at point lies 1.5 above the target, which stands at z = 10. Distances are measured
    // from there because physics moves the camera out from that point.
    const Position lookAt = CameraSpotAt(96.0f, 96.0f, 11.5f);
    EXPECT_NEAR(lookAt.DistanceTo(set.GetPosition()), 8.0f, 1e-3f);
    wall.stopAt = 3.0f;
    Step(set, 0.1);
    EXPECT_NEAR(lookAt.DistanceTo(set.GetPosition()), 3.0f, 1e-3f);
    wall.stopAt = 1e9f;
    // The first step without the wall still shows distance 3; the way back begins from there and
    // does not jump to 8.
    Step(set, 0.1);
    EXPECT_NEAR(lookAt.DistanceTo(set.GetPosition()), 3.0f, 1e-3f);
    Step(set, 1.0);
    // After one more second, with a half-life of 1 second, the camera must be under way but not
    // yet back. The exact curve is left open.
    const float glide = lookAt.DistanceTo(set.GetPosition());
    EXPECT_GT(glide, 3.0f);
    EXPECT_LT(glide, 8.0f);
    // Twenty half-lives later, less than 0.01 of the gap of 5 may remain.
    Step(set, 20.0);
    EXPECT_NEAR(lookAt.DistanceTo(set.GetPosition()), 8.0f, 1e-2f);
}

TEST_F(CameraSetTest, TheCameraEntityIsMadeOnceKeptUntilTheDescriptionNamesAnotherAndGoesWithTheSet)
{
    descriptions.Add(1, new FixedController({10, 10, 0}), true);
    descriptions.Add(2, new FixedController({10, 10, 0}), true)->cameraEntity = 0x70000C02;
    descriptions.Add(3, new FixedController({10, 10, 0}), true)->cameraEntity = InvalidDID;
    Wall wall;
    {
        // The inner scope ends the set while the wall is still alive, so that its destructor can
        // hand back the entity and the check after the scope can see it.
        CameraSet set(&descriptions, &wall);
        set.PushCamera(Params(1, 0.0f));
        // Creation fails in this step and is tried again in the next, so a failure must not be
        // remembered as final.
        wall.canCreate = false;
        Step(set, 0.1);
        EXPECT_EQ(set.GetCameraEntity(), 0u) << "a failed creation leaves no entity";
        wall.canCreate = true;
        Step(set, 0.1);
        Step(set, 0.1);
        // The list records attempts: the first entry failed, the second succeeded, and the third
        // step added none.
        EXPECT_EQ(wall.made, (std::vector<DID>{kCameraEntityDID, kCameraEntityDID})) << "retried once, then kept";
        const CameraInstanceID first = set.GetCameraEntity();
        EXPECT_NE(first, 0u);
        set.PushCamera(Params(1, 0.0f));
        Step(set, 0.1);
        EXPECT_EQ(set.GetCameraEntity(), first) << "the same camera entity";
        set.PushCamera(Params(2, 0.0f));
        // The old entity goes during the push itself, while the new one is made in the next step.
        EXPECT_EQ(wall.destroyed, 1);
        Step(set, 0.1);
        EXPECT_EQ(wall.made.back(), 0x70000C02u);
        // A description without a camera entity places nothing against the world.
        set.PushCamera(Params(3, 0.0f));
        EXPECT_EQ(wall.destroyed, 2);
        // Would pin the camera to its look-at point if a move were still made against the world.
        wall.stopAt = 0.0f;
        Step(set, 0.1);
        EXPECT_EQ(set.GetCameraEntity(), 0u);
        set.PushCamera(Params(2, 0.0f));
        Step(set, 0.1);
        // The entity of the first description 2 push was destroyed earlier, so exactly one is
        // alive after this new one.
        EXPECT_EQ(wall.live.size(), 1u);
    }
    EXPECT_TRUE(wall.live.empty()) << "the set takes its camera entity with it";
}

TEST_F(CameraSetTest, WithoutPhysicsTheCameraIsTheTargetPlusTheCameraOffset)
{
    auto* controller = new ThirdPersonCameraController();
    controller->initialDistance = 5.0f;
    descriptions.Add(1, controller, false);
    Wall wall;
    // A wall at distance 0: if the set did ask the world, the camera would stay at the target and
    // y would be 96 instead of 91.
    wall.stopAt = 0.0f;
    CameraSet set(&descriptions, &wall);
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1);
    Step(set, 0.1);
    // Yaw 0, pitch 0: the camera offset is 5 along -y from the target (no look-at offset).
    EXPECT_NEAR(set.GetPosition().GetOffset().y, 91.0f, 1e-3f);
    EXPECT_NEAR(set.GetPosition().GetOffset().z, 10.0f, 1e-3f);
}

} // namespace

namespace {

TEST_F(CameraSetTest, AShakeWeighsItsAttackSustainAndReleaseAndGoesAfterTwoSeconds)
{
    auto* shake = new CameraShake(0.5, 1.0, 0.5, 2.0f);
    // The attack takes 0.5 seconds, so 0.25 is half way up. The release starts at 0.5 + 1.0 = 1.5,
    // so at 1.75 half of its 0.5 seconds is left.
    EXPECT_DOUBLE_EQ(shake->WeightAt(0.25), 0.5);
    EXPECT_DOUBLE_EQ(shake->WeightAt(1.0), 1.0);
    EXPECT_DOUBLE_EQ(shake->WeightAt(1.75), 0.5);
    shake->x = Waveform::WaveformConstant(1.0f);
    descriptions.Add(1, new FixedController({10, 10, 0}));
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    CameraEffects::Add(shake);
    // The effects list holds its own reference, so the shake lives on until it runs out. The
    // pointer must not be used after this.
    shake->Release();
    Step(set, 0.25);
    // 10 + 1 * 2 * 0.5 = 11: the camera's x plus waveform, amplitude and weight.
    EXPECT_NEAR(set.GetPosition().GetOffset().x, 11.0f, 1e-4f) << "amplitude 2 at weight 0.5";
    Step(set, 0.75);
    EXPECT_NEAR(set.GetPosition().GetOffset().x, 12.0f, 1e-4f);
    Step(set, 0.9);
    // The clock is 1.9 seconds into the shake, inside the release, so it is still listed.
    EXPECT_EQ(CameraEffects::Count(), 1u);
    Step(set, 0.2);
    // At 2.1 seconds it has passed its length of 2 and is taken off. The list is global, so a
    // shake left on it would disturb later tests.
    EXPECT_EQ(CameraEffects::Count(), 0u);
    EXPECT_NEAR(set.GetPosition().GetOffset().x, 10.0f, 1e-4f);
}

} // namespace

namespace {

TEST(CameraProperties, TheProviderListsItsTwoFlagsAndAnswersOnlyForThem)
{
    CameraPropertyProvider provider;
    Buffer<PropertyID> ids;
    provider.GetPropertyIDs(ids);
    ASSERT_EQ(ids.Count(), 2u);
    // The order is part of the check, so the provider must not list the two the other way round.
    EXPECT_EQ(ids[0], 1501u);
    EXPECT_EQ(ids[1], 1023u);
    EXPECT_TRUE(provider.Has(1501));
    EXPECT_TRUE(provider.Has(1023));
    EXPECT_FALSE(provider.Has(1502));
    PropertyValue out(1502);
    // Inq refuses an unlisted id by its return value; Has and Inq have to agree on which ids are
    // known.
    EXPECT_FALSE(provider.Inq(1502, out));
    provider.SetFirstPerson(true);
    EXPECT_TRUE(provider.Inq(1501, out));
}

} // namespace

namespace {

// A camera wished 8 below the look-at point, over a water plane at z = 8 (normal up).
struct Straight : TestPlacementWorld {};

TEST_F(CameraSetTest, WaterPlanesKeepTheCameraAQuarterToTheWantedSide)
{
    DBCameraState* state = descriptions.Add(1, new FixedController({10, 10, 12}), true);
    state->useWaterSurfacePhysics = true;
    Straight world;
    CameraSet set(&descriptions, &world);
    set.PushCamera(Params(1, 0.0f));
    // Points with z - 8 = 0 lie on the plane, as the stored number is the negated height along the
    // normal.
    const CameraWaterPlane water{{0.0f, 0.0f, 1.0f}, -8.0f};
    CameraView view;
    view.target = CameraSpotAt(10, 10, 12);
    view.cameraOffset = {0.0f, 0.0f, -8.0f};
    Position out;
    // The wish is z = 12 - 8 = 4, under the surface, and it is lifted to 8 + 0.25. PlaceCamera is
    // called directly, so no clock or blend takes part.
    set.PlaceCamera(view, true, 0.0f, false, &water, out);
    EXPECT_NEAR(out.GetOffset().z, 8.25f, 1e-4f) << "front side: at least 0.25 above";
    // Without water surface physics the camera goes under.
    state->useWaterSurfacePhysics = false;
    set.PushCamera(Params(1, 0.0f));
    set.PlaceCamera(view, true, 0.0f, false, &water, out);
    EXPECT_NEAR(out.GetOffset().z, 4.0f, 1e-4f);
    // Following the player under water keeps the camera 0.25 below the surface.
    state->useWaterSurfacePhysics = true;
    state->followPlayerUnderwater = true;
    set.PushCamera(Params(1, 0.0f));
    view.target = CameraSpotAt(10, 10, 6);
    // The wish is now 6 + 4 = 10, above the surface, and is brought down to 8 - 0.25 = 7.75.
    view.cameraOffset = {0.0f, 0.0f, 4.0f};
    set.PlaceCamera(view, true, 0.0f, true, &water, out);
    EXPECT_NEAR(out.GetOffset().z, 7.75f, 1e-4f);
}

} // namespace

namespace {

// A ceiling above the target: the segment to the look-at point hits it at a set distance.
struct CameraCeiling : Straight {
    float height = 1.0f;
    // Reports a hit straight above the start whatever the end point is, so the test alone decides
    // the distance.
    bool Segment(const Position& start, const Position&, Position& hit, float& distance) override
    {
        hit = start;
        hit.SetOffset(start.GetOffset() + Vec3{0.0f, 0.0f, height});
        distance = height;
        return true;
    }
};

TEST_F(CameraSetTest, ACeilingCloserThanThePlayerSizeLeavesTheLookAtPointAlone)
{
    descriptions.Add(1, new FixedController({10, 10, 0}), true);
    CameraCeiling world;
    CameraSet set(&descriptions, &world);
    set.PushCamera(Params(1, 0.0f));
    CameraView view;
    view.target = CameraSpotAt(10, 10, 10);
    view.lookAtOffset = {0.0f, 0.0f, 4.0f};
    view.cameraOffset = {0.0f, -5.0f, 0.0f};
    Position out;
    world.height = 1.0f;
    set.PlaceCamera(view, true, 2.0f, false, nullptr, out);
    // The hit at distance 1 is less than the size of 2 and is ignored, so the look-at point keeps
    // its height: 10 + 4 = 14. The camera offset only changes y.
    EXPECT_NEAR(out.GetOffset().z, 14.0f, 1e-4f);
    world.height = 3.0f;
    set.PlaceCamera(view, true, 2.0f, false, nullptr, out);
    // The hit at distance 3 counts: 10 + 3 - 0.1 = 12.9.
    EXPECT_NEAR(out.GetOffset().z, 12.9f, 1e-4f) << "below the ceiling, with 0.1 to spare";
}

} // namespace

namespace {

// The local player as a test places it.
struct FakePlayer : CameraPlayer {
    bool exists = true, underwater = false, movementInput = true, targetMoving = false, inputManager = false;
    // The -1 in opacity, heading and faced marks a value the set has not written, so a test can
    // tell silence from a written 0.
    float size = 2.0f, opacity = -1.0f, heading = -1.0f, faced = -1.0f, keyTurn = 0.0f;
    int stops = 0;
    bool Exists() override { return exists; }
    float GetSize() override { return size; }
    bool IsUnderwater() override { return underwater; }
    void SetModelOpacity(float o) override { opacity = o; }
    bool HasMovementInput() override { return movementInput; }
    bool IsTargetMovementActive() override { return targetMoving; }
    void StopTargetMovement() override { ++stops; }
    // Writes the rate even when it answers false, so a caller that ignores the answer would show
    // up as an unwanted turn.
    bool GetKeyTurn(float& rate) override
    {
        rate = keyTurn;
        return inputManager;
    }
    void SetCameraHeading(float degrees) override { heading = degrees; }
    void FaceHeading(float degrees) override { faced = degrees; }
};

struct PlayerCameraTest : CameraSetTest {
    PlayerCameraTest() { SetCameraPlayer(&player); }
    // Runs before the player member is destroyed, so the global pointer does not outlive it.
    ~PlayerCameraTest() override { SetCameraPlayer(nullptr); }
    FakePlayer player;
};

TEST_F(CameraSetTest, WithoutACameraThatPlacesItTheSetStandsAtItsStartView)
{
    CameraSet set(&descriptions, nullptr);
    const Position start = CameraSpotAt(80, 80, 0);
    set.SetStartView(start);
    EXPECT_TRUE(set.GetPosition().IsLocationValid()) << "at once, before a step";
    Step(set, 0.1);
    EXPECT_FLOAT_EQ(set.GetPosition().GetOffset().x, 80.0f);
    // A camera whose target is not in the world yet leaves it there...
    target.known = false;
    descriptions.Add(1, new ThirdPersonCameraController());
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1);
    // The first step activates the camera and this one would place it, so the start view has to
    // survive both.
    Step(set, 0.1);
    EXPECT_FLOAT_EQ(set.GetPosition().GetOffset().x, 80.0f);
    // ...and one that places the camera takes over.
    descriptions.Add(2, new FixedController({10, 10, 0}));
    set.PushCamera(Params(2, 0.0f));
    Step(set, 0.1);
    EXPECT_FLOAT_EQ(set.GetPosition().GetOffset().x, 10.0f);
}

TEST_F(PlayerCameraTest, ThePlayersModelFadesWithTheLiveCameraAndVanishesInFirstPerson)
{
    auto* third = new ThirdPersonCameraController();
    // Far larger than the camera's distance, so the player is inside the fading range from the
    // start.
    third->targetFadeDistance = 100.0f;
    third->targetFadeOpacity = 0.4f;
    descriptions.Add(1, third);
    descriptions.Add(2, new FixedController({10, 10, 0}, 65.0f, 2));
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1);
    Step(set, 0.1);
    // Gives the fade time to settle; it approaches 0.4 gradually.
    Step(set, 1.0);
    EXPECT_NEAR(player.opacity, 0.4f, 1e-3f);
    set.PushCamera(Params(2, 1.0f));
    Step(set, 0.5);
    // At half time the eased weight is 0.5 as well, so the opacity lies midway between 0.4 and 0:
    // 0.2.
    EXPECT_NEAR(player.opacity, 0.2f, 0.02f) << "half way into first person";
    Step(set, 0.6);
    EXPECT_FLOAT_EQ(player.opacity, 0.0f);
    player.exists = false;
    // Puts the marker back; if the set still wrote an opacity, it would no longer be -1.
    player.opacity = -1.0f;
    Step(set, 0.1);
    EXPECT_FLOAT_EQ(player.opacity, -1.0f) << "no player, nothing to fade";
}

TEST_F(PlayerCameraTest, AScriptedMoveStopsForMouseLookAndUncouplesTheTurnKeys)
{
    auto* third = new ThirdPersonCameraController();
    descriptions.Add(1, third);
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1);
    set.SetMouseLookHeld(true);
    EXPECT_EQ(player.stops, 0) << "nothing runs";
    EXPECT_TRUE(set.IsKeyTurnCoupled());
    player.targetMoving = true;
    // Mouse look is already held, so the call has to act again and not only when the state
    // changes.
    set.SetMouseLookHeld(true);
    EXPECT_EQ(player.stops, 1);
    EXPECT_FALSE(set.IsKeyTurnCoupled());
    // The coupled turn keys turn the camera like the mouse, with an input manager only.
    auto* live = dynamic_cast<ThirdPersonCameraController*>(set.GetLiveController());
    ASSERT_NE(live, nullptr);
    player.targetMoving = false;
    player.keyTurn = 90.0f;
    const float before = live->GetYawTarget();
    // The player offers a rate of 90 but answers false, so the rate must be ignored.
    Step(set, 0.5);
    EXPECT_FLOAT_EQ(live->GetYawTarget(), before) << "no input manager";
    player.inputManager = true;
    Step(set, 0.5);
    // The difference goes through a signed heading, so a yaw that wraps past a full circle does
    // not distort it.
    EXPECT_GT(std::fabs(Heading(live->GetYawTarget() - before).GetSigned()), 1.0f);
}

TEST_F(PlayerCameraTest, MouseLookWritesTheCameraHeadingOnThePlayer)
{
    descriptions.Add(1, new FixedController({10, 10, 0}, 65.0f, 1));
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    Step(set, 0.1);
    set.OnMouseLook(1.0, 0.0f, 2.0f, true, 3.0f, 4.0f);
    // The heading is written by the mouse motion itself, with no step in between.
    EXPECT_FLOAT_EQ(player.heading, set.GetHeading());
    player.exists = false;
    player.heading = -1.0f;
    set.OnMouseLook(2.0, 0.0f, 2.0f, true, 3.0f, 4.0f);
    EXPECT_FLOAT_EQ(player.heading, -1.0f);
}

TEST_F(PlayerCameraTest, UnderwaterCountsOnlyWhenTheDescriptionFollowsThePlayerBelowTheSurface)
{
    struct Recorder : FixedController {
        using FixedController::FixedController;
        CameraController* Clone() const override { return new Recorder(*this); }
        // Clone copies the pointer, so the set's own copy of the controller reports to the same
        // flag in the test.
        void SetUnderwater(bool on) override { *seen = on; }
        bool* seen = nullptr;
    };
    bool seen = false;
    auto* recorder = new Recorder({10, 10, 0});
    recorder->seen = &seen;
    DBCameraState* state = descriptions.Add(1, recorder, true);
    state->useWaterSurfacePhysics = true;
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    player.underwater = true;
    const CameraWaterPlane water{{0.0f, 0.0f, 1.0f}, -5.0f};
    // Update is called directly because Step passes no water plane. The plane is at z = 5 and the
    // target at z = 0, so it is below the surface.
    set.Update(0.1f, &water);
    EXPECT_FALSE(seen) << "the description does not follow the player";
    state->followPlayerUnderwater = true;
    set.PushCamera(Params(1, 0.0f));
    set.Update(0.1f, &water);
    EXPECT_TRUE(seen);
    // The player still says underwater and the description still follows, so the missing plane
    // alone turns the state off.
    set.Update(0.1f, nullptr);
    EXPECT_FALSE(seen) << "no water plane";
}

} // namespace

namespace {

// The camera's input state as a listener of a real input manager: a bound key feeds its axis
// (times the action table's weight), mouse-look motions reach the live camera through the
// manager's sensitivity and invert options, and the key rates are the manager's.
struct CameraInputListening : CameraSetTest, inputtest::ManagerFixture {
    CameraInputListening()
    {
        manager.ActivateInputMap(1, this, 10);
        manager.RegisterOptions();
        SetCameraInputManager(&manager);
    }
    ~CameraInputListening() override
    {
        // The global pointer is cleared before the options are unregistered. The manager belongs
        // to a base class and is still alive here.
        SetCameraInputManager(nullptr);
        manager.UnregisterOptions();
    }
    void Move(std::int32_t x, std::int32_t y)
    {
        // Messages carry a cursor position and not a distance, so a motion is the difference
        // between two calls.
        platform::WindowMessage m;
        m.message = platform::WM_MOUSEMOVE;
        m.lParam = platform::MakeLParam(x, y);
        bool handled = false;
        manager.HandleWindowMessage(m, handled);
        manager.Update();
    }
};

TEST_F(CameraInputListening, BoundKeysFeedTheAxesUntilReleasedAndStopWithTheListener)
{
    constexpr std::uint32_t kCodeD = 0x20, kCodeA = 0x1E;
    manager.AddBinding(Key(kCodeD), 0, 0, 0x03, 34, 1, 0);
    manager.AddBinding(Key(kCodeA), 0, 0, 0x03, 28, 1, 0);
    table.toggleTypes.Set(34u, 1u);
    table.toggleTypes.Set(28u, 1u);
    {
        // The inner scope ends the input state before the manager, so the last key press finds no
        // listener.
        CameraInputState input(&manager);
        Press(kCodeD, 1000);
        EXPECT_FLOAT_EQ(input.Turn(), 1.0f);
        Press(kCodeA, 1001);
        EXPECT_FLOAT_EQ(input.Turn(), 0.0f) << "both held";
        Release(kCodeD, 1002);
        EXPECT_FLOAT_EQ(input.Turn(), -1.0f);
        Release(kCodeA, 1003);
        EXPECT_FLOAT_EQ(input.Turn(), 0.0f);
        // Two presses and two releases; the weighted event below is handed over directly and comes
        // after this count.
        EXPECT_EQ(input.actionEvents, 4u);
        // The action table's weight scales the value.
        ActionEvent weighted;
        weighted.action = 64;
        weighted.active = true;
        weighted.SetValue(1, 0, 1, 0);
        weighted.weight = 0.5f;
        // Goes past the manager: the value 1 times the weight 0.5 gives 0.5.
        input.OnAction(weighted);
        EXPECT_FLOAT_EQ(input.Pitch(), 0.5f);
    }
    // Gone with the state: the manager calls no listener that no longer exists.
    Press(kCodeD, 1004);
    // No expectation follows; the test passes if the key events reach no destroyed state.
    Release(kCodeD, 1005);
}

TEST_F(CameraInputListening, MouseLookMotionsTurnTheLiveCameraWithTheManagersSensitivityAndInvert)
{
    struct Recorder : FixedController {
        using FixedController::FixedController;
        CameraController* Clone() const override { return new Recorder(*this); }
        void OnMouseMove(float dx, float dy) override { moves.emplace_back(dx, dy); }
        std::vector<std::pair<float, float>> moves;
    };
    descriptions.Add(1, new Recorder({10, 10, 0}, 65.0f, 1));
    CameraInputState input(&manager);
    double timerNow = 50.0;
    static double* clock = nullptr;
    clock = &timerNow;
    // The lambda captures nothing, so it reads the test's time through the static pointer.
    input.timer = [] { return *clock; };
    // No set exists yet, so the motion is dropped and not counted. Building the set below is what
    // gives the state a camera to feed.
    input.OnMouseLook(4, 2);
    EXPECT_EQ(input.mouseLookMotions, 0u) << "no camera set, nothing taken";
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    auto* live = dynamic_cast<Recorder*>(set.GetLiveController());
    ASSERT_NE(live, nullptr);
    Console::ApplyPreference(RefString("Input.MouseLookSensitivity"), RefString("0.5"));
    Console::ApplyPreference(RefString("Input.InvertMouseLookYAxis"), RefString("True"));
    ASSERT_FLOAT_EQ(manager.GetMouseLookSensitivity(), 0.5f);
    ASSERT_TRUE(manager.IsMouseLookInverted());
    manager.SetRemoteMouse(true);
    // Gives the manager a starting position before mouse look begins; only the next motion should
    // reach the camera.
    Move(100, 200);
    manager.SetMouseLookMode(true);
    ASSERT_TRUE(manager.IsMouseLookCaptured());
    Move(108, 204);
    ASSERT_EQ(live->moves.size(), 1u) << "the manager's motion reached the camera";
    // The cursor went from 100 to 108 and from 200 to 204: 8 * 0.5 = 4, and 4 * 0.5 = 2 with its
    // sign turned.
    EXPECT_FLOAT_EQ(live->moves[0].first, 4.0f);
    EXPECT_FLOAT_EQ(live->moves[0].second, -2.0f) << "inverted";
    EXPECT_EQ(input.mouseLookMotions, 1u);
    manager.SetMouseLookMode(false);
}

TEST_F(CameraInputListening, KeyRatesComeFromTheInputManagerAndFallBackWithoutOne)
{
    ThirdPersonCameraController third;
    const float start = third.GetYawTarget();
    Console::ApplyPreference(RefString("Input.TurnKeySpeed"), RefString("100"));
    ASSERT_FLOAT_EQ(manager.GetTurnKeySpeed(), 100.0f);
    third.OnTurnKey(0.1f);
    // 100 degrees per second for 0.1 seconds gives 10.
    EXPECT_NEAR(Heading(third.GetYawTarget() - start).GetSigned(), 10.0f, 1e-3f);
    SetCameraInputManager(nullptr);
    ThirdPersonCameraController unmanaged;
    unmanaged.OnTurnKey(0.1f);
    // Compared with the first controller's start yaw, which works because both begin at the same
    // yaw: 160 * 0.1 = 16.
    EXPECT_NEAR(Heading(unmanaged.GetYawTarget() - start).GetSigned(), 16.0f, 1e-3f) << "160 degrees/s without one";
    // A new camera starts steering when the manager is in mouse-look mode.
    SetCameraInputManager(&manager);
    manager.SetMouseLookMode(true);
    auto* steered = new ThirdPersonCameraController();
    descriptions.Add(1, steered);
    CameraSet set(&descriptions, nullptr);
    set.PushCamera(Params(1, 0.0f));
    EXPECT_TRUE(set.GetLiveController()->IsMouseLookActive());
    manager.SetMouseLookMode(false);
}

} // namespace
