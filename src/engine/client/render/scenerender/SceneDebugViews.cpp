/*
 * Draws the scene's debug overlays: boxes around objects and spatial nodes, spheres for point
 * lights, and squares showing the video post textures. The box and light views first set the
 * render origin to the camera's cell, and the box views also choose a world matrix that suits the
 * space their bounds are in. The texture views work through the device viewport instead and put it
 * back afterwards. The stage function switches its views by option and leaves the drawing to the
 * services and the imposter manager.
 */
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"

namespace scenedebugviews_detail {

constexpr DebugColour kAxisBoxColour{0.2f, 0.8f, 0.9f, 1.0f};
constexpr DebugColour kOrientedBoxColour{0.05f, 0.3f, 0.45f, 1.0f};
constexpr DebugColour kSkinnedBoxColour{0.65f, 0.55f, 0.1f, 1.0f};
constexpr DebugColour kSpatialBoxColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr std::uint32_t kVideoPostViewSize = 256;
constexpr std::uint32_t kVideoPostViewTop = 32;
// Each square starts 280 after the one before, its width of 256 plus a gap of 24: 32, 312, 592.
constexpr std::uint32_t kVideoPostViewLeft[3] = {32, 312, 592};

// One square of the video post overlay, opaque.
void DrawVideoPostView(RenderDevice& device, std::uint32_t left, TexturePort* texture, bool blackBehind)
{
    // The viewport confines the quads that follow to this square, so the caller has to restore the
    // old one.
    device.SetViewport(left, kVideoPostViewTop, kVideoPostViewSize, kVideoPostViewSize, false);
    ScreenQuad quad;
    quad.sourceBlend = 2;      // one
    quad.destinationBlend = 1; // zero
    quad.mapToScreenshotTile = false;
    if (blackBehind) {
        quad.colour = {0.0f, 0.0f, 0.0f, 1.0f};
        DrawScreenQuad(quad);
        // Back to white, so that the black of the backing does not carry over into the textured
        // quad.
        quad.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // Comes after the backing, so a missing texture leaves a black square when one was asked for
    // and otherwise leaves the picture as it was.
    if (texture == nullptr) return;
    quad.texture = texture;
    DrawScreenQuad(quad);
}

} // namespace scenedebugviews_detail

using namespace scenedebugviews_detail;

void SceneRender::DrawAxisAlignedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects)
{
    SetRenderOrigin(camera);
    // World bounds are already placed in the scene, so they are drawn without any object's
    // transform.
    SetDeviceWorldMatrix(IdentityRenderMatrix());
    for (SceneObject* object : objects)
        if (object != nullptr)
            DebugDraw::BoxCorners(object->worldBounds.min, object->worldBounds.max, 0.2f, kAxisBoxColour, true, false);
}

void SceneRender::DrawOrientedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects)
{
    SetRenderOrigin(camera);
    for (SceneObject* object : objects) {
        if (object == nullptr) continue;
        const BoundingBox& box = object->GetLocalBounds();
        // Local bounds have to go through the object's draw matrix, which is why these boxes turn
        // with the object while the axis-aligned ones do not.
        SetDeviceWorldMatrix(RenderMatrixFromMatrix4(object->drawMatrix));
        DebugDraw::BoxCorners(box.min, box.max, 0.5f, kOrientedBoxColour, true, false);
    }
    // Reset so that later draws do not inherit the last object's matrix.
    SetDeviceWorldMatrix(IdentityRenderMatrix());
}

void SceneRender::DrawSkinnedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects)
{
    SetRenderOrigin(camera);
    for (SceneObject* object : objects) {
        // The kind test settles most of the choice cheaply before the dynamic cast, which still
        // guards against an object that is not an EntitySceneObject.
        if (object == nullptr || object->kind != SceneObject::KindEntity) continue;
        const auto* entity = dynamic_cast<const EntitySceneObject*>(object);
        BoundingBox box;
        // The box holds usable values only when SkinnedBounds returns true; entities without a
        // model or without such bounds are passed over.
        if (entity == nullptr || entity->model == nullptr || !entity->model->SkinnedBounds(box)) continue;
        SetDeviceWorldMatrix(RenderMatrixFromMatrix4(entity->drawMatrix));
        DebugDraw::BoxCorners(box.min, box.max, 0.5f, kSkinnedBoxColour, true, false);
    }
    SetDeviceWorldMatrix(IdentityRenderMatrix());
}

void SceneRender::DrawSpatialBoxes(const CellLocation& camera)
{
    Scene* scene = GetSceneRenderFrame().scene;
    if (scene == nullptr) return;
    SetRenderOrigin(camera);
    SetDeviceWorldMatrix(IdentityRenderMatrix());
    // The static buffer is shared by all calls, so it must be emptied before each fill, and two
    // threads must not run this at once.
    static Buffer<BoundingBox> boxes;
    boxes.Clear();
    scene->spatialDatabase.GetAllBoxes(boxes);
    for (const BoundingBox& box : boxes) DebugDraw::BoxCorners(box.min, box.max, 0.4f, kSpatialBoxColour, true, false);
}

void SceneRender::DrawPointLightVolumes(const CellLocation& camera, const Buffer<SceneObject*>& lights)
{
    SetRenderOrigin(camera);
    for (SceneObject* light : lights) {
        // Objects that give no light description are skipped just like null entries, so the list
        // may hold both.
        const SceneLightDescription* d = light != nullptr ? light->GetLightDescription() : nullptr;
        if (d == nullptr || d->type != SceneLightDescription::Point) continue;
        const Vec3 at = light->worldBounds.Center();
        DebugColour colour = d->light.diffuse;
        // The light's own alpha is replaced in this copy: 1 for the small marker of radius 0.1 at
        // the centre, then 0.15 for the sphere that shows the range, so the scene stays visible
        // through it.
        colour[3] = 1.0f;
        DebugDraw::Sphere(at, 0.1f, colour, true, true, false, false);
        colour[3] = 0.15f;
        DebugDraw::Sphere(at, d->range, colour, true, false, false, false);
    }
}

void SceneRender::DrawVideoPostDebugTextures(TexturePort* depth, TexturePort* scene, TexturePort* occlusion)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    // Each view below sets its own viewport, so the old one is saved once here and restored after
    // the last.
    const RenderRect saved = device->GetViewport();
    DrawVideoPostView(*device, kVideoPostViewLeft[0], depth, false);
    DrawVideoPostView(*device, kVideoPostViewLeft[1], scene, false);
    // Only the occlusion view asks for a black backing, so its square is filled even when there is
    // no occlusion texture.
    DrawVideoPostView(*device, kVideoPostViewLeft[2], occlusion, true);
    device->SetViewportRect(saved, false);
}

void SceneRender::DrawStageDebugViews()
{
    const SceneRenderOptionValues& options = SceneRenderOptions();
    SceneRenderServices& services = GetSceneRenderServices();
    if (options.DebugShadowMaps) services.DrawShadowMapDebug();
    // The option alone is not enough: the imposter manager may not exist, and then this view is
    // left out.
    if (options.DebugImposterGroups)
        if (ImposterManager* imposters = ImposterManager::Get()) imposters->DrawDebugAtlases();
    if (options.DebugVideoPost) services.DrawVideoPostDebug();
}
