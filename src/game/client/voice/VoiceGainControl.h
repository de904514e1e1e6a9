#pragma once

// Automatic gain control for captured frames: evens out the microphone level towards a
// target before encoding. The state lives on the thread that captures.

#include <cstdint>

namespace voice {

class VoiceGainControl {
public:
    explicit VoiceGainControl(int samplesPerFrame = 160) : samplesPerFrame_(samplesPerFrame) {}

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetRiseTime(std::int32_t ms);
    void SetFallTime(std::int32_t ms);
    void SetNoiseFloor(std::int32_t percent);
    void SetTarget(std::int32_t percent);

    // Changes the frame in place.
    void Filter(std::int16_t* samples, int count);

    double Gain() const { return gain_; }
    std::int32_t RiseFrames() const { return riseFrames_; }
    std::int32_t FallFrames() const { return fallFrames_; }
    std::int32_t TargetLevel() const { return targetLevel_; }
    std::int32_t NoiseFloorLevel() const { return noiseFloorLevel_; }

private:
    std::int32_t FramesFor(std::int32_t ms) const;

    int samplesPerFrame_;
    bool enabled_ = false;
    std::int32_t riseTime_ = 0;
    std::int32_t fallTime_ = 0;
    std::int32_t noiseFloor_ = 0;
    std::int32_t target_ = 0;
    std::int32_t riseFrames_ = 1;
    std::int32_t fallFrames_ = 1;
    std::int32_t riseCount_ = 1;
    std::int32_t fallCount_ = 1;
    std::int32_t targetLevel_ = 0;
    std::int32_t noiseFloorLevel_ = 0;
    double gain_ = 1.0;
};

} // namespace voice
