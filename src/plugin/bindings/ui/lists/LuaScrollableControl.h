// LuaScrollableControl: the native of the script class ScrollableControl, the base of the
// controls whose element scrolls its content (Label, TextBox, CheckBox, Button, ListBox,
// TreeView). It can be given a horizontal and a vertical ScrollBar: a given scroll bar is bound
// (its range methods refuse to work and its element is left to the scrollable element, which
// follows it by its element id, properties 1306 and 439) until the control is given another
// value for that direction or is destroyed. Any value is stored and given back; only a
// ScrollBar object attaches anything.
//
// Its element asks for the scrollable class (3); the UI framework makes no element of that
// abstract class, so it falls back to the text element, the framework's plain scrollable.
// Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaControl.h"

class LuaScrollBar;
class UIElement_Scrollable;

class LuaScrollableControl : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kScrollableControl;
    static constexpr std::uint32_t kElementClass = 3, kFallbackElementClass = 16;
    static constexpr std::uint32_t kHorizontalBarProperty = 1306, kVerticalBarProperty = 439;

    LuaScrollableControl(const LuaRef& scriptObject, const LuaValueArray& args);
    // Unbinds the scroll bars it still holds, so they do not stay refused for ever.
    ~LuaScrollableControl() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    // The element as a scrollable element, or null.
    virtual UIElement_Scrollable* GetScrollableElement() const;

    LuaRef GetHorizontalScrollBar() const { return m_horizontal; }
    void SetHorizontalScrollBar(LuaRef bar) { Bind(true, bar); }
    LuaRef GetVerticalScrollBar() const { return m_vertical; }
    void SetVerticalScrollBar(LuaRef bar) { Bind(false, bar); }

private:
    void Bind(bool horizontal, const LuaRef& bar);

    LuaRef m_horizontal;
    LuaRef m_vertical;
    // The bound scroll bars' natives, one reference each, so the destructor reaches them
    // whatever happened to their script objects.
    LuaScrollBar* m_bound[2] = {nullptr, nullptr};
};

struct ScrollableControlClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kScrollableControl;
    using Native = LuaScrollableControl;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
