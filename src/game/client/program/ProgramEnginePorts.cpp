#include "game/client/program/ProgramPorts.h"

#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <typeinfo>

#include "core/crash/ScriptStackReportSection.h"
#include "core/ports/PortOverrides.h"
#include "core/reflect/EnumNameSource.h"
#include "core/util/BuildVersion.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/ime/Ime.h"
#include "platform/ime/TextInputMethod.h"
#include "core/ports/PortRegistry.h"
#include "engine/client/ccell/ClientLandBlock.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/MachineMeasurement.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/render/landscape/LandscapeLightMapBake.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/material/CoreLibMaterialDevice.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/SceneFrame.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/entity/component/render/ImposterCaptureEntities.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/client/entity/component/render/GroundTilt.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/manager/ImposterRenderD3D9.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/worldrender/WorldCellScene.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/cell/block/PlacementSpawner.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/ContextMenuHost.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/navigation/NavigationTypes.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/region/EnvCell.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/script/node/effects/ScriptCameraNodes.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/run/ParticleEffectData.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "platform/shellopen/ShellOpen.h"
#include "platform/kernel/Clock.h"
#include "platform/lcdkit/LcdKit.h"
#include "platform/window/WindowSystem.h"
#include "platform/xinput/XInput.h"
#include "shell/client/ClientServices.h"
#include "engine/client/cinputmap/peripherals/LedLighting.h"
#include "shell/steam/SteamIntegration.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/shared/entity/access/EntityPhysicsNeighbours.h"
#include "shell/client/ClientProcess.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/client/WorldDecalServices.h"
#include "game/client/program/devices/InputManagerServices.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/program/scripts/UIScriptHost.h"

namespace {

PortState Installed(const void* installed)
{
    return installed != nullptr ? PortState::Real : PortState::StandIn;
}

// The port's getter answers an object of the interface's own class (its do-nothing default)
// until another subsystem installs its owner.
template <class Port> PortState BeyondDefault(const Port& installed)
{
    return typeid(installed) == typeid(Port) ? PortState::StandIn : PortState::Real;
}

// The port's built-in default is its owner and nothing in the program replaces it: anything else
// in its place (a test's double) is a stand-in.
PortState BuiltInOwner(const void* installed, const void* builtIn)
{
    return installed == builtIn ? PortState::Real : PortState::StandIn;
}

struct EnginePort {
    const char* name;
    PortProbe probe;
};

const EnginePort kEnginePorts[] = {
    // The land blocks and cells: collision, residency and the cell registry.
    {"BlockCollisionFactory", [] { return Installed(GetBlockCollisionFactory()); }},
    {"BlockResidencyManager", [] { return Installed(GetBlockResidencyManager()); }},
    {"CellRegistry", [] { return Installed(GetCellRegistry()); }},
    {"LandBlockSceneHost", [] { return Installed(GetLandBlockSceneHost()); }},
    {"LandBlockContentsMode", [] { return Installed(reinterpret_cast<const void*>(GetLandBlockContentsMode())); }},
    {"TerrainTableSource", [] { return Installed(GetTerrainTableSource()); }},
    {"PhysicsShapeKit", [] { return BeyondDefault(GetPhysicsShapeKit()); }},
    {"PhysicsWorldNeighbours", [] { return BeyondDefault(GetPhysicsWorldNeighbours()); }},
    // Built-in owners: the landblocks' entities through the entity factory and access functions,
    // their terrain bodies through the collision holder, the movement components' entity facts
    // through the entity layer and the navigation's sight lines and ground through the physics.
    {"BlockEntityHost",
     [] {
         BlockEntityHost& host = GetBlockEntityHost();
         return typeid(host) == typeid(BlockEntityHost) ? PortState::Real : PortState::StandIn;
     }},
    // The landblocks' database objects (landblock data, instance lists, scene data, creation
    // types) come from the database cache through the source's own bodies.
    {"BlockObjectSource",
     [] {
         BlockObjectSource& source = GetBlockObjectSource();
         return typeid(source) == typeid(BlockObjectSource) ? PortState::Real : PortState::StandIn;
     }},
    // The kind-4 placement records a respawned landblock recreates its own entities from.
    {"PlacementRecordSource", [] { return Installed(GetPlacementRecordSource()); }},
    // What residency tells the message layer, and who takes a landblock's rebuilt entities.
    {"BlockEndpointSink", [] { return Installed(GetBlockEndpointSink()); }},
    {"BlockEntitiesSink", [] { return Installed(GetBlockEntitiesSink()); }},
    // Where the path-following components' steering goes.
    {"PathFollowingStateSink", [] { return Installed(GetPathFollowingStateSink()); }},
    // The engine's ways out to the message layer and the script hosts, and the resident
    // landblocks the location queries read; each refuses or answers nothing while missing.
    {"EntityPropertyMessageSink", [] { return Installed(GetEntityPropertyMessageSink()); }},
    {"PlacementMessageSink", [] { return Installed(GetPlacementMessageSink()); }},
    {"GameCallbackRequestSink", [] { return Installed(GetGameCallbackRequestSink()); }},
    {"LoadedLandblockSource", [] { return Installed(GetLoadedLandblockSource()); }},
    // The player's moves: the camera and turn keys the input movement mode turns with, and the
    // service its move reports go to.
    {"InputTurnSource", [] { return Installed(GetInputTurnSource()); }},
    {"MoveReportSink", [] { return Installed(GetMoveReportSink()); }},
    // The server's attachment messages, which the physics component takes.
    {"EntityAttachmentHandler", [] { return Installed(GetEntityAttachmentHandler()); }},
    // The script system's calls for a fault report's "Script System Stack Trace" section.
    {"ScriptCallStackSource", [] { return Installed(GetScriptCallStackSource()); }},
    {"TerrainPhysicsPort", [] { return BuiltInOwner(GetTerrainPhysicsPort(), &GetHolderTerrainPhysics()); }},
    {"MovementEntityServices",
     [] { return BuiltInOwner(&GetMovementEntityServices(), &GetEntityLayerMovementServices()); }},
    {"NavigationWorldServices",
     [] { return BuiltInOwner(&GetNavigationWorldServices(), &GetPhysicsNavigationServices()); }},
    // Built-in owners: a landblock's held entities through the entity block state service, the
    // display's gamma ramp through the device's swap chain, debug primitives through the current
    // device, path data and streak textures through the database cache, and the tilts' ground,
    // the script detections and the script rays through the collision query service.
    {"BlockContentsService", [] { return BuiltInOwner(&GetBlockContentsService(), &GetBuiltInBlockContentsService()); }},
    {"GammaDisplay", [] { return BuiltInOwner(&GetGammaDisplay(), &GetBuiltInGammaDisplay()); }},
    {"DebugDrawSink", [] { return BuiltInOwner(&GetDebugDrawSink(), &GetBuiltInDebugDrawSink()); }},
    {"PathDataSource", [] { return BuiltInOwner(&GetPathDataSource(), &GetBuiltInPathDataSource()); }},
    {"StreakTextureLoader",
     [] { return BuiltInOwner(&GetStreakTextureLoader(), &GetBuiltInStreakTextureLoader()); }},
    {"GroundCaster", [] { return BuiltInOwner(&GetGroundCaster(), &GetBuiltInGroundCaster()); }},
    {"ScriptDetectQueries",
     [] { return BuiltInOwner(&GetScriptDetectQueries(), &GetBuiltInScriptDetectQueries()); }},
    {"ScriptRaycaster", [] { return BuiltInOwner(&GetScriptRaycaster(), &GetBuiltInScriptRaycaster()); }},
    // The landblocks' static entities go past the game's cell object filter once it is filed.
    {"StaticEntityFilter", [] { return BuiltInOwner(GetStaticEntityFilter(), &GetFiledStaticEntityFilter()); }},
    // The positions' map projections come from the regions' database objects.
    {"RegionService",
     [] {
         const RegionService& service = GetRegionService();
         return typeid(service) == typeid(RegionObjectService) ? PortState::Real : PortState::StandIn;
     }},
    // Mesh drawing's skinning state: the bone palette goes to the current device; the skinning
    // switch has no device state to set.
    {"MeshRenderState",
     [] { return &GetMeshRenderState() == &GetBuiltInMeshRenderState() ? PortState::Partly : PortState::StandIn; }},
    // The world's data, its loading and its renderer's host.
    {"WorldDataCache", [] { return Installed(GetWorldDataCache()); }},
    {"WorldLoadProgressSinks", [] { return Installed(GetWorldLoadProgressSinks()); }},
    {"WorldRenderHost", [] { return BeyondDefault(GetWorldRenderHost()); }},
    {"StringTableServices", [] { return Installed(GetStringTableServices()); }},
    {"ScriptPropertyServices", [] { return Installed(GetScriptPropertyServices()); }},
    {"ExternalUrlOpener",
     [] {
         const platform::ExternalUrlOpener& opener = platform::GetExternalUrlOpener();
         return typeid(opener) == typeid(platform::NullExternalUrlOpener) ? PortState::StandIn : PortState::Real;
     }},
    // What the script nodes reach: the game's animations, effects, camera, sound and UI.
    {"ScriptAnimations", [] { return Installed(GetScriptAnimations()); }},
    {"StoryHookHandler", [] { return Installed(GetStoryHookHandler()); }},
    {"ScriptAfterEffects", [] { return Installed(GetScriptAfterEffects()); }},
    {"ScriptBeams", [] { return Installed(GetScriptBeams()); }},
    {"ScriptCameraSet", [] { return Installed(GetScriptCameraSet()); }},
    {"ScriptUserInterface", [] { return Installed(GetScriptUserInterface()); }},
    {"ScriptDecalOwners", [] { return Installed(GetScriptDecalOwners()); }},
    {"ScriptEntityEffects", [] { return Installed(GetScriptEntityEffects()); }},
    {"ScriptEntityVisualEffects", [] { return Installed(GetScriptEntityVisualEffects()); }},
    {"ScriptMeshDeformation", [] { return Installed(GetScriptMeshDeformation()); }},
    {"ScriptModelComponents", [] { return Installed(GetScriptModelComponents()); }},
    {"ScriptParticleEffects", [] { return Installed(GetScriptParticleEffects()); }},
    {"ScriptSoundManager", [] { return Installed(GetScriptSoundManager()); }},
    {"ScriptRequestReceiver", [] { return Installed(GetScriptRequestReceiver()); }},
    {"ParticleEffectServices", [] { return Installed(GetParticleEffectServices()); }},
    // The render front end's neighbours and devices.
    {"RenderNeighbours", [] { return BeyondDefault(GetRenderNeighbours()); }},
    {"GraphicsCore", [] { return Installed(GetActiveGraphicsCore()); }},
    {"TextureKeepAlive", [] { return Installed(GetTextureKeepAlive()); }},
    {"MaterialDevice", [] { return BeyondDefault(GetMaterialDevice()); }},
    {"SurfaceDevice", [] { return BeyondDefault(GetSurfaceDevice()); }},
    {"CullRenderPort", [] { return BeyondDefault(GetCullRenderPort()); }},
    {"SceneRenderServices", [] { return BeyondDefault(GetSceneRenderServices()); }},
    {"SceneFramePorts", [] { return BeyondDefault(GetSceneFramePorts()); }},
    {"SceneGroundCoverPort", [] { return Installed(GetWorldGroundCover()); }},
    {"SceneWorldManagerPort", [] { return Installed(GetSceneWorldManagerPort()); }},
    {"SceneFadeStepper", [] { return Installed(GetSceneFadeStepper()); }},
    {"ShadowGroundQueryPort", [] { return Installed(GetShadowGroundQuery()); }},
    {"ShadowVolumeSinkPort", [] { return Installed(GetShadowVolumeSink()); }},
    {"ForkDescriptionSource", [] { return Installed(GetForkDescriptionSource()); }},
    {"LandscapeCollisionSource", [] { return Installed(GetLandscapeCollisionSource()); }},
    {"LandscapeTopDownDevice", [] { return Installed(GetLandscapeTopDownDevice()); }},
    {"UISceneWorld", [] { return BeyondDefault(GetUISceneWorld()); }},
    {"UIViewportScenePorts", [] { return BeyondDefault(GetUIViewportScenePorts()); }},
    {"MovieEnvironment", [] { return BeyondDefault(GetMovieEnvironment()); }},
    // The process's input manager's window port and UI hook, the world manager's services and the
    // music manager's host.
    {"InputWindowPort", [] { return CInputManager::Get().HasWindowPort() ? PortState::Real : PortState::StandIn; }},
    {"InputUiHook", [] { return Installed(CInputManager::Get().GetUiHook()); }},
    {"WorldManagerServices",
     [] {
         RezirUza* world = RezirUza::Get();
         return Installed(world != nullptr ? world->GetServices() : nullptr);
     }},
    {"MusicHost", [] { return Installed(music::MusicManager::Get().GetHost()); }},
    {"ImposterManager", [] { return Installed(ImposterManager::Get()); }},
    {"ImposterRenderPort",
     [] {
         const ImposterManager* manager = ImposterManager::Get();
         return Installed(manager != nullptr ? manager->GetRenderPort() : nullptr);
     }},
    {"ImposterEntityServicePort",
     [] {
         const ImposterManager* manager = ImposterManager::Get();
         return Installed(manager != nullptr ? manager->GetEntityService() : nullptr);
     }},
    {"DebugMaterialPort", [] { return Installed(GetDebugMaterialPort()); }},
    // What the script natives reach of the chat and the UI: the chat client (a null one until the
    // chat service starts), the chat command registry and the context menus.
    {"ChatClientPort",
     [] {
         const ChatClientPort* client = GetChatClient();
         return client == nullptr || typeid(*client) == typeid(NullChatClientPort) ? PortState::StandIn
                                                                                   : PortState::Real;
     }},
    {"ChatCommandPort", [] { return Installed(GetChatCommandPort()); }},
    {"ContextMenuHost", [] { return Installed(GetContextMenuHost()); }},
    // The sound manager's emitters' world, installed when a sound device opens.
    {"SoundEmitterWorld", [] { return Installed(sound::SoundEmitterWorld::Get()); }},
    // The data-file cache's identity record, installed by the cache that opens its files first.
    {"CacheIdentitySource", [] { return Installed(GetCacheIdentitySource()); }},
    // The enumeration names reflected fields write, installed while the data files are open.
    {"EnumNameSource", [] { return Installed(GetEnumNameSource()); }},
    // The input method under the composition code: the layer over the window system's text
    // input, installed with the window system (the null backend before).
    {"ImeBackend", [] { return BeyondDefault(platform::GetImeBackend()); }},
    // The store platform's client library: the null backend says it never runs.
    {"SteamBackend",
     [] {
         const SteamBackend& backend = SteamIntegration::GetBackend();
         return typeid(backend) == typeid(NullSteamBackend) ? PortState::StandIn : PortState::Real;
     }},
    // The keyboard's LCD kit: the null kit is the kit with no LCD manager and no keyboard attached.
    {"LcdKit", [] { return platform::lcdkit::UsesNullLcdKit() ? PortState::StandIn : PortState::Real; }},
    // The script nodes' clocks are their own defaults' owners: the global game clock for the local
    // one, the process-wide script timer queue for the default timer service (a run with the
    // owner-timer flag reads its script component's own queue when it keeps one).
    {"ScriptGameClock", [] { return ScriptGameClocksAreDefault() ? PortState::Real : PortState::StandIn; }},
    // The platform's own owners: the system's monotonic clock, the SDL game controllers, the window
    // back end the client's services install and the input method's text events. A client that
    // runs without windows (headless, or its display would not open) has none to make: the null
    // back end and no text events are then its own.
    {"ClockSource", [] { return platform::UsesSystemClock() ? PortState::Real : PortState::StandIn; }},
    {"XInputSource", [] { return platform::UsesSdlXInputSource() ? PortState::Real : PortState::StandIn; }},
    {"WindowSystem",
     [] {
         return platform::HasInstalledWindowSystem() || ClientRunsWithoutWindows() ? PortState::Real
                                                                                   : PortState::StandIn;
     }},
    {"TextEventSink",
     [] {
         return platform::GetTextEventSink() != nullptr || ClientRunsWithoutWindows() ? PortState::Real
                                                                                     : PortState::StandIn;
     }},
    // The LED lighting's player: the entity system's local player and its properties.
    {"LedLighting::PlayerHost",
     [] { return LedLighting::HasBuiltInPlayerHost() ? PortState::Real : PortState::StandIn; }},
};

// A port with no default: every method answers nothing until its owner is installed.
PortMethods UnlessEngineOwner(const void* installed, std::initializer_list<const char*> methods)
{
    PortMethods result{static_cast<std::uint32_t>(methods.size()), {}};
    if (installed == nullptr) result.standIn.assign(methods.begin(), methods.end());
    return result;
}

// A port whose built-in default is its owner, every method of which reaches the platform or the
// engine: any other object in its place answers every method from its own.
PortMethods EveryUnlessBuiltIn(bool builtIn, std::initializer_list<const char*> methods)
{
    PortMethods result{static_cast<std::uint32_t>(methods.size()), {}};
    if (!builtIn) result.standIn.assign(methods.begin(), methods.end());
    return result;
}

WorldManagerServices* InstalledWorldServices()
{
    RezirUza* world = RezirUza::Get();
    return world != nullptr ? world->GetServices() : nullptr;
}

// The shape kit's default makes no shapes; the collision kit answers each method it declares again.
PortMethods PhysicsShapeKitMethods()
{
    using Owner = CollisionShapeKit;
    using Port = PhysicsShapeKit;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetPhysicsShapeKit()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, CreateMeshShape),
                                  QORIN_PORT_METHOD(Owner, Port, CreateConvexShape),
                                  QORIN_PORT_METHOD(Owner, Port, SerializePackedObject),
                              });
}

// The physics worlds' neighbours: the entity neighbours gather and add the bodies; the clock is the
// port's own (the global one); the landblock notices go to owners that are not made.
PortMethods PhysicsWorldNeighboursMethods()
{
    using Owner = EntityPhysicsNeighbours;
    using Port = PhysicsWorldNeighbours;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetPhysicsWorldNeighbours()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, NotifyWorldOccupied),
                                  QORIN_PORT_METHOD(Owner, Port, NotifyWorldVacated),
                                  QORIN_PORT_METHOD(Owner, Port, NotifyPhysicsWorldCreated),
                                  QORIN_PORT_METHOD(Owner, Port, CollectPhysicsEntities),
                                  QORIN_PORT_METHOD(Owner, Port, AddToPhysicsWorld),
                                  QORIN_PORT_METHOD(Owner, Port, CollectLandblockEntities),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetCurrentTime),
                              });
}

// A landblock's own contents in the world's scene: its lights go in; its static objects have
// nothing to draw of their own, so the port's defaults make no entry for them.
PortMethods LandBlockSceneHostMethods()
{
    using Owner = WorldLandBlockScene;
    using Port = LandBlockSceneHost;
    const LandBlockSceneHost* host = GetLandBlockSceneHost();
    return MethodsByInstalled(host != nullptr ? WhichIsInstalled<Owner>(*host) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, AddObjectToScene),
                                  QORIN_PORT_METHOD(Owner, Port, AddLightToScene),
                                  QORIN_PORT_METHOD(Owner, Port, RemoveObjectFromScene),
                                  QORIN_PORT_METHOD(Owner, Port, RemoveLightFromScene),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshObjectInScene),
                              });
}

// The imposter capture's device and entities: the Direct3D 9 device's drawing and the entity
// factory's client-only captures.
PortMethods ImposterRenderPortMethods()
{
    using Owner = ImposterRenderD3D9;
    using Port = ImposterRenderPort;
    const ImposterManager* manager = ImposterManager::Get();
    const ImposterRenderPort* port = manager != nullptr ? manager->GetRenderPort() : nullptr;
    return MethodsByInstalled(port != nullptr ? WhichIsInstalled<Owner>(*port) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, CreateAtlasTexture),
                                  QORIN_PORT_METHOD(Owner, Port, SaveState),
                                  QORIN_PORT_METHOD(Owner, Port, RestoreState),
                                  QORIN_PORT_METHOD(Owner, Port, BeginAtlas),
                                  QORIN_PORT_METHOD(Owner, Port, SetViewport),
                                  QORIN_PORT_METHOD(Owner, Port, FillTile),
                                  QORIN_PORT_METHOD(Owner, Port, SetCaptureCamera),
                                  QORIN_PORT_METHOD(Owner, Port, DrawCaptured),
                                  QORIN_PORT_METHOD(Owner, Port, DrawDebugTexture),
                                  QORIN_PORT_METHOD(Owner, Port, LoadImposterMaterial),
                                  QORIN_PORT_METHOD(Owner, Port, ReleaseImposterMaterial),
                              });
}

PortMethods ImposterEntityServicePortMethods()
{
    using Owner = ImposterCaptureEntities;
    using Port = ImposterEntityServicePort;
    const ImposterManager* manager = ImposterManager::Get();
    const ImposterEntityServicePort* port = manager != nullptr ? manager->GetEntityService() : nullptr;
    return MethodsByInstalled(port != nullptr ? WhichIsInstalled<Owner>(*port) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, CreateAsync),
                                  QORIN_PORT_METHOD(Owner, Port, Create),
                                  QORIN_PORT_METHOD(Owner, Port, Unregister),
                                  QORIN_PORT_METHOD(Owner, Port, Subscribe),
                                  QORIN_PORT_METHOD(Owner, Port, StopReports),
                                  QORIN_PORT_METHOD(Owner, Port, ReleaseEntity),
                                  QORIN_PORT_METHOD(Owner, Port, DeliverFinished),
                              });
}

// The debug drawing's materials: the render engine's three shared ones.
PortMethods DebugMaterialPortMethods()
{
    using Owner = DebugMaterials;
    using Port = DebugMaterialPort;
    const DebugMaterialPort* port = GetDebugMaterialPort();
    return MethodsByInstalled(port != nullptr ? WhichIsInstalled<Owner>(*port) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, Configure),
                                  QORIN_PORT_METHOD(Owner, Port, BeginPass),
                                  QORIN_PORT_METHOD(Owner, Port, ResetTexture),
                                  QORIN_PORT_METHOD(Owner, Port, SetPassOverrides),
                              });
}

// The scripts' chat operations: the chat client answers each once the chat service has started;
// the null client before it answers that there is no service.
PortMethods ChatClientPortMethods()
{
    using Owner = ChatClient;
    using Port = ChatClientPort;
    const ChatClientPort* client = GetChatClient();
    const PortInstalled installed = client == nullptr || typeid(*client) == typeid(NullChatClientPort)
                                        ? PortInstalled::Missing
                                        : WhichIsInstalled<Owner>(*client);
    return MethodsByInstalled(installed, {
                                             QORIN_PORT_METHOD(Owner, Port, ChatSendTextToNumber),
                                             QORIN_PORT_METHOD(Owner, Port, ChatSendTextToName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0177ByName3),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest016FByName3),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest016EByNames),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest018AById),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest018AByNames),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest016AByName3),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest016AByNumber),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest016DByName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest018EByName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0188ByNameA),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0188ByNameB),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0189ByAnyName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0188ByNumberA),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest0188ByNumberB),
                                             QORIN_PORT_METHOD(Owner, Port, ChatRequest017FByFlags),
                                             QORIN_PORT_METHOD(Owner, Port, ChatSendPropertyIdById),
                                             QORIN_PORT_METHOD(Owner, Port, ChatSendPropertyValueByName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatSendPropertyIdByName),
                                             QORIN_PORT_METHOD(Owner, Port, ChatHasVoice),
                                             QORIN_PORT_METHOD(Owner, Port, ChatGetCurrentVoiceChannel),
                                             QORIN_PORT_METHOD(Owner, Port, ChatSetCurrentVoiceChannel),
                                         });
}

// The context menus and layout names of the scripts: the UI's script host.
PortMethods ContextMenuHostMethods()
{
    using Owner = UIScriptHost;
    using Port = ContextMenuHost;
    const ContextMenuHost* host = GetContextMenuHost();
    return MethodsByInstalled(host != nullptr ? WhichIsInstalled<Owner>(*host) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, ShowContextMenu),
                                  QORIN_PORT_METHOD(Owner, Port, GetScreenWidth),
                                  QORIN_PORT_METHOD(Owner, Port, GetScreenHeight),
                                  QORIN_PORT_METHOD(Owner, Port, ExpandLayoutFileName),
                              });
}

// The render device's surfaces: its services answer every method but the UI-format switch.
PortMethods SurfaceDeviceMethods()
{
    using Owner = RenderDeviceSurfaceServices;
    using Port = SurfaceDevice;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetSurfaceDevice()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, IsClient),
                                  QORIN_PORT_METHOD(Owner, Port, HasGraphicsCore),
                                  QORIN_PORT_METHOD(Owner, Port, UseUiFormat),
                                  QORIN_PORT_METHOD(Owner, Port, UiFormat),
                                  QORIN_PORT_METHOD(Owner, Port, BackBufferFormat),
                                  QORIN_PORT_METHOD(Owner, Port, CreateSurface),
                                  QORIN_PORT_METHOD(Owner, Port, CreatePlainSurface),
                                  QORIN_PORT_METHOD(Owner, Port, CreateTexture),
                                  QORIN_PORT_METHOD(Owner, Port, TextureDetail),
                                  QORIN_PORT_METHOD(Owner, Port, HasDataObject),
                                  QORIN_PORT_METHOD(Owner, Port, SupportsCubeTextures),
                                  QORIN_PORT_METHOD(Owner, Port, SupportsAutoMips),
                                  QORIN_PORT_METHOD(Owner, Port, SupportsDynamicTextures),
                                  QORIN_PORT_METHOD(Owner, Port, GraphicsCoreType),
                                  QORIN_PORT_METHOD(Owner, Port, SubstituteFormats),
                                  QORIN_PORT_METHOD(Owner, Port, PreferredColourAlphaFormat),
                                  QORIN_PORT_METHOD(Owner, Port, PreferredAlphaFormat),
                                  QORIN_PORT_METHOD(Owner, Port, PreferredColourFormat),
                              });
}

// The input manager's window port: the device's answers the activation and the cursor; the client
// size, the cursor warp and the capture are the port's own (the window layer's).
PortMethods InputWindowPortMethods()
{
    using Owner = DeviceCursorWindowPort;
    using Port = InputWindowPort;
    const CInputManager& input = CInputManager::Get();
    return MethodsByInstalled(input.HasWindowPort() ? WhichIsInstalled<Owner>(input.GetWindowPort())
                                                    : PortInstalled::Missing,
                              {
                                  QORIN_PORT_DEFAULT_ANSWERS(GetClientSize),
                                  QORIN_PORT_METHOD(Owner, Port, IsWindowActive),
                                  QORIN_PORT_METHOD(Owner, Port, ShowCursor),
                                  QORIN_PORT_DEFAULT_ANSWERS(WarpCursor),
                                  QORIN_PORT_DEFAULT_ANSWERS(SetCapture),
                              });
}

// The UI scenes' world: the preview scenes answer every method but the local ids, which the port's
// own counter hands out.
PortMethods UISceneWorldMethods()
{
    using Owner = PreviewSceneWorld;
    using Port = UISceneWorld;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetUISceneWorld()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, CreateEntity),
                                  QORIN_PORT_METHOD(Owner, Port, DestroyEntity),
                                  QORIN_PORT_METHOD(Owner, Port, ForgetEntity),
                                  QORIN_PORT_METHOD(Owner, Port, WatchEntity),
                                  QORIN_PORT_METHOD(Owner, Port, CreateLight),
                                  QORIN_PORT_METHOD(Owner, Port, CreateCamera),
                                  QORIN_PORT_METHOD(Owner, Port, CreateRenderScene),
                                  QORIN_PORT_METHOD(Owner, Port, RoleOfName),
                                  QORIN_PORT_DEFAULT_ANSWERS(NewLocalInstanceID),
                                  QORIN_PORT_METHOD(Owner, Port, Now),
                                  QORIN_PORT_METHOD(Owner, Port, RenderScene),
                                  QORIN_PORT_METHOD(Owner, Port, ShadowsAvailable),
                                  QORIN_PORT_METHOD(Owner, Port, WorldShadowsAllowed),
                                  QORIN_PORT_METHOD(Owner, Port, BeginSceneRender),
                                  QORIN_PORT_METHOD(Owner, Port, EndSceneRender),
                              });
}

// The null opener and the null store backend are the stand-ins: the first opens nothing, the second
// never runs.
PortMethods ExternalUrlOpenerMethods()
{
    const platform::ExternalUrlOpener& installed = platform::GetExternalUrlOpener();
    return UnlessEngineOwner(typeid(installed) == typeid(platform::NullExternalUrlOpener) ? nullptr : &installed,
                             {"Open"});
}

PortMethods SteamBackendMethods()
{
    const SteamBackend& installed = SteamIntegration::GetBackend();
    return UnlessEngineOwner(typeid(installed) == typeid(NullSteamBackend) ? nullptr : &installed,
                             {"Init", "Shutdown", "IsSteamRunning", "RunCallbacks", "GetSteamUserId",
                              "RegisterCallback", "UnregisterCallback"});
}

// The started device's material answers, the Direct3D 9 one's or the library core's. The port's
// own bodies read the render engine's options, the database cache and the scene's condition
// source. Address values pass unchanged: the built-in core's are Direct3D 9's own, and our
// libraries take Direct3D 10 and 11's numbering, whose values are the same. A texture the cache
// hands out is whole (archive loads finish before it is returned, and its upload waits for its
// first draw, which readiness must not hold back). A library core has no Direct3D 9 shader level.
template <class Owner> PortMethods MaterialDeviceMethodsOf(PortInstalled installed)
{
    using Port = MaterialDevice;
    constexpr bool library = std::is_same_v<Owner, CoreLibMaterialDevice>;
    return MethodsByInstalled(installed,
                              {
                                  QORIN_PORT_DEFAULT_ANSWERS(RenderDataLoaded),
                                  QORIN_PORT_DEFAULT_ANSWERS(CoreKind),
                                  library ? QORIN_PORT_DEFAULT_ANSWERS(ShaderLevel)
                                          : QORIN_PORT_METHOD(Owner, Port, ShaderLevel),
                                  QORIN_PORT_METHOD(Owner, Port, ShaderLevelLimit),
                                  QORIN_PORT_DEFAULT_ANSWERS(TextureFiltering),
                                  QORIN_PORT_DEFAULT_ANSWERS(MipLodBias),
                                  QORIN_PORT_DEFAULT_ANSWERS(DefaultAnisotropy),
                                  QORIN_PORT_DEFAULT_ANSWERS(RebuildAllSamplers),
                                  QORIN_PORT_DEFAULT_ANSWERS(ConvertAddressMode),
                                  QORIN_PORT_METHOD(Owner, Port, CreateSamplerState),
                                  QORIN_PORT_METHOD(Owner, Port, CreateShaderProgram),
                                  QORIN_PORT_METHOD(Owner, Port, TrackTexture),
                                  QORIN_PORT_METHOD(Owner, Port, ReleaseTexture),
                                  QORIN_PORT_DEFAULT_ANSWERS(GlobalConditionBits),
                                  QORIN_PORT_DEFAULT_ANSWERS(SpecularLighting),
                                  QORIN_PORT_DEFAULT_ANSWERS(TextureForStage),
                                  QORIN_PORT_DEFAULT_ANSWERS(IsTextureReady),
                                  QORIN_PORT_DEFAULT_ANSWERS(LoadTexture),
                              });
}

PortMethods MaterialDeviceMethods()
{
    const MaterialDevice& installed = GetMaterialDevice();
    if (typeid(installed) == typeid(CoreLibMaterialDevice))
        return MaterialDeviceMethodsOf<CoreLibMaterialDevice>(PortInstalled::Owner);
    return MaterialDeviceMethodsOf<D3D9MaterialDevice>(WhichIsInstalled<D3D9MaterialDevice>(installed));
}

// A port installed through a global setter, read by its owner's class (a class derived from the
// owner, such as the game's data-file cache, is the owner too).
template <class Owner, class Port> PortInstalled WhichOwnerIsInstalledAt(const Port* installed)
{
    if (installed == nullptr) return PortInstalled::Missing;
    return dynamic_cast<const Owner*>(installed) != nullptr ? PortInstalled::Owner : PortInstalled::Other;
}

// The identity texts read the data-file cache's record.
PortMethods CacheIdentitySourceMethods()
{
    using Owner = CLCache;
    using Port = CacheIdentitySource;
    return MethodsByInstalled(WhichOwnerIsInstalledAt<Owner>(GetCacheIdentitySource()),
                              {QORIN_PORT_METHOD(Owner, Port, GetIdentityRecord)});
}

// Reflected enumeration fields take their values' names from the data files' mappers.
PortMethods EnumNameSourceMethods()
{
    using Owner = EnumMapperNames;
    using Port = EnumNameSource;
    return MethodsByInstalled(WhichOwnerIsInstalledAt<Owner>(GetEnumNameSource()),
                              {QORIN_PORT_METHOD(Owner, Port, LookupName)});
}

// The input method calls of the composition code, answered by the layer over the window
// system's text input (headless: one without an input method). The window system keeps no
// conversion modes and takes no composition text back, so those stay at the port's bodies.
PortMethods ImeBackendMethods()
{
    using Owner = platform::TextInputMethod;
    using Port = platform::ImeBackend;
    return MethodsByInstalled(WhichIsInstalled<Owner>(platform::GetImeBackend()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, CreateContext),
                                  QORIN_PORT_METHOD(Owner, Port, DestroyContext),
                                  QORIN_PORT_METHOD(Owner, Port, GetContext),
                                  QORIN_PORT_METHOD(Owner, Port, AssociateContextEx),
                                  QORIN_PORT_METHOD(Owner, Port, GetOpenStatus),
                                  QORIN_PORT_METHOD(Owner, Port, SetOpenStatus),
                                  QORIN_PORT_METHOD(Owner, Port, SetCompositionFont),
                                  QORIN_PORT_METHOD(Owner, Port, SetCompositionWindow),
                                  QORIN_PORT_METHOD(Owner, Port, GetCompositionString),
                                  QORIN_PORT_METHOD(Owner, Port, NotifyIME),
                                  QORIN_PORT_METHOD(Owner, Port, SetCompositionString),
                                  QORIN_PORT_METHOD(Owner, Port, IsUIMessage),
                                  QORIN_PORT_METHOD(Owner, Port, GetConversionStatus),
                                  QORIN_PORT_METHOD(Owner, Port, SetConversionStatus),
                                  QORIN_PORT_METHOD(Owner, Port, IsAvailable),
                                  QORIN_PORT_METHOD(Owner, Port, GetKeyboardLanguage),
                                  QORIN_PORT_DEFAULT_ANSWERS(Name),
                              });
}

struct EnginePortMethods {
    const char* name;
    PortMethodsProbe probe;
};

// A port whose built-in default is its owner: each method's default body reaches the engine, and
// another object in its place (a test's) answers every method from its own.
PortMethods BuiltInOwnerMethods(std::initializer_list<PortMethodRow> rows)
{
    return MethodsByInstalled(PortInstalled::Owner, rows);
}

// The region objects' service answers the map projection; the built-in default answers none.
PortMethods RegionServiceMethods()
{
    using Owner = RegionObjectService;
    using Port = RegionService;
    RegionService& installed = GetRegionService();
    return MethodsByInstalled(&installed == &GetBuiltInRegionService() ? PortInstalled::Missing
                                                                        : WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_DEFAULT_ANSWERS(GetLandcellSize),
                                  QORIN_PORT_METHOD(Owner, Port, GetMapProjection),
                              });
}

// The built-in state manager's palette bodies reach the current device; its skinning switch and
// reset do nothing. Anything in its place stands in for every method.
PortMethods MeshRenderStateMethods()
{
    static const PortMethodRow kRows[] = {
        QORIN_PORT_STAND_IN(ResetSkinning),
        QORIN_PORT_STAND_IN(SetSkinningEnabled),
        QORIN_PORT_DEFAULT_ANSWERS(SetBonePalette),
        QORIN_PORT_DEFAULT_ANSWERS(SetBonePaletteIdentity),
        QORIN_PORT_DEFAULT_ANSWERS(SetBonePaletteSubset),
    };
    PortMethods methods{static_cast<std::uint32_t>(std::size(kRows)), {}};
    const bool builtIn = &GetMeshRenderState() == &GetBuiltInMeshRenderState();
    for (const PortMethodRow& row : kRows)
        if (!builtIn || !row.ownerAnswers) methods.standIn.emplace_back(row.name);
    return methods;
}

// Ports whose callers do nothing while the getter answers null.
const EnginePortMethods kEnginePortMethods[] = {
    {"BlockCollisionFactory",
     [] {
         return UnlessEngineOwner(GetBlockCollisionFactory(), {"CreateHolder", "ReleaseHolder"});
     }},
    {"BlockResidencyManager", [] { return UnlessEngineOwner(GetBlockResidencyManager(), {"CreateLandBlock"}); }},
    {"CellRegistry",
     [] {
         return UnlessEngineOwner(GetCellRegistry(), {"RegisterCell", "UnregisterCell", "FindCell"});
     }},
    {"TerrainTableSource",
     [] {
         return UnlessEngineOwner(GetTerrainTableSource(),
                                  {"FindCellAttributeRow", "GetEncounterAttributeIndex", "PickEncounter"});
     }},
    {"WorldDataCache",
     [] {
         return UnlessEngineOwner(GetWorldDataCache(), {"IsSynchronous", "Submit", "Cancel", "AddSet",
                                                        "MakeBlockDataID", "PrepareBlock", "FinishBlock"});
     }},
    {"StringTableServices",
     [] {
         return UnlessEngineOwner(GetStringTableServices(),
                                  {"AcquireStringTable", "ReleaseStringTable", "LookupMappedDID", "GetTypeOfDID",
                                   "LookupEnumStringInfo", "AcquireLanguageGrammar", "ReleaseLanguageGrammar"});
     }},
    {"ScriptPropertyServices",
     [] {
         return UnlessEngineOwner(GetScriptPropertyServices(),
                                  {"HasEntityProperty", "InqEntityProperty", "SetEntityProperty", "GetEntityTypeDID",
                                   "InqWorldProperty", "HasOwnEntityProperty", "SetEntityProperties",
                                   "InqPositionProperty", "InqTerrainProperty", "InqLandblockRecordProperty"});
     }},
    {"ScriptAnimations",
     [] {
         return UnlessEngineOwner(GetScriptAnimations(),
                                  {"HasAnimations", "Play", "SetTime", "Stop", "SetBoneOpacity", "GetDuration"});
     }},
    {"StoryHookHandler", [] { return UnlessEngineOwner(GetStoryHookHandler(), {"HandleStoryHook"}); }},
    {"ScriptAfterEffects",
     [] {
         return UnlessEngineOwner(GetScriptAfterEffects(), {"StartBloom", "StartOverlay", "StartMotionBlur",
                                                            "StartDepthFog", "StartCustomLighting", "Remove"});
     }},
    {"ScriptBeams",
     [] {
         return UnlessEngineOwner(GetScriptBeams(), {"CreateBeam", "SetOwner", "SetTarget", "RampOutAndRelease"});
     }},
    {"ScriptCameraSet",
     [] {
         return UnlessEngineOwner(GetScriptCameraSet(), {"GetActiveCameraPosition", "AddShake", "RemoveShake",
                                                         "ReleaseShake", "PushCameraState", "PopCameraState"});
     }},
    {"ScriptUserInterface", [] { return UnlessEngineOwner(GetScriptUserInterface(), {"ShowUserInterface"}); }},
    {"ScriptDecalOwners",
     [] {
         return UnlessEngineOwner(GetScriptDecalOwners(), {"HasEffects", "GetCell", "AttachDecal", "DetachDecal",
                                                           "Locate", "AddManagedDecal", "AddStaticDecal"});
     }},
    {"ScriptEntityEffects",
     [] {
         return UnlessEngineOwner(GetScriptEntityEffects(),
                                  {"HasEffects", "CreateLight", "UpdateLight", "RemoveLight", "CreateStreak",
                                   "RemoveStreak", "SetStreakLook", "SetStreakEmission"});
     }},
    {"ScriptEntityVisualEffects",
     [] {
         return UnlessEngineOwner(GetScriptEntityVisualEffects(),
                                  {"ApplyVisualEffect", "RemoveVisualEffect", "SetVisualEffectIntensity"});
     }},
    {"ScriptMeshDeformation",
     [] {
         return UnlessEngineOwner(GetScriptMeshDeformation(),
                                  {"StartDeformation", "SetDeformationTime", "StopDeformation"});
     }},
    {"ScriptModelComponents",
     [] {
         return UnlessEngineOwner(GetScriptModelComponents(),
                                  {"HasModel", "AddAppearanceModifiers", "RemoveAppearanceModifiers",
                                   "ApplyMaterialEdit", "RevertMaterialEdit", "MarkMaterialsForUpdate",
                                   "AddTextureCompositor", "RemoveTextureCompositor", "ApplyCompositorColor",
                                   "RevertCompositorColor", "ApplyCompositorLayer", "RevertCompositorLayer",
                                   "RecomposeCompositor"});
     }},
    {"ScriptParticleEffects",
     [] {
         return UnlessEngineOwner(GetScriptParticleEffects(), {"StartAttached", "Drop", "End", "ListenForEvents"});
     }},
    {"ScriptSoundManager",
     [] {
         return UnlessEngineOwner(GetScriptSoundManager(), {"PushEnvironment", "RemoveEnvironment", "Play", "Stop",
                                                            "AddEndListener", "RemoveEndListener"});
     }},
    {"ScriptRequestReceiver",
     [] {
         return UnlessEngineOwner(GetScriptRequestReceiver(), {"StopInstance", "DeliverValue", "RunInstance"});
     }},
    {"ParticleEffectServices",
     [] {
         return UnlessEngineOwner(GetParticleEffectServices(),
                                  {"PrepareEffectBlock", "ReleaseEmitterRenderObjects", "MakeEffectTexture"});
     }},
    {"GraphicsCore",
     [] {
         return UnlessEngineOwner(GetActiveGraphicsCore(), {"Startup", "Shutdown", "CreateDevice", "GetAdapterMonitor",
                                                            "IsLowEndAdapter", "GetAdapterPciIds", "GetType"});
     }},
    {"SceneGroundCoverPort", [] { return UnlessEngineOwner(GetWorldGroundCover(), {"DrawGroundCover"}); }},
    {"SceneWorldManagerPort",
     [] {
         return UnlessEngineOwner(GetSceneWorldManagerPort(),
                                  {"AddToRefreshList", "RemoveFromUpdateList", "IsActive", "ViewQuery"});
     }},
    {"SceneFadeStepper", [] { return UnlessEngineOwner(GetSceneFadeStepper(), {"AdvanceFades"}); }},
    {"ShadowGroundQueryPort", [] { return UnlessEngineOwner(GetShadowGroundQuery(), {"GroundBelow"}); }},
    {"ShadowVolumeSinkPort",
     [] {
         return UnlessEngineOwner(GetShadowVolumeSink(), {"Queue", "DrawNow"});
     }},
    {"ForkDescriptionSource",
     [] {
         return UnlessEngineOwner(GetForkDescriptionSource(), {"Find", "Request"});
     }},
    {"LandscapeCollisionSource",
     [] {
         return UnlessEngineOwner(GetLandscapeCollisionSource(), {"FindLoadedBlockData", "GetCollisionShapes"});
     }},
    {"LandscapeTopDownDevice",
     [] {
         return UnlessEngineOwner(GetLandscapeTopDownDevice(), {"CreateTarget",
                                                                "ReleaseTarget",
                                                                "ScreenSize",
                                                                "BeginRenderTo",
                                                                "BeginRenderToSurface",
                                                                "EndRender",
                                                                "BeginScene",
                                                                "RestoreSceneTargets",
                                                                "FlipSwitch",
                                                                "SetCullMode",
                                                                "Clear",
                                                                "SetOrthographicCamera",
                                                                "SetColourWriteMask",
                                                                "ResetProjector",
                                                                "SetAmbient",
                                                                "SetFog",
                                                                "ClearLights",
                                                                "SetMainLight",
                                                                "AddLight",
                                                                "SetWorldTranslation",
                                                                "SetReverseCulling",
                                                                "Resolve",
                                                                "DrawFullSurfaceQuad",
                                                                "ClearRenderTargetLightMap"});
     }},
    {"InputUiHook",
     [] {
         return UnlessEngineOwner(CInputManager::Get().GetUiHook(), {"SetCursorForWindow", "PointerLeftWindow"});
     }},
    {"MusicHost",
     [] {
         return UnlessEngineOwner(music::MusicManager::Get().GetHost(),
                                  {"ShowMusicMessage", "SendNoteBatch", "SongStarting", "SongDropped", "RunNoteScript",
                                   "StopNoteScript", "MusicFolder", "FrameTime", "CurrentTime", "LocalPlayer",
                                   "TellLocalPlayer", "ShowPreparedTitle"});
     }},
    {"WorldManagerServices",
     [] {
         return UnlessEngineOwner(InstalledWorldServices(), {"HasLocalPlayer",
                                                             "IsLocalPlayerPlaced",
                                                             "HasPhysicsShape",
                                                             "GetLocalPlayerPosition",
                                                             "GetLocalPlayerTeleportStamp",
                                                             "ClearLocalPlayerID",
                                                             "StopLocalPlayerMovement",
                                                             "ListPendingCreations",
                                                             "SetWorldLoading",
                                                             "SendPlayerReadyToEnterWorld",
                                                             "SendNextFrameDrawn",
                                                             "WritePickResult",
                                                             "UpdateSoundListener",
                                                             "ClearScreen",
                                                             "HoldFrameRateMeter",
                                                             "GetFrameTime",
                                                             "GetLandscapeDrawDistance",
                                                             "ProbeGroundPlane",
                                                             "SetInputListener",
                                                             "CollectUIRenderTargets"});
     }},
    {"WorldLoadProgressSinks",
     [] {
         return UnlessEngineOwner(GetWorldLoadProgressSinks(), {"Add", "Remove", "Loaded", "LoadStarted", "Progress"});
     }},
    {"ImposterManager",
     [] {
         return UnlessEngineOwner(ImposterManager::Get(),
                                  {"RequestImposters", "AllocateInstances", "AssignPending", "CreateResources",
                                   "RemoveImposter", "SetCaptureValue", "OnCapturedObjectReady", "ForgetCapturedEntity",
                                   "DrawDebugAtlases"});
     }},
    {"SoundEmitterWorld",
     [] {
         return UnlessEngineOwner(sound::SoundEmitterWorld::Get(),
                                  {"GetPlayerPosition", "GetEntityPosition", "GetEntityVelocity"});
     }},
    // The keep-alive set's operations are its own static ones: without a set they neither keep nor
    // purge (a reference is still released).
    {"TextureKeepAlive",
     [] { return UnlessEngineOwner(GetTextureKeepAlive(), {"AddUse", "ReleaseReference", "PurgeIdle"}); }},
    // The landblocks' one mode query: whether the world data cache loads in place.
    {"LandBlockContentsMode",
     [] { return UnlessEngineOwner(reinterpret_cast<const void*>(GetLandBlockContentsMode()), {"LoadsInPlace"}); }},
    // The script natives' chat command registry: the game's registry answers each operation.
    {"ChatCommandPort",
     [] {
         return UnlessEngineOwner(GetChatCommandPort(),
                                  {"AddScriptCommand", "SetHelpFunction", "GetHelp", "ProcessInput"});
     }},
    // Ports whose default is an object of their own class or a null one: with the owner
    // installed, the methods it leaves to the default's bodies.
    {"PhysicsShapeKit", PhysicsShapeKitMethods},
    {"InputWindowPort", InputWindowPortMethods},
    {"MovieEnvironment", MovieEnvironmentMethods},
    {"RenderNeighbours", RenderNeighboursMethods},
    {"UIViewportScenePorts", UIViewportScenePortsMethods},
    {"SceneRenderServices", SceneRenderServicesMethods},
    {"SceneFramePorts", SceneFramePortsMethods},
    {"CullRenderPort", CullRenderPortMethods},
    {"MaterialDevice", MaterialDeviceMethods},
    {"WorldRenderHost", WorldRenderHostMethods},
    {"PhysicsWorldNeighbours", PhysicsWorldNeighboursMethods},
    {"LandBlockSceneHost", LandBlockSceneHostMethods},
    {"ImposterRenderPort", ImposterRenderPortMethods},
    {"ImposterEntityServicePort", ImposterEntityServicePortMethods},
    {"DebugMaterialPort", DebugMaterialPortMethods},
    {"ChatClientPort", ChatClientPortMethods},
    {"ContextMenuHost", ContextMenuHostMethods},
    {"SurfaceDevice", SurfaceDeviceMethods},
    {"UISceneWorld", UISceneWorldMethods},
    {"ExternalUrlOpener", ExternalUrlOpenerMethods},
    {"SteamBackend", SteamBackendMethods},
    {"LcdKit",
     [] {
         return EveryUnlessBuiltIn(!platform::lcdkit::UsesNullLcdKit(),
                                   {"Init", "DeInit", "Connect", "Disconnect", "Enumerate", "Open", "Close",
                                    "UpdateBitmap", "ReadSoftButtons", "SetAsForeground"});
     }},
    {"ScriptGameClock", [] { return EveryUnlessBuiltIn(ScriptGameClocksAreDefault(), {"GetCurrentTime"}); }},
    // The platform's own owners answer each method; another object in their place (a test's)
    // answers them all from its own.
    {"ClockSource",
     [] {
         return EveryUnlessBuiltIn(platform::UsesSystemClock(), {"NowNanoseconds", "SleepNanoseconds"});
     }},
    {"XInputSource",
     [] {
         return EveryUnlessBuiltIn(platform::UsesSdlXInputSource(), {"GetState", "SetState"});
     }},
    {"WindowSystem",
     [] {
         return EveryUnlessBuiltIn(platform::HasInstalledWindowSystem() || ClientRunsWithoutWindows(),
                                   {"HasDisplay", "CreateWindow", "DestroyWindow", "SetWindowBordered",
                                    "SetWindowResizable", "SetWindowAlwaysOnTop", "SetWindowPosition",
                                    "SetWindowSize", "GetWindowClientSize", "GetWindowPosition",
                                    "SetWindowMinimumSize", "SetWindowTitle", "ShowWindow", "MinimizeWindow",
                                    "RestoreWindow", "RaiseWindow", "GetFrameSize", "SetWindowDisplayMode",
                                    "SetWindowFullscreen", "PollMessage", "PostAppMessage", "GetDisplayCount",
                                    "GetDisplayName", "GetDisplayModes", "GetDesktopMode", "GetDisplayBounds",
                                    "GetDisplayUsableBounds", "GetCurrentDisplaySize", "DisableScreenSaver",
                                    "EnableScreenSaver", "ShowCursor", "IsCursorShown", "ClipCursor", "WarpCursor",
                                    "CaptureMouse", "CreateColorCursor", "GetSystemArrowCursor", "SetCursor",
                                    "DestroyCursor", "SetClipboardText", "HasClipboardText", "GetClipboardText",
                                    "ShowMessageBox", "CreateGlContext"});
     }},
    {"TextEventSink",
     [] {
         return EveryUnlessBuiltIn(platform::GetTextEventSink() != nullptr || ClientRunsWithoutWindows(),
                                   {"OnTextEditing", "OnTextInput", "OnFocusLost", "TakeMessage"});
     }},
    {"LedLighting::PlayerHost",
     [] {
         return EveryUnlessBuiltIn(LedLighting::HasBuiltInPlayerHost(),
                                   {"LocalPlayer", "ReadOption", "AddAlertListener", "RemoveListeners",
                                    "WatchPlayerGone"});
     }},
    {"BlockEntityHost",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(CreateEntity),
             QORIN_PORT_DEFAULT_ANSWERS(FindEntity),
             QORIN_PORT_DEFAULT_ANSWERS(DestroyEntity),
             QORIN_PORT_DEFAULT_ANSWERS(PlaceEntity),
             QORIN_PORT_DEFAULT_ANSWERS(GetEntityPosition),
             QORIN_PORT_DEFAULT_ANSWERS(GetPhysicsBounds),
             QORIN_PORT_DEFAULT_ANSWERS(Describe),
             QORIN_PORT_DEFAULT_ANSWERS(GetEnumProperty),
             QORIN_PORT_DEFAULT_ANSWERS(SetEnumProperty),
             QORIN_PORT_DEFAULT_ANSWERS(GetEntitiesInBlock),
         });
     }},
    {"BlockObjectSource",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(GetLandBlockData),
             QORIN_PORT_DEFAULT_ANSWERS(GetLBI),
             QORIN_PORT_DEFAULT_ANSWERS(GetSceneData),
             QORIN_PORT_DEFAULT_ANSWERS(GetCreationType),
             QORIN_PORT_DEFAULT_ANSWERS(GetImpassableCubeDataID),
         });
     }},
    {"PlacementRecordSource",
     [] { return UnlessEngineOwner(GetPlacementRecordSource(), {"GetPlacementRecords"}); }},
    {"BlockEndpointSink",
     [] { return UnlessEngineOwner(GetBlockEndpointSink(), {"RegisterEndpoint", "RemoveEndpoint"}); }},
    {"BlockEntitiesSink", [] { return UnlessEngineOwner(GetBlockEntitiesSink(), {"Receive"}); }},
    {"PathFollowingStateSink",
     [] { return UnlessEngineOwner(GetPathFollowingStateSink(), {"ApplyPathFollowing"}); }},
    {"EntityPropertyMessageSink",
     [] { return UnlessEngineOwner(GetEntityPropertyMessageSink(), {"PostPropertyRemoval", "PostPropertySet"}); }},
    {"PlacementMessageSink",
     [] { return UnlessEngineOwner(GetPlacementMessageSink(), {"SendDeferredPlacement"}); }},
    {"GameCallbackRequestSink",
     [] { return UnlessEngineOwner(GetGameCallbackRequestSink(), {"Post", "Withdraw"}); }},
    {"LoadedLandblockSource",
     [] { return UnlessEngineOwner(GetLoadedLandblockSource(), {"GetLandblockMesh", "GetLandblockState"}); }},
    {"InputTurnSource",
     [] {
         return UnlessEngineOwner(GetInputTurnSource(), {"IsMouseLookActive", "IsKeyTurnCoupled", "GetTurnAxis",
                                                         "GetTurnRate", "GetCameraHeading"});
     }},
    {"MoveReportSink", [] { return UnlessEngineOwner(GetMoveReportSink(), {"ShouldSend", "Send"}); }},
    {"CacheIdentitySource", &CacheIdentitySourceMethods},
    {"EnumNameSource", &EnumNameSourceMethods},
    {"ImeBackend", &ImeBackendMethods},
    {"EntityAttachmentHandler",
     [] { return UnlessEngineOwner(GetEntityAttachmentHandler(), {"AddAttachment", "RemoveAttachment"}); }},
    {"ScriptCallStackSource",
     [] {
         return UnlessEngineOwner(GetScriptCallStackSource(),
                                  {"GetScriptThreadId", "GetCallDepth", "GetCallDescription"});
     }},
    {"TerrainPhysicsPort",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(AcceptsCode),
             QORIN_PORT_DEFAULT_ANSWERS(HasShape),
             QORIN_PORT_DEFAULT_ANSWERS(AllowsSecondBody),
             QORIN_PORT_DEFAULT_ANSWERS(DestroyBody),
             QORIN_PORT_DEFAULT_ANSWERS(CreateBody),
             QORIN_PORT_DEFAULT_ANSWERS(RebuildTerrainObject),
             QORIN_PORT_DEFAULT_ANSWERS(RunFollowUp),
         });
     }},
    {"MovementEntityServices",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(GetBool),
             QORIN_PORT_DEFAULT_ANSWERS(GetFloat),
             QORIN_PORT_DEFAULT_ANSWERS(GetEnum),
             QORIN_PORT_DEFAULT_ANSWERS(SetBool),
             QORIN_PORT_DEFAULT_ANSWERS(SetEnum),
             QORIN_PORT_DEFAULT_ANSWERS(SetFloat),
             QORIN_PORT_DEFAULT_ANSWERS(Blend),
             QORIN_PORT_DEFAULT_ANSWERS(SetValue),
             QORIN_PORT_DEFAULT_ANSWERS(RunScript),
             QORIN_PORT_DEFAULT_ANSWERS(GetEntityTime),
             QORIN_PORT_DEFAULT_ANSWERS(ExtractRootMotion),
             QORIN_PORT_DEFAULT_ANSWERS(GetLocalPlayer),
             QORIN_PORT_DEFAULT_ANSWERS(GetScriptWord),
         });
     }},
    {"NavigationWorldServices",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(LineOfSight),
             QORIN_PORT_DEFAULT_ANSWERS(SnapToGround),
         });
     }},
    {"BlockContentsService",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(CollectAt),
             QORIN_PORT_DEFAULT_ANSWERS(ListNewEntities),
         });
     }},
    {"GammaDisplay",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(Available),
             QORIN_PORT_DEFAULT_ANSWERS(Read),
             QORIN_PORT_DEFAULT_ANSWERS(Write),
         });
     }},
    {"DebugDrawSink", [] { return BuiltInOwnerMethods({QORIN_PORT_DEFAULT_ANSWERS(Draw)}); }},
    {"PathDataSource",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(LoadDescriptor),
             QORIN_PORT_DEFAULT_ANSWERS(LoadBlob),
         });
     }},
    {"StreakTextureLoader",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(Request),
             QORIN_PORT_DEFAULT_ANSWERS(Cancel),
             QORIN_PORT_DEFAULT_ANSWERS(Find),
             QORIN_PORT_DEFAULT_ANSWERS(LoadDefault),
         });
     }},
    {"GroundCaster", [] { return BuiltInOwnerMethods({QORIN_PORT_DEFAULT_ANSWERS(CastDown)}); }},
    {"ScriptDetectQueries",
     [] {
         return BuiltInOwnerMethods({
             QORIN_PORT_DEFAULT_ANSWERS(Detect),
             QORIN_PORT_DEFAULT_ANSWERS(IsRayBlocked),
         });
     }},
    {"ScriptRaycaster", [] { return BuiltInOwnerMethods({QORIN_PORT_DEFAULT_ANSWERS(Cast)}); }},
    {"StaticEntityFilter", [] { return UnlessEngineOwner(GetStaticEntityFilter(), {"Accepts"}); }},
    {"RegionService", &RegionServiceMethods},
    {"MeshRenderState", &MeshRenderStateMethods},
};

} // namespace

void RegisterEnginePorts()
{
    for (const EnginePort& port : kEnginePorts)
        RegisterPort(port.name, port.probe);
    for (const EnginePortMethods& port : kEnginePortMethods)
        RegisterPortMethods(port.name, port.probe);
    RegisterEngineServicePorts();
}
