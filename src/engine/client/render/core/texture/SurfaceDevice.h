// What surfaces need from the render device, the database cache and the graphics resource
// they belong to, as one narrow interface.
//
// The render device (with its resource manager and factories) installs its implementation
// with SetSurfaceDevice; until then a default answers as a client without a graphics core:
// no UI format switch, no device surfaces (hardware copies fail), memory counted nowhere.
#pragma once

#include <cstdint>

class RenderTexture;
class Surface;

class SurfaceDevice {
public:
    virtual ~SurfaceDevice() = default;
    // The database cache's client flag.
    virtual bool IsClient() const { return true; }
    virtual bool HasGraphicsCore() const { return false; }
    // The render device's UI-format switch and the format it names.
    virtual bool UseUiFormat() const { return false; }
    virtual std::uint32_t UiFormat() const { return 21; }
    virtual std::uint32_t BackBufferFormat() const { return 21; }
    // The device's surface class (CreateSurface); null without a device.
    virtual Surface* CreateSurface() { return nullptr; }
    // A plain surface (CreatePlainSurface).
    virtual Surface* CreatePlainSurface();

    // Texture side: the device's texture class (CreateTexture); null without a device.
    virtual RenderTexture* CreateTexture() { return nullptr; }
    // The "Render.TextureDetail" option: 0 VeryLow .. 4 VeryHigh.
    virtual std::int32_t TextureDetail() const { return 4; }
    // Whether the archives hold the data object (VeryHigh asks for 0x01080000).
    virtual bool HasDataObject(std::uint32_t) const { return false; }
    virtual bool SupportsCubeTextures() const { return true; }
    // Whether the device makes mip levels itself, and the graphics core's type (1 Direct3D 9).
    virtual bool SupportsAutoMips() const { return false; }
    virtual bool SupportsDynamicTextures() const { return false; }
    virtual int GraphicsCoreType() const { return 0; }
    // The format-substitution switch and the preferred formats it maps to.
    virtual bool SubstituteFormats() const { return false; }
    virtual std::uint32_t PreferredColourAlphaFormat() const { return 21; }
    virtual std::uint32_t PreferredAlphaFormat() const { return 28; }
    virtual std::uint32_t PreferredColourFormat() const { return 22; }
};

// The installed device services (never null); the default when none is installed.
SurfaceDevice& GetSurfaceDevice();
// Installs (or, with null, removes) the device services; the caller keeps them alive.
void SetSurfaceDevice(SurfaceDevice* device);
