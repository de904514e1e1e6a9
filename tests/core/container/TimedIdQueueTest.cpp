/*
 * Checks two binary heaps ordered by a time or key. The queue numbers slots from 0 and stores each
 * node's slot in the node, which lets an id be rescheduled or removed from the middle. The trigger
 * heap numbers entries from 1 and offers just pushing and taking the top here. Both compare
 * strictly, so equal keys do not swap, and the tests pin down the slot order that follows from
 * this.
 */
#include "core/container/TimedIdQueue.h"
#include "core/container/TriggerHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Every node's index matches its slot and no parent is later than its child.
void ExpectHeapShape(const TimedIdQueue& queue)
{
    for (std::uint32_t i = 0; i < queue.Count(); ++i) {
        EXPECT_EQ(queue.At(i)->heapIndex, i);
        // The root has no parent. For the others the parent is at (i - 1) / 2, so slots 5 and 6
        // both belong to slot 2.
        if (i != 0) {
            EXPECT_LE(queue.At((i - 1) / 2)->dueTime, queue.At(i)->dueTime);
        }
    }
}

// Empties the queue. The id is copied before the pop, because the node should not be read once it
// has left the queue.
std::vector<std::uint64_t> DrainIds(TimedIdQueue& queue)
{
    std::vector<std::uint64_t> ids;
    while (const TimedIdQueue::Node* node = queue.Earliest()) {
        ids.push_back(node->id);
        queue.PopEarliest();
    }
    return ids;
}

} // namespace

TEST(TimedIdQueue, popsInDueOrderAndReschedulingMovesBothWays)
{
    TimedIdQueue queue;
    // Due times run from 10 to 80. Moving id 7 to 1 and id 1 to 100 puts them first and last in
    // the drained order.
    for (std::uint64_t id = 1; id <= 8; ++id) queue.Schedule(id, 10.0 * static_cast<double>(id));
    queue.Schedule(7, 1.0);  // towards the root
    queue.Schedule(1, 100.0); // towards the leaves
    ExpectHeapShape(queue);
    EXPECT_EQ(queue.Count(), 8u);
    EXPECT_EQ(DrainIds(queue), (std::vector<std::uint64_t>{7, 2, 3, 4, 5, 6, 8, 1}));
}

TEST(TimedIdQueue, equalDueTimesNeverSwap)
{
    TimedIdQueue queue;
    queue.Schedule(1, 5.0);
    queue.Schedule(2, 5.0);
    queue.Schedule(3, 5.0);
    EXPECT_EQ(queue.At(0)->id, 1u);
    EXPECT_EQ(queue.At(1)->id, 2u);
    // Rescheduling to the same time must not move the node either.
    queue.Schedule(3, 5.0);
    EXPECT_EQ(queue.At(2)->id, 3u);
}

TEST(TimedIdQueue, removeRepairsTheHeapAndRemovingTheLastOnlyShortens)
{
    TimedIdQueue queue;
    // 7 and 20 share no factor, so the ids get 20 different due times from 0 to 19 and the root is
    // unambiguous.
    for (std::uint64_t id = 1; id <= 20; ++id) queue.Schedule(id, static_cast<double>((id * 7) % 20));
    // The last slot leaves no hole to fill, so removing it must not disturb the root. Removing
    // slot 3 does leave one, and the heap has to be repaired around it.
    const std::uint64_t lastId = queue.At(queue.Count() - 1)->id;
    const TimedIdQueue::Node* first = queue.At(0);
    EXPECT_TRUE(queue.Remove(lastId));
    EXPECT_EQ(queue.At(0), first);
    EXPECT_EQ(queue.Count(), 19u);
    EXPECT_TRUE(queue.Remove(queue.At(3)->id));
    EXPECT_FALSE(queue.Remove(lastId));
    EXPECT_FALSE(queue.Contains(lastId));
    ExpectHeapShape(queue);
    const auto ids = DrainIds(queue);
    EXPECT_EQ(ids.size(), 18u);
    queue.Schedule(99, 1.0);
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Earliest(), nullptr);
}

TEST(TriggerHeap, theSixtyFifthPushDoublesTheCapacityAndKeepsTheOrder)
{
    TriggerHeap heap;
    int tags[65];
    // 37 and 65 share no factor, so the keys are 0 to 64 in scrambled order, without duplicates.
    for (int i = 0; i < 65; ++i) heap.Push(static_cast<double>((i * 37) % 65), &tags[i]);
    EXPECT_EQ(heap.Capacity(), 128u);
    EXPECT_EQ(heap.Count(), 65u);
    double previous = -1.0;
    while (!heap.Empty()) {
        const TriggerHeap::Entry entry = heap.TakeTop();
        EXPECT_GE(entry.key, previous);
        previous = entry.key;
    }
}

TEST(TriggerHeap, equalKeysKeepPushOrderAndPoppingTheLastLeavesStorageAlone)
{
    TriggerHeap heap(4);
    int a = 0;
    int b = 0;
    int c = 0;
    heap.Push(1.0, &a);
    heap.Push(1.0, &b);
    heap.Push(1.0, &c);
    EXPECT_EQ(heap.EntryAt(1).value, &a);
    EXPECT_EQ(heap.EntryAt(2).value, &b);
    EXPECT_EQ(heap.TakeTop().value, &a);
    // Taking the top moves the last entry, c, to slot 1. Its child b has an equal key, so c stays
    // there and will be taken before b.
    EXPECT_EQ(heap.EntryAt(1).value, &c); // the sift-down stops at the equal child
    heap.TakeTop();
    const TriggerHeap::Entry last = heap.EntryAt(1);
    heap.TakeTop();
    EXPECT_EQ(heap.Count(), 0u);
    // Slot 1 is read although the count is 0: taking the last entry lowers the count without
    // overwriting the slot.
    EXPECT_EQ(heap.EntryAt(1).value, last.value);
}
