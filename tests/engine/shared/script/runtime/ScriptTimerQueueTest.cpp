/*
 * Checks the timer queue: a binary heap ordered by due time and then by scheduling order, over a
 * table of slots with its own free list. AddTimer takes a slot and schedules it in one step, and
 * the slot stays taken after its timer fired until it is freed. Advance moves the queue's time
 * forward and calls the owner for each due timer; the recorder here is that owner, notes the calls
 * and can act on the queue from inside them.
 */
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct ScriptTimerRecorder : ScriptTimerOwner {
    std::vector<ScriptTimerInfo> fired;
    std::function<void(const ScriptTimerInfo&)> then;
    void OnScriptTimer(const ScriptTimerInfo& info) override
    {
        // Recorded before then runs, so a callback that looks at fired.size() already counts its
        // own call.
        fired.push_back(info);
        if (then) then(info);
    }
    std::vector<std::uint32_t> Words() const
    {
        std::vector<std::uint32_t> words;
        for (const auto& f : fired)
            words.push_back(f.ownerWord);
        return words;
    }
};

// Every entry's slot names its heap position, and no child comes before its parent.
void ExpectHeapSound(const ScriptTimerQueue& q)
{
    for (std::uint32_t p = 0; p < q.QueuedCount(); ++p) {
        const auto& e = q.EntryAt(p);
        EXPECT_EQ(p, q.SlotAt(e.slot).heapPosition);
        if (p == 0) continue;
        // The parent of position p is (p - 1) / 2, so 5 and 6 both hang under 2. With equal due
        // times the parent must have the smaller sequence, which makes equal timers fire in
        // scheduling order.
        const auto& parent = q.EntryAt((p - 1) / 2);
        EXPECT_TRUE(parent.dueTime < e.dueTime || (parent.dueTime == e.dueTime && parent.sequence < e.sequence));
    }
}

TEST(ScriptTimerQueue, firesInDueOrderThenSchedulingOrder)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    const double dues[] = {5.0, 1.0, 3.0, 1.0, 2.0, 3.0, 0.5};
    std::uint32_t slot = 0;
    for (std::uint32_t i = 0; i < 7; ++i)
        q.AddTimer(slot, &r, dues[i], i);
    ExpectHeapSound(q);
    // Due at exactly 3.0 counts, so both timers at 3.0 fire and the one at 5.0 stays. Words 1 and
    // 3 share 1.0 and keep the order they were added in.
    q.Advance(3.0);
    EXPECT_EQ((std::vector<std::uint32_t>{6, 1, 3, 4, 2, 5}), r.Words());
    EXPECT_EQ(1u, q.QueuedCount());
    EXPECT_EQ(7u, q.SlotsInUse()); // fired slots stay taken
    EXPECT_DOUBLE_EQ(3.0, r.fired.back().currentTime);
    EXPECT_DOUBLE_EQ(3.0, q.LastFiredTime());
}

TEST(ScriptTimerQueue, rescheduledEqualTimesFollowTheLatestScheduling)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t a = 0, b = 0;
    q.AddTimer(a, &r, 1.0, 1);
    q.AddTimer(b, &r, 1.0, 2);
    q.SetDueTime(a, 1.0); // a is now the later of the two
    ExpectHeapSound(q);
    q.Advance(1.0);
    EXPECT_EQ((std::vector<std::uint32_t>{2, 1}), r.Words());
}

TEST(ScriptTimerQueue, advanceNeverGoesBack)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.Advance(10.0);
    q.AddTimer(s, &r, 4.0, 0);
    // 9.0 lies before the queue's time of 10.0, so nothing fires although the timer at 4.0 is long
    // due. Advancing to 10.0 again fires it.
    q.Advance(9.0);
    EXPECT_TRUE(r.fired.empty());
    EXPECT_DOUBLE_EQ(10.0, q.CurrentTime());
    q.Advance(10.0);
    EXPECT_EQ(1u, r.fired.size());
}

TEST(ScriptTimerQueue, aCallbackMayRescheduleItselfWithinTheSameAdvance)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.AddTimer(s, &r, 1.0, 7);
    r.then = [&](const ScriptTimerInfo& info) {
        // The slot is still taken while its callback runs, so it can be scheduled again. The due
        // times go 1, 2, 3, all within the one Advance to 5.0, and the third call stops.
        if (r.fired.size() < 3) q.Schedule(info.slot, &r, info.dueTime + 1.0, 7);
    };
    q.Advance(5.0);
    ASSERT_EQ(3u, r.fired.size());
    EXPECT_DOUBLE_EQ(3.0, r.fired[2].dueTime);
    EXPECT_FALSE(q.IsQueued(s));
}

TEST(ScriptTimerQueue, aCallbackMayGrowTheSlotTable)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.AddTimer(s, &r, 1.0, 0);
    r.then = [&](const ScriptTimerInfo&) {
        // The 100 new slots make the table grow in the middle of Advance, which therefore must not
        // keep a reference into the table across a callback. The new timers are due at 2.0 and
        // fire in the same call: 1 + 100 = 101.
        if (r.fired.size() == 1)
            for (int i = 0; i < 100; ++i) {
                std::uint32_t t = 0;
                q.AddTimer(t, &r, 2.0, 1);
            }
    };
    q.Advance(2.0);
    EXPECT_EQ(101u, r.fired.size());
    EXPECT_EQ(0u, q.QueuedCount());
}

TEST(ScriptTimerQueue, slotTableGrowsByTheRule)
{
    ScriptTimerQueue q;
    std::vector<std::uint32_t> sizes;
    std::uint32_t s = 0;
    for (std::uint32_t i = 0; i < 0x4000u + 0x4000u + 1u; ++i) {
        const std::uint32_t before = q.SlotCount();
        EXPECT_EQ(i, q.TakeSlot(s));
        if (q.SlotCount() != before) sizes.push_back(q.SlotCount());
    }
    std::vector<std::uint32_t> expected;
    // The table doubles from 8 up to 0x4000 and then grows by 0x4000 at a time. 0x8000 would
    // follow from either rule, 0xC000 only from the second.
    for (std::uint32_t n = 8; n <= 0x4000u; n *= 2)
        expected.push_back(n);
    expected.push_back(0x8000u);
    expected.push_back(0xC000u);
    EXPECT_EQ(expected, sizes);
}

TEST(ScriptTimerQueue, freedLowSlotsAreReusedFirst)
{
    ScriptTimerQueue q;
    std::uint32_t s = 0;
    for (int i = 0; i < 8; ++i)
        q.TakeSlot(s);
    q.TakeSlot(s); // grows to 16; the free list is 9..15
    EXPECT_EQ(8u, s);
    q.FreeSlot(2); // 2 < 2 * in use: to the front
    EXPECT_EQ(2u, q.FreeHead());
    EXPECT_EQ(2u, q.TakeSlot(s));
    // Slot 5 is freed with four in use, itself included, and 5 < 8 puts it in front; slot 6 is
    // freed with three, and 6 < 6 fails, so it goes to the end.
    for (std::uint32_t i = 0; i < 9; ++i)
        q.FreeSlot(i);
    EXPECT_EQ(0u, q.SlotsInUse());
    // 0..5 went to the front while many slots were in use; 6, 7 and 8 were appended.
    EXPECT_EQ(8u, q.FreeTail());
    EXPECT_EQ(5u, q.FreeHead());
}

TEST(ScriptTimerQueue, freeSlotIgnoresTheTailAndFreeSlots)
{
    ScriptTimerQueue q;
    std::uint32_t s = 0;
    q.TakeSlot(s);
    // Freeing a slot that is already on the free list would break its links, so these calls, like
    // those with an index outside the table, must change nothing.
    const std::uint32_t head = q.FreeHead(), tail = q.FreeTail(), used = q.SlotsInUse();
    q.FreeSlot(tail);
    q.FreeSlot(head);
    q.FreeSlot(kNoScriptTimerIndex);
    q.FreeSlot(1000);
    EXPECT_EQ(head, q.FreeHead());
    EXPECT_EQ(tail, q.FreeTail());
    EXPECT_EQ(used, q.SlotsInUse());
}

TEST(ScriptTimerQueue, scheduleOfAFreeOrTailSlotDoesNothing)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.TakeSlot(s);
    q.Schedule(q.FreeHead(), &r, 1.0, 0);
    q.Schedule(q.FreeTail(), &r, 1.0, 0);
    q.Schedule(kInvalidScriptTimerSlot, &r, 1.0, 0);
    EXPECT_EQ(0u, q.QueuedCount());
}

TEST(ScriptTimerQueue, getTimerInfoRefusesAllButQueuedSlots)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t queued = 0, taken = 0;
    q.AddTimer(queued, &r, 2.5, 9);
    q.TakeSlot(taken);
    q.Advance(1.0);
    ScriptTimerInfo info;
    ASSERT_TRUE(q.GetTimerInfo(queued, info));
    EXPECT_EQ(queued, info.slot);
    EXPECT_EQ(&r, info.owner);
    EXPECT_DOUBLE_EQ(2.5, info.dueTime);
    EXPECT_DOUBLE_EQ(1.0, info.currentTime);
    EXPECT_EQ(9u, info.ownerWord);
    for (const std::uint32_t bad :
         {taken, q.FreeHead(), q.FreeTail(), kInvalidScriptTimerSlot, kNoScriptTimerIndex, 99u})
        EXPECT_FALSE(q.GetTimerInfo(bad, info)) << bad;
    EXPECT_TRUE(q.Unqueue(queued));
    EXPECT_FALSE(q.GetTimerInfo(queued, info));
    EXPECT_FALSE(q.Unqueue(queued));
}

TEST(ScriptTimerQueue, siftOnALoneRootChangesNothing)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.AddTimer(s, &r, 1.0, 0);
    // Position 0 has no parent and, with one entry, no children, so each call must stop at once.
    q.SiftUp(0);
    q.SiftDown(0);
    q.Repair(0);
    EXPECT_EQ(0u, q.SlotAt(s).heapPosition);
    EXPECT_EQ(1u, q.QueuedCount());
}

TEST(ScriptTimerQueue, rescheduleKeepsOneEntryAndReportsWhetherQueued)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    q.AddTimer(s, &r, 5.0, 1);
    EXPECT_TRUE(q.Reschedule(s, &r, 1.0, 2));
    EXPECT_EQ(1u, q.QueuedCount());
    ScriptTimerInfo info;
    ASSERT_TRUE(q.GetTimerInfo(s, info));
    EXPECT_DOUBLE_EQ(1.0, info.dueTime);
    EXPECT_EQ(2u, info.ownerWord);
    q.Unqueue(s);
    // The answer tells whether an old entry was replaced; the timer is scheduled in either case.
    EXPECT_FALSE(q.Reschedule(s, &r, 3.0, 2));
    EXPECT_TRUE(q.IsQueued(s));
}

TEST(ScriptTimerQueue, removalsKeepTheHeapSound)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::vector<std::uint32_t> slots(200);
    // 200 timers share 101 possible due times, so many are equal (0 and 101 both get 0) and the
    // sequence has to settle their order.
    for (std::uint32_t i = 0; i < 200; ++i)
        q.AddTimer(slots[i], &r, (i * 37) % 101, i);
    for (std::uint32_t i = 0; i < 200; i += 3)
        q.Release(slots[i]);
    // The new times move timers both ways: 1 goes from 37 to 199, 190 from 61 to 10. Some of these
    // slots, such as 15, were released just above, and the heap must stay sound for them too.
    for (std::uint32_t i = 1; i < 200; i += 7)
        q.SetDueTime(slots[i], 200.0 - i);
    ExpectHeapSound(q);
    q.Advance(1000.0);
    for (std::size_t i = 1; i < r.fired.size(); ++i)
        EXPECT_LE(r.fired[i - 1].dueTime, r.fired[i].dueTime);
}

TEST(ScriptTimerQueue, freeingAQueuedSlotDropsItsTimer)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t a = 0, b = 0;
    q.AddTimer(a, &r, 1.0, 1);
    q.AddTimer(b, &r, 2.0, 2);
    // Freeing the slot also removes its heap entry; one left behind would fire for a slot that may
    // have been given out again.
    q.FreeSlot(a);
    q.Advance(5.0);
    EXPECT_EQ((std::vector<std::uint32_t>{2}), r.Words());
}

TEST(ScriptTimerQueue, shutdownCancelsEverythingAndLeavesAUsableQueue)
{
    ScriptTimerQueue q;
    ScriptTimerRecorder r;
    std::uint32_t s = 0;
    for (int i = 0; i < 20; ++i)
        q.AddTimer(s, &r, i, 0);
    q.Shutdown();
    EXPECT_EQ(0u, q.QueuedCount());
    EXPECT_EQ(0u, q.SlotCount());
    q.Advance(100.0);
    EXPECT_TRUE(r.fired.empty());
    EXPECT_EQ(0u, q.AddTimer(s, &r, 200.0, 0));
}

TEST(ScriptTimerQueue, nextUsedSlotSkipsFreeSlots)
{
    ScriptTimerQueue q;
    std::uint32_t s = 0;
    for (int i = 0; i < 4; ++i)
        q.TakeSlot(s);
    q.FreeSlot(1);
    // kNoScriptTimerIndex starts the walk and also ends it: it is returned once no used slot
    // follows.
    EXPECT_EQ(0u, q.NextUsedSlot(kNoScriptTimerIndex));
    EXPECT_EQ(2u, q.NextUsedSlot(0));
    EXPECT_EQ(kNoScriptTimerIndex, q.NextUsedSlot(3));
}

TEST(ScriptTimerQueue, processQueueLivesBetweenCreateAndDestroy)
{
    DestroyScriptTimerQueue();
    EXPECT_EQ(nullptr, GetScriptTimerQueue());
    CreateScriptTimerQueue();
    ScriptTimerQueue* q = GetScriptTimerQueue();
    ASSERT_NE(nullptr, q);
    // A second create keeps the existing queue, so pointers already handed out stay valid.
    CreateScriptTimerQueue();
    EXPECT_EQ(q, GetScriptTimerQueue());
    DestroyScriptTimerQueue();
    EXPECT_EQ(nullptr, GetScriptTimerQueue());
}

} // namespace
