/*
 * Holds the scene's long-lived off-screen helpers (scene render target, video post stage and
 * shadow map renderer) and passes the scene renderer's service calls on to them and to particles,
 * beams and streaks. CreateSceneOffscreenResources fills the pointers,
 * ReleaseSceneOffscreenResources clears them, and the getters hand them out as they are. A helper
 * may be absent, so the service methods that use one check for null first and then do nothing or
 * return false.
 */
#include "engine/client/render/scenerender/SceneOffscreenResources.h"

#include "core/time/Clock.h"
#include "engine/client/render/beam/SceneBeams.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialPassDraw.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTarget.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "engine/client/render/streak/StreakEffect.h"

namespace {

SceneRenderTarget* g_sceneRenderTarget = nullptr;
VideoPost* g_videoPost = nullptr;
ShadowMapRenderer* g_shadowMaps = nullptr;

} // namespace

SceneRenderTarget* GetSceneRenderTarget()
{
    return g_sceneRenderTarget;
}

VideoPost* GetVideoPost()
{
    return g_videoPost;
}

ShadowMapRenderer* GetShadowMapRenderer()
{
    return g_shadowMaps;
}

// Can be called again: a helper that exists is kept and a missing one is tried anew. Without a
// device nothing is made, which counts as success. On false, helpers made earlier stay in place
// until ReleaseSceneOffscreenResources.
bool CreateSceneOffscreenResources()
{
    if (GetCurrentRenderDevice() == nullptr) return true;
    // Video post is optional: its failure is turned into a null pointer and creation goes on,
    // whereas a failure of either of the other two fails the whole call.
    if (g_videoPost == nullptr && VideoPost::Create(g_videoPost) != S_OK) g_videoPost = nullptr;
    if (g_sceneRenderTarget == nullptr && SceneRenderTarget::Create(g_sceneRenderTarget) != S_OK) return false;
    if (g_shadowMaps == nullptr && ShadowMapRenderer::Create(g_shadowMaps) != S_OK) return false;
    return true;
}

// Pointers taken from the getters earlier must not be used after this. Setting each pointer to
// null lets a later create call build that helper again.
void ReleaseSceneOffscreenResources()
{
    ReleaseSharedRenderTargets();
    delete g_shadowMaps;
    g_shadowMaps = nullptr;
    delete g_sceneRenderTarget;
    g_sceneRenderTarget = nullptr;
    // The video post stage is given up through Release, not deleted like the other two.
    if (g_videoPost != nullptr) g_videoPost->Release();
    g_videoPost = nullptr;
}

bool SceneRenderServices::RenderShadowMap(const SceneCamera& camera, const SceneLightDescription& keyLight)
{
    ShadowMapRenderer* renderer = GetShadowMapRenderer();
    return renderer != nullptr &&
           renderer->RenderForLight(camera, keyLight, ActiveSceneRenderParams().shadowLightColour,
                                               GetSceneRenderFrame().scene);
}

void SceneRenderServices::UpdateParticles()
{
    GetParticleFactory().PurgeDieOut(ParticleFrameClock());
}

// This is where particles are drawn, in two passes with the false one first; UpdateParticles only
// purges.
void SceneRenderServices::EndParticleFrame()
{
    DrawParticlePass(false);
    DrawParticlePass(true);
}

void SceneRenderServices::UpdateBeams()
{
    UpdateSceneBeams();
}

void SceneRenderServices::DrawBeams()
{
    DrawSceneBeams(GetSceneTransformState().viewerPosition.GetOffset());
}

void SceneRenderServices::UpdateAndDrawStreaks()
{
    // Static so that its memory is reused from frame to frame, which also means that two calls
    // must not run at once.
    static std::vector<StreakVertex> scratch;
    // The strip is drawn with the streak's material, or the manager's default one; its colour
    // is in its vertices, so the passes are not tinted.
    const auto draw = [](const StreakEffectManager::Strip& strip, const DBObject* material) {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr) return false;
        constexpr std::uint32_t kTriangleStrip = 5;
        // A strip brings no matrix of its own, so the world transform left by an earlier draw has
        // to be reset.
        SetWorldTransform(IdentityRenderMatrix());
        // The callback captures strip and device by reference and is good only while this call
        // lasts.
        return DrawWithMaterialObject(*device, material, {1.0f, 1.0f, 1.0f, 1.0f}, FrameTimeSeconds.load(), [&] {
            // In a triangle strip each vertex after the first two adds a triangle, so 10 vertices
            // make 8.
            return device->DrawFromMemory(kTriangleStrip, strip.vertexCount - 2, strip.vertices, strip.format,
                                          strip.stride);
        });
    };
    GetStreakEffectManager().Render(scratch, draw, GetGraphicsCoreType());
}

bool SceneRenderServices::VideoPostRendersToTexture() const
{
    const VideoPost* stage = GetVideoPost();
    // Target state 3 counts as not rendering to a texture, whatever RendersToTexture answers.
    return stage != nullptr && stage->RendersToTexture() && stage->GetTargetState() != 3;
}

bool SceneRenderServices::ApplySkyGlow(const AfterEffectScreenParameters& screen, bool any, bool prepared)
{
    (void)screen, (void)prepared;
    VideoPost* stage = GetVideoPost();
    // The scene's own sky glow amount is not carried by the screen parameters: only the
    // override option gives one.
    return stage != nullptr && stage->ApplySkyGlow(0.0f, any, false);
}

void SceneRenderServices::SwapSceneTexture()
{
    if (VideoPost* stage = GetVideoPost()) {
        // Set before the swap, so the stage already has the flag when SwapSceneTexture runs.
        stage->SetSkyGlowDrew(true);
        stage->SwapSceneTexture(false);
    }
}

void SceneRenderServices::BeginGlowMask()
{
    if (VideoPost* stage = GetVideoPost()) stage->BeginGlowMask();
}

void SceneRenderServices::ApplyGlowMask()
{
    if (VideoPost* stage = GetVideoPost()) stage->ApplyGlowMask();
}

void SceneRenderServices::RunVideoPost(const AfterEffectScreenParameters& screen, bool firstSwitch)
{
    (void)screen, (void)firstSwitch;
    VideoPost* stage = GetVideoPost();
    if (stage == nullptr) return;
    // Until the clock is ready, motion blur is given time 0 and the clock itself is not touched.
    const double now = Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
    stage->ApplyMotionBlur(VideoPostCameraMotion(), now);
    // The frame gives no fade window of its own: the options' fade distances hold.
    stage->ApplyHDAO(false, 0.0f, 0.0f);
    stage->ApplyGlareAndBloom(VideoPostSceneGlare());
    stage->ApplyFakeFocalBlur();
}

void SceneRenderServices::DrawShadowMapDebug()
{
    if (ShadowMapRenderer* shadows = GetShadowMapRenderer()) shadows->DrawDebug();
}

void SceneRenderServices::DrawVideoPostDebug()
{
    if (VideoPost* stage = GetVideoPost()) stage->DrawDebugTextures();
}
