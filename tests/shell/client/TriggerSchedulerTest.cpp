/*
 * Checks which queued handlers fire, in what order, and when their references are dropped, by
 * calling RunDue with made-up times. The handlers write into vectors, counters and flags that
 * belong to the test, so these must outlive every scheduler that still holds a handler. AddOwned
 * leaves the scheduler with the sole reference, which makes a handler's destruction visible as
 * soon as its entry goes. The dialog range check queues its entries on the global scheduler, so
 * Create has to come before it and Destroy after it.
 */
#include "shell/client/TriggerScheduler.h"
#include "shell/client/UIDialogRangeCheck.h"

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
        if (m_destroyed != nullptr) *m_destroyed = true;
    }
    // Logs the time passed in by the scheduler, cut to a whole number: a due time of 2.0 gives
    // "h@2", and 1.5 would give "@1". It is the entry's own due time, not the time given to
    // RunDue.
    void Fire(double dueTime) override { m_runs.push_back(m_name + "@" + std::to_string(static_cast<int>(dueTime))); }

private:
    std::vector<std::string>& m_runs;
    std::string m_name;
    bool* m_destroyed;
};

// Queues a handler and drops the creation reference, so the scheduler holds the only one.
void AddOwned(TriggerScheduler& scheduler, double due, TriggerHandler* handler)
{
    // Add takes a reference of its own, so the count goes from 1 to 2 and Release brings it back
    // to 1. Releasing first would destroy the handler before it was queued.
    scheduler.Add(due, handler);
    handler->Release();
}

} // namespace

TEST(TriggerScheduler, runDueShouldRunEntriesDueAtOrBeforeNowEarliestFirst)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    // The due times arrive unsorted, so entries have to move up the heap as they are added.
    for (double due : {5.0, 1.0, 3.0, 4.0, 2.0, 6.0})
        AddOwned(scheduler, due, new RecordingHandler(runs, "h"));
    scheduler.RunDue(4.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"h@1", "h@2", "h@3", "h@4"}));
    EXPECT_EQ(scheduler.GetCount(), 2u);
    // Heap positions start at 1, so At(1) is the earliest entry left: 5.0, ahead of 6.0.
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
    // Only t is due. Its removal moves x from position 4 to the top, where 9 has to sink below a
    // 5.
    scheduler.RunDue(0.0);
    ASSERT_EQ(scheduler.GetCount(), 3u);
    // x moved to the top and sank; both children equal: the left one came up.
    scheduler.RunDue(5.0);
    // With L gone, R fires next and x, due at 9, stays queued.
    EXPECT_EQ(runs, (std::vector<std::string>{"t@0", "L@5", "R@5"}));
}

TEST(TriggerScheduler, anEntryDueLaterThanNowShouldWait)
{
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    AddOwned(scheduler, 10.0, new RecordingHandler(runs, "h"));
    // Just short of the due time nothing runs; the comparison includes the due time itself, as the
    // next call shows.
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
    // Queued without AddOwned, so the creation reference stays with the test and the handler
    // outlives its run.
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
    // Queues more work from inside Fire, so RunDue has to look at the top of the heap again after
    // each handler instead of working from a list made at the start.
    class Chaining final : public TriggerHandler {
    public:
        Chaining(TriggerScheduler& s, std::vector<std::string>& r) : m_scheduler(s), m_runs(r) {}
        void Fire(double) override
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
    // With now at 3.0, the entry added for 2.0 still runs in this call, while the one for 8.0
    // remains as the single entry counted below.
    scheduler.RunDue(3.0);
    EXPECT_EQ(runs, (std::vector<std::string>{"chain", "due@2"}));
    EXPECT_EQ(scheduler.GetCount(), 1u);
}

TEST(TriggerScheduler, destroyingTheSchedulerShouldReleaseQueuedHandlers)
{
    std::vector<std::string> runs;
    // Declared outside the inner scope because the handler's destructor writes to it while the
    // scheduler is being destroyed.
    bool gone = false;
    {
        TriggerScheduler scheduler;
        AddOwned(scheduler, 1.0, new RecordingHandler(runs, "h", &gone));
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(runs.empty());
}

namespace {

// Counts into integers of the test, so several handlers can share one tally and it survives their
// deletion. GetOwner gives the pointer that CancelAll matches against.
class OwnedHandler final : public TriggerHandler {
public:
    OwnedHandler(const void* owner, int& fired, int& cancelled) : m_owner(owner), m_fired(fired), m_cancelled(cancelled)
    {
    }
    void Fire(double) override { ++m_fired; }
    const void* GetOwner() const override { return m_owner; }
    void Cancel() override { ++m_cancelled; }

private:
    const void* m_owner;
    int& m_fired;
    int& m_cancelled;
};

} // namespace

TEST(TriggerScheduler, sixtyFiveHandlersShouldGrowTheQueueTo128AndAllFire)
{
    int fired = 0, cancelled = 0;
    TriggerScheduler scheduler;
    EXPECT_EQ(scheduler.GetCapacity(), 64u);
    // Due times run from 65 down to 1, so each new entry is the earliest so far and climbs to the
    // top. The 65th no longer fits into 64 places and doubles the capacity.
    for (int i = 0; i < 65; ++i)
        AddOwned(scheduler, 65.0 - i, new OwnedHandler(nullptr, fired, cancelled));
    EXPECT_EQ(scheduler.GetCapacity(), 128u);
    scheduler.RunDue(100.0);
    EXPECT_EQ(fired, 65);
}

TEST(TriggerScheduler, aHandlerScheduledTwiceShouldFireTwiceAndHoldTwoReferencesMeanwhile)
{
    int fired = 0, cancelled = 0;
    TriggerScheduler scheduler;
    auto* handler = new OwnedHandler(nullptr, fired, cancelled);
    scheduler.Schedule(handler, 0.0);
    scheduler.Schedule(handler, 0.0);
    // A null handler is ignored: the count below stays at 2.
    scheduler.Schedule(nullptr, 0.0);
    EXPECT_EQ(scheduler.GetCount(), 2u);
    // One creation reference plus one for each of the two entries.
    EXPECT_EQ(handler->GetReferenceCount(), 3);
    // A time this large lies past the due times Schedule gave the entries, so both are due.
    scheduler.RunDue(1e18);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(handler->GetReferenceCount(), 1);
    handler->Release();
}

TEST(TriggerScheduler, clearAndDestroyShouldReleaseWithoutFiring)
{
    int fired = 0, cancelled = 0;
    bool gone = false;
    std::vector<std::string> runs;
    TriggerScheduler scheduler;
    AddOwned(scheduler, 1.0, new RecordingHandler(runs, "h", &gone));
    scheduler.Clear();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(scheduler.GetCount(), 0u);

    ASSERT_TRUE(TriggerScheduler::Create());
    AddOwned(*TriggerScheduler::Get(), 1.0, new OwnedHandler(nullptr, fired, cancelled));
    // Destroy also drops the global pointer, so Get returns null afterwards.
    TriggerScheduler::Destroy();
    EXPECT_EQ(TriggerScheduler::Get(), nullptr);
    EXPECT_EQ(fired, 0);
    // Emptying the queue this way doesn't call Cancel either; the handlers are just released.
    EXPECT_EQ(cancelled, 0);
}

TEST(TriggerScheduler, cancelAllShouldRemoveExactlyThatOwnersEntries)
{
    int firedA = 0, cancelledA = 0, firedB = 0, cancelledB = 0;
    // Owners are told apart by address, so the equal values don't matter.
    const int ownerA = 0, ownerB = 0;
    TriggerScheduler scheduler;
    for (int i = 0; i < 5; ++i) {
        // The two owners' due times interleave (1, 1.5, 2, 2.5 and so on), so CancelAll has to
        // take entries out of the middle of the heap and leave the rest in valid order.
        AddOwned(scheduler, 1.0 + i, new OwnedHandler(&ownerA, firedA, cancelledA));
        AddOwned(scheduler, 1.5 + i, new OwnedHandler(&ownerB, firedB, cancelledB));
    }
    // An entry with no owner must survive the cancel too; it is tallied with owner B's.
    AddOwned(scheduler, 3.0, new OwnedHandler(nullptr, firedB, cancelledB));
    scheduler.CancelAll(&ownerA);
    EXPECT_EQ(cancelledA, 5);
    // Eleven entries were queued and five cancelled.
    EXPECT_EQ(scheduler.GetCount(), 6u);
    scheduler.RunDue(3.0);
    // Due by 3.0 are 1.5, 2.5 and the ownerless 3.0; 3.5, 4.5 and 5.5 wait for the next call.
    EXPECT_EQ(firedB, 3) << "the kept entries keep their due times";
    scheduler.RunDue(10.0);
    EXPECT_EQ(firedA, 0);
    EXPECT_EQ(firedB, 6);
    EXPECT_EQ(cancelledB, 0);
}

namespace {

// Plays the user interface: one request number counts as the current dialog, and close requests
// are recorded.
class DialogCalls final : public UIDialogCalls {
public:
    bool IsCurrentUIDialog(std::uint32_t request) override { return request == current; }
    void CloseUIDialog(std::uint32_t request) override { closed.push_back(request); }
    std::uint32_t current = 0;
    std::vector<std::uint32_t> closed;
};

} // namespace

TEST(UIDialogRangeCheck, aCheckWithoutADistanceShouldCloseItsDialogAtTheFirstCheckOnly)
{
    DialogCalls calls;
    calls.current = 7;
    SetUIDialogCalls(&calls);
    ASSERT_TRUE(TriggerScheduler::Create());
    StartUIDialogRangeCheck(0x50000001, 7, 0.0f);
    StartUIDialogRangeCheck(0x50000002, 8, 5.0f); // another dialog: it ends quietly
    ASSERT_EQ(TriggerScheduler::Get()->GetCount(), 2u);
    // Both checks run once. Request 7 is current and has no distance, so it is closed; request 8
    // isn't current, so nothing is closed for it. Neither queues itself again.
    TriggerScheduler::Get()->RunDue(1e18);
    EXPECT_EQ(calls.closed, (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
    TriggerScheduler::Destroy();
    // The calls object is a local, so the global pointer to it is cleared before it goes out of
    // scope.
    SetUIDialogCalls(nullptr);
}
