#include "core/thread/ThreadLocalSlot.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(ThreadLocalSlot, eachThreadSeesItsOwnValue)
{
    ThreadLocalSlot slot;
    EXPECT_EQ(slot.Get(), nullptr);
    int mine = 0;
    ASSERT_TRUE(slot.Set(&mine));
    EXPECT_EQ(slot.Get(), &mine);
    void* seenElsewhere = &mine;
    std::thread other([&] { seenElsewhere = slot.Get(); });
    other.join();
    EXPECT_EQ(seenElsewhere, nullptr);
}

TEST(ThreadLocalSlot, firstSetsRacingOnManyThreadsKeepOneSlot)
{
    ThreadLocalSlot slot;
    constexpr int kThreads = 8;
    int values[kThreads] = {};
    std::atomic<int> ready{0};
    std::atomic<int> correct{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            slot.Set(&values[t]);
            // Every thread's own value survives the others' first Set.
            for (int i = 0; i < 1000; ++i)
                std::this_thread::yield();
            if (slot.Get() == &values[t])
                ++correct;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(correct.load(), kThreads);
}
