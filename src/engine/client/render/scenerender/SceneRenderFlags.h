// The scene render feature flags word the render device adds to a material's own feature
// bits when it picks the material's technique, and the state bytes it is computed from (the
// two scene-drawn flags and the shadow-map-rendered flag, all set at start-up). Every change
// of the state bytes is followed by UpdateSceneRenderFlags. Main thread only.
#pragma once

#include <cstdint>

namespace SceneRenderFlag {
constexpr std::uint32_t kMaterialDetail = 0x1;
constexpr std::uint32_t kSurfaceReflections = 0x2;
constexpr std::uint32_t kSceneTextures = 0x4;
constexpr std::uint32_t kHighQualityLighting = 0x20;
constexpr std::uint32_t kShadowMaps = 0x40;
} // namespace SceneRenderFlag

struct SceneRenderState {
    bool sceneDrawnA = true;
    bool sceneDrawnB = true;
    bool shadowMapRendered = true;
    // The world renderer's word that a reflection was drawn for the view (off while the
    // reflection itself is drawn, and under water).
    bool reflectionAvailable = true;
};

struct SceneRenderFlagInputs {
    std::uint32_t materialDetail = 0;   // "Render.MaterialDetail"
    std::uint32_t surfaceReflections = 0; // "Render.SurfaceReflections"
    bool highQualityLighting = false;   // "Render.HighQualityLighting"
    std::uint32_t shadowMapQuality = 0; // "Render.ShadowMapQuality"
    bool renderToTexture = false;       // the video post stage's render-to-texture available
    std::uint32_t hardwareClass = 0;
    bool shadowMapSupport = false;
};

std::uint32_t ComputeSceneRenderFlags(const SceneRenderState& state, const SceneRenderFlagInputs& inputs);

SceneRenderState& GetSceneRenderState();
// Recomputes the global word from the state bytes and the inputs last given.
void UpdateSceneRenderFlags();
void SetSceneRenderFlagInputs(const SceneRenderFlagInputs& inputs);
std::uint32_t GetSceneRenderFlags();

// Edge of the static object shadow map for "Render.LandscapeStaticObjectShadows".
std::uint32_t StaticShadowMapSize(std::uint32_t landscapeStaticObjectShadows);
