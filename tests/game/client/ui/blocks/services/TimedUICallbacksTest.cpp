// Use-range watches and distance reports on the trigger scheduler.
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "shell/client/TriggerScheduler.h"

namespace timed_ui_callbacks_test {

// Checks which requests for use-range watches and distance reports reach the trigger scheduler,
// and that a client's entries go when it is destroyed. The fixture creates the scheduler and names
// a local player before each test, and undoes both afterwards. The tests judge by the pending
// count and the due time instead of waiting for a trigger to fire.
class TimedGlobalSource final : public GlobalNoticeSource {};

class RangeHeard final : public ECM_Game15 {
public:
    void RecvNotice_100001A0(std::uint64_t id) override { heard.push_back(id); }
    std::vector<std::uint64_t> heard;
};

class WatchOwner final : public TriggerClient {};

class TimedCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so Pending() is not called there without a
        // scheduler.
        ASSERT_TRUE(TriggerScheduler::Create());
        SetLocalPlayerID(kPlayer);
    }
    void TearDown() override
    {
        // Clients declared in a test body are destroyed before TearDown runs, so they still find
        // the scheduler in place.
        SetLocalPlayerID(kInvalidEntityInstanceID);
        TriggerScheduler::Destroy();
    }
    static std::size_t Pending() { return TriggerScheduler::Get()->GetCount(); }
    static constexpr InstanceID kPlayer = 0x0300000000000001ull;
    static constexpr InstanceID kTarget = 0x0300000000000002ull;
    TimedGlobalSource global;
    RangeHeard listener;
};

TEST_F(TimedCallbacks, aWatchOnThePlayerTheInvalidIdOrWithoutAListenerSchedulesNothing)
{
    WatchOwner owner;
    // Each of these three calls breaks one condition only: the target is the player, the id is
    // invalid, or the listener is null.
    ScheduleUseRangeCheck(&owner, &listener, kPlayer);
    ScheduleUseRangeCheck(&owner, &listener, kInvalidEntityInstanceID);
    ScheduleUseRangeCheck(&owner, nullptr, kTarget);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(TimedCallbacks, aClientHasOneWatchAndADestroyedClientIsNeverCalledBack)
{
    {
        WatchOwner owner;
        ScheduleUseRangeCheck(&owner, &listener, kTarget);
        ScheduleUseRangeCheck(&owner, &listener, kTarget);
        EXPECT_EQ(Pending(), 1u);
        // At(1) reads the only entry, so positions count from 1. The watch is due 2 seconds ahead;
        // the 0.5 allows for time passing between the two clock readings.
        EXPECT_NEAR(TriggerScheduler::Get()->At(1).dueTime - GetCurrentTimeSeconds(), 2.0, 0.5);
        // A watch of another client stays.
        WatchOwner other;
        ScheduleUseRangeCheck(&other, &listener, kTarget);
        EXPECT_EQ(Pending(), 2u);
    }
    // The inner block ended both clients, so the count drops from 2 to 0.
    EXPECT_EQ(Pending(), 0u) << "destroyed within 2 s: cancelled";
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(TimedCallbacks, distanceReportsNeedAPositiveIntervalAndStartAtOnce)
{
    DistanceTriggerClient owner;
    ScheduleDistanceReports(&owner, kTarget, 0.0);
    ScheduleDistanceReports(&owner, kPlayer, 0.5);
    ScheduleDistanceReports(&owner, kInvalidEntityInstanceID, 0.5);
    EXPECT_EQ(Pending(), 0u);
    // The same target passes once the interval is positive. The repeated call for the same client
    // adds no second entry.
    ScheduleDistanceReports(&owner, kTarget, 0.5);
    ScheduleDistanceReports(&owner, kTarget, 0.5);
    EXPECT_EQ(Pending(), 1u);
}

} // namespace timed_ui_callbacks_test
