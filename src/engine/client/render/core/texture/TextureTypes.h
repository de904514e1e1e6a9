// What the texture unit hands the rest of the client at start-up: the surface services
// answered by the current render device, the plain-surface factory of the devices, and the
// database types of surfaces (5, reloaded from their file when they came from one), textures
// (10) and shader data blocks (98), and the library device's surface and texture classes.
//
// RegisterTextureTypes is idempotent (a second call keeps the first registrations) and runs
// in the client's start-up list before any surface or texture is loaded.
#pragma once

#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/shared/database/DataID.h"

#include <cstdint>

// SurfaceDevice over the current render device, the active graphics core and the render
// options; every answer falls back to SurfaceDevice's defaults while no device exists.
class RenderDeviceSurfaceServices final : public SurfaceDevice {
public:
    // The database cache's client flag, the one the texture keep-alive set reads too.
    bool IsClient() const override;
    bool HasGraphicsCore() const override;
    std::uint32_t UiFormat() const override;
    std::uint32_t BackBufferFormat() const override;
    Surface* CreateSurface() override;
    Surface* CreatePlainSurface() override;
    RenderTexture* CreateTexture() override;
    std::int32_t TextureDetail() const override;
    bool HasDataObject(std::uint32_t id) const override;
    bool SupportsCubeTextures() const override;
    bool SupportsAutoMips() const override;
    bool SupportsDynamicTextures() const override;
    int GraphicsCoreType() const override;
    bool SubstituteFormats() const override;
    std::uint32_t PreferredColourAlphaFormat() const override;
    std::uint32_t PreferredAlphaFormat() const override;
    std::uint32_t PreferredColourFormat() const override;
};

// The surface type's reload: a loaded surface that was read from a file (not from the
// archives) reads its file again. True when that ran; false leaves the default reload.
bool ReloadSurfaceFromFile(DID id);

// A new texture of the open render device's own class, which a material stage can bind; a plain
// texture only where no device is open (tools, and tests without one). One reference.
RenderTexture* NewDeviceTexture();

// Installs the services and factory and registers the type caches of types 5 and 10.
bool RegisterTextureTypes();
