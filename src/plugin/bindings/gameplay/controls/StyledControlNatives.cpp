/*
 * Puts the game's own elements under the script controls for buttons, check boxes, text boxes and
 * scroll bars. The creation functions go through MakeStyled, and the MakeOwnElement overrides ask
 * the plug-in layout first and fall back to the base control's element. Because either element may
 * be in place, the text lookups check the element's id before they search for the game's child.
 */
#include "plugin/bindings/gameplay/controls/StyledControlNatives.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"

namespace {

// Extra carries constructor arguments that some controls need beyond the common two: the buttons
// pass a class key and an element id, the others nothing.
template <class T, class... Extra> LuaObject* MakeStyled(const LuaRef& object, const LuaValueArray& args, Extra... extra)
{
    auto* control = new T(object, args, extra...);
    // Follows construction because the overrides of T are not reachable by virtual calls while its
    // base is still being constructed.
    control->InitializeElement();
    return control;
}

// The text element of a styled control: on the game's element (gameId) its child childId seen as
// a text element (null when absent); on Morvane.UI's element what the base answers.
UIElement_Text* StyledTextChild(UIElement* element, UIElementID gameId, UIElementID childId, UIElement_Text* base)
{
    // A missing element also gets the base's answer. On the game's element a missing or non-text
    // child gives null, not the base's answer.
    if (element == nullptr || element->GetElementID() != gameId) return base;
    UIElement* child = element->FindChild(childId);
    return static_cast<UIElement_Text*>(child != nullptr ? child->IsA(LuaLabel::kTextElementClass) : nullptr);
}

} // namespace

UIElement* MakeStyledControlElement(UIElementManager& manager, UIElementID id)
{
    return MakeGameControlElement(manager, kPluginControlLayoutKey, id);
}

UIElement* StyledButtonNative::MakeOwnElement(UIElementManager& manager)
{
    // m_styledId was fixed at construction, so a rebuilt button asks for the same plain or gold
    // element again.
    if (UIElement* element = MakeStyledControlElement(manager, m_styledId)) return element;
    return LuaButton::MakeOwnElement(manager);
}

UIElement* StyledCheckBoxNative::MakeOwnElement(UIElementManager& manager)
{
    if (UIElement* element = MakeStyledControlElement(manager, kStyledCheckBoxElement)) return element;
    return LuaCheckBox::MakeOwnElement(manager);
}

UIElement* StyledCheckBoxNative::GetCheckElement() const
{
    UIElement* element = GetElement();
    return element != nullptr ? element->FindChild(kStyledCheckMark) : nullptr;
}

UIElement_Text* StyledCheckBoxNative::GetTextElement() const
{
    // The base is named explicitly, since an unqualified call would come back to this override.
    // Its answer is fetched beforehand, even when the styled child is then used.
    return StyledTextChild(GetElement(), kStyledCheckBoxElement, kStyledCheckBoxLabel, LuaCheckBox::GetTextElement());
}

UIElement_Text* StyledTextBoxNative::GetTextElement() const
{
    return StyledTextChild(GetElement(), kStyledTextBoxElement, kStyledTextBoxText, LuaTextBox::GetTextElement());
}

void StyledTextBoxNative::SetText(RefWString text)
{
    LuaTextBox::SetText(text);
    // Applied after the base has taken the text, and to whichever text element is current, the
    // game's child or the base's; without one the step is skipped.
    if (UIElement_Text* element = GetTextElement()) element->SetContentSource(kOwnTextSource);
}

UIElement* StyledTextBoxNative::MakeOwnElement(UIElementManager& manager)
{
    if (UIElement* element = MakeStyledControlElement(manager, kStyledTextBoxElement)) return element;
    return LuaTextBox::MakeOwnElement(manager);
}

void StyledScrollBarNative::OnOrientationChanged()
{
    // The element is replaced before the base reacts, so the base works on the bar that fits the
    // new orientation. With no element yet there is nothing to replace, and MakeOwnElement reads
    // the orientation when one is made.
    if (GetElement() != nullptr) RecreateElement();
    LuaScrollBar::OnOrientationChanged();
}

UIElement* StyledScrollBarNative::MakeOwnElement(UIElementManager& manager)
{
    const UIElementID id = GetOrientation() != 0 ? kStyledVerticalScrollBarElement : kStyledScrollBarElement;
    if (UIElement* element = MakeStyledControlElement(manager, id)) return element;
    return LuaScrollBar::MakeOwnElement(manager);
}

LuaObject* StyledButtonClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    // Shares its native with the gold button; the key and element id passed here are what tell the
    // two apart.
    return MakeStyled<StyledButtonNative>(object, args, kKey, kStyledButtonElement);
}

LuaObject* StyledGoldButtonClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    return MakeStyled<StyledButtonNative>(object, args, kKey, kStyledGoldButtonElement);
}

LuaObject* StyledCheckBoxClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    return MakeStyled<StyledCheckBoxNative>(object, args);
}

LuaObject* StyledTextBoxClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    return MakeStyled<StyledTextBoxNative>(object, args);
}

LuaObject* StyledScrollBarClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    return MakeStyled<StyledScrollBarNative>(object, args);
}
