// UI render objects: what a UI element that draws through the render device owns.
//
// A UIRenderObject knows its element's screen rectangle, whether it is shown, the side its
// panel is docked to, and keeps the element's dirty rectangles as a set of non-overlapping
// rectangles. UIOutlineObject draws a coloured frame; UISurfaceObject and UIViewportObject
// derive from the base too. The UI framework reaches these objects through UIElementView
// (what the element tells about itself) and UIRenderObjectOwner (told when the rectangle
// changes). Objects are counted references that delete themselves; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class UISurfaceObject;
class UIViewportObject;
class UIOutlineObject;
class UIRenderObject;
class TexturePort;

// Inclusive bounds.
struct IntRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool IsValid() const { return right >= left && bottom >= top; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // All four corners inside.
    bool Contains(const IntRect& other) const
    {
        return Contains(other.left, other.top) && Contains(other.right, other.bottom);
    }
    bool Intersects(const IntRect& other) const
    {
        return IsValid() && other.IsValid() && left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
    bool operator==(const IntRect&) const = default;
};

// The UI surface that owns a render object: told to refresh when the object's rectangle
// changes. Implemented by the UI framework's elements.
class UIRenderObjectOwner {
public:
    virtual void OnRenderObjectRectChanged(UIRenderObject& object) = 0;

protected:
    virtual ~UIRenderObjectOwner() = default;
};

// Dock sides of UI panels.
enum UIDockSide : std::uint32_t {
    kDockNone = 0,
    kDockBottom = 1,
    kDockTop = 2,
    kDockRight = 3,
    kDockLeft = 4,
};

class UIRenderObject {
public:
    UIRenderObject() = default;
    UIRenderObject(const UIRenderObject&) = delete;
    UIRenderObject& operator=(const UIRenderObject&) = delete;

    std::uint32_t AddRef() { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release();
    std::int32_t GetRefCount() const { return m_references; }

    virtual void Render() {}
    virtual void Invalidate() {}
    virtual void SetRect(float x, float y, float width, float height);
    virtual void SetTextureTransform(float uOffset, float vOffset, float uScale, float vScale);
    // Takes the passed reference.
    virtual void SetMaskTexture(TexturePort* texture);
    virtual bool Resize(std::uint32_t width, std::uint32_t height);
    virtual bool GetTargetSize(std::uint32_t& width, std::uint32_t& height);
    virtual bool HitTest(std::int32_t x, std::int32_t y);
    virtual UISurfaceObject* AsSurfaceObject() { return nullptr; }
    virtual UIViewportObject* AsViewportObject() { return nullptr; }
    virtual UIOutlineObject* AsOutlineObject() { return nullptr; }
    // The three-axis rotation the object is drawn with (the renderer's convention); it starts
    // at (0, 0, 0).
    virtual void SetRotation(float x, float y, float z)
    {
        m_rotationX = x;
        m_rotationY = y;
        m_rotationZ = z;
    }
    float GetRotationX() const { return m_rotationX; }
    float GetRotationY() const { return m_rotationY; }
    float GetRotationZ() const { return m_rotationZ; }

    // Adds a rectangle so that the list stays a set of non-overlapping rectangles; one with a
    // negative extent is ignored.
    void AddDirtyRect(const IntRect& rect);
    const std::vector<IntRect>& GetDirtyRects() const { return m_dirty; }
    void ClearDirtyRects() { m_dirty.clear(); }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    std::uint8_t GetElementFlag() const { return m_elementFlag; }
    void SetElementFlag(std::uint8_t flag) { m_elementFlag = flag; }
    std::uint32_t GetDockSide() const { return m_dockSide; }
    void SetDockSide(std::uint32_t side) { m_dockSide = side; }
    void SetOwner(UIRenderObjectOwner* owner) { m_owner = owner; }
    UIRenderObjectOwner* GetOwner() const { return m_owner; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

protected:
    virtual ~UIRenderObject() = default;
    void StoreRect(float x, float y, float width, float height);

private:
    int m_references = 1;
    float m_rotationX = 0.0f, m_rotationY = 0.0f, m_rotationZ = 0.0f;
    bool m_visible = true;
    std::uint8_t m_elementFlag = 0;
    std::uint32_t m_dockSide = kDockNone;
    std::uint32_t m_reserved = 0;
    double m_time = -1.0;
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    std::array<float, 3> m_scales{1, 1, 1};
    UIRenderObjectOwner* m_owner = nullptr;
    std::vector<IntRect> m_dirty;
};

// Draws the four edges of its rectangle as lines in its colour.
class UIOutlineObject final : public UIRenderObject {
public:
    void Render() override;
    UIOutlineObject* AsOutlineObject() override { return this; }
    void SetColor(const std::array<float, 4>& colour) { m_colour = colour; }
    const std::array<float, 4>& GetColor() const { return m_colour; }

private:
    std::array<float, 4> m_colour{1, 1, 1, 1};
};

// The line drawing the outline goes through: the scene's debug line (no depth test) unless a
// caller installs another; set to null, nothing is drawn. Points are in clip space.
using UIDebugLineDrawer = void (*)(const std::array<float, 3>& from, const std::array<float, 3>& to,
                                   const std::array<float, 4>& colour);
UIDebugLineDrawer& GetUIDebugLineDrawer();

// What the UI framework's element tells its render object.
class UIElementView {
public:
    virtual std::uint32_t GetElementFlags() const = 0;
    virtual void GetRect(float& x, float& y, float& width, float& height) const = 0;
    virtual bool IsVisible() const = 0;
    virtual std::uint32_t GetDockSide() const = 0;
    // The UI's outline colour.
    virtual std::array<float, 4> GetOutlineColor() const = 0;
    virtual UIRenderObjectOwner* GetOwnerSurface() const = 0;

protected:
    virtual ~UIElementView() = default;
};

// Whether the element's flags ask for an outline object rather than a surface object.
bool WantsOutlineObject(std::uint32_t elementFlags);
// Copies the element's rectangle, visibility, dock side, flag bit 15 and owner into the
// object (and its outline colour into an outline object).
void SyncRenderObject(const UIElementView& element, UIRenderObject& object);
