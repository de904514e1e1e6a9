// The element's visibility with its show/hide fades, and its main, overlay and hit-mask images.
#include <cmath>
#include <utility>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "core/math/Color.h"

namespace {

// The environment's own clock wins when one is set, otherwise the fade runs on engine time.
// TickShowHideFade measures progress by differences of this value, so both ends of a fade must
// come from the same clock.
double FadeClock()
{
    const StateActionEnvironment& environment = GetStateActionEnvironment();
    return environment.now != nullptr ? environment.now() : GetCurrentTimeSeconds();
}

} // namespace

// The layout's draw modes are the UI's blend modes: the image drawer's table serves both.
std::uint32_t ConvertLayoutDrawMode(std::uint32_t layoutMode)
{
    // The result is the drawer's mode. The setters that take a layoutMode convert once here and
    // store the result, so converting a stored mode again would look up the wrong entry.
    return UIImage::ImageBlendOperation(layoutMode);
}

namespace {

// How deep SetShownOnScreen is in the tree of the element being shown: below its first level,
// descendants come on screen with their panel and are not told.
int g_showDepth = 0;

// What stands over a window or panel that came on screen, once the UI has settled its order (a
// key's handler raises the window it shows, a walker's window may be left where it was shown):
// the windows drawn after its own (later siblings under the root are drawn in front) whose frames
// cross its frame. A window of the screen's size is a holder: its panels are what it draws.
struct ShownFrameRect {
    std::int32_t x, y, width, height;
    bool Crosses(const ShownFrameRect& other) const
    {
        // Strict comparisons on half-open spans: frames that only touch do not cross. With x 0 and
        // width 100 against x 100, the test 100 < 100 fails. An empty frame lying on the other's
        // edge does not cross either.
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
};

ShownFrameRect FrameOf(const UIElement& element)
{
    return {element.GetScreenX(), element.GetScreenY(), element.GetWidth(), element.GetHeight()};
}

// Told by the frame it was shown at, which is how its "shown at" line names it.
struct ShownToCheck {
    // May dangle by the time the list is read, so it is paired with the id and dereferenced only
    // after the manager confirms that the two still belong together.
    const UIElement* element;
    UIElementID id;
    ShownFrameRect shownAt;
};
// Filled by NoteShownWindow as elements come on screen and emptied by
// NoteWindowsStandingOverShown.
std::vector<ShownToCheck> g_shownToCheck;

// Reports front if it crosses the frame, or descends into it when it is a holder. Depth starts at
// 0 for a sibling window and rises by one per level entered.
void NoteFrontElement(const ShownToCheck& shown, const ShownFrameRect& frame, const UIElement& front, int depth)
{
    if (!front.IsVisible() || (front.GetFlags1() & UIElement::kF1Temporary) != 0) return;
    const ShownFrameRect over = FrameOf(front);
    if (!over.Crosses(frame)) return;
    const UIElementManager* manager = GetUIElementManager();
    const bool holder = manager != nullptr && over.width >= static_cast<std::int32_t>(manager->GetScreenWidth()) &&
                        over.height >= static_cast<std::int32_t>(manager->GetScreenHeight());
    // Holders are opened at depths 0, 1 and 2. One met at depth 3 is logged itself, which bounds
    // the walk through nested screen-sized elements.
    if (holder && depth < 3) {
        for (const UIElement* child = front.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            NoteFrontElement(shown, frame, *child, depth + 1);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UI 0x%08X at (%d, %d), %d x %d stands under 0x%08X at (%d, %d), %d x %d\n",
                     static_cast<unsigned>(shown.id), static_cast<int>(shown.shownAt.x),
                     static_cast<int>(shown.shownAt.y), static_cast<int>(shown.shownAt.width),
                     static_cast<int>(shown.shownAt.height), static_cast<unsigned>(front.GetElementID()),
                     static_cast<int>(over.x), static_cast<int>(over.y), static_cast<int>(over.width),
                     static_cast<int>(over.height));
}

// A window (a top-level element) or a panel of one (its child) that comes on screen, by itself or
// with its window, says where it stands, so what a player sees can be matched to the element that
// drew it. A window's layout may be a root of the screen's size holding the window proper.
void NoteShownWindow(const UIElement& element)
{
    if ((element.GetFlags1() & UIElement::kF1Temporary) != 0) return;
    const UIElement* parent = element.GetParent();
    const bool window = (element.GetFlags1() & UIElement::kF1TopLevel) != 0;
    // A window reports only when it is the element being shown itself, at depth 0. A panel reports
    // at depth 0 (shown alone) or depth 1 (shown with its window).
    if (window ? g_showDepth != 0 : g_showDepth > 1) return;
    if (!window && (parent == nullptr || (parent->GetFlags1() & UIElement::kF1TopLevel) == 0)) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UI %s 0x%08X shown at (%d, %d), %d x %d\n",
                     window ? "window" : "panel", static_cast<unsigned>(element.GetElementID()),
                     static_cast<int>(element.GetScreenX()), static_cast<int>(element.GetScreenY()),
                     static_cast<int>(element.GetWidth()), static_cast<int>(element.GetHeight()));
    g_shownToCheck.push_back({&element, element.GetElementID(), FrameOf(element)});
}

} // namespace

void NoteWindowsStandingOverShown()
{
    if (g_shownToCheck.empty()) return;
    // The list is taken before any early return, so entries are checked at most once and dropped
    // even when there is no manager.
    const std::vector<ShownToCheck> shown = std::move(g_shownToCheck);
    g_shownToCheck.clear();
    const UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (const ShownToCheck& s : shown) {
        // Gone or hidden since, it stands under nothing.
        if (!manager->IsElementRegistered(s.id, s.element) || !s.element->IsVisibleOnScreen()) continue;
        // A panel is compared with what follows its window, not with its own siblings, so the walk
        // below runs over the siblings of the window in either case.
        const UIElement* window =
            (s.element->GetFlags1() & UIElement::kF1TopLevel) != 0 ? s.element : s.element->GetParent();
        if (window == nullptr || window->GetParent() == nullptr) continue;
        for (const UIElement* front = window->GetNextSibling(); front != nullptr; front = front->GetNextSibling())
            if (front->IsVisibleOnScreen()) NoteFrontElement(s, s.shownAt, *front, 0);
    }
}

// ---------------------------------------------------------------- visibility

void UIElement::SetVisible(bool visible)
{
    // Taken before the flag changes, so that the placement request below can tell a real change on
    // screen from a change under a hidden parent.
    const bool wasShown = IsVisibleOnScreen();
    const bool was = IsVisible();
    // A fade changes the surface's opacity: only surface elements with a duration fade.
    const bool fades = (m_flags1 & kF1SurfaceMode) != 0 && FindPropertyValue(uiprop::kFadeDuration) != nullptr;
    // A running fade enters here even when the visible flag already matches. During a hide fade
    // the element still counts as visible, and SetVisible(true) must still turn the fade round.
    if ((was != visible || (m_flags1 & kF1Fading) != 0) && fades) {
        if (visible)
            StartShowHideFade(kFadeShow);
        else if (StartShowHideFade(kFadeHide))
            return; // the fade's end hides the element
    }
    SetFlags2(kF2Visible, visible);
    if (m_surface != nullptr) m_surface->SetVisible(visible);
    if ((m_flags1 & kF1SurfaceMode) != 0 && was != visible && (m_flags1 & kF1KeepSurfaceHidden) == 0)
        SetSurfaceMode(true);
    // Asks only the parent chain, since the element's own flag has just been set to visible. The
    // result is compared with m_shownOnScreen, the state last announced, and not with the flag.
    const bool shown = visible && (m_parent == nullptr ? (m_flags1 & kF1TopLevel) == 0 : m_parent->IsVisibleOnScreen());
    if (was != visible) {
        Invalidate();
        MarkTreeChanged();
        SendMessage(uimsg::kVisibility, visible ? 1 : 0, 0);
    }
    // An element without a parent is never announced as shown from here, but hiding it still
    // passes, so a shown state left over can be withdrawn.
    if (shown == m_shownOnScreen || !(m_parent != nullptr || !visible)) return;
    if ((m_flags1 & kF1SaveVisibility) != 0 && wasShown != shown)
        if (UIElementManager* manager = GetUIElementManager())
            manager->ServiceUpdateRequests(UIElementManager::kRequestPlacement, reinterpret_cast<std::uintptr_t>(this));
    SetShownOnScreen(shown);
}

// Every element up the chain must be visible and the chain must end at the manager's root. A
// detached tree is therefore off screen however its flags stand, and so is everything when there
// is no manager.
bool UIElement::IsVisibleOnScreen() const
{
    for (const UIElement* e = this; e != nullptr; e = e->m_parent) {
        if (!e->IsVisible()) return false;
        if (e->m_parent == nullptr) {
            UIElementManager* manager = GetUIElementManager();
            return manager != nullptr && manager->GetRootElement() == e;
        }
    }
    return false;
}

// Announces a change to the element first and then to its visible children, recursively. The
// stored state is updated before the notice goes out, so a nested call with the same value returns
// at once.
void UIElement::SetShownOnScreen(bool shown)
{
    if (shown == m_shownOnScreen) return;
    m_shownOnScreen = shown;
    {
        // What the notice shows in turn (a window its handler opens) is a show of its own.
        const int depth = g_showDepth;
        g_showDepth = 0;
        OnShownOnScreenChanged(shown);
        g_showDepth = depth;
    }
    if (shown && g_showDepth <= 1) NoteShownWindow(*this);
    ++g_showDepth;
    // Hidden children are passed over in both directions: they did not come on screen with the
    // parent, so they have nothing to withdraw when it leaves.
    for (UIElement* child = m_head; child != nullptr; child = child->m_next)
        if (child->IsVisible()) child->SetShownOnScreen(shown);
    --g_showDepth;
}

void UIElement::OnShownOnScreenChanged(bool shown)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr) manager->GetWindowing().OnShownOnScreenChanged(*this, shown);
    if (IsPropertyTrue(uiprop::kShownMessage)) SendMessage(uimsg::kShownHidden, shown ? 1 : 0, 0);
    if (manager == nullptr || manager->GetInputServices() == nullptr) return;
    std::int32_t x = 0, y = 0;
    manager->GetInputServices()->GetCursor(x, y);
    const IntRect area = GetVisibleScreenRect();
    // The rectangle's right and bottom are inclusive, hence <=. The hovered flag covers an element
    // that is leaving the screen and whose visible rectangle may no longer hold the cursor.
    if ((x >= area.left && x <= area.right && y >= area.top && y <= area.bottom) || (m_flags2 & kF2Hovered) != 0)
        manager->MarkHoverForReevaluation();
}

// ---------------------------------------------------------------- fades

bool UIElement::StartShowHideFade(std::int32_t direction)
{
    // False means no new fade began: the same direction is already running, or the direction is
    // kFadeNone, which only stops the current fade. SetVisible depends on this answer when hiding.
    if ((m_flags1 & kF1Fading) != 0 && m_effectDirection == direction) return false;
    // An opposite fade is ended first, so observers get kFadeEnded for the old direction before
    // kFadeStarted for the new one.
    StopShowHideFade();
    if (direction == kFadeNone) return false;
    // -1.0 marks a fade whose clock has not started. The first tick sets the start time, so a
    // delay before that tick does not eat into the duration.
    m_effectStartTime = -1.0;
    AddUpdateRequest(UIElementManager::kRequestFrame);
    m_flags1 |= kF1Fading;
    m_effectDirection = direction;
    // The fade starts from the current opacity, or 1.0 when the property is absent. A hide turned
    // round at 0.4 therefore climbs from 0.4 with no jump, taking the full duration again.
    float opacity = 1.0f;
    GetFloatProperty(uiprop::kOpacity, opacity);
    m_effectStartOpacity = opacity;
    SendMessage(uimsg::kFadeStarted, direction == kFadeShow ? 1 : 0, 0);
    return true;
}

int UIElement::StopShowHideFade()
{
    if ((m_flags1 & kF1Fading) == 0) return 0;
    m_effectStartTime = -1.0;
    RemoveUpdateRequest(UIElementManager::kRequestFrame);
    m_flags1 &= ~kF1Fading;
    // Read before the direction is cleared, because the message must still say which fade ended.
    // All fade state is reset before sending, so a handler finds the element idle and may start
    // another fade.
    const bool wasShow = m_effectDirection == kFadeShow;
    m_effectDirection = kFadeNone;
    return SendMessage(uimsg::kFadeEnded, wasShow ? 1 : 0, 0) ? 1 : 0;
}

// Returns 1 while the fade needs more ticks. When it finds no direction set, it returns what
// StopShowHideFade gives, which is whether the end message was handled.
int UIElement::TickShowHideFade()
{
    if ((m_flags1 & kF1Fading) == 0) return 0;
    if (m_effectDirection == kFadeNone) return StopShowHideFade();
    const double now = FadeClock();
    if (m_effectStartTime == -1.0) m_effectStartTime = now;
    float duration = 0.0f;
    if (!GetFloatProperty(uiprop::kFadeDuration, duration)) return 0; // stands still without a duration
    double progress = 1.0;
    // A duration within 0.0002 of zero keeps progress at 1, which finishes the fade on this tick
    // and avoids dividing by almost nothing.
    if (std::fabs(duration) > 0.0002f) progress = (now - m_effectStartTime) / duration;
    progress = progress < 0.0 ? 0.0 : (progress > 1.0 ? 1.0 : progress);
    const float target = m_effectDirection == kFadeHide ? 0.0f : 1.0f;
    // Linear from the starting opacity to the target. A hide from 0.8 over 2 seconds stands at 0.8
    // + (0 - 0.8) * 0.25 = 0.6 after half a second.
    const auto opacity = static_cast<float>(m_effectStartOpacity + (target - m_effectStartOpacity) * progress);
    SetFloatProperty(uiprop::kOpacity, opacity);
    // Only direct children with a surface of their own are given the same opacity; their own
    // previous value is overwritten.
    for (UIElement* child = m_head; child != nullptr; child = child->m_next)
        if (child->m_surface != nullptr) child->SetFloatProperty(uiprop::kOpacity, opacity);
    if (progress < 1.0) return 1;
    // The hide fade still runs, so this hides at once instead of starting another one.
    if (m_effectDirection == kFadeHide) SetVisible(false);
    StopShowHideFade();
    return 0;
}

// ---------------------------------------------------------------- images

void UIElement::SetImage(DID image)
{
    // The old image goes before the new one is resolved. The draw mode is left as it was, so
    // callers that want another one set it beforehand.
    if (m_mainImage != nullptr) {
        m_mainImage.reset();
        Invalidate();
    }
    UIElementManager* manager = GetUIElementManager();
    UISkinHooks* skins = manager != nullptr ? manager->GetSkinHooks() : nullptr;
    DID mapped = InvalidDID;
    RefString path;
    // A skin may answer with a DataID or, leaving mapped invalid, with a file path. Without a
    // manager or skin hooks, the art asked for is used unchanged.
    if (skins != nullptr && skins->ResolveArt(image, mapped, path)) {
        if (mapped != InvalidDID)
            SetMainImageObject(new UIImage(image, mapped));
        else
            SetMainImageObject(new UIImage(image, path.CStr()));
        return;
    }
    SetMainImageObject(new UIImage(image));
}

// The mode is stored as given and must already be a drawer mode; SetImageWithMode is the entry for
// layout values.
void UIElement::SetImage(DID image, std::uint32_t drawerMode)
{
    m_imageDrawMode = drawerMode;
    SetImage(image);
}

void UIElement::SetImageWithMode(DID image, std::uint32_t layoutMode)
{
    ClearImage();
    // kNoImageDrawMode means no image at all: the old one is already cleared and the stored draw
    // mode stays untouched.
    if (layoutMode == kNoImageDrawMode) return;
    m_imageDrawMode = ConvertLayoutDrawMode(layoutMode);
    SetImage(image);
}

void UIElement::SetImageFromPath(const RefString& path, std::uint32_t layoutMode)
{
    ClearImage();
    if (layoutMode == kNoImageDrawMode) return;
    m_imageDrawMode = ConvertLayoutDrawMode(layoutMode);
    // The path goes straight to the image, so skin replacement through ResolveArt does not apply
    // here.
    SetMainImageObject(new UIImage(InvalidDID, path.CStr()));
}

void UIElement::SetImageFromFile(const RefString& path, std::uint32_t drawerMode)
{
    m_imageDrawMode = drawerMode;
    SetMainImageObject(new UIImage(InvalidDID, path.CStr()));
}

// Takes ownership of the pointer.
void UIElement::SetMainImageObject(UIImage* image)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the image and keep a
    // dangling pointer, hence the comparison.
    if (image != m_mainImage.get()) m_mainImage.reset(image);
    Invalidate();
}

void UIElement::SetImageDrawMode(std::uint32_t drawerMode)
{
    if (drawerMode == m_imageDrawMode) return;
    m_imageDrawMode = drawerMode;
    Invalidate();
}

bool UIElement::GetImageSize(std::uint32_t& width, std::uint32_t& height) const
{
    if (m_mainImage == nullptr) return false;
    width = m_mainImage->GetWidth();
    height = m_mainImage->GetHeight();
    return true;
}

void UIElement::SetOverlayImage(DID image, std::uint32_t colour, std::uint32_t layoutMode)
{
    if (layoutMode == kNoImageDrawMode) {
        ClearOverlayImage();
        return;
    }
    UITint tint;
    // The colour is packed as ARGB, one byte each. 0x80FF4000 gives a = 128/255, about 0.502, r =
    // 1, g = 64/255, about 0.251, and b = 0.
    tint.a = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    tint.r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    tint.g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    tint.b = static_cast<float>(colour & 0xFF) / 255.0f;
    // The canvas context recognises the overlay by comparing its address with GetOverlayImage and
    // draws it tinted, so it must stay an object separate from the main image.
    m_overlayImage = std::make_unique<UIImage>(image, tint);
    m_overlayDrawMode = ConvertLayoutDrawMode(layoutMode);
    Invalidate();
}

void UIElement::ClearOverlayImage()
{
    if (m_overlayImage == nullptr) return;
    m_overlayImage.reset();
    Invalidate();
}

void UIElement::SetBackgroundColor(const Color& colour, std::uint32_t blendMode)
{
    m_backgroundColor = {colour.r, colour.g, colour.b, colour.a};
    m_backgroundBlend = blendMode;
    // A separate flag says whether a colour is set, so fully transparent black remains a valid
    // colour. ClearBackgroundColor only lowers the flag.
    m_hasBackgroundColor = true;
    Invalidate();
}

void UIElement::ClearBackgroundColor()
{
    if (!m_hasBackgroundColor) return;
    m_hasBackgroundColor = false;
    Invalidate();
}

bool UIElement::GetBackgroundColor(Color& out, std::uint32_t& blendMode) const
{
    // The outputs are left untouched when no colour is set.
    if (!m_hasBackgroundColor) return false;
    out = Color(m_backgroundColor[0], m_backgroundColor[1], m_backgroundColor[2], m_backgroundColor[3]);
    blendMode = m_backgroundBlend;
    return true;
}

// InvalidDID removes the mask. No redraw is requested, as neither the main image nor the overlay
// changes.
void UIElement::SetHitMask(DID image)
{
    if (image == InvalidDID)
        m_hitMask.reset();
    else
        m_hitMask = std::make_unique<UIImage>(image);
}

void UIElement::ClearImage()
{
    if (m_mainImage == nullptr) return;
    m_mainImage.reset();
    Invalidate();
}

void UIElement::SetLayeredImage(const std::vector<UILayeredImageLayer>& layers, std::uint32_t layoutMode)
{
    std::vector<UIImageLayer> converted;
    converted.reserve(layers.size());
    // Each layer has its own converted mode, separate from the mode used to draw the finished
    // image.
    for (const UILayeredImageLayer& layer : layers)
        converted.push_back({layer.image, ConvertLayoutDrawMode(layer.layoutDrawMode)});
    auto image = std::make_unique<UIImage>();
    // The layered image is built before anything is replaced, so a failure leaves the old image,
    // actions and draw mode in place.
    if (!image->MakeLayered(converted)) return;
    m_mainImage.reset();
    ClearStateActions();
    SetImageDrawMode(ConvertLayoutDrawMode(layoutMode));
    SetMainImageObject(image.release());
}

// ---------------------------------------------------------------- state actions

void UIElement::ClearStateActions()
{
    m_runner.SetOwnedActions({});
}

// Replaces all of the runner's owned actions with one image action, so a movie set by
// SetMovieSource is dropped too. The action carries the layout mode unconverted.
void UIElement::SetImageSource(DID image, std::uint32_t layoutMode)
{
    auto* action = new SetImageAction();
    action->image = image;
    action->drawMode = static_cast<std::int32_t>(layoutMode);
    m_runner.SetOwnedActions({action});
}

void UIElement::SetMovieSource(DID movie, bool fit, bool loop, const RefString& path)
{
    std::vector<StateAction*> actions;
    // With neither a movie id nor a path the list stays empty, and setting it clears the owned
    // actions.
    if (movie != InvalidDID || !path.IsEmpty()) {
        auto* action = new PlayMovieAction();
        action->movie = movie;
        action->keepAspect = fit;
        // The loop choice travels in the action's alpha field.
        action->alpha = loop ? 1 : 0;
        action->fileName = path;
        actions.push_back(action);
    }
    m_runner.SetOwnedActions(std::move(actions));
}

void UIElement::SetStateImage(DID image, std::uint32_t layoutMode, StateID state)
{
    // The element's own copy of its description: adding to it changes no other element.
    auto* desc = const_cast<StateDesc*>(m_desc.FindState(state));
    if (desc == nullptr) return;
    auto* action = new SetImageAction();
    action->image = image;
    action->drawMode = static_cast<std::int32_t>(layoutMode);
    desc->actions.push_back(action);
    // For the current state the image is also set now, through a second action, so the runner and
    // the description each hold their own object.
    if (state == m_state) SetImageSource(image, layoutMode);
}

bool UIElement::SetStateProperty(StateID state, const PropertyValue& value)
{
    // As with state images, only this element's copy of the description changes.
    auto* desc = const_cast<StateDesc*>(m_desc.FindState(state));
    // False when the element has no such state or the property set does not accept the value.
    return desc != nullptr && desc->properties.Set(value);
}
