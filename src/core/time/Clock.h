// Clock: the program's sense of time, and the global clock the frame loop advances.
//
// A Clock reads its ClockTimer and adds an offset, so it can be set to another time (the
// server's) without touching the timer. Its frame values (frame timer value, frame time)
// move only in Update and never go backwards unless a SetTime is forced.
//
// The global clock: Clock::Install makes one clock (the default GlobalClock or a subclass of
// the caller's) the process clock, starts it and marks the clock ready. The frame loop calls
// UpdateFrameClock once per frame, which publishes the clock's frame values in
// FrameTimerSeconds and FrameTimeSeconds; game code reads those. Before Install, readings
// are 0. The global clock's SetTime takes effect at the next Update, advanced by the time
// that passed since the request.
//
// Threads: the timer may be read from any thread (the network thread reads the global clock
// at any time); Update and SetTime belong to the main thread; Install runs at start-up
// before other threads use the clock.
#pragma once

#include <atomic>

#include "core/object/RefCounted.h"
#include "core/time/ClockTimer.h"

class Clock : public RefCounted {
public:
    // Reference count 1, timer not started, offset and frame values 0. A null source means
    // the system timer.
    explicit Clock(TimerSource* source = nullptr);

    // Starts the timer.
    virtual void Start();
    // The timer's live reading (not committed).
    virtual double GetTimerTime();
    // The live time: timer reading plus offset (not the frame value).
    virtual double GetTime();
    // Commits a timer reading; when it is later than the frame timer value it becomes the
    // frame timer value and the frame time moves with it.
    virtual void Update();
    // Sets the clock's time to t: only forwards unless forced. A forced or later time updates
    // first, then moves the offset so that the frame time is t.
    virtual void SetTime(double time, bool force);

    bool IsStarted() const { return m_started; }
    double GetOffset() const { return m_offset.load(std::memory_order_relaxed); }
    double GetFrameTimerValue() const { return m_frameTimerValue; }
    double GetFrameTime() const { return m_frameTime; }
    ClockTimer& GetTimer() { return m_timer; }

    // The global clock, created (as a GlobalClock) when there is none.
    static Clock* Get();
    // Makes the given clock (or, with null, the existing or a new default one) the global
    // clock, starts it and marks it ready. Nothing once ready: the first install holds.
    static void Install(Clock* clock = nullptr);
    static bool IsReady();
    // The global clock's frame time, or 0 before a clock is ready (nothing is created).
    static double ReadyFrameTime() { return IsReady() ? Get()->GetFrameTime() : 0.0; }
    // Tests only: drops the global clock and the ready mark and zeroes the frame values.
    static void ResetForTesting();

protected:
    ~Clock() override = default;

    ClockTimer m_timer;
    // Read by GetTime on any thread while the main thread moves it.
    std::atomic<double> m_offset{0.0};
    double m_frameTimerValue = 0.0;
    double m_frameTime = 0.0;
    bool m_started = false;
};

// The default global clock: SetTime is recorded and applied at the next Update, advanced by
// the timer time that passed since the request.
class GlobalClock : public Clock {
public:
    explicit GlobalClock(TimerSource* source = nullptr) : Clock(source) {}

    void Update() override;
    void SetTime(double time, bool force) override;

    bool IsSetTimePending() const { return m_pending; }

protected:
    ~GlobalClock() override = default;

    double m_requestedTime = 0.0;
    double m_timerAtRequest = 0.0;
    bool m_force = false;
    bool m_pending = false;
};

// The global clock's frame values of the current frame, published by UpdateFrameClock.
extern std::atomic<double> FrameTimerSeconds;
extern std::atomic<double> FrameTimeSeconds;

// The global clock's live time; 0 before it is ready.
double GetCurrentTimeSeconds();
// The global clock's live timer reading; 0 before it is ready.
double GetTimerSeconds();
// Once per frame: updates the global clock and publishes its frame values. Nothing before
// the clock is ready.
void UpdateFrameClock();
