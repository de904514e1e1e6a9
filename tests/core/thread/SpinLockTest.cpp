#include "core/thread/SpinLock.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(SpinLock, freeLockIsTakenAtOnceAndReleased)
{
    SpinLock lock;
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.Acquire(), 0u);
    EXPECT_TRUE(lock.IsHeld());
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
}

TEST(SpinLock, excludesOtherThreads)
{
    SpinLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock.Acquire();
                ++counter;
                lock.Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(SpinLock, waiterGetsTheLockAfterALongHold)
{
    SpinLock lock;
    lock.Acquire();
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        const std::uint32_t polls = lock.Acquire();
        EXPECT_LT(polls, SpinLock::kPollsPerYield);
        got = true;
        lock.Release();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // many yields' worth of polls
    EXPECT_FALSE(got.load());
    lock.Release();
    waiter.join();
    EXPECT_TRUE(got.load());
}
