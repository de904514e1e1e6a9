/*
 * Holds the shared state of UI render objects, keeps their dirty area as rectangles that do not
 * overlap, and draws the outline kind as four lines. SyncRenderObject pulls an element's state
 * into its object, and the rectangle change goes back out through the owner. The virtual methods
 * here are defaults that refuse or ignore a request until a derived object overrides them.
 */
#include "engine/client/render/ui/object/UIRenderObject.h"

#include "engine/client/render/scene/DebugDraw.h"

#include <new>

#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/scene/SceneTransforms.h"

std::uint32_t UIRenderObject::Release()
{
    // The count starts at one for the creator. It is copied to a local because the member is gone
    // once the object deletes itself.
    const int left = --m_references;
    if (left == 0) delete this;
    return static_cast<std::uint32_t>(left);
}

void UIRenderObject::StoreRect(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void UIRenderObject::SetRect(float x, float y, float width, float height)
{
    StoreRect(x, y, width, height);
    if (m_owner != nullptr) m_owner->OnRenderObjectRectChanged(*this);
}

void UIRenderObject::SetTextureTransform(float, float, float, float) {}

void UIRenderObject::SetMaskTexture(TexturePort* texture)
{
    // The base has no use for a mask but has been handed the reference, so it must drop it or the
    // texture would leak.
    if (texture != nullptr) texture->Release();
}

bool UIRenderObject::Resize(std::uint32_t, std::uint32_t)
{
    return false;
}

bool UIRenderObject::GetTargetSize(std::uint32_t&, std::uint32_t&)
{
    return false;
}

bool UIRenderObject::HitTest(std::int32_t, std::int32_t)
{
    return false;
}

void UIRenderObject::AddDirtyRect(const IntRect& rect)
{
    // A negative extent wraps to a huge unsigned value: left 5, right 4 gives 0xFFFFFFFF and is
    // dropped. The split below relies on this, since its >= tests also make empty pieces where
    // edges coincide.
    if (static_cast<std::uint32_t>(rect.right) - static_cast<std::uint32_t>(rect.left) > 0x7FFFFFFEu ||
        static_cast<std::uint32_t>(rect.bottom) - static_cast<std::uint32_t>(rect.top) > 0x7FFFFFFEu)
        return;
    IntRect r = rect;
    for (std::size_t i = 0; i < m_dirty.size();) {
        const IntRect q = m_dirty[i];
        if (q.Contains(r)) return;
        if (r.Contains(q)) {
            // The last entry fills the gap, so the index stays put to test the moved one too.
            m_dirty[i] = m_dirty.back();
            m_dirty.back() = IntRect{};
            m_dirty.pop_back();
            continue;
        }
        if (r.Intersects(q)) {
            // The pieces of r outside q; each is added on its own (and split further).
            IntRect pieces[4];
            int count = 0;
            // With {0,0,9,9} listed, adding {5,5,14,14} gives the pieces {10,5,14,14} and
            // {5,10,9,14}. Cutting r to q's columns first keeps the pieces from overlapping each
            // other.
            if (q.left >= r.left) {
                pieces[count++] = {r.left, r.top, q.left - 1, r.bottom};
                r.left = q.left;
            }
            if (r.right >= q.right) {
                pieces[count++] = {q.right + 1, r.top, r.right, r.bottom};
                r.right = q.right;
            }
            if (q.top >= r.top) pieces[count++] = {r.left, r.top, r.right, q.top - 1};
            if (r.bottom >= q.bottom) pieces[count++] = {r.left, q.bottom + 1, r.right, r.bottom};
            for (int k = 0; k < count; ++k)
                AddDirtyRect(pieces[k]);
            // The recursive calls may have reordered the list, so the index means nothing any
            // more.
            return;
        }
        ++i;
    }
    try {
        m_dirty.push_back(r);
    } catch (const std::bad_alloc&) {
        // The list keeps what it has; the rectangle is dropped.
    }
}

namespace {

// The scene's debug line, over whatever the UI drew before it.
void DrawOutlineEdge(const std::array<float, 3>& from, const std::array<float, 3>& to,
                     const std::array<float, 4>& colour)
{
    DebugDraw::Line(Vec3{from[0], from[1], from[2]}, Vec3{to[0], to[1], to[2]},
                    DebugColour{colour[0], colour[1], colour[2], colour[3]}, false, false);
}

} // namespace

UIDebugLineDrawer& GetUIDebugLineDrawer()
{
    static UIDebugLineDrawer drawer = &DrawOutlineEdge;
    return drawer;
}

void UIOutlineObject::Render()
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ViewportPixelToClip(GetX(), GetY(), x0, y0);
    // The far corner is the last pixel inside: x 10 and width 5 end at 14.
    ViewportPixelToClip(GetX() + GetWidth() - 1, GetY() + GetHeight() - 1, x1, y1);
    SaveTransforms();
    SetIdentityTransforms();
    if (UIDebugLineDrawer draw = GetUIDebugLineDrawer()) {
        const std::array<float, 3> a{x0, y0, 0}, b{x1, y0, 0}, c{x1, y1, 0}, d{x0, y1, 0};
        draw(a, b, m_colour);
        draw(b, c, m_colour);
        draw(c, d, m_colour);
        draw(d, a, m_colour);
    }
    RestoreSavedTransforms();
}

bool WantsOutlineObject(std::uint32_t flags)
{
    return (flags & 0x4000) != 0 && (flags & 0x80000) != 0 && (flags & 0x1) != 0;
}

void SyncRenderObject(const UIElementView& element, UIRenderObject& object)
{
    float x = 0, y = 0, width = 0, height = 0;
    element.GetRect(x, y, width, height);
    // The owner goes first because SetRect notifies whichever owner is set at that moment.
    object.SetOwner(element.GetOwnerSurface());
    object.SetRect(x, y, width, height);
    object.SetVisible(element.IsVisible());
    object.SetDockSide(element.GetDockSide());
    object.SetElementFlag(static_cast<std::uint8_t>((element.GetElementFlags() >> 15) & 1));
    if (UIOutlineObject* outline = object.AsOutlineObject()) outline->SetColor(element.GetOutlineColor());
}
