// What the scene's off-screen resources need to know of the render device, read in one
// place, and the two ways they make device objects: a texture initialised with its size,
// levels, format and usage, and a depth-stencil surface. Main thread only.
#pragma once

#include <cstdint>

class DBObject;
class RenderDevice;
class Surface;
class TexturePort;

// Texture usages of the off-screen resources.
namespace OffscreenUsage {
constexpr std::uint32_t kColourTarget = 1;
constexpr std::uint32_t kDepthCube = 16;
constexpr std::uint32_t kReadableDepth = 33;
constexpr std::uint32_t kComputeOutput = 64;
} // namespace OffscreenUsage

struct OffscreenDeviceFacts {
    bool renderTargets = false;
    bool anySizeTextures = false;
    // Graphics cores that cannot render into a texture and the back buffer alike resolve
    // into the back buffer instead; none of ours does.
    bool resolveFlag = false;
    bool renderTargetCopy = false;
    bool compute = false;
    bool cubeTextures = false;
    std::uint32_t deviceClass = 0;
    std::uint32_t shaderLevel = 0;
    int coreType = 0;
    std::uint32_t renderTargetFormat = 0;
    std::uint32_t depthReadFormat = 0;
    std::uint32_t computeOutputFormat = 0;
    std::uint32_t shadowDepthFormat = 0;
    std::uint32_t cubeColourFormat = 0;
    std::uint32_t shadowAtlasFormat = 0;
    std::uint32_t overviewFormat = 0;
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
};

OffscreenDeviceFacts ReadOffscreenDeviceFacts(RenderDevice& device);

// A new texture initialised as asked (its lost flag cleared), or null; nothing is left
// behind on failure.
TexturePort* MakeOffscreenTexture(RenderDevice& device, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t levels, std::uint32_t format, std::uint32_t usage);
TexturePort* MakeOffscreenCube(RenderDevice& device, std::uint32_t edge, std::uint32_t levels, std::uint32_t format,
                               std::uint32_t usage);
// A depth-stencil surface without multisampling, or null.
Surface* MakeDepthSurface(RenderDevice& device, std::uint32_t width, std::uint32_t height);

// Releases and clears a held reference.
template <class T> void ReleaseOffscreen(T*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The scene renderer's database objects of identifier map 15 (materials, compute shaders,
// effects), fetched through one loader that tests may replace: a new reference or null.
using SceneRenderDataLoader = DBObject* (*)(std::uint32_t key, std::uint32_t dataType);
DBObject* LoadSceneRenderData(std::uint32_t key, std::uint32_t dataType);
// Null restores the database's own lookup.
void SetSceneRenderDataLoader(SceneRenderDataLoader loader);
