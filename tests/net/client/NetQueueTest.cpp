#include "net/client/NetQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// A record that counts its destruction.
int g_destroyed = 0;
class CountedItem final : public NetQueueItem {
public:
    explicit CountedItem(std::uint32_t v) : value(v) {}
    ~CountedItem() override { ++g_destroyed; }
    std::uint32_t GetItemKind() const override { return kRecord; }
    std::uint32_t value;
};
} // namespace

TEST(NetQueue, theLastProcessedItemShouldStayUntilANewerOneIsTaken)
{
    g_destroyed = 0;
    {
        NetQueue queue;
        EXPECT_EQ(queue.Take(), nullptr);
        queue.Push(new CountedItem(1));
        NetQueueItem* first = queue.Take();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<CountedItem*>(first)->value, 1u);
        EXPECT_EQ(queue.Take(), nullptr);
        EXPECT_EQ(g_destroyed, 0); // still the first link
        queue.Push(new CountedItem(2));
        NetQueueItem* second = queue.Take();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(static_cast<CountedItem*>(second)->value, 2u);
        EXPECT_EQ(g_destroyed, 1);
        queue.Push(new CountedItem(3));
    }
    EXPECT_EQ(g_destroyed, 3); // the cursor and the unread item go with the queue
}

TEST(NetQueue, oneProducerAndOneConsumerShouldPassEveryItemInOrder)
{
    constexpr std::uint32_t kItems = 20000;
    g_destroyed = 0;
    NetQueue queue;
    std::thread producer([&queue] {
        for (std::uint32_t i = 1; i <= kItems; ++i) queue.Push(new CountedItem(i));
    });
    std::uint32_t expected = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (expected <= kItems && std::chrono::steady_clock::now() < deadline) {
        if (NetQueueItem* item = queue.Take()) {
            ASSERT_EQ(static_cast<CountedItem*>(item)->value, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_EQ(expected, kItems + 1);
}

// The network thread's way of consuming: drain, then wait on the waker. No push may be missed
// by a consumer that went to sleep just as it came, or a wait runs to its long time-out.
TEST(NetQueue, aConsumerWaitingOnTheWakerShouldSeeEveryPushWithoutTimingOut)
{
    constexpr std::uint32_t kItems = 2000;
    platform::SocketWaker waker;
    ASSERT_TRUE(waker.IsValid());
    NetQueue queue;
    queue.SetWaker(&waker);
    std::thread producer([&queue] {
        for (std::uint32_t i = 1; i <= kItems; ++i) {
            queue.Push(new CountedItem(i));
            if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::uint32_t expected = 1;
    std::uint32_t timedOut = 0;
    while (expected <= kItems && timedOut == 0) {
        while (NetQueueItem* item = queue.Take()) {
            ASSERT_EQ(static_cast<CountedItem*>(item)->value, expected);
            ++expected;
        }
        if (expected <= kItems &&
            platform::WaitForSocketOrWake(platform::kInvalidSocket, &waker, 10000) == platform::SocketWaitResult::TimedOut)
            ++timedOut;
    }
    producer.join();
    queue.SetWaker(nullptr);
    EXPECT_EQ(timedOut, 0u);
    EXPECT_EQ(expected, kItems + 1);
}
