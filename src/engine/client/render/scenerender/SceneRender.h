// SceneRender: one scene frame per view. Render fills the frame state from the params and
// the options, updates the scene's objects for the camera, culls them through the cull
// system into the render lists and draws them: lights assigned to the objects they reach,
// at most eight bound per object, the opaque, translucent and overlay lists with their
// stencil-masked and shadowed-light passes, glow, the after-effects, the scene environment
// and the debug views the "SceneRender." options switch on.
//
// The neighbours of the frame that live elsewhere (decals, particles, beams, streaks,
// imposters, the video post stage, the directional shadow map, the ground under a point,
// the local player) are reached through SceneRenderServices; without them their steps are
// skipped. Every list is reused from frame to frame, so a steady scene allocates nothing.
// Main thread only; calls never overlap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"

class CullCamera;
class RenderMesh;
class VertexBuffer;
class ShadowVolumeSinkPort;
class SceneObject;
class SceneShadowSet;
class TexturePort;
struct SceneCamera;

// One blob shadow under a character: a projected decal of the shared blob texture. Positions
// and axes are in render space.
struct BlobShadowDecal {
    static constexpr std::uint32_t kKind = 254;
    Vec3 position;
    Vec3 projection{0.0f, 0.0f, -1.0f};
    Vec3 forward;
    Vec3 side;
    std::array<float, 4> colour{};
    float width = 0.0f;
    float length = 0.0f;
    float depth = 2.5f;
    float alpha = 0.0f;
    std::uint32_t serialNumber = 0;
    float factor = 1.25f;
};

class SceneRenderServices {
public:
    virtual ~SceneRenderServices() = default;
    // decals
    virtual bool HasDecalManager() const { return false; }
    virtual void UpdateDecalManager() {}
    virtual void DrawDecals(std::uint32_t pass) { (void)pass; }
    virtual bool HasDecals(std::uint32_t pass) const
    {
        (void)pass;
        return false;
    }
    // The pool of light under a small point light, for this frame: `at` is the ground point
    // under the light, in the light's cell.
    virtual void AddGroundDecal(const Position& at, float r, const std::array<float, 4>& colour)
    {
        (void)at, (void)r, (void)colour;
    }
    // The shared blob texture exists and names a valid data id.
    virtual bool HasBlobShadowTexture() const { return false; }
    virtual void SubmitBlobShadow(const BlobShadowDecal& decal) { (void)decal; }
    // effects
    // The die-out list's purge; then, after the translucent objects, the particle passes
    // without and with video post.
    virtual void UpdateParticles();
    virtual void EndParticleFrame();
    // The scene's beam list: updated before sorting, drawn after the translucent objects.
    virtual void UpdateBeams();
    virtual void DrawBeams();
    // Every streak's strip as a triangle strip on the current device.
    virtual void UpdateAndDrawStreaks();
    virtual void UpdateImposters() {}
    // The camera is the view's position in render space.
    virtual void DrawQueuedImposters(std::uint32_t pass, const Vec3& camera) { (void)pass, (void)camera; }
    // video post
    // The defaults reach the scene's video post stage; without one nothing is drawn.
    virtual bool VideoPostRendersToTexture() const;
    virtual bool ApplySkyGlow(const AfterEffectScreenParameters& screen, bool any, bool prepared);
    // After the glow sources: the glow image becomes the stage's finished image.
    virtual void SwapSceneTexture();
    virtual void BeginGlowMask();
    virtual void ApplyGlowMask();
    // Motion blur, glare and bloom, then the fake focal blur.
    virtual void RunVideoPost(const AfterEffectScreenParameters& screen, bool firstSwitch);
    // shadows
    // The key light's shadow map through the scene's shadow map renderer; false when none
    // was rendered.
    virtual bool RenderShadowMap(const SceneCamera& camera, const SceneLightDescription& keyLight);
    // Queues the casters' volumes for the key light and draws every queued volume into the
    // stencil buffer; true when any was drawn.
    virtual bool FlushShadowGeometry(const Buffer<SceneObject*>& casters);
    // The ground plane (a, b, c, d) under a position, or false.
    virtual bool GetGroundPlane(const Position& position, std::array<float, 4>& plane)
    {
        (void)position, (void)plane;
        return false;
    }
    // The local player's render object while it may own the key light.
    virtual SceneObject* GetLocalPlayerRenderObject() { return nullptr; }
    // The landblock record's byte under a key (landscape colouring), or false.
    virtual bool GetLandblockByte(const Position& position, std::uint32_t key, std::uint8_t& value)
    {
        (void)position, (void)key, (void)value;
        return false;
    }
    // A property id by name (0 when no property has the name).
    virtual std::uint32_t FindPropertyId(const RefString& name)
    {
        (void)name;
        return 0;
    }
    virtual void RefreshBakedLandscapeLighting() {}
    // Debug overlays of stages owned elsewhere: each draws nothing while its resource is absent.
    // By default the shadow map renderer's cascades, overview and atlas.
    virtual void DrawShadowMapDebug();
    // By default the video post stage's depth, scene and ambient-occlusion textures.
    virtual void DrawVideoPostDebug();
    virtual bool HasWorldManager() const { return false; }
    // The world manager's shadow set and whether it wants it refreshed before this frame:
    // the camera, a forced refresh, and the sun's direction when the sun casts. None here.
    virtual SceneShadowSet* ShadowSetToRefresh(Position& camera, bool& force, bool& withSun, Vec3& sunDirection)
    {
        (void)camera, (void)force, (void)withSun, (void)sunDirection;
        return nullptr;
    }
};
SceneRenderServices& GetSceneRenderServices();
void SetSceneRenderServices(SceneRenderServices* services);

// A mirroring surface as one view sees it: its plane (render space, n · p + d = 0), the centre
// of its bounds, whether those bounds touch the view's frustum, its kind and, for a scene
// object, the object.
struct SceneReflector {
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
    Vec3 boundsCentre;
    bool inFrustum = true;
    std::uint32_t kind = 0;
    SceneObject* object = nullptr;
};

namespace SceneRender {

// The five planes (near and the four sides) of the camera's view in render space, each
// (normal, d) with the inside where normal·p + d >= 0.
std::array<std::array<float, 4>, 5> BuildViewFrustum(const SceneCamera& camera);
// The scene's mirroring objects for a view; while the occlusion test runs on hardware queries,
// one the last query reported hidden is passed over.
void CollectReflectors(Scene& scene, const SceneCamera& camera, std::vector<SceneReflector>& out);

// ---- the frame
void Render(Scene& scene, std::uint32_t worldFrameTag, std::uint32_t viewIndex, const SceneCamera& camera,
            const SceneCamera& cullCamera, SceneRenderParams& params, Buffer<SceneObject*>* objects);
void SetupFrame(Scene& scene, const SceneCamera& camera, std::uint32_t viewIndex, std::uint32_t worldFrameTag);
void UpdateAndCullScene(Scene& scene, Buffer<SceneObject*>& objects, std::uint32_t viewIndex,
                        const SceneCamera& camera, const SceneCamera& cullCamera);
void UpdateScene(Scene& scene, Buffer<SceneObject*>& objects, const SceneCamera& camera);
void StepFades(Scene& scene, Buffer<SceneObject*>& objects);
void CullScene(Buffer<SceneObject*>& objects, const SceneCamera& camera, const SceneCamera& cullCamera);
void RenderScene(const SceneCamera& camera, const std::array<std::array<float, 4>, 5>& frustum);

// ---- lights and list drawing
std::uint8_t ChooseObjectLights(const SceneCamera& camera, SceneObject& object, bool wantCode,
                                bool keepShadowCasters, bool allowShadowSlot);
void DrawListPlain(const SceneCamera& camera, const Buffer<SceneObject*>& list);
void DrawListLit(const SceneCamera& camera, const Buffer<SceneObject*>& list, bool leaveShadowPassObjects);
void DrawGlowSources(const AfterEffectScreenParameters& screen, const Buffer<SceneObject*>& list, bool& drew);
void DrawSortedEntityGlow(const Buffer<SceneObject*>& list);
std::uint32_t BindKeyLight(bool secondPass, bool lightingOn);
bool CodeSwitch();
void DrawList(const SceneCamera& camera, const Buffer<SceneObject*>& list);
void DrawOverlayList(const SceneCamera& camera, const Buffer<SceneObject*>& list);
void DrawTranslucentIndex(const SceneCamera& camera, bool firstDrawing, const Buffer<SceneObject*>& list);
void DrawShadowedLightPasses(const Buffer<SceneObject*>& lights, const Buffer<SceneObject*>& objects,
                             const Buffer<SceneObject*>& keyCasters, bool drawUnsplit, bool drawSplit,
                             bool withKeyLight, bool firstPassCodes);
void DrawStencilMaskedLists(const SceneCamera& camera);
void DrawLandscapeLayer(const SceneCamera& camera);

// ---- view distances and light debug views
void ComputeViewDistances(Scene& scene, const Position& position, Buffer<SceneObject*>& list);
struct ViewCameras {
    bool active[4] = {false, false, false, false};
    Position cameras[4];
};
// The distances of the scene's objects from the active views' cameras, when a camera moved or
// the last were found long or a frame ago: a moved camera finds those of the objects whose kind
// reads them (Scene::distanceReaders) and leaves the others' pending.
void RefreshViewDistances(Scene& scene, const ViewCameras& views, const Position& position);
void DrawInfluenceColours(const Buffer<SceneObject*>& list);
void ColourLandscapeBlocks(const Buffer<SceneObject*>& list);
void DrawGroundLightPools(const Buffer<SceneObject*>& lights);
void DrawLightCoronas(const Buffer<SceneObject*>& lights, const Vec3& cameraPosition);

// ---- debug views
void DrawNodeDebugMode(const SceneCamera& camera, std::uint32_t mode);
void DrawNodeLabels(const SceneCamera& camera, const std::array<std::array<float, 4>, 5>& frustum,
                    const Buffer<SceneObject*>& visible);
void DrawObjectAxes(const CellLocation& camera, const Buffer<SceneObject*>& objects);
// The box and volume views (render origin at the camera): world boxes, oriented model boxes,
// the pose boxes of skinned entities, every box of the scene's spatial database, and point
// light volumes.
void DrawAxisAlignedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects);
void DrawOrientedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects);
void DrawSkinnedBoxes(const CellLocation& camera, const Buffer<SceneObject*>& objects);
void DrawSpatialBoxes(const CellLocation& camera);
// The video post overlay: three textures side by side (any may be absent), the last over a
// black square, each 256 pixels wide from x = 32 with 24 between; the viewport comes back.
void DrawVideoPostDebugTextures(TexturePort* depth, TexturePort* scene, TexturePort* occlusion);
void DrawPointLightVolumes(const CellLocation& camera, const Buffer<SceneObject*>& lights);
// The shadow map, imposter atlas and video post overlays the options switch on.
void DrawStageDebugViews();
void DrawLegends();

// ---- start-up and options
bool Startup();
void RegisterOptions();
bool IsInitialised();

} // namespace SceneRender

// ---- gathering (the steps between the cull system and the passes)
void ExcludeHiddenObjectGroups(const Buffer<SceneObject*>& objects);
// The landscape passes: without the water pass every mirroring surface is culled from the
// view, without the ceiling the landscape's second surfaces, without the floor its ground.
void ExcludeLandscapePasses(const Buffer<SceneObject*>& objects);
void FilterVisibleObjects(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out);
// Whether a culled frame's filter visits, of its scene's culled selection, only the candidates
// whose proxies the culling reported visible and those the report does not decide (exempt,
// children), or asks every candidate's proxy; both keep the same. On by default; the count
// is of the walks that visited the reported ones only, of all the culled filter's walks.
void SetCulledFilterFollowsReports(bool on);
std::uint64_t CulledFilterWalksOfReports();
std::uint64_t CulledFilterWalks();
// On (the default), the visible objects' object order is the last frame's, less the objects
// that left and merged with those that entered, when few changed; off, it is sorted anew.
// The count says how many orders were found so.
void SetObjectOrderFollowsLast(bool on);
std::uint64_t ObjectOrdersFollowed();
void SortIntoRenderLists(const Buffer<SceneObject*>& visible);
// The frame's gathering in as few walks over the objects as its order allows. The filter
// (FilterAndRouteVisibleObjects: out emptied first, then FilterVisibleObjects) also does the
// rest of each kept object's preparation while the object is loaded: its lights emptied, its
// key shadow mark, and its render lists and order key recorded by its place in out
// (RouteVisibleObject). PlaceRoutedObjects then puts the list in object order and fills the
// render lists from what was recorded, without loading the objects again: the lists and
// order of SortByObjectOrder followed by SortIntoRenderLists, which it falls back on for a
// list that was not routed place by place since the last begin.
void FilterAndRouteVisibleObjects(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out);
// True when this frame selected what the last one did and will filter the candidates as it
// did, with no light to assign: every object's per-frame marks then stay right at the last
// frame's visibility stamp, so the frame need not move it, and once it has stood for one
// frame the filter leaves the marks as they are.
bool SceneFrameMayHoldItsStamp(const Buffer<SceneObject*>& candidates);
// The debug check of the steady frame (QORIN_SCENE_STEADY_CHECK=1 in the environment): what a
// steady frame keeps is compared with what a full frame would make, and a difference stops
// the program.
bool SteadyFrameChecked();
// Under the check, stops the program when a list the frame kept differs from what it would
// have made (what names the list in the message).
void CheckKeptList(const Buffer<SceneObject*>& kept, SceneObject* const* madeBegin, SceneObject* const* madeEnd,
                   const char* what);
void BeginVisibleRoutes(std::uint32_t count);
void RouteVisibleObject(std::uint32_t place, SceneObject& object);
void PlaceRoutedObjects(Buffer<SceneObject*>& visible);
// The frame's placing of its own visible list, which a steady frame leaves as it stands.
void PlaceRoutedVisibleObjects();
// The routed objects with a parent, in the order they were routed.
const std::vector<SceneObject*>& RoutedChildren();
// The visible objects in the queue's order: by kind, then by serial number (creation order).
void SortByObjectOrder(Buffer<SceneObject*>& objects);
// Far to near by the sort depth in the current view; objects at one depth keep their order.
void SortFarToNear(Buffer<SceneObject*>& objects);
// The translucent index's order (TranslucentSortLess): outside the sort group nearest first,
// then the sort group farthest first; objects at one depth keep their order.
void SortTranslucentIndex(Buffer<SceneObject*>& objects);
void ApplyMaterialOverride(const Buffer<SceneObject*>& objects);
void DrawObjectList(const Buffer<SceneObject*>& objects);
void DrawObjectsOfKinds(const Buffer<SceneObject*>& objects, const std::array<float, 4>& tint, std::uint32_t mask);
// Empties out, then keeps, in their order, the objects whose blend mode (the pass they draw in:
// 1 into the post-processing input, 2 a see-through landscape block, 4 plain translucency) is
// blendMode, those of blend mode 1 when includeMode1 is set, and those answering the
// always-updated query only when includeAlwaysUpdated is set (whatever their blend mode).
// Particles (kind 8) are looked at only when includeParticles is set.
void CollectObjectsOfType(const Buffer<SceneObject*>& objects, std::uint32_t blendMode, bool includeMode1,
                          bool includeAlwaysUpdated, bool includeParticles, Buffer<SceneObject*>& out);
void SetUserClipPlane(bool enable, const std::array<float, 4>& plane);
// The object drawn again in wireframe with state preset 1 (solid and preset 0 afterwards).
void DrawWireframeOverlay(SceneObject& object);
float DetailDistanceScale(float value);
void ResetRenderLists(std::uint32_t capacity);
// The frame's reset: as ResetRenderLists, except that the lists from the light list on keep
// what the last placing put there until this frame's PlaceRoutedObjects, which leaves them
// as they are when it would put the same there and empties them otherwise. Until then they
// count as empty: RenderList and SortIntoRenderLists empty them first when they reach one.
void ResetRenderListsForFrame(std::uint32_t capacity);

// ---- the scene environment
void ApplySceneEnvironment(const SceneCamera& camera, const Buffer<SceneObject*>& objects);
void SetupKeyLights(const SceneCamera& camera);
bool ApplyScreenWash(const std::array<float, 4>& colour);
// Blob shadows under the visible, unparented, faded-in entities of the list.
void SubmitBlobShadows(const Buffer<SceneObject*>& objects);
// The blob colour for an ambient colour: rgb (1 - a) x 0.1, alpha sum(1 - a) x 0.333 + 0.2.
std::array<float, 4> BlobShadowColour(const std::array<float, 4>& ambient);
// The blob's side from the model's scaled box: the mean of its x and y sizes x 0.75, at most 3.
float BlobShadowSize(float sizeX, float sizeY);
// The three camera-relative key lights of environment overrides (made by RegisterOptions).
SceneObject* GetKeyLightObject(std::uint32_t index);

// The colour a light count shows in the influence display (alpha 1).
std::array<float, 4> LightInfluenceColour(std::uint32_t mode, std::uint32_t count);

// ---- shutdown
void ShutdownSceneRender();
// The visibility commander's port methods at their stand-in, read from what is installed.
PortMethods CullRenderPortMethods();
void UnregisterSceneRenderOptions();
void OnSceneToolOptionChanged(const RefString& name);
// The scene device bakes lights into the landscape's light maps while the baked light map has
// texels: a size of 0 leaves the maps as their blocks load them. Start-up and every change of
// the size option apply it.
void ApplyBakedLandscapeLightMapSize();

// The sink start-up installs for the object kinds' stencil shadow volumes: the frame's queue.
ShadowVolumeSinkPort& SceneFrameShadowVolumeSink();

// The shared objects start-up makes: the debug vertex ring and the unit cylinder and sphere
// meshes (null before start-up; the meshes also without the debug material).
VertexBuffer* GetSceneDebugVertexBuffer();
RenderMesh* GetSceneUnitCylinderMesh();
RenderMesh* GetSceneUnitSphereMesh();
// The two screen quads: 0 positions only, 1 with colour and texture corners.
RenderMesh* GetSceneScreenQuadMesh(std::uint32_t index);

// The process-wide after-effect list (null before start-up).
AfterEffectList* GetSceneAfterEffectList();
// The light record of the entity light pair (filled by RegisterOptions).
SceneLight& SceneEntityLightPair();
// Whether the last frame rendered the directional shadow map.
bool& SceneShadowMapRendered();
// Whether the stencil buffer holds marks that must be cleared before the next stencil use.
bool& SceneStencilWritten();
// Clears the stencil buffer (scissor off) when it holds marks, and the mark flag with it.
void ClearStencilIfPending();

// The world view of the engine's frame: one scene frame of the culling scene from the
// shared camera parameters, with the default params (until the world renderer draws its
// own views). Nothing before start-up.
void RunSceneRenderFrame();
// The ground cover the world view draws while the camera is outdoors; null for none. The
// owner removes it before it goes.
void SetWorldGroundCover(SceneGroundCoverPort* groundCover);
SceneGroundCoverPort* GetWorldGroundCover();
