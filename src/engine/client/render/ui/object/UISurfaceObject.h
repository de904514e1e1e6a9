// UIRenderTarget and UISurfaceObject: an element whose content is drawn off-screen shows it
// through a screen-aligned quad textured with its render target.
//
// A render target is a texture the UI renders into (a render-target texture where the
// device can render into textures, else a system-memory texture filled by the CPU), with a
// display copy refreshed when the content changed, and a quad whose texture coordinates
// cover only the used part (power-of-two rounding where the device needs it). The surface
// object places the quad over the element's rectangle in clip space (optionally rotated or
// pushed to a depth), picks its material by mask, fade and scaling, and maps mouse positions
// back to texels. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/ui/object/UIRenderObject.h"

class RenderDevice;
class RenderTexture;
class Surface;

struct UIQuadVertex {
    float x, y, z, u, v;
};

// A rectangle of canvas texels.
struct UICanvasPart {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const UICanvasPart&) const = default;
};

// The parts of a canvas of 32-bit texels (rows `pitch` bytes apart) that hold anything: disjoint
// rectangles of whole tiles (kCanvasTile texels a side, clipped to the canvas) covering every
// texel that is not zero and every texel within kCanvasHalo texels of one, so that a pixel whose
// filter reaches a texel that is not zero lies in a part. Empty when every texel is zero.
inline constexpr std::uint32_t kCanvasTile = 32;
inline constexpr std::uint32_t kCanvasHalo = 2;
std::vector<UICanvasPart> FindCanvasParts(const std::uint8_t* bits, std::int32_t pitch, std::uint32_t width,
                                          std::uint32_t height);

// Whether drawing a texel that is all zero through these layers leaves the target as it was:
// the fixed-function stages turn it into zero (the first stage takes the texture, the others
// the current colour, by selection or product), and each layer's blend keeps the destination
// where the source is zero.
bool LayersKeepTargetWhereTexelsAreZero(const std::vector<MaterialLayer>& layers, const TexturePort* canvas);

class UIRenderTarget {
public:
    static constexpr std::uint32_t kKeepFormat = 1;
    // The content is a texture in system memory that the UI's CPU drawing writes into, even
    // where the device renders into textures (those cannot be locked); the display copy is
    // updated from it.
    static constexpr std::uint32_t kCpuContent = 2;
    // Position and one texture coordinate pair.
    static constexpr std::uint32_t kQuadFormat = 0x102;

    UIRenderTarget() = default;
    UIRenderTarget(const UIRenderTarget&) = delete;
    UIRenderTarget& operator=(const UIRenderTarget&) = delete;
    std::uint32_t AddRef() { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release();

    static bool SizeForDevice(std::uint32_t width, std::uint32_t height, std::uint32_t& outWidth,
                              std::uint32_t& outHeight, bool force);
    static bool IsPowerOfTwoSize(std::uint32_t width, std::uint32_t height);

    bool Create(std::uint32_t width, std::uint32_t height, std::uint32_t flags);
    bool Resize(std::uint32_t width, std::uint32_t height);
    bool Prepare();
    void Destroy();
    // The UI drew into the target: the display copy is refreshed by the next Prepare.
    void MarkContentChanged() { m_contentChanged = true; }

    bool IsCreated() const { return m_created; }
    std::uint32_t GetUsedWidth() const { return m_usedWidth; }
    std::uint32_t GetUsedHeight() const { return m_usedHeight; }
    std::uint32_t GetTextureWidth() const { return m_textureWidth; }
    std::uint32_t GetTextureHeight() const { return m_textureHeight; }
    bool HasContent() const { return m_content != nullptr; }
    bool IsCpuContent() const { return m_cpuContent; }
    Surface* GetDrawSurface() const { return m_drawSurface; }
    RenderTexture* GetDisplayCopy() const { return m_display; }
    const std::array<UIQuadVertex, 4>* GetQuad() const { return m_created ? &m_quad : nullptr; }
    bool NeedsClear() const { return m_needsClear; }
    // The parts of the display copy that hold anything (see FindCanvasParts), taken when it
    // was last refreshed; null where they are not known (content the GPU draws).
    const std::vector<UICanvasPart>* GetShownParts() const { return m_partsKnown ? &m_parts : nullptr; }

    // The two triangles of every quad.
    static const std::array<std::uint16_t, 6>& QuadIndices();

private:
    ~UIRenderTarget();
    void BuildQuad();

    int m_references = 1;
    Surface* m_drawSurface = nullptr;
    RenderTexture* m_content = nullptr;
    RenderTexture* m_display = nullptr;
    std::array<UIQuadVertex, 4> m_quad{};
    std::uint32_t m_usedWidth = 0, m_usedHeight = 0;
    std::uint32_t m_textureWidth = 0, m_textureHeight = 0;
    bool m_created = false;
    bool m_keepFormat = false;
    bool m_cpuContent = false;
    bool m_contentChanged = false;
    bool m_needsClear = false;
    std::vector<UICanvasPart> m_parts;
    bool m_partsKnown = false;
};

class UISurfaceObject final : public UIRenderObject {
public:
    UISurfaceObject();

    void Render() override;
    void Invalidate() override { m_matrixDirty = m_materialDirty = true; }
    void SetRect(float x, float y, float width, float height) override;
    void SetTextureTransform(float uOffset, float vOffset, float uScale, float vScale) override;
    void SetMaskTexture(TexturePort* texture) override;
    bool Resize(std::uint32_t width, std::uint32_t height) override;
    bool GetTargetSize(std::uint32_t& width, std::uint32_t& height) override;
    // The texel of the render target under the pixel, when any.
    bool HitTest(std::int32_t x, std::int32_t y) override;
    bool HitTest(std::int32_t x, std::int32_t y, std::int32_t& texelX, std::int32_t& texelY);
    UISurfaceObject* AsSurfaceObject() override { return this; }

    void AttachRenderTarget(UIRenderTarget* target, bool stretch);
    void SetLinearFiltering(bool on);
    void SetFade(float level);
    void SetColor(float r, float g, float b) { m_colour[0] = r, m_colour[1] = g, m_colour[2] = b; }
    void SetAlpha(float a) { m_colour[3] = a; }
    float GetAlpha() const { return m_colour[3]; }
    void SetRotation(float x, float y, float z) override;
    void SetDepth(bool enabled, float z);

    // The material key of the current features.
    std::uint32_t MaterialKey() const;
    BoundMaterial* GetMaterial() const { return m_material; }
    UIRenderTarget* GetRenderTarget() const { return m_target; }
    const std::array<float, 16>& GetWorldMatrix() const { return m_world; }
    bool IsMatrixDirty() const { return m_matrixDirty; }
    bool IsMaterialDirty() const { return m_materialDirty; }
    bool IsDepthEnabled() const { return m_depthEnabled; }
    float GetDepth() const { return m_depth; }
    bool IsLinearFiltering() const { return m_linear; }
    float GetFade() const { return m_fade; }

private:
    ~UISurfaceObject() override;
    // Releases the material and makes a new one for the current features.
    bool RebuildMaterial();
    void RebuildMatrix();
    // The canvas parts to draw when the quad need not be drawn whole: null to draw it whole.
    const std::vector<UICanvasPart>* PartsToDraw(RenderDevice& device, const MaterialDrawState* instance);

    bool m_matrixDirty = true;
    bool m_materialDirty = true;
    std::array<float, 16> m_world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    BoundMaterial* m_material = nullptr;
    UIRenderTarget* m_target = nullptr;
    bool m_linear = true;
    std::array<float, 4> m_colour{1, 1, 1, 1};
    float m_fade = -1.0f;
    bool m_stretch = false;
    std::array<float, 3> m_rotation{0, 0, 0};
    bool m_depthEnabled = false;
    float m_depth = 0.0f;
    bool m_transformSet = false;
    std::array<float, 4> m_transform{0, 0, 1, 1};
    TexturePort* m_mask = nullptr;
};
