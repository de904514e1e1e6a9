// A TimerSource whose performance counter and millisecond timer the test moves separately,
// so that the counter can step back, stall or leap against the millisecond timer.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/time/ClockTimer.h"

namespace timetest {

class ScriptedTimerSource final : public TimerSource {
public:
    static constexpr std::int64_t kFrequency = 1'000'000; // 1 MHz: one count per microsecond

    bool QueryPerformanceFrequency(std::int64_t* frequency) override
    {
        *frequency = hasCounter ? kFrequency : 0;
        return hasCounter;
    }
    std::int64_t QueryPerformanceCounter() override { return counter.load(); }
    std::uint32_t TimeGetTime() override { return milliseconds.load(); }

    // Both timers move together.
    void Advance(std::uint32_t ms)
    {
        milliseconds += ms;
        counter += static_cast<std::int64_t>(ms) * 1000;
    }
    void AdvanceCounterOnly(std::int64_t microseconds) { counter += microseconds; }
    void AdvanceMillisecondsOnly(std::uint32_t ms) { milliseconds += ms; }

    bool hasCounter = true;
    std::atomic<std::int64_t> counter{5'000'000'000};
    std::atomic<std::uint32_t> milliseconds{123456};
};

} // namespace timetest
