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
