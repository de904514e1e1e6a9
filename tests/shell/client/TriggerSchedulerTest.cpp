#include "shell/client/TriggerScheduler.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class RecordingHandler final : public TriggerHandler {
public:
    RecordingHandler(std::vector<std::string>& runs, std::string name, bool* destroyed = nullptr)
        : m_runs(runs), m_name(std::move(name)), m_destroyed(destroyed)
    {
    }
    ~RecordingHandler() override
    {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }
    void Run(double dueTime) override { m_runs.push_back(m_name + "@" + std::to_string(static_cast<int>(dueTime))); }

private:
    std::vector<std::string>& m_runs;
    std::string m_name;
    bool* m_destroyed;
};

// Queues a handler and drops the creation reference, so the scheduler holds the only one.
void AddOwned(TriggerScheduler& scheduler, double due, TriggerHandler* handler)
{
    scheduler.Add(due, handler);
    handler->Release();
}

} // namespace

TEST(TriggerScheduler, runDueShouldRunEntriesDueAtOrBeforeNowEarliestFirst)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    for (double due : {5.0, 1.0, 3.0, 4.0, 2.0, 6.0})
        AddOwned(scheduler, due, new RecordingHandler(runs, "h"));
    scheduler.RunDue(4.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"h@1", "h@2", "h@3", "h@4"}));
    EXPECT_EQ(scheduler.GetCount(), 2u);
    EXPECT_EQ(scheduler.At(1).dueTime, 5.0);
}

TEST(TriggerScheduler, equalDueTimesShouldAllRunInOneCallInHeapOrder)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    AddOwned(scheduler, 1.0, new RecordingHandler(runs, "a"));
    AddOwned(scheduler, 1.0, new RecordingHandler(runs, "b"));
    AddOwned(scheduler, 1.0, new RecordingHandler(runs, "c"));
    AddOwned(scheduler, 2.0, new RecordingHandler(runs, "late"));
    // Heap [a b c late]: a runs; late moves to the top and sinks below the strictly earlier
    // b (the left child wins a tie between children); then b, then c.
    scheduler.RunDue(1.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
    EXPECT_EQ(scheduler.GetCount(), 1u);
}

TEST(TriggerScheduler, theSiftDownShouldPickTheRightChildOnlyWhenStrictlyEarlier)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    // Heap positions: 1:t0  2:L(5)  3:R(5)  4:x(9)
    AddOwned(scheduler, 0.0, new RecordingHandler(runs, "t"));
    AddOwned(scheduler, 5.0, new RecordingHandler(runs, "L"));
    AddOwned(scheduler, 5.0, new RecordingHandler(runs, "R"));
    AddOwned(scheduler, 9.0, new RecordingHandler(runs, "x"));
    scheduler.RunDue(0.0);
    ASSERT_EQ(scheduler.GetCount(), 3u);
    // x moved to the top and sank; both children equal: the left one came up.
    scheduler.RunDue(5.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"t@0", "L@5", "R@5"}));
}

TEST(TriggerScheduler, anEntryDueLaterThanNowShouldWait)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    AddOwned(scheduler, 10.0, new RecordingHandler(runs, "h"));
    scheduler.RunDue(9.999);
    EXPECT_TRUE(runs.empty());
    scheduler.RunDue(10.0);
    EXPECT_EQ(runs.size(), 1u);
}

TEST(TriggerScheduler, aHandlerShouldBeDestroyedOnlyWhenItsLastReferenceGoes)
{
    std::vector<std::string> runs;
    bool ownedGone = false;
    bool sharedGone = false;
    TriggerScheduler scheduler;
    AddOwned(scheduler, 1.0, new RecordingHandler(runs, "owned", &ownedGone));
    auto* shared = new RecordingHandler(runs, "shared", &sharedGone);
    scheduler.Add(1.0, shared);
    scheduler.RunDue(1.0);
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(sharedGone);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared->Release();
    EXPECT_TRUE(sharedGone);
}

TEST(TriggerScheduler, aHandlerAddedWhileRunningShouldRunInTheSameCallWhenDue)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    class Chaining final : public TriggerHandler {
    public:
        Chaining(TriggerScheduler& s, std::vector<std::string>& r) : m_scheduler(s), m_runs(r) {}
        void Run(double) override
        {
            m_runs.push_back("chain");
            AddOwned(m_scheduler, 2.0, new RecordingHandler(m_runs, "due"));
            AddOwned(m_scheduler, 8.0, new RecordingHandler(m_runs, "later"));
        }

    private:
        TriggerScheduler& m_scheduler;
        std::vector<std::string>& m_runs;
    };
    AddOwned(scheduler, 1.0, new Chaining(scheduler, runs));
    scheduler.RunDue(3.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"chain", "due@2"}));
    EXPECT_EQ(scheduler.GetCount(), 1u);
}

TEST(TriggerScheduler, destroyingTheSchedulerShouldReleaseQueuedHandlers)
{
    std::vector<std::string> runs;
    bool gone = false;
    {
        TriggerScheduler scheduler;
        AddOwned(scheduler, 1.0, new RecordingHandler(runs, "h", &gone));
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(runs.empty());
}
