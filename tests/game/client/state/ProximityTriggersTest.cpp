/*
 * Runs the distance reporter and the reach watcher against a fake world whose player, target,
 * distance and range values each test sets. The fixture installs that world before it creates the
 * scheduler and removes it after the scheduler is destroyed, so triggers have a world for as long
 * as they can be queued. After a trigger fires, the scheduler's count tells whether it queued
 * itself again. Its effects are read from the distances reported to the world or from the ids a
 * listener heard.
 */
#include "game/client/state/scripts/ProximityTriggers.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

namespace {

// Adds nothing to its base. As a fixture member it exists from before SetUp until after TearDown.
class ProximityGlobalSource final : public GlobalNoticeSource {};

// Gives the same distance for every pair of ids and treats only the target id as live, so a test
// can take the target away by changing one field.
class FakeProximityWorld final : public ProximityWorld {
public:
    InstanceID LocalPlayer() override { return player; }
    bool IsLive(InstanceID id) override { return id == target; }
    bool Distance(InstanceID, InstanceID, float& out) override
    {
        out = distance;
        return true;
    }
    bool ReadFloat(InstanceID, std::uint32_t property, float& out) override
    {
        const auto found = floats.find(property);
        // A property the test did not set counts as absent, which is how the watcher's default
        // range is reached. The entity id is ignored, so a value set here is answered for
        // whichever entity is asked about.
        if (found == floats.end()) return false;
        out = found->second;
        return true;
    }
    void ReportDistance(InstanceID, InstanceID, float reported) override { reports.push_back(reported); }

    InstanceID player = 1;
    InstanceID target = 2;
    float distance = 4.0f;
    std::map<std::uint32_t, float> floats;
    std::vector<float> reports;
};

class ReachListener final : public ECM_Game15 {
public:
    void RecvNotice_100001A0(std::uint64_t id) override { heard.push_back(id); }
    std::vector<std::uint64_t> heard;
};

class ProximityOwner final : public TriggerClient {};

class ProximityTriggersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProximityWorld(&m_world);
        // The assertion keeps the test body from running without a scheduler, which Scheduler()
        // relies on when it dereferences the pointer.
        ASSERT_TRUE(TriggerScheduler::Create());
    }
    void TearDown() override
    {
        TriggerScheduler::Destroy();
        SetProximityWorld(nullptr);
    }
    TriggerScheduler& Scheduler() { return *TriggerScheduler::Get(); }
    // Fires the handler the way the queue does, by hand (without the global clock every
    // rescheduled due time is the same).
    void FireTop()
    {
        // The entry is copied because the cancellation below removes the queued one. CancelAll
        // drops every trigger of the owner, so this helper suits tests with a single trigger per
        // owner.
        const TriggerScheduler::Entry entry = Scheduler().At(1);
        // The queue may hold the last reference, so the handler needs one of its own to survive
        // being cancelled and then fired.
        entry.handler->AddRef();
        Scheduler().CancelAll(entry.handler->GetOwner()); // takes it off the queue...
        entry.handler->Fire(entry.dueTime);               // ...then fires it
        entry.handler->Release();
    }
    ProximityGlobalSource m_global;
    FakeProximityWorld m_world;
};

TEST_F(ProximityTriggersTest, ReporterWithoutIntervalReportsOnceAndCancellationReportsMinusOne)
{
    ProximityOwner owner;
    auto* once = new DistanceReporter(&owner, 2, 0.0);
    once->Fire(0.0);
    EXPECT_EQ(m_world.reports, (std::vector<float>{4.0f}));
    EXPECT_EQ(Scheduler().GetCount(), 0u);
    once->Release();

    auto* repeating = new DistanceReporter(&owner, 2, 0.5);
    repeating->Fire(0.0);
    EXPECT_EQ(Scheduler().GetCount(), 1u);
    repeating->Release();
    // The queue kept its own reference after the release above. Cancelling makes the reporter send
    // -1 as its last report, after one 4 from each of the two reporters.
    CancelTriggersFor(&owner);
    EXPECT_EQ(m_world.reports, (std::vector<float>{4.0f, 4.0f, -1.0f}));
    EXPECT_EQ(Scheduler().GetCount(), 0u);
}

TEST_F(ProximityTriggersTest, ReporterStaysSilentWithoutPlayerOrLiveTarget)
{
    // Only id 2 is live in the fake world, so target 3 stops this reporter. The second one has a
    // live target but no player. Both have an interval of 1, so the count of 0 also shows that
    // neither queued itself again.
    auto* reporter = new DistanceReporter(nullptr, 3, 1.0);
    reporter->Fire(0.0);
    m_world.player = kInvalidEntityInstanceID;
    auto* noPlayer = new DistanceReporter(nullptr, 2, 1.0);
    noPlayer->Fire(0.0);
    EXPECT_TRUE(m_world.reports.empty());
    EXPECT_EQ(Scheduler().GetCount(), 0u);
    reporter->Release();
    noPlayer->Release();
}

TEST_F(ProximityTriggersTest, WatcherRangeComesFromItselfOrTheTarget)
{
    ReachListener listener;
    auto* watcher = new ReachWatcher(nullptr, 2, &listener);
    m_world.distance = 6.0f;
    EXPECT_TRUE(watcher->InRange()) << "no range properties: 6";
    // The limit itself is still in range: 6 passes and 6.01 does not.
    m_world.distance = 6.01f;
    EXPECT_FALSE(watcher->InRange());
    // The extra range makes the limit 3 + 5 = 8, which takes in 6.01.
    m_world.floats[ReachWatcher::kExtraRangeProperty] = 5.0f;
    EXPECT_TRUE(watcher->InRange()) << "3 + 5";
    // With both properties set the limit is 2 and not 8, so 6.01 is out of range again.
    m_world.floats[ReachWatcher::kRangeProperty] = 2.0f;
    EXPECT_FALSE(watcher->InRange()) << "the target's own range wins";
    watcher->Release();

    // The range property is still 2 and the distance still 6.01, so being in range shows that the
    // 10 given to the constructor goes before the target's properties.
    auto* fixed = new ReachWatcher(nullptr, 2, nullptr, 10.0f);
    EXPECT_TRUE(fixed->InRange());
    m_world.target = 7;
    EXPECT_FALSE(fixed->InRange()) << "the target is not live";
    fixed->Release();
}

TEST_F(ProximityTriggersTest, WatcherRechecksWhileInReachAndTellsItsListenerOnce)
{
    ProximityOwner owner;
    ReachListener listener;
    auto* watcher = new ReachWatcher(&owner, 2, &listener, 5.0f);
    Scheduler().Schedule(watcher, 0.0);
    // From here the queue holds the watcher, so it goes away by itself once it fires without being
    // queued again.
    watcher->Release();
    FireTop();
    ASSERT_EQ(Scheduler().GetCount(), 1u) << "in reach: again 2 s later";
    EXPECT_TRUE(listener.heard.empty());
    // The distance 9 is beyond the fixed range of 5, so this firing tells the listener the
    // target's id and does not queue the watcher again.
    m_world.distance = 9.0f;
    FireTop();
    EXPECT_EQ(Scheduler().GetCount(), 0u);
    EXPECT_EQ(listener.heard, (std::vector<std::uint64_t>{2}));
    // The watcher is gone, and with it the listener's subscription.
    ECM_Game15::SendNotice_100001A0(2);
    EXPECT_EQ(listener.heard.size(), 1u);
}

} // namespace
