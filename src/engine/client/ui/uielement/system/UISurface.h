// UISurface: the canvas one element (and its surface-less descendants) draws into, and the
// render object that shows it on screen.
//
// The surface keeps the element's screen geometry, its UI scale, the dirty areas waiting to
// be redrawn (in the surface's own coordinates), its visibility, draw order, layer and time
// stamp, and a back pointer to its element. The render object is a UISurfaceObject showing
// the canvas (a render target where a render device exists), or a UIOutlineObject placeholder
// while an element is resized. Drawing goes through a UIDrawContext: the program's default
// paints the elements' images into the canvas, a plain surface in main memory, and has the
// render target upload it before it is shown; tests install one that records what is drawn.
// Counted reference; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/ui/object/UIRenderObject.h"
#include "engine/shared/database/DataID.h"

class UIElement;
class UIImage;
class Surface;
class UIRenderTarget;
class UISurface;

// What drawing an element asks of its surface's canvas. Areas are in surface coordinates.
class SurfaceRegion;

class UIDrawContext {
public:
    virtual ~UIDrawContext() = default;
    virtual void DrawImage(const UIElement& element, const UIImage& image, std::uint32_t drawMode, float opacity,
                           const IntRect& area, const IntRect& elementRect) = 0;
    virtual void PaintArea(const UIElement& element, const IntRect& area) = 0;
    // Fills an area (inclusive) in one colour (red, green, blue, alpha from 0 to 1): the
    // lines of outlines and markers are one pixel wide areas.
    virtual void FillArea(const UIElement&, const IntRect&, const std::array<float, 4>&) {}
    // Copies 32-bit XRGB pixels to an area (inclusive): pixels points at the pixel for the
    // area's top-left, rowSpan bytes apart from row to row. Pictures made outside the UI,
    // such as web pages, come in this way.
    virtual void CopyPixels(const UIElement&, const IntRect&, const std::uint8_t*, std::int32_t) {}
    virtual void BeginElement(const UIElement&) {}
    virtual void EndElement(const UIElement&) {}
    // Around one redraw of the surface's dirty areas: they are emptied first (what is drawn
    // there is drawn anew) and the result is shown once all elements drew.
    virtual void BeginSurface(const std::vector<IntRect>&) {}
    virtual void EndSurface() {}
    // The pixels text is drawn into (surface coordinates), or null where there are none.
    virtual SurfaceRegion* GetTextRegion() { return nullptr; }
};

class UISurface {
public:
    // Placeholder surfaces draw an outline in their colour instead of a canvas.
    explicit UISurface(bool placeholder = false);
    // A surface shown by the given render object (the surface takes the caller's reference),
    // such as a viewport's 3D scene.
    explicit UISurface(UIRenderObject* object);
    UISurface(const UISurface&) = delete;
    UISurface& operator=(const UISurface&) = delete;

    std::uint32_t AddRef() { return ++m_references; }
    std::uint32_t Release();

    // Makes the canvas at the size: a render target when a render device exists, else a
    // canvas of that size only (headless). False when the device refuses the size.
    bool CreateCanvas(std::uint32_t width, std::uint32_t height, bool tiled);
    bool ResizeCanvas(std::uint32_t width, std::uint32_t height);
    std::uint32_t GetCanvasWidth() const { return m_canvasWidth; }
    std::uint32_t GetCanvasHeight() const { return m_canvasHeight; }
    // The canvas's pixels as an image to draw into; null headless or without a canvas.
    UIImage* GetCanvasImage() const { return m_canvasImage; }
    UIRenderTarget* GetRenderTarget() const { return m_target; }
    bool IsTiled() const { return m_tiled; }

    void SetGeometry(float x, float y, float width, float height);
    void SetPosition(float x, float y) { SetGeometry(x, y, m_width, m_height); }
    void SetSize(float width, float height) { SetGeometry(m_x, m_y, width, height); }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

    const std::array<float, 3>& GetScale() const { return m_scale; }
    void SetScale(const std::array<float, 3>& scale) { m_scale = scale; }

    void AddDirtyArea(const IntRect& area);
    bool HasDirtyAreas() const { return !m_dirty.empty(); }
    std::vector<IntRect> TakeDirtyAreas();
    const std::vector<IntRect>& GetDirtyAreas() const { return m_dirty; }

    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetDrawOrder(std::int32_t order) { m_drawOrder = order; }
    std::int32_t GetDrawOrder() const { return m_drawOrder; }
    void SetLayer(std::uint32_t layer) { m_layer = layer; }
    std::uint32_t GetLayer() const { return m_layer; }
    void SetTimeStamp(double time) { m_timeStamp = time; }
    double GetTimeStamp() const { return m_timeStamp; }
    void SetElementFlag(bool on);
    void SetResource(const DataID& resource) { m_resource = resource; }
    const DataID& GetResource() const { return m_resource; }
    void SetOpacity(float opacity);
    float GetOpacity() const { return m_opacity; }
    void SetPlaceholderColour(const std::array<float, 4>& colour);
    // How full the surface's object draws itself (a meter's value, 1 - value); what a partial
    // fill looks like is the render object's business.
    void SetFillParameter(float fill) { m_fill = fill; }
    float GetFillParameter() const { return m_fill; }

    // What a movie played onto the surface decodes into: the one set (not owned), else the
    // render target's drawing surface; null when there is neither.
    Surface* GetMovieTarget() const;
    void SetMovieTarget(Surface* target) { m_movieTarget = target; }
    // A frame was decoded into the movie target: it is shown with the next preparation,
    // blended when the movie draws with alpha.
    void MovieFrameDecoded(bool alpha);
    bool MovieHasAlpha() const { return m_movieAlpha; }

    void SetOwner(UIElement* element);
    UIElement* GetOwner() const { return m_owner; }

    // The render object shown on screen (the surface keeps one reference).
    UIRenderObject* GetRenderObject() const { return m_renderObject; }
    // The draw context of the canvas; null when the surface cannot be drawn into.
    UIDrawContext* GetDrawContext() const { return m_drawContext; }
    // Not owned; null restores the default.
    void SetDrawContext(UIDrawContext* context);
    // Whether the surface sits in the UI render-object registry.
    bool IsRegistered() const { return m_registered; }
    // Enters the registry right after `after` (the front when null); a registered surface is
    // taken out first so that the registry follows tree order.
    void RegisterAfter(UISurface* after);
    void Unregister();

private:
    ~UISurface();
    void RefreshCanvasImage();

    std::uint32_t m_references = 1;
    UIRenderObject* m_renderObject = nullptr;
    UIRenderTarget* m_target = nullptr;
    UIImage* m_canvasImage = nullptr;
    UIDrawContext* m_drawContext = nullptr;
    std::uint32_t m_canvasWidth = 0, m_canvasHeight = 0;
    bool m_tiled = false;
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    std::vector<IntRect> m_dirty;
    bool m_visible = true;
    std::int32_t m_drawOrder = 0;
    std::uint32_t m_layer = 0;
    double m_timeStamp = 0.0;
    DataID m_resource;
    float m_opacity = 1.0f;
    float m_fill = 1.0f;
    Surface* m_movieTarget = nullptr;
    bool m_movieAlpha = false;
    UIElement* m_owner = nullptr;
    bool m_registered = false;
    bool m_ownsContext = false;
};
