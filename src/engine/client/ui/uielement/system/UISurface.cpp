#include "engine/client/ui/uielement/system/UISurface.h"

#include <algorithm>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

// The default canvas context: drawing happens on the canvas, so the display copy must be
// refreshed before the surface is shown again.
class CanvasDrawContext final : public UIDrawContext {
public:
    explicit CanvasDrawContext(UISurface& surface) : m_surface(surface) {}
    void DrawImage(const UIElement&, const UIImage&, std::uint32_t, float, const IntRect&, const IntRect&) override {}
    void PaintArea(const UIElement&, const IntRect&) override {}
    void EndElement(const UIElement&) override
    {
        if (UIRenderObject* object = m_surface.GetRenderObject())
            if (UISurfaceObject* canvas = object->AsSurfaceObject())
                if (UIRenderTarget* target = canvas->GetRenderTarget()) target->MarkContentChanged();
    }

private:
    UISurface& m_surface;
};

} // namespace

UISurface::UISurface(bool placeholder)
{
    if (placeholder)
        m_renderObject = new UIOutlineObject();
    else
        m_renderObject = new UISurfaceObject();
}

UISurface::~UISurface()
{
    Unregister();
    if (m_renderObject != nullptr) m_renderObject->Release();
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
        if (!target->Create(width, height, 0)) {
            target->Release();
            return false;
        }
        m_target = target;
        m_canvasWidth = target->GetUsedWidth();
        m_canvasHeight = target->GetUsedHeight();
        m_renderObject->AsSurfaceObject()->AttachRenderTarget(target, false);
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
    return true;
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
    for (const IntRect& held : m_dirty)
        if (held.Contains(area)) return;
    m_dirty.push_back(area);
    if (m_renderObject != nullptr) m_renderObject->AddDirtyRect(area);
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
