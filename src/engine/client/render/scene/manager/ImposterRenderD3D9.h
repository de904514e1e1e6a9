// ImposterRenderD3D9: the imposter capture on a Direct3D 9 device. Atlases are render-target
// textures sharing one 1024-pixel depth-stencil surface; each capture fills its cell, sets an
// orthographic camera around the captured object and lets the object draw itself. Cards are
// drawn as screen quads textured from their atlas cell. It counts the device calls each
// capture issues. The cell fill is the tile colour; with the imposter material loaded the
// material's texture, tinted by that colour, covers the cell.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/scene/manager/ImposterTypes.h"
#include "platform/d9/D3D9.h"

class RenderTexture;

class ImposterRenderD3D9 final : public ImposterRenderPort {
public:
    explicit ImposterRenderD3D9(platform::d9::IDirect3DDevice9* device);
    ~ImposterRenderD3D9() override;
    ImposterRenderD3D9(const ImposterRenderD3D9&) = delete;
    ImposterRenderD3D9& operator=(const ImposterRenderD3D9&) = delete;

    ImposterTexture* CreateAtlasTexture(std::uint32_t size) override;
    void SaveState() override;
    void RestoreState() override;
    void BeginAtlas(ImposterTexture& texture) override;
    void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
    void FillTile(const float (&colour)[4]) override;
    void SetCaptureCamera(const Matrix4& view, float halfSize) override;
    void DrawCaptured(EntitySceneObject& object, std::uint32_t pass) override;
    // A whole atlas at (x, y), size pixels square, for the atlas debug view.
    void DrawDebugTexture(ImposterTexture& texture, float x, float y, float size) override;
    // The data's imposter material (key 8 of DID map 15, a texture), held until released; true
    // when one is held.
    bool LoadImposterMaterial() override;
    void ReleaseImposterMaterial() override;
    bool HasImposterMaterial() const { return m_material != nullptr; }

    // Draws the data's atlas cell over the screen rectangle [x0, x1) x [y0, y1) of the current
    // render target. False without an atlas or when the quad cannot be drawn.
    bool DrawCard(const ImposterData& data, float x0, float y0, float x1, float y1);

    platform::d9::IDirect3DDevice9* Device() const { return m_device; }
    // Device calls issued by captures since the last reset.
    std::uint32_t captureCalls = 0;
    std::uint32_t captures = 0;

    static platform::d9::IDirect3DTexture9* TextureOf(const ImposterTexture& texture);

private:
    bool EnsureDepth();
    // A pre-transformed quad over rect (x0, y0, x1, y1) with UVs (u0, v0, u1, v1); with blend
    // the vertex colour's alpha fades it over the target.
    bool DrawTexturedRect(ImposterTexture& texture, const std::array<float, 4>& rect, const std::array<float, 4>& uvs,
                          std::uint32_t colour, bool blend);
    // How a quad's texture meets its vertex colour.
    enum class QuadMode : std::uint8_t { Texture, FadedOver, Tinted };
    bool DrawQuad(platform::d9::IDirect3DBaseTexture9* texture, const std::array<float, 4>& rect,
                  const std::array<float, 4>& uvs, std::uint32_t colour, QuadMode mode);

    platform::d9::IDirect3DDevice9* m_device = nullptr;
    platform::d9::IDirect3DSurface9* m_depth = nullptr;
    platform::d9::IDirect3DSurface9* m_savedTarget = nullptr;
    platform::d9::IDirect3DSurface9* m_savedDepth = nullptr;
    platform::d9::IDirect3DVertexBuffer9* m_quad = nullptr;
    RenderTexture* m_material = nullptr;
    // The cell the last SetViewport chose, which a fill covers.
    std::array<float, 4> m_cell{};
};
