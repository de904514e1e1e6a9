// The few device render targets the scene passes share: the static object shadow map and its
// depth surface (sized by "Render.LandscapeStaticObjectShadows"), a half-screen target with
// its depth surface, and a cube target of 256-pixel faces. Each is made on first use by an
// Ensure call and made again by the next one after the device lost it (or, for the
// screen-sized ones, when the size no longer fits). Main thread only.
#pragma once

#include <cstdint>

class Surface;
class TexturePort;

bool EnsureStaticShadowMap();
bool EnsureStaticShadowDepth();
bool EnsureHalfScreenTarget();
bool EnsureHalfScreenDepth();
bool EnsureCubeTarget();

bool IsHalfScreenTargetValid();
bool IsCubeTargetValid();
// The static shadow map exists, is not lost and its pass has filled it.
bool IsStaticShadowMapReady();
void MarkStaticShadowMapRendered();

// Releases the static shadow map and its depth surface (the option went off); true when
// either was held.
bool ReleaseStaticShadowMaps();

// The reflection view of the frame as the post effects take it: the texture it was drawn
// into and its strength; cleared (null) at the start of every frame's extra views.
void SetFrameReflection(TexturePort* texture, float strength);
TexturePort* GetFrameReflection();
float GetFrameReflectionStrength();

TexturePort* GetStaticShadowMap();
Surface* GetStaticShadowDepth();
TexturePort* GetHalfScreenTarget();
Surface* GetHalfScreenDepth();
TexturePort* GetCubeTarget();

// The device's part of the video post availability is asked once and kept; the options
// ("Render.VideoPostEffects", "Render.SurfaceReflections") are read on every call.
bool IsVideoPostAvailable();
// Forgets the kept device answer (a new device).
void ResetVideoPostAvailability();

void ReleaseSharedRenderTargets();

// The pair of scene textures the Direct3D 11 core copies the drawn scene into, their size, the
// flag that says the copy holds this frame's scene and the copy mode word. The core that fills
// them writes here; everything else only asks.
struct SceneCopyTargets {
    TexturePort* textures[2] = {nullptr, nullptr};
    std::uint32_t width = 0, height = 0;
    bool valid = false;
    std::uint32_t mode = 0;
};
SceneCopyTargets& GetSceneCopyTargets();
// Under the Direct3D 11 core with both sizes above 1 the pair goes; the valid flag is cleared
// whatever the core. Answers the copy mode word.
std::uint32_t ReleaseSceneCopyTargets();
std::uint32_t GetSceneCopyMode();
