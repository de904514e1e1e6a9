/*
 * Owns the process-wide culling system, cull camera and world scene, and resolves visibility for
 * that view on request. StartSceneCulling builds the three and installs the device port,
 * RunSceneCullingFrame copies the current camera parameters into the cull camera and resolves, and
 * StopSceneCulling takes everything down. The port's methods fetch the current render device on
 * each call instead of keeping it, and do without one when there is none.
 */
#include "engine/client/render/cull/SceneCulling.h"

#include <cstring>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/ScenePick.h"

namespace sceneculling_detail {

// Running totals: starting and stopping the culling leave them as they are, so a per-frame figure
// is the difference of two readings.
SceneCullingCounts g_counts;

DeviceCullRenderPort g_devicePort;
CullSystem* g_cullingSystem = nullptr;
CullCamera* g_cullingCamera = nullptr;
Scene* g_cullingScene = nullptr;

} // namespace sceneculling_detail

using namespace sceneculling_detail;

bool StartSceneCulling(WorldSceneMaker makeWorldScene)
{
    // A repeated start succeeds at once and does not call the maker it was given.
    if (g_cullingSystem != nullptr) return true;
    if (CullSystem::Create(g_cullingSystem) != S_OK) return false;
    SetCullRenderPort(&g_devicePort);
    if (Scene* worldScene = makeWorldScene != nullptr ? makeWorldScene() : nullptr) {
        // This reference is the one StopSceneCulling releases; the maker's owner keeps its own.
        worldScene->AddRef();
        g_cullingScene = worldScene;
    }
    if (CullCamera::Create(g_cullingCamera) != S_OK ||
        (g_cullingScene == nullptr && Scene::Create(g_cullingScene) != S_OK)) {
        // The stop checks each pointer before releasing it, so it also clears a start that got
        // only halfway.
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
        // The pick holds a pointer into the scene, so it is cleared before the release that may
        // destroy the scene.
        ScenePick::SetWorldDatabase(nullptr);
        g_cullingScene->Release();
    }
    g_cullingScene = nullptr;
    if (g_cullingCamera != nullptr) g_cullingCamera->Release();
    g_cullingCamera = nullptr;
    SetCullRenderPort(nullptr);
    // The system goes last, after the scene and camera created under it and after the port is
    // withdrawn.
    if (g_cullingSystem != nullptr) g_cullingSystem->Release();
    g_cullingSystem = nullptr;
}

const SceneCullingCounts& GetSceneCullingCounts()
{
    return g_counts;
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
    // Without a successful start the frame does nothing.
    if (g_cullingSystem == nullptr || g_cullingCamera == nullptr) return;
    Scene* target = scene != nullptr ? scene : g_cullingScene;
    if (target == nullptr) return;
    const SceneCameraParameters& parameters = GetSceneCameraParameters();
    SceneCamera view;
    view.cellLocation = parameters.current;
    // Values that are not positive leave the camera's defaults in place. The far distance is
    // tested against the near distance just chosen: with near 0.5 and far 0.2, far keeps its
    // default.
    if (parameters.nearDistance > 0.0f) view.nearDistance = parameters.nearDistance;
    if (parameters.farDistance > view.nearDistance) view.farDistance = parameters.farDistance;
    if (parameters.fieldOfView > 0.0f) view.fieldOfView = parameters.fieldOfView;
    const float aspect = parameters.aspect > 0.0f ? parameters.aspect : 1.0f;
    SetupCullCamera(*g_cullingCamera, *target, view, aspect, viewportWidth, viewportHeight, false, false);
    g_cullingSystem->ResolveVisibility(g_cullingCamera, false, 1);
}

int DeviceCullRenderPort::GetCoreType()
{
    return GetGraphicsCoreType();
}

void DeviceCullRenderPort::SetScissor(const std::int32_t* rect)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    // The rectangle is left, top, right, bottom. Empty or inverted ones are caught here because
    // the unsigned casts below would turn a width of -5 into 4294967291.
    if (rect == nullptr || rect[2] <= rect[0] || rect[3] <= rect[1]) {
        device->SetScissor(nullptr);
        return;
    }
    RenderRect r;
    r.x = rect[0];
    r.y = rect[1];
    // For example, {10, 20, 110, 70} becomes origin 10, 20 with width 100 and height 50.
    r.width = static_cast<std::uint32_t>(rect[2] - rect[0]);
    r.height = static_cast<std::uint32_t>(rect[3] - rect[1]);
    device->SetScissor(&r);
}

void DeviceCullRenderPort::GetViewportOrigin(std::int32_t& x, std::int32_t& y)
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Both outputs are written even without a device, so the caller can use them unconditionally.
    x = device != nullptr ? device->GetViewport().x : 0;
    y = device != nullptr ? device->GetViewport().y : 0;
}

void DeviceCullRenderPort::BeginOccluderDrawing(std::uint32_t mode, std::uint32_t argument)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    device->BeginOcclusionDraw(mode != 0, argument);
    // Counted after the device check, so a batch without a device does not show in the totals.
    ++g_counts.occluderBatches;
}

void DeviceCullRenderPort::EndCullingDrawing()
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->ResetMaterialState();
}

void DeviceCullRenderPort::BeginQueryGeometryDrawing()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    device->BeginOcclusionQueryDraw();
    ++g_counts.queryBatches;
}

void DeviceCullRenderPort::DrawQueryGeometry(const float* vertices, std::uint32_t vertexCount,
                                             const std::uint16_t* indices, std::uint32_t triangleCount)
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Missing or empty geometry is dropped before it reaches the device.
    if (device == nullptr || vertices == nullptr || indices == nullptr || vertexCount == 0 || triangleCount == 0) return;
    // Each vertex is three packed floats, 12 bytes apart. The device takes a triangle count, so
    // the index array must hold three entries per triangle.
    constexpr std::uint32_t kTriangleList = 4, kPositionOnly = 2, kStride = 3 * sizeof(float);
    (void)device->DrawIndexedFromMemory(kTriangleList, triangleCount, indices, vertices, vertexCount, kPositionOnly,
                                        kStride);
}

void DeviceCullRenderPort::SetWorldIdentity()
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetWorldMatrix(Matrix4::Identity().m[0]);
}

void DeviceCullRenderPort::GetTransforms(Matrix4 (&out)[3])
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) {
        // The base class fills the matrices when there is no device to read them from.
        CullRenderPort::GetTransforms(out);
        return;
    }
    const DeviceTransformBlock& transforms = device->Transforms();
    // The order world, view, projection is shared with SetTransforms, so a block read here can be
    // handed back there to restore the state.
    const RenderMatrix* matrices[3] = {&transforms.World(), &transforms.View(), &transforms.Projection()};
    for (int i = 0; i < 3; ++i)
        std::memcpy(out[i].m, matrices[i]->data(), sizeof(out[i].m));
}

void DeviceCullRenderPort::SetTransforms(const Matrix4 (&in)[3])
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    device->SetWorldMatrix(in[0].m[0]);
    device->SetViewMatrix(in[1].m[0]);
    device->SetProjectionMatrix(in[2].m[0]);
}

void DeviceCullRenderPort::DrawLine(const float* start, const float* end, const float* colour)
{
    if (start == nullptr || end == nullptr || colour == nullptr) return;
    // Start and end are read as three floats, the colour as four, so the caller's arrays must be
    // at least that long.
    DebugDraw::Line({start[0], start[1], start[2]}, {end[0], end[1], end[2]},
                    {colour[0], colour[1], colour[2], colour[3]}, false, false);
}
