// LuaCheckBox: the native of the script class CheckBox, a Label over the framework's button
// element (class 9) with a checked state that an enabled click (message 53) toggles, and a check
// alignment (stored unchecked, unsigned) that places a check element inside the control. Text and
// check mark start middle-left. Every change of the state raises "CheckedChanged" once.
//
// A plain check box has no check element (GetCheckElement answers none; classes built on it that
// have a separate check mark return it), so its check state shows only through such classes, it
// never has focus, and the layout only resets the text insets: its text element is its own
// element, which the layout leaves in place instead of moving it to (0, 0) of its parent.
// Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaLabel.h"

class LuaCheckBox : public LuaLabel {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUICheckBox;
    static constexpr std::uint32_t kElementClass = 9, kClickMessage = 53;
    static constexpr std::uint32_t kAutoRepeatProperty = 113;
    static constexpr std::uint32_t kCheckedState = 7, kCheckedDisabledState = 19, kNormalState = 11, kDisabledState = 18;

    LuaCheckBox(const LuaRef& scriptObject, const LuaValueArray& args);
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    UIElement* GetFocusElement() const override { return GetCheckElement(); }
    bool IsOwnElement(const UIElement* element) const override;
    void OnEnabledChanged() override;
    void OnSizeChanged() override { LayoutParts(); }
    void LayoutParts() override;
    virtual UIElement* GetCheckElement() const { return nullptr; }
    virtual void OnCheckedChanged();
    int HandleMessage(UIMessage& message) override;

    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked);
    std::uint32_t GetCheckAlignment() const { return m_checkAlignment; }
    void SetCheckAlignment(std::uint32_t alignment);

private:
    void UpdateCheckVisual();

    bool m_checked = false;
    std::uint32_t m_checkAlignment = kMiddleLeft;
};

struct CheckBoxClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUICheckBox;
    using Native = LuaCheckBox;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
