/*
 * Draws shadow casters through whatever camera is current and measures the light-space box around
 * a slice of the view frustum. The two functions share no data. A cascade sizes its light camera
 * from the box, applies that camera and then passes its candidates to the draw, which culls them
 * against the transforms that step left behind.
 */
#include "engine/client/render/scenerender/shadow/ShadowCasterDrawing.h"

#include <vector>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace shadowcasterdrawing_detail {

constexpr std::uint32_t kDrawnDirectly = 0x4000;
constexpr std::uint32_t kShadowDrawCode = 10;

// Reused by every caster draw.
Buffer<SceneObject*> g_casters;

} // namespace shadowcasterdrawing_detail

using namespace shadowcasterdrawing_detail;

std::uint32_t DrawShadowCasters(const Buffer<SceneObject*>& candidates)
{
    const SceneTransformState& state = GetSceneTransformState();
    RenderMatrix view = state.currentView;
    ToDeviceForm(view);
    FrustumPlanes frustum;
    frustum.Build(state.viewerPosition.GetOffset(), view, state.currentProjection);

    g_casters.Clear();
    g_casters.SetCapacity(candidates.Count());
    const SceneCullStamps& stamps = GetSceneCullStamps();
    for (SceneObject* candidate : candidates) {
        if (candidate == nullptr) continue;
        if (frustum.ClassifyBox(candidate->worldBounds.min, candidate->worldBounds.max) == 0) continue;
        // Stamps are kept for four views, so view index 5 reads slot 1. Preparation has to come
        // before either kind of draw, and an object already stamped for this visibility pass skips
        // it.
        if (candidate->views[stamps.viewIndex & 3u].lastHandledStamp != stamps.visibility)
            candidate->PrepareToDraw(false);
        if ((candidate->flags & kDrawnDirectly) != 0) {
            candidate->Draw(kShadowDrawCode, 0);
            continue;
        }
        g_casters.Add(candidate);
    }

    RenderDevice* device = GetCurrentRenderDevice();
    if (device != nullptr) device->BeginOcclusionDraw(true, 0);
    for (SceneObject* caster : g_casters) caster->DrawOccluder();
    if (device != nullptr) device->ResetMaterialState();
    return g_casters.Count();
}

BoundingBox ComputeSliceBounds(const SceneCamera& camera, float nearDistance, float farDistance,
                               const Matrix4& lightMatrix)
{
    std::vector<Vec3> corners;
    const float aspect = GetSceneCameraParameters().aspect > 0.0f ? GetSceneCameraParameters().aspect : 1.0f;
    ComputeFrustumCorners(aspect, nearDistance, farDistance, camera.fieldOfView, 1.0f, camera, corners);
    if (corners.size() < 8) return BoundingBox();
    // Turning the camera leaves the distance between two corners unchanged, so this radius depends
    // on the slice's shape alone. With a centre x of 10 and a radius of 50 the box runs from -40
    // to 60 in x, whatever the corners themselves span.
    const float radius = (corners[0] - corners[6]).Length() * 0.5f;

    BoundingBox box(lightMatrix.TransformPointProjective(corners[0]));
    for (std::size_t i = 1; i < 8; ++i) box.AddPoint(lightMatrix.TransformPointProjective(corners[i]));
    const Vec3 centre = (box.min + box.max) * 0.5f;
    box.min.x = centre.x - radius;
    box.max.x = centre.x + radius;
    box.min.z = centre.z - radius;
    box.max.z = centre.z + radius;
    return box;
}
