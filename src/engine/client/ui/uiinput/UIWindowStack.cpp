/*
 * Keeps the windows in an ordered list, topmost last, and from it decides which one is active,
 * which control gets the keyboard back and which window takes over when the active one leaves the
 * screen. The router owns the active window, focus, capture and hover pointers; this code changes
 * them through the router and marks the elements with matching flags, so both must move together.
 * Moving and resizing run as begin, step, end, with the start values stored in the element, and
 * restoring a saved placement replays those same steps. The rest picks the cursor picture, holds
 * the context menu and expands layout file names.
 */
#include "engine/client/ui/uiinput/UIWindowStack.h"

#include <algorithm>
#include <cmath>

#include "core/file/PathText.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

namespace {

// One of these bits is enough for an element to have its placement saved and restored; an element
// with none of them is skipped.
constexpr std::uint32_t kWindowBits = UIElement::kF1Movable | UIElement::kF1Resizable | UIElement::kF1SaveVisibility;

// The sizing modes run clockwise from the top left corner: 1 top left, 2 top, 3 top right, 4
// right, 5 bottom right, 6 bottom, 7 bottom left, 8 left. A corner answers true in two of these
// helpers, a side in one, and mode 0 in none.
bool MovesLeft(std::uint32_t mode)
{
    return mode == 1 || mode == 7 || mode == 8;
}
bool MovesRight(std::uint32_t mode)
{
    return mode == 3 || mode == 4 || mode == 5;
}
bool MovesTop(std::uint32_t mode)
{
    return mode == 1 || mode == 2 || mode == 3;
}
bool MovesBottom(std::uint32_t mode)
{
    return mode == 5 || mode == 6 || mode == 7;
}

// Swaps the surface of an element that uses a placeholder, at the start and at the end of a
// resize. When no new surface can be made, the element keeps the one it has.
void RebuildSurface(UIElement& element)
{
    if ((element.GetFlags1() & UIElement::kF1Placeholder) == 0 || element.GetUISurface() == nullptr) return;
    UISurface* surface = nullptr;
    if (element.MakeUIObject(surface)) {
        element.SetUISurface(surface);
        surface->Release();
    }
}

} // namespace

UIWindowStack::UIWindowStack(UIElementManager& manager, UIInputRouter& router, UIRouterInput& input)
    : m_manager(manager), m_router(router), m_input(input)
{
    // Without a root at this point the list starts empty; the root then enters it when it is
    // activated.
    if (UIElement* root = m_manager.GetRootElement()) m_stack.push_back(root);
}

UIElement* UIWindowStack::GetActiveWindow() const
{
    return m_router.GetActiveWindow();
}

// ---------------------------------------------------------------- windows

void UIWindowStack::SetTopLevel(UIElement& element, bool on)
{
    // A top-level element hangs directly under the root. Switching this off detaches it from the
    // root but leaves an element with another parent where it is.
    element.SetFlags1(UIElement::kF1TopLevel, on);
    UIElement* root = m_manager.GetRootElement();
    if (on && element.GetParent() != root)
        element.SetParent(root);
    else if (!on && element.GetParent() == root && root != nullptr)
        element.SetParent(nullptr);
}

// Activates the top-level window that holds the element. False means nothing changed: there is no
// such window, it is off the screen, or it is active already, in which case it is not raised
// either.
bool UIWindowStack::Activate(UIElement& element)
{
    // The root stands for the desktop: it is the window under every other one.
    const bool isRoot = &element == m_manager.GetRootElement();
    if (!isRoot) {
        UIElement* top = element.FindTopLevelAncestor();
        if (top == nullptr) return false;
        if (top != &element) return Activate(*top);
    }
    if (!element.IsVisibleOnScreen() || (element.GetFlags1() & UIElement::kF1ActiveWindow) != 0) return false;
    // Set before any callback runs, so a nested Activate of the same window from a message handler
    // stops at the check above.
    element.SetFlags1(UIElement::kF1ActiveWindow, true);
    OnFocusGained(element, 0);
    // Deactivates the previous window, which may clear the keyboard focus. That is why the
    // remembered child gets the focus only at the end.
    SetActiveWindow(&element, true);
    RaiseWindow(&element);
    if (UIElement* parent = element.GetParent()) parent->ResortChild(&element);
    element.SendMessage(kMsgActivated, 0, 0);
    // A remembered child that is not on screen (a closed pop-up, a control of a hidden part)
    // does not get the keyboard back.
    if (element.m_focusChild != nullptr && element.m_focusChild->IsVisibleOnScreen())
        m_router.SetKeyboardFocus(element.m_focusChild);
    return true;
}

// Returns true also for a window that was not active; only the message and the loss of focus
// depend on a real change. m_focusChild stays set, so the next Activate can hand the keyboard back
// to the same control.
bool UIWindowStack::Deactivate(UIElement& element)
{
    if (&element != m_manager.GetRootElement()) {
        UIElement* top = element.FindTopLevelAncestor();
        if (top == nullptr) return false;
        if (top != &element) return Deactivate(*top);
    }
    const bool was = (element.GetFlags1() & UIElement::kF1ActiveWindow) != 0;
    // Cleared before the message goes out, so a handler already sees the window as inactive.
    element.SetFlags1(UIElement::kF1ActiveWindow, false);
    OnFocusLost(element);
    // During a switch the router already names the new window, so this is skipped and the new
    // entry survives. It applies when a window is deactivated without a successor.
    if (m_router.GetActiveWindow() == &element) SetActiveWindow(&element, false);
    if (was) {
        element.SendMessage(kMsgDeactivated, 0, 0);
        if (element.m_focusChild != nullptr) m_router.SetKeyboardFocus(nullptr);
    }
    return true;
}

// Moves the window to the end of the list, adding it if needed. Erasing first keeps each window in
// the list once.
void UIWindowStack::RaiseWindow(UIElement* window)
{
    if (window == nullptr) return;
    auto it = std::find(m_stack.begin(), m_stack.end(), window);
    if (it != m_stack.end()) m_stack.erase(it);
    m_stack.push_back(window);
}

// Changes the order only: the active window and the keyboard stay as they are. The list and the
// parent's child order are updated together, as in Activate.
void UIWindowStack::BringToFront(UIElement& element)
{
    UIElement* top = &element == m_manager.GetRootElement() ? nullptr : element.FindTopLevelAncestor();
    if (top == nullptr) return;
    RaiseWindow(top);
    if (UIElement* parent = top->GetParent()) parent->ResortChild(top);
}

void UIWindowStack::DropWindow(UIElement* window)
{
    // The root stays the bottom entry for as long as it lives.
    if (window == nullptr || window == m_manager.GetRootElement()) return;
    // A missing entry is fine: OnShownOnScreenChanged calls this for whatever element was hidden,
    // window or not.
    auto it = std::find(m_stack.begin(), m_stack.end(), window);
    if (it != m_stack.end()) m_stack.erase(it);
}

void UIWindowStack::SetActiveWindow(UIElement* window, bool on)
{
    if (window == nullptr) return;
    UIElement* previous = m_router.GetActiveWindow();
    if (on) {
        if (previous == window) return;
        // The router must name the new window before the previous one is deactivated. The other
        // way round, Deactivate would find the old window still active and clear the pointer
        // through the branch below.
        m_router.SetActiveWindow(window);
        if (previous != nullptr) Deactivate(*previous);
        if (!window->WasActivated()) window->SetBoolProperty(uiprop::kActivatedOnce, true);
    } else if (previous == window) {
        // Only the window that is active now can clear the entry, and the keyboard focus goes with
        // it.
        m_router.SetActiveWindow(nullptr);
        m_router.SetKeyboardFocus(nullptr);
    }
}

// Walks from the topmost window down to the first one on screen. The root is accepted without that
// test here, though Activate still checks it.
void UIWindowStack::ActivateTopWindow()
{
    UIElement* root = m_manager.GetRootElement();
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        UIElement* window = *it;
        if (window == nullptr) return;
        if (window == root || window->IsVisibleOnScreen()) {
            // Activate reorders m_stack, which invalidates the iterator, so the loop has to end
            // here.
            Activate(*window);
            return;
        }
    }
}

// ---------------------------------------------------------------- keyboard focus

bool UIWindowStack::TakeFocus(UIElement& element)
{
    // Elements outside any top-level window are remembered by the root. The result is true only
    // when the keyboard moved now; on false the element may still be remembered for the next
    // activation.
    UIElement* top = element.FindTopLevelAncestor();
    if (top == nullptr) top = m_manager.GetRootElement();
    if (top == nullptr) return false;
    element.SetFlags1(UIElement::kF1WantsFocus, true);
    top->m_focusChild = &element;
    // Remembered for when its window is active and it shows; an element off the screen never
    // holds the keyboard.
    if ((top->GetFlags1() & UIElement::kF1ActiveWindow) == 0 || !element.IsVisibleOnScreen()) return false;
    m_router.SetKeyboardFocus(&element);
    return true;
}

// Undoes TakeFocus in all three places: the wish, the window's memory and the keyboard itself. The
// last two are cleared only if they still name this element, since another control may have taken
// them over.
bool UIWindowStack::ReleaseFocus(UIElement& element)
{
    element.SetFlags1(UIElement::kF1WantsFocus, false);
    UIElement* top = element.FindTopLevelAncestor();
    if (top == nullptr) top = m_manager.GetRootElement();
    if (top != nullptr && top->m_focusChild == &element) top->m_focusChild = nullptr;
    if (m_router.GetFocusElement() == &element) m_router.SetKeyboardFocus(nullptr);
    return true;
}

// Activates the input maps from the outermost ancestor inwards, each parent one priority lower
// than its child. For a window under the root, the window gets 0 and the root -1.
bool UIWindowStack::OnFocusGained(UIElement& element, std::int32_t priority)
{
    if (UIElement* parent = element.GetParent()) OnFocusGained(*parent, priority - 1);
    if (element.GetInputMap() != 0) m_input.ActivateInputMap(element.GetInputMap(), &element, priority);
    return true;
}

// Walks the same chain as OnFocusGained and passes the same element as owner, so each map is
// released by the one that activated it.
bool UIWindowStack::OnFocusLost(UIElement& element)
{
    if (UIElement* parent = element.GetParent()) OnFocusLost(*parent);
    if (element.GetInputMap() != 0) m_input.DeactivateInputMap(element.GetInputMap(), &element);
    return true;
}

bool UIWindowStack::IsKeyboardFocus(const UIElement* element) const
{
    return element != nullptr && m_router.GetFocusElement() == element;
}

void UIWindowStack::OnShownOnScreenChanged(UIElement& element, bool shown)
{
    if (shown) {
        const UIElement* focus = m_router.GetFocusElement();
        // Read once, before Activate can move the focus, so that both decisions below rest on the
        // state before the window was shown.
        const bool mayMove = focus == nullptr || focus->CanYieldFocus();
        if ((element.GetFlags1() & UIElement::kF1ActivateOnShow) != 0) {
            // While the keyboard cannot leave where it is (the chat line being typed into, a held
            // drag), the window is not activated; it still comes in front of the windows shown before
            // it, or a window the player just asked for would open behind them.
            if (mayMove)
                Activate(element);
            else
                BringToFront(element);
        }
        // Runs after Activate, because TakeFocus moves the keyboard only inside an active window.
        // It also replaces the child that Activate has just restored.
        if (element.IsPropertyTrue(uiprop::kFocusOnShow) && mayMove) TakeFocus(element);
        return;
    }
    // Removed first, so ActivateTopWindow below cannot choose the window that is leaving.
    DropWindow(&element);
    if ((element.GetFlags1() & UIElement::kF1WantsFocus) != 0) ReleaseFocus(element);
    if ((element.GetFlags1() & UIElement::kF1ActiveWindow) != 0) {
        Deactivate(element);
        // Only a top-level window passes activation on to the next one in the list.
        if ((element.GetFlags1() & UIElement::kF1TopLevel) != 0) ActivateTopWindow();
    }
}

void UIWindowStack::ForgetElement(UIElement& element)
{
    // Entries below the element go too, since they would otherwise outlive their parent here. The
    // test dereferences every entry, so this must run while those elements still exist.
    m_stack.erase(std::remove_if(m_stack.begin(), m_stack.end(),
                                 [&element](UIElement* e) { return e == &element || e->IsDescendantOf(&element); }),
                  m_stack.end());
}

// ---------------------------------------------------------------- moving and resizing

void UIWindowStack::BeginMove(UIElement& element, std::int32_t x, std::int32_t y)
{
    // A second begin during a move or resize is ignored; it would overwrite the start values the
    // running one is measured from.
    if ((element.GetFlags1() & (UIElement::kF1Moving | UIElement::kF1Resizing)) != 0) return;
    const IntRect& scaled = element.GetScaledRect();
    // For a move, m_dragOrigin holds the window's left and top, then the pointer's x and y. A
    // resize uses the first two for width and height instead.
    element.m_dragOrigin[0] = scaled.left;
    element.m_dragOrigin[1] = scaled.top;
    element.m_dragOrigin[2] = x;
    element.m_dragOrigin[3] = y;
    element.SetFlags1(UIElement::kF1Moving, true);
}

void UIWindowStack::MoveTo(UIElement& element, std::int32_t x, std::int32_t y)
{
    UIElement* parent = element.GetParent();
    if (parent == nullptr) return;
    const IntRect& scaled = element.GetScaledRect();
    // The step still to go, measured from the start of the drag so that clamped steps do not add
    // up to a drift. With the left edge at 100, a press at 130, the pointer now at 150 and the
    // window already at 110: 150 - 130 + 100 - 110 = 10. 64 bits keep the sums from overflowing.
    std::int64_t dx = std::int64_t{x} - element.m_dragOrigin[2] + element.m_dragOrigin[0] - scaled.left;
    std::int64_t dy = std::int64_t{y} - element.m_dragOrigin[3] + element.m_dragOrigin[1] - scaled.top;
    const std::int64_t width = m_manager.GetScreenWidth(), height = m_manager.GetScreenHeight();
    // The far edges first, so a window larger than the screen keeps its top left corner on it.
    dx = std::min(dx, width - element.GetScreenRight());
    dy = std::min(dy, height - element.GetScreenBottom());
    // For a window from 0 to 1000 on a screen 800 wide, a drag of 50 was cut to -200 above and
    // becomes 0 here, so the window stays at the left edge.
    dx = std::max(dx, -std::int64_t{element.GetScreenX()});
    dy = std::max(dy, -std::int64_t{element.GetScreenY()});
    std::int32_t lx = 0, ly = 0;
    // The target is worked out in screen pixels and then turned into the parent's coordinates for
    // SetPosition.
    parent->ScreenToLocal(SaturateToInt32(element.GetScreenX() + dx), SaturateToInt32(element.GetScreenY() + dy), lx,
                          ly);
    element.SetPosition(lx, ly);
}

void UIWindowStack::EndMove(UIElement& element)
{
    // The placement request goes out once, at the end of the move, not for each step, and only for
    // movable elements.
    element.SetFlags1(UIElement::kF1Moving, false);
    if ((element.GetFlags1() & UIElement::kF1Movable) != 0)
        m_manager.ServiceUpdateRequests(UIElementManager::kRequestPlacement,
                                        reinterpret_cast<std::uintptr_t>(&element));
}

void UIWindowStack::BeginResize(UIElement& element, std::uint32_t mode, std::int32_t x, std::int32_t y)
{
    if ((element.GetFlags1() & (UIElement::kF1Moving | UIElement::kF1Resizing)) != 0) return;
    const IntRect& scaled = element.GetScaledRect();
    // Right and bottom are inclusive, hence the + 1: edges 10 and 109 give a width of 100.
    element.m_dragOrigin[0] = SaturateToInt32(std::int64_t{scaled.right} - scaled.left + 1);
    element.m_dragOrigin[1] = SaturateToInt32(std::int64_t{scaled.bottom} - scaled.top + 1);
    element.m_dragOrigin[2] = x;
    element.m_dragOrigin[3] = y;
    // Mode 0 starts nothing: the flag stays clear and ResizeTo returns at once.
    if (mode == 0) return;
    element.m_sizingMode = mode;
    element.SetFlags1(UIElement::kF1Resizing, true);
    RebuildSurface(element); // the placeholder while resizing
}

void UIWindowStack::ResizeTo(UIElement& element, std::int32_t x, std::int32_t y)
{
    const std::uint32_t mode = element.m_sizingMode;
    if (mode == 0) return;
    const std::int64_t dx = std::int64_t{x} - element.m_dragOrigin[2];
    const std::int64_t dy = std::int64_t{y} - element.m_dragOrigin[3];
    // The size is always derived from the starting size. From 200 x 100 with the pointer moved by
    // (30, -10), mode 5 gives 230 x 90, while mode 1 gives 170 x 110, because its edges move
    // against the growth.
    std::int64_t width = element.m_dragOrigin[0], height = element.m_dragOrigin[1];
    if (MovesRight(mode)) width += dx;
    if (MovesLeft(mode)) width -= dx;
    if (MovesBottom(mode)) height += dy;
    if (MovesTop(mode)) height -= dy;
    std::int32_t limit = 0;
    // A minimum wins over a maximum.
    if (element.GetIntProperty(uiprop::kMaxWidth, limit)) width = std::min<std::int64_t>(width, limit);
    if (element.GetIntProperty(uiprop::kMinWidth, limit)) width = std::max<std::int64_t>(width, limit);
    if (element.GetIntProperty(uiprop::kMaxHeight, limit)) height = std::min<std::int64_t>(height, limit);
    if (element.GetIntProperty(uiprop::kMinHeight, limit)) height = std::max<std::int64_t>(height, limit);

    const IntRect& rect = element.GetLayoutRect();
    std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // The edge opposite the dragged one stays fixed. In mode 8 with right at 299 and a width of
    // 150, left becomes 299 - 149 = 150.
    if (MovesLeft(mode))
        left = right - (width - 1);
    else
        right = left + width - 1;
    if (MovesTop(mode))
        top = bottom - (height - 1);
    else
        bottom = top + height - 1;
    // These clamps shift a single edge, so a window dragged against the screen border gets smaller
    // instead of sliding. They come after the size limits and therefore have the last word.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    if (!element.IsPropertyTrue(kResizePastRight))
        right = std::min<std::int64_t>(right, std::int64_t{m_manager.GetScreenWidth()} - 1);
    if (!element.IsPropertyTrue(kResizePastBottom))
        bottom = std::min<std::int64_t>(bottom, std::int64_t{m_manager.GetScreenHeight()} - 1);
    element.SetPosition(SaturateToInt32(left), SaturateToInt32(top));
    element.SetSize(SaturateToInt32(right - left + 1), SaturateToInt32(bottom - top + 1));
}

void UIWindowStack::EndResize(UIElement& element)
{
    element.SetFlags1(UIElement::kF1Resizing, false);
    // With the mode back at 0, a late ResizeTo has no effect.
    element.m_sizingMode = 0;
    RebuildSurface(element); // back from the placeholder
    if ((element.GetFlags1() & UIElement::kF1Resizable) != 0)
        m_manager.ServiceUpdateRequests(UIElementManager::kRequestPlacement,
                                        reinterpret_cast<std::uintptr_t>(&element));
}

// ---------------------------------------------------------------- placements

void UIWindowStack::ToLayout(std::int32_t x, std::int32_t y, float& lx, float& ly) const
{
    // Maps pixels to a range of -1 to 1 with y pointing up, so a placement does not depend on the
    // resolution. On 800 x 600, the point (400, 150) becomes (0, 0.5). The minimum of 1 avoids a
    // division by zero.
    const double width = std::max<std::uint32_t>(m_manager.GetScreenWidth(), 1);
    const double height = std::max<std::uint32_t>(m_manager.GetScreenHeight(), 1);
    lx = static_cast<float>(2.0 * x / width - 1.0);
    ly = static_cast<float>(1.0 - 2.0 * y / height);
}

void UIWindowStack::ToScreen(float lx, float ly, std::int32_t& x, std::int32_t& y) const
{
    // The inverse of ToLayout for the current screen: a stored x of 0 is pixel 400 at a width of
    // 800 and pixel 960 at 1920.
    const double width = std::max<std::uint32_t>(m_manager.GetScreenWidth(), 1);
    const double height = std::max<std::uint32_t>(m_manager.GetScreenHeight(), 1);
    // Stored files may hold anything: keep far-off values to something the geometry can add.
    const double px = std::clamp((static_cast<double>(lx) + 1.0) * width / 2.0, -1e6, 1e6);
    const double py = std::clamp((1.0 - static_cast<double>(ly)) * height / 2.0, -1e6, 1e6);
    // Infinite values were already clamped above, but a NaN passes through std::clamp unchanged;
    // it becomes 0 here. Rounding makes up for the precision lost in the stored floats.
    x = std::isfinite(px) ? static_cast<std::int32_t>(std::lround(px)) : 0;
    y = std::isfinite(py) ? static_cast<std::int32_t>(std::lround(py)) : 0;
}

// Both corners are stored, so size as well as position follows a change of resolution. The flag is
// written only for elements that save their visibility; for others it keeps the record's default.
bool UIWindowStack::SavePlacement(UIElement& element, SavedRect& record) const
{
    if ((element.GetFlags1() & kWindowBits) == 0) return false;
    if ((element.GetFlags1() & UIElement::kF1SaveVisibility) != 0) record.flag = element.IsVisible();
    ToLayout(element.GetScreenX(), element.GetScreenY(), record.left, record.top);
    ToLayout(element.GetScreenRight(), element.GetScreenBottom(), record.right, record.bottom);
    return true;
}

// Goes through the normal move and resize steps, so the screen bounds and size limits hold for
// stored values too. A window that is only movable takes the position and ignores the stored size.
bool UIWindowStack::RestorePlacement(UIElement& element, const SavedRect& record)
{
    if ((element.GetFlags1() & kWindowBits) == 0) return false;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    ToScreen(record.left, record.top, left, top);
    ToScreen(record.right, record.bottom, right, bottom);
    if ((element.GetFlags1() & UIElement::kF1SaveVisibility) != 0) element.SetVisible(record.flag);
    if ((element.GetFlags1() & UIElement::kF1Movable) != 0) {
        // The window's own corner serves as the pointer position, so moving the pointer to (left,
        // top) puts the corner there.
        BeginMove(element, element.GetScreenX(), element.GetScreenY());
        MoveTo(element, left, top);
        EndMove(element);
    }
    if ((element.GetFlags1() & UIElement::kF1Resizable) != 0) {
        const std::int64_t width = std::int64_t{right} - left + 1, height = std::int64_t{bottom} - top + 1;
        // Read after the move. The pointer starts on the bottom right corner and travels by the
        // difference in size: a window 200 wide with a record of 260 is dragged 60 to the right.
        const std::int32_t x = element.GetScreenRight(), y = element.GetScreenBottom();
        BeginResize(element, kBottomRight, x, y);
        ResizeTo(element, SaturateToInt32(x + width - element.GetWidth()),
                 SaturateToInt32(y + height - element.GetHeight()));
        EndResize(element);
    }
    element.SendMessage(kMsgPlacementRestored, 0, 0);
    return true;
}

// False for an element without a layout, or for one that has a record but none of the window bits.
// An element without a record gets true, and RestorePlacementOf treats that case as success as
// well.
bool UIWindowStack::HasStoredPlacement(const UIElement* element, const UISaveLocations& store) const
{
    if (element == nullptr || element->GetLayout() == nullptr) return false;
    SavedRect record;
    if (store.GetRect(element->GetLayout()->GetDID(), element->GetElementID(), record) &&
        (element->GetFlags1() & kWindowBits) == 0)
        return false;
    return true;
}

bool UIWindowStack::RestorePlacementOf(UIElement* element, const UISaveLocations& store)
{
    if (element == nullptr || element->GetLayout() == nullptr) return false;
    SavedRect record;
    // No record is not an error: the element stays where it is.
    if (!store.GetRect(element->GetLayout()->GetDID(), element->GetElementID(), record)) return true;
    return RestorePlacement(*element, record);
}

bool UIWindowStack::SavePlacements(UISaveLocations& store) const
{
    for (UIElement* element : m_manager.GetSavedPlacements()) {
        // A failure ends the whole save, while records written before it remain in the store.
        if (element->GetLayout() == nullptr) return false;
        SavedRect record;
        if (!SavePlacement(*element, record)) continue;
        if (!store.SetRect(element->GetLayout()->GetDID(), element->GetElementID(), record)) return false;
    }
    return true;
}

bool UIWindowStack::LoadPlacements(const UISaveLocations& store)
{
    bool any = false;
    // A copy, because restoring changes visibility and sends messages, and a handler may change
    // the manager's list during the loop.
    const std::vector<UIElement*> elements = m_manager.GetSavedPlacements();
    // The restore call stands left of the || so that it runs for every element, even after one has
    // succeeded.
    for (UIElement* element : elements)
        if (HasStoredPlacement(element, store)) any = RestorePlacementOf(element, store) || any;
    return any;
}

// ---------------------------------------------------------------- cursor

bool UIWindowStack::SetCursorImage(DID image, std::int32_t hotX, std::int32_t hotY, bool isDefault)
{
    // The default is remembered even when the picture is not shown now, for instance because it is
    // already the current one.
    if (isDefault) {
        m_default = image;
        m_defaultHotX = hotX;
        m_defaultHotY = hotY;
    }
    if (image == InvalidDID || (image == m_current && hotX == m_currentHotX && hotY == m_currentHotY)) return false;
    // Recorded before loading, so a picture that fails to load is not tried again on every update.
    // The router then keeps the previous size and image.
    m_current = image;
    m_currentHotX = hotX;
    m_currentHotY = hotY;
    std::int32_t width = 0, height = 0;
    ++m_cursorLoads;
    if (!m_input.ShowCursorImage(image, hotX, hotY, width, height)) return false;
    m_router.SetCursorSize(width, height);
    m_router.SetCursorImage(image);
    return true;
}

// Shows the default directly, without looking at the override or the element under the pointer;
// the next UpdateCursor weighs them again.
void UIWindowStack::RestoreDefaultCursor()
{
    SetCursorImage(m_default, m_defaultHotX, m_defaultHotY, true);
}

void UIWindowStack::SetCursorOverride(DID image)
{
    m_override = image;
    UpdateCursor();
}

void UIWindowStack::ClearCursorOverride(DID image)
{
    // Only the override still in force can be cleared, so a late call for an older picture does
    // not remove its successor.
    if (image != m_override) return;
    m_override = InvalidDID;
    UpdateCursor();
}

void UIWindowStack::UpdateCursor()
{
    // The order is captured element, hovered element, override, default. A captured element
    // without a cursor of its own lets the hovered one decide. The override borrows the default's
    // hot spot.
    UIElement* capture = m_router.GetCaptureElement();
    UIElement* hovered = m_router.GetHoveredElement();
    UIElement* source = capture != nullptr && capture->HasCursor()   ? capture
                        : hovered != nullptr && hovered->HasCursor() ? hovered
                                                                     : nullptr;
    if (source != nullptr)
        SetCursorImage(source->GetCursor().did, source->m_cursorHotX, source->m_cursorHotY, false);
    else if (m_override != InvalidDID)
        SetCursorImage(m_override, m_defaultHotX, m_defaultHotY, false);
    else
        SetCursorImage(m_default, m_defaultHotX, m_defaultHotY, true);
}

// ---------------------------------------------------------------- context menu

namespace {

UIContextMenuFactory g_contextMenuFactory = nullptr;

} // namespace

void SetUIContextMenuFactory(UIContextMenuFactory factory)
{
    g_contextMenuFactory = factory;
}
bool HasUIContextMenuFactory() noexcept { return g_contextMenuFactory != nullptr; }

bool UIWindowStack::ShowContextMenu(const ContextMenu& description)
{
    // The old menu is destroyed before the new one is built, so without a factory the call still
    // removes it and returns false.
    m_contextMenu.reset();
    if (g_contextMenuFactory != nullptr) m_contextMenu = g_contextMenuFactory(description);
    if (m_contextMenu == nullptr) return false;
    std::int32_t x = 0, y = 0;
    m_input.GetCursor(x, y);
    const bool created = m_contextMenu->Create(nullptr, y);
    const bool shown = m_contextMenu->Show();
    return created && shown;
}

// The menu object is kept after hiding, until the next ShowContextMenu replaces it. False when
// there is none.
bool UIWindowStack::HideContextMenu()
{
    return m_contextMenu != nullptr && m_contextMenu->Hide();
}

// ---------------------------------------------------------------- layout file names

namespace {

// A local static is built on first use, so the path can be set from other static initialisers
// whatever their order.
RefWString& LayoutBasePath()
{
    static RefWString path;
    return path;
}

} // namespace

void SetUILayoutBasePath(const RefWString& path)
{
    LayoutBasePath() = path;
}

// Turns a layout name into a full path for the current screen size: at 1024 x 768, "main_%r" ends
// as "ui/layouts/main_1024_768.layout" below the base directory. Without an element manager there
// is no screen size, so it returns false and leaves the path alone.
bool ExpandLayoutFileName(RefWString& path)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return false;
    std::u16string text(path.CStr());
    // A colon as the second character marks a path with a drive letter, which is not joined to the
    // base directory.
    if (!(text.size() >= 2 && text[1] == u':')) {
        RefWString joined = GetPathDirectory(LayoutBasePath());
        PathAppend(joined, RefWString(u"ui/layouts"));
        PathAppend(joined, path);
        text = joined.CStr();
    }
    // Must come before the search for the last separator, which looks for forward slashes and
    // colons only.
    for (char16_t& c : text)
        if (c == u'\\') c = u'/';
    const std::size_t slash = text.find_last_of(u"/:");
    const std::size_t dot = text.find_last_of(u'.');
    // A dot before the last separator belongs to a directory: "a.b/main" gets the extension,
    // "main.txt" does not.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) text += u".layout";
    const std::string size =
        std::to_string(manager->GetScreenWidth()) + "_" + std::to_string(manager->GetScreenHeight());
    std::u16string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every "%r" in the path is replaced, in directory names too; a "%" followed by anything
        // else is copied as it is.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'r') {
            expanded.append(size.begin(), size.end());
            ++i;
        } else {
            expanded += text[i];
        }
    }
    path = RefWString(expanded.c_str());
    return true;
}
