/*
 * Checks the platform clock against two time sources: the system clock, and a fake that takes over
 * while a FakeClock object lives and gives way again when its scope ends. The millisecond calls
 * and the performance counter are treated as views of one nanosecond count, so readings of
 * different units can be compared. Sleeping goes through the same source, which lets a fake turn
 * waiting into a plain addition.
 */
#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

namespace {

TEST(Clock, withTheSystemSourceShouldNeverGoBackwards)
{
    std::int64_t a = platform::QueryPerformanceCounter();
    std::uint64_t t = platform::GetTickCount64();
    std::int64_t b = platform::QueryPerformanceCounter();
    EXPECT_LE(a, b);
    // t was read before b, so t scaled to nanoseconds may not exceed b. This needs one common
    // origin for both calls and milliseconds that are cut, not rounded up.
    EXPECT_LE(t * 1'000'000u, static_cast<std::uint64_t>(b));
    EXPECT_EQ(platform::QueryPerformanceFrequency(), 1'000'000'000);
}

TEST(Clock, shouldReadTheInstalledFakeAndRestoreTheSystemClockAfterwards)
{
    {
        testsupport::FakeClock clock(5'000'000'000ull);
        EXPECT_EQ(platform::TimeGetTime(), 5000u);
        EXPECT_EQ(platform::GetTickCount(), 5000u);
        EXPECT_EQ(platform::QueryPerformanceCounter(), 5'000'000'000);
        // 5,001,999,999 ns is one nanosecond short of 5002 ms, so rounding would show up as 5002.
        clock.AdvanceNanoseconds(1'999'999);
        EXPECT_EQ(platform::TimeGetTime(), 5001u) << "milliseconds are truncated, not rounded";
        EXPECT_EQ(platform::QueryPerformanceCounter(), 5'001'999'999);
    }
    EXPECT_GT(platform::GetTickCount64(), 0u);
    EXPECT_NE(platform::QueryPerformanceCounter(), 5'001'999'999);
}

TEST(Clock, timeGetTimeShouldWrapAt32BitsWhileTheTickCount64KeepsCounting)
{
    constexpr std::uint64_t kWrap = 1ull << 32;
    // Two milliseconds before 2^32 the low 32 bits read 0xFFFFFFFE; five more milliseconds give
    // 2^32 + 3, of which 32 bits keep 3.
    testsupport::FakeClock clock((kWrap - 2) * 1'000'000u);
    std::uint32_t before = platform::TimeGetTime();
    EXPECT_EQ(before, 0xFFFFFFFEu);
    clock.AdvanceMilliseconds(5);
    std::uint32_t after = platform::TimeGetTime();
    EXPECT_EQ(after, 3u);
    EXPECT_EQ(platform::GetTickCount(), 3u);
    // Unsigned subtraction works modulo 2^32: 3 - 0xFFFFFFFE = 5.
    EXPECT_EQ(static_cast<std::uint32_t>(after - before), 5u) << "differences stay right across the wrap";
    EXPECT_EQ(platform::GetTickCount64(), kWrap + 3);
}

TEST(Clock, sleepShouldAdvanceTheFakeClockInsteadOfWaiting)
{
    testsupport::FakeClock clock;
    platform::Sleep(250);
    // A sleep of zero adds no time but is still counted, hence two sleeps below.
    platform::Sleep(0);
    EXPECT_EQ(platform::TimeGetTime(), 250u);
    EXPECT_EQ(clock.SleepCount(), 2u);
    EXPECT_EQ(clock.SleptNanoseconds(), 250'000'000u);
}

TEST(Clock, sleepWithTheSystemClockShouldWaitAtLeastTheTimeAsked)
{
    std::int64_t start = platform::QueryPerformanceCounter();
    platform::Sleep(2);
    // Just a lower bound is tested, since the scheduler may wake the thread later.
    EXPECT_GE(platform::QueryPerformanceCounter() - start, 2'000'000);
}

} // namespace

// The frame loop's log says how long it waited for a processor: the count reads on this kernel and,
// as the thread runs and yields, never goes back.
TEST(Clock, theThreadsWaitForAProcessorShouldReadAndNeverGoBackwards)
{
    std::uint64_t first = 0;
    ASSERT_TRUE(platform::ThreadProcessorWaitMicroseconds(first)) << "no /proc/thread-self/schedstat";
    for (int i = 0; i < 100; ++i) platform::Sleep(0);
    std::uint64_t second = 0;
    ASSERT_TRUE(platform::ThreadProcessorWaitMicroseconds(second));
    EXPECT_GE(second, first);
}
