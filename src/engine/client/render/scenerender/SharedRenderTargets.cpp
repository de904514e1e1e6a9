/*
 * Holds the render targets the scene passes share, along with the frame's reflection and the scene
 * copy record. An Ensure call keeps a target that still fits and is not lost, and otherwise makes
 * a new one and releases the old; the getters only hand out what is held, which may be null. The
 * static shadow map also has a rendered flag, which falls whenever the map is remade or released,
 * so its pass must draw and mark it again before it counts as ready.
 */
#include "engine/client/render/scenerender/SharedRenderTargets.h"

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"

namespace {

// A held target and the size it was made at (the texture port does not tell).
template <class T> struct SharedTarget {
    T* object = nullptr;
    std::uint32_t width = 0, height = 0;
};

SharedTarget<TexturePort> g_staticShadowMap;
SharedTarget<Surface> g_staticShadowDepth;
SharedTarget<TexturePort> g_halfScreen;
SharedTarget<Surface> g_halfScreenDepth;
SharedTarget<TexturePort> g_cube;
bool g_staticShadowMapRendered = false;
// Borrowed from whoever sets it: it is forgotten on release, never released here.
TexturePort* g_frameReflection = nullptr;
float g_frameReflectionStrength = 0.0f;
// Below 0 the device has not been asked yet; 0 and 1 are its kept answers.
int g_videoPostDevicePart = -1;
SceneCopyTargets g_sceneCopy;
constexpr int kDirect3D11Core = 5;

// A null pointer or an object that is no GraphicsResource fails the cast and counts as not lost,
// so callers test for null themselves.
template <class T> bool SharedTargetLost(const T* object)
{
    const auto* resource = dynamic_cast<const GraphicsResource*>(object);
    return resource != nullptr && resource->contentsLost;
}

template <class T> bool SharedTargetFits(const SharedTarget<T>& target, std::uint32_t width, std::uint32_t height)
{
    return target.object != nullptr && !SharedTargetLost(target.object) && target.width == width &&
           target.height == height;
}

// Takes over the new target and releases the old one, which lives until here because the new one
// was made as an argument. A failed make stores null, which never fits, so the next Ensure call
// tries again.
template <class T> bool KeepSharedTarget(SharedTarget<T>& target, T* made, std::uint32_t width, std::uint32_t height)
{
    ReleaseOffscreen(target.object);
    target = {made, width, height};
    if (auto* resource = dynamic_cast<GraphicsResource*>(made)) resource->lastUseTime = 0.0;
    return made != nullptr;
}

// Writes the device pointer even when the answer is false, so callers may use it only after true.
bool DeviceHasRenderTargets(RenderDevice*& device)
{
    device = GetCurrentRenderDevice();
    return device != nullptr && device->Capabilities().renderTargetTextures;
}

} // namespace

bool EnsureStaticShadowMap()
{
    RenderDevice* device = nullptr;
    if (!DeviceHasRenderTargets(device)) return false;
    const std::uint32_t size = StaticShadowMapSize(RenderOptions().LandscapeStaticObjectShadows);
    if (SharedTargetFits(g_staticShadowMap, size, size)) return true;
    // Cleared before the make, because a new map holds no shadows yet and a failed make leaves
    // none.
    g_staticShadowMapRendered = false;
    const std::uint32_t format = ReadOffscreenDeviceFacts(*device).renderTargetFormat;
    return KeepSharedTarget(g_staticShadowMap,
                            MakeOffscreenTexture(*device, size, size, 1, format, OffscreenUsage::kColourTarget), size,
                            size);
}

bool EnsureStaticShadowDepth()
{
    RenderDevice* device = nullptr;
    if (!DeviceHasRenderTargets(device)) return false;
    // Takes its size from the same option as the map, so the two match when both are ensured under
    // one setting.
    const std::uint32_t size = StaticShadowMapSize(RenderOptions().LandscapeStaticObjectShadows);
    if (SharedTargetFits(g_staticShadowDepth, size, size)) return true;
    return KeepSharedTarget(g_staticShadowDepth, MakeDepthSurface(*device, size, size), size, size);
}

bool EnsureHalfScreenTarget()
{
    RenderDevice* device = nullptr;
    // Half a back buffer is seldom a power of two in size, so the device must allow other sizes as
    // well.
    if (!DeviceHasRenderTargets(device) || !device->Features().nonPowerOfTwoTextures) return false;
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    // Whole division drops the odd pixel: a back buffer 1365 wide gives 682. The depth surface
    // below uses the same sum and so matches.
    const std::uint32_t w = facts.backBufferWidth / 2, h = facts.backBufferHeight / 2;
    if (SharedTargetFits(g_halfScreen, w, h)) return true;
    return KeepSharedTarget(g_halfScreen,
                            MakeOffscreenTexture(*device, w, h, 1, facts.renderTargetFormat,
                                                 OffscreenUsage::kColourTarget),
                            w, h);
}

bool EnsureHalfScreenDepth()
{
    RenderDevice* device = nullptr;
    if (!DeviceHasRenderTargets(device) || !device->Features().nonPowerOfTwoTextures) return false;
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    const std::uint32_t w = facts.backBufferWidth / 2, h = facts.backBufferHeight / 2;
    if (SharedTargetFits(g_halfScreenDepth, w, h)) return true;
    return KeepSharedTarget(g_halfScreenDepth, MakeDepthSurface(*device, w, h), w, h);
}

bool EnsureCubeTarget()
{
    RenderDevice* device = nullptr;
    if (!DeviceHasRenderTargets(device)) return false;
    if (SharedTargetFits(g_cube, 256, 256)) return true;
    const std::uint32_t format = ReadOffscreenDeviceFacts(*device).renderTargetFormat;
    return KeepSharedTarget(g_cube, MakeOffscreenCube(*device, 256, 1, format, OffscreenUsage::kColourTarget), 256,
                            256);
}

// Tells only that the target exists and is not lost; whether its size still fits the screen is for
// EnsureHalfScreenTarget to find.
bool IsHalfScreenTargetValid()
{
    return g_halfScreen.object != nullptr && !SharedTargetLost(g_halfScreen.object);
}

bool IsCubeTargetValid()
{
    return g_cube.object != nullptr && !SharedTargetLost(g_cube.object);
}

bool IsStaticShadowMapReady()
{
    return g_staticShadowMap.object != nullptr && !SharedTargetLost(g_staticShadowMap.object) &&
           g_staticShadowMapRendered;
}

void MarkStaticShadowMapRendered()
{
    // Marking without a map leaves the flag false, so a pass that had no target cannot make it
    // look ready.
    g_staticShadowMapRendered = g_staticShadowMap.object != nullptr;
}

bool ReleaseStaticShadowMaps()
{
    // Asked before the release, as the records are empty afterwards.
    const bool held = g_staticShadowMap.object != nullptr || g_staticShadowDepth.object != nullptr;
    ReleaseOffscreen(g_staticShadowMap.object);
    ReleaseOffscreen(g_staticShadowDepth.object);
    g_staticShadowMap = {};
    g_staticShadowDepth = {};
    g_staticShadowMapRendered = false;
    return held;
}

void SetFrameReflection(TexturePort* texture, float strength)
{
    g_frameReflection = texture;
    // Without a texture the strength is forced to 0, so a reader of the strength alone sees no
    // reflection.
    g_frameReflectionStrength = texture != nullptr ? strength : 0.0f;
}

TexturePort* GetFrameReflection()
{
    return g_frameReflection;
}

float GetFrameReflectionStrength()
{
    return g_frameReflectionStrength;
}

TexturePort* GetStaticShadowMap()
{
    return g_staticShadowMap.object;
}
Surface* GetStaticShadowDepth()
{
    return g_staticShadowDepth.object;
}
TexturePort* GetHalfScreenTarget()
{
    return g_halfScreen.object;
}
Surface* GetHalfScreenDepth()
{
    return g_halfScreenDepth.object;
}
TexturePort* GetCubeTarget()
{
    return g_cube.object;
}

bool IsVideoPostAvailable()
{
    if (g_videoPostDevicePart < 0) {
        RenderDevice* device = GetCurrentRenderDevice();
        // Leaves the kept answer unset, so the device is asked again once there is one.
        if (device == nullptr) return false;
        const RenderFeatureFlags& f = device->Features();
        g_videoPostDevicePart = f.blendOperations && device->Capabilities().renderTargetTextures &&
                                f.nonPowerOfTwoTextures && f.hardwareClass > 2;
    }
    const RenderOptionValues& o = RenderOptions();
    // Only the device's part is kept, so a change of options shows at the next call.
    return g_videoPostDevicePart == 1 && o.VideoPostEffects && o.SurfaceReflections != 0;
}

void ResetVideoPostAvailability()
{
    g_videoPostDevicePart = -1;
}

// Besides the targets this drops the reflection and the kept device answer, so the next use starts
// afresh. The scene copy pair is not touched; ReleaseSceneCopyTargets handles it.
void ReleaseSharedRenderTargets()
{
    ReleaseOffscreen(g_staticShadowMap.object);
    ReleaseOffscreen(g_staticShadowDepth.object);
    ReleaseOffscreen(g_halfScreen.object);
    ReleaseOffscreen(g_halfScreenDepth.object);
    ReleaseOffscreen(g_cube.object);
    g_staticShadowMap = {};
    g_staticShadowDepth = {};
    g_halfScreen = {};
    g_halfScreenDepth = {};
    g_cube = {};
    g_staticShadowMapRendered = false;
    g_frameReflection = nullptr;
    g_frameReflectionStrength = 0.0f;
    g_videoPostDevicePart = -1;
}

SceneCopyTargets& GetSceneCopyTargets()
{
    return g_sceneCopy;
}

std::uint32_t ReleaseSceneCopyTargets()
{
    if (GetGraphicsCoreType() == kDirect3D11Core && g_sceneCopy.width > 1 && g_sceneCopy.height > 1)
        for (TexturePort*& texture : g_sceneCopy.textures) ReleaseOffscreen(texture);
    // Only the flag is cleared in the record here; width, height and mode keep their values.
    g_sceneCopy.valid = false;
    return g_sceneCopy.mode;
}

std::uint32_t GetSceneCopyMode()
{
    return g_sceneCopy.mode;
}
