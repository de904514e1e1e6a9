// The two machine figures the quality detection needs: the processor clock (time-stamp
// ticks per millisecond) and the graphics card's fill rate (megapixels per second).
//
// The clock is counted over about 100 ms of wall time after two 200 ms warm-ups, with the
// thread raised under the normal scheduling policy where the system allows it (never a
// real-time policy: a busy loop there can starve the machine). The fill rate draws a
// full-screen pass 100 times per frame between a timing-frame query (kind 4) and an
// elapsed-ticks query (kind 5) for at most 2 s or 100 frames. Main thread only.
#pragma once

#include <cstdint>

// What the clock measurement reads; tests install their own.
class MeasurementClock {
public:
    virtual ~MeasurementClock() = default;
    virtual std::uint64_t ReadCounter();
    virtual std::uint32_t Milliseconds();
    virtual void Sleep(std::uint32_t milliseconds);
    // The thread's priority: false when it cannot be read (nothing is raised then).
    virtual bool GetPriority(int& priority);
    virtual bool SetPriority(int priority);
};

std::uint64_t ReadTimeStampCounter();
// Ticks per millisecond; 0 when the clock never moved.
float MeasureProcessorClock(MeasurementClock& clock);
float MeasureProcessorClock();

// The scene's full-screen pass renderer with the benchmark material, reduced to what the
// measurement needs. It is installed by the scene unit; without it the fill rate is 0.
class FullScreenPass {
public:
    virtual ~FullScreenPass() = default;
    // Loads the benchmark material, prepares its layer and the quad over the whole target.
    virtual bool Prepare() = 0;
    // One full-screen draw of the material.
    virtual void Draw() = 0;
    // Restores the material's states and releases it.
    virtual void Finish() = 0;
    // Whether the material wants multisampling off while it is measured.
    virtual bool DisablesMultisample() { return false; }
    // Whether the viewport is set to the whole primary target for the measurement.
    virtual bool WantsWholeTarget() { return true; }
};
FullScreenPass* GetFullScreenPass();
void SetFullScreenPass(FullScreenPass* pass);

// Megapixels per second, or 0.
float RunFillRateLoop(FullScreenPass& pass);
float MeasureFillRate();
