/*
 * Brackets a rendered frame between SceneFrameBegin and SceneFrameEnd, and feeds frames and
 * properties into scene cameras. Work belonging to other layers goes through the installed ports,
 * while g_frame carries counters, flags and interface lighting between calls. Both halves check
 * the device's in-frame state, so an unmatched call does not open or close a frame twice.
 */
#include "engine/client/render/scene/SceneFrame.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace sceneframe_detail {

// Stands in when no ports are installed, so g_ports is never null and calls need no check.
SceneFramePorts g_noPorts;
SceneFramePorts* g_ports = &g_noPorts;
SceneFrameState g_frame;

constexpr float kDefaultColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace sceneframe_detail

using namespace sceneframe_detail;

void SetSceneFramePorts(SceneFramePorts* ports)
{
    g_ports = ports != nullptr ? ports : &g_noPorts;
}

SceneFramePorts& GetSceneFramePorts()
{
    return *g_ports;
}

SceneFrameState& GetSceneFrameState()
{
    return g_frame;
}

void ResetSceneFrameState()
{
    g_frame = SceneFrameState{};
}

void SceneFrameBegin()
{
    // These two run even when there is no device or a frame is already open; the counter below
    // advances only for frames really begun.
    g_ports->DropFinishedOffscreenTargets();
    g_ports->ResetVideoPost();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || device->IsInFrame()) return;
    g_ports->RefreshShadowSet();
    ++g_frame.frameCounter;
    device->BeginFrame();
    g_ports->ClearFrameLightLists();
    g_ports->ComputeRenderFeatureFlags();
}

void SceneFrameEnd(bool drawUserInterface)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !device->IsInFrame()) return;
    for (auto& colour : g_frame.deviceColours)
        for (int i = 0; i < 4; ++i) colour[i] = kDefaultColour[i];
    g_frame.deviceDistances[0] = 1000.0f;
    g_frame.deviceDistances[1] = 2000.0f;
    g_frame.deviceDistances[2] = 1000.0f;

    // During a tiled capture the interface is drawn with the first tile only, so it is not
    // repeated across the image.
    bool drawUI = drawUserInterface && g_frame.renderUIObjects && IsFirstScreenshotTileOrIdle();
    if (const SceneWorldManagerPort* manager = GetSceneWorldManagerPort())
        if (manager->IsActive() && manager->ViewQuery()) drawUI = false;
    if (drawUI) g_ports->PrepareUIViewports();
    if (!g_frame.uiLightReady) {
        // Three unit colours, zeros, then the default colour.
        for (int i = 0; i < 3; ++i) g_frame.uiLight[i] = 1.0f;
        for (int i = 3; i < 8; ++i) g_frame.uiLight[i] = 0.0f;
        for (int i = 0; i < 4; ++i) g_frame.uiLight[8 + i] = kDefaultColour[i];
        g_frame.uiLightReady = true;
    }
    g_ports->FinishVideoPost();
    // Cleared before the feature flags are computed and kept so while the interface draws; the two
    // scene flags are raised again and the features recomputed before the frame ends.
    g_frame.sceneDrawn = g_frame.sceneDrawnAgain = g_frame.hiResFlag = false;
    g_ports->ComputeRenderFeatureFlags();
    // Read before the interface is drawn, since ApplySceneCamera overwrites the current position.
    g_frame.uiCameraPosition = GetSceneCameraParameters().current;
    if (drawUI) g_ports->DrawUIViewports();
    if (IsFirstScreenshotTileOrIdle())
        device->SetViewport(0, 0, device->GetTargetWidth(), device->GetTargetHeight(), false);
    g_frame.sceneDrawn = g_frame.sceneDrawnAgain = true;
    g_ports->ComputeRenderFeatureFlags();
    device->EndFrame();
    device->Present();
    ++g_frame.statisticSteps;
    constexpr double kSampleValue = 0.5, kSampleWeight = 5.0;
    ++g_frame.statisticSamples;
    // Each frame adds 2.5 here and 5 to the weights, so these samples average 0.5.
    g_frame.statisticWeightedSum += kSampleValue * kSampleWeight;
    g_frame.statisticWeights += kSampleWeight;
}

// All but the transform comes from SceneCamera's defaults, and the zero selects the viewport's
// aspect.
void ApplyCameraFrame(const Frame& frame)
{
    SceneCamera camera;
    camera.SetTransform(CellLocation(), frame.ToMatrix());
    ApplySceneCamera(camera, 0.0f);
}

// Properties of other groups are skipped and do not affect the result. A refused one makes it
// false, but the rest are still applied; with no camera properties it is true.
bool ApplyCameraProperties(SceneCamera& camera, const PropertyCollection& properties)
{
    constexpr std::uint32_t kCameraCategory = 117;
    bool all = true;
    for (auto it = properties.GetMap().Begin(); it != properties.GetMap().End(); ++it) {
        const PropertyDefinition* definition = it->value.GetDefinition();
        if (definition == nullptr || definition->group != kCameraCategory) continue;
        if (!camera.SetProperty(it->value)) all = false;
    }
    return all;
}
