// AppearanceStepperOption (0x10000034): an integer appearance value stepped with two buttons that
// wrap around at the bounds. The maximum is the keyed count that a compositing object (data type
// 38) holds for the record's key; a value outside the bounds is never stored. The value label
// counts from 1 when the minimum is 0.
#pragma once

#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"

class AppearanceStepperOption : public AppearanceOptionElement {
public:
    static constexpr UIElementID kPrevious = 0x10000BFA, kNext = 0x10000BFB, kLabel = 0x10000BFC,
                                 kValueLabel = 0x100023F9;
    static constexpr PropertyID kCountObjectKey = 0x10000EAD, kCountKey = 0x10000942, kMinimumKey = 0x1000059B;
    static constexpr std::uint32_t kPressed = 53;

    AppearanceStepperOption(LayoutDesc* layout, const ElementDesc& desc) : AppearanceOptionElement(layout, desc) {}

    int HandleMessage(UIMessage& message) override;
    bool DescribeProperties(PropertyCollection& out) override { return DescribeOptionProperties(out); }
    void Randomise() override;
    using AppearanceOptionElement::Initialize;
    void Initialize(const PropertyValue& record, WorldEntity* entity) override;

    void Apply();
    void Step(std::int32_t delta);

    std::int32_t GetMinimum() const { return m_minimum; }
    std::int32_t GetMaximum() const { return m_maximum; }
    std::int32_t GetCurrent() const { return m_current; }

private:
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
    std::int32_t m_current = 0;
};

// The stepped index after one step, wrapping past either bound.
std::int32_t WrapStep(std::int32_t current, std::int32_t delta, std::int32_t minimum, std::int32_t maximum);
// The value a compositing object (data type 38) holds for the key; 0 when it or the key is missing.
std::int32_t KeyedCountOf(std::uint32_t objectId, std::uint32_t key);
