/*
 * Drives SmoothedMovementController through a host whose public fields are both input and record:
 * a test sets clock, velocity, support and place, calls the controller, then reads counters and
 * vectors. With smoothing on, movement updates fill the history, while samples feed the place
 * search and UpdateFrame advances the blend against the host's clock. Time stands still unless a
 * test moves it by hand, so the order of clock changes and calls matters. The rate tests need no
 * host: they check how a direction becomes a desired velocity, how acceleration and bounds limit
 * the change, and which animation values result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/state/movement/MovementRates.h"
#include "game/client/state/movement/SmoothedMovementController.h"

namespace {

// SetVelocity and ApplyPlace write into the same fields that GetVelocity and GetPlace read, so
// what one frame applies is what the next one sees. A test that depends on a certain place has to
// set it again before the next UpdateFrame. The turning queries are not overridden here, so the
// interface's own bodies answer them; TurnHost replaces them.
class RecordingHost : public MovementSmoothingHost {
public:
    double now = 0.0;
    double sampleTime = 0.0;
    SmoothedPlace place;
    Vec3 velocity;
    bool steered = false;
    bool physics = false;
    // Together with physics this decides whether the entity is airborne: physics on and supported
    // off counts as standing on nothing.
    bool supported = false;
    bool groundOk = true;
    bool actionFlag = false;
    Vec3 launch;
    Vec3 input;
    int baseUpdates = 0;
    std::uint32_t lastBaseFirst = 0;
    int reseats = 0;
    int animations = 0;
    int adopted = 0;
    int doubleTaps = 0;
    bool movingMark = false;
    std::vector<std::uint32_t> scripts;
    std::vector<std::string> traces;

    double Now() const override { return now; }
    double SampleTime() const override { return sampleTime; }
    SmoothedPlace GetPlace() const override { return place; }
    Vec3 GetVelocity() const override { return velocity; }
    void SetVelocity(const Vec3& v) override { velocity = v; }
    bool IsSteered() const override { return steered; }
    void SetMovingMark(bool moving) override { movingMark = moving; }
    bool HasPhysics() const override { return physics; }
    bool IsSupported() const override { return supported; }
    // Counts the call only and leaves place as it was, so a reseat alone never brings the entity
    // nearer to its sample.
    void ReseatPhysics(const SmoothedPlace&) override { ++reseats; }
    std::uint32_t MovementStyle() const override { return 2; }
    Vec3 LaunchVelocity() const override { return launch; }
    void SetInputVelocity(const Vec3& v) override { input = v; }
    void BaseReceiveMovementUpdate(const MovementHistoryEntry&, std::uint32_t first, std::uint32_t) override
    {
        ++baseUpdates;
        lastBaseFirst = first;
    }
    // Leaves the place untouched, so expected positions need no ground correction.
    bool PlaceOnGround(SmoothedPlace&, float) override { return groundOk; }
    void ApplyPlace(const SmoothedPlace& p, const SmoothedPlace&) override { place = p; }
    void AdoptSample(const SmoothedMovementSample&) override { ++adopted; }
    void AnimationStep(const Vec3&, const SmoothedPlace&, const SmoothedPlace&) override { ++animations; }
    void RunDoubleTapScript() override { ++doubleTaps; }
    void CallEntityScript(std::uint32_t function) override { scripts.push_back(function); }
    bool ReadsActionScriptFlag() const override { return actionFlag; }
    void DebugTrace(const char* text) override { traces.emplace_back(text); }
};

SmoothedMovementSample Sample(double time, Vec3 origin, Vec3 velocity = {})
{
    SmoothedMovementSample s;
    s.time = time;
    s.place.origin = origin;
    s.velocity = velocity;
    return s;
}

MovementHistoryEntry EntrySmoothed(double time, float heading, float rate = 0.1f)
{
    MovementHistoryEntry e;
    e.time = time;
    e.heading = heading;
    e.rate = rate;
    return e;
}

} // namespace

// Smoothing gates only the history: an update goes to the base with a first index of 0 and nothing
// is stored. Samples are still kept and double taps still counted.
TEST(SmoothedMovementController, WithSmoothingOffUpdatesGoToTheBaseButSamplesAndTapsStillAct)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    EXPECT_EQ(controller.GetControllerType(), 0x10000001u);
    EXPECT_EQ(controller.ReceiveMovementUpdate(EntrySmoothed(1.0, 0.0f)), 0);
    EXPECT_EQ(host.baseUpdates, 1);
    EXPECT_EQ(host.lastBaseFirst, 0u);
    EXPECT_TRUE(controller.History().Empty());
    controller.PushSample(Sample(1.0, {1, 2, 3}));
    EXPECT_EQ(controller.Samples().Count(), 1u);
    host.now = 5.0;
    controller.OnInputAction(3, 11, 1.0f);
    controller.OnInputAction(3, 11, 0.0f);
    // The second press comes 0.2 s after the first, inside the quarter second, and follows a
    // release; both are needed for the script to run.
    host.now = 5.2;
    controller.OnInputAction(3, 11, 1.0f);
    EXPECT_EQ(host.doubleTaps, 1);
}

TEST(SmoothedMovementController, BlendStaysAtZeroUntilTheHoldTimeThenClimbsToExactlyOne)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    controller.SetSmoothing(true);
    // Moving: fewer than two samples and a speed of at least 1.
    host.velocity = {2, 0, 0};
    controller.PushSample(Sample(1.0, {0, 0, 0}, {2, 0, 0}));
    // The clock is still at 0, so the hold time is simply 5 × 0.11111111, about 0.556 s.
    EXPECT_NEAR(controller.GetHoldTime(), 5.0 * 0.11111111, 1e-6);
    controller.UpdateFrame(0.1f);
    EXPECT_EQ(controller.GetBlend(), 0.0f);
    EXPECT_TRUE(host.movingMark);

    host.velocity = {};
    // 0.5 lies just below the hold time of about 0.556, so the blend may not climb although the
    // entity has stopped moving.
    host.now = 0.5; // still before the hold time
    controller.UpdateFrame(0.1f);
    EXPECT_EQ(controller.GetBlend(), 0.0f);
    EXPECT_FALSE(host.movingMark);

    host.now = 1.0;
    controller.UpdateFrame(0.5f);
    // The blend gains 0.4 per second once the hold time is over: 0.5 s × 0.4 = 0.2.
    EXPECT_FLOAT_EQ(controller.GetBlend(), 0.2f);
    // Twenty frames of 0.3 s would add 2.4, far past the top. The exact comparison below therefore
    // checks the clamp at 1 and not just the climb.
    for (int i = 0; i < 20; ++i)
        controller.UpdateFrame(0.3f);
    EXPECT_EQ(controller.GetBlend(), 1.0f);
}

TEST(SmoothedMovementController, ALaunchResetsTheBlendAndHoldsItForOnePointTwoSeconds)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    controller.SetSmoothing(true);
    host.physics = true;
    host.now = 10.0;
    // Physics is on and supported is still false, so the update below finds an entity in the air
    // with an upward launch velocity.
    host.launch = {0, 0, 5};
    controller.ReceiveMovementUpdate(EntrySmoothed(10.0, 0.0f));
    EXPECT_EQ(controller.GetBlend(), 0.0f);
    EXPECT_TRUE(controller.IsLaunched());
    // The hold counts from the host's clock at the update: 10.0 + 1.2 = 11.2. The frame at 11.1
    // must leave the blend at 0, the one at 11.3 may raise it.
    EXPECT_DOUBLE_EQ(controller.GetHoldTime(), 11.2);
    host.now = 11.1;
    controller.UpdateFrame(1.0f);
    EXPECT_EQ(controller.GetBlend(), 0.0f);
    host.now = 11.3;
    controller.UpdateFrame(1.0f);
    // The whole frame of 1 s counts, at 0.4 per second, although the hold ended only 0.1 s before.
    EXPECT_FLOAT_EQ(controller.GetBlend(), 0.4f);
    // Landing (the second support flag) ends the launched state.
    host.supported = true;
    // The launch velocity is still set, so it is the support flag alone that ends the state.
    controller.ReceiveMovementUpdate(EntrySmoothed(11.3, 0.0f));
    EXPECT_FALSE(controller.IsLaunched());
}

TEST(SmoothedMovementController, AFarEntityTakesTheFastPathAtMostEveryTwoSeconds)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    controller.SetSmoothing(true);
    host.velocity = {3, 0, 0};
    host.now = 1.0;
    // The entity stands at the origin, so the sample is 40 units away, far enough for the fast
    // path.
    controller.PushSample(Sample(1.0, {40, 0, 0}, {3, 0, 0}));
    controller.UpdateFrame(0.1f);
    EXPECT_TRUE(controller.IsFastMoving());
    // The reseat happens even though this host reports no physics.
    EXPECT_EQ(host.reseats, 1);
    // Close again: cleared at once; far again within 2 s: not taken.
    host.place.origin = {39, 0, 0};
    controller.UpdateFrame(0.1f);
    EXPECT_FALSE(controller.IsFastMoving());
    // Back to a gap of 40. At 2.5 only 1.5 s have passed since the fast path was taken at 1.0, so
    // it stays off; at 3.5 it is 2.5 s and it may be taken again.
    host.place.origin = {};
    host.now = 2.5;
    controller.UpdateFrame(0.1f);
    EXPECT_FALSE(controller.IsFastMoving());
    host.now = 3.5;
    controller.UpdateFrame(0.1f);
    EXPECT_TRUE(controller.IsFastMoving());
    // Four frames gave two reseats: one for each time the fast path was entered, none for the
    // frames that left it or were refused.
    EXPECT_EQ(host.reseats, 2);
}

// Samples are kept in strictly rising time order, which the search between neighbours relies on.
// An older time is dropped, an equal time overwrites the newest entry in place, and a full buffer
// loses its oldest entry.
TEST(SmoothedMovementController, AnOlderSampleIsIgnoredAndAnEqualTimeReplacesTheNewest)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    controller.PushSample(Sample(2.0, {1, 0, 0}));
    controller.PushSample(Sample(1.0, {9, 0, 0}));
    ASSERT_EQ(controller.Samples().Count(), 1u);
    controller.PushSample(Sample(2.0, {5, 0, 0}));
    ASSERT_EQ(controller.Samples().Count(), 1u);
    EXPECT_EQ(controller.Samples().Newest().place.origin.x, 5.0f);
    // Adds the times 3 to 27 to the sample at 2, which makes 26. Only 20 fit, so the six oldest, 2
    // to 7, fall out and index 0 holds time 8.
    for (int i = 0; i < 25; ++i)
        controller.PushSample(Sample(3.0 + i, {}));
    EXPECT_EQ(controller.Samples().Count(), 20u);
    EXPECT_EQ(controller.Samples().At(0).time, 8.0);
}

TEST(SmoothedMovementController, TapsFurtherApartThanAQuarterSecondDoNotRunTheScript)
{
    RecordingHost host;
    host.actionFlag = true;
    SmoothedMovementController controller(host);
    controller.OnInputAction(3, 11, 1.0f);
    controller.OnInputAction(3, 11, 0.0f);
    // 0.3 s after the first press is past the quarter second, so this press starts a new tap
    // instead of completing a double one.
    host.now = 0.3;
    controller.OnInputAction(3, 11, 1.0f);
    EXPECT_EQ(host.doubleTaps, 0);
    // Holding the key is one tap, not two.
    host.now = 0.35;
    // Only 0.05 s after the last press, yet no release came between, so the repeat must not count
    // as a second tap.
    controller.OnInputAction(3, 11, 1.0f);
    EXPECT_EQ(host.doubleTaps, 0);
    controller.OnInputAction(2, 11, 0.0f); // another category is ignored
    controller.OnInputAction(3, 14, 1.0f);
    // The four events of action 11, its release and repeat included, give one 0x0D8E0014 each.
    // Category 2 adds nothing, and action 14 gives 0x0D8E001F followed by 0x0D8E0014.
    const std::vector<std::uint32_t> expected = {0x0D8E0014, 0x0D8E0014, 0x0D8E0014,
                                                 0x0D8E0014, 0x0D8E001F, 0x0D8E0014};
    EXPECT_EQ(host.scripts, expected);
}

// From 350 to 10 the shorter arc is +20 degrees through north, so halfway is 360, which has to
// come back wrapped as 0. A plain average would give 180, the opposite direction.
TEST(SmoothedMovementController, HistoryInterpolatesHeadingsAlongTheShorterArc)
{
    RecordingHost host;
    host.now = 1.0;
    SmoothedMovementController controller(host);
    controller.SetSmoothing(true);
    controller.ReceiveMovementUpdate(EntrySmoothed(1.0, 350.0f, 0.1f));
    controller.ReceiveMovementUpdate(EntrySmoothed(2.0, 10.0f, 0.3f));
    const MovementHistoryEntry mid = controller.InterpolateHistory(1.5);
    EXPECT_NEAR(mid.heading, 0.0f, 1e-3f);
    EXPECT_NEAR(mid.rate, 0.2f, 1e-6f);
    EXPECT_NEAR(mid.time, 1.5, 1e-6);
    EXPECT_EQ(controller.InterpolateHistory(3.0).heading, 10.0f);
    // A time before the oldest entry also yields the newest heading, 10, and not the oldest one,
    // 350.
    EXPECT_EQ(controller.InterpolateHistory(0.5).heading, 10.0f);
    // Thirty more entries make 32 in all; the history holds 20, the same limit as the sample
    // buffer.
    for (int i = 0; i < 30; ++i)
        controller.ReceiveMovementUpdate(EntrySmoothed(3.0 + i, 0.0f));
    EXPECT_EQ(controller.History().Count(), 20u);
}

TEST(SmoothedMovementController, SampleSearchCoversBeforeBetweenAndAfterTheSamples)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    SmoothedPlace target;
    // With no samples the search reports false, and the caller may pass null for the sample it
    // does not want.
    EXPECT_FALSE(controller.FindSample(1.0, false, target, nullptr));
    controller.PushSample(Sample(1.0, {0, 0, 0}, {1, 0, 0}));
    controller.PushSample(Sample(2.0, {10, 0, 0}, {1, 0, 0}));
    const SmoothedMovementSample* from = nullptr;
    ASSERT_TRUE(controller.FindSample(1.5, false, target, &from));
    EXPECT_FLOAT_EQ(target.origin.x, 5.0f);
    // Between two samples the later one is handed back, while the place is interpolated: halfway
    // from 0 to 10 is 5.
    EXPECT_EQ(from->time, 2.0);
    // Before the first sample the place is held at the oldest one and not extended backwards.
    controller.FindSample(0.5, false, target, &from);
    EXPECT_EQ(target.origin.x, 0.0f);
    controller.FindSample(4.0, false, target, &from);
    EXPECT_EQ(target.origin.x, 10.0f);
    // The flag allows running on past the newest sample with its velocity: 10 + 1 × (4.0 - 2.0) =
    // 12. Without it the place stays at 10, as checked above.
    controller.FindSample(4.0, true, target, &from);
    EXPECT_FLOAT_EQ(target.origin.x, 12.0f);
}

TEST(SmoothedMovementController, DebugTraceFormatsTheBlendAndSpeed)
{
    RecordingHost host;
    SmoothedMovementController controller(host);
    controller.SetSmoothing(true);
    controller.SetDebug(true);
    controller.UpdateFrame(0.5f);
    ASSERT_EQ(host.traces.size(), 1u);
    // One frame writes one line. Half a second of climbing from 0 would give only 0.20, so 1.00
    // shows that the blend is full until a sample or launch holds it down.
    EXPECT_EQ(host.traces[0], "sblnd=1.00,v=0.00");
}

TEST(SmoothedMovementController, CameraFollowTurnNeverPassesTheCameraHeading)
{
    // The result is a signed turn in degrees: the rate bounds its size, the gap between the
    // headings bounds it again, and its sign gives the shorter way round. A camera at 350 with the
    // entity at 0 is a gap of -10, not +350.
    struct Case {
        float camera, entity, rate, input, expected;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 150.0f, 1.0f, 10.0f},   // step larger than the gap
        {10.0f, 0.0f, 5.0f, 1.0f, 5.0f},      // step smaller
        {350.0f, 0.0f, 150.0f, 1.0f, -10.0f}, // the shorter way round
        {0.0f, 0.0f, 150.0f, 1.0f, 0.0f},     // already there
        {90.0f, 0.0f, 150.0f, 0.0f, 0.0f},    // no input
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeCameraFollowTurn(c.camera, c.entity, c.rate, c.input), c.expected, 1e-4f)
            << c.camera << " " << c.entity;
}

namespace {

// The forward speed of 4 is below the cap of 5, so the factor of 2 is what makes the cap take
// effect: 4 × 2 = 8 is cut to 5. Left and right differ on purpose for the tests, so a mixed-up
// side shows in the results.
MovementRates SampleRates()
{
    MovementParameters p;
    p.leftSpeed = 2.0f;
    p.rightSpeed = 3.0f;
    p.forwardSpeed = 4.0f;
    p.backwardSpeed = 1.5f;
    p.sideAcceleration = 10.0f;
    p.forwardAcceleration = 8.0f;
    MovementRates rates = MovementRates::Make(p, {});
    rates.maxForwardSetting = 5.0f;
    rates.forwardTypeFactor = 2.0f;
    return rates;
}

class TurnHost final : public RecordingHost {
public:
    // Answers both HasTurnInputs and HasMovementInput, so the two cannot be set apart in these
    // tests.
    bool inputs = true;
    bool mouseLook = false;
    bool turnLock = false;
    float direction = 0.0f;
    float rate = 90.0f;
    float cameraHeading = 0.0f;
    float entityHeading = 0.0f;
    std::vector<float> turns;
    std::vector<float> blends;
    int baseTurns = 0;

    bool HasTurnInputs() const override { return inputs; }
    bool HasMovementInput() const override { return inputs; }
    bool MouseLookWithFollowingCamera() const override { return mouseLook; }
    bool ReadsTurnLock() const override { return turnLock; }
    float MovementInputTurnDirection() const override { return direction; }
    float TurnRate() const override { return rate; }
    float CameraHeading() const override { return cameraHeading; }
    float EntityHeading() const override { return entityHeading; }
    // Only records the turn; entityHeading does not follow, so each later turn is measured from
    // the same heading again.
    void SetTurn(float degrees) override { turns.push_back(degrees); }
    void BlendTurnProperty(float value) override { blends.push_back(value); }
    void BaseUpdateTurn() override { ++baseTurns; }
};

// The turn is input × direction × rate: 0.5 × 1 × 90 = 45. A direction of 0 still sends a turn of
// 0, while mouse look with a following camera sends none and leaves the turning to UpdateTurn.
TEST(SmoothedTurning, theTurnInputTurnsByTheMovementInputsDirectionUnlessTheCameraSteers)
{
    TurnHost host;
    SmoothedMovementController controller(host);
    host.direction = 1.0f;
    controller.SetTurnInput(0.5f);
    host.direction = 0.0f;
    controller.SetTurnInput(0.5f);
    host.mouseLook = true;
    controller.SetTurnInput(0.5f);
    EXPECT_EQ(host.turns, (std::vector<float>{45.0f, 0.0f}));
    // The blended values are the movement direction of each call; the turn input of 0.5 does not
    // appear in them.
    EXPECT_EQ(host.blends, (std::vector<float>{1.0f, 0.0f, 0.0f})) << "property 435 blends every time";

    host.inputs = false;
    controller.SetTurnInput(0.25f);
    EXPECT_EQ(controller.GetTurnInput(), 0.25f) << "stored even when nothing more happens";
    EXPECT_EQ(host.blends.size(), 3u);
    host.inputs = true;
    // supported is still false, so the entity counts as airborne and the input neither turns nor
    // blends.
    host.physics = true; // standing on nothing
    controller.SetTurnInput(0.5f);
    EXPECT_EQ(host.blends.size(), 3u);
}

TEST(SmoothedTurning, theFollowTurnNeverPassesTheCameraAndWaitsForSmoothing)
{
    TurnHost host;
    SmoothedMovementController controller(host);
    host.mouseLook = true;
    controller.SetTurnInput(1.0f);
    controller.UpdateTurn();
    EXPECT_EQ(host.baseTurns, 1) << "smoothing off: the base turns";
    EXPECT_TRUE(host.turns.empty());

    controller.SetSmoothing(true);
    host.cameraHeading = 30.0f;
    // The gap of 30 is smaller than the rate of 90, so the turn stops exactly at the camera.
    controller.UpdateTurn();
    host.rate = 10.0f;
    // From 0 to 300 the shorter way is -60, which the rate of 10 cuts to -10.
    host.cameraHeading = 300.0f;
    controller.UpdateTurn();
    host.turnLock = true;
    // With the turn lock on, nothing is added, which is why only two turns are expected.
    controller.UpdateTurn();
    EXPECT_EQ(host.turns, (std::vector<float>{30.0f, -10.0f}));
}

} // namespace

// A property first replaces its parameter and the factor then scales the result: forward speed 6 ×
// 0.5 = 3, forward acceleration 2 × 3 = 6. Values without a property are still scaled, such as
// backward speed 2 × 0.5 = 1.
TEST(MovementRates, PropertiesReplaceAndScaleTheControllerParameters)
{
    MovementParameters p;
    p.forwardSpeed = 4.0f;
    p.backwardSpeed = 2.0f;
    p.sideAcceleration = 1.0f;
    p.forwardAcceleration = 1.0f;
    MovementRateProperties props;
    props.forwardSpeed = 6.0f;
    props.speedFactor = 0.5f;
    props.accelerationFactor = 3.0f;
    props.forwardAcceleration = 2.0f;
    props.turnSpeed = -20.0f;
    const MovementRates rates = MovementRates::Make(p, props);
    EXPECT_EQ(rates.forwardSpeed, 3.0f);
    EXPECT_EQ(rates.backwardSpeed, 1.0f);
    EXPECT_EQ(rates.sideAcceleration, 3.0f);
    EXPECT_EQ(rates.forwardAcceleration, 6.0f);
    // The negative turn speed of -20 is raised to 0. Without the property the default of 150
    // applies, as the last check shows.
    EXPECT_EQ(rates.turnSpeed, 0.0f);
    EXPECT_EQ(rates.extraRate, 2.0f);
    EXPECT_EQ(MovementRates::Make(p, {}).turnSpeed, 150.0f);
}

TEST(MovementRates, DesiredVelocityFollowsTheDirectionTable)
{
    const MovementRates rates = SampleRates();
    MovementRateInputs in;
    in.motionForward = 0.7f;
    // 255: full right and forward; forward is capped by game setting 131.
    Vec3 v = ComputeDesiredVelocity(rates, 255, in);
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    // 1: full left and backward.
    v = ComputeDesiredVelocity(rates, 1, in);
    EXPECT_FLOAT_EQ(v.x, -2.0f);
    EXPECT_FLOAT_EQ(v.y, -1.5f);
    // No forward part: the motion component's forward velocity for styles 4 and up.
    in.movementStyle = 4;
    // 128 is the neutral index with no side and no forward part, so the motion component's 0.7
    // shows through.
    v = ComputeDesiredVelocity(rates, 128, in);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.7f);
    // Holding forward suppresses the motion component's share, which leaves 0.
    in.holdForward = true;
    EXPECT_EQ(ComputeDesiredVelocity(rates, 128, in).y, 0.0f);
    in.motionForward.reset();
    // Style 4 and holdForward are still set. Without a motion value even the full index 255 gives
    // no velocity.
    v = ComputeDesiredVelocity(rates, 255, in);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    // An index past the table moves nothing.
    in.motionForward = 0.0f;
    in.movementStyle = 2;
    in.holdForward = false;
    v = ComputeDesiredVelocity(rates, 0xFFFFFFFFu, in);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST(MovementRates, VelocityChangeIsLimitedByAccelerationAndTheSpeedBounds)
{
    MovementRates rates = SampleRates();
    Vec3 current{0, 0, 7};
    Vec3 mid;
    // One step adds at most acceleration × time: 10 × 0.1 = 1 sideways and 8 × 0.1 = 0.8 forward.
    // The middle velocity is the mean of old and new, 0.5 and 0.4, and the old vertical part of 7
    // is cleared.
    EXPECT_FALSE(LimitVelocityChange(0.1f, rates, {10, 10, 0}, current, mid));
    EXPECT_FLOAT_EQ(current.x, 1.0f);
    EXPECT_FLOAT_EQ(current.y, 0.8f);
    EXPECT_EQ(current.z, 0.0f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.4f);
    // Long steps: forward never passes setting 131, backward never the backward speed.
    for (int i = 0; i < 50; ++i)
        LimitVelocityChange(1.0f, rates, {10, 10, 0}, current, mid);
    EXPECT_FLOAT_EQ(current.x, 3.0f);
    EXPECT_FLOAT_EQ(current.y, 5.0f);
    // Reversing uses the bounds of the other side: 2 to the left and 1.5 backward, where right and
    // forward allowed 3 and 5.
    for (int i = 0; i < 50; ++i)
        LimitVelocityChange(1.0f, rates, {-10, -10, 0}, current, mid);
    EXPECT_FLOAT_EQ(current.x, -2.0f);
    EXPECT_FLOAT_EQ(current.y, -1.5f);
    // Enumeration 0x10004F94 lifts the forward bound off the setting.
    rates.overrideTypeFactor = 3.0f;
    for (int i = 0; i < 50; ++i)
        LimitVelocityChange(1.0f, rates, {10, 100, 0}, current, mid);
    // The override factor gives 4 × 3 = 12, above the setting of 5 and still far below the 100
    // asked for.
    EXPECT_FLOAT_EQ(current.y, 12.0f);
}

TEST(MovementRates, LocalVelocityAnimationValues)
{
    const MovementRates rates = SampleRates();
    // Each animation value is the speed divided by the bound of its own direction: 1.5 / 3 and 2.5
    // / 5 are both 0.5. The second vector is added to the velocity, hence z = 1.
    LocalVelocityResult r = ComputeLocalVelocity(rates, {1.5f, 2.5f, 0}, {0, 0, 1}, false);
    EXPECT_FLOAT_EQ(r.sideAnimation, 0.5f);
    EXPECT_FLOAT_EQ(r.forwardAnimation, 0.5f);
    EXPECT_FLOAT_EQ(r.velocity.z, 1.0f);
    // Negative speeds divide by the left and backward bounds and keep their sign: -1 / 2 and -0.75
    // / 1.5.
    r = ComputeLocalVelocity(rates, {-1.0f, -0.75f, 0}, {}, false);
    EXPECT_FLOAT_EQ(r.sideAnimation, -0.5f);
    EXPECT_FLOAT_EQ(r.forwardAnimation, -0.5f);
    r = ComputeLocalVelocity(rates, {1.5f, 2.5f, 0}, {}, true);
    EXPECT_EQ(r.sideAnimation, 0.0f);
    EXPECT_EQ(r.forwardAnimation, 0.0f);
    // All bounds are zero here, and the values must come out as 0 instead of a division by zero.
    MovementRates zero;
    r = ComputeLocalVelocity(zero, {1.0f, 1.0f, 0}, {}, false);
    EXPECT_EQ(r.sideAnimation, 0.0f);
    EXPECT_EQ(r.forwardAnimation, 0.0f);
}
