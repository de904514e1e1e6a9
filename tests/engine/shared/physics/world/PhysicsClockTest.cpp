/*
 * Drives a PhysicsClock whose time is set by hand and records what it hands to its clients. A
 * client of type 1 receives whole steps of fixed length through FixedUpdate, while one of the
 * variable-rate type receives the passing time through AdvanceTimedScripts. The id a client
 * registers under selects the channel, and with it the step length and the simulated time. Further
 * tests cover the move request settings and a cell query without a world.
 */
#include "engine/shared/physics/world/PhysicsClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/shared/position/Position.h"

namespace {

// The two ids differ in their top byte, and the clock steps them at different lengths: 1/9 s for
// the first and about 0.18 s for the second.
constexpr InstanceID kPhysicsPlayer = 0x0200000000000001ull;
constexpr InstanceID kOther = 0x0100000000000001ull;

// Time stands still until a test changes the field, so each Update sees an exact elapsed time.
class TestClock final : public PhysicsClock {
public:
    double GetTime() const override { return now; }
    double now = 500.0;
};

struct RecordingClient final : PhysicsClockClient {
    explicit RecordingClient(std::uint32_t type = 1) : type(type) {}
    std::uint32_t GetType() const override { return type; }
    void FixedUpdate(float dt) override
    {
        // Logged before the callback runs, so a step in which the client unregisters itself is
        // still counted.
        fixed.push_back(dt);
        if (onFixed) onFixed();
    }
    bool AdvanceTimedScripts(double, float dt) override
    {
        variable.push_back(dt);
        return true;
    }
    std::uint32_t type;
    std::vector<float> fixed;
    std::vector<float> variable;
    std::function<void()> onFixed;
};

// A clock whose channels have run once at 500 s (the first update jumps to now).
struct StartedClock {
    StartedClock()
    {
        clock->RegisterClient(kPhysicsPlayer, &fixed);
        clock->RegisterClient(kPhysicsPlayer, &variable);
        clock->Update();
        // Drops whatever the first update recorded, so the tests count only calls made after 500
        // s.
        fixed.fixed.clear();
        variable.variable.clear();
    }
    // The body runs before the members are destroyed, so both clients still exist while the clock
    // is released.
    ~StartedClock() { clock->Release(); }
    TestClock* clock = new TestClock();
    RecordingClient fixed{1};
    RecordingClient variable{PhysicsClockClient::kVariableRateType};
};

} // namespace

struct ElapsedCase {
    const char* name;
    double elapsed;
    std::size_t fixedSteps;
    std::size_t variableCalls;
    // Part of a step left over after the update. It is 0 when no step ran: 0.05 s is 0.45 of a
    // step, yet 0 is expected.
    float fraction;
};

class PhysicsClockChannelA : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(PhysicsClockChannelA, RunsWholeStepsWithinTheBacklogAndLeavesTheFraction)
{
    const ElapsedCase& c = GetParam();
    StartedClock s;
    s.clock->now += c.elapsed;
    s.clock->Update();
    EXPECT_EQ(s.fixed.fixed.size(), c.fixedSteps);
    for (float dt : s.fixed.fixed)
        EXPECT_FLOAT_EQ(dt, 1.0f / 9.0f);
    EXPECT_EQ(s.variable.variable.size(), c.variableCalls);
    // The variable calls together cover all the time that passed, even over the backlog, where 1.2
    // s arrives in one call and no fixed step runs.
    float total = 0.0f;
    for (float dt : s.variable.variable)
        total += dt;
    EXPECT_NEAR(total, c.elapsed, 1e-4);
    EXPECT_NEAR(s.clock->GetFraction(kPhysicsPlayer), c.fraction, 1e-3);
    if (c.fixedSteps == 0) {
        // Under one step nothing moves; over the backlog the accumulators jump to now.
        EXPECT_EQ(s.clock->GetSimulatedTime(kPhysicsPlayer), c.elapsed > 1.0 ? s.clock->now : 500.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsClockChannelA,
                         ::testing::Values(ElapsedCase{"UnderOneStep", 0.05, 0, 1, 0.0f},
                                           // n = 2: three steps, one variable call before each and
                                           // one for the rest; fraction (0.35 - 3/9) / (1/9).
                                           ElapsedCase{"ThreeStepsAndAFraction", 0.35, 3, 4, 0.15f},
                                           ElapsedCase{"OverTheBacklog", 1.2, 0, 1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsClock, ChannelsFollowTheEntityKindAndStepIndependently)
{
    StartedClock s;
    RecordingClient other;
    s.clock->RegisterClient(kOther, &other);
    // Registering under the invalid id is refused, so the count stays at three: the two clients of
    // the started clock and this one.
    s.clock->RegisterClient(kInvalidEntityInstanceID, &other);
    EXPECT_EQ(s.clock->GetClientCount(), 3u);
    EXPECT_FLOAT_EQ(s.clock->GetStepLength(kOther), 0.18181818f);
    EXPECT_FLOAT_EQ(s.clock->GetStepLength(kPhysicsPlayer), 0.11111111f);
    // 0.2 s holds one step of either length, with about 0.09 s and 0.02 s left over.
    s.clock->now += 0.2;
    s.clock->Update();
    EXPECT_EQ(s.fixed.fixed.size(), 1u);
    EXPECT_EQ(other.fixed.size(), 1u);
}

TEST(PhysicsClock, AClientUnregisteringItselfInItsStepIsSkippedAndGoneAfterwards)
{
    StartedClock s;
    RecordingClient second;
    s.clock->RegisterClient(kPhysicsPlayer, &second);
    // Each callback removes both clients, so the test does not depend on which of them the clock
    // calls first.
    s.fixed.onFixed = [&] {
        s.clock->UnregisterClient(&s.fixed);
        s.clock->UnregisterClient(&second);
    };
    second.onFixed = [&] {
        s.clock->UnregisterClient(&second);
        s.clock->UnregisterClient(&s.fixed);
    };
    // 0.35 s is three steps of 1/9 s, so without the removal the two clients would get six calls.
    s.clock->now += 0.35;
    s.clock->Update();
    // Whichever ran first removed both: one fixed call in all, none after the pass.
    EXPECT_EQ(s.fixed.fixed.size() + second.fixed.size(), 1u);
    EXPECT_EQ(s.clock->GetClientCount(), 1u); // the variable-rate client stays
}

TEST(PhysicsClock, AClockSetBackResetsTheTimesWithoutAnyCall)
{
    StartedClock s;
    // Both times must follow the clock back to 490 s, and no client may receive a negative step.
    s.clock->now -= 10.0;
    s.clock->Update();
    EXPECT_TRUE(s.fixed.fixed.empty());
    EXPECT_TRUE(s.variable.variable.empty());
    EXPECT_EQ(s.clock->GetSimulatedTime(kPhysicsPlayer), s.clock->now);
    EXPECT_EQ(s.clock->GetLastCallbackTime(kPhysicsPlayer), s.clock->now);
}

TEST(PhysicsClock, MoveRequestSettingsFollowTheirWorldProperties)
{
    MoveRequestSettings& settings = GetMoveRequestSettings();
    PhysicsClock::OnPropertyChanged(nullptr, PhysicsClock::kPropertyMoveRequestsEnabled, 0.0);
    PhysicsClock::OnPropertyChanged(nullptr, PhysicsClock::kPropertyMoveRequestCount, 12.0);
    PhysicsClock::OnPropertyChanged(nullptr, PhysicsClock::kPropertyMoveRequestValue, 3.5);
    // Property 1 is none of the three, so its 99 must not show up in any setting.
    PhysicsClock::OnPropertyChanged(nullptr, 1, 99.0);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.count, 12);
    EXPECT_FLOAT_EQ(settings.value, 3.5f);
    // Far outside the range of an int, so the count is held at the largest value instead of being
    // converted as it is.
    PhysicsClock::OnPropertyChanged(nullptr, PhysicsClock::kPropertyMoveRequestCount, 1e300);
    EXPECT_EQ(settings.count, 2147483647);
    // The settings are shared by the whole program, so the defaults are put back for later tests.
    settings = MoveRequestSettings{};
}

TEST(PhysicsClock, CellQueriesWithoutAWorldAnswerFalse)
{
    TestClock* clock = new TestClock();
    // A marker value: finding 7 afterwards shows that a failed query leaves the output untouched.
    std::uint16_t cell = 7;
    CellLocation location;
    EXPECT_FALSE(clock->FindCellAt(location, cell));
    EXPECT_EQ(cell, 7);
    clock->Release();
}
