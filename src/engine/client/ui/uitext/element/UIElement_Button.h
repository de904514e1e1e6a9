// UIElement_Button (class 9): a text element that behaves as a push, toggle or auto-repeating
// button. It follows the pointer with ten visual states, reports a click as message 53 (which
// may fire a UI action of the key map), toggles its checked property, and repeats message 41
// while held. Drop-down menus and scroll bars derive from it.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace buttonprop {
enum : PropertyID {
    kDisabled = 1311,
    kChecked = 1066,
    kToggle = 38,
    kHighlightOnHover = 760,
    kDisabledShowsChecked = 1960,
    kDisabledTakesPointer = 114,
    kDisabledClickable = 2837,
    kAutoRepeat = 113,
    kRepeatDelay = 1454,
    kRepeatInterval = 200,
    kClickAction = 676,
};
} // namespace buttonprop

class UIElement_Button : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassNumber = 9;
    static constexpr std::uint32_t kPropertyCategory = 31;
    static constexpr std::uint32_t kMsgRepeat = 41, kMsgClick = 53;
    enum State : StateID {
        kCheckedPushed = 1,
        kPushed = 3,
        kChecked = 7,
        kHighlighted = 8,
        kNormal = 11,
        kCheckedHighlighted = 17,
        kDisabled = 18,
        kDisabledChecked = 19,
        kDisabledHighlighted = 20,
        kDisabledPushed = 21,
    };

    UIElement_Button(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~UIElement_Button() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void SetState(StateID state) override;
    bool OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool SetHovered(bool hovered) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool ComputeMouseEnabled() const override;

    void UpdateState();
    // Auto-repeat on, with a delay of 0.5 s and an interval of 0.125 s unless set.
    void EnableAutoRepeatWithDefaults();
    bool IsArmed() const { return m_armed; }
    bool IsRepeating() const { return m_repeating; }

private:
    void StopRepeat();
    // The layout describes the state (or the element has no layout to ask).
    bool HasState(StateID state) const;

    bool m_armed = false;
    bool m_repeating = false;
    bool m_updating = false;
    double m_nextRepeat = 0.0;
};
