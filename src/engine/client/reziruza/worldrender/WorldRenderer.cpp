/*
 * Draws the world for a view and keeps the sky, weather, light, reflection and shadow state the
 * drawing needs. The renderer reaches most of the engine through a replaceable host object, and
 * the small rule functions in between work from their arguments alone. A frame is built up in
 * steps that read what earlier ones left in members: UpdateStreaming delivers picks and ticks
 * services, UpdateFrame settles visibility, environment and sky lights, PreRender draws the
 * reflection and static shadow views, and Render draws the main view. Initialize installs global
 * hooks that point into the renderer, and Shutdown and the destructor remove those that still do.
 */
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

#include "engine/client/reziruza/worldrender/WorldCellScene.h"

#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/reziruza/worldrender/ParticleWeatherEmitter.h"
#include "engine/client/reziruza/worldrender/PrecipitationWorldServices.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/perf/ProfileTimer.h"
#include "core/time/Clock.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/particle/EmitterInstance.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/gametime/Ambient.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// The world wind particles and precipitation feel: the ambient vector the renderer sets from
// its environment every frame, at the particles' frame time.
Vec3 AmbientWorldWind(double now)
{
    return GetAmbientVector().ValueAt(now);
}

// {A8E827B2-EEAE-4362-B56E-CE14B33AAD0D}: the entity float-property blender.
constexpr CLSID kBlenderService = MakeGuid(0xA8E827B2, 0xEEAE, 0x4362, 0xB56E, 0xCE14B33AAD0Dull);

// The renderer constructed last. Its destructor clears the pointer if it still names that
// renderer, so destroying an older one leaves a newer one reachable.
WorldRenderer* g_instance = nullptr;
WorldRenderHost g_defaultHost;
// Null selects the default host above.
WorldRenderHost* g_host = nullptr;

// The crowd factors' targets by level.
constexpr std::array<std::array<float, 3>, 3> kCrowdTargets{
    {{1.0f, 1.0f, 1.0f}, {0.8f, 0.6f, 0.4f}, {0.6f, 0.4f, 0.2f}}};

// Weather kind 1 is rain and 2 is snow. "none" keeps the override on with kind 0, which forces dry
// weather, while "off" lifts the override and lets the environment decide again. An unknown word
// changes nothing and still reports success.
bool OverrideWeatherCommand(const ConsoleArgumentList& args)
{
    WorldRenderer* renderer = WorldRenderer::GetInstance();
    if (renderer == nullptr || args.Count() == 0) return false;
    std::string word(args[0].CStr());
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can be.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word == "rain")
        renderer->SetWeatherOverride(true, 1);
    else if (word == "snow")
        renderer->SetWeatherOverride(true, 2);
    else if (word == "none")
        renderer->SetWeatherOverride(true, 0);
    else if (word == "off")
        renderer->SetWeatherOverride(false, 0);
    return true;
}

} // namespace

// UpdateStreaming ticks these in array order, so the order is part of the behaviour: the physics
// clock is updated before the physics system advances, and resident landblocks come last.
const std::array<CLSID, kStreamingServiceCount> kStreamingServices{kBlenderService, PhysicsClock::ClassId,
                                                                   PhysicsSystem::ClassId, CLSID_FixedStepTicker,
                                                                   CLSID_ClientLandBlockManager};

// ---------------------------------------------------------------- the host

double WorldRenderHost::GetFrameTime()
{
    // Relaxed ordering is enough because the time is read as a value on its own and nothing else
    // is published through it.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

// A successful lookup hands out a counted reference. It is given back at once, since the question
// is merely whether the service exists.
bool WorldRenderHost::IsServiceRegistered(const CLSID& service)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* found = nullptr;
    if (registry == nullptr || registry->Lookup(service, &found) < 0 || found == nullptr) return false;
    found->Release();
    return true;
}

void WorldRenderHost::TickService(const CLSID& service)
{
    // Maps a service id to the call that advances it. An id outside this chain does nothing, so a
    // new entry in the streaming list also needs a branch here.
    if (service == kBlenderService) {
        AdvanceEntityFrameUpdates();
    } else if (service == PhysicsClock::ClassId) {
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->Update();
    } else if (service == PhysicsSystem::ClassId) {
        if (PhysicsSystem* system = PhysicsSystem::GetService()) system->Advance();
    } else if (service == CLSID_FixedStepTicker) {
        ServiceRegistry* registry = ServiceRegistry::Get();
        void* found = nullptr;
        // The ticker is looked up anew on each call and its reference returned after the step, so
        // the host holds no pointer to it between frames.
        if (registry != nullptr &&
            registry->LookupInterface(CLSID_FixedStepTicker, UpdateClock::InterfaceId, &found) >= 0 && found) {
            static_cast<UpdateClock*>(found)->Advance();
            static_cast<UpdateClock*>(found)->Release();
        }
    } else if (service == CLSID_ClientLandBlockManager) {
        UpdateResidentLandblocks();
    }
}

bool WorldRenderHost::CreateGameClock()
{
    return GameTime::Create();
}

CelestialBodyWorld* WorldRenderHost::GetCelestialBodyWorld()
{
    return &GetEngineCelestialBodyWorld();
}

SkyDataSource* WorldRenderHost::GetSkyData()
{
    return &GetDatabaseSkyData();
}

SkyTerrainSource* WorldRenderHost::GetSkyTerrain()
{
    return &GetDatabaseSkyTerrain();
}

std::uint32_t WorldRenderHost::CountPlayersAround()
{
    const WorldEntityFactory* entities = GetEntityFactory();
    // A negative count becomes 0 before the cast. Without that, -1 would turn into 4294967295
    // players and drive the crowd level to its top.
    return entities != nullptr ? static_cast<std::uint32_t>(std::max(0, entities->GetPlayerEntityCount())) : 0;
}

RenderDevice* WorldRenderHost::GetDevice()
{
    return GetCurrentRenderDevice();
}

WorldLandscapeBuilder* WorldRenderHost::GetLandscapeBuilder()
{
    return &GetSceneLandscapeBuilder();
}

Scene* WorldRenderHost::GetScene()
{
    return GetSceneCullingScene();
}

bool WorldRenderHost::GiveSunToVolumetricLight(const Position& sun, const EnvColour& colour)
{
    VideoPost* stage = GetVideoPost();
    if (stage == nullptr) return false;
    // The displacement from the render origin's block to the sun's block, plus the sun's offset
    // inside its own block, gives the position in the coordinates the scene is drawn in.
    const Vec3 at = GetSceneTransformState().renderOrigin.BlockDisplacement(sun) + sun.frame.origin;
    return stage->ApplyVolumeLight({at.x, at.y, at.z}, colour);
}

namespace {
constexpr std::uint32_t kMovingLight = 2;
} // namespace

double SceneSkyLightWorld::GetFrameTime()
{
    return GetWorldRenderHost().GetFrameTime();
}

// The scene places only lights with a reach, so the sun itself is handed to each frame as the
// key light instead.
void SceneSkyLightWorld::AddToScene(LightSource& light)
{
    Scene* scene = GetWorldRenderHost().GetScene();
    // A light that already has a scene entry is left alone, so repeated calls do not place it
    // twice.
    if (light.sceneEntry != nullptr || scene == nullptr || !Scene::IsLiveScene(scene)) return;
    scene->CreateObject(static_cast<LightSourcePort*>(&light), SceneObject::KindLight, kMovingLight, 0, 0, 0, false);
}

void SceneSkyLightWorld::RemoveFromScene(LightSource& light)
{
    SceneObject* object = light.sceneEntry;
    if (object == nullptr) return;
    // The entry is cleared before the removal, and also when the owning scene is no longer live
    // and the removal is skipped. Either way the light can be placed again later.
    light.sceneEntry = nullptr;
    if (object->scene != nullptr && Scene::IsLiveScene(object->scene)) object->scene->RemoveObject(object);
}

void WorldRenderHost::CollectFirstPersonEntities(std::vector<WorldEntity*>& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The player comes first and the attached entities after it. Without a player the list stays
    // as it was given.
    out.push_back(player);
    if (const HierarchyComponent* tree = GetHierarchyComponent(player)) tree->CollectDescendants(out);
}

void WorldRenderHost::RefreshEntityRenderObject(WorldEntity& entity)
{
    ::RefreshEntityRenderObject(&entity);
}

// Reports the cells seen from a cell and whether the outside is among them. The outside marker is
// turned into the flag and never appears in the list. Both outputs are cleared first, so a cell
// that is not resident gives false with an empty list.
bool WorldRenderHost::GetCellVisibility(const CellLocation& cell, std::vector<std::uint16_t>& visible,
                                        bool& seesOutside)
{
    visible.clear();
    seesOutside = false;
    const ClientLandBlockManager* cells = GetClientLandBlockManager();
    const EnvCell* found = cells != nullptr ? cells->FindCell(cell) : nullptr;
    if (found == nullptr || found->record == nullptr) return false;
    found->record->visibleCells.ForEach([&](std::uint16_t id) {
        if (id == CellOutside)
            seesOutside = true;
        else
            visible.push_back(id);
        return true;
    });
    // A cell linked directly to the outside counts as seeing it even when its visible list does
    // not name it.
    for (const CellLink& link : found->record->links)
        if (link.cellID == CellOutside) seesOutside = true;
    return true;
}

bool WorldRenderHost::GetCellProperty(const CellLocation& cell, std::uint32_t id, PropertyValue& out)
{
    const ClientLandBlockManager* cells = GetClientLandBlockManager();
    // A cell that is not resident looks the same to callers as one without the property, and they
    // fall back to their defaults in both cases.
    const EnvCell* found = cells != nullptr ? cells->FindCell(cell) : nullptr;
    return found != nullptr && found->properties.Get(id, out);
}

bool WorldRenderHost::GetPlayerProperty(std::uint32_t id, PropertyValue& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && EntityProperties::Inq(player, id, out);
}

void WorldRenderHost::SetWorldFloatProperty(std::uint32_t id, float value)
{
    PropertyValue property(id);
    if (!property.SetFloat(value)) return;
    // The property source comes with a counted reference that has to be released after use.
    // Without a source the value is dropped.
    if (WorldPropertySource* world = GetWorldPropertySource()) {
        world->Set(property);
        world->Release();
    }
}

void WorldRenderHost::SetWorldDataIDProperty(std::uint32_t id, DID value)
{
    PropertyValue property(id);
    if (!property.SetInlineWord(value)) return;
    if (WorldPropertySource* world = GetWorldPropertySource()) {
        world->Set(property);
        world->Release();
    }
}

namespace {
// What was bound before the reflection view took the shared half-screen target.
std::array<SurfacePort*, 3> g_beforeReflection{};

// Clearing the pointer after the release makes a second call on the same slot harmless to the
// reference count.
void ReleaseSurface(SurfacePort*& surface)
{
    if (surface != nullptr) surface->Release();
    surface = nullptr;
}

// Binds a colour texture and depth surface for an extra view, keeping what was bound.
bool BindExtraViewTarget(RenderDevice* device, TexturePort* colour, Surface* depth)
{
    if (device == nullptr || colour == nullptr) return false;
    // The targets in use are held by references of their own, because binding others may drop the
    // device's. There is one set of saved slots for the reflection and the static shadow view, so
    // the two cannot be nested: a view must be unbound before the next is bound.
    for (std::uint32_t i = 0; i < 3; ++i) {
        ReleaseSurface(g_beforeReflection[i]);
        g_beforeReflection[i] = device->GetBoundTarget(i);
        if (g_beforeReflection[i] != nullptr) g_beforeReflection[i]->AddRef();
    }
    // After a failed bind the saved references are dropped here, so the caller must skip the
    // unbind. Both views do so by returning early.
    if (device->BindRenderTargetTextures(colour, nullptr, depth)) return true;
    for (SurfacePort*& target : g_beforeReflection)
        ReleaseSurface(target);
    return false;
}

void RestoreExtraViewTarget(RenderDevice* device)
{
    // The old targets are bound again before their references are released. In the opposite order
    // a surface could be destroyed before the device took it back.
    if (device != nullptr)
        device->BindRenderTargets(g_beforeReflection[0], g_beforeReflection[1], g_beforeReflection[2]);
    for (SurfacePort*& target : g_beforeReflection)
        ReleaseSurface(target);
}
} // namespace

bool WorldRenderHost::BindReflectionTarget()
{
    // The target and its depth surface are made on demand. If either cannot be made nothing is
    // bound, and the frame has no reflection.
    if (!EnsureHalfScreenTarget() || !EnsureHalfScreenDepth()) return false;
    return BindExtraViewTarget(GetDevice(), GetHalfScreenTarget(), GetHalfScreenDepth());
}

void WorldRenderHost::UnbindReflectionTarget()
{
    RestoreExtraViewTarget(GetDevice());
}

TexturePort* WorldRenderHost::GetReflectionTexture()
{
    return GetHalfScreenTarget();
}

bool WorldRenderHost::CanDrawStaticShadows()
{
    return GetDevice() != nullptr && EnsureStaticShadowMap() && EnsureStaticShadowDepth();
}

bool WorldRenderHost::BindStaticShadowTarget()
{
    if (!EnsureStaticShadowMap() || !EnsureStaticShadowDepth()) return false;
    return BindExtraViewTarget(GetDevice(), GetStaticShadowMap(), GetStaticShadowDepth());
}

void WorldRenderHost::UnbindStaticShadowTarget()
{
    RestoreExtraViewTarget(GetDevice());
    // The mark says that the map now holds a drawn picture, so this belongs after the drawing and
    // not on a path that gave the view up.
    MarkStaticShadowMapRendered();
}

SkyLightWorld& WorldRenderHost::GetSkyLightWorld()
{
    static SceneSkyLightWorld world;
    return world;
}

std::unique_ptr<WeatherEmitter> WorldRenderHost::LoadWeatherEmitter(DID system)
{
    return LoadParticleWeatherEmitter(system);
}

// The host is borrowed and must outlive its use; null brings the default back. A renderer takes
// its landscape builder and sky sources from the host while it is constructed, so a host set
// afterwards does not reach those parts.
void SetWorldRenderHost(WorldRenderHost* host)
{
    g_host = host;
}

WorldRenderHost& GetWorldRenderHost()
{
    return g_host != nullptr ? *g_host : g_defaultHost;
}

// ---------------------------------------------------------------- rules

std::uint32_t NextCrowdLevel(std::uint32_t level, std::uint32_t n)
{
    // The thresholds for going up lie above those for coming down, so a count hovering near one
    // does not flip the level. From level 0, 41 players give level 1, 35 keep it and 29 drop it
    // again. A call moves at most one level: 200 players take 0 to 1, and the next call takes 1 to
    // 2.
    switch (level) {
    case 0: return n > 40 ? 1 : 0;
    case 1: return n < 30 ? 0 : (n > 90 ? 2 : 1);
    default: return n < 80 ? 1 : 2;
    }
}

std::uint32_t ReflectionLevel(std::uint32_t surfaceReflections, bool dialBack)
{
    if (!dialBack) return surfaceReflections;
    // The subtraction is done signed so that small settings go negative and clamp to 1 instead of
    // wrapping to a huge number. With graphics dialled back, 0, 1, 2 and 3 all give 1, 4 gives 2,
    // and 6 or more give 4.
    const std::int64_t lowered = static_cast<std::int64_t>(surfaceReflections) - 2;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(lowered, 1, 4));
}

float BloomAmount(float intensity, float shading0, bool& on)
{
    // The intensity is capped at 2 before scaling: intensity 3 with shading 0.5 gives 1.0. An
    // amount of 0.001 or less switches the glow off, though the small value is still returned.
    const float amount = std::min(intensity, 2.0f) * shading0;
    on = amount > 0.001f;
    return amount;
}

EnvColour BoostedAmbient(const EnvColour& a, float boost)
{
    // The boost is added to red, green and blue and capped at 1, so 0.9 with a boost of 0.25 gives
    // 1.0. Alpha gets the cap but no boost.
    return {std::min(a[0] + boost, 1.0f), std::min(a[1] + boost, 1.0f), std::min(a[2] + boost, 1.0f),
            std::min(a[3], 1.0f)};
}

// Builds the mirror about the plane n·p + d = 0, for row vectors with the translation in the last
// row. The normal must have unit length. For n = (0, 0, 1) and d = -5, the plane z = 5, the z
// scale is -1 and the z translation 10, so a point at z = 8 lands at z = 2.
Matrix4 ReflectionMatrix(const Vec3& n, float d)
{
    Matrix4 m;
    const float v[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = (i == j ? 1.0f : 0.0f) - 2.0f * v[i] * v[j];
    for (int j = 0; j < 3; ++j)
        m.m[3][j] = -2.0f * d * v[j];
    return m;
}

bool ReflectionPossible(bool underwater, bool videoPostEffects, std::uint32_t surfaceReflections,
                        bool postEffectsReflect, std::uint32_t hardwareClass)
{
    // FindReflectionPlane asks this before it collects planes, so a frame that cannot have a
    // reflection does not pay for the search.
    return !underwater && videoPostEffects && surfaceReflections != 0 && postEffectsReflect && hardwareClass > 2;
}

// Picks, among the planes the camera is in front of and that lie in the frustum, the one whose
// bounds centre is nearest. On equal distances the earlier candidate stays, so the order of the
// list matters. With no usable plane the choice comes back with found unset.
ReflectionPlaneChoice ChooseReflectionPlane(const std::vector<ReflectionPlaneCandidate>& planes, const Vec3& camera,
                                            bool outdoors)
{
    ReflectionPlaneChoice choice;
    float nearest = 0.0f;
    std::size_t found = 0;
    bool plainKind = false;
    for (const ReflectionPlaneCandidate& plane : planes) {
        // This is noted before the visibility tests, so a plane of this kind affects the
        // reflection pass even when it is itself rejected below.
        if (plane.kind == 128) plainKind = true;
        const float side =
            plane.normal.x * camera.x + plane.normal.y * camera.y + plane.normal.z * camera.z + plane.distance;
        // The small negative tolerance keeps a plane the camera lies on from dropping out through
        // rounding.
        if (side < -0.0002f || !plane.inFrustum) continue;
        const Vec3 to{plane.boundsCentre.x - camera.x, plane.boundsCentre.y - camera.y,
                      plane.boundsCentre.z - camera.z};
        const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        ++found;
        if (!choice.found || distance < nearest) {
            choice.found = true;
            choice.normal = plane.normal;
            choice.distance = plane.distance;
            nearest = distance;
        }
    }
    // The reflection pass is skipped when no candidate has kind 128 and there are not several
    // usable planes outdoors. Two usable planes outdoors therefore need the pass, while the same
    // two seen from inside do not.
    choice.withoutReflectionPass = !plainKind && !(found > 1 && outdoors);
    return choice;
}

// Expects a freshly reset description, because the first reflection parameter is scaled in place;
// filling the same description twice would scale it twice.
void FillReflectionDescription(const ReflectionViewInputs& in, const WorldRenderOptionValues& options,
                               const EnvironmentState& e, SceneRenderParams& d)
{
    d.reflectionView = true;
    d.showSky = in.cameraAllowsSky && options.DrawSky && in.skyVisible;
    bool landscape = in.landscape;
    // The cheapest reflection shows the sky alone where there is sky to show.
    if (in.surfaceReflections == 1 && d.showSky && in.landscape) landscape = false;
    // The local landscape flag governs terrain, ceiling, floor and water together. Entities and
    // cell meshes follow their console switches and do not depend on it.
    d.landscapePresent = landscape && options.DrawLandscape;
    d.showLandscape = d.landscapePresent;
    d.showCeiling = landscape && options.DrawCeiling;
    d.showFloor = landscape && options.DrawFloor;
    d.showWater = landscape && options.DrawLandscapeWater;
    d.showClass1Entities = options.DrawDynamicEntities;
    d.showOtherEntities = options.DrawStaticEntities;
    d.showCells = options.DrawCellMeshes;
    d.lowDetail = in.materialDetail == 1 && in.surfaceReflections >= 4;
    d.reflectionLevel = ReflectionLevel(in.surfaceReflections, in.dialBack);
    // Lower levels weaken the reflection. The second parameter is the strength later handed to the
    // post effects: 0.4 for levels 1 and 2, 0.6 for level 3, and 1.0 otherwise. A surface setting
    // of 5 with graphics dialled back becomes level 3, so the first parameter is halved and the
    // strength is 0.6.
    if (d.reflectionLevel == 1 || d.reflectionLevel == 2) {
        d.reflectionParams[0] *= 0.25f;
        d.reflectionParams[1] = 0.4f;
    } else if (d.reflectionLevel == 3) {
        d.reflectionParams[0] *= 0.5f;
        d.reflectionParams[1] = 0.6f;
    } else {
        d.reflectionParams[1] = 1.0f;
    }
    d.fogEnabled = e.fogOn;
    d.fogColour = e.fogColour;
    d.fogStart = e.fogNear;
    d.fogEnd = e.fogFar;
    d.denseFog = e.skyFogOn;
    d.fogDensity = e.skyFogAmount;
}

// Builds a scene camera from a view, with the given matrix as its transform when there is one. The
// reflection view passes the mirrored matrix, the main view its own frame.
SceneCamera ViewSceneCamera(const WorldSceneView& view, const Matrix4* transform)
{
    SceneCamera camera;
    if (transform != nullptr)
        camera.SetTransform(view.camera, *transform);
    else
        camera.cellLocation = view.camera;
    // The world position stays that of the real viewer even when the transform is mirrored.
    camera.worldPosition = view.camera;
    // A far clip at or below the near distance, like a field of view of zero below, counts as not
    // given and leaves the camera's own default.
    if (view.farClip > camera.nearDistance) camera.SetFarDistance(view.farClip);
    if (view.fieldOfView > 0.0f) camera.fieldOfView = view.fieldOfView;
    return camera;
}

bool StaticShadowsPossible(std::uint32_t option, std::uint32_t hardwareClass, bool supported)
{
    return option != 0 && hardwareClass > 2 && supported;
}

SceneCamera StaticShadowCamera(const CellLocation& centre)
{
    SceneCamera camera;
    // The box is 80 units wide in x and z and reaches from 0 to 1000 in y. It is fixed to the
    // landscape's centre and not to the viewer, so moving the view does not invalidate a map while
    // the centre stays.
    camera.SetOrthographicBox(centre.GetOffset(), {-40.0f, 0.0f, -40.0f}, {40.0f, 1000.0f, 40.0f}, Matrix4::Identity(),
                              Matrix4::Identity(), centre);
    camera.worldPosition.AssignLocation(centre);
    return camera;
}

// Appends the instance ids of the picked entities to the list without clearing it or dropping
// repeats. Imposter groups count as the entity they stand for, and hits without an entity, a
// component or an id are passed over.
void CollectPickedInstances(const Buffer<SceneObject*>& hits, std::vector<InstanceID>& out)
{
    for (std::uint32_t i = 0; i < hits.Count(); ++i) {
        SceneObject* object = hits[i];
        if (object == nullptr) continue;
        // Terrain and cell geometry block the pick: entities listed after such a hit are not
        // reported. The result therefore depends on the order of the hits.
        if (object->kind == SceneObject::KindCell || object->kind == SceneObject::KindLandscape) break;
        const EntitySceneObject* entity = nullptr;
        if (object->kind == SceneObject::KindEntity)
            entity = static_cast<const EntitySceneObject*>(object);
        else if (object->kind == SceneObject::KindImposterGroup)
            entity = static_cast<const ImposterGroupSceneObject*>(object)->entity;
        if (entity == nullptr || entity->component == nullptr) continue;
        const InstanceID id = entity->component->OwnerInstanceID();
        if (id != 0) out.push_back(id);
    }
}

float FarClipDistance(bool indoors, bool skyVisible, const EnvironmentState& environment)
{
    // Being indoors wins over a visible sky. Without sky the limit is 960, drawn in by fog: a fog
    // end of 300 gives 300, while one of 1500 leaves 960.
    if (indoors) return 480.0f;
    if (skyVisible) return 2500.0f;
    float distance = 960.0f;
    if (environment.fogOn) distance = std::min(distance, environment.fogFar);
    return distance;
}

// ---------------------------------------------------------------- the object

WorldRenderer* WorldRenderer::GetInstance()
{
    return g_instance;
}

// Sets up the state that needs no device work and makes this renderer the global instance. The
// last numbers given to the two slots, 2 and 1, are the sky keys that Reset and the selectors also
// fall back to.
WorldRenderer::WorldRenderer()
    : m_landscape(GetWorldRenderHost().GetLandscapeBuilder(), GetWorldRenderHost().GetLandscapeQueries()),
      m_slotA(GetWorldRenderHost().GetSkyData(), GetWorldRenderHost().GetSkyTerrain(), 2,
              GetWorldRenderHost().GetCelestialBodyWorld()),
      m_slotB(GetWorldRenderHost().GetSkyData(), GetWorldRenderHost().GetSkyTerrain(), 1,
              GetWorldRenderHost().GetCelestialBodyWorld())
{
    const double now = GetWorldRenderHost().GetFrameTime();
    for (DampedFloat& factor : m_crowdFactors) {
        // The factors start at 1, which leaves the draw, shadow and detail distances uncut until a
        // crowd is counted.
        factor.halfLife = kDampingHalfLife;
        factor.SetImmediate(1.0f, now);
    }
    // This runs before the options are registered, so the starting environment uses the struct's
    // own fog default. A value waiting in the console shows from the first update on.
    m_environment = BuildEnvironmentState(m_skyInput, m_overrides, false, m_options.EnableDistanceFog);
    RegisterWorldRenderOptions(m_options, &OverrideWeatherCommand);
    // The world starts calm; the wind follows the environment from the first frame.
    SetAmbientVector(Vec3(0.0f, 0.0f, 0.0f));
    // The previous wind source is kept so that the destructor can put it back, provided nobody has
    // replaced ours in the meantime.
    m_previousWindSource = GetWorldWindSource();
    GetWorldWindSource() = &AmbientWorldWind;
    g_instance = this;
}

// Must cope with a renderer that was never initialised or never shut down. The global hooks are
// compared before they are cleared, so one that another owner has installed since stays in place.
WorldRenderer::~WorldRenderer()
{
    // The scene the cells entered goes with the renderer.
    GetWorldCellScene().Update(nullptr);
    ReleaseSkyLights();
    ReleaseLandscapeTopDown();
    if (g_instance == this) g_instance = nullptr;
    if (GetWorldWindSource() == &AmbientWorldWind) GetWorldWindSource() = m_previousWindSource;
    // A renderer released without its shutdown must not leave the scene asking its light.
    if (GetEntityDrawSettings().ambient == &m_ambientLight) GetEntityDrawSettings().ambient = nullptr;
    if (GetShadowGroundQuery() == &m_shadowGround) SetShadowGroundQuery(nullptr);
    // The console holds raw addresses into m_options. Members are destroyed after this body ends,
    // so the variables have to be unregistered here while the addresses are still good.
    UnregisterWorldRenderOptions();
}

// Follows the COM rules: a null out pointer is an error, an unknown interface clears the output,
// and success adds a reference the caller has to release.
HRESULT WorldRenderer::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<WorldRender*>(this);
    return S_OK;
}

std::uint32_t WorldRenderer::Release()
{
    // fetch_sub returns the count before the subtraction, so one less is what remains and just one
    // caller sees 0. The local copy is returned because the members may be gone by then.
    const std::uint32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

// The failing returns come before the global hooks are installed, so a failed start leaves none of
// them pointing here. What was already made, such as the game clock and the precipitation set, is
// taken down by Shutdown.
bool WorldRenderer::Initialize()
{
    if (!m_landscape.Init()) return false;
    if (!GetWorldRenderHost().CreateGameClock()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                         "WorldRender::Initialize: no usable game-time description, no game clock\n");
        return false;
    }
    // The host may supply the world that precipitation asks its questions of. Otherwise the
    // renderer owns one built on its own landscape grid.
    PrecipitationWorld* world = GetWorldRenderHost().GetPrecipitationWorld();
    if (world == nullptr) {
        m_ownPrecipitationWorld = std::make_unique<EnginePrecipitationWorld>(&m_landscape);
        world = m_ownPrecipitationWorld.get();
    }
    m_precipitation = std::make_unique<PrecipitationSet>(*world);
    // A field whose texture does not load only stays undrawn; one without buffers stops the
    // renderer.
    const bool rainTexture = m_precipitation->rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain());
    const bool snowTexture = m_precipitation->snow.Init(PrecipitationField::kSnowTexture, PrecipitationParams::Snow());
    for (const PrecipitationField* field : {&m_precipitation->rain, &m_precipitation->snow})
        if (field->GetVertexBuffer() == nullptr || field->GetIndexBuffer() == nullptr) return false;
    if (!rainTexture || !snowTexture)
        LogPrintfChannel(kLogLevelRuntime, kLogChannelDefault,
                         "WorldRender::Initialize: precipitation texture missing (rain %s, snow %s)\n",
                         rainTexture ? "loaded" : "missing", snowTexture ? "loaded" : "missing");
    // The weather's sounds by key of DID map 15; a key that does not resolve stays silent.
    const auto sound = [](std::uint32_t key) {
        DID id = InvalidDID;
        return TryLookupMappedDID(15, key, id) ? id : InvalidDID;
    };
    m_weather.rainLoop = sound(WeatherEffects::kRainLoopKey);
    for (std::size_t i = 0; i < m_weather.distantThunder.size(); ++i)
        m_weather.distantThunder[i] = sound(WeatherEffects::kDistantThunderKeys[i]);
    for (std::size_t i = 0; i < m_weather.claps.size(); ++i)
        m_weather.claps[i] = sound(WeatherEffects::kClapKeys[i]);
    std::size_t emitters = 0;
    for (std::size_t i = 0; i < kWeatherEmitterCount; ++i) {
        const DID system = sound(kWeatherEmitterKeys[i]);
        // A system that does not resolve or load leaves a null entry at its index. Indices stay
        // aligned with the key table, and the count gathered here goes to the log alone.
        m_weather.emitters[i] = system != InvalidDID ? GetWorldRenderHost().LoadWeatherEmitter(system) : nullptr;
        if (m_weather.emitters[i] != nullptr) ++emitters;
    }
    // The scene's shadow set lights the near blocks' light maps through it.
    SetLandscapeTopDownDevice(&m_topDown);
    // The block objects' physics visual meshes show the resident landblocks' collision shapes.
    SetLandscapeCollisionSource(&m_collisionShapes);
    // From here on setting changes are acted upon, and Shutdown writes its report.
    m_initialised = true;
    // Objects standing on the terrain take the landscape's light from here on.
    GetEntityDrawSettings().ambient = &m_ambientLight;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldRender::Initialize: objects standing on the terrain take the landscape's light as their "
                     "ambient light\n");
    // Objects the scene took before the renderer ran derive their proxies, fades and flags
    // anew under its settings.
    InitializeSceneObjects("WorldRender::Initialize");
    // The shadow set's sun volumes end a little below the ground their casters stand on.
    SetShadowGroundQuery(&m_shadowGround);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldRender::Initialize: cached sun shadow volumes are clipped at the ground below their "
                     "casters\n");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldRender::Initialize: world renderer initialised (%zu options, sky colour %.2f %.2f %.2f, "
                     "%zu of %zu weather emitters)\n",
                     kWorldRenderOptionCount, static_cast<double>(GetSkyColour()[0]),
                     static_cast<double>(GetSkyColour()[1]), static_cast<double>(GetSkyColour()[2]), emitters,
                     static_cast<std::size_t>(kWeatherEmitterCount));
    return true;
}

// Takes apart what Initialize built and may follow a failed start. The report is then skipped,
// while the releases work on whatever was made. The report comes first because it reads counters
// and the landscape that are released further down.
void WorldRenderer::Shutdown()
{
    m_weather.StopRainSound(GetWorldRenderHost().GetWeatherSounds());
    if (m_initialised) {
        const WorldLandscapeBuilder* builder = GetWorldRenderHost().GetLandscapeBuilder();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %u frames drawn, %llu block meshes built, %llu block meshes drawn\n",
                         m_framesDrawn,
                         static_cast<unsigned long long>(builder != nullptr ? builder->CountBlockBuilds() : 0),
                         static_cast<unsigned long long>(builder != nullptr ? builder->CountBlockDraws() : 0));
        const LandscapeLayerCounts layers = GetLandscapeLayerCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %llu terrain layers built (%llu blended by a mask, %llu masks "
                         "refused) of %u terrain types, ground from %.1f to %.1f\n",
                         static_cast<unsigned long long>(layers.layers), static_cast<unsigned long long>(layers.masked),
                         static_cast<unsigned long long>(layers.masksRefused), layers.terrainTypes,
                         static_cast<double>(layers.lowest), static_cast<double>(layers.highest));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldRender::Shutdown: %llu entity meshes drawn\n",
                         static_cast<unsigned long long>(CountEntityMeshDraws()));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %llu weather placements with gravity and wind refreshed\n",
                         static_cast<unsigned long long>(CountWeatherForceRefreshes()));
        const MeshBatchDrawCounts& batches = GetMeshBatchDrawCounts();
        LogPrintfChannel(
            kLogLevelInfo, kLogChannelDefault,
            "WorldRender::Shutdown: %llu mesh passes drawn, %llu passes refused, %llu draws refused; "
            "%llu batches without a pass, %llu without a material, %llu at zero alpha\n",
            static_cast<unsigned long long>(batches.passesDrawn), static_cast<unsigned long long>(batches.passRefused),
            static_cast<unsigned long long>(batches.drawRefused), static_cast<unsigned long long>(batches.withoutPass),
            static_cast<unsigned long long>(batches.withoutMaterial), static_cast<unsigned long long>(batches.invisible));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %llu material instance values without a definition\n",
                         static_cast<unsigned long long>(CountUndefinedInstanceProperties()));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %u landscape light map bakes (%zu patches in the last, %u texels a "
                         "side), %u failed\n",
                         m_lightMapBaker.CountBakes(), m_lightMapBaker.CountLastPatches(), m_lightMapBaker.GetSize(),
                         m_lightMapBaker.CountFailures());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %u reflection views drawn, %u static shadow views drawn\n",
                         m_reflectionViewsDrawn, m_shadowViewsDrawn);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldRender::Shutdown: %u post-effects refreshes\n",
                         m_postEffectsRefreshes);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %u mirrors in the last search, %u reflection views with the "
                         "reflection pass, %u casters in the last static shadow view, %u static shadow map releases\n",
                         m_reflectionCandidates, m_reflectionPassViews, m_lastShadowCasters, m_shadowMapReleases);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %llu ground queries under objects for their ambient light, %llu "
                         "landscape light samples, %llu of them shadowed, %u static shadow map copies read back\n",
                         static_cast<unsigned long long>(m_ambientLight.CountGroundQueries()),
                         static_cast<unsigned long long>(m_ambientLight.CountSamples()),
                         static_cast<unsigned long long>(m_ambientLight.CountShadowedSamples()),
                         m_landscape.CountShadowCopies());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: %llu ground probes under cached shadow casters, %llu answered\n",
                         static_cast<unsigned long long>(m_shadowGround.CountProbes()),
                         static_cast<unsigned long long>(m_shadowGround.CountAnswers()));
        const WorldLandscape* landscape = m_landscape.GetWorldLandscape();
        // True implies that a landscape exists, so the sprite count below is read through a
        // pointer that was checked here.
        const bool painter = landscape != nullptr && landscape->GetSpritePainter() != nullptr;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Shutdown: distant sprite painter %s, %zu distant sprites\n",
                         landscape == nullptr ? "without a landscape"
                         : painter            ? "ready"
                                              : "not drawable here",
                         painter ? landscape->GetSpriteCount() : std::size_t{0});
        if (GameTime* clock = GameTime::Get()) {
            WorldPropertySource* source = GetWorldPropertySource();
            const bool published = source != nullptr && source->Has(GameTime::kPropertyTimeOfDay);
            // The source's reference is returned before the log call; the flag keeps the answer.
            if (source != nullptr) source->Release();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "WorldRender::Shutdown: game clock at time of day %.3f (day %d, %s, day length %.0f s), "
                             "%s on the world\n",
                             static_cast<double>(clock->GetTimeOfDayValue()), GameTime::GetAbsoluteDay(),
                             GameTime::IsNight() ? "night" : "day", static_cast<double>(clock->GetDesc().dayLength),
                             published ? "published" : "not published");
        }
    }
    // The clock lives as long as the renderer that created it: its world properties go with it.
    GameTime::Destroy();
    // The light and ground hooks go before the landscape is cleared below, so scene objects do not
    // sample light from a grid that is being emptied.
    if (GetEntityDrawSettings().ambient == &m_ambientLight) GetEntityDrawSettings().ambient = nullptr;
    if (GetShadowGroundQuery() == &m_shadowGround) SetShadowGroundQuery(nullptr);
    m_initialised = false;
    // The receivers are borrowed pointers, so dropping the list deletes nothing. Results not yet
    // delivered are lost.
    m_pickRequests.clear();
    m_pickResults.clear();
    m_lightMapBaker.Release();
    ReleaseLandscapeTopDown();
    m_landscape.Clear();
    // The precipitation fields were built on a precipitation world, which may be the renderer's
    // own. The fields therefore go before that world.
    m_precipitation.reset();
    m_ownPrecipitationWorld.reset();
    for (auto& emitter : m_weather.emitters)
        emitter.reset();
}

// Stores the request alone. It takes effect when UpdateFrame next builds the environment state.
void WorldRenderer::SetWeatherOverride(bool on, std::uint32_t kind)
{
    m_overrides.weatherOverride = on;
    m_overrides.weatherKind = kind;
}

namespace {

// Cell properties of the wrong type count as absent.
bool ColourProperty(const PropertyValue& value, EnvColour& out)
{
    Color c;
    // The output is written on success alone, so a caller's earlier colour survives a property of
    // another type.
    if (value.GetType() != PropertyType::Color || !value.GetVector4(c)) return false;
    out = {c.r, c.g, c.b, c.a};
    return true;
}

bool FloatProperty(const PropertyValue& value, float& out)
{
    return value.GetType() == PropertyType::Float && value.GetFloat(out);
}

bool EnumProperty(const PropertyValue& value, std::uint32_t& out)
{
    const PropertyType type = value.GetType();
    // These types keep their value in the payload word, which is cut to 32 bits. Callers use the
    // result as a sky key or a switch.
    if (type != PropertyType::Enum && type != PropertyType::PropertyName && type != PropertyType::UInt32) return false;
    out = static_cast<std::uint32_t>(value.GetPayloadWord());
    return true;
}

} // namespace

// Reads the cell's ambient light, fog and sky selectors into the overrides. Everything it covers
// is reset first, so nothing of the previous cell lingers. The weather override is held in the
// same struct and left alone.
void WorldRenderer::RefreshCellEnvironment(const Position& cell, bool force)
{
    WorldRenderHost& host = GetWorldRenderHost();
    const double now = host.GetFrameTime();
    const bool sameCell = cell.blockX == m_overridePosition.blockX && cell.blockY == m_overridePosition.blockY &&
                          cell.cell == m_overridePosition.cell;
    // Rereading is held back while the interval runs and the cell is unchanged, or while both the
    // old and the new position are invalid. Stepping into another cell reads at once, without
    // waiting for the interval.
    if (!force && now - m_overrideTime < kCellRefreshInterval &&
        (sameCell || (!cell.IsLocationValid() && !m_overridePosition.IsLocationValid())))
        return;
    m_overridePosition = cell;
    m_overrideTime = now;
    EnvironmentOverrides& o = m_overrides;
    o.ambient = false;
    o.upperAmbient = o.lowerAmbient = kEnvBlack;
    PropertyValue value;
    const auto read = [&](std::uint32_t id) {
        // The value is emptied before a read so that a failed one cannot leave the previous
        // property's content behind.
        value = PropertyValue();
        return host.GetCellProperty(cell, id, value);
    };
    EnvColour colour{};
    // Either colour is enough to switch the ambient override on; the one the cell does not give
    // stays black.
    if (read(kUpperAmbientProperty) && ColourProperty(value, colour)) o.upperAmbient = colour, o.ambient = true;
    if (read(kLowerAmbientProperty) && ColourProperty(value, colour)) o.lowerAmbient = colour, o.ambient = true;
    if (read(kAmbientAddProperty) && ColourProperty(value, colour)) {
        // The addition goes on top of the colours read above, or on black when there were none,
        // and is capped at 1: 0.7 plus 0.5 gives 1.0. Alpha is not touched.
        for (EnvColour* target : {&o.upperAmbient, &o.lowerAmbient})
            for (std::size_t i = 0; i < 3; ++i)
                (*target)[i] = std::min((*target)[i] + colour[i], 1.0f);
        o.ambient = true;
    }
    std::uint32_t word = 0;
    // The first flag says that the cell has a usable fog switch and the second what it says. The
    // word 1 alone means on, so a cell can also ask for no fog.
    o.fogEnable = read(kFogEnableProperty) && EnumProperty(value, word);
    o.fogEnableValue = o.fogEnable && word == 1;
    o.fogColour = read(kFogColourProperty) && ColourProperty(value, colour);
    o.fogColourValue = o.fogColour ? colour : kEnvBlack;
    float number = 0.0f;
    o.fogNear = read(kFogNearProperty) && FloatProperty(value, number);
    // An absent distance puts the default back, so a later cell does not inherit the number of the
    // one before.
    o.fogNearValue = o.fogNear ? number : 1000.0f;
    o.fogFar = read(kFogFarProperty) && FloatProperty(value, number);
    o.fogFarValue = o.fogFar ? number : 2000.0f;
    // The sky selectors: the player's own, else the cell's, else the defaults of the slots.
    const auto selector = [&](std::uint32_t playerFirst, std::uint32_t playerSecond, std::uint32_t cellId,
                              std::uint32_t fallback) {
        std::uint32_t key = 0;
        for (const std::uint32_t id : {playerFirst, playerSecond}) {
            value = PropertyValue();
            if (host.GetPlayerProperty(id, value) && EnumProperty(value, key)) return key;
        }
        return read(cellId) && EnumProperty(value, key) ? key : fallback;
    };
    // The outdoor key is sought in two player properties, then in the cell, and ends at 2; the
    // indoor key follows the same path and ends at 1. These are requests, which the slots take up
    // when they are next updated.
    m_slotA.requestedKey = selector(kPlayerOutdoorSkyProperty, kOutdoorSkyProperty, kOutdoorSkyProperty, 2);
    m_slotB.requestedKey = selector(kPlayerIndoorSkyProperty, kIndoorSkyProperty, kIndoorSkyProperty, 1);
}

// Runs the work between frames: pick results first, then game time, object upkeep, the services in
// their fixed order and the streaming position. Moving a step changes which ones see the others'
// new state.
void WorldRenderer::UpdateStreaming(const Position& load)
{
    WorldRenderHost& host = GetWorldRenderHost();
    // Receivers may remove themselves while they are told.
    const std::vector<PickResultReceiver*> receivers = m_pickRequests;
    for (PickResultReceiver* receiver : receivers)
        if (receiver != nullptr) receiver->OnPickResult(m_pickResults);
    // Results gather here from Pick during rendering and are cleared once the receivers were told,
    // so a hit is not delivered twice.
    m_pickResults.clear();

    GameTime::Update();
    host.UpdateObjectMaintenance();
    // Services are optional. One that is not registered is passed over, and the rest still tick in
    // order.
    for (const CLSID& service : kStreamingServices)
        if (host.IsServiceRegistered(service)) host.TickService(service);
    host.SetStreamingPosition(load);

    const double now = host.GetFrameTime();
    // Distant sectors are purged at intervals and not each time. The timer restarts even when
    // there is no landscape to purge.
    if (now - m_lastPurge > kPurgeInterval) {
        if (WorldLandscape* landscape = m_landscape.GetWorldLandscape()) landscape->PurgeDistantSectors();
        m_lastPurge = now;
    }
    UpdateCrowd(now);
}

void WorldRenderer::UpdateCrowd(double now)
{
    // A console value other than zero replaces the counted players. With 100 the first call goes
    // from level 0 to 1 and aims the factors at 0.8, 0.6 and 0.4, and the next goes to level 2
    // with 0.6, 0.4 and 0.2.
    const std::uint32_t n = m_options.CrowdQualityPlayerCountOverride != 0 ? m_options.CrowdQualityPlayerCountOverride
                                                                           : GetWorldRenderHost().CountPlayersAround();
    const std::uint32_t level = NextCrowdLevel(m_crowdLevel, n);
    // Targets are set when the level changes or the factors have not started, which leaves a fade
    // in progress undisturbed.
    if (level != m_crowdLevel || !m_crowdFactors[0].IsStarted()) {
        m_crowdLevel = level;
        for (std::size_t i = 0; i < m_crowdFactors.size(); ++i)
            m_crowdFactors[i].SetTarget(kCrowdTargets[level][i], now);
    }
}

// Settles the state that PreRender and Render read. Visibility comes first because the water test,
// the sky slots and the weather depend on it. The environment is then blended and published, and
// the sky lights follow last because they are derived from the finished environment.
void WorldRenderer::UpdateFrame(bool viewJumped, const Position& view, bool, int passThrough)
{
    const double now = GetWorldRenderHost().GetFrameTime();
    // The screen's after-effects fade by the time since the last world frame, and the finished
    // ones leave the list here. (Decal volumes fade on their own table's clock.)
    AdvanceSceneFades(GetSceneAfterEffectList());
    GetWorldCellScene().Update(GetWorldRenderHost().GetScene());
    // Visibility is worked out again when the view moves or when Reset or a change of cell objects
    // has cleared the flag.
    if (!m_visibilityComputed || !(view == m_visibilityView)) ComputeVisibility(view);
    if (m_landscapeVisible && m_landscape.GetCentre().IsLocationValid()) m_landscape.UpdateForPosition(view);
    if (WorldLandscape* landscape = m_landscape.GetWorldLandscape()) landscape->RefreshDirtySectors();
    bool belowCellWater = false;
    const bool underwater =
        view.IsLocationValid() && ((m_landscapeVisible && m_landscape.IsUnderWater()) ||
                                   (GetWorldRenderHost().IsBelowCellWater(view, belowCellWater) && belowCellWater));
    // The change is remembered for a frame, since passing through the water surface makes
    // FillDescription report a camera cut.
    m_underwaterChanged = underwater != m_underwater;
    m_underwater = underwater;
    // The weather effects follow a reference near the view.
    if (!m_effectReference.IsLocationValid() || m_effectReference.region != view.region ||
        m_effectReference.blockX != view.blockX || m_effectReference.blockY != view.blockY ||
        m_effectReference.cell != view.cell || m_effectReference.instance != view.instance) {
        // The reference is an anchor that stays put while the view moves a little, so effects
        // placed about it do not shift with each step. A change of region, block, cell or instance
        // moves it at once.
        m_effectReference = view;
    } else {
        const Vec3 d = m_effectReference.VectorTo(view);
        // Squared lengths are compared, which avoids a square root; the constant is the square of
        // the allowed distance.
        if (d.x * d.x + d.y * d.y + d.z * d.z > kReferenceResetSquared) m_effectReference = view;
    }
    const bool distanceFog = m_options.EnableDistanceFog;
    RefreshCellEnvironment(view, false);
    EnvironmentState target;
    if (m_fixedSky) {
        // A fixed sky goes round both slots and builds the state directly from the stored input.
        // Pass-through or a hidden landscape selects the indoor form.
        target = BuildEnvironmentState(m_skyInput, m_overrides, !m_landscapeVisible || passThrough != 0, distanceFog);
    } else {
        m_slotA.fadeBodies = m_landscapeVisible && m_landscape.GetCentre().IsLocationValid() && m_skyVisible;
        // The cell overrides apply to the indoor slot only.
        m_slotA.Update(view, viewJumped, now, m_slotAState, [&](const SkyEnvironmentInput& in) {
            return BuildEnvironmentState(in, m_overrides, false, distanceFog);
        });
        m_slotB.Update(view, viewJumped, now, m_slotBState, [&](const SkyEnvironmentInput& in) {
            return BuildEnvironmentState(in, m_overrides, true, distanceFog);
        });
        target = passThrough != 0 || !m_landscapeVisible ? m_slotBState : m_slotAState;
    }
    // The shown environment is stepped towards the target instead of replaced by it. The jump flag
    // is passed along so that a teleport can be told from ordinary movement.
    m_transition.Step(m_environment, target, viewJumped, now);
    // The wind goes into the ambient vector, which the installed wind source reads back for
    // particles and precipitation.
    SetAmbientVector(m_environment.wind);
    // A fog end that moves by more than 80 units between updates counts as a jump and later
    // reports a camera cut: 500 to 600 does, 500 to 570 does not.
    m_environmentJumped = std::fabs(m_environment.fogFar - m_lastFogFar) > 80.0f;
    m_lastFogFar = m_environment.fogFar;
    // Sky fog this thick hides the sky, so the bodies, the clear colour and the far clip distance
    // are handled as if no sky were in view.
    if (m_environment.fogOn && m_environment.skyFogOn && m_environment.skyFogAmount > 0.99f) m_skyVisible = false;
    m_environment.lightDirection = NormaliseOrDown(m_environment.lightDirection);
    // The outdoor sky relights the terrain only where the terrain is there to be lit; the
    // landscape's refresh request then reaches the scene's objects once.
    const bool applyOutdoorSky = m_landscapeVisible && m_landscape.GetCentre().IsLocationValid();
    if (m_slotA.lightingChanged && applyOutdoorSky) {
        m_landscape.RequestRefresh();
        GetWorldRenderHost().RelightFrills();
    }
    // The request is set from the start and again by Invalidate, so the first outdoor update also
    // passes here. It is cleared before the lists are refreshed.
    if (applyOutdoorSky && m_landscape.IsRefreshRequested()) {
        m_landscape.ClearRefreshRequest();
        if (Scene* scene = GetWorldRenderHost().GetScene()) {
            scene->listsDirty = true;
            scene->RefreshLists();
        }
    }
    // With the landscape hidden, zero is published, so readers of the world properties see dry
    // weather indoors even while the environment has rain.
    PublishWeather(m_landscapeVisible ? m_environment.rain : 0.0f, m_landscapeVisible ? m_environment.snow : 0.0f);
    WeatherSounds* sounds = GetWorldRenderHost().GetWeatherSounds();
    m_weather.UpdateRainSound(sounds, m_environment.rain, m_landscapeVisible, now);
    m_weather.UpdateLightning(sounds, m_environment.shading[6], view.IsLocationValid() && view.cell != CellOutside, now,
                              m_environment);
    UpdateSkyLights(view, now);
    if (m_skyVisible) PlaceBodiesForHorizon(view);
    GetWorldRenderHost().SetWaterView(view);
}

void WorldRenderer::WeatherPassObserver::AfterCulling(const Buffer<SceneObject*>& visible,
                                                      const Buffer<SceneObject*>& deferred)
{
    if (renderer == nullptr) return;
    // Observers are told in reverse of the list order. The walk goes over the live list, so an
    // observer must not add or remove observers from inside these callbacks.
    const std::vector<SceneFrameObserver*>& observers = renderer->m_renderObservers;
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->AfterCulling(visible, deferred);
}

void WorldRenderer::WeatherPassObserver::BeforeDrawing(const Position& camera)
{
    if (renderer == nullptr) return;
    // The weather runs at the first call of a frame. The flag is set before the pass starts, and
    // Render reads it afterwards to see whether the scene got this far. The view pointer refers to
    // Render's argument and is good for the length of that call.
    if (weather && !ran && view != nullptr) {
        ran = true;
        renderer->RunWeatherPass(*view);
    }
    const std::vector<SceneFrameObserver*>& observers = renderer->m_renderObservers;
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->BeforeDrawing(camera);
}

void WorldRenderer::WeatherPassObserver::AfterDrawing(const Position& camera)
{
    if (renderer == nullptr) return;
    const std::vector<SceneFrameObserver*>& observers = renderer->m_renderObservers;
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->AfterDrawing(camera);
}

// Moves and draws rain and snow, then feeds the results to the camera, body and ambient emitters.
// It is called from within the scene render, or directly by Render when the scene did not get to
// it.
void WorldRenderer::RunWeatherPass(const WorldSceneView& view)
{
    WorldRenderHost& host = GetWorldRenderHost();
    const Quaternion& turn = view.camera.frame.rotation;
    const EnvironmentState& e = m_environment;
    // Without a landscape these defaults stand: nothing falls in the open, and both kinds fall
    // straight down.
    bool rainInOpen = false, snowInOpen = false;
    Vec3 rainFall(0.0f, 0.0f, -1.0f), snowFall(0.0f, 0.0f, -1.0f);
    if (m_landscapeVisible && m_precipitation != nullptr) {
        Position player;
        // A failed lookup leaves an empty position, whatever the call may have written.
        if (!host.GetLocalPlayerPosition(player)) player = Position();
        // The camera's axes in the world: x points right and z up, and further down y serves as
        // the viewing direction.
        const Vec3 right = turn.Rotate({1.0f, 0.0f, 0.0f});
        const Vec3 up = turn.Rotate({0.0f, 0.0f, 1.0f});
        // Snow on the ground needs a strength above 1.001, so at 1.0 flakes fall without it.
        WeatherEmitter* snowGround = e.snow > 1.001f ? m_weather.Emitter(kSnowGroundEmitter) : nullptr;
        m_precipitation->rain.Update(view.camera, player, m_effectReference, e.rain, e.precipitationColour, right, up,
                                     m_weather.Emitter(kRainImpactEmitter), m_weather.Emitter(kRainGroundEmitter),
                                     m_weather.Emitter(kRipplesEmitter), rainInOpen, m_inOpen[0]);
        m_precipitation->snow.Update(view.camera, player, m_effectReference, e.snow, e.precipitationColour, right, up,
                                     nullptr, snowGround, nullptr, snowInOpen, m_inOpen[1]);
        m_precipitation->rain.Draw();
        m_precipitation->snow.Draw();
        rainFall = m_precipitation->rain.GetFallDirection();
        snowFall = m_precipitation->snow.GetFallDirection();
    }
    m_weather.UpdateCameraWeather(view.camera, turn.Rotate({0.0f, 1.0f, 0.0f}), rainInOpen || snowInOpen, m_underwater,
                                  e.rain, e.snow, rainFall, snowFall, m_effectReference);
    if (WeatherBody* body = host.GetWeatherBody()) {
        // On frames the body does not update, its weather is left as it was and just the
        // attachments follow it. The rain on the body needs a visible landscape, an open position
        // and a strength above 0.2.
        if (body->UpdatesThisFrame())
            m_weather.UpdateBodyWeather(*body, e.rain, m_landscapeVisible && m_inOpen[0] && e.rain > 0.2f, true, true,
                                        rainFall);
        else
            body->UpdateAttachments();
    }
    m_weather.UpdateAmbientEmitters(m_effectReference);
}

// Decides whether landscape and sky show from a position, and lists the cells whose sounds can be
// heard from it. An invalid position shows neither and leaves the list empty.
void WorldRenderer::ComputeVisibility(const Position& view)
{
    m_visibilityComputed = true;
    m_visibilityView = view;
    m_soundEnvironment.clear();
    bool outdoors = view.IsLocationValid() && view.IsOutside();
    if (view.IsLocationValid()) m_soundEnvironment.push_back(view.cell);
    if (view.IsLocationValid() && !outdoors) {
        // Indoors the landscape and the sky show when a cell seen from here opens outside.
        std::vector<std::uint16_t> visible, next;
        bool seesOutside = false;
        // The search goes one step deep: the view's own cell, then the cells it can see. An
        // opening reached through two further cells does not count.
        if (GetWorldRenderHost().GetCellVisibility(view, visible, seesOutside)) {
            for (const std::uint16_t id : visible) {
                if (std::find(m_soundEnvironment.begin(), m_soundEnvironment.end(), id) == m_soundEnvironment.end())
                    m_soundEnvironment.push_back(id);
                // Once an outside opening is known the remaining cells are not queried, but the
                // loop runs on so that the sound list is complete.
                if (seesOutside) continue;
                // Visible ids belong to the same landblock, so copying the view and exchanging the
                // cell gives a full location.
                CellLocation other = view;
                other.cell = id;
                bool otherOutside = false;
                if (GetWorldRenderHost().GetCellVisibility(other, next, otherOutside) && otherOutside)
                    seesOutside = true;
            }
        }
        outdoors = seesOutside;
    }
    m_landscapeVisible = outdoors;
    m_skyVisible = outdoors;
    // The outdoor entry packs the block coordinates above a low half of 0xFFFF: block 0x12, 0x34
    // gives 0x1234FFFF. The casts come before the shifts so that a coordinate of 128 or more does
    // not shift into a sign bit.
    if (m_landscapeVisible)
        m_soundEnvironment.push_back((static_cast<std::uint32_t>(view.blockX) << 24) |
                                     (static_cast<std::uint32_t>(view.blockY) << 16) | 0xFFFFu);
    m_soundEnvironmentChanged = true;
}

void WorldRenderer::OnCellObjectAdded(SceneObject* object)
{
    if (object == nullptr) return;
    // Visibility is cached for an unmoved view, so a change in the cells has to clear the flag or
    // the old answer would stay.
    m_visibilityComputed = false;
    Scene* scene = GetWorldRenderHost().GetScene();
    Position at;
    object->GetPosition(at);
    // The companion list holds objects whose cell the scene does not know when they arrive. An
    // object whose cell is there needs no place in it, and one already listed is not added twice.
    if (scene != nullptr && scene->FindCell(MakeCellKey(at)) != nullptr) return;
    if (!CompanionHolds(object)) m_companion.push_back(object);
}

void WorldRenderer::OnCellObjectRemoved(SceneObject* object)
{
    m_visibilityComputed = false;
    // Whatever its cell now, the companion must not keep an object that is going away.
    const auto it = std::find(m_companion.begin(), m_companion.end(), object);
    if (it == m_companion.end()) return;
    *it = m_companion.back();
    // The last entry fills the gap, so removal does not shift the rest. The order of the list is
    // not kept.
    m_companion.pop_back();
}

bool WorldRenderer::CompanionHolds(const SceneObject* object) const
{
    return std::find(m_companion.begin(), m_companion.end(), object) != m_companion.end();
}

void WorldRenderer::Pick()
{
    WorldRenderHost& host = GetWorldRenderHost();
    std::int32_t x = 0, y = 0;
    if (m_fixedPick) {
        // A fixed point runs from -1 to 1 along both axes and is scaled to the viewport's size: 0
        // with a width of 1280 gives 640.
        x = static_cast<std::int32_t>((m_pickPoint[0] + 1.0f) / 2.0f * static_cast<float>(m_viewport[2]));
        y = static_cast<std::int32_t>((m_pickPoint[1] + 1.0f) / 2.0f * static_cast<float>(m_viewport[3]));
    } else if (!host.GetPickPoint(x, y)) {
        return;
    }
    Buffer<SceneObject*> hits;
    ScenePick::RunAtPoint(x, y, false, host.GetLocalPlayerSceneId(), 0, hits);
    // Hits are appended and wait until the next UpdateStreaming hands them to the receivers.
    CollectPickedInstances(hits, m_pickResults);
}

std::array<Sky*, 4> WorldRenderer::GetSkies()
{
    // The previous skies are included because a slot can still be blending away from one. Entries
    // may be null, so callers test them.
    return {m_slotA.GetCurrent(), m_slotA.GetPrevious(), m_slotB.GetCurrent(), m_slotB.GetPrevious()};
}

void WorldRenderer::PlaceBodiesForHorizon(const Position& view)
{
    const float cameraHeight = view.frame.origin.z;
    // Without a landscape the horizon is taken as level with the camera and 100 units away.
    float distance = 100.0f, height = cameraHeight;
    if (const WorldLandscape* landscape = m_landscape.GetWorldLandscape()) landscape->GetHorizon(distance, height);
    for (Sky* sky : GetSkies())
        if (sky != nullptr) sky->Bodies().PlaceForHorizon(cameraHeight, distance, height);
}

void WorldRenderer::DrawSkyBodies(const WorldSceneView& view, bool worldFrame)
{
    // The sun goes to the volumetric light when that is on; its flare is then not drawn.
    bool sunTaken = false;
    if (RenderOptions().VolumetricLight) {
        Position sun;
        EnvColour colour;
        // The outdoor slot is asked first, and the first sky that has a sun ends the search. If
        // the volumetric stage refuses the sun, the flag stays false and the flare may still be
        // drawn.
        for (Sky* sky : {m_slotA.GetCurrent(), m_slotB.GetCurrent()}) {
            if (sky == nullptr || !sky->Bodies().FindSun(view.camera, CelestialBodySet::kFlareDistance, &sun, &colour))
                continue;
            // The sun's colour is tinted by the light that is shining, so it dims together with
            // that light.
            if (m_currentLight != nullptr) {
                const float* c = m_currentLight->Light().diffuse;
                for (std::size_t i = 0; i < 3; ++i)
                    colour[i] *= c[i];
            }
            sunTaken = GetWorldRenderHost().GiveSunToVolumetricLight(sun, colour);
            break;
        }
    }
    const EnvironmentState& e = m_environment;
    // Flares need the main view above water, a sun that was not handed over, and sky fog below one
    // half. A secondary view still calls DrawFlares, with the permission false.
    m_flaresAllowed = worldFrame && !m_underwater && !sunTaken && !(e.fogOn && e.skyFogOn && e.skyFogAmount >= 0.5f);
    for (Sky* sky : GetSkies())
        if (sky != nullptr) sky->Bodies().DrawFlares(view.camera, m_flaresAllowed);
}

// Moves the sky from one light to the next. The next light is what the environment asks for, the
// current one is what shines, and the pending one keeps the environment's own light for reuse.
// Each of the three pointers owns a reference even when two name the same light.
void WorldRenderer::UpdateSkyLights(const Position& view, double now)
{
    SkyLightWorld& world = GetWorldRenderHost().GetSkyLightWorld();
    const EnvironmentState& e = m_environment;
    const bool asks = e.directLight || e.lightObject != InvalidDID;
    // True from ApplyEnvironment means the waiting light can follow the environment as it is. On
    // false it is let go and chosen again.
    if (m_nextLight == nullptr || !m_nextLight->ApplyEnvironment(e)) {
        if (m_nextLight != nullptr) m_nextLight->Release();
        m_nextLight = nullptr;
        if (e.directLight && m_pendingLight != nullptr) {
            m_nextLight = m_pendingLight;
            m_nextLight->AddRef();
            m_nextLight->ApplyEnvironment(e);
        } else if (asks) {
            // The new light's first reference belongs to m_nextLight. A direct light is also
            // stored as pending, which needs a second one. An environment that names a light
            // object leaves the pending light untouched.
            m_nextLight = new SkyLight(world, e.directLight ? InvalidDID : e.lightObject, e.lightObjectWord);
            m_nextLight->ApplyEnvironment(e);
            if (e.directLight) {
                if (m_pendingLight != nullptr) m_pendingLight->Release();
                m_pendingLight = m_nextLight;
                m_pendingLight->AddRef();
            }
        }
        // With a successor the old light is given a removal time and stays until its own update
        // ends it. Without one it is dropped at once.
        if (m_currentLight != nullptr && m_currentLight != m_nextLight) {
            if (m_nextLight != nullptr) {
                m_currentLight->appearanceTime = -1.0;
                m_currentLight->removalTime = now;
            } else {
                m_currentLight->Release();
                m_currentLight = nullptr;
            }
        }
    }
    // While the current light still runs the next one has to wait, so a new light appears after
    // the old one has gone and the two do not shine together.
    if (m_currentLight != nullptr && m_currentLight->Update(view)) return;
    if (m_nextLight == nullptr) return;
    // The current pointer may name the same light as the next. The reference m_nextLight holds
    // keeps it alive across this release.
    if (m_currentLight != nullptr) m_currentLight->Release();
    m_currentLight = m_nextLight;
    m_currentLight->AddRef();
    // The appearance starts now, and a negative time means that no removal is under way.
    m_currentLight->appearanceTime = now;
    m_currentLight->removalTime = -1.0;
    m_currentLight->Update(view);
    // The property is written when a light takes over, and not on each update.
    GetWorldRenderHost().SetWorldDataIDProperty(kSkyLightProperty, m_currentLight->GetDescription());
}

void WorldRenderer::PublishWeather(float rain, float snow)
{
    // The values are compared exactly, so the properties are written when a number really changes
    // and steady weather costs nothing.
    if (rain == m_publishedWeather[0] && snow == m_publishedWeather[1]) return;
    m_publishedWeather = {rain, snow};
    GetWorldRenderHost().SetWorldFloatProperty(kRainProperty, rain);
    GetWorldRenderHost().SetWorldFloatProperty(kSnowProperty, snow);
}

void WorldRenderer::ReleaseSkyLights()
{
    // Some of these pointers may name one light. Each gives back its own reference, so the light
    // goes with the last of them.
    for (SkyLight** light : {&m_currentLight, &m_nextLight, &m_pendingLight}) {
        if (*light != nullptr) (*light)->Release();
        *light = nullptr;
    }
}

// Without a directional light the answer points straight down, which looks like a sun at its
// highest. A caller that needs a real sun has to test the light as well, as the static shadow view
// does.
Vec3 WorldRenderer::GetSunDirection() const
{
    if (m_currentLight == nullptr || !m_currentLight->IsDirectional()) return {0.0f, 0.0f, -1.0f};
    const float* d = m_currentLight->Light().direction;
    // A positive shading value lowers the z component, so the light is taken as falling more
    // steeply than the light object says.
    return NormaliseOrDown({d[0], d[1], d[2] - m_environment.shading[4]});
}

void WorldRenderer::RecomputeViewport(RenderDevice& device)
{
    ++m_viewportRecomputes;
    // The size is remembered so that PreRender and Render can tell by comparison when the screen
    // has changed.
    m_deviceWidth = device.GetScreenWidth();
    m_deviceHeight = device.GetScreenHeight();
    // With clamping the world is drawn into the game's 3-D viewport rectangle, the screen less
    // the user interface's docked panels; without it over the whole target.
    m_viewport = {0, 0, m_deviceWidth, m_deviceHeight};
    if (!m_options.AllowGameViewportClamping) return;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    ComputeWorldViewRect(static_cast<std::int32_t>(m_deviceWidth), static_cast<std::int32_t>(m_deviceHeight), x, y,
                         width, height);
    // An empty rectangle, as when panels cover the screen, keeps the whole target set above.
    if (width <= 0 || height <= 0) return;
    m_viewport = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(height)};
}

void WorldRenderer::UseFullViewport()
{
    // Replaces the viewport alone. The remembered screen size stays, so this holds until the next
    // recomputation.
    if (RenderDevice* device = GetWorldRenderHost().GetDevice())
        m_viewport = {0, 0, device->GetScreenWidth(), device->GetScreenHeight()};
}

// Draws the extra views the main view depends on, and has to run before Render and after
// UpdateFrame. What the last frame left is cleared first, so a frame without a device has neither
// a reflection nor a shadow view.
void WorldRenderer::PreRender(const WorldSceneView& view, const WorldFrameDescription&)
{
    RenderDevice* device = GetWorldRenderHost().GetDevice();
    if (device != nullptr && (device->GetScreenWidth() != m_deviceWidth || device->GetScreenHeight() != m_deviceHeight))
        RecomputeViewport(*device);
    m_reflectionActive = false;
    m_shadowViewActive = false;
    SetFrameReflection(nullptr, 0.0f);
    if (device == nullptr) return;
    m_reflectionActive = FindReflectionPlane(view, *device);
    const RenderOptionValues& render = RenderOptions();
    const SceneRenderDevice& sceneDevice = GetSceneRenderDevice();
    // The device question is asked only with the option on: asking makes the maps.
    const bool shadowsPossible =
        StaticShadowsPossible(render.LandscapeStaticObjectShadows, sceneDevice.HardwareClass(), true) &&
        GetWorldRenderHost().CanDrawStaticShadows();
    const bool landscape = m_landscapeVisible && m_landscape.GetCentre().IsLocationValid();
    // The readiness question is asked last, when shadows are possible and a landscape is there to
    // receive them.
    if (shadowsPossible && landscape && m_landscape.IsShadowReady()) {
        m_shadowCamera = StaticShadowCamera(m_landscape.GetCentre());
        m_shadowViewActive = true;
    }
    if (m_reflectionActive) RenderReflectionView(view);
    // When shadows stop being possible the held map is freed. The call reports true if there was
    // one, so the counter does not grow on later frames.
    if (!shadowsPossible && m_landscape.ReleaseShadowTargets()) ++m_shadowMapReleases;
    if (m_shadowViewActive) RenderShadowView();
    if (landscape) BakeLandscapeLightMapIfDue(view, *device);
}

void WorldRenderer::BakeLandscapeLightMapIfDue(const WorldSceneView& view, RenderDevice& device)
{
    const WorldLandscape* landscape = m_landscape.GetWorldLandscape();
    // The bake's due test comes first, so frames without a bake do not collect the block meshes.
    if (!m_lightMapBaker.IsDue() || landscape == nullptr) return;
    std::vector<LandscapeMesh*> meshes;
    std::vector<Vec3> offsets;
    landscape->CollectBlockMeshes(meshes, offsets);
    // The patches lie about the centre block's origin; the bake's camera stands where the view's does.
    const Vec3 viewer = m_landscape.GetCentre().BlockDisplacement(view.camera) + view.camera.GetOffset();
    m_lightMapBaker.BakeIfDue(device, GetSunDirection(), viewer, meshes, offsets,
                              SceneToolOptions().BakedLandscapeLightMapSize, GetLandscapeServices().GetRenderTime());
}

// Gathers the mirrors in view, chooses one and leaves its matrix and plane in members for
// RenderReflectionView. False means the frame has no reflection.
bool WorldRenderer::FindReflectionPlane(const WorldSceneView& view, RenderDevice&)
{
    const RenderOptionValues& render = RenderOptions();
    if (!ReflectionPossible(m_underwater, render.VideoPostEffects, render.SurfaceReflections, IsVideoPostAvailable(),
                            GetSceneRenderDevice().HardwareClass()))
        return false;
    std::vector<ReflectionPlaneCandidate> planes;
    // The landscape's water below the camera reflects, beside whatever the scene offers.
    Vec3 normal;
    float distance = 0.0f;
    const Vec3& eye = view.camera.GetOffset();
    if (m_landscapeVisible && m_landscape.FindWaterBelow(eye.z, normal, distance)) {
        ReflectionPlaneCandidate water;
        water.normal = normal;
        water.distance = distance;
        // The signed height above the plane, times the normal, is taken off the eye to get the
        // point of the water nearest to it. With normal (0, 0, 1), distance -10 and the eye at z =
        // 15 the side is 5 and the point lies at z = 10. The water then competes with other
        // mirrors by the camera's height above it.
        const float side = normal.x * eye.x + normal.y * eye.y + normal.z * eye.z + distance;
        water.boundsCentre = {eye.x - normal.x * side, eye.y - normal.y * side, eye.z - normal.z * side};
        planes.push_back(water);
    }
    // The scene's mirroring objects (the landscape's distant water among them).
    if (Scene* scene = GetWorldRenderHost().GetScene()) {
        const Matrix4 transform = view.camera.frame.ToMatrix();
        SceneRender::CollectReflectors(*scene, ViewSceneCamera(view, &transform), planes);
    }
    GetWorldRenderHost().CollectReflectionPlanes(view, planes);
    m_reflectionCandidates = static_cast<std::uint32_t>(planes.size());
    const ReflectionPlaneChoice choice =
        ChooseReflectionPlane(planes, view.camera.GetOffset(), view.camera.IsOutside());
    if (!choice.found) return false;
    SceneCamera camera;
    camera.SetTransform(view.camera, view.camera.frame.ToMatrix());
    // With row vectors the left factor acts first: the camera's transform is applied, then the
    // mirror.
    m_reflectionMatrix = camera.transform * ReflectionMatrix(choice.normal, choice.distance);
    m_reflectionWithoutPass = choice.withoutReflectionPass;
    m_reflectionPlane = {choice.normal.x, choice.normal.y, choice.normal.z, choice.distance};
    return true;
}

// Draws the mirrored scene into the half-screen target. After a successful bind there is no early
// return, so the target, the reflection pass and the render flags are all put back at the end.
void WorldRenderer::RenderReflectionView(const WorldSceneView& view)
{
    WorldRenderHost& host = GetWorldRenderHost();
    // Without a target to draw into the frame goes without its reflection.
    if (!host.BindReflectionTarget()) return;
    const RenderOptionValues& render = RenderOptions();
    static SceneRenderParams description;
    // The static description is reset on each use, because filling it scales default parameters in
    // place. It also means the method must not be entered again while it runs.
    description = SceneRenderParams();
    ReflectionViewInputs in;
    in.skyVisible = m_skyVisible;
    in.landscape = m_landscapeVisible && m_landscape.GetCentre().IsLocationValid();
    in.surfaceReflections = render.SurfaceReflections;
    in.dialBack = render.DialBackGraphics;
    in.materialDetail = render.MaterialDetail;
    FillReflectionDescription(in, m_options, m_environment, description);
    Scene* scene = host.GetScene();
    RenderDevice* device = host.GetDevice();
    // Several mirrors outdoors, or one of the landscape's own, need the device's reflection
    // pass; the reflection itself is drawn with no reflection available.
    const bool reflectionPass = !m_reflectionWithoutPass && device != nullptr;
    if (reflectionPass) device->SetReflectionPass(true, m_reflectionPlane);
    SceneRenderState& flags = GetSceneRenderState();
    // The flag is saved and put back around the view. The derived render flags are updated after
    // both changes, since they would otherwise keep the old value.
    const bool reflectionAvailable = flags.reflectionAvailable;
    flags.reflectionAvailable = false;
    UpdateSceneRenderFlags();
    if (scene != nullptr && SceneRender::IsInitialised()) {
        const SceneCamera camera = ViewSceneCamera(view, &m_reflectionMatrix);
        ApplySceneCamera(camera, 0.0f);
        SceneRender::Render(*scene, 0, 1, camera, camera, description, nullptr);
    }
    flags.reflectionAvailable = reflectionAvailable;
    UpdateSceneRenderFlags();
    if (reflectionPass) device->SetReflectionPass(false, m_reflectionPlane);
    if (reflectionPass) ++m_reflectionPassViews;
    ++m_reflectionViewsDrawn;
    // Unbinding comes before the texture is handed on, because a texture cannot be read while it
    // is bound as the render target.
    host.UnbindReflectionTarget();
    // The post effects take the drawn reflection with its strength.
    SetFrameReflection(host.GetReflectionTexture(), description.reflectionParams[1]);
}

void WorldRenderer::RenderShadowView()
{
    // The shadow needs a sun that stands above the horizon and a directional sky light.
    if (m_currentLight == nullptr || !m_currentLight->IsDirectional()) return;
    // The direction points from the sun downwards, so a z above -0.01 means a sun at or below the
    // horizon, whose shadows would stretch without end.
    if (GetSunDirection().z > -0.01f) return;
    WorldRenderHost& host = GetWorldRenderHost();
    Scene* scene = host.GetScene();
    // Binding stands last in the test, so a failure before it leaves nothing to unbind.
    if (scene == nullptr || !SceneRender::IsInitialised() || !host.BindStaticShadowTarget()) return;
    {
        static SceneRenderParams description;
        description = SceneRenderParams();
        // Only the static shadow casters go into the shadow map.
        description.showParticles = description.showImposterGroups = description.showDecals = false;
        description.showLandscape = description.showKind80 = description.showSky = false;
        description.showClass1Entities = description.showCells = false;
        description.showCeiling = description.showFloor = description.showWater = false;
        description.showOtherEntities = true;
        description.tint = m_slotAState.skyTint;
        description.hasTint = true;
        // The casters: the landscape's near terrain meshes and the scene's static casters.
        static Buffer<SceneObject*> casters;
        casters.Clear();
        std::vector<SceneObject*> meshes;
        std::vector<Vec3> offsets;
        if (const WorldLandscape* landscape = m_landscape.GetWorldLandscape())
            landscape->CollectShadowCasters(meshes, offsets);
        for (SceneObject* mesh : meshes)
            casters.Add(mesh);
        // The scene's lists are brought up to date first, or the caster list read below could
        // still be that of an earlier state.
        scene->RefreshLists();
        // Terrain meshes were added above and may also stand in the scene's list. The search keeps
        // them from being drawn twice.
        for (SceneObject* object : scene->shadowCasters)
            if (object != nullptr && std::find(meshes.begin(), meshes.end(), object) == meshes.end())
                casters.Add(object);
        // The landscape was switched off with the other kinds above. It comes back on when terrain
        // meshes are among the casters, or they would be left out.
        description.showLandscape = !meshes.empty();
        m_lastShadowCasters = casters.Count();
        ApplySceneCamera(m_shadowCamera, 0.0f);
        SceneRender::Render(*scene, 0, 3, m_shadowCamera, m_shadowCamera, description, &casters);
    }
    host.UnbindStaticShadowTarget();
    // The copy is read back after the unbind, when the map is no longer a target, and the capture
    // request is cleared once the map is drawn.
    m_landscape.CaptureShadowSurface();
    m_landscape.ShadowCaptured();
    ++m_shadowViewsDrawn;
    // The frills are lit from the static shadow map: a map drawn about another centre relights them.
    const CellLocation& centre = m_landscape.GetCentre();
    // The first map has no earlier centre to compare with, so it relights nothing.
    if (m_shadowViewsDrawn > 1 && !(centre.region == m_shadowCentre.region && centre.blockX == m_shadowCentre.blockX &&
                                    centre.blockY == m_shadowCentre.blockY))
        host.RelightFrills();
    m_shadowCentre = centre;
}

EnvColour WorldRenderer::GetSkyColour() const
{
    const EnvironmentState& e = m_environment;
    // The blend runs from the sky tint to the fog colour: a tint of 0.2, a fog colour of 0.8 and
    // an amount of 0.5 give 0.5. Both fog switches must be on, and the amount is clamped so the
    // colour stays between the two.
    const float fog = e.fogOn && e.skyFogOn ? std::clamp(e.skyFogAmount, 0.0f, 1.0f) : 0.0f;
    EnvColour colour;
    for (std::size_t i = 0; i < 4; ++i)
        colour[i] = e.skyTint[i] + (e.fogColour[i] - e.skyTint[i]) * fog;
    return colour;
}

// Turns the options, the environment and the frame's flags into the parameters of the main or a
// secondary view. The description is reset here, which the scaling of the distances at the end
// relies on.
void WorldRenderer::FillDescription(const WorldFrameDescription& frame, SceneRenderParams& d)
{
    const RenderOptionValues& render = RenderOptions();
    // Zero marks the main world view; any other value marks a secondary view, which gets neither
    // landscape nor particles but may show the sky even when the world's is hidden.
    const bool worldFrame = frame.zero == 0;
    // The device decides whether shadow maps are active (its core, the quality option and an outdoor
    // position); only then do they stand in for the blob and directional stencil shadows.
    RenderDevice* current = GetCurrentRenderDevice();
    const bool shadowMaps = current != nullptr && current->AreShadowMapsActive() && GetShadowMapRenderer() != nullptr;
    d = SceneRenderParams();
    // Any of these breaks continuity with the last frame, and the scene is told to treat the view
    // as a cut.
    d.cameraCut[0] =
        frame.viewJumped != 0 || frame.notReadyLastFrame != 0 || m_underwaterChanged || m_environmentJumped;
    m_soundEnvironmentChanged = false;
    const bool landscape = worldFrame && m_landscapeVisible && m_landscape.GetCentre().IsLocationValid();
    d.landscapePresent = landscape && m_options.DrawLandscape;
    // The port is handed over when the landscape is there even if its drawing is switched off; the
    // show flags carry the switches.
    d.landscape = landscape ? &m_landscape : nullptr;
    d.showLandscape = landscape && m_options.DrawLandscape;
    d.showCeiling = landscape && m_options.DrawCeiling;
    d.showFloor = landscape && m_options.DrawFloor;
    d.showWater = landscape && m_options.DrawLandscapeWater;
    d.showSky = m_options.DrawSky && (m_skyVisible || !worldFrame);
    d.lowDetail = render.MaterialDetail == 1;
    // The main view is where the console's debug views (boxes, origins, node modes, shadow-map
    // and post views) show; the reflection and shadow views leave them out.
    d.debugOverlaysAllowed = true;
    if (worldFrame) {
        d.particlesEnabled = m_options.DrawParticles;
        d.showParticles = m_options.DrawParticles;
        d.environmentEffects = true;
        d.updateDecals = d.decalsEnabled = true;
        d.streaksEnabled = true;
        d.beamsEnabled = true;
        d.updateImposters = m_options.AllowDynamicImposterCapture;
        d.drawQueuedImposters = m_options.DrawDynamicImposters;
        // Multi-pass lighting shadows the objects the light passes draw.
        const RenderDevice* device = GetWorldRenderHost().GetDevice();
        d.shadowsEnabled = render.MultiPassLighting && device != nullptr && device->Features().hardwareClass >= 2;
        d.excludeFlag200FromKeyShadows = d.shadowsEnabled;
        d.blobShadows = render.BlobShadows && !shadowMaps;
        d.groundCover = landscape && m_options.DrawFrills ? GetWorldGroundCover() : nullptr;
    }
    d.wantCoronas = m_options.DrawLightCoronas;
    d.showClass1Entities = m_options.DrawDynamicEntities;
    d.showOtherEntities = m_options.DrawStaticEntities;
    d.showCells = m_options.DrawCellMeshes;
    bool bloom = false;
    d.fadeValue = BloomAmount(render.BloomIntensity, m_environment.shading[0], bloom);
    d.wantGlow = bloom;
    d.upperAmbient = BoostedAmbient(m_environment.upperAmbient, m_options.AmbientLightBoost);
    d.lowerAmbient = BoostedAmbient(m_environment.lowerAmbient, m_options.AmbientLightBoost);
    d.ambientColour = d.upperAmbient;
    d.fogEnabled = m_environment.fogOn;
    d.fogColour = m_environment.fogColour;
    d.fogStart = m_environment.fogNear;
    d.fogEnd = m_environment.fogFar;
    d.denseFog = m_environment.skyFogOn;
    d.fogDensity = m_environment.skyFogAmount;
    // The sky's current light is the frame's key light: it lights the view and, where the device
    // renders shadow maps, casts the sun's shadow map, which then stands in for the stencil
    // shadows of a directional caster and for the blob shadows.
    SkyLight* sky = m_currentLight;
    const bool skyCastsDirectional = sky != nullptr && sky->IsDirectional() && sky->Light().shadowCaster != 0;
    d.keyLight = sky != nullptr ? sky->Light().Description() : nullptr;
    if (sky != nullptr && shadowMaps) {
        // The environment's own light (the pending one) shades by the sky's tint, any other by its colour.
        const bool pending = sky == m_pendingLight;
        // Colours are scaled and alpha is not: a pending light with a tint of 0.5 gives 0.2,
        // another light with a diffuse of 0.5 gives 0.1.
        const float scale = pending ? 0.4f : 0.2f;
        for (std::size_t i = 0; i < 4; ++i) {
            const float c = pending ? m_slotAState.skyTint[i] : sky->Light().diffuse[i];
            d.shadowLightColour[i] = i < 3 ? c * scale : c;
        }
    }
    d.stencilShadows = worldFrame && !render.DialBackGraphics && render.StencilShadows &&
                       !(shadowMaps && skyCastsDirectional);
    // Multi-pass (stencil-marked) shadows need the device's stencil and multi-pass lighting, and
    // outdoors, where the landscape shows, they are off unless allowed there too.
    const RenderDevice* host = GetWorldRenderHost().GetDevice();
    d.stencilMarking = d.stencilShadows && host != nullptr && host->Capabilities().stencil && d.shadowsEnabled &&
                       m_options.AllowMultiPassShadows && (!m_landscapeVisible || m_options.AllowOutdoorMultiPassShadows);
    // Crowd quality scales the draw, shadow and detail distances.
    const double now = GetWorldRenderHost().GetFrameTime();
    // A quality of 0 keeps the full crowd cut, 1 takes half of it back and 2 or more removes it.
    // With a factor of 0.6 and q at 0.5 the result is 0.6 + 0.4 * 0.5 = 0.8.
    const float q = std::clamp(render.PlayerCrowdQuality * 0.5f, 0.0f, 1.0f);
    std::array<float, 3> f{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float factor = m_crowdFactors[i].ValueAt(now);
        f[i] = factor + (1.0f - factor) * q;
    }
    // The second factor serves the shadow distance and one detail distance, the third the other
    // detail distance. At full quality they are all 1 and the defaults stay.
    d.baseDrawDistance *= f[0];
    d.baseShadowDistance *= f[1];
    d.baseDetailDistances[1] *= f[1];
    d.baseDetailDistances[0] *= f[2];
}

// Draws one view, either the main world or a secondary one. Picking, weather and the remembered
// label camera belong to the main view alone. The shared reflection flag is changed for the
// duration and restored at the end, so a return added in between must restore it too.
void WorldRenderer::Render(const WorldSceneView& view, const WorldFrameDescription& frame)
{
    ScopedProfileTimer scope(GetProfileTimer("WorldRender__Render"));
    WorldRenderHost& host = GetWorldRenderHost();
    RenderDevice* device = host.GetDevice();
    if (device == nullptr) return;
    if (device->GetScreenWidth() != m_deviceWidth || device->GetScreenHeight() != m_deviceHeight)
        RecomputeViewport(*device);
    const bool secondary = frame.zero != 0;
    // The main view may use the reflection only when one was drawn above water.
    SceneRenderState& renderState = GetSceneRenderState();
    const bool reflectionAvailable = renderState.reflectionAvailable;
    renderState.reflectionAvailable = m_reflectionActive && !m_underwater;
    UpdateSceneRenderFlags();
    // A secondary view moves the sky bodies to its camera even when the world's sky is hidden,
    // because it may draw the sky all the same.
    if (m_skyVisible || secondary)
        for (Sky* sky : GetSkies())
            if (sky != nullptr) sky->Bodies().FollowCamera(view.camera);
    // The scene draws through the device's current camera: the view's, from its frame. It is made
    // current before the description is filled, so the device's shadow-map test reads where this
    // view stands rather than where the last camera stood.
    const Matrix4 transform = view.camera.frame.ToMatrix();
    const SceneCamera camera = ViewSceneCamera(view, &transform);
    ApplySceneCamera(camera, 0.0f);
    static SceneRenderParams description;
    FillDescription(frame, description);
    const bool skyDrawn = m_options.DrawSky && (m_skyVisible || frame.zero != 0);
    // The target is cleared to the sky's own colour when a sky is drawn, so gaps do not stand out.
    // Otherwise the caller's colour is used.
    const EnvColour clear = skyDrawn ? GetSkyColour() : frame.clear.colour;
    device->Clear(1 | 4 | 8, clear, 1.0f, 0, true, false);
    RefreshFirstPersonEntities(frame);
    Scene* scene = host.GetScene();
    // The observer is set up again for each view. The ran flag has to start false, or the check
    // after the scene render would take the last frame's weather for this one's.
    m_weatherObserver.renderer = this;
    m_weatherObserver.view = &view;
    m_weatherObserver.ran = false;
    const bool weather = !secondary && m_options.DrawParticles;
    m_weatherObserver.weather = weather;
    // The observer is attached for the weather or for registered observers, so a secondary view
    // still reaches the latter.
    description.observer = weather || !m_renderObservers.empty() ? &m_weatherObserver : nullptr;
    const WorldLandscapeBuilder* builder = host.GetLandscapeBuilder();
    const std::uint64_t blockDrawsBefore = builder != nullptr ? builder->CountBlockDraws() : 0;
    if (scene != nullptr && SceneRender::IsInitialised()) {
        // The key light's kind, direction and colour are read before the scene's environment
        // refreshes them (the shadow map comes first), so they are brought up to date here.
        if (description.keyLight != nullptr) description.keyLight->Update(camera, host.GetFrameTime());
        // Labels over the world are placed between frames through the main view's camera.
        if (!secondary) RememberWorldViewCamera();
        SceneRender::Render(*scene, 0, 0, camera, camera, description, nullptr);
    }
    // The description is static and outlives this call, so the pointer is taken out instead of
    // being left to refer to a finished view.
    description.observer = nullptr;
    if (!m_pickRequests.empty() && !secondary) Pick();
    host.NotifyFrameDrawn();
    // A frame the scene did not draw still moves the weather.
    if (weather && !m_weatherObserver.ran) RunWeatherPass(view);
    if (m_skyVisible || secondary) DrawSkyBodies(view, !secondary);
    renderState.reflectionAvailable = reflectionAvailable;
    UpdateSceneRenderFlags();
    // The landscape is called visible only when its blocks were drawn, not merely shown.
    const bool landscapeDrawn = builder != nullptr && builder->CountBlockDraws() > blockDrawsBefore;
    // The counter is raised on each drawn frame, and the old value of 0 lets the message through
    // once.
    if (m_framesDrawn++ == 0)
        LogPrintfChannel(
            kLogLevelInfo, kLogChannelDefault, "WorldRender::Render: first world frame drawn (landscape %s, sky %s)\n",
            m_landscapeVisible && landscapeDrawn ? "visible" : "hidden", m_skyVisible ? "visible" : "hidden");
}

std::size_t WorldRenderer::RefreshFirstPersonEntities(const WorldFrameDescription& frame)
{
    if (frame.firstPerson == 0) return 0;
    std::vector<WorldEntity*> tree;
    GetWorldRenderHost().CollectFirstPersonEntities(tree);
    for (WorldEntity* entity : tree)
        if (entity != nullptr) GetWorldRenderHost().RefreshEntityRenderObject(*entity);
    // Returns the size of the collected list, or 0 when the frame is not in first person.
    return tree.size();
}

void WorldRenderer::OnDisplayModeChanged()
{
    // A stored size of zero differs from any real screen, so the next PreRender or Render
    // recomputes the viewport.
    m_deviceWidth = m_deviceHeight = 0;
    // The reset device kept none of its render targets: the terrain's static shadow copy is
    // let go and captured anew, at the new size, and the scene hears the landscape again.
    m_landscape.ReleaseShadowTargets();
    m_landscape.Invalidate();
    // The light maps' shared off-screen target was one of them; the next bake makes it anew.
    ReleaseLightMapTarget();
}

void WorldRenderer::ReleaseLandscapeTopDown()
{
    // The hooks are removed if they still point into this renderer. The shared light map target is
    // freed on the same condition, so a later owner keeps its target.
    if (GetLandscapeCollisionSource() == &m_collisionShapes) SetLandscapeCollisionSource(nullptr);
    if (GetLandscapeTopDownDevice() != &m_topDown) return;
    ReleaseLightMapTarget();
    SetLandscapeTopDownDevice(nullptr);
}

// Drops what belongs to the world being left: lights, sky slots, overrides, cached visibility and
// companions. The environment values themselves stay until the next UpdateFrame builds new ones.
void WorldRenderer::Reset(int full)
{
    ReleaseSkyLights();
    // A full reset (a new world, not a teleport within it) takes the world's objects with it.
    if (full != 0) GetWorldRenderHost().ClearWorldObjects();
    m_weather.StopRainSound(GetWorldRenderHost().GetWeatherSounds());
    m_transition.Stop();
    m_slotA.Reset();
    m_slotB.Reset();
    // Requested, current and previous key agree after this, at the fallback values 2 outdoors and
    // 1 indoors.
    m_slotA.requestedKey = m_slotA.currentKey = m_slotA.previousKey = 2;
    m_slotB.requestedKey = m_slotB.currentKey = m_slotB.previousKey = 1;
    // The console's weather override outlives a world reset.
    const bool weatherOverride = m_overrides.weatherOverride;
    const std::uint32_t weatherKind = m_overrides.weatherKind;
    m_overrides = EnvironmentOverrides();
    m_overrides.weatherOverride = weatherOverride;
    m_overrides.weatherKind = weatherKind;
    // Position and time are wiped so that the refresh interval counted for the old world's cell
    // does not hold back the first read in the new one.
    m_overridePosition = Position();
    m_overrideTime = 0.0;
    m_effectReference = Position();
    m_visibilityComputed = false;
    m_companion.clear();
    GetWorldRenderHost().ResetWaterInteraction();
    GetWorldRenderHost().RestartFrills();
}

bool WorldRenderer::OnRenderSettingChanged(int kind)
{
    // False tells the caller that the renderer is not running and the change was not taken up
    // here.
    if (!m_initialised) return false;
    // Kind 3 appears in both tests, so it restarts the frills and also refreshes the terrain and
    // the scene objects. Kinds outside both tests are accepted without any work.
    if (kind == 1 || kind == 3 || kind == 4 || kind == 11) GetWorldRenderHost().RestartFrills();
    if (kind == 3 || kind == 9) {
        m_landscape.RefreshLandscape();
        // The scene settings change what every object derives (its fade helper, occluders
        // and flags).
        InitializeSceneObjects("WorldRender::OnRenderSettingChanged");
    }
    return true;
}

void WorldRenderer::InitializeSceneObjects(const char* caller)
{
    Scene* scene = GetWorldRenderHost().GetScene();
    if (scene == nullptr) return;
    // Runs over the scene as it stands now; the caller's name goes into the log to tell the
    // occasions apart.
    scene->InitializeAll();
    ++m_sceneInitializations;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s: %zu scene objects initialised\n", caller,
                     static_cast<std::size_t>(scene->allObjects.Count()));
}

void WorldRenderer::ResetSkyBlends()
{
    // Both current and previous skies are marked, so a blend in progress is worked out anew at
    // both ends. The terrain is rebuilt as it was lit under the old blend.
    for (Sky* sky : GetSkies())
        if (sky != nullptr) sky->State().MarkDirty();
    m_landscape.RefreshLandscape();
}

float WorldRenderer::GetFarClipDistance(bool indoors)
{
    // Uses the sky visibility and fog the last UpdateFrame left, so asking before it gives the
    // previous frame's distance.
    return FarClipDistance(indoors, m_skyVisible, m_environment);
}

// A request stands until it is removed, and its receiver is told at each UpdateStreaming, with an
// empty list when nothing was hit. The pointer is borrowed, so a receiver has to remove itself
// before it is destroyed. Adding it again has no effect.
void WorldRenderer::AddPickRequest(PickResultReceiver* receiver)
{
    if (receiver == nullptr) return;
    if (std::find(m_pickRequests.begin(), m_pickRequests.end(), receiver) == m_pickRequests.end())
        m_pickRequests.push_back(receiver);
}

void WorldRenderer::RemovePickRequest(PickResultReceiver* receiver)
{
    const auto it = std::find(m_pickRequests.begin(), m_pickRequests.end(), receiver);
    if (it == m_pickRequests.end()) return;
    *it = m_pickRequests.back();
    // The last entry takes the freed place, so receivers after a removal may be told in a
    // different order.
    m_pickRequests.pop_back();
}

void WorldRenderer::AddRenderObserver(SceneFrameObserver* observer)
{
    // Repeats are not filtered here, unlike pick requests: an observer added twice is told twice
    // and has to be removed twice.
    if (observer != nullptr) m_renderObservers.push_back(observer);
}

void WorldRenderer::RemoveRenderObserver(SceneFrameObserver* observer)
{
    const auto it = std::find(m_renderObservers.begin(), m_renderObservers.end(), observer);
    if (it == m_renderObservers.end()) return;
    *it = m_renderObservers.back();
    // As with pick requests the last entry fills the gap, which can change the order in which
    // observers are told.
    m_renderObservers.pop_back();
}

void RegisterWorldRenderer()
{
    // Makes the renderer creatable by its class id; the helper registers the factory once, so a
    // repeated call adds no second one.
    RegisterClassFactoryOnce<WorldRenderer>(CLSID_WorldRender);
}
