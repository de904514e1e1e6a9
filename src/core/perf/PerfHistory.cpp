/*
 * Condenses a stream of samples into levels of falling detail, so a long span needs few values: at
 * 10 samples per level, a value in level 1 stands for ten raw samples and one in level 2 for a
 * hundred. AddSample passes means upward, and Average reads back from the newest value, weighting
 * each by the samples it stands for. The tick helpers at the top all count in nanoseconds of the
 * steady clock.
 */
#include "core/perf/PerfHistory.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

std::uint64_t HighResolutionFrequency() noexcept
{
    return 1000000000ull;
}

std::uint64_t MillisecondsToTicks(std::uint64_t milliseconds) noexcept
{
    // The product has to fit in 64 bits, which holds up to about 18 billion milliseconds, or 213
    // days.
    return (milliseconds * HighResolutionFrequency() + 500) / 1000;
}

std::uint64_t ReadHighResolutionCounter() noexcept
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void PerfHistory::AddSample(double x)
{
    for (std::size_t index = 0; index < m_levels.size(); ++index) {
        auto& level = m_levels[index];
        if (level.size() < m_samplesPerLevel) {
            level.push_back(x);
            return;
        }
        // With every level kept, the top one is a sliding window: its oldest value goes.
        if (index + 1 == m_levels.size() && m_levels.size() >= m_maxLevels) {
            level.erase(level.begin());
            level.push_back(x);
            return;
        }
        // Example at 10 per level: after samples 1 to 10, sample 11 leaves level 0 as {11}, and
        // the mean 5.5 goes on as the x of the next round.
        double sum = 0.0;
        for (double sample : level) sum += sample;
        const double mean = sum / static_cast<double>(level.size());
        level.clear();
        level.push_back(x);
        x = mean;
    }
    // Reached by the very first sample, or when every level was full and the last mean needs a new
    // one. The window case above keeps the level count from growing past m_maxLevels.
    m_levels.push_back(std::vector<double>{x});
}

double PerfHistory::Average(std::uint32_t n) const
{
    double sum = 0.0;
    double taken = 0.0;
    double wanted = n;
    double weight = 1.0;
    for (const auto& level : m_levels) {
        for (auto it = level.rbegin(); it != level.rend() && wanted > 0.0; ++it) {
            // The last value used may count only in part. With levels {11} and {5.5}, Average(3)
            // takes 11 once and 5.5 for two samples: 22 / 3, about 7.33.
            const double share = std::min(weight, wanted);
            sum += *it * share;
            taken += share;
            wanted -= share;
        }
        if (wanted <= 0.0) break;
        weight *= m_samplesPerLevel;
    }
    // Dividing by what was taken, not by n, keeps the mean right when fewer samples exist; an
    // empty history gives 0.
    return taken > 0.0 ? sum / taken : 0.0;
}

void PerfHistory::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        std::uint32_t count = static_cast<std::uint32_t>(m_levels.size());
        archive.SerializeUInt32(count);
        for (auto& level : m_levels) {
            std::uint32_t samples = static_cast<std::uint32_t>(level.size());
            archive.SerializeUInt32(samples);
            for (double& sample : level) SerializeDoubleField(archive, sample);
        }
        archive.SerializeUInt32(m_samplesPerLevel);
        archive.SerializeUInt32(m_maxLevels);
        return;
    }
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Each level needs at least its 4-byte sample count, so a larger number cannot be genuine.
    // Checking first stops a bad count from causing a huge allocation.
    if (count > archive.GetBytesLeft() / 4) {
        archive.SetError(E_FAIL);
        return;
    }
    std::vector<std::vector<double>> levels(count);
    for (auto& level : levels) {
        std::uint32_t samples = 0;
        if (archive.SerializeUInt32(samples) == nullptr) return;
        if (samples > archive.GetBytesLeft() / 8) {
            archive.SetError(E_FAIL);
            return;
        }
        level.resize(samples);
        for (double& sample : level)
            if (!SerializeDoubleField(archive, sample)) return;
    }
    std::uint32_t samplesPerLevel = 0;
    std::uint32_t maxLevels = 0;
    if (archive.SerializeUInt32(samplesPerLevel) == nullptr || archive.SerializeUInt32(maxLevels) == nullptr) return;
    // A level that is full at 0 samples, or no room for the levels read, would make every
    // later sample misbehave.
    if (samplesPerLevel == 0 || maxLevels == 0 || count > maxLevels) {
        archive.SetError(E_FAIL);
        return;
    }
    m_levels = std::move(levels);
    m_samplesPerLevel = samplesPerLevel;
    m_maxLevels = maxLevels;
}
