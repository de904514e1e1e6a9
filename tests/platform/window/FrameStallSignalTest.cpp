/*
 * Checks a stall flag that ignores raises until it is enabled, merges several raises into one
 * pending stall for Take, and still counts each accepted raise, from whichever thread it comes.
 */
#include "platform/window/FrameStallSignal.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::FrameStallSignal;

TEST(FrameStallSignal, aDisabledSignalShouldIgnoreRaises)
{
    FrameStallSignal signal;
    EXPECT_FALSE(signal.Raise());
    EXPECT_FALSE(signal.IsPending());
    EXPECT_FALSE(signal.Take());
    EXPECT_EQ(signal.GetRaisedCount(), 0u);
}

TEST(FrameStallSignal, raisesBeforeATakeShouldCountAsOneStall)
{
    FrameStallSignal signal;
    signal.Enable(true);
    EXPECT_TRUE(signal.Raise());
    EXPECT_TRUE(signal.Raise());
    EXPECT_TRUE(signal.Take());
    EXPECT_FALSE(signal.Take());
    EXPECT_EQ(signal.GetRaisedCount(), 2u);
    EXPECT_TRUE(signal.Raise());
    signal.Enable(false); // the window went away: the pending stall goes with it
    EXPECT_FALSE(signal.Take());
}

TEST(FrameStallSignal, raisesFromOtherThreadsShouldReachTheMainThread)
{
    FrameStallSignal signal;
    signal.Enable(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&signal] {
            for (int i = 0; i < 1000; ++i)
                signal.Raise();
        });
    // Joining first makes the total exact: 4 threads with 1000 raises each give 4000, yet only one
    // stall is pending.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(signal.Take());
    EXPECT_EQ(signal.GetRaisedCount(), 4000u);
}
