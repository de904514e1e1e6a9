// The Direct3D 9 device's textures and surfaces.
//
// D3D9Texture owns the Direct3D 2D or cube texture of a RenderTexture: it makes it from the
// texture's kind, usage and format (retrying after the resource manager freed video memory),
// copies system-memory textures into it, hands out level surfaces and binds through the state
// cache, which forgets it when it is released. D3D9Surface owns the Direct3D surface of a
// Surface without a CPU copy (plain off-screen, depth-stencil or a level of a texture) and
// locks, copies and accounts it; surfaces with a CPU copy behave as plain surfaces. Both keep
// GraphicsMemoryStats in step with what they hold. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/d3d9/D3D9StateCache.h"
#include "platform/d9/D3D9.h"

class D3D9Surface final : public Surface {
public:
    D3D9Surface() = default;

    DBObject* CreateNew() const override { return new D3D9Surface(); }
    bool Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage) override;
    // A depth-stencil surface of the device's depth format.
    bool InitRenderTarget(std::uint32_t width, std::uint32_t height, bool multisample) override;
    bool Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits) override;
    bool Unlock() override;
    bool CopyFrom(Surface& other) override;
    void ReleaseAll() override;
    bool Release(bool force, bool keepData) override;
    std::uint32_t Release() override { return Surface::Release(); }
    bool Restore(std::uint32_t ignored) override;

    // Takes over a Direct3D surface (the caller's reference passes to this object) and counts
    // its bytes as system and/or video memory; false for null.
    bool AttachSurface(platform::d9::IDirect3DSurface9* surface, bool countSystem, bool countVideo);
    // The Direct3D surface, re-made first when it was lost; null without one.
    platform::d9::IDirect3DSurface9* GetDeviceSurface();
    platform::d9::D3DPOOL GetPool() const { return m_pool; }

protected:
    ~D3D9Surface() override;

private:
    bool CreatePlain();
    void ReleaseDeviceSurface();
    void CountDeviceBytes(bool add);

    platform::d9::IDirect3DSurface9* m_surface = nullptr;
    platform::d9::D3DPOOL m_pool = platform::d9::D3DPOOL_DEFAULT;
    bool m_countSystem = false;
    bool m_countVideo = false;
    // How a lost surface is made again: 0 none (attached), 1 plain, 2 depth-stencil.
    std::uint8_t m_origin = 0;
    bool m_multisample = false;
};

class D3D9Texture final : public RenderTexture, public D3D9BindableTexture {
public:
    D3D9Texture() = default;

    DBObject* CreateNew() const override { return new D3D9Texture(); }
    HRESULT CreateDeviceObject() override;
    void ReleaseDeviceObject() override;
    bool HasDeviceObject() const override { return m_texture != nullptr || m_cube != nullptr; }
    // From a system-memory texture of the same shape into this one; E_INVALIDARG otherwise.
    HRESULT CopyFrom(RenderTexture& source) override;
    using RenderTexture::GetSurfaceLevel;
    HRESULT GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface) override;
    HRESULT GenerateMips() override;
    void MarkDirty() override;
    bool SaveToFile(const char* path) override;

    // The texture the state cache binds: uploaded first on its first use; null until ready.
    platform::d9::IDirect3DBaseTexture9* GetBindableTexture() override;
    platform::d9::IDirect3DTexture9* GetTexture2D() const { return m_texture; }
    platform::d9::IDirect3DCubeTexture9* GetCubeTexture() const { return m_cube; }
    // Bytes the device object holds (a cube counts one face per level).
    std::uint32_t DeviceBytes() const;

protected:
    ~D3D9Texture() override;

private:
    platform::d9::IDirect3DTexture9* m_texture = nullptr;
    platform::d9::IDirect3DCubeTexture9* m_cube = nullptr;
};
