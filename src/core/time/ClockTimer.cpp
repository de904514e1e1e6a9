/*
 * Combines a performance counter and a millisecond timer into one reading in seconds. Start
 * records the rates and the base point. Read copies both under the lock, works on the copy with
 * the lock released, then locks again to merge its result with what other threads stored
 * meanwhile. Milliseconds ignores the base point and scales the raw source.
 */
#include "core/time/ClockTimer.h"

#include "platform/kernel/Clock.h"

namespace clocktimer_detail {

class SystemTimerSource final : public TimerSource {
public:
    bool QueryPerformanceFrequency(std::int64_t* frequency) override
    {
        *frequency = platform::QueryPerformanceFrequency();
        return *frequency > 0;
    }
    std::int64_t QueryPerformanceCounter() override { return platform::QueryPerformanceCounter(); }
    std::uint32_t TimeGetTime() override { return platform::TimeGetTime(); }
};

} // namespace clocktimer_detail

TimerSource& GetSystemTimerSource()
{
    // Built on first use, so a timer constructed during static initialisation already finds it.
    static clocktimer_detail::SystemTimerSource source;
    return source;
}

ClockTimer::ClockTimer(TimerSource* source) : m_source(source != nullptr ? source : &GetSystemTimerSource()) {}

void ClockTimer::Start()
{
    std::int64_t frequency = 0;
    const bool haveCounter = m_source->QueryPerformanceFrequency(&frequency) && frequency > 0;
    const std::int64_t counter = haveCounter ? m_source->QueryPerformanceCounter() : 0;
    m_lock.Acquire();
    if (haveCounter) {
        m_rates.countsPerMillisecond = frequency / 1000;
        // Half a second of counts: at 10 MHz this is 5,000,000, with 10,000 counts per
        // millisecond.
        m_rates.tolerance = frequency / 2;
        m_rates.frequency = static_cast<double>(frequency);
    }
    if ((m_state.flags & kFlagStarted) == 0) {
        m_state.counterBase = counter;
        m_state.lastValue = 0.0;
        m_state.baseSeconds = 0.0;
        m_state.multimediaBase = m_source->TimeGetTime();
        // A counter slower than 1 kHz gives no counts per millisecond to compare with.
        m_state.flags = kFlagStarted | (haveCounter && m_rates.countsPerMillisecond > 0 ? 0 : kFlagFallback);
    }
    m_lock.Release();
}

double ClockTimer::Read(bool commit)
{
    m_lock.Acquire();
    State state = m_state;
    const Rates rates = m_rates;
    m_lock.Release();

    if ((state.flags & kFlagStarted) == 0)
        return 0.0;

    const std::uint32_t now = m_source->TimeGetTime();
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const std::uint32_t elapsed = now - state.multimediaBase;
    std::int64_t counter = 0;
    double reading;
    if ((state.flags & kFlagFallback) != 0) {
        reading = state.baseSeconds + elapsed / 1000.0;
    } else {
        counter = m_source->QueryPerformanceCounter();
        const std::int64_t delta = counter - state.counterBase;
        const std::int64_t expected = static_cast<std::int64_t>(elapsed) * rates.countsPerMillisecond;
        // At 10 MHz with 2000 ms elapsed, 20,000,000 counts are expected, and a delta from
        // 25,000,000 up or from 15,000,000 down is rejected. The lower test waits until more than
        // 500 ms are expected; before that its limit would be zero or negative.
        if (delta >= expected + rates.tolerance || (expected > rates.tolerance && delta <= expected - rates.tolerance)) {
            reading = state.baseSeconds + elapsed / 1000.0;
            // Set in the local copy, so it lasts only if this read is committed below.
            state.flags |= kFlagFallback;
        } else {
            reading = state.baseSeconds + static_cast<double>(delta) / rates.frequency;
        }
    }

    if (reading > state.lastValue) {
        state.lastValue = reading;
        // The three base values move together, so both differences restart from the same instant.
        // On the fallback path counter is still 0, which is harmless because that path does not
        // use counterBase.
        if (elapsed >= kRebaseMilliseconds) {
            state.baseSeconds = reading;
            state.multimediaBase = now;
            state.counterBase = counter;
        }
    }

    m_lock.Acquire();
    // Another thread may have stored a later reading since the copy was taken. This state is then
    // dropped and the stored value returned, so results do not step back.
    if (state.lastValue > m_state.lastValue) {
        if (commit)
            m_state = state;
        else
            m_state.lastValue = state.lastValue;
    }
    const double result = m_state.lastValue;
    m_lock.Release();
    return result;
}

std::int64_t ClockTimer::Milliseconds(std::uint32_t scale)
{
    m_lock.Acquire();
    const bool fallback = (m_state.flags & kFlagFallback) != 0;
    const std::int64_t countsPerMillisecond = m_rates.countsPerMillisecond;
    m_lock.Release();
    // The zero test also covers a timer not yet started, whose rates are still 0, and keeps the
    // division below valid.
    if (fallback || countsPerMillisecond <= 0)
        return static_cast<std::uint32_t>(m_source->TimeGetTime() * scale);
    // The product is formed in 128 bits: a nanosecond counter times a scale would pass 64 bits
    // after a few days of uptime.
    const __int128 product = static_cast<__int128>(m_source->QueryPerformanceCounter()) * scale;
    // At 10 MHz a counter of 50,000,000 with scale 2 gives 100,000,000 / 10,000 = 10,000, twice
    // the 5000 ms.
    return static_cast<std::int64_t>(product / countsPerMillisecond);
}

bool ClockTimer::IsStarted() const
{
    // Locked because a committing Read replaces the whole state block.
    m_lock.Acquire();
    const bool started = (m_state.flags & kFlagStarted) != 0;
    m_lock.Release();
    return started;
}

bool ClockTimer::IsFallback() const
{
    m_lock.Acquire();
    const bool fallback = (m_state.flags & kFlagFallback) != 0;
    m_lock.Release();
    return fallback;
}
