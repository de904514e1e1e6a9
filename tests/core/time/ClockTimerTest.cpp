#include "core/time/ClockTimer.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedTimerSource.h"

using timetest::ScriptedTimerSource;

TEST(ClockTimer, readsZeroBeforeStartAndCounterTimeAfter)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    EXPECT_EQ(timer.Read(true), 0.0);
    EXPECT_FALSE(timer.IsStarted());
    timer.Start();
    EXPECT_TRUE(timer.IsStarted());
    EXPECT_FALSE(timer.IsFallback());
    source.AdvanceMillisecondsOnly(250);
    source.AdvanceCounterOnly(250'500); // the counter's finer reading wins while it agrees
    EXPECT_DOUBLE_EQ(timer.Read(true), 0.2505);
}

TEST(ClockTimer, readingsNeverDecreaseWhenTheCounterStepsBack)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    timer.Start();
    source.Advance(100);
    const double first = timer.Read(true);
    EXPECT_DOUBLE_EQ(first, 0.1);
    source.AdvanceMillisecondsOnly(5);
    source.AdvanceCounterOnly(-20'000); // 20 ms back: a small disagreement, still trusted
    EXPECT_EQ(timer.Read(true), first);
    EXPECT_EQ(timer.Read(false), first);
    EXPECT_FALSE(timer.IsFallback());
    source.Advance(50);
    EXPECT_GT(timer.Read(true), first);
}

TEST(ClockTimer, counterLeapingASecondAheadMakesACommittedReadFallBackForGood)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    timer.Start();
    source.Advance(10);
    source.AdvanceCounterOnly(1'000'000); // one second ahead of the millisecond timer
    EXPECT_DOUBLE_EQ(timer.Read(true), 0.01);
    EXPECT_TRUE(timer.IsFallback());

    // The counter agrees again, but the timer no longer looks at it.
    source.Advance(40);
    source.AdvanceCounterOnly(-1'000'000);
    EXPECT_DOUBLE_EQ(timer.Read(true), 0.05);
    source.AdvanceCounterOnly(3'000'000);
    source.AdvanceMillisecondsOnly(1);
    EXPECT_DOUBLE_EQ(timer.Read(false), 0.051);
}

TEST(ClockTimer, uncommittedReadFollowsTheMillisecondTimerOnlyForThatRead)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    timer.Start();
    source.Advance(10);
    source.AdvanceCounterOnly(2'000'000);
    EXPECT_DOUBLE_EQ(timer.Read(false), 0.01);
    EXPECT_FALSE(timer.IsFallback());
    source.AdvanceCounterOnly(-2'000'000);
    source.Advance(10);
    source.AdvanceCounterOnly(300); // visible only while the counter is in use
    EXPECT_DOUBLE_EQ(timer.Read(false), 0.0203);
}

TEST(ClockTimer, stalledCounterIsJudgedWrongOnceHalfASecondHasPassed)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    timer.Start();
    source.AdvanceMillisecondsOnly(400); // within the tolerance: the stalled counter is believed
    EXPECT_EQ(timer.Read(true), 0.0);
    EXPECT_FALSE(timer.IsFallback());
    source.AdvanceMillisecondsOnly(700); // 1.1 s against a counter that has not moved
    EXPECT_DOUBLE_EQ(timer.Read(true), 1.1);
    EXPECT_TRUE(timer.IsFallback());
}

TEST(ClockTimer, withoutAPerformanceCounterItRunsOnMilliseconds)
{
    ScriptedTimerSource source;
    source.hasCounter = false;
    ClockTimer timer(&source);
    timer.Start();
    EXPECT_TRUE(timer.IsFallback());
    source.AdvanceMillisecondsOnly(1234);
    source.AdvanceCounterOnly(999);
    EXPECT_DOUBLE_EQ(timer.Read(true), 1.234);
    EXPECT_EQ(timer.Milliseconds(2), static_cast<std::int64_t>(source.milliseconds.load() * 2u));
}

TEST(ClockTimer, secondStartKeepsTheBasePoint)
{
    ScriptedTimerSource source;
    ClockTimer timer(&source);
    timer.Start();
    source.Advance(2000);
    timer.Start();
    EXPECT_DOUBLE_EQ(timer.Read(true), 2.0);
}

TEST(ClockTimer, longRunsKeepTheirPrecisionAcrossBaseMoves)
{
    ScriptedTimerSource source;
    source.milliseconds = 0xFFFFFFFFu - 150'000; // the millisecond timer wraps on the way
    ClockTimer timer(&source);
    timer.Start();
    double previous = 0.0;
    for (int step = 1; step <= 40; ++step) {
        source.Advance(10'000);
        const double reading = timer.Read(true);
        EXPECT_GT(reading, previous);
        EXPECT_NEAR(reading, step * 10.0, 1e-9);
        previous = reading;
    }
    EXPECT_FALSE(timer.IsFallback());
}

TEST(ClockTimer, millisecondsScaleTheRawCounterWithoutOverflow)
{
    ScriptedTimerSource source;
    source.counter = 9'000'000'000'000'000; // 9e9 s in microseconds
    ClockTimer timer(&source);
    timer.Start();
    EXPECT_EQ(timer.Milliseconds(1), 9'000'000'000'000);
    EXPECT_EQ(timer.Milliseconds(10000), 90'000'000'000'000'000); // counter x scale passes 64 bits
}

TEST(ClockTimer, threadsReadingAtOnceEachSeeANonDecreasingTime)
{
    ClockTimer timer; // the system clock
    timer.Start();
    std::atomic<int> decreases{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&timer, &decreases, t] {
            double last = 0.0;
            for (int i = 0; i < 20000; ++i) {
                const double now = timer.Read((i + t) % 2 == 0);
                if (now < last)
                    ++decreases;
                last = now;
            }
        });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(decreases.load(), 0);
}
