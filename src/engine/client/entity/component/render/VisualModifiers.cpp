/*
 * Keeps a priority-ordered list of timed effects and blends them into colours and rotations. Apply
 * advances and removes entries as well as blending colours, while Rotate only reads the list and
 * chains the rotation entries, so finished ones leave only through Apply. Both walk from the back,
 * so the highest priority acts last, on the result of the others. A strength computed per modifier
 * weights each effect.
 */
#include "engine/client/entity/component/render/VisualModifiers.h"

#include <algorithm>
#include <cmath>

namespace {

// At or below this strength a modifier is skipped and its input passes through unchanged.
constexpr float kStrengthFloor = 0.0002f;
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
std::uint32_t g_nextModifierId = 0;

} // namespace

// The result is not clamped; the colour code does that. With a = 0.8 and b = 0.5, operation 3
// gives 0.3 and operation 6 gives -0.3. An unknown operation returns a, which leaves the current
// value as it is.
float CombineModifierValues(std::uint32_t operation, float a, float b)
{
    switch (operation) {
    case 1: return std::min(a, b);
    case 2: return b;
    case 3: return a - b;
    case 4: return a + b;
    case 5: return a * b;
    case 6: return b - a;
    case 7: return std::max(a, b);
    default: return a;
    }
}

VisualModifier::VisualModifier(const VisualModifierDescription& description)
    : priority(description.priority), scale(description.scale), m_relativeTime(description.relativeTime),
      m_strength(description.strength)
{
    Start(description.untilStopped, description.fadeIn, description.sustain, description.fadeOut);
}

// Three factors multiply before the clamp, so a scale above 1 can offset a partial fade: alpha
// 0.5, scale 3 and curve value 1 give 1.5, clamped to 1.
float VisualModifier::Strength(double modifierTime)
{
    return ClampToUnit(Alpha() * scale * m_strength.ValueAt(CurveTime(modifierTime)));
}

RotationModifier::RotationModifier(const VisualModifierDescription& description, std::uint32_t axisMode,
                                   const Vec3& axis, const Waveform& angle, const Waveform& spinRate, double now)
    : VisualModifier(description), m_axisMode(axisMode), m_axis(axis), m_angle(angle), m_spinRate(spinRate),
      m_lastSpinTime(now)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // An axis too short to normalise becomes the Z axis, which avoids dividing by zero.
    m_axis = length < 1e-6f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{axis.x / length, axis.y / length, axis.z / length};
}

Quaternion RotationModifier::Apply(const Quaternion& input, double renderTime, double modifierTime,
                                   std::uint32_t frameStamp)
{
    const float g = Strength(modifierTime);
    if (g <= kStrengthFloor) return input;
    Vec3 axis = m_axis;
    // Modes 2 to 7 replace the stored axis with X, Y or Z; other modes keep it.
    switch (m_axisMode) {
    case 2:
    case 4: axis = Vec3{1.0f, 0.0f, 0.0f}; break;
    case 3:
    case 6: axis = Vec3{0.0f, 1.0f, 0.0f}; break;
    case 5:
    case 7: axis = Vec3{0.0f, 0.0f, 1.0f}; break;
    default: break;
    }
    const double curveTime = CurveTime(modifierTime);
    const float curveAngle = g * m_angle.ValueAt(curveTime) * kDegrees;
    // The spin advances once per frame stamp. Further calls with the same stamp reuse the
    // accumulated angle, so rotating several times in one frame does not speed it up.
    if (frameStamp != m_frameStamp) {
        m_spinAngle += static_cast<float>(renderTime - m_lastSpinTime) * g * m_spinRate.ValueAt(curveTime) * kDegrees;
        m_lastSpinTime = renderTime;
        m_frameStamp = frameStamp;
    }
    Quaternion rotation;
    rotation.SetFromAxisAngle(axis, g * (m_spinAngle + curveAngle));
    // Modes sharing a fixed axis differ in product order: 2 and 4 both turn about X, but 2 puts
    // the input on the left and 4 on the right.
    const bool inputLeft = m_axisMode == 1 || m_axisMode == 2 || m_axisMode == 3 || m_axisMode == 5;
    return inputLeft ? input * rotation : rotation * input;
}

TintModifier::TintModifier(const VisualModifierDescription& description, std::uint32_t operation,
                           const float (&scales)[3], const Waveform (&curves)[3])
    : VisualModifier(description), operation(operation)
{
    for (int i = 0; i < 3; ++i) {
        channelScale[i] = scales[i];
        channel[i] = curves[i];
    }
}

ColourOffsetModifier::ColourOffsetModifier(const VisualModifierDescription& description, const float (&offsets)[4])
    : VisualModifier(description)
{
    for (int i = 0; i < 4; ++i)
        offset[i] = offsets[i];
}

// Each +1 from Add must be matched by a -1 on removal, or the totals drift from the list.
void VisualModifierList::Counted(const VisualModifier& modifier, int delta)
{
    if (modifier.GetKind() == 1) m_rotations = static_cast<std::uint32_t>(static_cast<int>(m_rotations) + delta);
    if (modifier.GetKind() == 4) m_kind4 = static_cast<std::uint32_t>(static_cast<int>(m_kind4) + delta);
}

HRESULT VisualModifierList::Add(std::unique_ptr<VisualModifier> modifier, std::uint32_t* idOut)
{
    if (modifier == nullptr) return E_FAIL;
    // The counter is shared by all lists, so an id from one list does not match an entry in
    // another. The first id given is 1.
    modifier->id = ++g_nextModifierId;
    if (idOut != nullptr) *idOut = modifier->id;
    Counted(*modifier, +1);
    // The new entry goes before the first lower priority, and so after its equals: adding 3 to 5,
    // 3, 1 gives 5, 3, 3, 1. The search reads the modifier's priority and must finish before the
    // move below.
    const auto before = std::find_if(m_list.begin(), m_list.end(), [&](const std::unique_ptr<VisualModifier>& listed) {
        return listed->priority < modifier->priority;
    });
    m_list.insert(before, std::move(modifier));
    return S_OK;
}

// Only requests the fade-out; the entry stays listed until Apply finds it finished. An unknown id
// returns E_FAIL.
HRESULT VisualModifierList::Stop(std::uint32_t id)
{
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
        if ((*it)->id != id) continue;
        (*it)->RequestFadeOut();
        return S_OK;
    }
    return E_FAIL;
}

HRESULT VisualModifierList::SetScale(std::uint32_t id, float newScale)
{
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
        if ((*it)->id != id) continue;
        (*it)->scale = newScale;
        return S_OK;
    }
    return E_FAIL;
}

void VisualModifierList::Apply(double renderTime, double modifierTime, float (&colour)[4], float (&second)[4])
{
    // The first call has no earlier time to measure from, so its step is zero.
    const double dt = m_timed ? renderTime - m_lastTime : 0.0;
    // Stored before the empty check, so that a modifier added after an idle spell is not advanced
    // by the whole gap.
    m_lastTime = renderTime;
    m_timed = true;
    if (m_list.empty()) return;
    bool removed = false;
    for (std::size_t i = m_list.size(); i-- > 0;) {
        VisualModifier& modifier = *m_list[i];
        if (dt != 0.0) modifier.Update(dt);
        if (modifier.IsFinished()) {
            if (modifier.GetKind() == 1) m_rotationChanged = true;
            Counted(modifier, -1);
            // The slot is emptied but kept, so indices stay valid during the walk; the null slots
            // are erased together after the loop. Counted needs the live object and therefore runs
            // first.
            m_list[i].reset();
            removed = true;
            continue;
        }
        const float g = modifier.Strength(modifierTime);
        if (g <= kStrengthFloor) continue;
        const double at = modifier.CurveTime(modifierTime);
        switch (modifier.GetKind()) {
        case 3: {
            auto& opacity = static_cast<OpacityModifier&>(modifier);
            const float e = ClampToUnit(CombineModifierValues(opacity.operation, colour[3], opacity.value.ValueAt(at)));
            // Moves opacity towards e by the strength: from 1.0 with e = 0.5 and g = 0.5 the
            // result is 0.75.
            colour[3] = (1.0f - g) * colour[3] + g * e;
            break;
        }
        case 5: {
            auto& tint = static_cast<TintModifier&>(modifier);
            for (int c = 0; c < 3; ++c) {
                // The target uses the channel as left by the modifiers already applied, so list
                // order affects the result.
                const float target = ClampToUnit(CombineModifierValues(
                    tint.operation, colour[c], tint.channelScale[c] * tint.channel[c].ValueAt(at)));
                colour[c] += (target - colour[c]) * g;
            }
            break;
        }
        case 6: {
            auto& offset = static_cast<ColourOffsetModifier&>(modifier);
            for (int c = 0; c < 3; ++c) {
                const float target = ClampToUnit(second[c] + offset.offset[c]);
                second[c] += (target - second[c]) * g;
            }
            break;
        }
        default: break;
        }
    }
    if (removed) m_list.erase(std::remove(m_list.begin(), m_list.end(), nullptr), m_list.end());
}

// Each rotation takes the previous output as its input. With no rotation entries the input is
// returned unchanged.
Quaternion VisualModifierList::Rotate(const Quaternion& input, double renderTime, double modifierTime,
                                      std::uint32_t frameStamp)
{
    Quaternion out = input;
    for (std::size_t i = m_list.size(); i-- > 0;) {
        if (m_list[i]->GetKind() != 1) continue;
        out = static_cast<RotationModifier&>(*m_list[i]).Apply(out, renderTime, modifierTime, frameStamp);
    }
    return out;
}
