/*
 * Runs one scene frame for a view: Render installs the params, fills the shared frame state from
 * them and the options, updates and culls the objects, and passes the result to RenderScene. The
 * steps talk through process-wide state (the frame record, the cull stamps and switches, the
 * render lists) rather than through return values, so their order matters: set-up must precede the
 * update, and the update the culling. Fades, the candidate selection, the visibility stamp and the
 * view frustum are kept from the previous frame when their inputs stand still. RunSceneRenderFrame
 * is the entry that builds a camera from the shared camera parameters and renders view 0 with it.
 */
#include "engine/client/render/scenerender/SceneRender.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/cull/CullCamera.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"

namespace scenerender_detail {

SceneRenderServices g_builtInServices;
SceneRenderServices* g_services = nullptr;

double GameTime()
{
    // A relaxed load is enough because just the number is wanted; no other data is ordered by it.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

float FrameClamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The last frustum built and what it was built from: a camera that stands builds the same.
struct ViewFrustumMemo {
    bool valid = false;
    Vec3 position, forward, right, up;
    float nearDistance = 0.0f, fieldOfView = 0.0f, aspect = 0.0f;
    std::array<std::array<float, 4>, 5> planes{};
};
// One memo serves every caller, so views with different cameras that alternate rebuild the planes
// each time, while repeated calls for one camera reuse them.
ViewFrustumMemo g_viewFrustum;

} // namespace scenerender_detail

// Returns the remembered planes when every input compares exactly equal to the last build, and
// otherwise builds and remembers new ones. Normals point inwards. With a 90 degree field of view
// and aspect 1 both tangents are 1, so the left normal runs along forward + right: a point one
// unit ahead gives a positive value and is inside, one that is also two units to the left gives 1
// - 2 and is outside. A new input to the planes must join the comparison too, or stale planes
// would be returned.
std::array<std::array<float, 4>, 5> SceneRender::BuildViewFrustum(const SceneCamera& camera)
{
    const float aspect = GetSceneCameraParameters().aspect > 0.0f ? GetSceneCameraParameters().aspect : 1.0f;
    scenerender_detail::ViewFrustumMemo& memo = scenerender_detail::g_viewFrustum;
    if (memo.valid && memo.position == camera.position && memo.forward == camera.forward &&
        memo.right == camera.right && memo.up == camera.up && memo.nearDistance == camera.nearDistance &&
        memo.fieldOfView == camera.fieldOfView && memo.aspect == aspect)
        return memo.planes;
    std::array<std::array<float, 4>, 5> planes{};
    // The side planes pass through the camera itself, so its position fixes their distance term.
    // Normalising keeps results in scene units.
    const auto plane = [&camera](const Vec3& normal) -> std::array<float, 4> {
        const Vec3 n = normal.Normalized();
        return {n.x, n.y, n.z, -n.Dot(camera.position)};
    };
    const Vec3 f = camera.forward, r = camera.right, u = camera.up;
    const Vec3 nearPoint = camera.position + f * camera.nearDistance;
    // The near plane passes through a point moved forward by the near distance. Its normal is the
    // camera's forward as given, so that vector must already have unit length for the result to be
    // a true distance.
    planes[0] = {f.x, f.y, f.z, -f.Dot(nearPoint)};
    // The field of view is the full vertical angle in degrees: half of it is turned into radians
    // here, and the aspect widens the horizontal tangent. At 90 degrees and aspect 1.5, tanY is 1
    // and tanX is 1.5.
    const float tanY = std::tan(camera.fieldOfView * 0.5f * 0.017453292f);
    const float tanX = tanY * aspect;
    planes[1] = plane(f * tanX + r);  // left
    planes[2] = plane(f * tanX - r);  // right
    planes[3] = plane(f * tanY + u);  // bottom
    planes[4] = plane(f * tanY - u);  // top
    memo = {true, camera.position, f, r, u, camera.nearDistance, camera.fieldOfView, aspect, planes};
    return planes;
}

namespace scenerender_detail {

// Slot 0 serves ordinary views and slot 1 reflection views; an empty slot means that CullScene
// sets up no camera for that kind of view.
CullCamera* g_cullCameras[2] = {nullptr, nullptr};

// The game time of the previous frame set-up, for the measured frame rate the fades smooth by.
double g_lastSetupTime = -1.0;

// Hands the object kinds the values of this frame that their fades, preparation and drawing
// read. The wind vectors of the draw settings belong to the draws and are kept.
void PublishObjectSettings(const SceneRenderFrame& frame, const SceneRenderParams& params)
{
    SceneFadeSettings& fades = GetSceneFadeSettings();
    fades.lodScale = frame.lodDistanceScale;
    fades.shadowScale = frame.shadowDrawDistance;
    fades.cellDetailDistance = frame.detailDistances[0];
    fades.entityDetailScale = frame.detailDistances[1];
    fades.animationScale = frame.lodDistanceScale;
    fades.maxFadeDistance = frame.maxDrawDistance;
    fades.fadesOff = frame.lodsDisabled;
    fades.resetAllFades = frame.cameraJumped;
    const double now = GameTime();
    // The rate is measured only when game time has moved on, so a further view set up at the same
    // time keeps the last rate instead of dividing by zero. A step of 0.02 seconds gives 50; a
    // pause of 4 seconds gives 0.25, raised to 1.
    if (g_lastSetupTime >= 0.0 && now > g_lastSetupTime) {
        const double rate = 1.0 / (now - g_lastSetupTime);
        fades.frameRate = static_cast<float>(std::clamp(rate, 1.0, 1000.0));
    }
    g_lastSetupTime = now;
    fades.gameTime = now;

    EntityDrawSettings& draw = GetEntityDrawSettings();
    const bool postProcessing = GetSceneRenderServices().VideoPostRendersToTexture();
    draw.postProcessBlend = postProcessing && params.wantPostProcessing;
    SceneVideoPostAvailable() = postProcessing;
    draw.keyLight = frame.keyLight != nullptr && frame.keyLight->type == SceneLightDescription::Directional;
    // Without a directional key light the last sun direction stays in the draw settings, so
    // readers must test keyLight first.
    if (draw.keyLight) {
        const std::array<float, 3>& d = frame.keyLight->light.direction;
        draw.sunDirection = Vec3{d[0], d[1], d[2]};
    }
    draw.debugPropertyId = SceneRenderOptions().debugPropertyId;
    draw.debugPropertyName = SceneRenderOptions().DebugPropertyName;
    SceneGlobalFrameId() = DeviceFrameCounter();
}

} // namespace scenerender_detail

using namespace scenerender_detail;

SceneRenderServices& GetSceneRenderServices()
{
    // Never null to the caller: with nothing installed the built-in object answers with the
    // class's default methods.
    return g_services != nullptr ? *g_services : g_builtInServices;
}

void SetSceneRenderServices(SceneRenderServices* services)
{
    // Just the pointer is kept, so the object must outlive its installation; passing null brings
    // the built-in services back.
    g_services = services;
}

bool& SceneShadowMapRendered()
{
    static bool rendered = false;
    return rendered;
}

CullCamera*& SceneRenderCullCamera(std::uint32_t index)
{
    // The index must be 0 or 1. The result refers to the slot itself, so a caller can install or
    // clear a camera through it.
    return g_cullCameras[index];
}

namespace {

// The material technique flags follow the options and the device as they are this frame.
void RefreshSceneRenderFlagInputs()
{
    const RenderOptionValues& quality = RenderOptions();
    SceneRenderFlagInputs in;
    in.materialDetail = quality.MaterialDetail;
    in.surfaceReflections = quality.SurfaceReflections;
    in.highQualityLighting = quality.HighQualityLighting;
    in.shadowMapQuality = quality.ShadowMapQuality;
    in.renderToTexture = GetSceneRenderServices().VideoPostRendersToTexture();
    in.shadowMapSupport = GetSceneRenderDevice().SupportsShadowMaps();
    // Without a device the hardware class keeps the default of a fresh input record.
    if (const RenderDevice* device = GetCurrentRenderDevice()) in.hardwareClass = device->Features().hardwareClass;
    SetSceneRenderFlagInputs(in);
}

} // namespace

// The params are installed for the length of the call and read by the steps below, so the caller's
// object must stay alive until it returns. The flags are refreshed before anything is drawn, so a
// changed option takes effect in this frame. A null object list selects one of the scene's own
// lists.
void SceneRender::Render(Scene& scene, std::uint32_t worldFrameTag, std::uint32_t viewIndex, const SceneCamera& camera,
                         const SceneCamera& cullCamera, SceneRenderParams& params, Buffer<SceneObject*>* objects)
{
    SceneShadowMapRendered() = false;
    SetCurrentSceneRenderParams(&params);
    RefreshSceneRenderFlagInputs();
    const std::array<std::array<float, 4>, 5> frustum = BuildViewFrustum(camera);

    Buffer<SceneObject*>* list = objects;
    // The scene's lists are brought up to date before one is chosen, so its count is right when
    // the render lists are reset below.
    if (list == nullptr) {
        scene.RefreshLists();
        list = params.useSecondaryList ? &scene.secondaryObjects : &scene.allObjects;
    }
    if (viewIndex == 0) scene.RefreshLists();
    ResetRenderListsForFrame(list->Count());
    // From here the frame draws from its lists: an object removed until the end leaves them.
    struct Drawing {
        // The counter is held by scope, so it falls when the function ends, after the observer has
        // been called and the params have been taken away.
        Drawing() { ++GetSceneRenderLists().framesDrawing; }
        ~Drawing() { --GetSceneRenderLists().framesDrawing; }
    } drawing;

    // The mask maps the view index onto the scene's four view slots, for example 5 onto slot 1.
    SetupFrame(scene, camera, viewIndex & 3u, worldFrameTag);
    UpdateAndCullScene(scene, *list, viewIndex & 3u, camera, cullCamera);
    RenderScene(camera, frustum);

    scene.lastRenderFrame = static_cast<std::int32_t>(GetSceneCullStamps().drawFrame);
    if (params.observer != nullptr) params.observer->AfterDrawing(camera.worldPosition);
    SetCurrentSceneRenderParams(nullptr);
}

// Appends to out without emptying it, so several calls can gather into one vector. Reflectors
// outside the frustum are returned as well, marked by inFrustum, and the caller decides what to do
// with them.
void SceneRender::CollectReflectors(Scene& scene, const SceneCamera& camera, std::vector<SceneReflector>& out)
{
    const std::array<std::array<float, 4>, 5> frustum = BuildViewFrustum(camera);
    const CullSystem* cull = CullSystem::Get();
    const bool occlusion = cull != nullptr && cull->Options().useOcclusionCulling && cull->hardwareQueries;
    const std::uint32_t stamp = GetSceneRenderFrame().cullFrame;
    scene.RefreshLists();
    for (SceneObject* object : scene.allObjects) {
        if (object == nullptr) continue;
        SceneReflector reflector;
        if (!object->GetReflectionPlane(reflector.normal, reflector.distance)) continue;
        // An object without a proxy has no query result to go by and is kept.
        if (occlusion && object->firstProxy != nullptr && object->firstProxy->VisibleStamp() != stamp) continue;
        const Vec3& lo = object->worldBounds.min;
        const Vec3& hi = object->worldBounds.max;
        reflector.boundsCentre = (lo + hi) * 0.5f;
        // Outside when all eight corners lie behind one plane.
        reflector.inFrustum = true;
        // For each plane just the corner furthest along the normal is tested: if that one is
        // behind, all eight are. With normal (1, 0, 0) and d = -10, a box from x = 2 to 8 gives 8
        // - 10 = -2 and is outside. A box beyond the frustum's edge but not wholly behind one
        // plane still counts as inside.
        for (const auto& plane : frustum) {
            const Vec3 n{plane[0], plane[1], plane[2]};
            const Vec3 far{n.x >= 0.0f ? hi.x : lo.x, n.y >= 0.0f ? hi.y : lo.y, n.z >= 0.0f ? hi.z : lo.z};
            if (n.Dot(far) + plane[3] < 0.0f) reflector.inFrustum = false;
        }
        reflector.kind = object->kind;
        reflector.object = object;
        out.push_back(reflector);
    }
}

// Resets the frame record and refills it, so anything a later step needs must be written here or
// after. Values are first copied from the params and then altered in the frame, which lets the
// caller use the same params again.
void SceneRender::SetupFrame(Scene& scene, const SceneCamera& camera, std::uint32_t viewIndex,
                             std::uint32_t worldFrameTag)
{
    SceneRenderFrame& frame = GetSceneRenderFrame();
    frame.Reset();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderOptionValues& options = SceneRenderOptions();
    const RenderOptionValues& quality = RenderOptions();
    const CullSystem* cull = CullSystem::Get();

    frame.scene = &scene;
    frame.cullFrame = cull != nullptr ? cull->visibilityStamp : GetSceneCullStamps().visibility;
    // The objects read the cull system's stamp through the scene's stamps.
    GetSceneCullStamps().visibility = frame.cullFrame;
    frame.viewIndex = viewIndex;
    frame.worldFrameTag = worldFrameTag;
    frame.further[0] = frame.further[1] = false;

    // An orthographic camera takes part in culling only when its box has a positive width and
    // height.
    frame.cullingActive = params.cullingEnabled && options.UseCullingSystem &&
                          (!camera.orthographic || (camera.boxWidth > 0.0f && camera.boxHeight > 0.0f));
    frame.staticPVSActive = frame.cullingActive && options.UseStaticPVSCulling && params.staticPVSWord != 0;
    // The scene's selection reads the frame's switches: without them no object finds its
    // cells and the library never sees it.
    GetSceneCullSwitches().culling = frame.cullingActive;
    GetSceneCullSwitches().staticCellCulling = frame.staticPVSActive;

    // A cut, or a move of more than 25 units since this view slot was last drawn, counts as a jump
    // and makes the fades reset. The slot's position is overwritten only after the comparison; the
    // other way round no distance would ever be found.
    SceneViewSlot& slot = scene.viewSlots[viewIndex];
    frame.cameraJumped = params.cameraCut[0] || params.cameraCut[1] ||
                         (!slot.drawnFrom.SamePoint(camera.worldPosition) &&
                          slot.drawnFrom.DistanceTo(camera.worldPosition) > 25.0f);
    slot.drawnFrom = camera.worldPosition;

    frame.lodDistanceScale = DetailDistanceScale(params.baseDrawDistance);

    static constexpr float kShadowFactors[5] = {0.6f, 0.8f, 1.0f, 1.4f, 2.0f};
    std::int32_t shadowLevel = static_cast<std::int32_t>(quality.StencilShadows);
    // Dialling back lowers the level by three but not below 1: level 5 becomes 2, with factor 0.8,
    // and level 1 stays 1, with factor 0.6. Otherwise a level outside 1 to 5 leaves the base
    // distance unscaled.
    if (quality.DialBackGraphics) shadowLevel = std::clamp(shadowLevel - 3, 1, 5);
    frame.shadowDrawDistance = params.baseShadowDistance;
    if (shadowLevel >= 1 && shadowLevel <= 5) frame.shadowDrawDistance *= kShadowFactors[shadowLevel - 1];

    static constexpr float kDetailFactors[5] = {0.4f, 0.7f, 1.0f, 1.4f, 2.0f};
    std::uint32_t detailLevel = quality.ModelDetail;
    if (quality.DialBackGraphics) {
        detailLevel -= 2;
        if (detailLevel > 4) detailLevel = 4;
    }
    for (int i = 0; i < 2; ++i) {
        frame.detailDistances[i] = params.baseDetailDistances[i];
        if (detailLevel <= 4) frame.detailDistances[i] *= kDetailFactors[detailLevel];
        // A low-detail view changes to the coarser models at half the distance.
        if (params.lowDetail) frame.detailDistances[i] *= 0.5f;
    }
    // A reflection's first parameter scales how far it keeps detail.
    if (params.reflectionView) frame.lodDistanceScale *= params.reflectionParams[0];

    frame.lightInfluenceActive = options.LightInfluenceMode != 0 && params.debugOverlaysAllowed && !params.specialView;

    frame.fogEnabled = params.fogEnabled;
    frame.fogColour = params.fogColour;
    frame.fogStart = params.fogStart;
    frame.fogEnd = params.fogEnd;
    frame.denseFog = params.denseFog;
    // Density counts as zero unless the params ask for dense fog, yet an after-effect below may
    // still raise it, and the dense flag then follows the density.
    frame.fogDensity = params.denseFog ? params.fogDensity : 0.0f;
    AfterEffectList* effects = GetSceneAfterEffectList();
    if (params.environmentEffects && effects != nullptr) {
        effects->ApplyFogEffects(frame.fogEnabled, frame.fogColour, frame.fogStart, frame.fogEnd, frame.fogDensity);
        if (frame.fogDensity > 0.001f) frame.denseFog = true;
    }
    frame.environmentOverrideApplied =
        effects != nullptr ? effects->ApplyEnvironmentOverrides(frame.environment) : false;

    frame.ambientColour = params.ambientColour;
    frame.splitOpaque = params.splitOpaque;
    // Near fog brightens the ambient colour by a factor between 1 and 2. Fog from 15 to 50 gives a
    // = 0.5 and b = 0.5, so k = 1.5 and a component of 0.4 becomes 0.6. Scaling touches the first
    // three components, while the cap at 1 covers the whole colour.
    if (frame.fogEnabled && frame.fogStart < 30.0f && frame.fogEnd < 80.0f) {
        const float a = 1.0f - FrameClamp01(frame.fogStart / 30.0f);
        const float b = 1.0f - FrameClamp01((frame.fogEnd - 20.0f) / 60.0f);
        const float k = (a + b) / 2.0f + 1.0f;
        for (int i = 0; i < 3; ++i) frame.ambientColour[static_cast<std::size_t>(i)] *= k;
        for (float& c : frame.ambientColour) c = std::min(c, 1.0f);
    }

    // Landscape and fog can each shorten the distance, and the floor of 60 comes last so that
    // neither can go under it: a landscape distance of 400 with fog ending at 40 gives 40, then
    // 60. With distance sorting on, fog limits the distance only when it is dense and above 0.99.
    frame.maxDrawDistance = FLT_MAX;
    if (params.landscapePresent && params.landscape != nullptr)
        frame.maxDrawDistance = params.landscape->GetVisibleDistance();
    if (frame.fogEnabled && (!params.distanceSort || (frame.denseFog && frame.fogDensity > 0.99f)))
        frame.maxDrawDistance = std::min(frame.maxDrawDistance, frame.fogEnd);
    frame.maxDrawDistance = std::max(frame.maxDrawDistance, 60.0f);

    frame.skinningAllowed = options.AllowModelSkinning;
    frame.drawInvisible = params.drawInvisibleObjects || options.AlwaysDrawInvisibleObjects;
    frame.lodsDisabled = camera.orthographic || !options.AllowLODs;
    frame.orthographic = camera.orthographic;

    frame.rimLightIntensity = options.OverrideRimLighting ? options.OverrideRimLightIntensity : params.rimLightIntensity;
    frame.rimLightActive = frame.rimLightIntensity > 0.001f;

    // The key light has to be settled before PublishObjectSettings at the end, which derives the
    // sun direction from it. A raised brightness level removes a directional light but leaves
    // other types.
    frame.keyLight = params.keyLight;
    if (frame.environmentOverrideApplied && frame.environment.black) frame.keyLight = nullptr;
    if (options.BrightnessLevel != 0 && frame.keyLight != nullptr &&
        frame.keyLight->type == SceneLightDescription::Directional)
        frame.keyLight = nullptr;

    // Strength is held to 0 to 1, and tiny values switch the effect off without being rounded: 1.5
    // becomes 1 and active, -0.2 becomes 0 and inactive, 0.0005 is stored but inactive.
    float deshade = options.OverrideDeshading ? options.OverrideDeshadeStrength : params.deshadeStrength;
    if (deshade > 1.0f) {
        frame.deshadeStrength = 1.0f;
        frame.deshadeActive = true;
    } else if (deshade < 0.0f) {
        frame.deshadeStrength = 0.0f;
        frame.deshadeActive = false;
    } else {
        frame.deshadeStrength = deshade;
        frame.deshadeActive = deshade > 0.001f;
    }
    frame.specularPowerScale = options.OverrideSpecularPowerScale ? options.OverrideSpecularPowerScaleStrength
                                                                  : params.specularPowerScale;

    // Reflection and special views neither receive the tick nor use it up. The view that takes it
    // stores the time, so another view at the same game time gets none.
    if (!params.reflectionView && !params.specialView && GameTime() > scene.lastTwoSecondRefresh + 2.0) {
        frame.twoSecondTick = true;
        scene.lastTwoSecondRefresh = GameTime();
    }

    frame.nodeDebugMode = params.debugOverlaysAllowed && !params.specialView && !frame.lightInfluenceActive
                              ? options.NodeDebugMode
                              : 0;
    GetSceneCullStamps().viewIndex = viewIndex;
    GetSceneCullStamps().drawFrame = frame.cullFrame;
    // Runs last because it copies distances, switches and the key light out of the finished frame
    // record.
    PublishObjectSettings(frame, params);
}

void SceneRender::UpdateAndCullScene(Scene& scene, Buffer<SceneObject*>& objects, std::uint32_t viewIndex,
                                     const SceneCamera& camera, const SceneCamera& cullCamera)
{
    UpdateScene(scene, objects, camera);
    CullScene(objects, camera, cullCamera);
    // Records for this view slot which cull frame it was last culled in.
    scene.viewStamps[viewIndex] = GetSceneRenderFrame().cullFrame;
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.observer != nullptr) params.observer->AfterCulling(RenderList(VisibleList), RenderList(DeferredList));
}

// Brings the objects to this camera before culling: origin cell and visibility first, then view
// distances, then fades, so a fade that reads a distance finds this view's value. Decals and
// imposters follow when the params ask for them.
void SceneRender::UpdateScene(Scene& scene, Buffer<SceneObject*>& objects, const SceneCamera& camera)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const Position& position = camera.worldPosition;
    scene.SetOriginCell(position);
    scene.SynchronizeVisibility(position, objects);
    if (params.forceObjectRefresh) {
        scene.RefreshLists();
        for (SceneObject* object : scene.allObjects) object->MarkCellLinksChanged();
    }
    // Objects still waiting for distances are served first, then the scene is refreshed with just
    // this frame's view marked active. Drawing from the secondary list skips both.
    if (!params.useSecondaryList) {
        ComputeViewDistances(scene, position, scene.awaitingDistances);
        scene.RefreshLists();
        ViewCameras views;
        views.active[GetSceneRenderFrame().viewIndex] = true;
        views.cameras[GetSceneRenderFrame().viewIndex] = position;
        RefreshViewDistances(scene, views, position);
    }
    StepFades(scene, objects);
    if (params.updateDecals && GetSceneRenderServices().HasDecalManager()) GetSceneRenderServices().UpdateDecalManager();
    if (params.updateImposters) GetSceneRenderServices().UpdateImposters();
}

namespace {

// The order of the arguments matters: b must be the current settings, because a reset requested
// there always counts as a difference. Floats are compared exactly. A new setting that settled
// fades depend on must be added here, or those fades would not wake when it changes.
bool SameFadeInputs(const SceneFadeSettings& a, const SceneFadeSettings& b)
{
    // The game time and the frame rate move every frame; a running fade reads them, a
    // settled one does not.
    return a.lodScale == b.lodScale && a.shadowScale == b.shadowScale && a.entityDetailScale == b.entityDetailScale &&
           a.cellDetailDistance == b.cellDetailDistance && a.animationScale == b.animationScale &&
           a.maxFadeDistance == b.maxFadeDistance && a.fadesOff == b.fadesOff && !b.resetAllFades &&
           a.deviceFadeMode == b.deviceFadeMode;
}

} // namespace

// Each view owns one bit in an object's fadeViews, for example view 2 owns the value 4. Either
// every object in the list is stepped, or just those the scene lists as fading with this view's
// bit set.
void SceneRender::StepFades(Scene& scene, Buffer<SceneObject*>& objects)
{
    const std::uint32_t view = GetSceneRenderFrame().viewIndex & 3u;
    const std::uint32_t bit = 1u << view;
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    // The address decides, not the content: a caller's list with the same objects still counts as
    // foreign.
    const bool ownList = &objects == &scene.allObjects;
    // Settings that every fade reads wake them all, as does a list the scene does not keep.
    if (!ownList || (scene.fadeViewsKnown & bit) == 0 || !SameFadeInputs(scene.fadeSettingsSeen[view], settings)) {
        scene.fadeSettingsSeen[view] = settings;
        if (ownList) {
            scene.fadeViewsKnown |= bit;
        } else {
            // Forgetting the view makes the next frame on the scene's own list wake every fade
            // again, as the foreign list may have left some objects out.
            scene.fadeViewsKnown &= ~bit;
        }
        for (std::uint32_t i = 0, n = objects.Count(); i < n; ++i) {
            PrefetchSceneObject(objects.Data(), n, i + kSceneObjectPrefetchDistance);
            if (SceneObject* object = objects[i]) {
                // The bit is cleared before the update so that UpdateFade can set it again;
                // clearing it afterwards would stop a running fade.
                object->fadeViews &= ~bit;
                object->UpdateFade();
                object->ListPrepared();
            }
        }
        if (!ownList) return;
    } else {
        // Only the objects with a fade running or an input changed: the fade writes its bit
        // again while it has more to do.
        Buffer<SceneObject*>& fading = scene.fadingObjects;
        // The starting count keeps entries appended during the walk out of this pass, and the
        // second test guards against the list becoming shorter.
        for (std::uint32_t i = 0, n = fading.Count(); i < n && i < fading.Count(); ++i) {
            SceneObject* object = fading[i];
            if ((object->fadeViews & bit) == 0) continue;
            object->fadeViews &= ~bit;
            object->UpdateFade();
            // What a preparation derives from the fade (opacity, detail level) follows it.
            object->ListPrepared();
        }
    }
    // Settled entries are dropped after the walk, so the list is not compacted while it is being
    // indexed.
    scene.DropSettledFades();
}

namespace {

// The selection the candidate list was last filled with (its serial), while nothing else
// wrote the list since.
std::uint64_t g_heldSelection = 0;

// Under the steady check, stops the program when the prepared list the selection left holds
// an object not at its place or with no preparation pending: what its one-pass drop must leave.
void CheckPreparedList(const Scene& scene)
{
    // Costs one test per call unless the steady check is switched on.
    if (!SteadyFrameChecked()) return;
    const Buffer<SceneObject*>& list = scene.preparedObjects;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        const SceneObject& object = *list[i];
        if (object.preparedSlot == i && object.preparePending) continue;
        std::fprintf(stderr, "scene render: the prepared list holds at place %u an object %s\n", i,
                     object.preparedSlot != i ? "placed elsewhere" : "with no preparation pending");
        std::abort();
    }
}

// Fills the candidate list with the scene's selection of the objects; a selection that would
// give again the one the list still holds leaves the list as it is.
void SelectCandidates(Scene& scene, const Buffer<SceneObject*>& objects)
{
    SceneRenderLists& lists = GetSceneRenderLists();
    // Cleared first so that the early return below cannot leave a previous claim standing.
    GetSceneRenderFrame().culledSelectionTaken = false;
    const std::uint64_t standing = scene.StandingSelection(objects);
    // Reuse needs all three: a selection that stands (serial not 0), the same serial as the list
    // was filled from, and no other writer since. Dropping the last test would let a list altered
    // elsewhere pass as the selection.
    if (standing != 0 && standing == g_heldSelection && lists.Unwritten(CandidateList)) {
        const Buffer<SceneObject*>& held = lists.Read(CandidateList);
        CheckKeptList(held, scene.LastSelected().begin(), scene.LastSelected().end(), "the held candidate list");
        scene.TakeLastSelection();
        return;
    }
    Buffer<SceneObject*>& candidates = lists.Write(CandidateList);
    candidates.Resize(0);
    scene.SelectVisible(objects, candidates);
    CheckPreparedList(scene);
    SceneRenderFrame& frame = GetSceneRenderFrame();
    Scene::CulledCandidateBits bits;
    // The culled selection can be taken only for the scene's own object list, recognised by
    // address.
    frame.culledSelectionTaken =
        &objects == &scene.allObjects && scene.TakenCulledSelection(GetSceneCullStamps().viewIndex & 3, bits);
    // The write count and the route change count are noted at the moment of filling, so that a
    // later change to either can be noticed by comparison.
    frame.culledSelectionWrites = lists.Writes(CandidateList);
    frame.culledSelectionRoutes = SceneObject::routeInputChanges;
    // The serial is asked for again because selecting may have changed it. A result of 0 means
    // that the next frame has to select anew.
    g_heldSelection = scene.StandingSelection(objects);
    if (g_heldSelection != 0) lists.Settle(CandidateList);
}

} // namespace

// Hidden groups and landscape passes are excluded before the selection, so the candidates already
// reflect them. Visibility is then resolved by the cull system or, without active culling, by the
// stamp alone, and the filter at the end writes the visible list in both cases.
void SceneRender::CullScene(Buffer<SceneObject*>& objects, const SceneCamera& camera, const SceneCamera& cullCamera)
{
    (void)camera;
    SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    ExcludeHiddenObjectGroups(objects);
    ExcludeLandscapePasses(objects);
    frame.selectsSceneList = &objects == &frame.scene->allObjects;
    SelectCandidates(*frame.scene, objects);
    const Buffer<SceneObject*>& candidates = ReadRenderList(CandidateList);
    CullSystem* cull = CullSystem::Get();
    if (frame.cullingActive && cull != nullptr) {
        CullCamera* chosen = g_cullCameras[params.reflectionView ? 1 : 0];
        RenderDevice* device = GetCurrentRenderDevice();
        const float aspect = GetSceneCameraParameters().aspect > 0.0f ? GetSceneCameraParameters().aspect : 1.0f;
        // While the cull camera is locked it keeps its last set-up, yet it is still the one used
        // to resolve visibility below.
        if (!SceneRenderOptions().LockCullCamera && chosen != nullptr)
            SetupCullCamera(*chosen, *frame.scene, cullCamera, aspect, device != nullptr ? device->GetScreenWidth() : 1,
                            device != nullptr ? device->GetScreenHeight() : 1, false, params.reflectionView);
        if (cull->queryDrawingActive) {
            frame.scene->RefreshLists();
            if (params.distanceSort) {
                Buffer<SceneObject*>& secondary = frame.scene->secondaryObjects;
                // Sorts by rising depth; the stable sort keeps objects of equal depth in their
                // former order, so they do not swap from frame to frame.
                std::stable_sort(secondary.begin(), secondary.end(), [](const SceneObject* a, const SceneObject* b) {
                    return a->SortDepth(0) < b->SortDepth(0);
                });
                for (SceneObject* object : secondary) object->PrepareToDraw(false);
            }
            ApplySceneEnvironment(camera, frame.scene->secondaryObjects);
        }
        // The pointer is valid only during the call below and is cleared straight after, since it
        // refers to the caller's camera.
        frame.cullPassCamera = &camera;
        cull->ResolveVisibility(chosen, params.portalViewSelector, 0);
        frame.cullPassCamera = nullptr;
        // Resolving may move the stamp, so the scene's copy is renewed before the filter runs.
        GetSceneCullStamps().visibility = cull->visibilityStamp;
    } else {
        frame.stampHeld = SceneFrameMayHoldItsStamp(candidates);
        if (cull != nullptr) {
            // Without culling, moving the stamp is what makes the last frame's marks out of date.
            // From stamp 7, a held frame stays at 7, while any other moves both the system and the
            // scene to 8.
            GetSceneCullStamps().visibility = frame.stampHeld ? cull->visibilityStamp : ++cull->visibilityStamp;
        } else if (!frame.stampHeld) {
            ++GetSceneCullStamps().visibility;
        }
    }
    // As it stands, not through RenderList: the filter decides what the list the last placing
    // left there becomes.
    Buffer<SceneObject*>& visible = GetSceneRenderLists().Write(VisibleList);
    // Room for every candidate is reserved up front, so the visible list need not grow while it is
    // filtered.
    if (visible.Capacity() < candidates.Count()) visible.SetCapacity(candidates.Count());
    FilterAndRouteVisibleObjects(candidates, visible);
}

void RunSceneRenderFrame()
{
    Scene* scene = GetSceneCullingScene();
    // Does nothing until start-up is complete and a culling scene is set.
    if (!SceneRender::IsInitialised() || scene == nullptr) return;
    const SceneCameraParameters& parameters = GetSceneCameraParameters();
    SceneCamera view;
    view.cellLocation = parameters.current;
    view.worldPosition = parameters.current;
    // Values that are not positive leave the camera's defaults in place. The near distance is
    // settled first because the far distance is accepted only when it lies beyond it.
    if (parameters.nearDistance > 0.0f) view.nearDistance = parameters.nearDistance;
    if (parameters.farDistance > view.nearDistance) view.farDistance = parameters.farDistance;
    if (parameters.fieldOfView > 0.0f) view.fieldOfView = parameters.fieldOfView;
    // The params persist between calls, so the ground cover is assigned on every call; otherwise a
    // camera that went indoors would keep it.
    static SceneRenderParams params;
    // Ground cover grows on the landscape only.
    params.groundCover = parameters.current.cell == CellOutside ? GetWorldGroundCover() : nullptr;
    // The same camera serves for drawing and culling, and the null list makes Render choose one of
    // the scene's own.
    SceneRender::Render(*scene, 0, 0, view, view, params, nullptr);
}

namespace scenerender_detail {
SceneGroundCoverPort* g_worldGroundCover = nullptr;
} // namespace scenerender_detail

void SetWorldGroundCover(SceneGroundCoverPort* groundCover)
{
    // Stores the pointer without taking ownership.
    scenerender_detail::g_worldGroundCover = groundCover;
}

SceneGroundCoverPort* GetWorldGroundCover()
{
    return scenerender_detail::g_worldGroundCover;
}
