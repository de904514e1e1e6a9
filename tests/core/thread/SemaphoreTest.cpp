#include "core/thread/Semaphore.h"

#include <thread>

#include <gtest/gtest.h>

#include "core/thread/Thread.h"

TEST(Semaphore, waitsTakeUnitsAndReleaseStopsAtTheMaximum)
{
    Semaphore semaphore(1, 2);
    ASSERT_TRUE(semaphore.IsOpen());
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(5));

    std::int32_t previous = -1;
    EXPECT_TRUE(semaphore.Release(2, &previous));
    EXPECT_EQ(previous, 0);
    previous = -1;
    EXPECT_FALSE(semaphore.Release(1, &previous)); // 3 would pass the maximum of 2
    EXPECT_EQ(previous, -1);
    EXPECT_FALSE(semaphore.Release(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(Semaphore, invalidCountsGiveAClosedSemaphore)
{
    struct Case {
        std::int32_t initial;
        std::int32_t maximum;
    };
    for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{3, 2}}) {
        Semaphore semaphore(c.initial, c.maximum);
        EXPECT_FALSE(semaphore.IsOpen()) << c.initial << "/" << c.maximum;
        EXPECT_FALSE(semaphore.Release());
        EXPECT_FALSE(semaphore.Wait(0));
    }
}

TEST(Semaphore, waiterWakesWhenAnotherThreadReleases)
{
    Semaphore semaphore(0, 1);
    std::thread releaser([&] {
        SleepMs(10, false);
        semaphore.Release();
    });
    EXPECT_TRUE(semaphore.Wait(kInfinite));
    releaser.join();
}

TEST(Semaphore, sameNameSharesOneCountWhileItLives)
{
    Semaphore first(0, 1, "Morvane_Debug_PID:42");
    EXPECT_FALSE(first.AlreadyExisted());
    {
        Semaphore second(1, 5, "Morvane_Debug_PID:42");
        EXPECT_TRUE(second.AlreadyExisted());
        EXPECT_TRUE(second.Release());
        EXPECT_FALSE(second.Release()); // the first one's maximum of 1 holds
    }
    EXPECT_TRUE(first.Wait(0));
    Semaphore unnamed(0, 1);
    EXPECT_FALSE(unnamed.AlreadyExisted());
}

TEST(Semaphore, nameIsFreeAgainWhenItsLastSemaphoreIsGone)
{
    {
        Semaphore first(1, 1, "QorinTestSemaphore");
        EXPECT_FALSE(first.AlreadyExisted());
    }
    Semaphore again(0, 1, "QorinTestSemaphore");
    EXPECT_FALSE(again.AlreadyExisted());
    EXPECT_FALSE(again.Wait(0));
}
