/*
 * Gathers the device facts that off-screen resources depend on and builds the textures, cubes and
 * depth surfaces for them. The makers share one pattern: ask the device for an empty object,
 * initialise it, and release it again if that fails, so a caller gets either an initialised object
 * or null. Database objects come through a replaceable loader pointer kept in this file, which has
 * a function to call from the start and is never set to null.
 */
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// Direct3D 9 format codes the resources fall back on.
constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatR32F = 114;
constexpr std::uint32_t kFormatA16B16G16R16F = 113;

DBObject* LoadMappedSceneRenderData(std::uint32_t key, std::uint32_t dataType)
{
    return GetMappedDBObject(key, 15, dataType);
}

SceneRenderDataLoader g_sceneRenderDataLoader = &LoadMappedSceneRenderData;

} // namespace

OffscreenDeviceFacts ReadOffscreenDeviceFacts(RenderDevice& device)
{
    OffscreenDeviceFacts f;
    const RenderFeatureFlags& features = device.Features();
    const RenderCapabilityBlock& caps = device.Capabilities();
    f.renderTargets = caps.renderTargetTextures;
    f.anySizeTextures = features.nonPowerOfTwoTextures;
    f.renderTargetCopy = features.stretchFromTextures;
    f.cubeTextures = features.cubeTextures;
    f.deviceClass = features.hardwareClass;
    f.shaderLevel = features.shaderTier;
    f.coreType = device.GetCoreType();
    // Compute takes both conditions: a Direct3D 10 or 11 device, and core type 5.
    f.compute = device.IsDirect3D10Or11() && f.coreType == 5;
    f.renderTargetFormat = caps.renderTargetFormat != 0 ? caps.renderTargetFormat : kFormatA8R8G8B8;
    // The device's own formats; a device that names none (the Direct3D 9 one) takes the
    // classic float codes.
    const auto orClassic = [](std::uint32_t named, std::uint32_t classic) { return named != 0 ? named : classic; };
    // A code of 0 means that the device names no format: a depthReadFormat of 0 becomes 114, while
    // any other value is kept.
    f.depthReadFormat = orClassic(caps.depthReadFormat, kFormatR32F);
    f.computeOutputFormat = orClassic(caps.computeOutputFormat, kFormatR32F);
    f.shadowDepthFormat = orClassic(caps.shadowDepthFormat, kFormatR32F);
    f.cubeColourFormat = orClassic(caps.cubeColourFormat, kFormatA16B16G16R16F);
    // The sun's atlas is a depth target like the cube; its overview a plain colour target.
    f.shadowAtlasFormat = f.shadowDepthFormat;
    // Copied only after the fallback for the render target format has been applied, so it is not
    // left at 0 when the device names none.
    f.overviewFormat = f.renderTargetFormat;
    // The back buffer's own size is preferred; the device's screen size stands in when there is
    // none.
    if (SurfacePort* back = device.GetBackBuffer()) {
        f.backBufferWidth = back->GetWidth();
        f.backBufferHeight = back->GetHeight();
    } else {
        f.backBufferWidth = device.GetScreenWidth();
        f.backBufferHeight = device.GetScreenHeight();
    }
    return f;
}

TexturePort* MakeOffscreenTexture(RenderDevice& device, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t levels, std::uint32_t format, std::uint32_t usage)
{
    TexturePort* texture = device.CreateTexture();
    if (texture == nullptr) return nullptr;
    // On failure the caller never sees the object, so its reference has to be dropped here.
    if (!texture->Init(width, height, levels, format, usage)) {
        texture->Release();
        return nullptr;
    }
    // A texture that is not a GraphicsResource has no such flag and is still returned.
    if (auto* resource = dynamic_cast<GraphicsResource*>(texture)) resource->contentsLost = false;
    return texture;
}

TexturePort* MakeOffscreenCube(RenderDevice& device, std::uint32_t edge, std::uint32_t levels, std::uint32_t format,
                               std::uint32_t usage)
{
    TexturePort* texture = device.CreateTexture();
    if (texture == nullptr) return nullptr;
    auto* render = dynamic_cast<RenderTexture*>(texture);
    // InitCube is called on RenderTexture, so here a texture of another kind counts as a failure,
    // unlike in MakeOffscreenTexture.
    if (render == nullptr || !render->InitCube(edge, levels, format, usage)) {
        texture->Release();
        return nullptr;
    }
    render->contentsLost = false;
    return texture;
}

Surface* MakeDepthSurface(RenderDevice& device, std::uint32_t width, std::uint32_t height)
{
    SurfacePort* port = device.CreateSurface();
    if (port == nullptr) return nullptr;
    auto* surface = dynamic_cast<Surface*>(port);
    if (surface == nullptr || !surface->InitRenderTarget(width, height, false)) {
        // Released through port, because surface is null when the cast has failed.
        port->Release();
        return nullptr;
    }
    return surface;
}

DBObject* LoadSceneRenderData(std::uint32_t key, std::uint32_t dataType)
{
    return g_sceneRenderDataLoader(key, dataType);
}

void SetSceneRenderDataLoader(SceneRenderDataLoader loader)
{
    g_sceneRenderDataLoader = loader != nullptr ? loader : &LoadMappedSceneRenderData;
}
