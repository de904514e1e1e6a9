#include "engine/client/render/cull/SceneCulling.h"

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/ScenePick.h"

namespace sceneculling_detail {

// The commander's device operations over the current render device.
class DeviceCullRenderPort final : public CullRenderPort {
public:
    int GetCoreType() override { return GetGraphicsCoreType(); }
    void SetScissor(const std::int32_t* rect) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr) return;
        if (rect == nullptr || rect[2] <= rect[0] || rect[3] <= rect[1]) {
            device->SetScissor(nullptr);
            return;
        }
        RenderRect r;
        r.x = rect[0];
        r.y = rect[1];
        r.width = static_cast<std::uint32_t>(rect[2] - rect[0]);
        r.height = static_cast<std::uint32_t>(rect[3] - rect[1]);
        device->SetScissor(&r);
    }
    void GetViewportOrigin(std::int32_t& x, std::int32_t& y) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        x = device != nullptr ? device->GetViewport().x : 0;
        y = device != nullptr ? device->GetViewport().y : 0;
    }
    // Occluders draw in mode 0 with the normal default layer, in mode 1 with the secondary one.
    void BeginOccluderDrawing(std::uint32_t mode, std::uint32_t argument) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr) return;
        device->BeginOcclusionDraw(mode != 0, argument);
        ++counts.occluderBatches;
    }
    void EndCullingDrawing() override
    {
        if (RenderDevice* device = GetCurrentRenderDevice()) device->ResetMaterialState();
    }
    void BeginQueryGeometryDrawing() override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr) return;
        device->BeginOcclusionQueryDraw();
        ++counts.queryBatches;
    }

    SceneCullingCounts counts;
};

DeviceCullRenderPort g_devicePort;
CullSystem* g_cullingSystem = nullptr;
CullCamera* g_cullingCamera = nullptr;
Scene* g_cullingScene = nullptr;

} // namespace sceneculling_detail

using namespace sceneculling_detail;

bool StartSceneCulling(WorldSceneMaker makeWorldScene)
{
    if (g_cullingSystem != nullptr) return true;
    if (CullSystem::Create(g_cullingSystem) != S_OK) return false;
    SetCullRenderPort(&g_devicePort);
    if (Scene* worldScene = makeWorldScene != nullptr ? makeWorldScene() : nullptr) {
        worldScene->AddRef();
        g_cullingScene = worldScene;
    }
    if (CullCamera::Create(g_cullingCamera) != S_OK ||
        (g_cullingScene == nullptr && Scene::Create(g_cullingScene) != S_OK)) {
        StopSceneCulling();
        return false;
    }
    // This scene is the world scene: the pick under the pointer casts through its objects.
    ScenePick::SetWorldDatabase(&g_cullingScene->spatialDatabase);
    return true;
}

void StopSceneCulling()
{
    if (g_cullingScene != nullptr) {
        ScenePick::SetWorldDatabase(nullptr);
        g_cullingScene->Release();
    }
    g_cullingScene = nullptr;
    if (g_cullingCamera != nullptr) g_cullingCamera->Release();
    g_cullingCamera = nullptr;
    SetCullRenderPort(nullptr);
    if (g_cullingSystem != nullptr) g_cullingSystem->Release();
    g_cullingSystem = nullptr;
}

const SceneCullingCounts& GetSceneCullingCounts()
{
    return g_devicePort.counts;
}

bool IsSceneCullingRunning()
{
    return g_cullingSystem != nullptr;
}

Scene* GetSceneCullingScene()
{
    return g_cullingScene;
}

void RunSceneCullingFrame(std::uint32_t viewportWidth, std::uint32_t viewportHeight, Scene* scene)
{
    if (g_cullingSystem == nullptr || g_cullingCamera == nullptr) return;
    Scene* target = scene != nullptr ? scene : g_cullingScene;
    if (target == nullptr) return;
    const SceneCameraParameters& parameters = GetSceneCameraParameters();
    SceneCamera view;
    view.cellLocation = parameters.current;
    if (parameters.nearDistance > 0.0f) view.nearDistance = parameters.nearDistance;
    if (parameters.farDistance > view.nearDistance) view.farDistance = parameters.farDistance;
    if (parameters.fieldOfView > 0.0f) view.fieldOfView = parameters.fieldOfView;
    const float aspect = parameters.aspect > 0.0f ? parameters.aspect : 1.0f;
    SetupCullCamera(*g_cullingCamera, *target, view, aspect, viewportWidth, viewportHeight, false, false);
    g_cullingSystem->ResolveVisibility(g_cullingCamera, false, 1);
}
