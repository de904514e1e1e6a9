#include "engine/client/ui/uiinput/UIInputRouter.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

UIInputRouter::UIInputRouter(UIElementManager& manager, UIRouterInput& input) : m_manager(manager), m_input(input) {}

UIInputRouter::~UIInputRouter() = default;

bool UIInputRouter::IsPointerAction(std::uint32_t action) const
{
    return m_manager.IsPointerAction(action);
}

void UIInputRouter::CursorOrZero(std::int32_t& x, std::int32_t& y) const
{
    x = 0;
    y = 0;
    m_input.GetCursor(x, y);
}

void UIInputRouter::ClearOutsideIfInRoot(std::int32_t x, std::int32_t y)
{
    if (UIElement* root = m_manager.GetRootElement(); root != nullptr && root->ContainsPoint(x, y))
        m_pointerOutside = false;
}

// --- Input events ----------------------------------------------------------------------------------

void UIInputRouter::OnGroupValue(const ActionEvent& event)
{
    if (event.groupCategory != kUiGroupCategory) return;
    const std::uint32_t id = event.groupId;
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
    ClearOutsideIfInRoot(x, y);
    ReevaluateHoverAt(x, y);
    if (UIElement* target = m_capture != nullptr ? m_capture : m_hovered) target->OnPointerMove(x, y);
}

void UIInputRouter::OnModeChange(bool, std::uint32_t mode, std::uint32_t)
{
    // The pointer steers the camera in mouse-look: nothing is under it.
    if ((mode & 0x04) != 0) SetHitElement(nullptr);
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
    const bool changed = element != m_hit;
    m_hit = element;
    UIElement* candidate = nullptr;
    if (m_capture != nullptr) {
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
    while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back()) {
        oldChain.pop_back();
        newChain.pop_back();
    }
    for (UIElement* e : oldChain)
        e->SetPointerInside(false);
    for (UIElement* e : newChain)
        e->SetPointerInside(true);

    if (m_hovered != nullptr) m_hovered->SetHovered(false);
    m_hovered =
        candidate != nullptr && (candidate->GetFlags2() & UIElement::kF2MouseEnabled) != 0 ? candidate : nullptr;
    if (m_hovered != nullptr) m_hovered->SetHovered(true);
    m_manager.RefreshCursor();
    return changed;
}

// --- Pointer actions ----------------------------------------------------------------------------------

void UIInputRouter::OnPointerDown(std::uint32_t action, float)
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ClearOutsideIfInRoot(x, y);
    ReevaluateHoverAt(x, y);
    if (action == kSelectAction) {
        m_pressX = x;
        m_pressY = y;
    }
    if (m_input.ToggleType(action) == kTriggerToggle) {
        if (UIElement* target = m_capture != nullptr ? m_capture : m_hovered) target->OnToggleAction(x, y, action);
    } else {
        if (m_capture == nullptr) {
            if (m_hovered != nullptr) {
                SetCapture(m_hovered);
                m_pressed.push_back(action);
            }
            UIElement* window = m_hit != nullptr ? m_hit->FindTopLevelAncestor() : nullptr;
            if (window != m_activeWindow) {
                if (window != nullptr && window->WasActivated())
                    m_activeWindow = window;
                else
                    m_activeWindow = nullptr;
            }
        } else if (!m_pressed.empty()) {
            m_pressed.push_back(action);
        }
        if (m_capture != nullptr) m_capture->RouteInput(x, y, action);
    }
    UIElement* before = m_hit;
    ReevaluateHoverAt(x, y);
    if (m_hit != before) m_input.ClearClickHistory();
}

void UIInputRouter::OnPointerUp(std::uint32_t action, const void*)
{
    std::int32_t x, y;
    CursorOrZero(x, y);
    ClearOutsideIfInRoot(x, y);
    UIElement* target = m_capture;
    if (m_capture != nullptr) {
        if (!m_pressed.empty()) {
            auto it = std::find(m_pressed.begin(), m_pressed.end(), action);
            if (it != m_pressed.end()) m_pressed.erase(it);
            if (m_pressed.empty()) ReleaseCapture(m_capture);
        }
    } else {
        target = m_hovered;
    }
    ReevaluateHoverAt(x, y);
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
    if (UIElement* target = m_capture != nullptr ? m_capture : m_hit) target->OnPointerAction(x, y, action);
}

void UIInputRouter::OnKeyDown(std::uint32_t action, float value)
{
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
    if (m_capture != nullptr) ++m_captureCount;
}

void UIInputRouter::ReleaseCapture(UIElement* element)
{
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
    if (m_focus != nullptr) m_manager.SendMessageTo(m_focus, kMsgFocusChanged, 0, 0);
    m_focus = element;
    if (m_focus != nullptr) m_manager.SendMessageTo(m_focus, kMsgFocusChanged, 1, 0);
}

void UIInputRouter::ReleaseFocus(UIElement& element)
{
    if (m_focus == &element) SetKeyboardFocus(nullptr);
}

void UIInputRouter::ForgetElement(UIElement& element)
{
    // The element goes away: nothing may keep pointing at it or at its children.
    auto inside = [&element](UIElement* e) { return e != nullptr && (e == &element || e->IsDescendantOf(&element)); };
    if (inside(m_capture)) {
        m_capture = nullptr;
        m_captureCount = 0;
        m_pressed.clear();
    }
    if (inside(m_focus)) m_focus = nullptr;
    if (inside(m_activeWindow)) m_activeWindow = nullptr;
    if (inside(m_hovered)) m_hovered = nullptr;
    if (inside(m_hit)) m_hit = nullptr;
}

void UIInputRouter::OnManagerShutdown()
{
    m_hit = m_hovered = m_capture = m_focus = m_activeWindow = nullptr;
    m_captureCount = 0;
    m_pressed.clear();
}

// --- The real input manager ------------------------------------------------------------------------------

UIInputConnection::UIInputConnection(UIElementManager& manager, CInputManager& input)
    : m_manager(manager), m_input(input), m_router(manager, *this)
{
    m_input.AddListener(&m_router, kInputKindModeChange | kInputKindCursor | kInputKindGroupValue);
    m_input.SetUiHook(&m_router);
    m_manager.SetWindowing(&m_router);
}

UIInputConnection::~UIInputConnection()
{
    if (&m_manager.GetWindowing() == &m_router) m_manager.SetWindowing(nullptr);
    m_input.SetUiHook(nullptr);
    m_input.RemoveListener(&m_router, kInputKindModeChange | kInputKindCursor | kInputKindGroupValue);
}

void UIInputConnection::GetCursor(std::int32_t& x, std::int32_t& y) const
{
    x = m_input.GetCursorX();
    y = m_input.GetCursorY();
}
