// Input on the element: entry points, clicks, hit tests, the mouse-enabled rule, drag and drop.
#include <algorithm>

#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

// Turns pointer, key and drag calls into UIMessage sends and answers which element lies under a
// point. Presses are remembered in m_pressed, which decides whether the next routed action is a
// press or a release, whether a release becomes a click, and whether plain pointer moves are
// reported. Hit testing walks the child tree and settles on elements carrying the mouse-enabled or
// always-hit flag. Drag and drop borrows the element's state for highlighting, so the state saved
// on entry has to be restored or dropped exactly once.
bool UIElementHasUnitScale(const UIElement& element);

namespace {

UIMessage PointerMessage(UIElement& element, std::uint32_t type, std::uintptr_t param1, std::int32_t x, std::int32_t y)
{
    UIMessage message;
    message.targetId = element.GetElementID();
    message.target = &element;
    message.type = type;
    message.param1 = param1;
    message.screenX = x;
    message.screenY = y;
    element.ScreenToLocal(x, y, message.localX, message.localY);
    return message;
}

} // namespace

// Subtracts the screen origin, then divides by the UI scale, so handlers get unscaled coordinates.
// With GetScreenX() 100 and scale 2, x = 300 gives lx = 100. The subtraction runs in 64 bits so
// extreme coordinates saturate instead of overflowing, and an axis with scale 0 is left undivided.
void UIElement::ScreenToLocal(std::int32_t x, std::int32_t y, std::int32_t& lx, std::int32_t& ly) const
{
    lx = SaturateToInt32(std::int64_t{x} - GetScreenX());
    ly = SaturateToInt32(std::int64_t{y} - GetScreenY());
    if (!UIElementHasUnitScale(*this)) {
        const std::array<float, 3> scale = GetUIScale();
        if (scale[0] != 0.0f) lx = SaturateToInt32(static_cast<double>(lx) / scale[0]);
        if (scale[1] != 0.0f) ly = SaturateToInt32(static_cast<double>(ly) / scale[1]);
    }
}

bool UIElement::OnPointerMove(std::int32_t x, std::int32_t y)
{
    // Resizing wins over moving when both flags are set. This runs ahead of the filter below, so a
    // window drag continues even when no move message is sent.
    if (UIElementManager* manager = GetUIElementManager()) {
        if ((m_flags1 & kF1Resizing) != 0)
            manager->GetWindowing().ContinueResize(*this, x, y);
        else if ((m_flags1 & kF1Moving) != 0)
            manager->GetWindowing().ContinueMove(*this, x, y);
    }
    if (m_pressed.empty() && (m_flags1 & kF1AlwaysPointerMoves) == 0) return false;
    UIMessage message = PointerMessage(*this, uimsg::kPointerMove, 0, x, y);
    return SendMessage(message);
}

bool UIElement::OnPointerRest(std::int32_t x, std::int32_t y)
{
    bool shown = false;
    UIElementManager* manager = GetUIElementManager();
    if ((m_flags2 & kF2Tooltip) != 0 && manager != nullptr && manager->AreTooltipsEnabled()) {
        manager->GetWindowing().ShowTooltip(*this);
        shown = true;
    }
    // With this flag set, the handler's result replaces the tooltip result, so a tooltip may be
    // shown while the return value is false.
    if ((m_flags1 & kF1RestMessages) != 0) {
        UIMessage message = PointerMessage(*this, uimsg::kPointerRest, 0, x, y);
        return SendMessage(message);
    }
    return shown;
}

bool UIElement::OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    // Each action is stored at most once, because OnInputUp erases a single entry and one release
    // must clear the press.
    if (std::find(m_pressed.begin(), m_pressed.end(), action) == m_pressed.end()) m_pressed.push_back(action);
    UIMessage message = PointerMessage(*this, uimsg::kInputDown, action, x, y);
    return SendMessage(message);
}

bool UIElement::OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    auto it = std::find(m_pressed.begin(), m_pressed.end(), action);
    const bool wasPressed = it != m_pressed.end();
    if (wasPressed) m_pressed.erase(it);
    UIMessage up = PointerMessage(*this, uimsg::kInputUp, action, x, y);
    const bool upResult = SendMessage(up);
    // A click needs both a recorded press on this element and hover. The hover flag is read after
    // the up message was sent, so a handler that changes it affects the outcome.
    if ((m_flags2 & kF2Hovered) == 0 || !wasPressed) return upResult;
    std::uint32_t click = action;
    std::uint32_t type = uimsg::kClick;
    // These three actions are translated, for example kPrimaryRelease to kActivate, unless
    // kF1ClickAlt keeps the raw action and changes the message type instead. Other actions click
    // under their own value.
    if (action == uiaction::kPrimaryRelease || action == uiaction::kSecondaryRelease ||
        action == uiaction::kTertiaryRelease) {
        if ((m_flags1 & kF1ClickAlt) != 0) {
            type = uimsg::kClickAlt;
        } else {
            click = action == uiaction::kPrimaryRelease     ? uiaction::kActivate
                    : action == uiaction::kSecondaryRelease ? uiaction::kSelect
                                                            : uiaction::kClickTertiary;
        }
    }
    UIMessage message = PointerMessage(*this, type, click, x, y);
    return SendMessage(message);
}

bool UIElement::OnPointerAction(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    UIMessage message = PointerMessage(*this, uimsg::kPointerAction, action, x, y);
    return SendMessage(message);
}

bool UIElement::OnToggleAction(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    UIMessage message = PointerMessage(*this, uimsg::kToggleAction, action, x, y);
    return SendMessage(message);
}

bool UIElement::OnKeyAction(std::uint32_t action) { return SendMessage(uimsg::kKeyAction, action, 0); }

bool UIElement::OnAnalogAction(std::uint32_t action, float value)
{
    // The value travels as thousandths in an integer: 0.5 becomes 500. A negative value keeps its
    // 32-bit pattern, so -0.25 arrives as 4294967046 and the receiver must cast back to a signed
    // 32-bit integer to read -250.
    return SendMessage(uimsg::kAnalogAction, action,
                       static_cast<std::uintptr_t>(static_cast<std::uint32_t>(SaturateToInt32(static_cast<double>(value) * 1000.0))));
}

bool UIElement::SetPointerInside(bool inside)
{
    SetFlags2(kF2PointerInside, inside);
    return SendMessage(uimsg::kPointerInside, inside ? 1 : 0, 0);
}

bool UIElement::SetHovered(bool hovered)
{
    SetFlags2(kF2Hovered, hovered);
    return SendMessage(uimsg::kHovered, hovered ? 1 : 0, 0);
}

bool UIElement::RouteInput(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    const bool pressed = std::find(m_pressed.begin(), m_pressed.end(), action) != m_pressed.end();
    // The same action alternates between down and up according to m_pressed. The two wheel actions
    // are exempt, so consecutive notches each count as a down.
    if (action != uiaction::kWheelB && action != uiaction::kWheelA && pressed) return OnInputUp(x, y, action);
    return OnInputDown(x, y, action);
}

// Unlike RouteInput, this never starts a new press.
bool UIElement::ReleaseInputIfPressed(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    if (std::find(m_pressed.begin(), m_pressed.end(), action) == m_pressed.end()) return false;
    return OnInputUp(x, y, action);
}

void UIElement::GetPressedInputs(std::vector<std::uint32_t>& out) const { out = m_pressed; }

// ---------------------------------------------------------------- hit testing

bool UIElement::ContainsPoint(std::int32_t x, std::int32_t y) const
{
    if (!m_scaled.Contains(x, y)) return false;
    std::int32_t lx = SaturateToInt32(std::int64_t{x} - m_scaled.left);
    std::int32_t ly = SaturateToInt32(std::int64_t{y} - m_scaled.top);
    // The mask is sampled with offsets in the scaled rectangle, so this check has to precede the
    // division by scale below.
    if (m_hitMask != nullptr && !m_hitMask->HasColorAt(lx, ly)) return false;
    if ((m_flags1 & kF1PixelHitTest) != 0 && m_mainImage != nullptr) {
        if (!UIElementHasUnitScale(*this)) {
            const std::array<float, 3> scale = GetUIScale();
            if (scale[0] != 0.0f) lx = SaturateToInt32(static_cast<double>(lx) / scale[0]);
            if (scale[1] != 0.0f) ly = SaturateToInt32(static_cast<double>(ly) / scale[1]);
        }
        std::int32_t threshold = 0;
        GetIntProperty(uiprop::kPixelHitTest, threshold);
        // Clamping comes before the narrowing cast; otherwise a threshold of 300 would wrap to 44
        // rather than become 255.
        return m_mainImage->IsOpaqueAt(lx, ly, static_cast<std::uint8_t>(std::clamp(threshold, 0, 255)));
    }
    return true;
}

// Takes coordinates in this element's own space and does not check its own bounds; the caller does
// that through ContainsPoint. An invisible, fading or no-hit element hides its whole subtree. On
// false, out is not assigned here.
bool UIElement::HitTest(std::int32_t x, std::int32_t y, UIElement*& out)
{
    if (!IsVisible() || (m_flags1 & (kF1Fading | kF1NoHitTest)) != 0) return false;
    PlacePendingChildren();
    // Runs from the tail, so later siblings win where they overlap. A child that contains the
    // point but finds no target lets the search go on to earlier siblings and finally this
    // element. For a child at left 40, x = 50 becomes 10.
    for (UIElement* child = m_tail; child != nullptr; child = child->m_previous)
        if (child->ContainsPoint(x, y) && child->HitTest(SaturateToInt32(std::int64_t{x} - child->m_scaled.left),
                                                     SaturateToInt32(std::int64_t{y} - child->m_scaled.top), out))
            return true;
    if ((m_flags2 & (kF2MouseEnabled | kF2AlwaysHit)) != 0) {
        out = this;
        return true;
    }
    return false;
}

bool UIElement::ComputeMouseEnabled() const
{
    // This flag freezes the answer to the current mouse-enabled bit and bypasses all the rules
    // below.
    if ((m_flags1 & kF1MouseEnabledOnly) != 0) return (m_flags2 & kF2MouseEnabled) != 0;
    if ((m_flags1 & kF1Interactive) != 0) return true;
    if (HasTooltip()) return true;
    // An element whose input messages someone subscribed to must stay a hit target, or the
    // subscription made before the element was built would be undone by its Initialize.
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr && manager->IsSubscribedToInput(GetElementID())) return true;
    return IsDropTarget();
}

bool UIElement::HasTooltip() const
{
    return (m_flags2 & kF2Tooltip) != 0 && !GetTooltipText().IsEmpty();
}

void UIElement::SetMouseEnabled(bool enabled)
{
    const bool was = (m_flags2 & kF2MouseEnabled) != 0;
    SetFlags2(kF2MouseEnabled, enabled);
    if (was == enabled) return;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || manager->GetInputServices() == nullptr) return;
    std::int32_t px = 0, py = 0;
    manager->GetInputServices()->GetCursor(px, py);
    // Hover is re-evaluated only if the change can matter: the cursor is over the visible part, or
    // the element still holds the hover flag.
    if (GetVisibleScreenRect().Contains(px, py) || (m_flags2 & kF2Hovered) != 0) manager->MarkHoverForReevaluation();
}

void UIElement::SetMouseEnabledRecursive(bool enabled)
{
    SetMouseEnabled(enabled);
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->SetMouseEnabledRecursive(enabled);
}

void UIElement::SetAlwaysHitTarget(bool on) { SetFlags2(kF2AlwaysHit, on); }

void UIElement::SetSurfaceFlag(bool on) { SetFlags2(kF2SurfaceFlag, on); }

// ---------------------------------------------------------------- drag and drop

bool UIElement::IsDropTarget() const
{
    return IsPropertyTrue(uiprop::kDropTarget) && !IsPropertyTrue(uiprop::kNoDrop);
}

void UIElement::OnDragHover(bool entering, const void* draggedObject, bool dragInProgress)
{
    if (entering) {
        // Tests kDropTarget directly rather than IsDropTarget(), so an element with kNoDrop still
        // gets the refusal state 12.
        if (!dragInProgress || !IsPropertyTrue(uiprop::kDropTarget) || !IsPropertyTrue(uiprop::kDropHighlight)) return;
        const bool accepted = m_dropPredicate(draggedObject, *this) && !IsPropertyTrue(uiprop::kNoDrop);
        const StateID target = accepted ? 16 : 12;
        if (target == m_state) return;
        // Saves only the first state. Going from 3 to 16 and then to 12 keeps 3 as the state to
        // restore on leaving.
        if (!m_savedStateFlag) {
            m_savedState = m_state;
            m_savedStateFlag = true;
        }
        SetState(target);
    } else if (m_savedStateFlag) {
        m_savedStateFlag = false;
        SetState(m_savedState);
    }
}

bool UIElement::OnDragOver(const void* dragRecord, bool active)
{
    return SendMessage(active ? uimsg::kDragActive : uimsg::kDrop, reinterpret_cast<std::uintptr_t>(dragRecord), 0);
}

bool UIElement::OnDrop(const void* dragRecord)
{
    std::uint32_t endState = 0;
    if (GetEnumProperty(uiprop::kDragEndState, endState))
        SetState(endState);
    else if (m_savedStateFlag)
        SetState(m_savedState);
    // Cleared whichever branch ran, so a later leave in OnDragHover cannot overwrite the state
    // chosen here.
    m_savedStateFlag = false;
    SendMessage(uimsg::kDrop, reinterpret_cast<std::uintptr_t>(dragRecord), 0);
    // The drag record itself lives with the manager's drag code; without it no drop counts.
    return false;
}

// Climbs to the nearest drop target, whose predicate is final: a refusal returns null without
// asking further ancestors. Reaching the dragged object itself also ends the climb, so it cannot
// be dropped on itself or from inside its own subtree onto an ancestor.
UIElement* UIElement::FindDropTarget(const void* object)
{
    if (object == nullptr || object == this) return nullptr;
    if (IsDropTarget()) return m_dropPredicate(object, *this) ? this : nullptr;
    return m_parent != nullptr ? m_parent->FindDropTarget(object) : nullptr;
}
