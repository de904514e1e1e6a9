#include "engine/client/ui/uielement/system/UISurface.h"

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

PixelRect ToPixelRect(const IntRect& r) { return PixelRect{r.left, r.top, r.right, r.bottom}; }

// The default canvas context: images are painted into the canvas's pixels, each dirty area
// is emptied before it is drawn anew, and the render target uploads the canvas before the
// surface is shown again.
class CanvasDrawContext final : public UIDrawContext {
public:
    explicit CanvasDrawContext(UISurface& surface) : m_surface(surface) {}

    // area: the piece to draw, in element coordinates; elementRect: the element in surface
    // coordinates. The image's top-left sits at the element's (tiled when it is smaller).
    void DrawImage(const UIElement& element, const UIImage& image, std::uint32_t drawMode, float opacity,
                   const IntRect& area, const IntRect& elementRect) override
    {
        UIImage* canvas = m_surface.GetCanvasImage();
        if (canvas == nullptr || !area.IsValid() || !elementRect.IsValid()) return;
        const IntRect clip{elementRect.left + area.left, elementRect.top + area.top, elementRect.left + area.right,
                           elementRect.top + area.bottom};
        const auto w = static_cast<std::int32_t>(image.GetWidth());
        const auto h = static_cast<std::int32_t>(image.GetHeight());
        if (w <= 0 || h <= 0) return;
        // Where the image covers the element, the piece's own part of the image is copied;
        // otherwise the tiling walk picks its source itself.
        PixelRect source{area.left, area.top, std::min(area.right, w - 1), std::min(area.bottom, h - 1)};
        if (!source.IsValid()) source = PixelRect{0, 0, w - 1, h - 1};
        // drawMode is already the drawer's mode: the element converted the layout's value when
        // it stored it.
        const bool tinted = &image == element.GetOverlayImage();
        image.TiledBlit(tinted, drawMode, opacity, ToPixelRect(elementRect),
                        ToPixelRect(clip), source, 0, 0, canvas);
        m_drawn = true;
    }
    // An area of the surface's own content is painted with its background: transparent.
    void PaintArea(const UIElement&, const IntRect& area) override { Clear(area); }
    void FillArea(const UIElement&, const IntRect& area, const std::array<float, 4>& colour) override
    {
        SurfaceRect rect;
        if (!CanvasArea(area, rect)) return;
        m_surface.GetCanvasImage()->GetSurface()->GetWholeRegion().FillRect(
            FloatColour{colour[0], colour[1], colour[2], colour[3]}, &rect);
        m_drawn = true;
    }
    void CopyPixels(const UIElement&, const IntRect& area, const std::uint8_t* pixels, std::int32_t rowSpan) override
    {
        SurfaceRect rect;
        if (pixels == nullptr || rowSpan <= 0 || !CanvasArea(area, rect)) return;
        const std::int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (static_cast<std::int64_t>(width) * 4 > rowSpan) return;
        // The rows go into an XRGB surface of their own, which the copy converts to the canvas.
        const std::uint8_t* first = pixels + static_cast<std::ptrdiff_t>(rect.top - area.top) * rowSpan +
                                    static_cast<std::ptrdiff_t>(rect.left - area.left) * 4;
        Surface* source = new Surface();
        if (source->Init(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kXrgbFormat, 0)) {
            SurfaceRegion& from = source->GetWholeRegion();
            if (from.Lock(false)) {
                for (std::int32_t y = 0; y < height; ++y)
                    std::memcpy(from.Bits() + static_cast<std::ptrdiff_t>(y) * from.Pitch(),
                                first + static_cast<std::ptrdiff_t>(y) * rowSpan, static_cast<std::size_t>(width) * 4);
                from.Unlock();
                SurfaceRegion to;
                to.SetRect(m_surface.GetCanvasImage()->GetSurface(), rect);
                if (SurfaceRegion::CopyRegion(to, from)) m_drawn = true;
            }
        }
        source->Release();
    }
    void BeginSurface(const std::vector<IntRect>& areas) override
    {
        for (const IntRect& area : areas) Clear(area);
    }
    SurfaceRegion* GetTextRegion() override
    {
        UIImage* canvas = m_surface.GetCanvasImage();
        if (canvas == nullptr || canvas->GetSurface() == nullptr) return nullptr;
        // Glyphs are drawn straight into the canvas, which is shown anew at the end.
        m_drawn = true;
        return &canvas->GetSurface()->GetWholeRegion();
    }
    void EndSurface() override
    {
        if (!m_drawn) return;
        m_drawn = false;
        if (UIRenderTarget* target = m_surface.GetRenderTarget()) target->MarkContentChanged();
    }

private:
    static constexpr std::uint32_t kXrgbFormat = 22;

    // The part of an area inside the canvas, as a surface rectangle; false when none.
    bool CanvasArea(const IntRect& area, SurfaceRect& out) const
    {
        UIImage* canvas = m_surface.GetCanvasImage();
        if (canvas == nullptr || canvas->GetSurface() == nullptr || !area.IsValid()) return false;
        const IntRect bounds{0, 0, static_cast<std::int32_t>(m_surface.GetCanvasWidth()) - 1,
                             static_cast<std::int32_t>(m_surface.GetCanvasHeight()) - 1};
        if (!area.Intersects(bounds)) return false;
        out = SurfaceRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, bounds.right) + 1,
                          std::min(area.bottom, bounds.bottom) + 1};
        return out.right > out.left && out.bottom > out.top;
    }

    void Clear(const IntRect& area)
    {
        UIImage* canvas = m_surface.GetCanvasImage();
        if (canvas == nullptr || canvas->GetSurface() == nullptr) return;
        const IntRect bounds{0, 0, static_cast<std::int32_t>(m_surface.GetCanvasWidth()) - 1,
                             static_cast<std::int32_t>(m_surface.GetCanvasHeight()) - 1};
        if (!area.Intersects(bounds)) return;
        const SurfaceRect rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, bounds.right) + 1,
                               std::min(area.bottom, bounds.bottom) + 1};
        canvas->GetSurface()->GetWholeRegion().FillRect(FloatColour{0, 0, 0, 0}, &rect);
        m_drawn = true;
    }

    UISurface& m_surface;
    bool m_drawn = false;
};

} // namespace

UISurface::UISurface(bool placeholder)
{
    if (placeholder)
        m_renderObject = new UIOutlineObject();
    else
        m_renderObject = new UISurfaceObject();
}

UISurface::UISurface(UIRenderObject* object) : m_renderObject(object)
{
    if (m_renderObject == nullptr) m_renderObject = new UISurfaceObject();
}

UISurface::~UISurface()
{
    Unregister();
    if (m_renderObject != nullptr) m_renderObject->Release();
    delete m_canvasImage;
    if (m_target != nullptr) m_target->Release();
    if (m_drawContext != nullptr && m_ownsContext) delete m_drawContext;
}

std::uint32_t UISurface::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool UISurface::CreateCanvas(std::uint32_t width, std::uint32_t height, bool tiled)
{
    m_tiled = tiled;
    if (GetCurrentRenderDevice() != nullptr && m_renderObject != nullptr && m_renderObject->AsSurfaceObject() != nullptr) {
        auto* target = new UIRenderTarget();
        if (!target->Create(width, height, UIRenderTarget::kCpuContent)) {
            target->Release();
            return false;
        }
        m_target = target;
        m_canvasWidth = target->GetUsedWidth();
        m_canvasHeight = target->GetUsedHeight();
        m_renderObject->AsSurfaceObject()->AttachRenderTarget(target, false);
        RefreshCanvasImage();
    } else {
        // Headless: a canvas of that size with nothing behind it.
        m_canvasWidth = width;
        m_canvasHeight = height;
    }
    if (m_drawContext == nullptr) {
        m_drawContext = new CanvasDrawContext(*this);
        m_ownsContext = true;
    }
    return true;
}

bool UISurface::ResizeCanvas(std::uint32_t width, std::uint32_t height)
{
    if (m_target != nullptr && !m_target->Resize(width, height)) return false;
    m_canvasWidth = width;
    m_canvasHeight = height;
    if (m_renderObject != nullptr) m_renderObject->Resize(width, height);
    // A grown target comes with a new canvas.
    RefreshCanvasImage();
    return true;
}

void UISurface::RefreshCanvasImage()
{
    Surface* pixels = m_target != nullptr ? m_target->GetDrawSurface() : nullptr;
    if (m_canvasImage != nullptr && m_canvasImage->GetSurface() == pixels) return;
    delete m_canvasImage;
    m_canvasImage = pixels != nullptr ? new UIImage(pixels) : nullptr;
}

void UISurface::SetGeometry(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    if (m_renderObject != nullptr) m_renderObject->SetRect(x, y, width, height);
}

void UISurface::AddDirtyArea(const IntRect& requested)
{
    IntRect area = requested;
    // Only the canvas can be redrawn; the rest of an area is dropped here.
    if (m_canvasWidth != 0 && m_canvasHeight != 0) {
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = static_cast<std::int32_t>(std::min<std::int64_t>(area.right, std::int64_t{m_canvasWidth} - 1));
        area.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(area.bottom, std::int64_t{m_canvasHeight} - 1));
    }
    if (!area.IsValid()) return;
    // The render object keeps its dirty rectangles disjoint (an overlapping one is split into
    // the parts outside the others), and the redraw takes the same list: each pixel is emptied
    // once and every element composes over it once, so a translucent image over an area that
    // was invalidated twice in a frame is not blended twice.
    if (m_renderObject != nullptr) {
        m_renderObject->AddDirtyRect(area);
        m_dirty = m_renderObject->GetDirtyRects();
        return;
    }
    for (const IntRect& held : m_dirty)
        if (held.Contains(area)) return;
    m_dirty.push_back(area);
}

std::vector<IntRect> UISurface::TakeDirtyAreas()
{
    std::vector<IntRect> areas;
    areas.swap(m_dirty);
    if (m_renderObject != nullptr) m_renderObject->ClearDirtyRects();
    return areas;
}

void UISurface::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_renderObject != nullptr) m_renderObject->SetVisible(visible);
}

void UISurface::SetElementFlag(bool on)
{
    if (m_renderObject != nullptr) m_renderObject->SetElementFlag(on ? 1 : 0);
}

void UISurface::SetOpacity(float opacity)
{
    m_opacity = opacity;
    if (m_renderObject != nullptr)
        if (UISurfaceObject* canvas = m_renderObject->AsSurfaceObject()) canvas->SetAlpha(opacity);
}

void UISurface::SetPlaceholderColour(const std::array<float, 4>& colour)
{
    if (m_renderObject != nullptr)
        if (UIOutlineObject* outline = m_renderObject->AsOutlineObject()) outline->SetColor(colour);
}

void UISurface::SetDrawContext(UIDrawContext* context)
{
    if (m_drawContext != nullptr && m_ownsContext) delete m_drawContext;
    m_ownsContext = false;
    m_drawContext = context;
    if (m_drawContext == nullptr) {
        m_drawContext = new CanvasDrawContext(*this);
        m_ownsContext = true;
    }
}

void UISurface::RegisterAfter(UISurface* after)
{
    if (m_renderObject == nullptr) return;
    if (m_registered) UnregisterUIRenderObject(m_renderObject);
    RegisterUIRenderObject(m_renderObject, after != nullptr ? after->m_renderObject : nullptr);
    m_registered = true;
}

void UISurface::Unregister()
{
    if (!m_registered || m_renderObject == nullptr) return;
    UnregisterUIRenderObject(m_renderObject);
    m_registered = false;
}

void UISurface::SetOwner(UIElement* element)
{
    m_owner = element;
    if (m_renderObject != nullptr) m_renderObject->SetOwner(element);
}

Surface* UISurface::GetMovieTarget() const
{
    if (m_movieTarget != nullptr) return m_movieTarget;
    return m_target != nullptr ? m_target->GetDrawSurface() : nullptr;
}

void UISurface::MovieFrameDecoded(bool alpha)
{
    m_movieAlpha = alpha;
    if (m_target != nullptr) m_target->MarkContentChanged();
}
