#include "core/thread/CriticalSection.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/thread/Thread.h"

TEST(CriticalSection, recordsItsOwnerAndCountThroughRecursiveEntry)
{
    CriticalSection section;
    EXPECT_EQ(section.GetOwner(), 0u);
    section.Enter();
    section.Enter();
    EXPECT_EQ(section.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(section.GetCount(), 2);
    section.Leave();
    EXPECT_EQ(section.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(section.GetCount(), 1);
    section.Leave();
    EXPECT_EQ(section.GetOwner(), 0u);
    EXPECT_EQ(section.GetCount(), 0);
}

TEST(CriticalSection, excludesOtherThreadsAndShowsWhoHoldsIt)
{
    CriticalSection section;
    std::uint32_t holder = 0;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::thread owner([&] {
        section.Enter();
        holder = GetCurrentThreadId();
        entered = true;
        while (!release)
            YieldThread();
        section.Leave();
    });
    while (!entered)
        YieldThread();
    EXPECT_EQ(section.GetOwner(), holder);
    EXPECT_NE(section.GetOwner(), GetCurrentThreadId());
    release = true;
    section.Enter(); // waits for the other thread's Leave
    EXPECT_EQ(section.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(section.GetCount(), 1);
    section.Leave();
    owner.join();
}

TEST(CriticalSection, keepsACounterExactUnderContention)
{
    CriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                section.Enter();
                ++counter;
                section.Leave();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}
