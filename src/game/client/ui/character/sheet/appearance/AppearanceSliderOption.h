// AppearanceSliderOption (0x1000004D): a float appearance value on a slider between the record's
// minimum and maximum. A set value is clamped into the bounds; the slider's position is its place
// between them. Bounds that leave no room (maximum not above minimum) hold the minimum at
// position 0.
#pragma once

#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"

class UIElement_ScrollBar;

class AppearanceSliderOption : public AppearanceOptionElement {
public:
    static constexpr UIElementID kSlider = 0x10000C04, kLabel = 0x10000C02;
    static constexpr UIElementID kStepButtons[2] = {0x10000C05, 0x10000C06};
    static constexpr PropertyID kMinimumKey = 0x1000124F, kMaximumKey = 0x1000059A, kPosition = 1760;
    static constexpr std::uint32_t kSliderMoved = 52, kButtonPressed = 41;

    AppearanceSliderOption(LayoutDesc* layout, const ElementDesc& desc) : AppearanceOptionElement(layout, desc) {}

    int HandleMessage(UIMessage& message) override;
    bool DescribeProperties(PropertyCollection& out) override { return DescribeOptionProperties(out); }
    void Randomise() override;
    using AppearanceOptionElement::Initialize;
    void Initialize(const PropertyValue& record, WorldEntity* entity) override;

    void SetSliderValue(float value);
    void Commit();

    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetCurrent() const { return m_current; }

private:
    bool HasRange() const { return m_maximum > m_minimum; }

    UIElement_ScrollBar* m_slider = nullptr;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_current = 0.0f;
};
