/*
 * Turns pointer input and properties into a button's visual state, its click and its repeat
 * messages. OnInputDown arms the button and may start the repeat, OnUpdateRequest sends the
 * further repeats on frame updates, and OnInputUp disarms it and decides whether it was a click.
 * UpdateState derives the visual state from the properties, m_armed and the hover flag. SetState
 * works the other way, first bringing the checked and disabled properties into line with the state
 * asked for. Since a changed property comes back through ApplyProperty to UpdateState, m_updating
 * breaks that circle.
 */
#include "engine/client/ui/uitext/element/UIElement_Button.h"

#include <new>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

namespace {
constexpr std::uint32_t kNoAction = 70;
} // namespace

UIElement_Button::~UIElement_Button()
{
    // m_repeating is true just while a frame update request is outstanding, so it is given back
    // here if the button dies while held.
    if (m_repeating) RemoveUpdateRequest(uitextconst::kFrameUpdate);
}

UIElement* UIElement_Button::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new (std::nothrow) UIElement_Button(layout, desc);
}

UIElement* UIElement_Button::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_Text::IsA(classNumber);
}

bool UIElement_Button::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Text::DescribeProperties(out);
    // The call stands left of the && so this category is described even when the base reported
    // failure.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

bool UIElement_Button::HasState(StateID state) const
{
    return state == 0 || GetDesc().FindState(state) != nullptr;
}

void UIElement_Button::UpdateState()
{
    // SetState can write properties whose ApplyProperty calls UpdateState again; the nested call
    // ends here.
    if (m_updating) return;
    m_updating = true;
    const bool disabled = IsPropertyTrue(buttonprop::kDisabled);
    const bool checked = IsPropertyTrue(buttonprop::kChecked);
    const bool highlight = IsPropertyTrue(buttonprop::kHighlightOnHover);
    const bool showsChecked = IsPropertyTrue(buttonprop::kDisabledShowsChecked);
    const bool hovered = (GetFlags2() & kF2Hovered) != 0;
    // An armed button counts as hot even without the highlight property. Unchecked and pressed it
    // shows kPushed (3); dragged off while still held it falls back to kHighlighted (8), not
    // kNormal.
    const bool hot = m_armed || (highlight && hovered);
    StateID state = 0;
    if (!disabled) {
        state = hot ? (checked ? kCheckedHighlighted : kHighlighted) : (checked ? kChecked : kNormal);
        if (m_armed && hovered) state = checked ? kCheckedPushed : kPushed;
    } else {
        // With kDisabledShowsChecked a checked button looks the same hot or not; without it the
        // checked mark is not shown at all.
        if (showsChecked)
            state =
                hot ? (checked ? kDisabledChecked : kDisabledHighlighted) : (checked ? kDisabledChecked : kDisabled);
        else
            state = hot ? kDisabledHighlighted : kDisabled;
        if (m_armed && hovered) state = kDisabledPushed;
    }
    // A state the layout does not describe is skipped, so the button keeps the look it had.
    if (HasState(state)) SetState(state);
    m_updating = false;
}

void UIElement_Button::SetState(StateID state)
{
    const bool checked = IsPropertyTrue(buttonprop::kChecked);
    const bool showsChecked = IsPropertyTrue(buttonprop::kDisabledShowsChecked);
    bool changed = false;
    // A state asked for from outside is translated into properties first. When the call comes from
    // UpdateState the two already agree, so none of these branches is taken.
    if ((state == kChecked || state == kDisabledChecked) && !checked) {
        SetBoolProperty(buttonprop::kChecked, true);
        changed = true;
    } else if (state == kNormal && checked) {
        SetBoolProperty(buttonprop::kChecked, false);
        changed = true;
    } else if (state == kDisabled && checked && showsChecked) {
        SetBoolProperty(buttonprop::kChecked, false);
        changed = true;
    }
    // Applying the changed property has already run UpdateState, which picks the matching look, so
    // the state asked for is not set on top of it.
    if (changed && !showsChecked) return;
    // Relies on the four disabled states being numbered 18 to 21 without a gap. Any other state, 0
    // included, counts as enabled and clears the disabled property.
    const bool disabled = state >= kDisabled && state <= kDisabledPushed;
    if (disabled != IsPropertyTrue(buttonprop::kDisabled)) {
        SetBoolProperty(buttonprop::kDisabled, disabled);
        return;
    }
    if (changed) return;
    UIElement_Text::SetState(state);
}

bool UIElement_Button::ComputeMouseEnabled() const
{
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    return !IsPropertyTrue(buttonprop::kDisabled) || IsPropertyTrue(buttonprop::kDisabledTakesPointer) ||
           IsPropertyTrue(buttonprop::kDisabledClickable);
}

bool UIElement_Button::OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    const bool result = UIElement_Text::OnInputDown(x, y, action);
    const bool press =
        action == uiaction::kSelect || (action == uitextconst::kSecondaryPress && (GetFlags1() & kF1ClickAlt) == 0);
    if (!press || (GetFlags1() & (kF1Moving | kF1Resizing)) != 0) return result;
    m_armed = true;
    UpdateState();
    const bool disabled = IsPropertyTrue(buttonprop::kDisabled);
    // The button stays armed for a click in either case; only the repeat is skipped.
    if ((disabled && !IsPropertyTrue(buttonprop::kDisabledTakesPointer)) || !IsPropertyTrue(buttonprop::kAutoRepeat))
        return result;
    // The first repeat goes out at the press itself, and the delay runs from there: with 0.5 s and
    // 0.125 s the messages fall at 0, 0.5, 0.625 and 0.75 s.
    SendMessage(kMsgRepeat, action, 0);
    if (!m_repeating) AddUpdateRequest(uitextconst::kFrameUpdate);
    m_repeating = true;
    float delay = 0.0f;
    GetFloatProperty(buttonprop::kRepeatDelay, delay);
    m_nextRepeat = GetUITextHost().Now() + delay;
    return result;
}

bool UIElement_Button::OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    const bool result = UIElement_Text::OnInputUp(x, y, action);
    if (!m_armed || (action != uiaction::kSelect && action != uitextconst::kSecondaryPress)) return result;
    const bool disabled = IsPropertyTrue(buttonprop::kDisabled);
    const bool clickable = !disabled || IsPropertyTrue(buttonprop::kDisabledClickable);
    const bool click = (GetFlags2() & kF2Hovered) != 0 && clickable;
    // Toggled before the click message is sent, so a receiver already reads the new checked value.
    if (click && IsPropertyTrue(buttonprop::kToggle))
        SetBoolProperty(buttonprop::kChecked, !IsPropertyTrue(buttonprop::kChecked));
    m_armed = false;
    // Read before StopRepeat clears it. A press that repeated has reported itself through
    // kMsgRepeat, so it sends no click on release.
    const bool wasRepeating = m_repeating;
    StopRepeat();
    UpdateState();
    if (click && !wasRepeating) SendMessage(kMsgClick, uiaction::kSelect, 0);
    return result;
}

void UIElement_Button::StopRepeat()
{
    if (!m_repeating) return;
    m_repeating = false;
    RemoveUpdateRequest(uitextconst::kFrameUpdate);
}

bool UIElement_Button::SetHovered(bool hovered)
{
    const bool result = UIElement_Text::SetHovered(hovered);
    UpdateState();
    return result;
}

void UIElement_Button::UpdateChildren()
{
    // Names the scrollable base directly, so a version in UIElement_Text would not run from here.
    UIElement_Scrollable::UpdateChildren();
    UpdateState();
}

void UIElement_Button::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Text::OnUpdateRequest(kind, argument);
    if (kind != uitextconst::kFrameUpdate || !m_repeating) return;
    const double now = GetUITextHost().Now();
    if ((GetFlags2() & kF2Hovered) == 0) {
        // While the pointer is off the button the due time moves along with the clock, so coming
        // back does not release a burst of missed repeats.
        if (m_nextRepeat < now) m_nextRepeat = now;
        return;
    }
    if (now >= m_nextRepeat) {
        SendMessage(kMsgRepeat, 0, 0);
        float interval = 0.0f;
        GetFloatProperty(buttonprop::kRepeatInterval, interval);
        // Counted from the due time, not from this frame: due at 10.5 and seen at 10.6, the next
        // is due at 10.625. A late frame still sends one message and the following frames catch
        // up.
        m_nextRepeat += interval;
    }
}

void UIElement_Button::ApplyProperty(const PropertyValue& value)
{
    UIElement_Text::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case buttonprop::kAutoRepeat:
        // Switching the property off while the button is held ends the repeat but leaves it armed.
        if (!IsPropertyTrue(buttonprop::kAutoRepeat)) StopRepeat();
        break;
    case buttonprop::kHighlightOnHover:
    case buttonprop::kChecked: UpdateState(); break;
    case buttonprop::kDisabled:
        UpdateState();
        // Whether a disabled button takes the pointer depends on further properties, so it is
        // worked out again at each change.
        SetMouseEnabled(ComputeMouseEnabled());
        break;
    default: break;
    }
}

void UIElement_Button::EnableAutoRepeatWithDefaults()
{
    SetBoolProperty(buttonprop::kAutoRepeat, true);
    float value = 0.0f;
    if (!GetFloatProperty(buttonprop::kRepeatDelay, value)) SetFloatProperty(buttonprop::kRepeatDelay, 0.5f);
    if (!GetFloatProperty(buttonprop::kRepeatInterval, value)) SetFloatProperty(buttonprop::kRepeatInterval, 0.125f);
}

int UIElement_Button::HandleMessage(UIMessage& message)
{
    if (message.type == kMsgClick && message.target == this) {
        std::uint32_t action = 0;
        // Only an action that the host really fired stops the message; otherwise the click goes on
        // to the base like any other.
        if (GetEnumProperty(buttonprop::kClickAction, action) && action != 0 && action != kNoAction &&
            GetUITextHost().FireUIAction(action))
            return kUIHandledStop;
    }
    return UIElement_Text::HandleMessage(message);
}
