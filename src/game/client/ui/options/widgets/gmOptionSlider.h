// The option rows for numeric settings with a range: a slider with a live value label over a
// float or integer setting, and the frame-rate slider that names its maximum. A stored value
// outside the range (or not finite) shows clamped, and the first display update takes the
// clamped value; an empty range leaves the slider where it is.
#pragma once

#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/ui/options/widgets/gmOptionValueWidget.h"

class gmOptionSlider : public gmOptionValueWidget<float> {
public:
    static constexpr UIElementID kRootId = 0x100004F0, kSliderId = 0x100004F3, kValueLabelId = 0x100004F2,
                                 kLabelId = 0x100004F1, kLeftId = 0x100004F5, kRightId = 0x100004F6;
    static constexpr PropertyID kFraction = 1760, kTicks = 587, kSnaps = 753, kTickPosition = 672,
                                kTickRule = 969, kSliderDisabled = 1684;

    explicit gmOptionSlider(UIMessageHandlerBase* host);

    void UpdateDisplay() override;
    bool LoadDefaultFromProperty() override;
    void SetEnabled(bool enabled) override;
    std::int32_t GetValue() const override { return TruncateToInt32(m_current); }
    void SetValue(std::int32_t value) override;
    bool GetValueText(StringInfo& out) const override;
    bool Commit(bool byUser) override;
    float ReadOption() const override { return ReadOptionValue(); }
    int HandleMessage(UIMessage& message) override;
    void OnRenderOptionChanged(const RefString& name) override;
    virtual void SetValueText(const StringInfo& text);

    bool BindToPreference(const RefString& name);
    void SetStepCount(std::uint32_t count);
    float ReadOptionValue() const;
    void SetIntegerMode(bool on) { m_integer = on; }
    void SetPrecision(std::uint16_t decimals) { m_precision = decimals; }
    void SetRange(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    std::uint32_t GetStepCount() const { return m_steps; }
    bool IsIntegerMode() const { return m_integer; }
    std::uint16_t GetPrecision() const { return m_precision; }
    // What the last display update showed.
    float GetShownFraction() const { return m_shownFraction; }
    const StringInfo& GetShownValueText() const { return m_shownValueText; }

protected:
    UIElement* m_slider = nullptr;
    UIElement* m_valueLabel = nullptr;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    std::uint32_t m_steps = 10;
    std::uint16_t m_precision = 1;
    bool m_integer = false;
    float m_shownFraction = 0.0f;
    StringInfo m_shownValueText;

private:
    StringInfo DynamicLabel() const;
};

// At its maximum the value label names the limit ("no limit") instead of the number.
class gmOptionFrameRateSlider final : public gmOptionSlider {
public:
    static constexpr std::uint32_t kNoLimitToken = 0x0D8644E4, kNoLimitTable = 9;
    using gmOptionSlider::gmOptionSlider;
    void SetValueText(const StringInfo& text) override;
};

// The slider's tick from its fraction: with the tick rule set, the integer part of
// fraction × ticks; otherwise the nearest of ticks − 1 steps (0 for one tick or none).
std::int32_t SliderTickPosition(float fraction, std::int32_t ticks, bool tickRule);
