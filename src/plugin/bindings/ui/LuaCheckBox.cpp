/*
 * Adds a checked state and the placing of a check element to a label. The state changes by
 * SetChecked or by an enabled click; both store it, refresh the check element and then raise the
 * event, in that order. LayoutParts divides the control's area between check and text, and runs on
 * creation, on a size change and on a new alignment.
 */
#include "plugin/bindings/ui/LuaCheckBox.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptEvents.h"

namespace {

// Where an item of w by h stands in a W by H rectangle by a ContentAlignment: (0, 0) outside 1 to
// 9; the centre halves the signed difference, rounding toward minus infinity.
IntPair AlignInRect(std::uint32_t alignment, std::int32_t width, std::int32_t height, std::int32_t w, std::int32_t h)
{
    if (alignment < 1 || alignment > 9) return {0, 0};
    // Alignments run row by row: 6 gives column 2 and row 1, so a 16 by 16 item in a 100 by 20
    // area stands at (84, 2).
    const std::uint32_t column = (alignment - 1) % 3, row = (alignment - 1) / 3;
    const std::int32_t x = column == 0 ? 0 : column == 1 ? (width - w) >> 1 : width - w;
    const std::int32_t y = row == 0 ? 0 : row == 1 ? (height - h) >> 1 : height - h;
    return {x, y};
}

} // namespace

LuaObject* CheckBoxClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* box = new LuaCheckBox(object, args);
    box->InitializeElement();
    return box;
}

LuaCheckBox::LuaCheckBox(const LuaRef& scriptObject, const LuaValueArray& args) : LuaLabel(scriptObject, args)
{
    SetInitialTextAlignment(kMiddleLeft);
}

void LuaCheckBox::DescribeElement(ElementDesc& desc)
{
    LuaLabel::DescribeElement(desc);
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

void LuaCheckBox::CreateElement()
{
    LuaLabel::CreateElement();
    if (UIElement* element = LuaControl::GetElement()) element->SetBoolProperty(kAutoRepeatProperty, false);
    // Comes last because the layout reads the size of the element created above.
    LayoutParts();
}

bool LuaCheckBox::IsOwnElement(const UIElement* element) const
{
    if (element == nullptr) return false;
    const UIElement* check = GetCheckElement();
    // Widened to the check element so that the base class takes a focus change there as the
    // control's own.
    return LuaLabel::IsOwnElement(element) || (check != nullptr && element == check);
}

void LuaCheckBox::UpdateCheckVisual()
{
    UIElement* check = GetCheckElement();
    if (check == nullptr) return;
    const bool enabled = IsEnabled();
    // The state number joins both flags: checked and disabled gives 19, unchecked and enabled 11.
    check->SetState(m_checked ? (enabled ? kCheckedState : kCheckedDisabledState)
                              : (enabled ? kNormalState : kDisabledState));
}

void LuaCheckBox::OnEnabledChanged()
{
    UpdateCheckVisual();
    LuaLabel::OnEnabledChanged();
}

void LuaCheckBox::OnCheckedChanged()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::CheckedChanged)));
}

void LuaCheckBox::SetChecked(bool checked)
{
    // Assigning the present value raises nothing, which also ends the recursion when a handler
    // assigns the same value again.
    if (checked == m_checked) return;
    m_checked = checked;
    UpdateCheckVisual();
    OnCheckedChanged();
}

void LuaCheckBox::SetCheckAlignment(std::uint32_t alignment)
{
    if (alignment == m_checkAlignment) return;
    // Values outside 1 to 9 are kept too: they put the check at (0, 0) and leave the text the
    // whole area.
    m_checkAlignment = alignment;
    LayoutParts();
}

void LuaCheckBox::LayoutParts()
{
    UIElement* element = LuaControl::GetElement();
    if (element == nullptr) return;
    const std::int32_t width = element->GetWidth(), height = element->GetHeight();
    // The text starts with the whole area and gives up the check's side. With alignment 4, width
    // 100 and a check 16 wide it gets x 16 and width 83, one pixel being kept free. Alignment 5
    // takes nothing away, so text and check overlap.
    std::int32_t x = 0, y = 0, w = width, h = height;
    if (UIElement* check = GetCheckElement()) {
        const std::int32_t cw = check->GetWidth(), ch = check->GetHeight();
        const IntPair at = AlignInRect(m_checkAlignment, width, height, cw, ch);
        check->SetPosition(at.first, at.second);
        switch (m_checkAlignment) {
        case 1: case 4: case 7: x = cw; w = width - cw - 1; break;
        case 3: case 6: case 9: w = width - cw - 1; break;
        case 2: y = ch; h = height - ch - 1; break;
        case 8: h = height - ch - 1; break;
        default: break;
        }
    }
    // A text element that is the control's own element stays where the control put it: moving it
    // would send the whole check box to (0, 0) of its parent.
    UIElement* text = GetTextElement();
    if (text != nullptr && text != element) {
        text->SetPosition(x, y);
        text->SetSize(w, h);
    }
    ResetTextInsets();
}

int LuaCheckBox::HandleMessage(UIMessage& message)
{
    const UIElement* check = GetCheckElement();
    // A click counts on the control's element or on the separate check element, where a class
    // provides one.
    const bool mine = message.target != nullptr &&
                      (message.target == LuaControl::GetElement() || (check != nullptr && message.target == check));
    // The toggle needs no comparison as in SetChecked, since the value always changes. A disabled
    // click is not toggled but still goes on to the label.
    if (mine && message.type == kClickMessage && IsEnabled()) {
        m_checked = !m_checked;
        UpdateCheckVisual();
        OnCheckedChanged();
    }
    return LuaLabel::HandleMessage(message);
}
