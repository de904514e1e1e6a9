/*
 * Holds the one scene shadow set behind a file-wide pointer and tells each frame what that set
 * should refresh for. The start and stop functions bracket its lifetime, and the getters in
 * between read the same pointer, so they give null outside that span. A caller must not keep the
 * set's pointer past the stop.
 */
#include "shell/client/WorldShadowSet.h"

#include "core/log/LogSystem.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/reziruza/worldrender/SkyLight.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace worldshadowset_detail {

// Owning pointer; null means that no set is running.
SceneShadowSet* g_set = nullptr;

} // namespace worldshadowset_detail

using namespace worldshadowset_detail;

bool StartWorldShadowSet()
{
    if (g_set != nullptr) return false;
    g_set = SceneShadowSet::Create();
    if (g_set == nullptr) return false;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Shadow set made: it owns the world scene\n");
    return true;
}

void StopWorldShadowSet()
{
    if (g_set == nullptr) return;
    // The counters live in the set, so they are logged before it is deleted.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RENDER|  Shadow set stopped: %u refreshes, %u cached volumes\n", g_set->RefreshCount(),
                     g_set->Cached().Count());
    delete g_set;
    g_set = nullptr;
}

SceneShadowSet* GetWorldShadowSet()
{
    return g_set;
}

Scene* GetWorldShadowSetScene()
{
    return g_set != nullptr ? g_set->GetScene() : nullptr;
}

SceneShadowSet* WorldShadowSetToRefresh(Position& camera, bool& force, bool& withSun, Vec3& sunDirection)
{
    if (g_set == nullptr) return nullptr;
    camera = GetSceneCameraParameters().current;
    force = false;
    withSun = false;
    // Indoors the sun casts no cached volume; the renderer's direction is the light's, the
    // set wants the way toward the sun.
    const WorldRenderer* renderer = WorldRenderer::GetInstance();
    const SkyLight* sky = renderer != nullptr ? renderer->GetCurrentSkyLight() : nullptr;
    // sunDirection is written only in this branch, so it has meaning only when withSun comes back
    // true. A non-null sky implies a non-null renderer.
    if (sky != nullptr && sky->IsDirectional() && camera.IsLocationValid() && camera.IsOutside()) {
        withSun = true;
        sunDirection = -renderer->GetSunDirection();
    }
    return g_set;
}
