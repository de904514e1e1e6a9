// LuaTextBox: the native of the script class TextBox, a Label the user can type into while it is
// enabled and not read-only. Its text element's change message (40) raises "TextChanged", whether
// typing or a script call changed the text; its key messages raise "KeyDown" and "KeyUp". A new
// font or font style lays the text out again. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaLabel.h"

class LuaTextBox : public LuaLabel {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUITextBox;
    static constexpr std::uint32_t kTextChangedMessage = 40, kKeyUpMessage = 45, kKeyDownMessage = 63;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18;

    LuaTextBox(const LuaRef& scriptObject, const LuaValueArray& args);
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void CreateElement() override;
    void OnEnabledChanged() override;
    void OnFontChanged() override;
    void OnFontStyleChanged() override { OnFontChanged(); }
    virtual void OnTextChanged();
    int HandleMessage(UIMessage& message) override;

    // True without text element.
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);

private:
    // Editable while enabled and not read-only; the display state follows the enabled state.
    void ApplyReadOnly();

    bool m_readOnly = false;
};

struct TextBoxClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUITextBox;
    using Native = LuaTextBox;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
