// The animation kit's playing side: bindings of animation tracks to bones, the default
// animation control (local time, playback speed, master weight, per-bone track weights as
// bytes, a cycle limit and an ease-in), and the animated skeleton that samples all of its
// controls and combines them into one local pose.
//
// Sampling reads the interleaved animation's frames spread evenly over its duration, blends
// translations and scales linearly and rotations on the short arc (normalised). Combining
// weighs every control's bone by (track weight / 255) x the control's weight; the part of a
// bone that the controls leave below a total of 1 comes from the skeleton's reference pose,
// and a total above 1 is normalised. Quaternions are (x, y, z, w) as everywhere in the kit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animkit/AnimKit.h"

namespace animkit {

// Which bone each transform track of an animation drives (-1: none).
struct AnimationBinding {
    enum class BlendHint : std::uint8_t { kNormal, kAdditive };
    const InterleavedAnimation* animation = nullptr;
    std::vector<std::int16_t> trackToBone;
    BlendHint blendHint = BlendHint::kNormal;
};

// Track i drives bone i, for every track of the animation.
AnimationBinding MakeIdentityBinding(const InterleavedAnimation& animation);

// A transform track at a time (clamped to [0, duration]); the identity without frames.
QsTransform SampleTrack(const InterleavedAnimation& animation, std::uint32_t track, float time);

// The 4x4 matrix of a transform: three basis columns (rotation scaled per axis, fourth
// element 0), then the translation with fourth element 1.
void ToMatrix(const QsTransform& t, float (&out)[16]) noexcept;

class DefaultAnimationControl {
public:
    static constexpr std::int32_t kUnlimitedCycles = -1;

    // The binding must outlive the control. cycleLimit -1 loops forever.
    DefaultAnimationControl(const AnimationBinding& binding, std::int32_t cycleLimit, bool easeIn,
                            std::uint32_t boneCount);

    const AnimationBinding& GetBinding() const noexcept { return *m_binding; }
    float GetDuration() const noexcept;
    // The played length: duration minus the end crop (never below 0).
    float GetPlayLength() const noexcept;
    float GetLocalTime() const noexcept { return m_localTime; }
    // Clamped to [0, play length].
    void SetLocalTime(float time) noexcept;
    float GetPlaybackSpeed() const noexcept { return m_playbackSpeed; }
    void SetPlaybackSpeed(float speed) noexcept { m_playbackSpeed = speed; }
    float GetMasterWeight() const noexcept { return m_masterWeight; }
    void SetMasterWeight(float weight) noexcept { m_masterWeight = weight; }
    // The control's own weight: master weight times the ease-in.
    float GetWeight() const noexcept;
    // Stored as the byte truncate(weight x 255), weights outside [0, 1] clamped first.
    void SetTrackWeight(std::uint32_t bone, float weight) noexcept;
    std::uint8_t GetTrackWeight(std::uint32_t bone) const noexcept;
    std::int32_t GetCycleLimit() const noexcept { return m_cycleLimit; }
    std::int32_t GetCompletedCycles() const noexcept { return m_cycles; }
    float GetEndCrop() const noexcept { return m_endCrop; }
    void SetEndCrop(float crop) noexcept { m_endCrop = crop > 0.0f ? crop : 0.0f; }
    // How long the control eases in from weight 0 (0: no ease).
    void SetEaseInTime(float seconds) noexcept { m_easeInTime = seconds; }

    // Advances local time by dt x speed. Unlimited controls wrap around the play length; a
    // limited one counts whole cycles and stays at the end of its last one.
    void Step(float dt) noexcept;
    bool IsAtEnd() const noexcept;

private:
    const AnimationBinding* m_binding;
    std::int32_t m_cycleLimit;
    bool m_easeIn;
    float m_easeInTime = 0.0f;
    float m_easedTime = 0.0f;
    float m_localTime = 0.0f;
    float m_playbackSpeed = 1.0f;
    float m_masterWeight = 1.0f;
    float m_endCrop = 0.0f;
    std::int32_t m_cycles = 0;
    std::vector<std::uint8_t> m_trackWeights;
};

class AnimatedSkeleton {
public:
    // The skeleton must outlive the animated skeleton.
    explicit AnimatedSkeleton(const Skeleton& skeleton) : m_skeleton(&skeleton) {}

    const Skeleton& GetSkeleton() const noexcept { return *m_skeleton; }
    void AddControl(DefaultAnimationControl* control);
    // False when the control is not here.
    bool RemoveControl(DefaultAnimationControl* control);
    const std::vector<DefaultAnimationControl*>& GetControls() const noexcept { return m_controls; }
    // Takes every control out, keeping their order.
    std::vector<DefaultAnimationControl*> TakeControls();
    void SetControls(std::vector<DefaultAnimationControl*> controls) { m_controls = std::move(controls); }

    // One transform per bone into localOut (see the header comment).
    void SampleAndCombine(QsTransform* localOut) const;

private:
    const Skeleton* m_skeleton;
    std::vector<DefaultAnimationControl*> m_controls;
    // Combining scratch, kept between calls so a frame allocates nothing.
    mutable std::vector<float> m_totals;
    mutable std::vector<QsTransform> m_sums;
};

} // namespace animkit
