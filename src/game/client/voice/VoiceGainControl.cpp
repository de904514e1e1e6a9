/*
 * Levels 16-bit voice samples in place toward a target loudness. Filter measures a frame's RMS,
 * moves a gain kept between calls toward target level over RMS, then scales the frame. The setters
 * turn times and percentages into the frame counts and sample levels Filter works with.
 */
#include "game/client/voice/VoiceGainControl.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace voice {

std::int32_t VoiceGainControl::FramesFor(std::int32_t ms) const
{
    if (samplesPerFrame_ <= 0) return 1;
    // At 160 samples per frame, 500 ms gives 500 * 50 / 1000 = 25 frames. The minimum of 1 keeps
    // the result usable as a divisor.
    const std::int32_t frames = ms * (8000 / samplesPerFrame_) / 1000;
    return frames < 1 ? 1 : frames;
}

void VoiceGainControl::SetRiseTime(std::int32_t ms)
{
    riseTime_ = ms;
    riseFrames_ = FramesFor(ms);
    riseCount_ = 0;
}

void VoiceGainControl::SetFallTime(std::int32_t ms)
{
    fallTime_ = ms;
    fallFrames_ = FramesFor(ms);
    fallCount_ = 0;
}

void VoiceGainControl::SetNoiseFloor(std::int32_t percent)
{
    noiseFloor_ = percent;
    noiseFloorLevel_ = percent * 32767 / 100;
}

void VoiceGainControl::SetTarget(std::int32_t percent)
{
    target_ = percent;
    targetLevel_ = 32767 * percent / 100;
}

void VoiceGainControl::Filter(std::int16_t* samples, int count)
{
    if (!enabled_ || count <= 0 || samples == nullptr) return;
    std::uint64_t sum = 0;
    std::uint64_t counted = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t s = samples[i];
        if (std::abs(s) > noiseFloorLevel_) {
            sum += static_cast<std::uint64_t>(static_cast<std::int64_t>(s) * s);
            ++counted;
        }
    }
    // A frame with nothing above the noise floor stays unscaled and leaves the gain alone.
    if (counted == 0) return;
    const double rms = std::sqrt(static_cast<double>(sum / counted));
    if (!(rms > 0.0)) return;
    const double delta = targetLevel_ / rms - gain_;
    if (delta > 0) {
        // Counting before dividing makes the first rise after SetRiseTime take the whole
        // difference, the second half of it, and so on down to 1/riseFrames_.
        if (riseCount_ < riseFrames_) ++riseCount_;
        gain_ += delta / riseCount_;
    } else {
        if (fallCount_ < fallFrames_) ++fallCount_;
        gain_ += delta / fallCount_;
    }
    // The scaled sample keeps bits 16 to 31 of sample x gain x 65536. The product is taken
    // in 64 bits and saturated to 32, so a large gain cannot overflow into undefined
    // behaviour; the result is then truncated to 16 bits as the filter always has.
    double scaled = gain_ * 65536.0;
    if (!(scaled < 9.2e18)) scaled = 9.2e18;
    if (scaled < -9.2e18) scaled = -9.2e18;
    const auto g = static_cast<std::int64_t>(scaled);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    for (int i = 0; i < count; ++i) {
        const std::int64_t s = samples[i];
        std::int64_t product;
        // After an overflow the product's sign is meaningless, so the operands' signs pick the
        // limit.
        if (__builtin_mul_overflow(s, g, &product)) product = (s < 0) != (g < 0) ? kMin : kMax;
        if (product > kMax) product = kMax;
        if (product < kMin) product = kMin;
        const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(product));
        // At gain 2, g is 131072: sample 1000 becomes 2000, while 20000 saturates and becomes
        // 32767.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 16));
    }
}

} // namespace voice
