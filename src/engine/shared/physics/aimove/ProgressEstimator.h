// The progress tracker of an AI move: a ring of the last 20 {time, distance} samples with
// running sums, so the least-squares slope (how fast the mover closes in) costs O(1) per frame.
//
// Guarantees:
//   - the ring never holds more than kCapacity samples; the 21st replaces the oldest;
//   - Fit fails (false, outputs untouched) when the samples do not span enough time;
//   - reading an archived tracker never writes past the ring: a count above kCapacity or
//     above the bytes left records E_FAIL, and the tracker is left empty either way.
#pragma once

#include <cstdint>

class Archive;

class ProgressEstimator {
public:
    static constexpr std::uint32_t kCapacity = 20;

    struct Sample {
        double t = 0.0;
        double x = 0.0;
    };

    void AddSample(double time, double value);
    // slope = (n·Σtx - Σt·Σx) / det, intercept = (Σx - slope·Σt) / n, det = n·Σt² - (Σt)².
    bool Fit(double& slope, double& intercept) const;
    void Clear();
    // Adds delta to every stored value (the target moved on by delta).
    void Shift(double delta);
    // Count, then the samples from the start index (16 bytes each). Reading leaves it empty.
    void Serialize(Archive& archive);

    std::uint32_t Count() const { return m_count; }
    const Sample& At(std::uint32_t i) const { return m_samples[(m_start + i) % kCapacity]; }

private:
    Sample m_samples[kCapacity];
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_count = 0;
    double m_firstTime = 0.0;
    double m_sumT = 0.0;
    double m_sumX = 0.0;
    double m_sumTX = 0.0;
    double m_sumTT = 0.0;
};
