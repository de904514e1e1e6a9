/*
 * Installs itself as the clock source and keeps its reading in an atomic, with a sleep counted and
 * then turned into an advance.
 */
#include "support/FakeClock.h"

#include <cmath>

#include <gtest/gtest.h>

namespace testsupport {

FakeClock::FakeClock(std::uint64_t startNanoseconds) : m_now(startNanoseconds)
{
    platform::SetClockSource(this);
}

FakeClock::~FakeClock()
{
    // A source installed later stays in place.
    if (&platform::GetClockSource() == this) platform::SetClockSource(nullptr);
}

void FakeClock::SleepNanoseconds(std::uint64_t ns)
{
    m_sleeps.fetch_add(1);
    m_slept.fetch_add(ns);
    AdvanceNanoseconds(ns);
}

void FakeClock::AdvanceSeconds(double seconds)
{
    EXPECT_GE(seconds, 0.0) << "a monotonic clock does not go back";
    // 0.0015 seconds becomes 1,500,000 ns; a negative value is reported but never cast to
    // unsigned.
    if (seconds > 0) AdvanceNanoseconds(static_cast<std::uint64_t>(std::llround(seconds * 1e9)));
}

void FakeClock::SetNanoseconds(std::uint64_t ns)
{
    EXPECT_GE(ns, m_now.load()) << "a monotonic clock does not go back";
    m_now.store(ns);
}

} // namespace testsupport
