// LuaScrollBar: the native of the script class ScrollBar, a control over a scroll bar element
// (class 5) with an unsigned range, a value kept inside it, a large and a small step, an
// orientation and three optional button controls (decrement, increment, thumb). While it stands
// alone, its element's step and thumb messages move the value and raise "ValueChanged". A
// ScrollableControl that takes it binds it: from then on the scrollable element drives the bar,
// its messages are left alone, and the range methods raise "<Method>: Invalid operation while
// the scroll bar is bound." (only while its script object exists; otherwise a getter answers 0
// and a setter does nothing).
//
// All comparisons are unsigned; the setters keep minimum <= value <= maximum. The element gets
// the thumb size (large step over the range) and the thumb position (value over the range),
// both 0 for an empty range. The thumb control's element carries the thumb id 22 while it is the
// thumb and gets its own id back afterwards. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaControl.h"

class UIElement_ScrollBar;

class LuaScrollBar : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUIScrollBar;
    static constexpr std::uint32_t kElementClass = 5;
    // Element properties this control writes or reads.
    static constexpr std::uint32_t kHorizontalProperty = 107, kIncrementProperty = 286, kDecrementProperty = 754,
                                   kUserStepProperty = 832, kThumbSizeProperty = 1759, kThumbPositionProperty = 1760;
    static constexpr std::uint32_t kThumbId = 22;

    LuaScrollBar(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaScrollBar() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    int HandleMessage(UIMessage& message) override;
    virtual void OnOrientationChanged();
    virtual void OnValueChanged();

    // --- Script methods ------------------------------------------------------------------------
    std::int32_t GetOrientation() const { return m_orientation; }
    void SetOrientation(std::int32_t orientation);
    std::uint32_t GetMinimum() const;
    void SetMinimum(std::uint32_t minimum);
    std::uint32_t GetMaximum() const;
    void SetMaximum(std::uint32_t maximum);
    std::uint32_t GetValue() const;
    void SetValue(std::uint32_t value);
    std::uint32_t GetLargeChange() const;
    void SetLargeChange(std::uint32_t change);
    // Answers while bound too.
    std::uint32_t GetSmallChange() const { return m_smallChange; }
    void SetSmallChange(std::uint32_t change);
    LuaRef GetDecrementButton() const { return m_decrementButton; }
    void SetDecrementButton(LuaRef button) { SetButton(Button::Decrement, button); }
    LuaRef GetIncrementButton() const { return m_incrementButton; }
    void SetIncrementButton(LuaRef button) { SetButton(Button::Increment, button); }
    LuaRef GetThumbButton() const { return m_thumbButton; }
    void SetThumbButton(LuaRef button) { SetButton(Button::Thumb, button); }

    bool IsBound() const { return m_bound; }
    void SetBound(bool bound) { m_bound = bound; }
    // The element as a scroll bar element, or null.
    UIElement_ScrollBar* GetScrollBarElement() const;

private:
    enum class Button { Decrement, Increment, Thumb };

    // False when the call may go on; while bound it raises the method's refusal when the script
    // object exists (and does not return), else answers true so the caller gives up quietly.
    bool RefusedWhileBound(const char* method) const;
    void UpdateThumbSize();
    void UpdateThumbPosition();
    void SetButton(Button which, const LuaRef& button);
    void Step(bool up, std::uint32_t amount);

    std::int32_t m_orientation = 0;
    std::uint32_t m_minimum = 0;
    std::uint32_t m_maximum = 100;
    std::uint32_t m_largeChange = 10;
    std::uint32_t m_smallChange = 1;
    std::uint32_t m_value = 0;
    LuaRef m_decrementButton;
    LuaRef m_incrementButton;
    LuaRef m_thumbButton;
    std::uint32_t m_savedThumbId = 0;
    bool m_bound = false;
};

// The construction traits of ScrollBar: the script's arguments are not read.
struct ScrollBarClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUIScrollBar;
    using Native = LuaScrollBar;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
