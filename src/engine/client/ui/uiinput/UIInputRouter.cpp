/*
 * Turns input events into calls on UI elements and keeps the pointer, focus, drag and tooltip
 * state between them. OnGroupValue sorts actions into wheel, pointer and key handlers; the pointer
 * handlers hit-test through the root element, and SetHitElement derives the hovered element from
 * the hit and the capture. A press captures the hovered element, a far enough move turns the press
 * into a drag with a proxy, and the release drops it. The element pointers held here are not
 * owned, so ForgetElement has to run before an element goes. UIInputConnection ties the router to
 * the real input manager for as long as it lives.
 */
#include "engine/client/ui/uiinput/UIInputRouter.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/render/ui/image/UIImage.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIDragImageGrab.h"

UIInputRouter::UIInputRouter(UIElementManager& manager, UIRouterInput& input)
    : m_manager(manager), m_input(input), m_windows(manager, *this, input)
{
}

UIInputRouter::~UIInputRouter() = default;

bool UIInputRouter::IsPointerAction(std::uint32_t action) const
{
    return m_manager.IsPointerAction(action);
}

void UIInputRouter::CursorOrZero(std::int32_t& x, std::int32_t& y) const
{
    // Zeroed first, so an input that writes nothing leaves the point at 0, 0 rather than
    // uninitialised.
    x = 0;
    y = 0;
    m_input.GetCursor(x, y);
}

void UIInputRouter::ClearOutsideIfInRoot(std::int32_t x, std::int32_t y)
{
    // PointerLeftWindow sets the flag and this clears it. While it is set ReevaluateHoverAt does
    // nothing, so the handlers call this before they hit-test.
    if (UIElement* root = m_manager.GetRootElement(); root != nullptr && root->ContainsPoint(x, y))
        m_pointerOutside = false;
}

// --- Input events ----------------------------------------------------------------------------------

void UIInputRouter::OnGroupValue(const ActionEvent& event)
{
    if (event.groupCategory != kUiGroupCategory) return;
    const std::uint32_t id = event.groupId;
    // The first component is scaled by the weight: weight 0.5 and value 2 pass on 1.
    const float value = event.weight * event.value[0];
    if (event.active) {
        if (id == kWheelUp || id == kWheelDown)
            OnWheel(id, value);
        else if (id == kIgnored)
            return;
        else if (IsPointerAction(id))
            OnPointerDown(id, value);
        else
            OnKeyDown(id, value);
        return;
    }
    // Wheel steps act on the press alone, so their release ends here.
    if (id == kWheelUp || id == kWheelDown || id == kIgnored) return;
    // A trigger has no release of its own.
    if (!m_input.HasActionTable() || m_input.ToggleType(id) == kTriggerToggle) return;
    if (IsPointerAction(id))
        OnPointerUp(id, event.owner);
    else
        OnKeyUp(id, event.owner);
}

void UIInputRouter::OnCursorMove(std::int32_t x, std::int32_t y)
{
    // Each move restarts the wait that TooltipStep measures.
    m_hoverTime = m_input.FrameTime();
    ClearOutsideIfInRoot(x, y);
    ReevaluateHoverAt(x, y);
    if (!m_dragging && m_pressedElement != nullptr) {
        // The grab point is where the press was, so the proxy starts displaced by the distance
        // the pointer has already travelled and stays under it.
        UIElement* pressed = m_pressedElement;
        // The element is passed as a local because EndDrag, called inside, clears
        // m_pressedElement. That and m_dragging keep this branch from running again for the same
        // press.
        const bool started = TryStartDrag(pressed, m_pressX - pressed->GetScreenX(), m_pressY - pressed->GetScreenY());
        // Once per press that moved far enough: whether the held element (or one above it) left
        // with the pointer.
        if (m_dragging)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIInputRouter: a drag from element 0x%08X %s\n",
                             pressed->GetElementID(), started ? "started" : "started nothing");
    } else if (m_proxy != nullptr) {
        // Subtracting the grab keeps the same point of the proxy under the pointer: pointer x 130
        // and grab 10 put its left edge at 120.
        m_proxy->SetPosition(x - m_grabX, y - m_grabY);
    }
    // A capturing element hears every move wherever the pointer is. Without a capture the hovered
    // element does, unless a proxy is being dragged.
    UIElement* target = m_capture;
    if (target == nullptr && !(m_dragging && m_proxy != nullptr)) target = m_hovered;
    if (target != nullptr) target->OnPointerMove(x, y);
}

void UIInputRouter::OnModeChange(bool, std::uint32_t mode, std::uint32_t)
{
    // The pointer steers the camera in mouse-look: nothing is under it.
    if ((mode & 0x04) != 0) {
        if (m_dragging) {
            // With the target cleared, Drop tells the source that nothing accepted the drag, so
            // entering mouse-look cancels it.
            m_dropTarget = nullptr;
            Drop();
        }
        SetHitElement(nullptr);
    }
    m_manager.MarkHoverForReevaluation();
}

bool UIInputRouter::SetCursorForWindow()
{
    return m_cursorImage != 0;
}

void UIInputRouter::PointerLeftWindow()
{
    m_pointerOutside = true;
    SetHitElement(nullptr);
}

// --- Hover -------------------------------------------------------------------------------------------

void UIInputRouter::ReevaluateHoverAt(std::int32_t x, std::int32_t y)
{
    if (m_pointerOutside || m_input.IsMouseLook()) return;
    UIElement* hit = nullptr;
    // A hit test that fails counts as no hit, whatever it wrote into the output.
    if (UIElement* root = m_manager.GetRootElement(); root == nullptr || !root->HitTest(x, y, hit)) hit = nullptr;
    SetHitElement(hit);
}

void UIInputRouter::ReevaluateHover()
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ReevaluateHoverAt(x, y);
}

bool UIInputRouter::SetHitElement(UIElement* element)
{
    // The result speaks of the hit element, not of the hover, which can stay the same while the
    // hit changes.
    const bool changed = element != m_hit;
    m_hit = element;
    UIElement* candidate = nullptr;
    if (m_capture != nullptr) {
        // During a capture no other element can become hovered; the captured one is hovered only
        // while it is itself the hit.
        if (element == m_capture) candidate = element;
    } else if (element != nullptr && (element->GetFlags2() & UIElement::kF2MouseEnabled) != 0) {
        candidate = element;
    }
    if (candidate == m_hovered) return changed;

    // Only the elements the pointer really entered or left hear about it.
    std::vector<UIElement*> oldChain, newChain;
    for (UIElement* e = m_hovered; e != nullptr; e = e->GetParent())
        oldChain.push_back(e);
    for (UIElement* e = candidate; e != nullptr; e = e->GetParent())
        newChain.push_back(e);
    // Both chains run from the element up to the root, so shared ancestors sit at the back. Moving
    // from B to C, both children of A, drops the root and A from each; B is told it was left and C
    // that it was entered.
    while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back()) {
        oldChain.pop_back();
        newChain.pop_back();
    }
    for (UIElement* e : oldChain)
        e->SetPointerInside(false);
    for (UIElement* e : newChain)
        e->SetPointerInside(true);

    if (m_hovered != nullptr) m_hovered->SetHovered(false);
    // The flag is tested here again because a captured candidate was not tested above, and the
    // calls just made may have switched it off.
    m_hovered =
        candidate != nullptr && (candidate->GetFlags2() & UIElement::kF2MouseEnabled) != 0 ? candidate : nullptr;
    if (m_hovered != nullptr) m_hovered->SetHovered(true);
    m_manager.RefreshCursor();
    UpdateDropTarget(element);
    return changed;
}

void UIInputRouter::UpdateDropTarget(UIElement* element)
{
    if (!m_dragging || m_proxy == nullptr) return;
    UIElement* target = element != nullptr ? element->FindDropTarget(m_proxy) : nullptr;
    // An unchanged target hears nothing. On a change the old one gets 0 before the new one gets 1,
    // so two targets are not marked at once.
    if (target == m_dropTarget) return;
    if (m_dropTarget != nullptr) m_manager.SendMessageTo(m_dropTarget, kMsgDropTarget, 0, 0);
    if (target != nullptr) m_manager.SendMessageTo(target, kMsgDropTarget, 1, 0);
    m_dropTarget = target;
}

// --- Pointer actions ----------------------------------------------------------------------------------

void UIInputRouter::OnPointerDown(std::uint32_t action, float)
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ClearOutsideIfInRoot(x, y);
    ReevaluateHoverAt(x, y);
    if (!m_dragging && action == kSelectAction) {
        // Clears what an earlier press left behind before the new press point is stored;
        // TryStartDrag measures its distance from that point.
        EndDrag();
        m_pressX = x;
        m_pressY = y;
    }
    // A trigger sends no release, so it must not take the capture: nothing would give it back.
    if (m_input.ToggleType(action) == kTriggerToggle) {
        if (UIElement* target = m_capture != nullptr ? m_capture : m_hovered) target->OnToggleAction(x, y, action);
    } else {
        if (m_capture == nullptr) {
            if (m_hovered != nullptr) {
                // SetCapture empties m_pressed, so the action is added after it.
                SetCapture(m_hovered);
                m_pressed.push_back(action);
                if (!m_dragging && action == kSelectAction) m_pressedElement = m_hovered;
            }
            // The window is found from the hit, not the hover, so clicking an element that is not
            // mouse-enabled still activates its window. A press on no window, or on one that
            // answers false to WasActivated, deactivates the active one.
            UIElement* window = m_hit != nullptr ? m_hit->FindTopLevelAncestor() : nullptr;
            if (window != m_activeWindow) {
                if (window != nullptr && window->WasActivated())
                    m_windows.Activate(*window);
                else if (m_activeWindow != nullptr)
                    m_windows.Deactivate(*m_activeWindow);
            }
        } else if (!m_pressed.empty()) {
            // More actions join only a capture that began with a press. One taken with an empty
            // list stays until its holder releases it.
            m_pressed.push_back(action);
        }
        if (m_capture != nullptr) m_capture->RouteInput(x, y, action);
    }
    UIElement* before = m_hit;
    // The press may have moved or removed what lay under the pointer. The old hit is only
    // compared, not dereferenced, as it may be gone; a new hit starts its click history afresh.
    ReevaluateHoverAt(x, y);
    if (m_hit != before) m_input.ClearClickHistory();
}

void UIInputRouter::OnPointerUp(std::uint32_t action, const void*)
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ClearOutsideIfInRoot(x, y);
    // Taken before the capture can be released below, so the element that got the press also gets
    // the release.
    UIElement* target = m_capture;
    if (m_capture != nullptr) {
        if (!m_pressed.empty()) {
            auto it = std::find(m_pressed.begin(), m_pressed.end(), action);
            if (it != m_pressed.end()) m_pressed.erase(it);
            // The capture lasts until the last action is up: with two held, the first release
            // leaves one in the list and the capture stays.
            if (m_pressed.empty()) ReleaseCapture(m_capture);
        }
    } else {
        target = m_hovered;
    }
    ReevaluateHoverAt(x, y);
    if (action == kSelectAction) {
        if (m_dragging && m_proxy != nullptr && m_capture != nullptr) {
            // The list of presses is empty during a drag, since capturing the proxy cleared it, so
            // the capture is given up here by hand. The element under the pointer can then be
            // hovered again, and that change looks up the drop target before Drop uses it. The
            // proxy itself gets no release.
            ReleaseCapture(m_capture);
            SetHitElement(m_hit);
            target = nullptr;
        }
        // Runs on every select release; without a proxy it only resets the drag state, including a
        // drag that started nothing.
        Drop();
        m_pressedElement = nullptr;
    }
    UIElement* before = m_hit;
    if (target != nullptr) target->ReleaseInputIfPressed(x, y, action);
    ReevaluateHoverAt(x, y);
    if (m_hit != before) m_input.ClearClickHistory();
}

void UIInputRouter::OnWheel(std::uint32_t action, float)
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ClearOutsideIfInRoot(x, y);
    ReevaluateHoverAt(x, y);
    // The wheel goes to the hit element, not the hovered one, so elements that are not
    // mouse-enabled receive it too.
    if (UIElement* target = m_capture != nullptr ? m_capture : m_hit) target->OnPointerAction(x, y, action);
}

void UIInputRouter::OnKeyDown(std::uint32_t action, float value)
{
    // The active window is asked only when nothing has the focus, not when the focused element
    // refuses. An action nobody takes goes to the update requests.
    UIElement* target = m_focus != nullptr ? m_focus : m_activeWindow;
    if (target == nullptr || !target->OnAnalogAction(action, value))
        m_manager.ServiceUpdateRequests(UIElementManager::kRequestPressUnclaimed, action);
}

void UIInputRouter::OnKeyUp(std::uint32_t action, const void*)
{
    UIElement* target = m_focus != nullptr ? m_focus : m_activeWindow;
    if (target == nullptr || !target->OnKeyAction(action))
        m_manager.ServiceUpdateRequests(UIElementManager::kRequestKeyUnclaimed, action);
}

// --- Capture and focus ----------------------------------------------------------------------------------

void UIInputRouter::SetCapture(UIElement* element)
{
    if (element != m_capture) {
        // Without a capture the hovered element counts as the loser. This has to finish before the
        // list of presses is cleared below.
        UIElement* losing = m_capture != nullptr ? m_capture : m_hovered;
        if (losing != nullptr && losing != element) {
            std::int32_t x, y;
            CursorOrZero(x, y);
            // The element that loses the pointer lets go of what it held, last press first.
            for (auto it = m_pressed.rbegin(); it != m_pressed.rend(); ++it)
                losing->OnInputUp(x, y, *it);
        }
        m_captureCount = 0;
        m_capture = element;
        m_pressed.clear();
    }
    if (m_input.IsMouseLook())
        SetHitElement(nullptr);
    else
        ReevaluateHover();
    // Captures by the same element add up: two calls need two releases. A null element leaves the
    // count at zero.
    if (m_capture != nullptr) ++m_captureCount;
}

void UIInputRouter::ReleaseCapture(UIElement* element)
{
    // Only the holder can release, so a late call from an element that already lost the capture
    // does no harm to the new one.
    if (element == nullptr || element != m_capture) return;
    if (--m_captureCount <= 0) {
        m_captureCount = 0;
        m_pressed.clear();
        m_capture = nullptr;
    }
    ReevaluateHover();
}

void UIInputRouter::SetKeyboardFocus(UIElement* element)
{
    if (element == m_focus) return;
    if (m_focus != nullptr) {
        // The old element is told while m_focus still names it, the new one after the change.
        m_windows.OnFocusLost(*m_focus);
        m_manager.SendMessageTo(m_focus, kMsgFocusChanged, 0, 0);
    }
    m_focus = element;
    if (m_focus != nullptr) {
        m_windows.OnFocusGained(*m_focus, UIWindowStack::kFocusPriority);
        m_manager.SendMessageTo(m_focus, kMsgFocusChanged, 1, 0);
    } else if (m_activeWindow != nullptr) {
        // With no focused element left, the active window takes over at priority 0.
        m_windows.OnFocusGained(*m_activeWindow, 0);
    }
}

void UIInputRouter::ReleaseFocus(UIElement& element)
{
    m_windows.ReleaseFocus(element);
}

void UIInputRouter::ForgetElement(UIElement& element)
{
    // The element goes away: nothing may keep pointing at it or at its children.
    auto inside = [&element](UIElement* e) { return e != nullptr && (e == &element || e->IsDescendantOf(&element)); };
    if (inside(m_capture)) {
        // The count and the presses belong to the capture, so they go with it. No release is sent,
        // as the element is going away.
        m_capture = nullptr;
        m_captureCount = 0;
        m_pressed.clear();
    }
    if (inside(m_focus)) m_focus = nullptr;
    if (inside(m_activeWindow)) m_activeWindow = nullptr;
    if (inside(m_hovered)) m_hovered = nullptr;
    if (inside(m_hit)) m_hit = nullptr;
    if (inside(m_pressedElement)) m_pressedElement = nullptr;
    if (inside(m_dropTarget)) m_dropTarget = nullptr;
    if (inside(m_dragSource)) m_dragSource = nullptr;
    if (inside(m_proxy)) {
        m_proxy = nullptr;
        // Without its proxy the drag is over; a flag left set would block the next press from
        // starting one.
        m_dragging = false;
    }
    if (inside(m_tooltipOwner)) m_tooltipOwner = nullptr;
    if (inside(m_tooltip)) m_tooltip = nullptr;
    // With the hover gone there is nobody to rest on, and a flag left set would keep TooltipStep
    // from showing the next tooltip.
    if (m_hovered == nullptr) m_resting = false;
    m_windows.ForgetElement(element);
}

void UIInputRouter::SetUIVisible(bool visible)
{
    if (visible) return;
    m_tooltipOwner = nullptr;
    HideTooltip();
    m_windows.HideContextMenu();
}

void UIInputRouter::OnManagerShutdown()
{
    m_windows.DeleteContextMenu();
    EndDrag();
    HideTooltip();
    // Cleared only after EndDrag, because releasing the proxy's capture hit-tests again and can
    // set m_hit and m_hovered anew.
    m_hit = m_hovered = m_capture = m_focus = m_activeWindow = nullptr;
    m_captureCount = 0;
    m_pressed.clear();
}

// --- Drag and drop -----------------------------------------------------------------------------------------

bool UIInputRouter::TryStartDrag(UIElement* element, std::int32_t grabX, std::int32_t grabY)
{
    if (element == nullptr || !m_input.IsSelectHeld()) return false;
    // The press must lie on the screen: for a width of 800, x from 0 to 799 is accepted.
    if (m_pressX < 0 || m_pressY < 0 || m_pressX >= static_cast<std::int32_t>(m_manager.GetScreenWidth()) ||
        m_pressY >= static_cast<std::int32_t>(m_manager.GetScreenHeight()))
        return false;
    std::int32_t cx, cy;
    CursorOrZero(cx, cy);
    // Squares are compared to avoid a root, in 64 bits so that large coordinates cannot overflow.
    // A press at 100, 100 and a pointer at 103, 104 give 9 + 16 = 25.
    const std::int64_t dx = std::int64_t{cx} - m_pressX, dy = std::int64_t{cy} - m_pressY;
    if (!m_dragging && dx * dx + dy * dy < kDragDistanceSquared) return false;
    EndDrag();
    // Set before it is known whether anything can be dragged, so a press that finds nothing is not
    // tried again at every move. It also lets the call for the parent skip the distance test.
    m_dragging = true;
    if ((element->GetFlags1() & UIElement::kF1Draggable) == 0) {
        // A plain child hands the drag to the first draggable element above it.
        if (UIElement* parent = element->GetParent();
            parent != nullptr &&
            TryStartDrag(parent, grabX + element->GetLayoutRect().left, grabY + element->GetLayoutRect().top))
            return true;
        // Reached when the elements above could not start a drag either. The innermost call
        // finishes first, so the message goes to the topmost element and then down to the pressed
        // one. The grab was shifted by the child's layout position on the way up: 5 in a child at
        // left 20 is 25 in its parent.
        m_manager.SendMessageTo(element, kMsgNotDraggable, 0, 0);
        return false;
    }
    UIElement* proxy = nullptr;
    // An element without a parent is not dragged, and a failed Recreate counts as no proxy
    // whatever it wrote.
    if (element->GetParent() == nullptr || !element->Recreate(proxy)) proxy = nullptr;
    if (proxy == nullptr || proxy == element) return false;
    if (const auto* grab = dynamic_cast<const UIDragImageGrab*>(element)) grab->MoveGrabIntoImage(grabX, grabY);
    // EndDrag destroys only a proxy that carries this flag.
    proxy->SetFlags1(UIElement::kF1Temporary, true);
    proxy->SetSurfaceMode(true);
    proxy->SetMouseEnabled(false);
    proxy->SetFlags1(UIElement::kF1TopLevel, true);
    if (proxy->GetParent() != m_manager.GetRootElement()) proxy->SetParent(m_manager.GetRootElement());
    // The proxy lies under the pointer, so without this the hit test would find it instead of the
    // elements it is dragged over.
    proxy->SetFlags1(UIElement::kF1NoHitTest, true);
    // An element drawn in its own surface object mode drags a proxy of that mode and size.
    bool sameMode = true;
    // An element without the property behaves as if it were true.
    if (!element->GetBoolProperty(kProxySameModeProperty, sameMode)) sameMode = true;
    std::uint32_t mode = 0;
    element->GetObjectMode(mode);
    if (sameMode && mode == 1) {
        proxy->SetEnumProperty(uiprop::kObjectMode, 1);
        proxy->SetSize(element->GetWidth(), element->GetHeight());
    }
    m_grabX = grabX;
    m_grabY = grabY;
    // With a press at 110 on an element at 100 the grab is 10; a pointer now at 120 puts the proxy
    // at 110, so it has already travelled the 10 pixels.
    proxy->SetPosition(cx - grabX, cy - grabY);
    if (UIElement* root = m_manager.GetRootElement()) root->MatchFrontDrawOrder(proxy);
    // The source is the parent of the dragged element, and Drop reports the outcome to it.
    m_dragSource = element->GetParent();
    // Has to be set before SetCapture, whose new hit test looks for a drop target only when there
    // is a proxy.
    m_proxy = proxy;
    SetCapture(proxy);
    ReevaluateHover();
    m_manager.SendMessageTo(proxy, kMsgDragStarted, 1, 0);
    return true;
}

const UIDropRecord* UIDropRecord::Of(const UIMessage& message)
{
    // The record is a local of Drop, so the pointer must not be kept beyond the message.
    return message.type == uimsg::kDrop ? reinterpret_cast<const UIDropRecord*>(message.param1) : nullptr;
}

UIElement* UIDropRecord::DroppedOn(const UIMessage& message)
{
    const UIDropRecord* record = Of(message);
    return record != nullptr && record->CompletesAt(message.target) ? record->proxy : nullptr;
}

void UIInputRouter::Drop()
{
    if (m_proxy != nullptr) {
        // The drag's ends move into the record and leave the members before any handler runs, so
        // handlers work from the record alone.
        UIDropRecord record{m_proxy, m_dragSource, m_dropTarget, false};
        m_dropTarget = nullptr;
        m_dragSource = nullptr;
        // Where the drag ended tells a drop the target refused from one it took and ignored.
        if (record.target != nullptr)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "UIInputRouter: a drag of element 0x%08X dropped on element 0x%08X\n",
                             record.proxy->GetElementID(), record.target->GetElementID());
        else
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "UIInputRouter: a drag of element 0x%08X dropped where nothing takes it\n",
                             record.proxy->GetElementID());
        record.accepted = record.target != nullptr && record.target->OnDrop(&record);
        record.targetDone = true;
        // The source hears last, when the outcome is settled, and also when nothing took the drop.
        // The proxy still exists for both, as EndDrag comes after.
        if (record.source != nullptr) record.source->OnDragOver(&record, record.accepted);
    }
    EndDrag();
}

void UIInputRouter::EndDrag()
{
    if (UIElement* proxy = m_proxy) {
        // Destruction is deferred, so the proxy can still release its capture and receive the
        // message below.
        if ((proxy->GetFlags1() & UIElement::kF1Temporary) != 0) m_manager.DestroyLater(proxy);
        ReleaseCapture(proxy);
        m_manager.SendMessageTo(proxy, kMsgDragEnded, 0, 0);
    }
    m_pressedElement = nullptr;
    m_proxy = nullptr;
    m_dragSource = nullptr;
    m_dragging = false;
}

// --- Tooltips -----------------------------------------------------------------------------------------------

void UIInputRouter::TooltipStep()
{
    // A rest already reported is not reported again; m_resting holds until the rest ends or the
    // hover is forgotten.
    if (m_resting || m_pointerOutside || m_capture != nullptr || m_hovered == nullptr) return;
    float delay = m_manager.GetTooltipDelay();
    float own = 0.0f;
    // The element's own delay replaces the manager's.
    if (m_hovered->GetFloatProperty(kTooltipDelayProperty, own)) delay = own;
    // The delay must be exceeded, not just reached: a last move at 10.0 with delay 0.5 shows
    // nothing at 10.5.
    if (m_input.FrameTime() <= m_hoverTime + delay) return;
    HideTooltip();
    std::int32_t x, y;
    CursorOrZero(x, y);
    // When the element answers false, the flag stays clear and the next step asks again.
    m_resting = m_hovered->OnPointerRest(x, y);
}

void UIInputRouter::PlaceTooltip(UIElement* owner, UIElement* tooltip)
{
    if (tooltip == nullptr) return;
    std::int32_t x, y;
    CursorOrZero(x, y);
    if (owner != nullptr) {
        // The owner may move the point it is shown from, onto a part of itself.
        UITooltipAnchor anchor;
        anchor.reference = owner;
        anchor.x = x - owner->GetScreenX();
        anchor.y = y - owner->GetScreenY();
        // The anchor starts as the pointer's offset in the owner, so an owner that leaves it alone
        // gets the tooltip at the pointer.
        owner->GetTooltipAnchor(anchor);
        if (anchor.reference != nullptr) {
            x = anchor.reference->GetScreenX() + anchor.x;
            y = anchor.reference->GetScreenY() + anchor.y;
        }
    }
    const std::int64_t maxX = std::int64_t{m_manager.GetScreenWidth()} - tooltip->GetWidth();
    const std::int64_t maxY = std::int64_t{m_manager.GetScreenHeight()} - tooltip->GetHeight();
    // Keeps the tooltip on the screen, beyond the cursor image where there is room. With a screen
    // of 800, a tooltip of 200 and a cursor of 32, x 700 gives 732, cut to 600. A tooltip wider
    // than the screen makes maxX negative, and the outer maximum then puts it at 0.
    const std::int64_t px = std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{x} + m_cursorWidth, maxX));
    const std::int64_t py = std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{y} + m_cursorHeight, maxY));
    tooltip->SetFlags1(UIElement::kF1Temporary | UIElement::kF1TopLevel, true);
    if (tooltip->GetParent() != m_manager.GetRootElement()) tooltip->SetParent(m_manager.GetRootElement());
    tooltip->SetPosition(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
    m_tooltip = tooltip;
    m_tooltipOwner = owner;
}

void UIInputRouter::ShowTooltip(UIElement& element)
{
    const StringInfo text = element.GetTooltipText();
    if (!text.Resolve(true, false)) return;
    std::int32_t id = 0;
    if (!element.GetIntProperty(kTooltipIdProperty, id)) return;
    DataID layout;
    if (!element.GetDataIDProperty(kTooltipLayoutProperty, layout) || !layout.IsValid()) {
        // Without a tooltip layout of its own, the element's layout is used with the tooltip's id;
        // an element without a layout shows none.
        if (element.GetLayout() == nullptr) return;
        layout = DataID::Raw(element.GetLayout()->GetDID(), 0);
    }
    ShowTooltipFromLayout(text, &element, static_cast<UIElementID>(id), layout.did, 0);
}

UIElement* UIInputRouter::ShowTooltipFromLayout(const StringInfo& text, UIElement* owner, UIElementID id, DID layout,
                                                UIElementID textId)
{
    // The old tooltip goes even when the new one cannot be made.
    HideTooltip();
    if (owner == nullptr || !text.Resolve(true, false)) return nullptr;
    UIElement* tooltip = m_manager.CreateRootFromLayout(layout, id);
    if (tooltip == nullptr) return nullptr;
    // Zero means the caller names no text element, and the tooltip's own property does. If that
    // finds none, the tooltip is still placed, without this text.
    if (textId == 0) {
        std::int32_t fromProperty = 0;
        if (tooltip->GetIntProperty(kTooltipTextElementProperty, fromProperty))
            textId = static_cast<UIElementID>(fromProperty);
    }
    UIElement* textElement = textId != 0 ? tooltip->FindDescendant(textId) : nullptr;
    // The text element takes its text through its text property (its SetText is its own tooltip's).
    if (textElement != nullptr && textElement->GetClassNumber() == kTextClass)
        textElement->SetStringInfoProperty(kTextProperty, text);
    PlaceTooltip(owner, tooltip);
    return tooltip;
}

bool UIInputRouter::TooltipsEnabled() const
{
    return m_manager.AreTooltipsEnabled();
}

void UIInputRouter::HideTooltip()
{
    m_tooltipOwner = nullptr;
    if (m_tooltip != nullptr) {
        // The message goes out before the deferred destruction, so a tooltip that asks for it can
        // still react.
        if (m_tooltip->IsPropertyTrue(kTooltipClosingProperty))
            m_manager.SendMessageTo(m_tooltip, kMsgTooltipClosing, 0, 0);
        m_manager.DestroyLater(m_tooltip);
        m_tooltip = nullptr;
    }
}

void UIInputRouter::EndPointerRest()
{
    if (m_resting) {
        // Cleared before the call, so a nested call does not report the end twice.
        m_resting = false;
        if (m_hovered != nullptr) m_hovered->OnPointerRestEnd();
    }
    HideTooltip();
}

// --- The real input manager ------------------------------------------------------------------------------

UIInputConnection::UIInputConnection(UIElementManager& manager, CInputManager& input)
    : m_manager(manager), m_input(input), m_router(manager, *this)
{
    // The destructor must remove the listener with the same kinds.
    m_input.AddListener(&m_router, kInputKindModeChange | kInputKindCursor | kInputKindGroupValue);
    m_input.SetUiHook(&m_router);
    m_manager.SetWindowing(&m_router);
}

UIInputConnection::~UIInputConnection()
{
    // Another windowing object set in the meantime is left in place.
    if (&m_manager.GetWindowing() == &m_router) m_manager.SetWindowing(nullptr);
    m_input.SetUiHook(nullptr);
    // The router is a member and dies with this object, so the input manager must let go of it
    // here.
    m_input.RemoveListener(&m_router, kInputKindModeChange | kInputKindCursor | kInputKindGroupValue);
}

void UIInputConnection::GetCursor(std::int32_t& x, std::int32_t& y) const
{
    x = m_input.GetCursorX();
    y = m_input.GetCursorY();
}

bool UIInputConnection::IsSelectHeld() const
{
    float value[4] = {};
    return m_input.GetGroupValue(UIInputRouter::kUiGroupCategory, UIInputRouter::kSelectAction, value, 0);
}

bool UIInputConnection::ShowCursorImage(DID image, std::int32_t hotX, std::int32_t hotY, std::int32_t& width,
                                        std::int32_t& height)
{
    // The image's size is what tooltips need, whether or not the system shows it.
    const UIImage cursor(image);
    // On failure the width and height are left untouched.
    if (cursor.GetSurface() == nullptr) return false;
    width = static_cast<std::int32_t>(cursor.GetWidth());
    height = static_cast<std::int32_t>(cursor.GetHeight());
    if (m_systemCursor != nullptr && m_systemCursor->IsInUse())
        m_systemCursor->SetImage(*cursor.GetSurface(), hotX, hotY);
    return true;
}

double UIInputConnection::FrameTime() const
{
    // Relaxed order is enough, since only the number itself is read and no other data depends on
    // it.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}
