#include "core/thread/SyncEvent.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/thread/Thread.h"

TEST(SyncEvent, autoResetLetsOneWaitThroughPerSet)
{
    SyncEvent event;
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Set()); // a second set before a wait is not counted
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(10));
}

TEST(SyncEvent, manualResetStaysSignalledUntilReset)
{
    SyncEvent event(true, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(5));
}

TEST(SyncEvent, waitReturnsWhenAnotherThreadSets)
{
    SyncEvent event;
    std::thread setter([&] {
        SleepMs(10, false);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(kInfinite));
    setter.join();
}

TEST(SyncEvent, manualResetReleasesEveryWaiter)
{
    SyncEvent event(true);
    std::atomic<int> through{0};
    std::thread a([&] { through += event.Wait(5000) ? 1 : 0; });
    std::thread b([&] { through += event.Wait(5000) ? 1 : 0; });
    SleepMs(5, false);
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(through.load(), 2);
}

TEST(SyncEvent, closedEventFailsEveryCallAndReleasesWaiters)
{
    SyncEvent event;
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.Wait(kInfinite) ? 1 : 0; });
    SleepMs(5, false);
    event.Close();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(event.IsOpen());
    EXPECT_FALSE(event.Set());
    EXPECT_FALSE(event.Reset());
    EXPECT_FALSE(event.Wait(0));
    event.Close(); // closing twice is harmless
}
