// FrameRateMeter: records the time of every rendered frame and derives the current frame
// rate and the slow-frame factor, a power of two from 1 to 32 that time-sliced work
// multiplies its budgets with so that the game keeps making progress when frames are rare.
//
// Guarantees: the history holds at most 2,048 frame times (the oldest is dropped); a pause
// of more than 2 seconds starts a fresh history and a fresh evaluation; the factor is
// re-evaluated at most every 0.25 seconds and is pinned to 16 while suspended. The meter
// reads the program's monotonic clock. Main thread only.
#pragma once

#include <cstdint>

class FrameRateMeter {
public:
    static constexpr std::uint32_t kCapacity = 2048;

    FrameRateMeter();

    // The process-wide meter.
    static FrameRateMeter& Instance();

    // Records the program clock's current time as a frame.
    void AddFrame();
    // Records a frame at the given time (seconds of the program clock).
    void AddFrameAt(double now);
    // Frames per second over the window: the newest samples back to the first one older
    // than window seconds, but at least minimumSamples of them. 0 with no usable span.
    void GetRate(double window, std::uint32_t minimumSamples, float& rate) const;
    float GetRate(double window, std::uint32_t minimumSamples) const
    {
        float rate = 0.0f;
        GetRate(window, minimumSamples, rate);
        return rate;
    }

    void Suspend() { ++m_suspendCount; }
    void Resume() { --m_suspendCount; }

    float GetSlowFrameFactor() const { return m_slowFrameFactor; }
    float GetLongWindowRate() const { return m_longWindowRate; }
    std::uint32_t GetSampleCount() const { return m_samples; }
    std::int32_t GetSuspendCount() const { return m_suspendCount; }
    double GetLastEvaluation() const { return m_lastEvaluation; }

    // Back to the state of a new meter.
    void Reset();

private:
    void EvaluateFactor(double now);
    std::uint32_t Newest() const { return (m_next + kCapacity - 1) % kCapacity; }

    std::uint32_t m_oldest = 0;
    std::uint32_t m_next = 0;
    std::uint32_t m_samples = 0;
    double m_ring[kCapacity];
    double m_lastEvaluation = -9999.0;
    float m_longWindowRate = 0.0f;
    float m_slowFrameFactor = 1.0f;
    std::int32_t m_suspendCount = 0;
};
