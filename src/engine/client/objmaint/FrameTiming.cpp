/*
 * Answers timing questions from two stored frame values and the kernel's performance counter, so
 * frame reads agree until those values are next stored while Counter follows real time.
 */
#include "core/time/Clock.h"
#include "engine/client/objmaint/ObjectMaintNeighbours.h"
#include "engine/shared/random/Random.h"
#include "platform/kernel/Clock.h"

double FrameTiming::FrameClock() const
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

double FrameTiming::FrameTimer() const
{
    return FrameTimerSeconds.load(std::memory_order_relaxed);
}

std::uint64_t FrameTiming::Counter() const
{
    return static_cast<std::uint64_t>(platform::QueryPerformanceCounter());
}

std::uint64_t FrameTiming::Frequency() const
{
    // Read once per process and kept.
    static const auto frequency = static_cast<std::uint64_t>(platform::QueryPerformanceFrequency());
    return frequency;
}

float FrameTiming::RandomInRange(float low, float high) const
{
    return RandomFloatInRange(low, high);
}

FrameTiming& FrameTiming::Default()
{
    // Built on the first call and shared by later callers, so the reference stays valid.
    static FrameTiming timing;
    return timing;
}
