/*
 * Keeps the text element's editable property and display state in step with the enabled state and
 * the read-only flag, and turns that element's messages into script events. Element creation and a
 * change of either input end in ApplyReadOnly, which works out both values afresh, so the order of
 * changes does not matter.
 */
#include "plugin/bindings/ui/LuaTextBox.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptEvents.h"

LuaObject* TextBoxClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* box = new LuaTextBox(object, args);
    box->InitializeElement();
    return box;
}

LuaTextBox::LuaTextBox(const LuaRef& scriptObject, const LuaValueArray& args) : LuaLabel(scriptObject, args) {}

void LuaTextBox::CreateElement()
{
    LuaLabel::CreateElement();
    // Needs the text element, so it runs after the base has had its turn to make it.
    ApplyReadOnly();
}

void LuaTextBox::ApplyReadOnly()
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    const bool enabled = IsEnabled();
    // An enabled, read-only box is not editable but keeps state 11; a disabled one gets 18
    // whatever the flag says.
    text->SetBoolProperty(textprop::kEditable, enabled && !m_readOnly);
    text->SetState(enabled ? kNormalState : kDisabledState);
}

void LuaTextBox::OnEnabledChanged()
{
    ApplyReadOnly();
    LuaLabel::OnEnabledChanged();
}

void LuaTextBox::OnFontChanged()
{
    // Setting the same text again lays it out with the new font or style.
    if (UIElement_Text* text = GetTextElement()) text->SetLiteralText(GetText());
}

void LuaTextBox::OnTextChanged()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::TextChanged)));
}

bool LuaTextBox::IsReadOnly() const
{
    return GetTextElement() == nullptr || m_readOnly;
}

void LuaTextBox::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    ApplyReadOnly();
}

int LuaTextBox::HandleMessage(UIMessage& message)
{
    const UIElement_Text* text = GetTextElement();
    // Without the null check, a message without target would match a missing text element.
    if (text != nullptr && message.target == text) {
        switch (message.type) {
        case kTextChangedMessage: OnTextChanged(); break;
        // Key-up carries its value in param2, key-down in param1.
        case kKeyUpMessage: OnKeyUp(static_cast<std::uint32_t>(message.param2)); break;
        case kKeyDownMessage: OnKeyDown(static_cast<std::uint32_t>(message.param1)); break;
        default: break;
        }
    }
    return LuaLabel::HandleMessage(message);
}
