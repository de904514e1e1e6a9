/*
 * Keeps the process clock and publishes its frame values. Install stores a clock, starts it and
 * only then sets g_ready; the free functions test that flag before they load the pointer. A Clock
 * derives its time from a timer reading plus an offset, and GlobalClock holds a SetTime request
 * back until its next Update.
 */
#include "core/time/Clock.h"

std::atomic<double> FrameTimerSeconds{0.0};
std::atomic<double> FrameTimeSeconds{0.0};

namespace clock_detail {

std::atomic<Clock*> g_globalClock{nullptr};
std::atomic<bool> g_ready{false};

} // namespace clock_detail

using namespace clock_detail;

Clock::Clock(TimerSource* source) : m_timer(source) {}

void Clock::Start()
{
    m_timer.Start();
    m_started = true;
}

double Clock::GetTimerTime()
{
    return m_timer.Read(false);
}

double Clock::GetTime()
{
    return GetTimerTime() + m_offset;
}

void Clock::Update()
{
    const double reading = m_timer.Read(true);
    if (reading > m_frameTimerValue) {
        m_frameTimerValue = reading;
        m_frameTime = reading + m_offset;
    }
}

void Clock::SetTime(double time, bool force)
{
    if (time > m_frameTime || force) {
        Update();
        // Tested again because Update may have carried the frame time past the requested time.
        if (time > m_frameTime || force) {
            // With the frame timer at 10, setting 100 gives an offset of 90, so a reading of 12
            // later means 102.
            m_offset = time - m_frameTimerValue;
            m_frameTime = time;
        }
    }
}

void GlobalClock::Update()
{
    if (m_pending) {
        // Must be cleared first: Clock::SetTime calls the virtual Update, which would otherwise
        // come back into this branch without end.
        m_pending = false;
        // A request for 500 made at timer 10 and applied at 10.25 sets 500.25. The qualified call
        // matters, as the override would merely record a new request.
        Clock::SetTime(GetTimerTime() - m_timerAtRequest + m_requestedTime, m_force);
        return;
    }
    Clock::Update();
}

void GlobalClock::SetTime(double time, bool force)
{
    // A second request before the next Update replaces the first.
    m_requestedTime = time;
    m_force = force;
    m_timerAtRequest = GetTimerTime();
    m_pending = true;
}

Clock* Clock::Get()
{
    Clock* clock = g_globalClock.load(std::memory_order_acquire);
    if (clock == nullptr) {
        clock = new GlobalClock();
        g_globalClock.store(clock, std::memory_order_release);
    }
    return clock;
}

void Clock::Install(Clock* clock)
{
    if (g_ready.load(std::memory_order_acquire))
        return;
    FrameTimeSeconds.store(0.0);
    FrameTimerSeconds.store(0.0);
    if (clock != nullptr) {
        // The global pointer takes a reference of its own. Taking it before the old one is
        // released keeps the clock alive when both are the same object.
        clock->AddRef();
        Clock* old = g_globalClock.exchange(clock, std::memory_order_acq_rel);
        if (old != nullptr)
            old->Release();
    }
    Get()->Start();
    // Stored last with release order, so a thread that sees the flag also sees the installed,
    // started clock.
    g_ready.store(true, std::memory_order_release);
}

bool Clock::IsReady()
{
    return g_ready.load(std::memory_order_acquire);
}

void Clock::ResetForTesting()
{
    g_ready.store(false, std::memory_order_release);
    Clock* old = g_globalClock.exchange(nullptr, std::memory_order_acq_rel);
    if (old != nullptr)
        old->Release();
    FrameTimeSeconds.store(0.0);
    FrameTimerSeconds.store(0.0);
}

double GetCurrentTimeSeconds()
{
    if (!g_ready.load(std::memory_order_acquire))
        return 0.0;
    return g_globalClock.load(std::memory_order_acquire)->GetTime();
}

double GetTimerSeconds()
{
    if (!g_ready.load(std::memory_order_acquire))
        return 0.0;
    return g_globalClock.load(std::memory_order_acquire)->GetTimerTime();
}

void UpdateFrameClock()
{
    if (!g_ready.load(std::memory_order_acquire))
        return;
    Clock* clock = g_globalClock.load(std::memory_order_acquire);
    clock->Update();
    FrameTimerSeconds.store(clock->GetFrameTimerValue(), std::memory_order_relaxed);
    FrameTimeSeconds.store(clock->GetFrameTime(), std::memory_order_relaxed);
}
