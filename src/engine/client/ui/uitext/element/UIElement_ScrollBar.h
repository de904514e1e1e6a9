// UIElement_ScrollBar (class 5): a button-derived bar with a value from 0 to 1, a thumb (child
// 22), track parts, two arrow buttons, optional discrete steps, the mouse wheel and animated
// value changes. It drives the scrollable that names it, and serves alone as a slider. A thumb
// drag follows the pointer only within 100 pixels across the bar; farther away the value goes
// back to where the drag began.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

namespace barprop {
// UIElement_Scrollable sets several of these on a bar in one go, between kSuspend true and
// kSuspend false. A further property it writes in such a batch belongs inside that pair too.
enum : PropertyID {
    kHorizontal = 107,
    kSizedThumb = 106,
    kFits = 1684,
    kHideWhenFits = 438,
    kAnimated = 1446,
    kSuspend = 832,
    kSlider = 970,
    kStepped = 753,
    kStateWhenFits = 1376,
    kValue = 1760,
    kVisibleFraction = 1759,
    kMinThumb = 752,
    kSteps = 587,
    kStep = 672,
    kCentredSteps = 969,
    kTarget = 1057,
    kDuration = 30,
    kWheelHorizontal = 1305,
    kRepeatIntervalCopy = 1222,
    kRepeatDelayCopy = 1761,
    kForwardArrow = 286,
    kBackArrow = 754,
};
} // namespace barprop

class UIElement_ScrollBar : public UIElement_Button {
public:
    // UIElement_Scrollable passes this number to IsA before it casts an element it found by id to
    // a bar, so no other element class may answer to it.
    static constexpr std::uint32_t kClassNumber = 5;
    static constexpr std::uint32_t kPropertyCategory = 11;
    static constexpr UIElementID kThumbId = 22;
    static constexpr std::int32_t kDragCorridor = 100;
    // Single flags held in m_bits and changed through SetBit. Bit 7 and bits 9 to 21 have no name
    // here.
    enum Bits : std::uint32_t {
        kHorizontalBit = 1u << 0,
        kSizedThumbBit = 1u << 1,
        kFitsBit = 1u << 2,
        kHideWhenFitsBit = 1u << 3,
        kAnimatedBit = 1u << 4,
        kSuspendedBit = 1u << 5,
        kSliderBit = 1u << 6,
        kSteppedBit = 1u << 8,
        kAnimatingBit = 1u << 22,
        kArrowsPendingBit = 1u << 23,
        kStateWhenFitsBit = 1u << 24,
    };

    UIElement_ScrollBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~UIElement_ScrollBar() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void Initialize() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    bool ComputeMouseEnabled() const override { return true; }

    void SetValue(float value, std::int32_t step);
    std::int32_t ValueToStep(float value) const;
    float StepToValue(std::int32_t step) const;
    void SelectStep(std::int32_t step, bool notify);
    void StepBy(std::int32_t delta);
    // Returns whether the bar used the wheel action. UIElement_Scrollable stops the message on
    // true and passes it on to its base class on false.
    bool Wheel(std::uint32_t action);
    // Public because UIElement_Scrollable::SyncScrollBar calls it, after it has written the new
    // value and switched kSuspend off again.
    void Layout();
    void AttachArrows();

    float GetValue() const;
    std::uint32_t GetBarFlags() const { return m_bits; }
    bool IsDragging() const { return m_dragging; }
    // Can be null, since the member starts that way, so a caller has to test the result.
    UIElement* GetThumb() const { return m_thumb; }

private:
    // Works on a whole mask and leaves the other bits as they were: clearing 0x4 in 0x5 gives 0x1.
    void SetBit(std::uint32_t bit, bool on) { m_bits = on ? (m_bits | bit) : (m_bits & ~bit); }
    bool IsHorizontal() const { return (m_bits & kHorizontalBit) != 0; }
    float ValueAtPointer(std::int32_t screenX, std::int32_t screenY) const;
    UIElement_Button* FindArrow(PropertyID which) const;
    bool OnThumbOrSlider(const UIMessage& message) const;

    UIElement* m_thumb = nullptr;
    // The end starts at -1, before the start at 0, so a new bar holds an empty time span and no
    // time lies inside it.
    double m_animationStart = 0.0, m_animationEnd = -1.0;
    float m_animationFrom = 0.0f, m_animationTo = 0.0f;
    std::int32_t m_dragX = 0, m_dragY = 0;
    float m_dragValue = 0.0f;
    bool m_dragging = false;
    SurfaceRect m_track;
    UIElementID m_forwardArrow = 0, m_backArrow = 0;
    std::uint32_t m_bits = 0;
    bool m_animationRequested = false;
    bool m_arrowsRequested = false;
};
