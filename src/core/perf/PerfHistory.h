// PerfHistory: the multi-level sample history of performance counters and timers.
//
// Level 0 holds raw samples; when a level is full (samplesPerLevel samples) its mean moves
// up one level and the level starts again with the new sample. With maxLevels full levels
// the top level becomes a sliding window. Average(n) approximates the mean of the latest n
// raw samples through the levels.
//
// Stored form: level count, per level its sample count and the samples (8-byte floats), then
// samplesPerLevel and maxLevels. Reading checks every count against the bytes left and
// refuses (E_FAIL) a samplesPerLevel or maxLevels of 0 and more levels than maxLevels; a
// refused or short record leaves the history as it was.
#pragma once

#include <cstdint>
#include <vector>

class Archive;

class PerfHistory {
public:
    void AddSample(double x);
    double Average(std::uint32_t n) const;
    void Serialize(Archive& archive);

    const std::vector<std::vector<double>>& Levels() const noexcept { return m_levels; }
    std::uint32_t SamplesPerLevel() const noexcept { return m_samplesPerLevel; }
    std::uint32_t MaxLevels() const noexcept { return m_maxLevels; }

private:
    std::vector<std::vector<double>> m_levels;
    std::uint32_t m_samplesPerLevel = 10;
    std::uint32_t m_maxLevels = 8;
};

// The high-resolution counter frequency (ticks per second): the monotonic nanosecond clock's.
std::uint64_t HighResolutionFrequency() noexcept;
// (milliseconds x frequency + 500) / 1000 in unsigned 64-bit arithmetic.
std::uint64_t MillisecondsToTicks(std::uint64_t milliseconds) noexcept;
// The high-resolution counter now.
std::uint64_t ReadHighResolutionCounter() noexcept;
