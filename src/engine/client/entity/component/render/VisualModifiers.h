// Visual modifiers of a render component: timed effects that tint the entity, change its
// opacity, add a colour offset or turn it, each shaped by an envelope (fade in, sustain,
// fade out) and curves over time. A list keeps them by priority (higher first, equal ones in
// the order they came) and applies them from the last to the first, so the highest priority
// has the last word. Kinds 2 and 4 are held and counted, not applied here. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/client/render/scene/FadeTimer.h"
#include "engine/shared/gametime/Waveform.h"

// The part of a description every kind shares.
struct VisualModifierDescription {
    bool untilStopped = false;
    float fadeIn = 0.0f, sustain = 0.0f, fadeOut = 0.0f;
    bool relativeTime = true;
    Waveform strength = Waveform::WaveformConstant(1.0f);
    std::uint32_t priority = 5;
    float scale = 1.0f;
};

class VisualModifier : public FadeTimer {
public:
    explicit VisualModifier(const VisualModifierDescription& description);
    ~VisualModifier() override = default;
    virtual std::uint32_t GetKind() const = 0;

    // Envelope × scale × strength curve, clamped to 0..1, at the modifier time.
    float Strength(double modifierTime);
    // The time curves read: the modifier's own elapsed time or the modifier time.
    double CurveTime(double modifierTime) const { return m_relativeTime ? Elapsed() : modifierTime; }

    std::uint32_t priority = 5;
    float scale = 1.0f;
    std::uint32_t id = 0;

private:
    bool m_relativeTime = true;
    Waveform m_strength;
};

// v clamped to 0..1; NaN gives 0 (it is not above 0).
inline float ClampToUnit(float v)
{
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// 1 min, 2 b, 3 a - b, 4 a + b, 5 a × b, 6 b - a, 7 max; any other operation leaves a.
float CombineModifierValues(std::uint32_t operation, float a, float b);

class RotationModifier final : public VisualModifier {
public:
    RotationModifier(const VisualModifierDescription& description, std::uint32_t axisMode, const Vec3& axis,
                     const Waveform& angle, const Waveform& spinRate, double now);
    std::uint32_t GetKind() const override { return 1; }
    // The orientation turned by the modifier at the render time; frameStamp counts frames so
    // the spin advances once a frame.
    Quaternion Apply(const Quaternion& input, double renderTime, double modifierTime, std::uint32_t frameStamp);

private:
    std::uint32_t m_axisMode;
    Vec3 m_axis;
    Waveform m_angle, m_spinRate;
    float m_spinAngle = 0.0f;
    std::uint32_t m_frameStamp = 0;
    double m_lastSpinTime;
};

class OpacityModifier final : public VisualModifier {
public:
    OpacityModifier(const VisualModifierDescription& description, std::uint32_t operation, const Waveform& value)
        : VisualModifier(description), operation(operation), value(value)
    {
    }
    std::uint32_t GetKind() const override { return 3; }
    std::uint32_t operation;
    Waveform value;
};

class TintModifier final : public VisualModifier {
public:
    TintModifier(const VisualModifierDescription& description, std::uint32_t operation, const float (&scales)[3],
                 const Waveform (&curves)[3]);
    std::uint32_t GetKind() const override { return 5; }
    std::uint32_t operation;
    float channelScale[3];
    Waveform channel[3];
};

class ColourOffsetModifier final : public VisualModifier {
public:
    ColourOffsetModifier(const VisualModifierDescription& description, const float (&offsets)[4]);
    std::uint32_t GetKind() const override { return 6; }
    float offset[4];
};

// Kinds 2 and 4: kept in the list and counted; their application belongs to other code.
class HeldModifier final : public VisualModifier {
public:
    HeldModifier(const VisualModifierDescription& description, std::uint32_t kind)
        : VisualModifier(description), m_kind(kind)
    {
    }
    std::uint32_t GetKind() const override { return m_kind; }

private:
    std::uint32_t m_kind;
};

// What the render-modifier script node hands over: its kind (1 rotation, 2 and 4 held, 3
// opacity, 5 tint, 6 colour offset), the shared part and the fields of each kind.
struct VisualModifierNodeDescription {
    std::uint32_t kind = 0;
    VisualModifierDescription common;
    std::uint32_t axisMode = 1;
    Vec3 axis{0.0f, 0.0f, 1.0f};
    Waveform angle, spinRate;
    std::uint32_t operation = 2;
    Waveform value;
    float channelScale[3] = {1.0f, 1.0f, 1.0f};
    Waveform channel[3];
    float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class VisualModifierList {
public:
    // S_OK and the new id; E_FAIL for a null modifier.
    HRESULT Add(std::unique_ptr<VisualModifier> modifier, std::uint32_t* idOut);
    // The envelope's stop on the modifier with the id; E_FAIL when none has it.
    HRESULT Stop(std::uint32_t id);
    HRESULT SetScale(std::uint32_t id, float scale);
    // Advances the envelopes to the render time, drops the finished ones and applies the
    // rest to the colour (red, green, blue, opacity) and the second (added) colour.
    void Apply(double renderTime, double modifierTime, float (&colour)[4], float (&second)[4]);
    // The orientation after every rotation modifier, last first.
    Quaternion Rotate(const Quaternion& input, double renderTime, double modifierTime, std::uint32_t frameStamp);

    std::size_t Count() const noexcept { return m_list.size(); }
    const VisualModifier& At(std::size_t index) const { return *m_list[index]; }
    std::uint32_t RotationCount() const noexcept { return m_rotations; }
    std::uint32_t Kind4Count() const noexcept { return m_kind4; }
    // Set when a rotation modifier went (the drawn orientation must be recomputed once more).
    bool TakeRotationChanged() noexcept
    {
        const bool was = m_rotationChanged;
        m_rotationChanged = false;
        return was;
    }

private:
    void Counted(const VisualModifier& modifier, int delta);
    std::vector<std::unique_ptr<VisualModifier>> m_list;
    std::uint32_t m_rotations = 0, m_kind4 = 0;
    bool m_rotationChanged = false;
    double m_lastTime = 0.0;
    bool m_timed = false;
};
