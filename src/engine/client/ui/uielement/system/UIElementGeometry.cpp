// Element geometry, UI surfaces, invalidation and drawing.
#include <algorithm>
#include <cmath>

#include "core/time/Clock.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

// Scale factors that differ by no more than this count as equal, so the rounding of a
// width-to-canvas division does not set a new scale: 1.0001 against 1.0 is the same, 1.001 is not.
constexpr float kScaleTolerance = 0.0002f;
// The enumeration that names element ids.
constexpr std::uint32_t kUIElementIDEnumKey = 56;

// Rectangles include their right and bottom edges, so right == left is one pixel wide and {0, 0,
// -1, -1} is the usual empty one.
bool IsEmpty(const IntRect& r) { return r.right < r.left || r.bottom < r.top; }

IntRect Intersect(const IntRect& a, const IntRect& b)
{
    return IntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

IntRect Offset(const IntRect& r, std::int32_t dx, std::int32_t dy)
{
    // The sum is made in 64 bits and then limited, so an edge near the end of the 32-bit range
    // stops there instead of wrapping to the other side.
    const auto add = [](std::int32_t a, std::int32_t b) { return SaturateToInt32(std::int64_t{a} + b); };
    return IntRect{add(r.left, dx), add(r.top, dy), add(r.right, dx), add(r.bottom, dy)};
}

// Both operands are 64 bits wide. Callers that subtract widen the value before negating it,
// because negating the lowest 32-bit integer would overflow.
std::int32_t Add(std::int64_t a, std::int64_t b) { return SaturateToInt32(a + b); }

bool ScaleDiffers(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) > kScaleTolerance) return true;
    return false;
}

bool IsUnitScale(const std::array<float, 3>& s) { return !ScaleDiffers(s, {1.0f, 1.0f, 1.0f}); }

// The debug trace keeps nothing; the fallback to CanvasResize is the only visible effect.
void DoNothing(const char*, ...) {}

} // namespace

// ---------------------------------------------------------------- coordinates

IntRect UIElement::GetRect() const
{
    // An element with its own surface counts from that surface's corner, so 200 x 100 gives {0, 0,
    // 199, 99} wherever it stands. Without one, the rectangle is the layout rectangle relative to
    // the parent. InvalidateRect and DrawChildren rely on this switch of origin.
    if (m_surface != nullptr) return IntRect{0, 0, Add(GetWidth(), -1), Add(GetHeight(), -1)};
    return m_layout;
}

// Gives the screen position with the scaled size. The +1 turns inclusive edges into an extent, and
// the 64-bit step keeps the subtraction from overflowing.
void UIElement::GetRect(float& x, float& y, float& width, float& height) const
{
    x = static_cast<float>(GetScreenX());
    y = static_cast<float>(GetScreenY());
    width = static_cast<float>(std::int64_t{m_scaled.right} - m_scaled.left + 1);
    height = static_cast<float>(std::int64_t{m_scaled.bottom} - m_scaled.top + 1);
}

std::int32_t UIElement::GetScreenX() const
{
    // A surface already holds a screen position, so the walk up the parents ends here. With a
    // surface at 100, a child at scaled left 10 and its child at 5, the last one reports 115.
    if (m_surface != nullptr) return SaturateToInt32(static_cast<double>(m_surface->GetX()));
    // The top of the tree reports 0 without a surface; its own m_scaled.left is not added.
    if (m_parent == nullptr) return 0;
    return Add(m_parent->GetScreenX(), m_scaled.left);
}

std::int32_t UIElement::GetScreenY() const
{
    if (m_surface != nullptr) return SaturateToInt32(static_cast<double>(m_surface->GetY()));
    if (m_parent == nullptr) return 0;
    return Add(m_parent->GetScreenY(), m_scaled.top);
}

std::int32_t UIElement::GetSurfaceOffsetX() const
{
    // The sum stops at the element that owns the surface, which adds 0. The result is therefore
    // the position inside the drawing surface, not on the screen.
    if (m_surface != nullptr || m_parent == nullptr) return 0;
    return Add(m_scaled.left, m_parent->GetSurfaceOffsetX());
}

std::int32_t UIElement::GetSurfaceOffsetY() const
{
    if (m_surface != nullptr || m_parent == nullptr) return 0;
    return Add(m_scaled.top, m_parent->GetSurfaceOffsetY());
}

UISurface* UIElement::GetDrawingSurface() const
{
    for (const UIElement* e = this; e != nullptr; e = e->m_parent)
        if (e->m_surface != nullptr) return e->m_surface;
    return nullptr;
}

// The nearest element with kF1SurfaceMode decides even when it holds no usable kObjectMode value;
// the answer is then 3 and the search goes no higher. When no element has the flag, mode is left
// untouched, so callers must set a default first.
void UIElement::GetObjectMode(std::uint32_t& mode) const
{
    for (const UIElement* e = this; e != nullptr; e = e->m_parent) {
        if ((e->m_flags1 & kF1SurfaceMode) == 0) continue;
        const PropertyValue* value = e->FindPropertyValue(uiprop::kObjectMode);
        mode = (value != nullptr && (value->GetType() == PropertyType::Enum ||
                                     value->GetType() == PropertyType::PropertyName))
                   ? value->GetWord32()
                   : 3;
        return;
    }
}

std::array<float, 3> UIElement::GetUIScale() const
{
    std::uint32_t mode = 3;
    GetObjectMode(mode);
    // Modes 2 and 3 report a unit scale without asking the surface. RecomputeScaledRect does not
    // go through here; it uses the surface's scale in every mode.
    if (mode == 2 || mode == 3) return {1.0f, 1.0f, 1.0f};
    if (UISurface* surface = GetDrawingSurface()) return surface->GetScale();
    return {1.0f, 1.0f, 1.0f};
}

// Derives m_scaled from m_layout. It must run after any change of the layout rectangle or of a
// surface scale above it, because the screen position, the clip and the surface geometry are all
// computed from m_scaled.
void UIElement::RecomputeScaledRect()
{
    UISurface* drawing = GetDrawingSurface();
    if (drawing == nullptr) {
        m_scaled = m_layout;
        return;
    }
    const std::array<float, 3> s = drawing->GetScale();
    // s scales the size and c the position. They differ only for an element with its own surface:
    // its contents follow that surface, while its corner lies in the parent's surface, or is
    // unscaled if the parent has none.
    std::array<float, 3> c{1.0f, 1.0f, 1.0f};
    if (m_surface != nullptr) {
        if (m_parent != nullptr)
            if (UISurface* outer = m_parent->GetDrawingSurface()) c = outer->GetScale();
    } else {
        c = s;
    }
    const std::int32_t width = GetWidth(), height = GetHeight();
    m_scaled.left = SaturateToInt32(static_cast<double>(m_layout.left) * c[0]);
    m_scaled.top = SaturateToInt32(static_cast<double>(m_layout.top) * c[1]);
    // The size formula gives back the exact width at scale 1: for 100, 101 * 1 - 1 = 100 and right
    // = left + 99. At scale 2, 101 * 2 - 1 = 201 and right = left + 200.
    m_scaled.right = Add(SaturateToInt32((static_cast<double>(width) + 1.0) * s[0] - 1.0), std::int64_t{m_scaled.left} - 1);
    m_scaled.bottom = Add(SaturateToInt32((static_cast<double>(height) + 1.0) * s[1] - 1.0), std::int64_t{m_scaled.top} - 1);
}

// In mode 1 the canvas keeps its size and the surface is stretched over it, so the scale is
// surface size over canvas size: 300 x 150 over a 200 x 100 canvas gives 1.5 on both axes. Returns
// true only when the scale was really changed, which tells the caller that rectangles computed
// from it are stale.
bool UIElement::UpdateSurfaceScale()
{
    if ((m_flags1 & kF1SurfaceMode) == 0 || m_surface == nullptr) return false;
    std::uint32_t mode = 3;
    GetObjectMode(mode);
    if (mode != 1) return false;
    float baseW = static_cast<float>(m_desc.width), baseH = static_cast<float>(m_desc.height);
    // The canvas size is used only when both sides are non-zero; otherwise the described size
    // stands in. If that has a zero side too, the next check leaves before the division.
    if (m_surface->GetCanvasWidth() != 0 && m_surface->GetCanvasHeight() != 0) {
        baseW = static_cast<float>(m_surface->GetCanvasWidth());
        baseH = static_cast<float>(m_surface->GetCanvasHeight());
    }
    if (baseW == 0.0f || baseH == 0.0f) return false;
    const std::array<float, 3> wanted{m_surface->GetWidth() / baseW, m_surface->GetHeight() / baseH, 1.0f};
    if (!ScaleDiffers(wanted, m_surface->GetScale())) return false;
    m_surface->SetScale(wanted);
    return true;
}

void UIElement::GetDescPlacement(IntRect& rect, std::int32_t& drawOrder) const
{
    const DescRect r = m_desc.Rect();
    rect = IntRect{r.left, r.top, r.right, r.bottom};
    drawOrder = m_desc.drawOrder;
}

void UIElement::GetPlacement(IntRect& rect, std::int32_t& drawOrder) const
{
    rect = m_layout;
    drawOrder = m_drawOrder;
}

// The result is in the coordinates of the drawing surface, and it is the element's scaled
// rectangle cut by every ancestor up to the surface owner.
IntRect UIElement::GetClipRect() const
{
    IntRect start;
    IntRect own;
    if (m_surface != nullptr) {
        start = IntRect{0, 0, SaturateToInt32(static_cast<double>(m_surface->GetWidth()) - 1.0),
                        SaturateToInt32(static_cast<double>(m_surface->GetHeight()) - 1.0)};
        own = IntRect{0, 0, Add(m_scaled.right, -std::int64_t{m_scaled.left}), Add(m_scaled.bottom, -std::int64_t{m_scaled.top})};
    } else if (m_parent != nullptr) {
        // Without its own surface the element shares the parent's, so the parent's clip is already
        // in the same coordinates and can be intersected directly.
        start = m_parent->GetClipRect();
        const std::int32_t ox = GetSurfaceOffsetX(), oy = GetSurfaceOffsetY();
        own = IntRect{ox, oy, Add(ox, std::int64_t{m_scaled.right} - m_scaled.left),
                      Add(oy, std::int64_t{m_scaled.bottom} - m_scaled.top)};
    } else {
        own = IntRect{0, 0, Add(m_scaled.right, -std::int64_t{m_scaled.left}), Add(m_scaled.bottom, -std::int64_t{m_scaled.top})};
        start = own;
    }
    IntRect clip = Intersect(start, own);
    // Every empty result is turned into the same rectangle, so no inverted coordinates reach the
    // caller.
    if (IsEmpty(clip)) return IntRect{0, 0, -1, -1};
    return clip;
}

IntRect UIElement::GetVisibleScreenRect() const
{
    const IntRect clip = GetClipRect();
    if (IsEmpty(clip)) return clip;
    // The screen position and the surface offset contain the same chain of scaled offsets, so
    // their difference is the surface's own screen position. With a surface at 100 and an offset
    // of 15, the screen position is 115, dx is 100, and a clip of 15..34 becomes 115..134.
    const std::int32_t dx = Add(GetScreenX(), -std::int64_t{GetSurfaceOffsetX()});
    const std::int32_t dy = Add(GetScreenY(), -std::int64_t{GetSurfaceOffsetY()});
    return Offset(clip, dx, dy);
}

// ---------------------------------------------------------------- size and position

void UIElement::SetPositionBase(std::int32_t x, std::int32_t y) { UIElement::SetPosition(x, y); }
// The qualified call bypasses virtual dispatch, so an override in a derived class is not run.
void UIElement::SetSizeBase(std::int32_t width, std::int32_t height) { UIElement::SetSize(width, height); }

// Changes the size while the left and top edges stay. It applies no limits, sends no messages and
// leaves the children alone; SetSize adds those.
void UIElement::SetSizeRaw(std::int32_t width, std::int32_t height)
{
    if (width == GetWidth() && height == GetHeight()) {
        // The layout size can be unchanged while a surface scale is not, so the scaled rectangle
        // is renewed even here. SetSize relies on this in mode 1.
        RecomputeScaledRect();
        return;
    }
    // A shrinking element dirties its old area first, since the strip it gives up lies outside the
    // new rectangle: going from 100 to 60 wide uncovers 60..99. Growth is covered by the call
    // after the change.
    if (width < GetWidth() || height < GetHeight()) Invalidate();
    m_layout.right = Add(m_layout.left, std::int64_t{width} - 1);
    m_layout.bottom = Add(m_layout.top, std::int64_t{height} - 1);
    RecomputeScaledRect();
    Invalidate();
}

// Applies the limits, brings the surface and canvas into line, and on a real change sends the size
// message, lays out the children and tells the parent, in that order. Does nothing while there is
// no manager.
void UIElement::SetSize(std::int32_t width, std::int32_t height)
{
    if (GetUIElementManager() == nullptr) return;
    // A limit that is not held, or cannot be read as an integer, leaves the value as it is.
    const auto limit = [this](PropertyID id, std::int32_t& value, bool maximum) {
        const PropertyValue* held = FindPropertyValue(id);
        std::int32_t bound = 0;
        if (held == nullptr || !held->GetInt(bound)) return;
        value = maximum ? std::min(value, bound) : std::max(value, bound);
    };
    // The maximum is applied before the minimum, so the minimum wins when they conflict: a maximum
    // of 50 with a minimum of 80 gives 80.
    limit(uiprop::kMaxHeight, height, true);
    limit(uiprop::kMinHeight, height, false);
    limit(uiprop::kMaxWidth, width, true);
    limit(uiprop::kMinWidth, width, false);

    const IntRect oldLayout = m_layout, oldScaled = m_scaled;
    bool changed = false;
    // 0 stands for no parent, or a parent that no surface draws. Otherwise the parent's object
    // mode is used, or 3 when no element above sets one.
    std::uint32_t parentMode = 0;
    if (m_parent != nullptr) {
        parentMode = 3;
        m_parent->GetObjectMode(parentMode);
        if (m_parent->GetDrawingSurface() == nullptr) parentMode = 0;
    }
    if ((m_flags1 & kF1SurfaceMode) != 0) {
        if (parentMode == 1) {
            // Inside a mode 1 parent the requested size is in the parent's unscaled units, but the
            // surface needs the scaled size. The formula is the one in RecomputeScaledRect, so
            // both agree: 100 at scale 2 gives 201.
            const std::array<float, 3> scale = m_parent->GetUIScale();
            width = SaturateToInt32((static_cast<double>(width) + 1.0) * scale[0] - 1.0);
            height = SaturateToInt32((static_cast<double>(height) + 1.0) * scale[1] - 1.0);
        }
        if (m_surface != nullptr) {
            // The surface is resized and its scale renewed before SetSizeRaw, because that
            // recomputes m_scaled from the surface's current scale.
            m_surface->SetSize(static_cast<float>(width), static_cast<float>(height));
            UpdateSurfaceScale();
        } else {
            // With no surface yet, the size is kept in m_pending[2] and [3], and SetUISurface uses
            // it when one is attached.
            m_pendingGeometry = true;
            m_pending[2] = static_cast<float>(width);
            m_pending[3] = static_cast<float>(height);
        }
        std::uint32_t mode = 3;
        GetObjectMode(mode);
        if (mode == 1) {
            // In mode 1 only the scale changes and the layout size stays, so the old size is
            // passed in again and the change is looked for in m_scaled. With a 200-wide layout and
            // canvas, asking for 400 sets scale 2: the layout stays 200 wide and the scaled
            // rectangle becomes 201 * 2 - 1 = 401.
            SetSizeRaw(Add(oldLayout.right, 1 - std::int64_t{oldLayout.left}), Add(oldLayout.bottom, 1 - std::int64_t{oldLayout.top}));
            changed = !(m_scaled == oldScaled);
        } else {
            SetSizeRaw(width, height);
            changed = !(m_layout == oldLayout);
            if (changed && m_surface != nullptr) {
                // In the other modes the canvas follows the element. The lower bound of 1 also
                // keeps a negative size from becoming a huge unsigned one.
                m_surface->ResizeCanvas(static_cast<std::uint32_t>(std::max(width, 1)),
                                        static_cast<std::uint32_t>(std::max(height, 1)));
                UpdateSurfaceScale();
                Invalidate();
            }
        }
    } else {
        SetSizeRaw(width, height);
        Invalidate();
        // Under a mode 1 parent the scale may have changed though the layout size did not, so this
        // counts as a change and the pass goes on to the children.
        changed = !(m_layout == oldLayout) || parentMode == 1;
    }
    if (!changed) return;
    if ((m_flags1 & kF1SizeMessages) != 0) {
        UIMessage message;
        message.targetId = GetElementID();
        message.target = this;
        message.type = uimsg::kSizeChanged;
        // For this message the coordinate fields carry the new width and height. It is sent before
        // the children are laid out, so a handler can still see them in their old places.
        message.screenX = message.localX = GetWidth();
        message.screenY = message.localY = GetHeight();
        SendMessage(message);
    }
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->UpdateLayout();
    if (m_parent != nullptr) m_parent->OnChildResized(*this);
}

void UIElement::SetPosition(std::int32_t x, std::int32_t y)
{
    // Taken before anything moves, so the end of the method can tell whether the screen position
    // changed. For an element with a surface this is the surface's position.
    const std::int32_t oldX = GetScreenX(), oldY = GetScreenY();
    if (x != m_layout.left || y != m_layout.top) {
        // The old place must be dirtied while m_layout still describes it. An element with its own
        // surface leaves nothing behind in the parent's, so it skips this.
        if (m_surface == nullptr) Invalidate();
        const std::int32_t w = GetWidth(), h = GetHeight();
        m_layout = IntRect{x, y, Add(x, std::int64_t{w} - 1), Add(y, std::int64_t{h} - 1)};
    }
    // Runs even when x and y are unchanged, because a new scale above can still move the element
    // on screen.
    RecomputeScaledRect();
    if ((m_flags1 & kF1SurfaceMode) != 0) {
        const std::int32_t px = m_parent != nullptr ? m_parent->GetScreenX() : 0;
        const std::int32_t py = m_parent != nullptr ? m_parent->GetScreenY() : 0;
        if (m_surface != nullptr) {
            m_surface->SetPosition(static_cast<float>(Add(px, m_scaled.left)), static_cast<float>(Add(py, m_scaled.top)));
        } else {
            // Kept until a surface exists; SetUISurface then prefers this position to the one it
            // computes.
            m_pendingGeometry = true;
            m_pending[0] = static_cast<float>(Add(px, m_scaled.left));
            m_pending[1] = static_cast<float>(Add(py, m_scaled.top));
        }
    } else {
        Invalidate();
    }
    if (GetScreenX() != oldX || GetScreenY() != oldY) {
        // A held input makes the element hear of the move even without kF1MoveMessages. The screen
        // fields give the new screen position and the local fields the position relative to the
        // parent.
        if ((m_flags1 & kF1MoveMessages) != 0 || !m_pressed.empty()) {
            UIMessage message;
            message.targetId = GetElementID();
            message.target = this;
            message.type = uimsg::kScreenMoved;
            message.screenX = GetScreenX();
            message.screenY = GetScreenY();
            message.localX = m_layout.left;
            message.localY = m_layout.top;
            SendMessage(message);
        }
        // Descendants without a surface find their position through their parents, but those with
        // one store it and have to be moved.
        SyncSurfacePosition();
    }
}

void UIElement::SetCenter(std::int32_t x, std::int32_t y)
{
    // Half the size is rounded down: a width of 100 centred on 200 runs from 150 to 249, a width
    // of 101 from 150 to 250.
    SetPosition(Add(x, -std::int64_t{GetWidth() / 2}), Add(y, -std::int64_t{GetHeight() / 2}));
}

// Computes the rectangle again from the description's anchors and the size of the parent or
// screen. SetSize calls this on each child after a change, so a resize travels down the tree.
// Returns false only when the element has no layout.
bool UIElement::UpdateLayout()
{
    if (m_layoutObject == nullptr) return false;
    const DescRect descRect = m_desc.Rect();
    IntRect r{descRect.left, descRect.top, descRect.right, descRect.bottom};
    if (m_parent != nullptr && m_parent->m_surface != nullptr && (m_flags1 & kF1SurfaceMode) == 0) {
        std::uint32_t parentMode = 3;
        m_parent->GetObjectMode(parentMode);
        if (parentMode == 1) {
            // The scale of a mode 1 parent already stretches its children, so applying anchors
            // would move them twice. The present rectangle is set again only to renew m_scaled,
            // and SetSize treats that as a change, which carries the pass to the children.
            r = m_layout;
            SetSize(GetWidth(), GetHeight());
            SetPosition(r.left, r.top);
            return true;
        }
    }
    std::int32_t designW = 0, designH = 0, W = 0, H = 0;
    UIElementManager* manager = GetUIElementManager();
    // Top-level elements compare the layout's design size with the screen; others compare the
    // parent's described size with its present one.
    if (m_parent == nullptr || (m_flags1 & kF1TopLevel) != 0) {
        designW = m_layoutObject->width;
        designH = m_layoutObject->height;
        W = manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenWidth()) : 1024;
        H = manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenHeight()) : 768;
    } else {
        designW = m_parent->m_desc.width;
        designH = m_parent->m_desc.height;
        W = m_parent->GetWidth();
        H = m_parent->GetHeight();
    }
    const std::int64_t dx = std::int64_t{W} - designW, dy = std::int64_t{H} - designH;
    // A design size of 0 gives a factor of 0, which avoids the division and puts a proportional
    // (mode 3) edge at 0.
    const double fx = designW != 0 ? static_cast<double>(W) / designW : 0.0;
    const double fy = designH != 0 ? static_cast<double>(H) / designH : 0.0;
    const std::int32_t w = m_desc.width, h = m_desc.height;
    IntRect out = r;
    // Computes one edge from its anchor mode; near means left or top, far means right or bottom.
    // The modes below are easiest to follow with a design width of 800 now 1000 and an element
    // described as 100..199.
    const auto edge = [&](std::uint32_t mode, bool horizontal, bool nearEdge) -> std::int32_t {
        const std::int32_t extent = horizontal ? W : H;
        const std::int32_t design = horizontal ? designW : designH;
        const std::int32_t own = horizontal ? w : h;
        const double f = horizontal ? fx : fy;
        const std::int64_t d = horizontal ? dx : dy;
        const std::int32_t nearValue = horizontal ? r.left : r.top;
        const std::int32_t farValue = horizontal ? r.right : r.bottom;
        const std::int32_t keep = nearEdge ? nearValue : farValue;
        switch (mode) {
        case 1:
            // Mode 1 centres: 500 - 50 = 450 and 500 + 50 - 1 = 549.
            return nearEdge ? Add(extent / 2, -std::int64_t{own / 2}) : Add(extent / 2, std::int64_t{own / 2} - 1);
        // Mode 2 swaps the margins. The left edge takes the old right margin, 799 - 199 = 600; the
        // right edge goes to 999 - 100 = 899, leaving the old left margin of 100.
        case 2: return nearEdge ? Add(std::int64_t{design} - 1, -std::int64_t{farValue}) : Add(std::int64_t{extent} - 1, -std::int64_t{nearValue});
        // Mode 3 keeps the proportion: 100 * 1.25 = 125 for the left edge.
        case 3: return SaturateToInt32(f * keep);
        // Mode 4 moves the near edge by the growth, 100 + 200 = 300, and mode 5 does so for the
        // far edge, 199 + 200 = 399. Near 4 with far 5 therefore moves the element at constant
        // size, while a kept near edge with far 5 stretches it.
        case 4: return nearEdge ? Add(nearValue, d) : keep;
        case 5: return nearEdge ? keep : Add(farValue, d);
        default: return keep;
        }
    };
    out.left = edge(m_desc.leftAnchor, true, true);
    out.right = edge(m_desc.rightAnchor, true, false);
    out.top = edge(m_desc.topAnchor, false, true);
    out.bottom = edge(m_desc.bottomAnchor, false, false);
    // An edge with anchor 0 stays where the element now is, so a position set at run time survives
    // a new layout. Only an element that has no size and is not initialized takes the described
    // edge.
    if (GetWidth() != 0 || GetHeight() != 0 || IsInitialized()) {
        if (m_desc.leftAnchor == 0) out.left = m_layout.left;
        if (m_desc.rightAnchor == 0) out.right = m_layout.right;
        if (m_desc.topAnchor == 0) out.top = m_layout.top;
        if (m_desc.bottomAnchor == 0) out.bottom = m_layout.bottom;
    }
    if (m_desc.clamp) {
        out.left = std::max(out.left, 0);
        out.top = std::max(out.top, 0);
        out.right = std::min(out.right, W);
        out.bottom = std::min(out.bottom, H);
    }
    // The size goes first because SetPosition carries the current width and height along. If
    // SetSize limits the width, the left edge is kept and the right one gives way.
    SetSize(Add(out.right, 1 - std::int64_t{out.left}), Add(out.bottom, 1 - std::int64_t{out.top}));
    SetPosition(out.left, out.top);
    return true;
}

// ---------------------------------------------------------------- surfaces

void UIElement::SetSurfaceMode(bool on)
{
    SetFlags1(kF1SurfaceMode, on);
    if (on) {
        // An object mode of 0 in the properties overrides the request and switches the flag off
        // again.
        const PropertyValue* mode = FindPropertyValue(uiprop::kObjectMode);
        if (mode != nullptr && (mode->GetType() == PropertyType::Enum || mode->GetType() == PropertyType::PropertyName))
            SetFlags1(kF1SurfaceMode, mode->GetWord32() != 0);
    }
    // A surface is held only while the element is visible or asks to keep it when hidden.
    // Otherwise the branch below lets it go, and a later call makes a new one.
    if ((IsVisible() || (m_flags1 & kF1KeepSurfaceHidden) != 0) && (m_flags1 & kF1SurfaceMode) != 0) {
        if (m_surface != nullptr) return;
        UISurface* surface = nullptr;
        if (MakeUIObject(surface)) {
            SetUISurface(surface);
            // SetUISurface took its own reference, so the one from creation is dropped here.
            surface->Release();
        }
    } else {
        SetUISurface(nullptr);
    }
}

// On success the caller owns one reference to the surface; on failure out is null.
bool UIElement::MakeUIObject(UISurface*& out)
{
    out = nullptr;
    if ((m_flags1 & kF1SurfaceMode) == 0) return false;
    // While such an element is being resized it gets a placeholder with a plain colour, and no
    // canvas is created.
    if ((m_flags1 & kF1Resizing) != 0 && (m_flags1 & kF1Placeholder) != 0) {
        out = new UISurface(true);
        out->SetPlaceholderColour({1.0f, 1.0f, 1.0f, 1.0f});
        return true;
    }
    UISurface* surface = new UISurface(false);
    std::uint32_t mode = 3;
    if (const PropertyValue* held = FindPropertyValue(uiprop::kObjectMode))
        if (held->GetType() == PropertyType::Enum || held->GetType() == PropertyType::PropertyName)
            mode = held->GetWord32();
    std::int32_t width = GetWidth(), height = GetHeight();
    if (mode == 2) {
        // Elements of class 2 do not use mode 2 here and take the path of mode 3 with their own
        // size.
        if (IsA(2) != nullptr) {
            mode = 3;
        } else {
            if (m_stateDesc != nullptr && m_stateDesc->width != 0 && m_stateDesc->height != 0) {
                width = m_stateDesc->width;
                height = m_stateDesc->height;
            } else {
                width = m_desc.width;
                height = m_desc.height;
            }
            // The main image's size wins over that of the state or the description, since in this
            // mode the canvas is one tile of it.
            if (m_mainImage != nullptr) {
                width = static_cast<std::int32_t>(m_mainImage->GetWidth());
                height = static_cast<std::int32_t>(m_mainImage->GetHeight());
            }
            // A tiled canvas needs power-of-two sides: 256 x 64 is accepted, 200 x 64 falls back
            // to mode 3 with the element's size. Only the local mode changes; the property still
            // says 2.
            if (width <= 0 || height <= 0 ||
                !UIRenderTarget::IsPowerOfTwoSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))) {
                mode = 3;
                RefString name;
                if (!EnumMapper::LookupName(kUIElementIDEnumKey, GetElementID(), name) || name.IsEmpty())
                    name = RefString("<UNKNOWN>");
                DoNothing("UIElement::MakeUIObject: Cannot hardware tile element [%s] because the surface dimensions "
                          "need to be a power of two (currently set to %d x %d)! Resetting the object mode to "
                          "CanvasResize, BUT data should be fixed by either setting dimensions of element (or media) "
                          "to be a power of two or selecting a different object mode.",
                          name.CStr(), width, height);
                width = GetWidth();
                height = GetHeight();
            }
        }
    }
    if (!surface->CreateCanvas(static_cast<std::uint32_t>(std::max(width, 1)),
                               static_cast<std::uint32_t>(std::max(height, 1)), mode == 2)) {
        surface->Release();
        return false;
    }
    // The layout takes the size the canvas really has, which for a tiled surface is the tile's.
    // m_scaled is not renewed here, so SetUISurface still sizes the surface from the earlier
    // scaled rectangle.
    m_layout.right = Add(m_layout.left, std::int64_t{surface->GetCanvasWidth()} - 1);
    m_layout.bottom = Add(m_layout.top, std::int64_t{surface->GetCanvasHeight()} - 1);
    const DataID resource = GetSurfaceResourceID();
    if (resource.IsValid()) surface->SetResource(resource);
    surface->SetElementFlag((m_flags1 & kF1Temporary) != 0);
    out = surface;
    return true;
}

// Replaces the surface, or detaches it when given null. Setting the present one again returns
// false and does nothing.
bool UIElement::SetUISurface(UISurface* surface)
{
    if (surface == m_surface) return false;
    m_flags1 &= ~kF1SurfaceMade;
    if (m_surface != nullptr) {
        // The owner link is cut before the reference is dropped, because another holder may keep
        // the surface alive and it must not point back at this element.
        m_surface->SetOwner(nullptr);
        m_surface->Unregister();
        m_surface->Release();
        m_surface = nullptr;
    }
    UIElementManager* manager = GetUIElementManager();
    if (surface != nullptr) {
        const std::int32_t px = m_parent != nullptr ? m_parent->GetScreenX() : 0;
        const std::int32_t py = m_parent != nullptr ? m_parent->GetScreenY() : 0;
        float x = static_cast<float>(Add(px, m_scaled.left)), y = static_cast<float>(Add(py, m_scaled.top));
        float w = static_cast<float>(std::int64_t{m_scaled.right} - m_scaled.left + 1);
        float h = static_cast<float>(std::int64_t{m_scaled.bottom} - m_scaled.top + 1);
        bool resync = false;
        // Geometry asked for while there was no surface replaces the computed values. Each slot
        // stands alone and -1 means it was not set, so a pending size can come without a position.
        if (m_pendingGeometry) {
            if (m_pending[0] >= 0.0f && (m_pending[0] != x || m_pending[1] != y)) resync = true;
            if (m_pending[0] >= 0.0f) x = m_pending[0];
            if (m_pending[1] >= 0.0f) y = m_pending[1];
            if (m_pending[2] >= 0.0f) w = m_pending[2];
            if (m_pending[3] >= 0.0f) h = m_pending[3];
        }
        surface->SetGeometry(x, y, w, h);
        surface->SetVisible(IsVisible());
        surface->SetDrawOrder(m_drawOrder);
        surface->SetTimeStamp(GetCurrentTimeSeconds());
        m_flags1 |= kF1SurfaceMade;
        // This is the element's own reference, released when the surface is replaced; the caller's
        // is not used up.
        surface->AddRef();
        m_surface = surface;
        surface->SetOwner(this);
        if (manager != nullptr) manager->PrepareSurface(*surface);
        m_pendingGeometry = false;
        m_pending[0] = m_pending[1] = m_pending[2] = m_pending[3] = -1.0f;
        SetSurfaceLayer(m_surfaceLayer);
        // A changed scale makes this element's scaled rectangle and the children's out of date, so
        // both are renewed before anything is invalidated.
        if (UpdateSurfaceScale()) {
            RecomputeScaledRect();
            for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->UpdateLayout();
        }
        ApplySurfaceOpacity();
        if (IsVisible()) Invalidate();
        if (resync) SyncSurfacePosition();
    }
    // The element's screen position now comes from its surface, or no longer does: a descendant
    // with a surface of its own (a 3D view, say) placed itself from the old one and would be drawn
    // there until something moved it.
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->SyncSurfacePosition();
    if (manager != nullptr) manager->MarkTreeChanged();
    return true;
}

// Moves the surface of this element and of every descendant to match the tree. The own surface
// goes first, because the children read their parent's screen position from it. Elements without a
// surface just pass the call on.
void UIElement::SyncSurfacePosition()
{
    if ((m_flags1 & kF1SurfaceMade) != 0 && m_surface != nullptr) {
        const std::int32_t px = m_parent != nullptr ? m_parent->GetScreenX() : 0;
        const std::int32_t py = m_parent != nullptr ? m_parent->GetScreenY() : 0;
        m_surface->SetPosition(static_cast<float>(Add(px, m_scaled.left)), static_cast<float>(Add(py, m_scaled.top)));
    }
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->SyncSurfacePosition();
}

void UIElement::SetSurfaceLayer(std::uint32_t layer)
{
    // Layer 0 asks for nothing and keeps the stored layer. Without a surface the layer is passed
    // up to the nearest ancestor that has one, and each element on the way stores it too.
    if (layer != 0) m_surfaceLayer = layer;
    if (m_surface != nullptr)
        m_surface->SetLayer(m_surfaceLayer);
    else if (m_parent != nullptr && m_surfaceLayer != 0)
        m_parent->SetSurfaceLayer(m_surfaceLayer);
}

void UIElement::ApplySurfaceOpacity()
{
    // The surface keeps its present opacity when it has no render object, or when the property is
    // missing or not a float.
    if (m_surface == nullptr || m_surface->GetRenderObject() == nullptr) return;
    const PropertyValue* value = FindPropertyValue(uiprop::kOpacity);
    float opacity = 1.0f;
    if (value != nullptr && value->GetFloat(opacity)) m_surface->SetOpacity(opacity);
}

void UIElement::OnRenderObjectRectChanged(UIRenderObject&)
{
    // The renderer moved our object (a docked panel): the tree below follows its surface.
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->SyncSurfacePosition();
}

// ---------------------------------------------------------------- invalidation

bool UIElement::InvalidateRect(const IntRect& rect)
{
    // rect is in the same coordinates as GetRect. It is clipped at this level and again at each
    // ancestor, so what reaches the surface is the part that can be seen.
    const IntRect clipped = Intersect(rect, GetRect());
    if (IsEmpty(clipped)) return false;
    if (m_surface != nullptr) {
        m_surface->AddDirtyArea(clipped);
        return true;
    }
    if (m_parent == nullptr) return false;
    // Moves the area into the coordinates the parent's GetRect uses. For a parent at 50 without a
    // surface, a child's 10..19 becomes 60..69; a parent with a surface starts at 0, so nothing is
    // added.
    const IntRect parentRect = m_parent->GetRect();
    return m_parent->InvalidateRect(Offset(clipped, parentRect.left, parentRect.top));
}

void UIElement::InvalidateRelative(const IntRect& rect)
{
    const IntRect own = GetRect();
    InvalidateRect(Offset(rect, own.left, own.top));
}

// flags is a set of bits: 8 resolves the main image again, 2 dirties the whole own surface, 1
// invalidates the element, and 4 repeats the same flags for all descendants. The image comes first
// so the repaint shows the new one.
void UIElement::Refresh(std::uint32_t flags)
{
    // An image made from a file or from layers asked for no DataID: there is nothing to resolve again.
    if ((flags & 8) != 0 && m_mainImage != nullptr && m_mainImage->GetImageId() != InvalidDID)
        SetImage(m_mainImage->GetImageId(), m_imageDrawMode);
    if ((flags & 2) != 0 && m_surface != nullptr) m_surface->AddDirtyArea(GetRect());
    if ((flags & 1) != 0) Invalidate();
    if ((flags & 4) != 0)
        for (UIElement* child = m_head; child != nullptr; child = child->m_next) child->Refresh(flags);
}

// ---------------------------------------------------------------- drawing

void UIElement::Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                     UIDrawContext* context)
{
    // origin is the element's rectangle and clip its visible part, both in surface coordinates
    // like the dirty areas. A hidden element returns here, and its children are not drawn either.
    if (dirty.empty() || context == nullptr || !IsVisible() || IsEmpty(origin)) return;
    std::vector<IntRect> pieces;
    IntRect bounds{0, 0, -1, -1};
    for (const IntRect& area : dirty) {
        const IntRect piece = Intersect(area, clip);
        if (IsEmpty(piece)) continue;
        // The first piece replaces the empty start value; merging with it would stretch the bounds
        // to 0, 0.
        bounds = pieces.empty() ? piece
                                : IntRect{std::min(bounds.left, piece.left), std::min(bounds.top, piece.top),
                                          std::max(bounds.right, piece.right), std::max(bounds.bottom, piece.bottom)};
        pieces.push_back(piece);
    }
    if (pieces.empty()) return;
    context->BeginElement(*this);
    if ((m_flags2 & kF2SurfaceFlag) != 0 && m_surface != nullptr) RedrawDirtyAreas(origin, bounds, pieces, context);
    const bool childrenFirst = (m_flags2 & kF2ChildrenFirst) != 0;
    // Children get the original dirty list and cut it with their own clip. Drawn first, they lie
    // under this element's background and images; otherwise they lie over them.
    if (childrenFirst) DrawChildren(origin, clip, dirty, context);
    BeginDraw();
    if (m_hasBackgroundColor)
        for (const IntRect& piece : pieces) context->FillArea(*this, piece, m_backgroundColor);
    DrawBackground(bounds, context);
    DrawContent(origin, bounds, pieces, context);
    DrawForeground(bounds, context);
    if (!childrenFirst) DrawChildren(origin, clip, dirty, context);
    EndDraw();
    context->EndElement(*this);
}

void UIElement::RedrawDirtyAreas(const IntRect&, const IntRect&, const std::vector<IntRect>& dirty,
                                 UIDrawContext* context)
{
    for (auto it = dirty.rbegin(); it != dirty.rend(); ++it) PaintSurfaceArea(*it, context);
}

void UIElement::PaintSurfaceArea(const IntRect& area, UIDrawContext* context)
{
    if (context != nullptr) context->PaintArea(*this, area);
}

void UIElement::DrawContent(const IntRect& origin, const IntRect&, const std::vector<IntRect>& pieces,
                            UIDrawContext* context)
{
    if (context == nullptr || (m_mainImage == nullptr && m_overlayImage == nullptr)) return;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        // The image is addressed from the element's corner: a piece at 110..119 in an element at
        // 100 becomes 10..19.
        const IntRect local = Offset(*it, -origin.left, -origin.top);
        // Both images are drawn for one piece before the next, main image first, so the overlay
        // stays on top. They share one opacity.
        if (m_mainImage != nullptr) context->DrawImage(*this, *m_mainImage, m_imageDrawMode, m_imageOpacity, local, origin);
        if (m_overlayImage != nullptr)
            context->DrawImage(*this, *m_overlayImage, m_overlayDrawMode, m_imageOpacity, local, origin);
    }
}

void UIElement::DrawChildren(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                             UIDrawContext* context)
{
    for (UIElement* child = m_head; child != nullptr; child = child->m_next) {
        // A child with its own surface is not painted into this one.
        if (child->m_surface != nullptr) continue;
        // Uses the unscaled layout rectangle, since drawing is in canvas units and the surface's
        // scale is not applied here. The result becomes the child's origin.
        const IntRect moved = Offset(child->GetRect(), origin.left, origin.top);
        // The clip shrinks at each level, so a child cannot paint outside its parent.
        const IntRect inner = Intersect(moved, clip);
        if (IsEmpty(inner)) continue;
        child->Draw(moved, inner, dirty, context);
    }
}

// Keeps the unit-scale helper for the input side's local coordinates.
bool UIElementHasUnitScale(const UIElement& element) { return IsUnitScale(element.GetUIScale()); }
