/*
 * Caches one flags word computed from two file-local globals, the scene state and the inputs;
 * readers get the cached word, so a write through the state reference shows only after the next
 * recompute.
 */
#include "engine/client/render/scenerender/SceneRenderFlags.h"

namespace {

SceneRenderState g_sceneRenderState;
SceneRenderFlagInputs g_sceneRenderFlagInputs;
// Stays 0 until the first recompute, even though the state bytes start true.
std::uint32_t g_sceneRenderFlags = 0;

} // namespace

std::uint32_t ComputeSceneRenderFlags(const SceneRenderState& s, const SceneRenderFlagInputs& in)
{
    std::uint32_t flags = 0;
    // Only the exact value 1 sets the bit; 2 leaves it clear, unlike the nonzero tests below.
    if (in.materialDetail == 1) flags |= SceneRenderFlag::kMaterialDetail;
    if (s.sceneDrawnA && s.sceneDrawnB && s.reflectionAvailable && in.renderToTexture && in.surfaceReflections != 0)
        flags |= SceneRenderFlag::kSurfaceReflections;
    if (s.sceneDrawnA && in.renderToTexture) flags |= SceneRenderFlag::kSceneTextures;
    if (in.highQualityLighting && in.hardwareClass >= 10) flags |= SceneRenderFlag::kHighQualityLighting;
    if (s.shadowMapRendered && in.shadowMapSupport && in.shadowMapQuality != 0) flags |= SceneRenderFlag::kShadowMaps;
    return flags;
}

SceneRenderState& GetSceneRenderState() { return g_sceneRenderState; }

void UpdateSceneRenderFlags()
{
    g_sceneRenderFlags = ComputeSceneRenderFlags(g_sceneRenderState, g_sceneRenderFlagInputs);
}

void SetSceneRenderFlagInputs(const SceneRenderFlagInputs& inputs)
{
    g_sceneRenderFlagInputs = inputs;
    UpdateSceneRenderFlags();
}

std::uint32_t GetSceneRenderFlags() { return g_sceneRenderFlags; }

std::uint32_t StaticShadowMapSize(std::uint32_t landscapeStaticObjectShadows)
{
    switch (landscapeStaticObjectShadows) {
    case 2: return 1024;
    case 3: return 2048;
    // 0, 1 and anything above 3 land here, so 4 gives 512, not 4096.
    default: return 512;
    }
}
