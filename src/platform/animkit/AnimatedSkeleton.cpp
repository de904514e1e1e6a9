/*
 * Plays interleaved animations on a skeleton: each control keeps its own clock and weights, and
 * the animated skeleton blends what the controls yield into one local pose. Callers step the
 * controls themselves; SampleAndCombine only reads their current time and weights and advances
 * nothing. Bindings, animations and controls are held by raw pointer, so they must outlive
 * whatever refers to them. The combining scratch buffers are mutable members, so one
 * AnimatedSkeleton must not be combined from two threads at once.
 */
#include "platform/animkit/AnimatedSkeleton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/base/NumberConversion.h"

namespace animkit {

namespace {

float Dot4(const std::array<float, 4>& a, const std::array<float, 4>& b) noexcept
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// A quaternion of almost no length has no direction to keep, so it becomes the identity instead of
// being divided by nearly zero.
void NormaliseRotation(std::array<float, 4>& q) noexcept
{
    const float length = std::sqrt(Dot4(q, q));
    if (length <= 1e-12f) {
        q = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const float inverse = 1.0f / length;
    for (float& c : q)
        c *= inverse;
}

QsTransform Lerp(const QsTransform& a, const QsTransform& b, float f) noexcept
{
    QsTransform out;
    // q and -q are the same rotation; flipping b when the dot product is negative keeps the blend
    // on the short arc.
    const float sign = Dot4(a.rotation, b.rotation) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        out.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * f;
        out.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * f;
        out.rotation[i] = a.rotation[i] * (1.0f - f) + sign * b.rotation[i] * f;
    }
    NormaliseRotation(out.rotation);
    return out;
}

} // namespace

// The binding stores the animation's address, so the animation must outlive it.
AnimationBinding MakeIdentityBinding(const InterleavedAnimation& animation)
{
    AnimationBinding binding;
    binding.animation = &animation;
    binding.trackToBone.resize(animation.transformTracks);
    for (std::uint32_t i = 0; i < animation.transformTracks; ++i)
        binding.trackToBone[i] = static_cast<std::int16_t>(i);
    return binding;
}

QsTransform SampleTrack(const InterleavedAnimation& animation, std::uint32_t track, float time)
{
    if (track >= animation.transformTracks || animation.transformTracks == 0) return {};
    const std::size_t frames = animation.transforms.size() / animation.transformTracks;
    if (frames == 0) return {};
    // With one frame or no positive duration there is nothing to interpolate; frame 0 starts the
    // array, so the track number is the index.
    if (frames == 1 || !(animation.duration > 0.0f)) return animation.transforms[track];
    const float clamped = std::clamp(time, 0.0f, animation.duration);
    // N frames span N - 1 intervals: 5 frames over 2 s at time 0.75 give position 1.5, an even
    // blend of frames 1 and 2. At the full duration the position is 4, and both indices stay on
    // the last frame.
    const float position = clamped / animation.duration * static_cast<float>(frames - 1);
    const auto first = std::min(static_cast<std::size_t>(position), frames - 1);
    const std::size_t second = std::min(first + 1, frames - 1);
    const float fraction = position - static_cast<float>(first);
    const QsTransform& a = animation.transforms[first * animation.transformTracks + track];
    const QsTransform& b = animation.transforms[second * animation.transformTracks + track];
    return fraction <= 0.0f ? a : Lerp(a, b, fraction);
}

void ToMatrix(const QsTransform& t, float (&out)[16]) noexcept
{
    const float x = t.rotation[0], y = t.rotation[1], z = t.rotation[2], w = t.rotation[3];
    // Each inner array is one basis column, so the output is column-major. Scaling whole columns
    // applies the scale before the rotation.
    const float columns[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)},
        {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)},
        {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)},
    };
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            out[c * 4 + r] = columns[c][r] * t.scale[c];
        out[c * 4 + 3] = 0.0f;
    }
    out[12] = t.translation[0];
    out[13] = t.translation[1];
    out[14] = t.translation[2];
    out[15] = 1.0f;
}

// --- DefaultAnimationControl ----------------------------------------------------------------

DefaultAnimationControl::DefaultAnimationControl(const AnimationBinding& binding, std::int32_t cycleLimit, bool easeIn,
                                                 std::uint32_t boneCount)
    : m_binding(&binding), m_cycleLimit(cycleLimit), m_easeIn(easeIn), m_trackWeights(boneCount, 255)
{
}

float DefaultAnimationControl::GetDuration() const noexcept
{
    return m_binding->animation != nullptr ? m_binding->animation->duration : 0.0f;
}

float DefaultAnimationControl::GetPlayLength() const noexcept
{
    // A crop longer than the animation gives 0, and Step then leaves the local time alone.
    return std::max(0.0f, GetDuration() - m_endCrop);
}

void DefaultAnimationControl::SetLocalTime(float time) noexcept
{
    m_localTime = std::clamp(time, 0.0f, GetPlayLength());
}

float DefaultAnimationControl::GetWeight() const noexcept
{
    // An ease-in time of 0 gives full weight even with easing on. Otherwise the ramp is linear:
    // master weight 0.8, 0.25 s into a 0.5 s ease, gives 0.4.
    if (!m_easeIn || !(m_easeInTime > 0.0f)) return m_masterWeight;
    return m_masterWeight * std::min(1.0f, m_easedTime / m_easeInTime);
}

void DefaultAnimationControl::SetTrackWeight(std::uint32_t bone, float weight) noexcept
{
    if (bone >= m_trackWeights.size()) return;
    // Truncation loses a little: 0.5 becomes 127, which combines as about 0.498.
    m_trackWeights[bone] = static_cast<std::uint8_t>(std::clamp(weight, 0.0f, 1.0f) * 255.0f);
}

std::uint8_t DefaultAnimationControl::GetTrackWeight(std::uint32_t bone) const noexcept
{
    return bone < m_trackWeights.size() ? m_trackWeights[bone] : 0;
}

bool DefaultAnimationControl::IsAtEnd() const noexcept
{
    // A negative limit never ends; a limit of 0 is at its end from the start.
    return m_cycleLimit >= 0 && m_cycles >= m_cycleLimit;
}

namespace {

// Whole cycles of length in time; a step or speed too large for float arithmetic (time
// infinite) saturates rather than converting out of range.
std::int32_t CyclesPassed(float time, float length) noexcept
{
    // Floor, not truncation, so running backwards counts too: time -0.5 with length 2 is -1 cycle.
    return ClampToInteger<std::int32_t>(std::floor(time / length));
}

std::int32_t AddCycles(std::int32_t a, std::int32_t b) noexcept
{
    // Summed in 64 bits so the addition cannot overflow before it is clamped.
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

void DefaultAnimationControl::Step(float dt) noexcept
{
    // Easing follows elapsed time, not playback speed or direction, and goes on after the control
    // has ended because it precedes the early return.
    m_easedTime += std::fabs(dt);
    const float length = GetPlayLength();
    // A zero length must stop here, since the cycle count divides by it.
    if (!(length > 0.0f) || IsAtEnd()) return;
    float time = m_localTime + dt * m_playbackSpeed;
    if (time >= 0.0f && time < length) {
        m_localTime = time;
        return;
    }
    // With length 2, time 4.5 is 2 wraps and leaves 0.5; time -0.5 is -1 wrap and leaves 1.5. The
    // clamps below absorb rounding and infinite times.
    const std::int32_t wraps = CyclesPassed(time, length);
    if (m_cycleLimit < 0) {
        m_cycles = AddCycles(m_cycles, wraps);
        m_localTime = std::clamp(time - static_cast<float>(wraps) * length, 0.0f, length);
        return;
    }
    // Backward wraps lower the count, but not below 0.
    m_cycles = std::max(0, AddCycles(m_cycles, wraps));
    if (m_cycles >= m_cycleLimit) {
        m_localTime = length;
        return;
    }
    // Unlike an unlimited control, a limited one that runs back past its start stops at 0.
    m_localTime = time < 0.0f ? 0.0f : std::clamp(time - static_cast<float>(wraps) * length, 0.0f, length);
}

// --- AnimatedSkeleton -----------------------------------------------------------------------

void AnimatedSkeleton::AddControl(DefaultAnimationControl* control)
{
    // Null is dropped because SampleAndCombine dereferences each entry. A control added twice
    // contributes twice, and RemoveControl takes out only its first entry.
    if (control != nullptr) m_controls.push_back(control);
}

bool AnimatedSkeleton::RemoveControl(DefaultAnimationControl* control)
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), control);
    if (found == m_controls.end()) return false;
    m_controls.erase(found);
    return true;
}

std::vector<DefaultAnimationControl*> AnimatedSkeleton::TakeControls()
{
    std::vector<DefaultAnimationControl*> taken;
    taken.swap(m_controls);
    return taken;
}

// localOut needs room for BoneCount() transforms. Weighted samples are summed per bone, topped up
// from the reference pose, then normalised.
void AnimatedSkeleton::SampleAndCombine(QsTransform* localOut) const
{
    const std::size_t bones = m_skeleton->BoneCount();
    std::vector<float>& totals = m_totals;
    std::vector<QsTransform>& sums = m_sums;
    totals.assign(bones, 0.0f);
    sums.resize(bones);
    // A default QsTransform has unit scale and an identity rotation, which would bias the sums, so
    // they are zeroed explicitly.
    for (QsTransform& sum : sums) {
        sum.translation = {0, 0, 0, 0};
        sum.rotation = {0, 0, 0, 0};
        sum.scale = {0, 0, 0, 0};
    }
    for (const DefaultAnimationControl* control : m_controls) {
        const float controlWeight = control->GetWeight();
        const AnimationBinding& binding = control->GetBinding();
        if (!(controlWeight > 0.0f) || binding.animation == nullptr) continue;
        for (std::size_t track = 0; track < binding.trackToBone.size(); ++track) {
            const std::int16_t bone = binding.trackToBone[track];
            // Skips tracks that drive no bone and bindings made for a skeleton with more bones.
            if (bone < 0 || static_cast<std::size_t>(bone) >= bones) continue;
            const float w =
                controlWeight * static_cast<float>(control->GetTrackWeight(static_cast<std::uint32_t>(bone))) / 255.0f;
            if (!(w > 0.0f)) continue;
            const QsTransform sample =
                SampleTrack(*binding.animation, static_cast<std::uint32_t>(track), control->GetLocalTime());
            QsTransform& sum = sums[static_cast<std::size_t>(bone)];
            // The sign is taken against the running sum, so opposite-signed quaternions for one
            // rotation add up instead of cancelling.
            const float sign = Dot4(sum.rotation, sample.rotation) < 0.0f ? -1.0f : 1.0f;
            for (int i = 0; i < 4; ++i) {
                sum.translation[i] += sample.translation[i] * w;
                sum.scale[i] += sample.scale[i] * w;
                sum.rotation[i] += sample.rotation[i] * w * sign;
            }
            totals[static_cast<std::size_t>(bone)] += w;
        }
    }
    for (std::size_t bone = 0; bone < bones; ++bone) {
        const QsTransform reference =
            bone < m_skeleton->referencePose.size() ? m_skeleton->referencePose[bone] : QsTransform{};
        float total = totals[bone];
        QsTransform& sum = sums[bone];
        // A total of 0.25 takes 0.75 from the reference; a bone no control touched gets all of it.
        if (total < 1.0f) {
            const float rest = 1.0f - total;
            const float sign = Dot4(sum.rotation, reference.rotation) < 0.0f ? -1.0f : 1.0f;
            for (int i = 0; i < 4; ++i) {
                sum.translation[i] += reference.translation[i] * rest;
                sum.scale[i] += reference.scale[i] * rest;
                sum.rotation[i] += reference.rotation[i] * rest * sign;
            }
            total = 1.0f;
        }
        // Two controls at full weight with translations 2 and 4 give 6 / 2 = 3. The rotation needs
        // no division, as normalising removes the common factor.
        for (int i = 0; i < 4; ++i) {
            sum.translation[i] /= total;
            sum.scale[i] /= total;
        }
        NormaliseRotation(sum.rotation);
        localOut[bone] = sum;
    }
}

} // namespace animkit
