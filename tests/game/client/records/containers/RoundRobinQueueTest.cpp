/*
 * Checks a queue that keeps one item list per key and serves the keys in turn. Adding a key
 * appends as many slots to a shared ring as its weight, and Take walks that ring with a running
 * counter, passing over slots whose key has nothing waiting. A key must therefore be added before
 * items can be queued under it, and its weight decides whether they can ever be reached. The later
 * tests cover removal, the computed turn of an item, and the saved form.
 */
#include "game/client/records/containers/RoundRobinQueue.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

constexpr std::uint32_t kA = 0xA;
constexpr std::uint32_t kB = 0xB;

class RoundRobinQueueTest : public ::testing::Test {
protected:
    RoundRobinQueue queue;

    // Drains the queue until Take fails, so it also moves the counter over each slot passed on the
    // way.
    std::vector<RoundRobinQueue::Item> TakeAll()
    {
        std::vector<RoundRobinQueue::Item> items;
        RoundRobinQueue::Item item = 0;
        while (queue.Take(item)) items.push_back(item);
        return items;
    }
};

TEST_F(RoundRobinQueueTest, servesKeysByWeightInRingOrder)
{
    ASSERT_TRUE(queue.AddKey(kA, 2));
    ASSERT_TRUE(queue.AddKey(kB, 1));
    for (RoundRobinQueue::Item item : {0xA1ull, 0xA2ull, 0xA3ull}) ASSERT_TRUE(queue.Enqueue(item, kA));
    ASSERT_TRUE(queue.Enqueue(0xB1, kB));
    EXPECT_EQ(4u, queue.GetTotal());

    RoundRobinQueue::Item item = 0;
    // The ring is A, A, B. Counters 0 to 2 give 0xA1, 0xA2 and 0xB1, and counter 3 wraps to slot 0
    // for 0xA3.
    const RoundRobinQueue::Item expected[] = {0xA1, 0xA2, 0xB1, 0xA3};
    for (RoundRobinQueue::Item want : expected) {
        ASSERT_TRUE(queue.Take(item));
        EXPECT_EQ(want, item);
    }
    EXPECT_EQ(4u, queue.GetCounter());
    // Emptied keys leave the queue map; an empty queue fails without moving the counter.
    EXPECT_EQ(0u, queue.GetQueues().Count());
    EXPECT_FALSE(queue.Take(item));
    EXPECT_EQ(4u, queue.GetCounter());
}

TEST_F(RoundRobinQueueTest, refusesItemsOfKeysNeverAdded)
{
    EXPECT_FALSE(queue.Enqueue(1, kA));
    EXPECT_EQ(0u, queue.GetTotal());
    EXPECT_EQ(0u, queue.GetQueues().Count());
}

TEST_F(RoundRobinQueueTest, takeFailsAfterOneCycleWhenOnlyWeightlessKeysHoldItems)
{
    ASSERT_TRUE(queue.AddKey(kA, 2));
    ASSERT_TRUE(queue.AddKey(kB, 0));
    ASSERT_TRUE(queue.Enqueue(0xB1, kB));
    RoundRobinQueue::Item item = 0;
    // The ring holds only A's two slots, and A has no items. Take visits both, leaves the counter
    // at 2 and gives up instead of looping forever; B's item stays queued.
    EXPECT_FALSE(queue.Take(item));
    EXPECT_EQ(2u, queue.GetCounter());
    EXPECT_EQ(1u, queue.GetTotal());
}

TEST_F(RoundRobinQueueTest, takeFailsAtOnceOnAnEmptyRing)
{
    ASSERT_TRUE(queue.AddKey(kB, 0));
    ASSERT_TRUE(queue.Enqueue(0xB1, kB));
    RoundRobinQueue::Item item = 0;
    // With no slot in the ring there is nothing to visit, so Take fails without moving the counter
    // even though an item is waiting.
    EXPECT_FALSE(queue.Take(item));
    EXPECT_EQ(0u, queue.GetCounter());
}

TEST_F(RoundRobinQueueTest, refusesWeightsThatWouldGrowTheRingPastItsBound)
{
    EXPECT_FALSE(queue.AddKey(kA, 0xFFFFFFFFu));
    EXPECT_TRUE(queue.AddKey(kA, RoundRobinQueue::kMaxRingSlots - 1));
    // One slot is left, so a weight of 2 must be refused whole, without leaving a weight entry for
    // B. A weight of 1 then fills the ring exactly to its bound.
    EXPECT_FALSE(queue.AddKey(kB, 2));
    EXPECT_FALSE(queue.GetWeights().Contains(kB));
    EXPECT_TRUE(queue.AddKey(kB, 1));
    EXPECT_EQ(RoundRobinQueue::kMaxRingSlots, queue.GetRingCount());
}

TEST_F(RoundRobinQueueTest, removingTheOnlyItemOfAKeyDropsItsQueue)
{
    ASSERT_TRUE(queue.AddKey(kA, 1));
    ASSERT_TRUE(queue.AddKey(kB, 1));
    ASSERT_TRUE(queue.Enqueue(0xA1, kA));
    ASSERT_TRUE(queue.Enqueue(0xB1, kB));
    // The item exists, but under B, so a removal that names A must not find it.
    EXPECT_FALSE(queue.RemoveItemOfKey(0xB1, kA));
    EXPECT_TRUE(queue.RemoveItemOfKey(0xA1, kA));
    EXPECT_FALSE(queue.GetQueues().Contains(kA));
    EXPECT_EQ((std::vector<RoundRobinQueue::Item>{0xB1}), TakeAll());
    EXPECT_EQ(2u, queue.GetCounter()); // A's slot was passed over
}

TEST_F(RoundRobinQueueTest, removeItemTakesOnlyTheFirstMatchOfTheFirstList)
{
    ASSERT_TRUE(queue.AddKey(kA, 1));
    ASSERT_TRUE(queue.AddKey(kB, 1));
    ASSERT_TRUE(queue.Enqueue(5, kA));
    ASSERT_TRUE(queue.Enqueue(5, kA));
    ASSERT_TRUE(queue.Enqueue(5, kB));
    // The same item is queued three times. One removal takes one of A's two copies, so the total
    // drops from 3 to 2 and B's copy stays.
    EXPECT_TRUE(queue.RemoveItem(5));
    EXPECT_EQ(2u, queue.GetTotal());
    EXPECT_EQ(1u, queue.GetQueues().FindValue(kA)->Count());
    EXPECT_EQ(1u, queue.GetQueues().FindValue(kB)->Count());
    EXPECT_TRUE(queue.Contains(5));
    EXPECT_FALSE(queue.RemoveItem(6));
}

TEST_F(RoundRobinQueueTest, clearingTheQueuesResetsTheTotal)
{
    ASSERT_TRUE(queue.AddKey(kA, 1));
    ASSERT_TRUE(queue.Enqueue(1, kA));
    queue.ClearQueues();
    EXPECT_EQ(0u, queue.GetTotal());
    EXPECT_FALSE(queue.Contains(1));
    RoundRobinQueue::Item item = 0;
    EXPECT_FALSE(queue.Take(item));
    EXPECT_EQ(0u, queue.GetCounter());
    // Clearing drops the items but keeps the ring, so A can take new items without being added
    // again.
    EXPECT_EQ(1u, queue.GetRingCount());
}

struct RotationCase {
    std::uint32_t f, c, b, d, e, expected;
};

TEST(RotationStep, followsTheCounterThroughTheKeysSlots)
{
    // The result is the counter value at which an item queued behind the waiting ones would be
    // taken. In the third case the key owns slots 3 and 4 of 7, so from counter 7 its turns are
    // 10, 11, 17 and 18; three items wait, and the next gets 18.
    const RotationCase cases[] = {
        {10, 7, 3, 1, 5, 23}, // inside the key's slots: e grows by g - d
        {5, 7, 1, 1, 0, 8},   // slots already past in this cycle: the next cycle
        {7, 7, 2, 3, 3, 18},  // slots still ahead
        {7, 0, 2, 3, 3, 0},   // empty ring
        {7, 7, 0, 3, 3, 0},   // weightless key
    };
    for (const RotationCase& c : cases)
        EXPECT_EQ(c.expected, RotationStep(c.f, c.c, c.b, c.d, c.e)) << c.f << " " << c.c << " " << c.b;
}

TEST_F(RoundRobinQueueTest, rotationStepOfAQueueReadsItsKeysState)
{
    ASSERT_TRUE(queue.AddKey(kA, 1));
    ASSERT_TRUE(queue.AddKey(kB, 3));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Enqueue(static_cast<RoundRobinQueue::Item>(i), kB));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.Enqueue(static_cast<RoundRobinQueue::Item>(100 + i), kA));
    // A owns slot 0 and B slots 1 to 3. From counter 2, B's turns come at 2, 3, 5, 6 and 7 for the
    // five waiting items, so the next is at 9. A's three items play no part.
    queue.SetCounter(2);
    // f = 2, c = 4, b = 3, d = 1, e = 5: g = 2 lies in B's slots, e becomes 6.
    EXPECT_EQ(0u + 4u * 2u + 2u + 1u - 2u, RotationStep(queue, kB));
    // A key the queue does not know gives 0.
    EXPECT_EQ(0u, RotationStep(queue, 0x77));
}

TEST_F(RoundRobinQueueTest, savedFormListsCounterRingQueuesWeightsFirstSlotsAndTotal)
{
    ASSERT_TRUE(queue.AddKey(7, 1));
    ASSERT_TRUE(queue.Enqueue(0x0000000200000001ull, 7));
    const Bytes expected = Hex("00000000"
                               " 01000000 07000000"
                               " 01 01 07000000 01000000 01000000 02000000"
                               " 01 01 07000000 01000000"
                               " 01 01 07000000 00000000"
                               " 01000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(queue));

    RoundRobinQueue back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    RoundRobinQueue::Item item = 0;
    ASSERT_TRUE(back.Take(item));
    EXPECT_EQ(0x0000000200000001ull, item);

    RoundRobinQueue copy(queue);
    EXPECT_EQ(expected, WriteRecord(copy));
}

TEST_F(RoundRobinQueueTest, anItemCountBeyondTheBytesLeftFails)
{
    // The item count reads as 268435455 with no bytes behind it. The read must fail on the count
    // itself, and the half-read key must not stay in the map.
    const Bytes bytes = Hex("00000000 00000000 01 01 07000000 FFFFFF0F");
    RoundRobinQueue back;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, back));
    EXPECT_EQ(0u, back.GetQueues().Count());
}

} // namespace
} // namespace records_test
