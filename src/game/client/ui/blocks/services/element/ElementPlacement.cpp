/*
 * Reads an element's layout rectangle and properties, works out a new size or position and writes
 * it back to the element. Sums over rectangle edges are done in 64 bits and saturated, so extreme
 * values stop at the int32 limits instead of wrapping. SizeElementToChildren resizes the container
 * first and then passes its children to CentreInParent, which reads the new parent rectangle.
 * PlacePopupAtAnchor asks AnchoredPopupPosition again for each corner it tries.
 * ScaleElementToScreen also stores the scale it used, which its next call reads back.
 */
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace {

// A property that cannot be read counts as false.
bool IsTrue(const UIElement& element, PropertyID id)
{
    bool value = false;
    return element.GetBoolProperty(id, value) && value;
}

// The fallback also replaces anything a failed read may have left in value.
std::int32_t IntOr(const UIElement& element, PropertyID id, std::int32_t fallback)
{
    std::int32_t value = fallback;
    return element.GetIntProperty(id, value) ? value : fallback;
}

struct Span {
    std::int32_t low, high;
};

// Centres [low, high] in a frame of the given width whose last coordinate is frameHigh.
Span CentreSpan(Span span, std::int32_t frameWidth, std::int32_t frameHigh, bool keepInside)
{
    // Both ends are inclusive, hence the + 1 here and the - 1 below: a span of 100 in a frame of
    // 300 lands on 100 to 199.
    const std::int64_t own = std::int64_t{span.high} - span.low + 1;
    const std::int64_t low = (std::int64_t{frameWidth} - own) / 2;
    std::int64_t high = low + own - 1;
    std::int64_t clampedLow = low;
    // A span longer than its frame starts below 0. Cutting both ends shortens it: 400 in 300 goes
    // from -50..349 to 0..299, and CentreInParent takes the element's new size from that result.
    if (keepInside) {
        if (clampedLow < 0) clampedLow = 0;
        if (high > frameHigh) high = frameHigh;
    }
    return Span{SaturateToInt32(clampedLow), SaturateToInt32(high)};
}

} // namespace

std::int32_t GetGameUIScreenWidth()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenWidth()) : 0;
}

std::int32_t GetGameUIScreenHeight()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenHeight()) : 0;
}

// Measures the visible children in one pass, resizes, then centres the stretching ones in a second
// pass, since centring needs the container's final size. An axis that is not fitted keeps its
// current size, though clampToScreen still limits it.
void SizeElementToChildren(UIElement* element, bool fitHeight, bool fitWidth, bool clampToScreen)
{
    if (element == nullptr) return;
    std::int32_t width = 0, height = 0;
    bool stretching = false;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsTrue(*child, gameuiprop::kFitIgnored) || !child->IsVisible()) continue;
        const bool sx = IsTrue(*child, gameuiprop::kStretchX);
        const bool sy = IsTrue(*child, gameuiprop::kStretchY);
        const IntRect& rect = child->GetLayoutRect();
        // A stretching child is centred again afterwards, so only its own extent counts, not where
        // it stands now. Any other child counts up to its far edge, which includes its left or top
        // offset.
        width = std::max(width, sx ? child->GetWidth() : rect.right);
        height = std::max(height, sy ? child->GetHeight() : rect.bottom);
        stretching = stretching || (sx && fitWidth) || (sy && fitHeight);
    }
    // The default padding of 1 turns the inclusive far edge into a size: a child ending at 109
    // gives a width of 110. A padding property replaces this 1 and is not added to it.
    width = SaturateToInt32(std::int64_t{width} + IntOr(*element, gameuiprop::kPaddingX, 1));
    height = SaturateToInt32(std::int64_t{height} + IntOr(*element, gameuiprop::kPaddingY, 1));
    if (!fitWidth) width = element->GetWidth();
    if (!fitHeight) height = element->GetHeight();
    if (clampToScreen) {
        width = std::min(width, GetGameUIScreenWidth());
        height = std::min(height, GetGameUIScreenHeight());
    }
    element->SetSize(width, height);
    if (!stretching) return;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsTrue(*child, gameuiprop::kFitIgnored)) continue;
        // An axis that was not fitted is passed as false, so the child keeps its place there; with
        // both false the call does nothing.
        CentreInParent(child, IsTrue(*child, gameuiprop::kStretchX) && fitWidth,
                       IsTrue(*child, gameuiprop::kStretchY) && fitHeight);
    }
}

void CentreInParent(UIElement* element, bool horizontally, bool vertically)
{
    if (element == nullptr || (!horizontally && !vertically)) return;
    UIElement* parent = element->GetParent();
    IntRect frame{0, 0, GetGameUIScreenWidth() - 1, GetGameUIScreenHeight() - 1};
    // A top-level element is placed against the screen even when it has a parent, as is one
    // without a parent.
    if (parent != nullptr && (element->GetFlags1() & UIElement::kF1TopLevel) == 0) frame = parent->GetLayoutRect();
    const bool keepInside = element->GetDesc().clamp;
    const IntRect& own = element->GetLayoutRect();
    // The spans are copies, so they stay valid through SetSize below, and an axis that is not
    // centred is written back unchanged.
    Span h{own.left, own.right}, v{own.top, own.bottom};
    if (horizontally)
        h = CentreSpan(h, SaturateToInt32(std::int64_t{frame.right} - frame.left + 1), frame.right, keepInside);
    if (vertically)
        v = CentreSpan(v, SaturateToInt32(std::int64_t{frame.bottom} - frame.top + 1), frame.bottom, keepInside);
    element->SetSize(SaturateToInt32(std::int64_t{h.high} - h.low + 1), SaturateToInt32(std::int64_t{v.high} - v.low + 1));
    element->SetPosition(h.low, v.low);
}

void FillScreen(UIElement& element)
{
    const IntRect& rect = element.GetLayoutRect();
    // Copied before the resize because rect is a reference into the element. Only a negative left
    // or top is moved, to 0.
    const std::int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    element.SetSize(GetGameUIScreenWidth(), GetGameUIScreenHeight());
    element.SetPosition(left, top);
}

void CentreOnScreen(UIElement* element)
{
    if (element == nullptr) return;
    const auto w = static_cast<std::uint32_t>(GetGameUIScreenWidth());
    const auto h = static_cast<std::uint32_t>(GetGameUIScreenHeight());
    element->SetCenter(static_cast<std::int32_t>(w / 2), static_cast<std::int32_t>(h / 2));
}

// Scales only the part of the design size beyond the origin; the origin itself is added back
// unscaled. With design 800 × 600, origin 0, screen 1600 × 900 and maxScale 2.0, the ratios are
// 2.0 and 1.5, so the scale is 1.5 and the size 1200 × 900.
float ScaleElementToScreen(UIElement* element, float maxScale, float originX, float originY)
{
    if (element == nullptr) return maxScale;
    const std::int32_t designW = IntOr(*element, gameuiprop::kDesignWidth, 0);
    const std::int32_t designH = IntOr(*element, gameuiprop::kDesignHeight, 0);
    // Keeps both divisors below above 0. Written as a negated test so that a NaN origin also
    // leaves here, with the element and its stored scale untouched.
    if (!(originX < static_cast<float>(designW) && originY < static_cast<float>(designH))) return maxScale;
    const std::int32_t screenW = GetGameUIScreenWidth(), screenH = GetGameUIScreenHeight();
    const double sx = static_cast<double>(static_cast<std::uint32_t>(screenW) - static_cast<std::uint32_t>(interp_arith::FloatToInt32(originX))) /
                      (designW - static_cast<double>(originX));
    const double sy = static_cast<double>(static_cast<std::uint32_t>(screenH) - static_cast<std::uint32_t>(interp_arith::FloatToInt32(originY))) /
                      (designH - static_cast<double>(originY));
    const float s = static_cast<float>(std::min({sx, sy, static_cast<double>(maxScale)}));
    const std::int32_t width = interp_arith::FloatToInt32((static_cast<float>(designW) - originX) * s + originX);
    const std::int32_t height = interp_arith::FloatToInt32((static_cast<float>(designH) - originY) * s + originY);
    element->SetSize(width, height);
    const std::int32_t ax = IntOr(*element, gameuiprop::kAnchorX, 0);
    const std::int32_t ay = IntOr(*element, gameuiprop::kAnchorY, 0);
    float previous = 1.0f;
    element->GetFloatProperty(gameuiprop::kScale, previous);
    if (!std::isfinite(previous) || previous <= 0.0f) previous = 1.0f;
    const IntRect& rect = element->GetLayoutRect();
    // Moves the corner by the change in the anchor's scaled offset. With the anchor at 100 and the
    // scale going from 1.0 to 1.5, the corner moves 50 left, and the anchor point stays where it
    // was.
    std::int64_t x = std::int64_t{rect.left} + interp_arith::FloatToInt32(ax * previous) - interp_arith::FloatToInt32(ax * s);
    std::int64_t y = std::int64_t{rect.top} + interp_arith::FloatToInt32(ay * previous) - interp_arith::FloatToInt32(ay * s);
    // The lower limit is applied last, so an element larger than the screen starts at 0.
    x = std::max<std::int64_t>(std::min<std::int64_t>(x, std::int64_t{screenW} - element->GetWidth()), 0);
    y = std::max<std::int64_t>(std::min<std::int64_t>(y, std::int64_t{screenH} - element->GetHeight()), 0);
    element->SetPosition(SaturateToInt32(x), SaturateToInt32(y));
    // Stored only after the previous scale was used above; the next call needs it to undo this
    // one's anchor offset.
    element->SetFloatProperty(gameuiprop::kScale, s);
    return s;
}

// With an anchor at 100, 50 showing 40 × 20, gaps of 5 and a pop-up of 200 × 80, corner 0 gives
// 145, 75 and corner 3 gives -105, -35. A null anchor leaves x and y as the caller set them.
void AnchoredPopupPosition(const PopupAnchor& anchor, std::uint32_t corner, std::int32_t& x, std::int32_t& y)
{
    if (anchor.anchor == nullptr) return;
    const IntRect visible = anchor.anchor->GetVisibleScreenRect();
    const std::int64_t ax = anchor.anchor->GetScreenX(), ay = anchor.anchor->GetScreenY();
    const std::int64_t aw = std::int64_t{visible.right} - visible.left + 1;
    const std::int64_t ah = std::int64_t{visible.bottom} - visible.top + 1;
    const bool left = corner == 2 || corner == 3;
    const bool above = corner == 1 || corner == 3;
    x = SaturateToInt32(left ? ax - anchor.popupWidth - anchor.gapX : ax + aw + anchor.gapX);
    y = SaturateToInt32(above ? ay - anchor.popupHeight - anchor.gapY : ay + ah + anchor.gapY);
}

void PlacePopupAtAnchor(UIElement& popup, const PopupAnchor& anchor, std::uint32_t corner)
{
    if (corner > 3) corner = 0;
    std::int32_t x = 0, y = 0;
    AnchoredPopupPosition(anchor, corner, x, y);
    const std::int64_t maxX = std::int64_t{GetGameUIScreenWidth()} - anchor.popupWidth;
    const std::int64_t maxY = std::int64_t{GetGameUIScreenHeight()} - anchor.popupHeight;
    // Acts only when the pop-up is at corner from, and answers whether it did, so the || chains
    // below pick the one matching pair. Each pair swaps one axis: 2 to 0 changes left to right and
    // stays below.
    auto flip = [&](std::uint32_t from, std::uint32_t to) {
        if (corner != from) return false;
        corner = to;
        AnchoredPopupPosition(anchor, corner, x, y);
        return true;
    };
    if (x < 0) {
        flip(2, 0) || flip(3, 1);
        if (x < 0) x = 0;
    }
    if (x > maxX) {
        flip(0, 2) || flip(1, 3);
        if (x > maxX) x = SaturateToInt32(maxX);
    }
    if (y < 0) {
        flip(1, 0) || flip(3, 2);
        if (y < 0) y = 0;
    }
    if (y > maxY) {
        flip(0, 1) || flip(2, 3);
        if (y > maxY) y = SaturateToInt32(maxY);
    }
    popup.SetPosition(x, y);
}

void StretchRowsToListWidth(UIElement_Text* list)
{
    if (list == nullptr) return;
    // Laid out first, so that the left offsets read below are current.
    list->LayoutLines();
    const std::int32_t width = list->GetWidth();
    // Each row ends at the list's right edge: a row at left 20 in a list of 300 becomes 280 wide.
    // Heights stay.
    for (UIElement* row = list->GetFirstChild(); row != nullptr; row = row->GetNextSibling())
        row->SetSize(SaturateToInt32(std::int64_t{width} - row->GetLayoutRect().left), row->GetHeight());
}

void FitListItemsToWidth(UIElement_ListBox* list)
{
    if (list == nullptr) return;
    const std::int32_t width = list->GetWidth();
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* item = list->GetItem(i);
        if (item != nullptr)
            item->SetSize(SaturateToInt32(std::int64_t{width} - item->GetLayoutRect().left), item->GetHeight());
    }
}

void SizeListToContent(UIElement_ListBox* list)
{
    if (list == nullptr) return;
    // The content size read next is the result of this pass.
    list->Layout();
    list->SetSize(list->GetContentWidth(), list->GetContentHeight());
    // A changed size asks for a layout of its own; one without a change still gets its pass.
    list->MarkLayoutNeeded();
    list->Layout();
}

void RebaseHotSpot(UIElement* from, UIElement* to, HotSpot& hotSpot)
{
    if (from == nullptr || to == nullptr) return;
    hotSpot.element = to;
    // Goes through screen coordinates: point 10 in an element at 100 becomes 20 in one at 90.
    const std::int64_t x = std::int64_t{hotSpot.x} + from->GetScreenX() - to->GetScreenX();
    const std::int64_t y = std::int64_t{hotSpot.y} + from->GetScreenY() - to->GetScreenY();
    if (x >= 0 && x < to->GetWidth() && y >= 0 && y < to->GetHeight()) {
        hotSpot.x = static_cast<std::int32_t>(x);
        hotSpot.y = static_cast<std::int32_t>(y);
    } else {
        // A point that falls outside the new element is replaced by its centre, not moved to the
        // nearest edge.
        hotSpot.x = to->GetWidth() / 2;
        hotSpot.y = to->GetHeight() / 2;
    }
}

void SizeToText(UIElement_Text* element, const StringInfo& text)
{
    if (element == nullptr) return;
    std::int32_t width = 0, height = 0;
    // When measuring fails, the element keeps its size.
    if (element->MeasureText(text, width, height, 0)) element->SetSize(width, height);
}
