/*
 * Answers the texture code's questions about formats, features and new resources from the current
 * render device, and registers the type caches that build surfaces, shader data blocks and render
 * textures. RegisterTextureTypes is the entry point: it installs the one shared services object,
 * then hands the factories here to the caches, which call them when they need an empty object. The
 * device is looked up anew in each query and never kept, so answers change when a device appears
 * or goes. Without a device, or where it reports a format of 0, a query falls back to the
 * SurfaceDevice base answer or to a fixed "none" value.
 */
#include "engine/client/render/core/texture/TextureTypes.h"

#include <new>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/shared/database/DBTypeCache.h"

namespace texturetypes_detail {

constexpr std::uint32_t kVeryHighContent = 0x01080000;

// Surfaces reload from their file first, then as every other type does.
class SurfaceTypeCache final : public DBTypeCache {
public:
    SurfaceTypeCache() : DBTypeCache([]() -> DBObject* { return new Surface(); }, Surface::kDataType) {}
    // The short circuit matters: once ReloadSurfaceFromFile returns true, the cache's own reload
    // is not run. It returns false for surfaces that came from the archive or have no recorded
    // name, and those take the ordinary path.
    bool Reload(DID did) override { return ReloadSurfaceFromFile(did) || DBTypeCache::Reload(did); }
};

// Data blocks of the device with the client flag and a graphics core (none when it makes
// none), plain ones without the client flag.
DBObject* MakeShaderDataBlock()
{
    SurfaceDevice& services = GetSurfaceDevice();
    if (!services.IsClient()) return new ShaderDataBlock();
    RenderDevice* device = GetCurrentRenderDevice();
    // On a client, null is a normal result here, when either the graphics core or the device is
    // absent.
    return services.HasGraphicsCore() && device != nullptr ? device->CreateShaderDataBlock() : nullptr;
}

SurfacePort* MakePlainSurface()
{
    // Out of memory gives null instead of an exception, so callers must check the result.
    return new (std::nothrow) Surface();
}

RenderDeviceSurfaceServices& Services()
{
    // Built on the first call and alive until the program ends, so the pointer given to
    // SetSurfaceDevice stays valid.
    static RenderDeviceSurfaceServices services;
    return services;
}

// A device resource of the texture unit's class, or null (a stand-in of a test is released).
template <class T, class Port> T* Own(Port* port)
{
    if (port == nullptr) return nullptr;
    if (T* object = dynamic_cast<T*>(port)) return object;
    // The port was just created for this caller, so dropping it without a release would leak it.
    port->Release();
    return nullptr;
}

// Textures read from the archives are the device's own class, so a material stage can bind them.
DBObject* MakeRenderTexture();

} // namespace texturetypes_detail

using namespace texturetypes_detail;

// Never returns null: with no device, or when the device's texture is not a RenderTexture, a plain
// one is made. RenderDeviceSurfaceServices::CreateTexture returns null in both cases.
RenderTexture* NewDeviceTexture()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device != nullptr)
        if (RenderTexture* texture = Own<RenderTexture>(device->CreateTexture())) return texture;
    return new RenderTexture();
}

DBObject* texturetypes_detail::MakeRenderTexture()
{
    return NewDeviceTexture();
}

bool RenderDeviceSurfaceServices::IsClient() const
{
    return TextureKeepAlive::clientFlag;
}

bool RenderDeviceSurfaceServices::HasGraphicsCore() const
{
    return GetActiveGraphicsCore() != nullptr;
}

std::uint32_t RenderDeviceSurfaceServices::UiFormat() const
{
    return PreferredColourAlphaFormat();
}

std::uint32_t RenderDeviceSurfaceServices::BackBufferFormat() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    // A format of 0 counts as not chosen. The qualified base call bypasses virtual dispatch; an
    // unqualified one would call this override again without end.
    return device != nullptr && device->Capabilities().renderTargetFormat != 0
               ? device->Capabilities().renderTargetFormat
               : SurfaceDevice::BackBufferFormat();
}

Surface* RenderDeviceSurfaceServices::CreateSurface()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? Own<Surface>(device->CreateSurface()) : nullptr;
}

Surface* RenderDeviceSurfaceServices::CreatePlainSurface()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // The plain fallback applies only when there is no device. If a device exists but makes a
    // surface of another class, the result is null.
    return device != nullptr ? Own<Surface>(device->CreatePlainSurface()) : new (std::nothrow) Surface();
}

RenderTexture* RenderDeviceSurfaceServices::CreateTexture()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? Own<RenderTexture>(device->CreateTexture()) : nullptr;
}

std::int32_t RenderDeviceSurfaceServices::TextureDetail() const
{
    return static_cast<std::int32_t>(RenderOptions().TextureDetail);
}

bool RenderDeviceSurfaceServices::HasDataObject(std::uint32_t id) const
{
    // Every other id gets false, whatever the content provider holds.
    return id == kVeryHighContent && GetRenderNeighbours().HasVeryHighTextureContent();
}

bool RenderDeviceSurfaceServices::SupportsCubeTextures() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    // With no device the base class decides, unlike the automatic mip and dynamic texture queries,
    // which then answer false.
    return device != nullptr ? device->Features().cubeTextures : SurfaceDevice::SupportsCubeTextures();
}

bool RenderDeviceSurfaceServices::SupportsAutoMips() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Features().autoMipMaps;
}

bool RenderDeviceSurfaceServices::SupportsDynamicTextures() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Features().dynamicTextures;
}

int RenderDeviceSurfaceServices::GraphicsCoreType() const
{
    GraphicsCore* core = GetActiveGraphicsCore();
    return core != nullptr ? core->GetType() : 0;
}

// The device substitutes the formats it chose at start-up, once it has chosen them.
bool RenderDeviceSurfaceServices::SubstituteFormats() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const RenderCapabilityBlock& caps = device->Capabilities();
    // All three formats must be set, while the Preferred queries below each test only their own.
    // With translucent 21 and alpha 0, this returns false although PreferredColourAlphaFormat
    // already returns 21.
    return caps.translucentFormat != 0 && caps.alphaFormat != 0 && caps.opaqueFormat != 0;
}

std::uint32_t RenderDeviceSurfaceServices::PreferredColourAlphaFormat() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Capabilities().translucentFormat != 0
               ? device->Capabilities().translucentFormat
               : SurfaceDevice::PreferredColourAlphaFormat();
}

std::uint32_t RenderDeviceSurfaceServices::PreferredAlphaFormat() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Capabilities().alphaFormat != 0 ? device->Capabilities().alphaFormat
                                                                        : SurfaceDevice::PreferredAlphaFormat();
}

std::uint32_t RenderDeviceSurfaceServices::PreferredColourFormat() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Capabilities().opaqueFormat != 0 ? device->Capabilities().opaqueFormat
                                                                         : SurfaceDevice::PreferredColourFormat();
}

// Returns whether the surface is one to be read from a file, not whether the read worked: a failed
// load still gives true, which keeps SurfaceTypeCache::Reload from going on to the cache's reload.
bool ReloadSurfaceFromFile(DID id)
{
    DBTypeCache* cache = GetTypeCacheOf(Surface::kDataType);
    // A missing cache, an unregistered id and an object of another class all end up as null here.
    auto* surface = cache != nullptr ? dynamic_cast<Surface*>(cache->FindRegistered(id)) : nullptr;
    if (surface == nullptr || surface->IsLoadedFromArchive()) return false;
    const RefString name = SurfaceNameCache::Instance().GetName(surface);
    if (name.IsEmpty()) return false;
    // FinishLoad runs only after a successful read.
    if (surface->LoadFromFile(name.CStr())) surface->FinishLoad();
    return true;
}

bool RegisterTextureTypes()
{
    // Installed before the caches are registered, because MakeShaderDataBlock asks
    // GetSurfaceDevice as soon as a cache calls it.
    SetSurfaceDevice(&Services());
    GetRenderResourceFactories().createPlainSurface = &MakePlainSurface;
    RegisterCoreLibTextureTypes();
    bool ok = true;
    // A cache already present for the type is kept, so a repeated call does not register a second
    // one.
    if (GetTypeCacheOf(Surface::kDataType) == nullptr) {
        auto* cache = new SurfaceTypeCache();
        if (!RegisterTypeCache(cache)) {
            // A refused cache still belongs to this function and is deleted here; an accepted one
            // must not be touched again. One failure does not stop the remaining types, it only
            // turns the final result false.
            delete cache;
            ok = false;
        }
    }
    if (GetTypeCacheOf(ShaderDataBlock::kDataType) == nullptr) {
        auto* cache = new DBTypeCache(&MakeShaderDataBlock, ShaderDataBlock::kDataType);
        if (!RegisterTypeCache(cache)) {
            delete cache;
            ok = false;
        }
    }
    if (GetTypeCacheOf(RenderTexture::kDataType) == nullptr) {
        auto* cache = new DBTypeCache(&MakeRenderTexture, RenderTexture::kDataType);
        if (!RegisterTypeCache(cache)) {
            delete cache;
            ok = false;
        }
    }
    return ok;
}
