// The surfaces and textures of the device that forwards to a graphics-core library.
//
// A CoreLibSurface keeps, besides what every surface keeps, the library surface behind it: a
// surface without a CPU copy (hardware-only or a render target) makes it at once; a level of
// a library texture or the screenshot of the back buffer is attached to one the library made.
// It is locked through the library's mapping, bound as a target through the library's view
// and copied by the library's copies. A CoreLibTexture makes the library texture from its
// kind, usage and format (retrying once after the resource manager freed video memory),
// hands out its levels as attached surfaces and is bound by its library object, uploaded on
// first use. Both keep GraphicsMemoryStats in step with what they hold. Render thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/core/corelib/CoreDeviceInterface.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"

class CoreLibSurface final : public Surface,
                             public CoreObjectHandle,
                             public CoreTargetView,
                             public CoreSurfaceAttach {
public:
    explicit CoreLibSurface(CoreDeviceInterface* library) : m_library(library) {}

    DBObject* CreateNew() const override { return new CoreLibSurface(m_library); }
    // Usage bit 0 (hardware only) makes the library surface at once; false when it cannot.
    bool Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage) override;
    // A target of the back-buffer format, multisampled when asked and the device has it.
    bool InitRenderTarget(std::uint32_t width, std::uint32_t height, bool multisample) override;
    bool Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits) override;
    bool Unlock() override;
    bool CopyIfSameShape(Surface& other) override;
    bool CopyFrom(Surface& other) override;
    void ReleaseAll() override;
    bool Release(bool force, bool keepData) override;
    std::uint32_t Release() override { return Surface::Release(); }
    bool Restore(std::uint32_t ignored) override;

    // Takes the size and format of a library surface and keeps a reference to it; nothing is
    // accounted. E_INVALIDARG for null, E_FAIL for a format without a counterpart.
    std::int32_t AttachDeviceSurface(void* librarySurface) override;
    // The library surface, made again when it was lost; null without one.
    void* GetCoreHandle() override;
    void* GetCoreView() override { return GetCoreHandle(); }
    HRESULT CreateDeviceObject();
    bool HasDeviceObject() const { return m_handle != nullptr; }

protected:
    ~CoreLibSurface() override;

private:
    void ReleaseDeviceObject();
    // Lets the library surface and the bytes it counted go before the surface is set up anew.
    void Forget();
    bool KeepsObject() const { return (GetUsage() & (kUsageKeepA | kUsageKeepB)) != 0 && !HasCpuCopy(); }

    CoreDeviceInterface* m_library;
    void* m_handle = nullptr;
    bool m_systemSurface = false;
    bool m_targetSurface = false;
    std::uint32_t m_accounted = 0;
};

class CoreLibTexture final : public RenderTexture, public CoreObjectHandle {
public:
    explicit CoreLibTexture(CoreDeviceInterface* library) : m_library(library) {}

    DBObject* CreateNew() const override { return new CoreLibTexture(m_library); }
    // Mips made by the library are also a render target's (usage 4 adds usage 1).
    bool Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                std::uint32_t usage) override;
    HRESULT CreateDeviceObject() override;
    void ReleaseDeviceObject() override;
    bool HasDeviceObject() const override { return m_handle != nullptr; }
    // From a texture of the same shape, through the library's copy.
    HRESULT CopyFrom(RenderTexture& source) override;
    using RenderTexture::GetSurfaceLevel;
    HRESULT GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface) override;
    HRESULT GenerateMips() override;
    // New contents of one level of one layer: E_INVALIDARG for system-memory textures and
    // levels or layers out of range. A one-level texture not made yet is made with them.
    HRESULT UpdateLevel(const void* data, std::uint32_t pitch, std::uint32_t level, std::uint32_t layer);
    // The library texture, uploaded first on its first use; null until ready.
    void* GetCoreHandle() override;

protected:
    ~CoreLibTexture() override;

private:
    HRESULT Create(const void* initial, std::uint32_t pitch);

    CoreDeviceInterface* m_library;
    void* m_handle = nullptr;
};

// Installs the library device's makers of these classes.
void RegisterCoreLibTextureTypes();
