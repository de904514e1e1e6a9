/*
 * Fits a straight line through the latest samples of a value over time. AddSample keeps four
 * running sums in step with the ring, Fit works from those sums alone, and Shift adjusts both, so
 * a change to stored samples must change the sums too.
 */
#include "engine/shared/physics/aimove/ProgressEstimator.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "platform/base/Result.h"

namespace {
constexpr double kFitEpsilon = 0.0002;
}

void ProgressEstimator::AddSample(double time, double value)
{
    if (m_count == 0) m_firstTime = time;
    // Times are stored relative to the first sample since the last Clear, which keeps the squared
    // terms small, and Fit's intercept is the value at that moment.
    const double t = time - m_firstTime;
    if (m_count == kCapacity) {
        // In a full ring the start and end indices coincide, so the oldest sample leaves the sums
        // before its slot is overwritten.
        const Sample& old = m_samples[m_start];
        m_sumT -= old.t;
        m_sumX -= old.x;
        m_sumTX -= old.t * old.x;
        m_sumTT -= old.t * old.t;
        m_samples[m_start] = Sample{};
        m_start = (m_start + 1) % kCapacity;
        --m_count;
    }
    m_samples[m_end] = Sample{t, value};
    m_end = (m_end + 1) % kCapacity;
    ++m_count;
    m_sumT += t;
    m_sumX += value;
    m_sumTX += t * value;
    m_sumTT += t * t;
}

bool ProgressEstimator::Fit(double& slope, double& intercept) const
{
    const double n = static_cast<double>(m_count);
    // Samples (0, 10) and (1, 8) give det 2·1 - 1 = 1, slope (2·8 - 1·18) / 1 = -2 and intercept
    // (18 + 2) / 2 = 10. A single sample gives det 0 and fails.
    const double det = n * m_sumTT - m_sumT * m_sumT;
    if (m_count == 0 || std::fabs(det) <= kFitEpsilon) return false;
    slope = (n * m_sumTX - m_sumT * m_sumX) / det;
    intercept = (m_sumX - slope * m_sumT) / n;
    return true;
}

void ProgressEstimator::Clear()
{
    *this = ProgressEstimator{};
}

void ProgressEstimator::Shift(double delta)
{
    for (std::uint32_t i = 0; i < m_count; ++i) {
        Sample& s = m_samples[(m_start + i) % kCapacity];
        s.x += delta;
    }
    // Each x grows by delta, so Σx grows by n·delta and Σtx by delta·Σt. The slope is unchanged
    // and the intercept rises by delta.
    m_sumX += delta * static_cast<double>(m_count);
    m_sumTX += delta * m_sumT;
}

void ProgressEstimator::Serialize(Archive& archive)
{
    std::uint32_t count = m_count;
    WriteVarUInt(count, archive);
    if (archive.IsWriting()) {
        for (std::uint32_t i = 0; i < m_count; ++i) {
            Sample s = At(i);
            SerializeDoubleField(archive, s.t);
            SerializeDoubleField(archive, s.x);
        }
        return;
    }
    if (archive.IsInError()) {
        Clear();
        return;
    }
    // An archived ring larger than ours would write past it; one longer than the bytes left
    // is truncated. Both are refused before anything is read.
    if (count > kCapacity || count > archive.GetBytesLeft() / 16) {
        archive.SetError(E_FAIL);
        Clear();
        return;
    }
    // Reading the samples moves the archive on to whatever follows them.
    for (std::uint32_t i = 0; i < count; ++i) {
        Sample& s = m_samples[(m_start + i) % kCapacity];
        SerializeDoubleField(archive, s.t);
        SerializeDoubleField(archive, s.x);
    }
    // The archived samples are consumed but the tracker restarts: timings from another
    // session say nothing about progress now.
    Clear();
}
