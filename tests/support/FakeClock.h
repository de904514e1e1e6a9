// A clock that only moves when a test moves it.
//
// While alive it is the process clock source (platform::SetClockSource), so TimeGetTime,
// QueryPerformanceCounter and friends read it; Sleep advances it by the time asked instead
// of waiting. Destruction restores the system clock. Readings are atomic so that a worker
// thread may read the clock while the test advances it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/Clock.h"

namespace testsupport {

class FakeClock final : public platform::ClockSource {
public:
    explicit FakeClock(std::uint64_t startNanoseconds = 0);
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::uint64_t NowNanoseconds() override { return m_now.load(); }
    void SleepNanoseconds(std::uint64_t ns) override;

    void AdvanceNanoseconds(std::uint64_t ns) { m_now.fetch_add(ns); }
    void AdvanceMilliseconds(std::uint64_t ms) { AdvanceNanoseconds(ms * 1'000'000u); }
    void AdvanceSeconds(double seconds);
    // Moves the clock to the given reading; a monotonic clock never goes back, so a
    // reading below the current one is a test mistake and fails the test.
    void SetNanoseconds(std::uint64_t ns);
    void SetMilliseconds(std::uint64_t ms) { SetNanoseconds(ms * 1'000'000u); }

    // How often Sleep was called, and the total it asked for.
    std::uint64_t SleepCount() const { return m_sleeps.load(); }
    std::uint64_t SleptNanoseconds() const { return m_slept.load(); }

private:
    std::atomic<std::uint64_t> m_now;
    std::atomic<std::uint64_t> m_sleeps{0};
    std::atomic<std::uint64_t> m_slept{0};
};

} // namespace testsupport
