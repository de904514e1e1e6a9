/*
 * Keeps frame times in a ring and turns them into a rate and a slow-frame factor. AddFrame reads
 * the clock and passes seconds to AddFrameAt, which stores the time and lets EvaluateFactor
 * refresh the factor from a two-second rate. The next slot equals the oldest slot plus the sample
 * count, modulo the capacity.
 */
#include "engine/shared/gametime/FrameRateMeter.h"

#include "platform/kernel/Clock.h"

FrameRateMeter::FrameRateMeter()
{
    Reset();
}

FrameRateMeter& FrameRateMeter::Instance()
{
    static FrameRateMeter meter;
    return meter;
}

void FrameRateMeter::Reset()
{
    m_oldest = 0;
    m_next = 0;
    m_samples = 0;
    for (double& t : m_ring)
        t = 0.0;
    // Far enough in the past that the next frame evaluates at once.
    m_lastEvaluation = -9999.0;
    m_longWindowRate = 0.0f;
    m_slowFrameFactor = 1.0f;
    m_suspendCount = 0;
}

void FrameRateMeter::AddFrame()
{
    const double now = static_cast<double>(platform::QueryPerformanceCounter()) /
                       static_cast<double>(platform::QueryPerformanceFrequency());
    AddFrameAt(now);
}

void FrameRateMeter::AddFrameAt(double now)
{
    if (m_samples > 0 && now - m_ring[Newest()] > 2.0) {
        // Restarting at the oldest slot keeps the indices consistent with zero samples; the old
        // times stay in the ring but no longer count.
        m_next = m_oldest;
        m_samples = 0;
        m_lastEvaluation = -9999.0;
    }
    // In a full ring the next slot is also the oldest; moving the oldest on first lets the write
    // below replace it.
    if (m_samples == kCapacity) {
        m_oldest = (m_oldest + 1) % kCapacity;
        m_samples = kCapacity - 1;
    }
    m_ring[m_next] = now;
    m_next = (m_next + 1) % kCapacity;
    ++m_samples;
    EvaluateFactor(now);
}

void FrameRateMeter::EvaluateFactor(double now)
{
    if (now - m_lastEvaluation > 0.25) {
        GetRate(2.0, 20, m_longWindowRate);
        const float rate = m_longWindowRate;
        // 20 frames a second gives factor 4. A history of one frame has rate 0 and gives 32.
        if (rate < 3.75f)
            m_slowFrameFactor = 32.0f;
        else if (rate < 7.5f)
            m_slowFrameFactor = 16.0f;
        else if (rate < 15.0f)
            m_slowFrameFactor = 8.0f;
        else if (rate < 30.0f)
            m_slowFrameFactor = 4.0f;
        else if (rate < 60.0f)
            m_slowFrameFactor = 2.0f;
        else
            m_slowFrameFactor = 1.0f;
        m_lastEvaluation = now;
    }
    // Stands outside the interval test, so a suspension acts on the very next frame; after Resume,
    // 16 stays until the next evaluation.
    if (m_suspendCount > 0) m_slowFrameFactor = 16.0f;
}

void FrameRateMeter::GetRate(double window, std::uint32_t minimumSamples, float& rate) const
{
    rate = 0.0f;
    if (m_samples == 0) return;
    const std::uint32_t newestIndex = Newest();
    const double newest = m_ring[newestIndex];
    const double limit = newest - window;
    std::uint32_t counted = 0;
    std::uint32_t index = newestIndex;
    double oldestCounted = newest;
    while (counted < m_samples) {
        const double t = m_ring[index];
        if (t < limit && counted >= minimumSamples) break;
        oldestCounted = t;
        ++counted;
        // Adding the capacity first keeps the unsigned index from going below 0: slot 0 steps to
        // 2047.
        index = (index + kCapacity - 1) % kCapacity;
    }
    if (counted == 0) return;
    const auto span = static_cast<float>(newest - oldestCounted);
    // A single frame has a span of 0, which must not become a divisor.
    if (span > 0.0002f) rate = static_cast<float>(counted) / span;
}
