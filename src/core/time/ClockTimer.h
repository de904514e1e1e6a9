// ClockTimer: the high-resolution timer under every Clock.
//
// It reads the performance counter and cross-checks it against the millisecond timer: a
// counter that runs ahead of or behind the millisecond timer by half a second or more is
// judged wrong, and the reading comes from the millisecond timer instead (for good, once a
// committed read has seen it). Without a performance counter the timer runs on the
// millisecond timer from the start. Readings are seconds since Start and never decrease.
//
// Several threads may read one timer: the state is copied and stored under a SpinLock and
// the reading is computed outside it.
//
// The readings come from a TimerSource; the system one reads platform/kernel's clock (and
// so follows its injectable clock source); tests give the two readings separately to drive
// the cross-check.
#pragma once

#include <cstdint>

#include "core/thread/SpinLock.h"

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Counts per second; false when there is no performance counter.
    virtual bool QueryPerformanceFrequency(std::int64_t* frequency) = 0;
    virtual std::int64_t QueryPerformanceCounter() = 0;
    // Milliseconds, wrapping at 2^32.
    virtual std::uint32_t TimeGetTime() = 0;
};

// The source that reads platform::QueryPerformanceCounter/Frequency and TimeGetTime.
TimerSource& GetSystemTimerSource();

class ClockTimer {
public:
    // A null source means the system one. The source must outlive the timer.
    explicit ClockTimer(TimerSource* source = nullptr);
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // Takes the frequency and, the first time, the base point. A second Start changes only
    // the frequency fields.
    void Start();
    // Seconds since Start (0 before it). With commit the state this read arrived at (a
    // switch to the millisecond timer, a moved base point) is kept; without, only the
    // largest reading is.
    double Read(bool commit);
    // The raw timer in milliseconds times scale (not relative to Start): counter x scale /
    // counts per millisecond, or on the millisecond timer its reading x scale as a 32-bit
    // product. The network layer stamps its packets with it.
    std::int64_t Milliseconds(std::uint32_t scale);

    bool IsStarted() const;
    // True once the timer runs on the millisecond timer alone.
    bool IsFallback() const;

    static constexpr std::uint32_t kFlagStarted = 1;
    static constexpr std::uint32_t kFlagFallback = 2;
    // After this long without a new base point, a reading becomes the new base point, so
    // that the millisecond difference never nears its 32-bit wrap.
    static constexpr std::uint32_t kRebaseMilliseconds = 100000;

private:
    // Copied as one block under the lock.
    struct State {
        std::uint32_t flags = 0;
        std::int64_t counterBase = 0;
        double lastValue = 0.0;
        double baseSeconds = 0.0;
        std::uint32_t multimediaBase = 0;
    };
    struct Rates {
        double frequency = 0.0;
        std::int64_t countsPerMillisecond = 0;
        std::int64_t tolerance = 0;
    };

    TimerSource* m_source;
    Rates m_rates;
    State m_state;
    mutable SpinLock m_lock;
};
