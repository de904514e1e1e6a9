/*
 * Keeps one float, m_current, between a setting and a slider bar, even when the setting is an
 * integer. The setting is a player property if m_property is set, otherwise a named UI preference,
 * and both reading and committing follow that order. UpdateDisplay carries the value to the bar as
 * a fraction of the range; a slider message carries a fraction back and commits it. Integer mode
 * and range shape both directions, so they should be set before the row is bound or shown.
 */
#include "game/client/ui/options/widgets/gmOptionSlider.h"

#include <cmath>

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "platform/crt/Format.h"

namespace {

constexpr std::uint32_t kSliderMoved = 52;
constexpr std::uint32_t kSliderClass = 5;

} // namespace

// The two rules differ most at the right end: a fraction of 1 with 10 ticks gives 10 under the
// tick rule and 9 without it, where positions run from 0 to 9.
std::int32_t SliderTickPosition(float fraction, std::int32_t ticks, bool tickRule)
{
    if (ticks == 0) return 0;
    if (tickRule) return static_cast<std::int32_t>(fraction * static_cast<float>(ticks));
    if (ticks < 2) return 0;
    return static_cast<std::int32_t>(static_cast<float>(ticks - 1) * fraction + 0.5f);
}

gmOptionSlider::gmOptionSlider(UIMessageHandlerBase* host) : gmOptionValueWidget(host)
{
    CreateRow(kRootId, kLabelId);
    m_slider = FindPart(m_root, kSliderId, kSliderClass);
    m_valueLabel = FindPart(m_root, kValueLabelId, kTextClass);
}

StringInfo gmOptionSlider::DynamicLabel() const
{
    StringInfo text;
    text.SetTokenAndTable(NameHash("ID_Option_DynamicLabel"), kOptionsTable);
    text.SetFloatVariable(NameHash("value"), m_current, m_precision);
    return text;
}

void gmOptionSlider::UpdateDisplay()
{
    // A stored value that is not a number shows the minimum.
    if (!std::isfinite(m_current)) m_current = m_minimum;
    // Clamping changes m_current itself, so a later commit stores the clamped value; nothing is
    // stored by showing it.
    if (m_current < m_minimum) m_current = m_minimum;
    if (m_current > m_maximum) m_current = m_maximum;
    const float span = m_maximum - m_minimum;
    // Guards the division. In a range of 0.5 to 1.5, a value of 0.75 gives a fraction of 0.25.
    if (span > 0.0f) {
        m_shownFraction = (m_current - m_minimum) / span;
        if (m_slider != nullptr) {
            std::int32_t ticks = 0;
            bool rule = false;
            m_slider->GetIntProperty(kTicks, ticks);
            m_slider->GetBoolProperty(kTickRule, rule);
            // The tick goes in first. A stepped bar laid out at a new place before it holds a tick
            // announces its snapped place as a move, and the row would store that nearest step as
            // if the user had chosen it: showing the page would change a gamma of 1 to 0.9992.
            m_slider->SetIntProperty(kTickPosition, SliderTickPosition(m_shownFraction, ticks, rule));
            m_slider->SetFloatProperty(kFraction, m_shownFraction);
        }
    }
    SetValueText(DynamicLabel());
    TellPage();
}

bool gmOptionSlider::LoadDefaultFromProperty()
{
    // A row without a property has nothing to load and reports success, keeping the default it
    // has. False means the read failed; a default of the wrong type becomes 0.
    if (m_property == 0) return true;
    OptionPropertyValue value;
    if (!OptionsServices::Get().ReadPlayerDefault(m_property, value)) return false;
    if (m_integer)
        SetDefault(value.type == PropertyType::Int ? static_cast<float>(value.intValue) : 0.0f);
    else
        SetDefault(value.type == PropertyType::Float ? value.floatValue : 0.0f);
    return true;
}

void gmOptionSlider::SetEnabled(bool enabled)
{
    // The wanted state is recorded even when a part is missing, but the look changes for all parts
    // together or not at all.
    m_shownEnabled = enabled;
    if (m_slider == nullptr || m_root == nullptr || m_valueLabel == nullptr || m_labelElement == nullptr) return;
    m_slider->SetBoolProperty(kSliderDisabled, !enabled);
    m_valueLabel->SetState(enabled ? kEnabledState : kDisabledState);
    m_labelElement->SetState(enabled ? kEnabledState : kDisabledState);
}

void gmOptionSlider::SetValue(std::int32_t value)
{
    m_current = static_cast<float>(value);
    Commit(false);
    UpdateDisplay();
}

bool gmOptionSlider::GetValueText(StringInfo& out) const
{
    out = StringInfo();
    const std::u16string text = platform::MsFormatToWString(m_integer ? u"%f" : u"%.2f", static_cast<double>(m_current));
    out.SetLiteral(RefWString(text.c_str()), false);
    return true;
}

bool gmOptionSlider::Commit(bool byUser)
{
    // Until the row has taken a value, m_current is just a starting value and must not overwrite
    // the setting.
    if (!m_initialised) return false;
    if (m_property != 0) {
        OptionPropertyValue value;
        if (m_integer) {
            value.type = PropertyType::Int;
            value.intValue = TruncateToInt32(m_current);
        } else {
            value.type = PropertyType::Float;
            value.floatValue = m_current;
        }
        // A refused change returns before AfterCommit and TellPage, so neither runs for a value
        // that was not stored.
        if (!OptionsServices::Get().RequestPlayerChange(m_property, value)) return false;
    } else if (m_name.IsEmpty()) {
        return false;
    } else if (m_integer ? !SetUIPreferenceInt(m_name, TruncateToInt32(m_current))
                         : !SetUIPreferenceFloat(m_name, m_current)) {
        return false;
    }
    AfterCommit(byUser);
    TellPage();
    return true;
}

int gmOptionSlider::HandleMessage(UIMessage& message)
{
    if (message.type == kSliderMoved && m_slider != nullptr && message.target == m_slider) {
        float fraction = 0.0f;
        m_slider->GetFloatProperty(kFraction, fraction);
        // Reverses the fraction from UpdateDisplay: 0.25 in a range of 0.5 to 1.5 becomes 0.75.
        CommitFromControl(m_minimum + (m_maximum - m_minimum) * fraction);
        // Refreshes the text alone and leaves the bar where the user is moving it. It follows the
        // commit because the frame-rate slider's text depends on the stored value.
        SetValueText(DynamicLabel());
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionSlider::OnRenderOptionChanged(const RefString& name)
{
    // Rows bound to a property have no use for this call; an empty name or another option's name
    // is ignored.
    if (m_name.IsEmpty() || !m_name.Equals(name, false)) return;
    m_current = ReadOptionValue();
    // The value now comes from the setting, so commits are allowed from here on.
    m_initialised = true;
    UpdateDisplay();
}

void gmOptionSlider::SetValueText(const StringInfo& text)
{
    m_shownValueText = text;
    ShowText(m_valueLabel, text);
}

bool gmOptionSlider::BindToPreference(const RefString& name)
{
    if (!BindName(name)) return false;
    // Integer mode picks which range is asked for, so SetIntegerMode has to come before binding.
    // If the preference has no range, the current one stays.
    if (m_integer) {
        std::int32_t low = 0, high = 0;
        if (GetUIPreferenceIntRange(name, low, high)) SetRange(static_cast<float>(low), static_cast<float>(high));
    } else {
        float low = 0.0f, high = 0.0f;
        if (GetUIPreferenceFloatRange(name, low, high)) SetRange(low, high);
    }
    return true;
}

void gmOptionSlider::SetStepCount(std::uint32_t count)
{
    m_steps = count;
    if (m_slider == nullptr) return;
    // A count of 0 means a smooth slider: the bar still gets one tick, but snapping is off. With
    // 10 it gets 10 ticks and snaps.
    m_slider->SetIntProperty(kTicks, count == 0 ? 1 : static_cast<std::int32_t>(count));
    m_slider->SetBoolProperty(kSnaps, count != 0);
}

// Returns 0 when there is no setting, the property cannot be read or its type does not fit the
// mode, so callers cannot tell these cases from a stored 0.
float gmOptionSlider::ReadOptionValue() const
{
    if (m_property != 0) {
        OptionPropertyValue value;
        if (!OptionsServices::Get().ReadPlayerProperty(m_property, value)) return 0.0f;
        if (m_integer) return value.type == PropertyType::Int ? static_cast<float>(value.intValue) : 0.0f;
        return value.type == PropertyType::Float ? value.floatValue : 0.0f;
    }
    if (m_name.IsEmpty()) return 0.0f;
    if (m_integer) {
        std::int32_t value = 0;
        // The result is not checked; the local starts at 0 and serves as the fallback.
        GetUIPreferenceInt(m_name, value);
        return static_cast<float>(value);
    }
    float value = 0.0f;
    GetUIPreferenceFloat(m_name, value);
    return value;
}

void gmOptionFrameRateSlider::SetValueText(const StringInfo& text)
{
    // Tests the stored setting and not the text or m_current, so the limit's name appears once the
    // maximum has really been stored. The comparison is exact: a value just below the maximum
    // still shows its number.
    if (ReadOptionValue() != m_maximum) {
        gmOptionSlider::SetValueText(text);
        return;
    }
    StringInfo limit;
    limit.SetTokenAndTable(kNoLimitToken, kNoLimitTable);
    gmOptionSlider::SetValueText(limit);
}
