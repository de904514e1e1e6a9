#include "shell/client/ClientProcess.h"

#include <atomic>
#include <csignal>

#include "core/console/Console.h"
#include "core/ports/PortOverrides.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "core/console/ConsoleBuiltinCommands.h"
#include "core/crypto/CryptoLibrary.h"
#include "core/file/ProcessEnv.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include "core/stat/StatCrashExit.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/access/ScriptKeyHandling.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"
#include "engine/shared/script/component/ScriptTriggerAttachments.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/client/entity/CVolumePropertySource.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/animation/CacheAnimationDataLoader.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/beam/SceneBeamServices.h"
#include "engine/client/render/beam/SceneBeams.h"
#include "engine/client/render/scenerender/SceneScriptBeams.h"
#include "engine/client/render/flare/LensFlareEffect.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/render/font/TextureBasedFont.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/effects/ScriptEffectsAdapter.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/client/entity/component/damage/DamageReportComponent.h"
#include "engine/client/entity/component/keyed/KeyedObjectComponent.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/particle/fork/ForkDrawServices.h"
#include "engine/client/render/particle/fork/EffectForkDescriptions.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/landscape/LandscapeTypes.h"
#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/client/render/water/WaterInteraction.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/client/sound/SoundData.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/debugrender/DebugShapeNatives.h"
#include "engine/client/debugrender/DebugShapes.h"
#include "engine/client/debugrender/DebugRenderSubmission.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/property/PropertyWatch.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/property/WorldPropertyCommands.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/gametime/GameTimeCommands.h"
#include "engine/shared/script/run/DBScriptBlob.h"
#include "engine/shared/script/run/ParticleEffectData.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/interp/ResumeMessage.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/places/PlacesTableObject.h"
#include "engine/shared/segment/SegmentTableObject.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/ChildScriptTarget.h"
#include "engine/shared/script/node/ScriptPortFiring.h"
#include "engine/shared/script/node/run/ScriptBlendNodes.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"
#include "engine/shared/script/node/ScriptNodeFamilies.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/node/movement/ScriptMoveToNode.h"
#include "engine/shared/script/node/movement/ScriptPhysicsControllerNodes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ImpulseMessage.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/component/NodeCallbackHandle.h"
#include "engine/shared/script/component/GameCallbackReceiver.h"
#include "engine/shared/script/component/ScriptRequestDelivery.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/runtime/ScriptTraceTexts.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/natives/math/ScriptMathNatives.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/natives/text/ScriptTextNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/logger/LoggerCommand.h"
#include "engine/shared/logger/ClientLoggerManager.h"
#include "engine/shared/logger/LoggerManager.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/pparser/NestedTextTable.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/terrain/DatabaseTerrainTables.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/taboo/TabooTable.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "engine/shared/entity/access/DescriptionShapeResolver.h"
#include "engine/shared/entity/access/EntityPhysicsNeighbours.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/entity/component/monitor/SurfacePropertyProvider.h"
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/cell/action/EntityActionMessages.h"
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"
#include "engine/shared/entity/component/endpoint/LinkedDescComponent.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/navigation/NavigationStartup.h"
#include "engine/shared/entity/access/PlacementRequests.h"
#include "engine/shared/physics/shape/CacheCollisionMeshLoader.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/query/QueryCompletionMessages.h"
#include "engine/client/movement/WalkController.h"
#include "engine/client/movement/PlayerPhysicsController.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/physics/placement/PlacementObjectTest.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "platform/d9/D3D9.h"
#include "platform/d9x/D3DX9.h"
#include "platform/xml/XmlPlatform.h"
#include "shell/client/Client.h"
#include "shell/client/ClientMain.h"
#include "shell/client/WorldEffects.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"
#include "shell/report/PerformanceMessages.h"
#include "engine/shared/cell/block/BlockPhysics.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/reziruza/worldrender/WorldCellScene.h"
#include "engine/client/reziruza/worldrender/PrecipitationProbeFilter.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace clientprocess_detail {

void OnQuitSignal(int)
{
    RequestClientQuit();
}

// The data-file cache's error reports (201, 202, 207) are the localised messages, with the
// language's name as the first insert.
void ShowClientError(std::uint32_t code, const std::u16string& name)
{
    ShowCoreMessage(code, RefWString::FromChars(name.c_str(), static_cast<std::uint32_t>(name.size())), RefWString(),
                    RefWString(), 0, CoreStrings::kNoCaption);
}

void RunStartupHook(void (*hook)())
{
    if (hook != nullptr)
        hook();
}

// A scene going away takes the handed-over particle systems and the world decal volumes it
// shows with it, before its objects are cleared.
void DropEffectsOfScene(const Scene* scene)
{
    DestroyEffectHandlesOfScene(scene);
    if (DecalVolumeTable* volumes = GetWorldDecalVolumes()) volumes->RemoveScene(const_cast<Scene*>(scene));
}

// What movies ask of the sound manager and of the render device. Nothing is attached to the
// sound manager to hear that a movie plays, so that notice goes nowhere.
class ClientMovieEnvironment final : public MovieEnvironment {
public:
    bool HasSoundManager() const override { return sound::SoundManager::Get() != nullptr; }
    bool IsSoundSwitchedOff() const override
    {
        const sound::SoundManager* manager = sound::SoundManager::Get();
        return manager != nullptr && (manager->soundDisabled || manager->musicDisabled);
    }
    std::uint32_t DeviceFrameCounter() const override { return ::DeviceFrameCounter(); }
};

ClientMovieEnvironment g_movieEnvironment;

// The physics component's touched set reaches the entity's surface provider, which picks the
// surface the entity stands on from it.
void HandTouchedSetToSurface(WorldEntity& entity, const std::vector<TouchedContact>& touched)
{
    auto* provider = dynamic_cast<SurfacePropertyProvider*>(entity.GetComponent(SurfacePropertyProvider::kComponentType));
    if (provider == nullptr) return;
    std::vector<SurfaceContact> contacts;
    contacts.reserve(touched.size());
    for (const TouchedContact& contact : touched)
        contacts.push_back({contact.object, contact.support});
    provider->OnContactsChanged(contacts);
}

} // namespace clientprocess_detail

// The movie theatre's environment: what the client's answers itself, read from its class.
PortMethods MovieEnvironmentMethods()
{
    using Owner = clientprocess_detail::ClientMovieEnvironment;
    using Port = MovieEnvironment;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetMovieEnvironment()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, HasSoundManager),
                                  QORIN_PORT_METHOD(Owner, Port, IsSoundSwitchedOff),
                                  QORIN_PORT_METHOD(Owner, Port, NotifyMoviePlaying),
                                  QORIN_PORT_METHOD(Owner, Port, DeviceFrameCounter),
                              });
}

using clientprocess_detail::DropEffectsOfScene;
using clientprocess_detail::RunStartupHook;

Client* CreateClientFromRegistry()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return nullptr;
    void* object = nullptr;
    if (registry->CreateInstance(CLSID_Client, IID_Base, nullptr, &object) < 0 || object == nullptr)
        return nullptr;
    // The factory makes gmClient objects only, whose IID_Base is the Client's IUnknown.
    return static_cast<Client*>(static_cast<IUnknown*>(object));
}

void InstallClientQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = &clientprocess_detail::OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the run as Ctrl-C does: the
    // archives and preferences are saved on the way out.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
}

void ClientProcessStartup(int argc, const char* const* argv, const ClientStartupHooks& hooks)
{
    SetCommandLineArguments(argc, argv);
    SetProcessModeWord(kClientProcessMode);
    RegisterStatRegistryCrashExit();
    RegisterConsoleBuiltinCommands();
    InitializeCryptoLibrary();
    SeedRandomFromTime();
    RegisterPerformanceReportMessages();
    RegisterEntityWaitMessages();
    RegisterDelayedEntityMessages();
    RunStartupHook(hooks.servicesAndMessages);
    RegisterObjectMaintMessages();
    RegisterNameFilterWithTaboo();
    // The client's logger manager registers its categories and "Logger" when the application
    // starts it.
    RegisterClientLoggerManager(&Console::RegisterCommand, &Console::UnregisterCommand, &Console::Print);
    CreateGameTimeCommandsService(&Console::RegisterCommand, &Console::UnregisterCommand, &Console::Print);
    RegisterWaveformConsoleText();
    RegisterStringTableTypes();
    RegisterCollisionMeshType();
    // Collision meshes make their shapes, and read their prebuilt trees, through our kit.
    InstallCollisionShapeKit();
    // Data type 82 is filed with the render meshes below: the client's structures carry their
    // render geometry after the polygon geometry.
    RegisterNameFilterTableType();
    RegisterTabooTableType();
    RegisterNestedTextTableType();
    RegisterInputCommandTableType();
    RegisterKeyMapType();
    // The camera system: the engine's controllers, the camera descriptions and the world
    // manager's camera rig.
    InstallEngineCameraSystem();
    RegisterLandscapeTerrainTypeTable();
    RegisterGameTimeDescType();
    RegisterPropertyTypes();
    RegisterScriptDatabaseTypes();
    // The named places and segments of the world: the scripts' place natives and the position
    // parser's place names read them from the database.
    RegisterPlacesTableType();
    RegisterSegmentTableType();
    // The stored script tables, and the entity layer's question whether a graph handles a
    // script key, answered from them.
    RegisterScriptTableType();
    SetScriptGraphKeyQuery(&ScriptTableHandlesKey);
    // Script properties (of tables, scriptlets and conversations) are stored against the
    // program's property defaults of the database.
    SetScriptPropertyDefaultsSource(&LoadMappedScriptPropertyDefaults);
    // Scriptlets, the script fragments scriptlet nodes run in place.
    RegisterScriptletType();
    // The channel sets every entity's script channels are looked up in, and the raw data
    // scripts keep in the database (its objects are particle effect data).
    RegisterScriptChannelsType();
    RegisterParticleEffectDataType();
    // An object's merged table keeps the script records it builds: every start of a script
    // asks for its record, and the tables do not change while they are shared.
    SetScriptRecordCaching(true);
    // Stored scripts create their nodes and targets only through these two tables; the node
    // types already built come first, the table's rows fill the rest.
    RegisterScriptNodeFamilies();
    RegisterBuiltScriptTargetTypes();
    RegisterScriptTargetClasses();
    RegisterScriptTargetTypes();
    // Timer nodes, delays and scheduled script starts share this queue; the world update
    // advances it every frame.
    CreateScriptTimerQueue();
    // Node instances are made through the node run-time, which takes this thread as the
    // script system's.
    InstallScriptNodeRuntime();
    // A crash report names what the script system was doing.
    InstallScriptTraceStack();
    RegisterScriptStateClasses();
    // The script messages: a request between node instances and the server's script runs.
    RegisterScriptMessages();
    // A listener event sent to an entity elsewhere is heard by its listeners when it arrives.
    SetListenerEventDispatch(&DispatchListenerEvent);
    // The request objects node types hand to the script channel, and the two sets scripts
    // keep on entities, made by class id.
    RegisterScriptRequestClasses();
    RegisterEntityScriptSetClasses();
    // Received script requests reach their node instances; submitted ones go to the server and
    // to the instance here; game callbacks find their instance again by handle.
    RegisterNodeCallbackHandleClass();
    InstallScriptRequestDelivery();
    // A game callback node's request goes to the receiving object's game script.
    InstallGameCallbackReceiver();
    RegisterScriptPropertyObjects();
    // Bit 30 of the client's mode word: script data objects answer from the world's override
    // table first.
    PropertyObject::SetUseWorldOverrides((kApplicationKindGameClient & 0x40000000u) != 0);
    RegisterEngineValueDescriptors();
    // The performance counters and timers script values hold are made by class id.
    RegisterPerfObjectClasses();
    RegisterSequenceValueDescriptors();
    RegisterContainerValueDescriptors();
    interp_natives::RegisterEntityValueTypes();
    // The value types above the engine come after the engine's.
    RunStartupHook(hooks.scriptValueTypes);
    RegisterScriptTextNatives();
    RegisterContainerNatives();
    interp_natives::RegisterPropertyNatives();
    RunStartupHook(hooks.scriptNatives);
    RegisterScriptMathNatives();
    interp_natives::RegisterEntityNatives();
    interp_natives::InstallEntityScriptPropertyServices();
    RegisterWorldServiceNatives();
    RegisterDebugShapeNatives();
    RegisterEntityCounters();
    RegisterEntityComputedProperties();
    RegisterEntityCreationInfoClass();
    RegisterWaterContactListenerClass();
    RegisterHierarchyComponentClass();
    RegisterEntityPropertyRouting();
    RegisterEntityPropertySourceClass();
    // The client's entity source (network rules and predictions) replaces the shared factory.
    RegisterClientEntityPropertySourceClass();
    RegisterBlockPropertyClasses();
    RegisterEntityRequestMessages();
    RegisterPropertyWatchMessages();
    // Data objects name the scriptlet callback by id among the game callbacks.
    GameCallbackRegistry::Register(kScriptletPropertyCallback, &RunScriptletPropertyCallback);
    // An entity scriptlet a property evaluation names runs on the entity's script component.
    SetEntityScriptletRunner(&RunEntityScriptlet);
    SetClassOverrideReader(&InqWorldClassOverride);
    // Every reply of the world property commands ends in a line feed and is printed as a
    // line of its own, so each is followed by an empty line.
    RegisterWorldPropertyCommands(&Console::RegisterCommand, &Console::PrintLine);
    RegisterEntityDescType();
    // The client's class of the model's setup (with its data list) is the one created.
    RegisterClientDataListDescType();
    RegisterSkeletonDescType();
    RegisterAnimationMotionDataType();
    RegisterVisualDescType();
    RegisterAppearanceTableType();
    RegisterRegionDataTypes();
    // Positions take their regions' map projections from the regions' objects.
    SetRegionService(&GetRegionObjectService());
    // The landblocks' encounter, cell attribute and area queries read their tables here.
    InstallDatabaseTerrainTables();
    RegisterClientEntityFactory();
    RegisterClientEntityComponentCreator();
    // The model (type 8) and animation (type 2) components join the sequence's table.
    RegisterClientModelAndAnimationComponents();
    // Animations that are not resident load through the database cache while the layer waits.
    SetAnimationDataLoader(&GetCacheAnimationDataLoader());
    // The render component (type 7) puts entities into the world scene, with its hooks.
    RegisterClientRenderComponent();
    RegisterClientEffectsComponent();
    // The registry of the entity's running actions (type 34), shared per description where the
    // creation type shares.
    RegisterKeyedObjectComponent();
    // The script component (type 6) by its class id, and what it attaches to its entity: the
    // contact trigger of properties 279/183 and the volume triggers of property 1693.
    RegisterScriptComponentClass();
    InstallScriptTriggerAttachments();
    // The damage reports of dynamic entities (type 23), shown in time with their reactions.
    RegisterDamageReportComponent();
    // Entity physics: filters and shape descriptions by class id, the placement system, the
    // block state service, the physics and listener components, the float blender and its
    // per-frame update service, the script-run callbacks.
    RegisterObjectFilterClasses();
    RegisterPhysicsQueryService();
    // The query handlers by class id, the script completions and their messages 0x80 and 0xC1.
    RegisterQueryCompletionClasses();
    RegisterShapeDescriptionClasses();
    // Entities take their collision shapes from their model's physics data; a mesh shape's
    // mesh is the collision mesh object its data id names.
    InstallDescriptionShapeResolver();
    SetCollisionMeshLoader(&GetCacheCollisionMeshLoader());
    RegisterPlacementSystemService();
    RegisterEntityPositionAttachmentClass();
    RegisterRayHitCollectorClass();
    RegisterBlockStateService();
    // Entities placed before their landblock's physics world get their bodies when it comes.
    InstallEntityPhysicsNeighbours();
    RegisterResidentLandblocks();
    RegisterPhysicsComponentClass();
    // Movement records carry the bool and enumeration properties their owner's description names.
    SetControllerTypePropertySource(&ListDescriptionControllerTypeProperties);
    RegisterListenerComponentClass();
    RegisterMonitorComponentClass();
    RegisterMonitorMessages();
    RegisterMonitorCallbackClasses();
    RegisterMonitorListenerClasses();
    RegisterVolumePropertySource();
    // The client's volume source (with the landblock it needs loaded) replaces the shared one.
    RegisterClientVolumePropertySourceClass();
    RegisterSurfacePropertyProvider();
    SetTouchedSetHandler(&clientprocess_detail::HandTouchedSetToSurface);
    RegisterFloatPropertyBlenderClass();
    RegisterAIMovementComponentClass();
    RegisterMoveCallbackClasses();
    RegisterPathFollowingComponentClass();
    // The movement controller component, its controllers (the client's walk controller is the
    // default one of a new component), movement modes and the entity value providers.
    RegisterMovementControllerClasses();
    RegisterWalkController();
    RegisterPlayerPhysicsController();
    RegisterProjectileClasses();
    RegisterDeferredPlacementMessage();
    RegisterPlacementRequests();
    // Navigation: the agent class in the path-finding kit, path data and id tables, the
    // resident-monitor counters. Nothing creates the navigation manager, so agents stay idle.
    RegisterNavigationStartup();
    RegisterScriptRunCallbackClasses();
    // The client's entity classes: its factories under the engine's class ids (after the
    // engine's own), the float-property blender service the frame loop advances, and the
    // fixed-step ticker of the movement step.
    RegisterClientEntityClassFactories();
    InstallEntityNoticeSources();
    RegisterFloatPropertyBlenderService();
    RegisterFixedStepTicker();
    // The input movement mode finds the surface under the player through the query service;
    // the player's predicted moves run on its movement controller component.
    InstallQueryServiceSurfaceProbe();
    InstallMovementComponentPrediction();
    // A script's request for the entity's state message sends its movement report now.
    WorldOperationHooks::Get().sendEntityState = &SendEntityMoveReport;
    // What the server's move state sets goes into the entity's own source as the server's write.
    SetServerPropertyApplier([](WorldEntity* entity, const PropertyValue& value) {
        CEntityPropertySource* source = GetClientPropertySource(entity);
        if (source == nullptr) return false;
        source->ApplyServerProperty(value);
        return true;
    });
    // With "CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics" on, the server's position
    // does not override a player whose animation moves his physics.
    SetAnimatingPhysicsQuery([](WorldEntity* entity) {
        auto* animation =
            entity != nullptr
                ? dynamic_cast<CAnimationComponent*>(entity->GetComponent(CAnimationComponent::kComponentType))
                : nullptr;
        return animation != nullptr && animation->HasMotion();
    });
    SetPhysicsEntityClock(&GetEntityTime);
    RegisterClientWorldPropertySource();
    RegisterWorldPropertyMessages();
    RegisterDebugRenderObjects({[](bool* address, const RefString& name, const RefString& description) {
                                    Console::RegisterVariable(address, name, description);
                                },
                                &Console::UnregisterVariable, &Console::RegisterCommand, &Console::UnregisterCommand});
    RegisterDebugShapeFactories();
    RegisterDebugRenderObjectMessage();
    RegisterDebugRenderRemoveMessage();
    RegisterInterpMessages();
    // Entity scripting: the script host component, its messages (after the interpreter's,
    // whose resume message keeps type 0xA0), the message endpoint that delivers them to
    // entities, linked descriptions, script stops and entity actions.
    RegisterGameComponentClass();
    RegisterEntityScriptMessages();
    RegisterEntityMessageEndpoint();
    RegisterLinkedDescComponentClass();
    SetLinkedDescFinder(&FindLinkedEntityDescs);
    RegisterStopEntityScriptMsg();
    RegisterEntityActionMessages();
    RegisterCLCacheMessages();
    SetClientErrorPresenter(&clientprocess_detail::ShowClientError);
    InstallDatabaseStringTableServices();
    RegisterCoreStringsForLanguage("en");
    // The Direct3D 9 runtime and D3DX are looked up by library name when the render core
    // starts: the null runtime, until a window system with a display hands "d3d9.dll" to the
    // OpenGL runtime (ClientServices::PrepareWindowSystem).
    platform::d9::RegisterD3D9Module();
    platform::d9x::RegisterD3DX9Module();
    RegisterRenderD3D();
    // Surfaces, textures, image compositors and movie data, with the surface services the
    // render device answers once it exists.
    RegisterTextureTypes();
    // Bitmap fonts, and the texture-based font the render device draws its debug text with.
    RegisterFontTypes();
    RegisterTextureBasedFonts();
    RegisterUISceneTypes();
    RegisterImageCompositorType();
    RegisterMovieDataType();
    SetMovieEnvironment(&clientprocess_detail::g_movieEnvironment);
    // Materials, property sets and material instances, then render meshes and the
    // descriptions that carry one.
    RegisterMaterialTypes();
    RegisterMeshTypes();
    // Particle system descriptions, and the scenes the factory's die-out list follows.
    RegisterParticleDescriptionType();
    GetParticleFactory().SetSceneLiveness(&Scene::IsLiveScene);
    ParticleCoreMemory::InstallOps();
    // Before any sky description is read: its sky objects embed lens flares.
    InstallLensFlareFactory();
    CoreForkParticleSystem::RegisterWithFactory();
    InstallSceneBeamServices();
    InstallForkDrawServices();
    InstallEffectForkDescriptions();
    SetSceneRemovalHook(&DropEffectsOfScene);
    SetEffectsDecalTable(&GetWorldDecalVolumes);
    SetScriptEntityEffects(&GetEffectsComponentScriptEffects());
    // Landscape texture tables and distant chunks, and the sky descriptions of the regions.
    RegisterLandscapeTypes();
    RegisterSkyDescription();
    // Sound descriptions and their bytes. The data-file cache files a cache for each type its
    // archives hold when it opens, one without objects for a type nobody registered yet: the
    // sound manager starts after it, too late to file its own.
    sound::RegisterSoundTypes();
    // The kinds of scene objects that owners create through Scene::CreateObject.
    RegisterSceneObjectKinds();
    RegisterImposterGroupKind();
    // The world manager's classes: the client landblock manager in place of the engine's
    // (after the resident landblocks), the scene its blocks' cells and contents go to, and the
    // world renderer that RezirUza::Init creates.
    RegisterClientLandBlockManager();
    InstallWorldCellScene();
    InstallWorldLandBlockScene();
    RegisterWorldRenderer();
    RegisterPrecipitationProbeFilter();
    // Monitor boxes of shared physics are drawn as debug render objects; imposter cards snap
    // to the heights of the stored terrain super-block records.
    InstallMonitorBoxDrawing();
    InstallMoveDebugDrawing();
    InstallDetectDebugDrawing();
    SetImposterTerrainSource([](std::int32_t region, std::uint16_t key, SceneHeightGrid& out) {
        std::vector<std::uint16_t> samples;
        if (!LoadSuperBlockHeightGrid(region, key & 0xFFu, key >> 8u, samples)) return false;
        out = SceneHeightGrid(kHeightGridSide, std::move(samples));
        return true;
    });
    // UI layouts (data type 40), which the element manager builds its trees from.
    RegisterLayoutDescTypeCache();
    // An entity's removal is asked of the world by the removal message, executed at the entity.
    SetEntityRemovalPoster([](InstanceID id) { SendRemoveEntityMessage(id, 0.0f); });
    // A script's call answered for later reaches its owner as an entity request message.
    SetDeferredCallPoster(&PostDeferredCallToOwner);
    // A projectile's removal after its lifetime is the same message, delayed; one carried by a
    // mobile parent lands from where it is drawn, and its animation's own motion joins its flight.
    SetProjectileRemovalPoster([](InstanceID id, float delay) { SendRemoveEntityMessage(id, delay); });
    SetProjectileCarriedPositionReader(&GetEntityRenderPosition);
    SetProjectileOwnMotionReader(&ExtractEntityOwnMotion);
    CoreStrings::Initialize();
    Device_WIN32::SetApplicationKind(kApplicationKindGameClient);
    RunStartupHook(hooks.application);
    InstallClientQuitSignals();
}

namespace {

// What the physics components and worlds were joined to during the run.
void LogPhysicsJoints()
{
    const CellEntityRefreshCounts refreshes = GetCellEntityRefreshCounts();
    const ScaleListenerCounts scale = GetScaleListenerCounts();
    const MoveRequestSettings& moves = GetMoveRequestSettings();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics joints: %u landblock cell sets re-normalised %u entity positions, %u scale listeners "
                     "(%u changes heard), %u proxy refilters; move requests %s, %d tries, %.1f (%u world properties "
                     "followed)\n",
                     refreshes.passes, refreshes.entities, scale.registered, scale.heard, GetProxyFilterRefreshCount(),
                     moves.enabled ? "on" : "off", static_cast<int>(moves.count), static_cast<double>(moves.value),
                     GetMoveSettingSubscriptionCount());
    const ComponentPlacementCounts placements = GetComponentPlacementCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics placements: %u checked by the placement system, %u placed (%u moved), %u held pending, "
                     "%u refused\n",
                     placements.asked, placements.placed, placements.moved, placements.pending, placements.refused);
    const ContactCounts contacts = GetContactCounts();
    const TouchedSetCounts touchedSets = GetTouchedSetCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics contacts: %u begun, %u ended; %u monitor shadows sent into loaded worlds; %u touched "
                     "sets handed to the surface (%u naming an object)\n",
                     contacts.begun, contacts.ended, GetCellLoadShadowCount(), touchedSets.handed, touchedSets.naming);
    const PhantomCastCounts casts = GetPhantomCastCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics phantom casts: %u along cached overlaps (%u timed, %u meeting something)\n", casts.casts,
                     casts.timed, casts.meeting);
    const LandblockShadowMessageCounts shadows = GetLandblockShadowMessageCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics shadow messages at landblocks: %u add, %u remove, %u update, %u filter\n", shadows.added,
                     shadows.removed, shadows.updated, shadows.refiltered);
    const PresenceCounts presences = GetPresenceCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Physics presences in landblock worlds: %u added, %u removed; %u worlds occupied, %u vacated\n",
                     presences.added, presences.removed, presences.occupied, presences.vacated);
}

} // namespace

void ClientProcessShutdown()
{
    // Resident blocks destroy their own water and impassable entities first.
    ShutdownResidentLandblocks();
    UninstallDatabaseTerrainTables();
    const WorldCellCounts cells = GetWorldCellCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Environment cells: %u entered the world (%u drawn with a render mesh, %u openings as "
                     "portals), %u entered the scene, %u left; %u cell structures given collision bodies\n",
                     static_cast<unsigned>(cells.added), static_cast<unsigned>(cells.withMesh),
                     static_cast<unsigned>(cells.portals), static_cast<unsigned>(cells.inScene),
                     static_cast<unsigned>(cells.removed), static_cast<unsigned>(GetCellStructureBodyCount()));
    LogPhysicsJoints();
    const ClientComponentCounts built = GetClientComponentCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Client entities: %u built with %u components, %u component sequences failed\n",
                     static_cast<unsigned>(built.entities), static_cast<unsigned>(built.components),
                     static_cast<unsigned>(built.failures));
    const ModelComponentCounts models = GetModelComponentCounts();
    const AnimationComponentCounts animations = GetAnimationComponentCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity models: %u model components with %u part meshes, %u animation components with %u "
                     "animations started and %u update ticks, %u poses skinned\n",
                     static_cast<unsigned>(models.made), static_cast<unsigned>(models.partsLoaded),
                     static_cast<unsigned>(animations.made), static_cast<unsigned>(animations.started),
                     static_cast<unsigned>(animations.ticks), static_cast<unsigned>(models.posesSkinned));
    const RenderComponentCounts renders = GetRenderComponentCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity render: %u render components, %u scene objects, %u frame updates, %u positions pushed, "
                     "%u path render objects, %u render object refreshes\n",
                     static_cast<unsigned>(renders.made), static_cast<unsigned>(renders.sceneObjects),
                     static_cast<unsigned>(renders.framesUpdated), static_cast<unsigned>(renders.positionsPushed),
                     static_cast<unsigned>(renders.pathObjects), static_cast<unsigned>(renders.renderObjectRefreshes));
    const EffectsComponentCounts effects = GetEffectsComponentCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity effects: %u effects components, %u particle systems attached, %u refused, %u placements, "
                     "%u lights, %u streaks, %u decals, %u sounds stopped, %u light objects, %u particle objects\n",
                     static_cast<unsigned>(effects.created), static_cast<unsigned>(effects.systemsAttached),
                     static_cast<unsigned>(effects.systemsRefused), static_cast<unsigned>(effects.placements),
                     static_cast<unsigned>(effects.lights), static_cast<unsigned>(effects.streaks),
                     static_cast<unsigned>(effects.decals), static_cast<unsigned>(effects.soundsStopped),
                     static_cast<unsigned>(effects.lightObjects), static_cast<unsigned>(effects.particleObjects));
    const ParticleCoreMemory::State& core = ParticleCoreMemory::Get();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Particle core: %u start-ups, %u systems, %u emitters, %u particles, %llu arena bytes\n",
                     core.startups, core.systems, core.emitters, core.particles,
                     static_cast<unsigned long long>(core.arenaBytes));
    const PCoreShared& simulation = GetPCoreShared();
    const CoreForkParticleSystem::Counts& forks = CoreForkParticleSystem::GetCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Fork particle systems: %llu loaded, %llu bindings, %llu child emitters, %llu core systems, "
                     "%llu core emitters, %llu particles born, %llu particles drawn\n",
                     static_cast<unsigned long long>(forks.loaded), static_cast<unsigned long long>(forks.bindings),
                     static_cast<unsigned long long>(forks.children),
                     static_cast<unsigned long long>(simulation.systemsCreated),
                     static_cast<unsigned long long>(simulation.emittersCreated),
                     static_cast<unsigned long long>(simulation.particlesBorn),
                     static_cast<unsigned long long>(forks.particlesDrawn));
    const BeamEffectList::Counts& beams = GetSceneBeamList().GetCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Beams: %llu made, %llu drawn, %llu primitives, %llu arrivals, %llu destroyed, %llu frames\n",
                     static_cast<unsigned long long>(beams.made), static_cast<unsigned long long>(beams.drawn),
                     static_cast<unsigned long long>(beams.primitives), static_cast<unsigned long long>(beams.arrivals),
                     static_cast<unsigned long long>(beams.destroyed), static_cast<unsigned long long>(beams.updates));
    const BeamListScriptAdapter::Counts scriptBeams = GetSceneScriptBeamCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script beams: %llu made on the scene's beam list, %llu ended, %llu released\n",
                     static_cast<unsigned long long>(scriptBeams.made), static_cast<unsigned long long>(scriptBeams.ended),
                     static_cast<unsigned long long>(scriptBeams.released));
    const SceneBeamHooks& beamHooks = GetSceneBeamHooks();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Beam services: entity frames %s, materials %s, particle effects %s, head entities %s, %u "
                     "materials held\n",
                     beamHooks.findEntityFrame != nullptr ? "served" : "not served",
                     beamHooks.loadMaterial != nullptr ? "served" : "not served",
                     beamHooks.createParticleEffect != nullptr ? "served" : "not served",
                     beamHooks.createHeadEntity != nullptr ? "served" : "not served", GetSceneBeamMaterialsHeld());
    const EntityServiceCounts& entityService = GetEntityServiceCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity service: %s, %llu entities made from descriptions (%llu failed), %llu removed\n",
                     entityService.served ? "served" : "not served",
                     static_cast<unsigned long long>(entityService.created),
                     static_cast<unsigned long long>(entityService.failed),
                     static_cast<unsigned long long>(entityService.removed));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Fork draw: shared-buffer target %s, %u of 7 blend-mode materials made, %llu batches drawn\n",
                     GetForkBatchState().target == &GetForkSharedBufferTarget() ? "installed" : "not installed",
                     GetForkBlendMaterialsMade(),
                     static_cast<unsigned long long>(GetForkSharedBufferTarget().batchesDrawn));
    ShutdownSceneBeamServices();
    ShutdownForkDrawServices();
    const LensFlareCounts flares = GetLensFlareCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Lens flares: %llu made, %llu read with elements, %llu drawn, %llu textures missing\n",
                     static_cast<unsigned long long>(flares.made), static_cast<unsigned long long>(flares.defined),
                     static_cast<unsigned long long>(flares.drawn),
                     static_cast<unsigned long long>(flares.missingTextures));
    const KeyedObjectComponentCounts keyed = GetKeyedObjectComponentCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity actions: %u action registries (%u shared per description), %u actions kept\n",
                     static_cast<unsigned>(keyed.made), static_cast<unsigned>(keyed.shared),
                     static_cast<unsigned>(keyed.actionsKept));
    const DamageReportCounts damage = GetDamageReportCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity damage reports: %u report components, %u reports received, %u damage entries shown\n",
                     static_cast<unsigned>(damage.made), static_cast<unsigned>(damage.received),
                     static_cast<unsigned>(damage.entriesShown));
    const ClientPropertySourceCounts sources = GetClientPropertySourceCounts();
    const ClientVolumeSourceCounts volumes = GetClientVolumeSourceCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity properties: %u client sources, %u predictions sent, %u confirmed, %u refused, "
                     "prediction notices %s; %u client volume sources (%s class filed), %u landblocks asked for\n",
                     static_cast<unsigned>(sources.made), static_cast<unsigned>(sources.predictions),
                     static_cast<unsigned>(sources.confirmed), static_cast<unsigned>(sources.refused),
                     sources.senderInstalled ? "to the server" : "not sent", static_cast<unsigned>(volumes.made),
                     volumes.classFiled ? "client" : "shared", static_cast<unsigned>(volumes.landblockDependencies));
    const ScriptComponentCounts scripts = GetScriptComponentCounts();
    const ScriptEventRouteCounts events = GetScriptEventRouteCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity scripts: %u script components (%u shared per description), %u start-up scripts "
                     "started (%u handed over by creation infos), %u script events routed (%u reported), %u "
                     "restored node instances bound\n",
                     static_cast<unsigned>(scripts.components), static_cast<unsigned>(scripts.shared),
                     static_cast<unsigned>(scripts.startupScriptsStarted),
                     static_cast<unsigned>(scripts.handedStartupScripts), static_cast<unsigned>(events.routed),
                     static_cast<unsigned>(events.reported), static_cast<unsigned>(scripts.reboundInstances));
    const ScriptTriggerCounts triggers = GetScriptTriggerCounts();
    const VolumeScriptTriggerCounts volumeRuns = GetVolumeScriptTriggerCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script triggers: %u volume triggers attached (%u without a monitor component), %u enter "
                     "runs, %u leave runs, %u contact triggers attached\n",
                     static_cast<unsigned>(triggers.volumeTriggers), static_cast<unsigned>(triggers.volumeTriggersRefused),
                     static_cast<unsigned>(volumeRuns.enterRuns), static_cast<unsigned>(volumeRuns.leaveRuns),
                     static_cast<unsigned>(triggers.contactTriggers));
    const ScriptRequestDeliveryCounts requests = GetScriptRequestDeliveryCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script requests: %u received (%u stops, %u values, %u runs, %u without an instance), %u sent "
                     "to the server, %u delivered here, %u position requests (%u captured)\n",
                     static_cast<unsigned>(requests.stops + requests.values + requests.runs + requests.unanswered),
                     static_cast<unsigned>(requests.stops), static_cast<unsigned>(requests.values),
                     static_cast<unsigned>(requests.runs), static_cast<unsigned>(requests.unanswered),
                     static_cast<unsigned>(requests.sent), static_cast<unsigned>(requests.offeredLocally),
                     static_cast<unsigned>(requests.positionRequests),
                     static_cast<unsigned>(requests.positionsCaptured));
    UninstallScriptRequestDelivery();
    // The input method gives the window its default context back.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "IME: shut down (%s input method, %u compositions)\n",
                     platform::GetImeBackend().Name(), static_cast<unsigned>(GetImeState().compositions));
    ShutdownIme();
    UnregisterImeVariable();
    // The registry holds its own reference to every named counter; the owners' holders drop
    // theirs at exit.
    PerfCounterRegistry::Reset();
    UnregisterLoggerCommands(&Console::UnregisterCommand);
    DestroyGameTimeCommandsService();
    UnregisterWorldPropertyCommands(&Console::UnregisterCommand);
    UnregisterIgnorePositionsVariable();
    SetAnimatingPhysicsQuery(nullptr);
    SetClientErrorPresenter(nullptr);
    CoreStrings::Shutdown();
    const ScriptTimerNodeCounts& timerNodes = GetScriptTimerNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script timer nodes: %u started, %u ports reached, %u passes ended\n",
                     static_cast<unsigned>(timerNodes.started), static_cast<unsigned>(timerNodes.portsReached),
                     static_cast<unsigned>(timerNodes.passesEnded));
    const ScriptLogicNodeCounts& logic = GetScriptLogicNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script logic nodes: %u math evaluations, %u properties written, %u removed, %u object lists "
                     "written, %u distance checks started (%u refused, %u measured, %u invalid, %u ticking)\n",
                     logic.mathEvaluations, logic.propertyWrites, logic.propertyRemovals, logic.objectListWrites,
                     logic.distanceStarts, logic.distanceRefused, logic.distanceMeasurements, logic.invalidDistances,
                     logic.distanceTickers);
    const ScriptPortFiringCounts& changePorts = GetScriptPortFiringCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script change ports: %u changes told, %u ports fired\n",
                     changePorts.notices, changePorts.fired);
    const ScriptBlendNodeCounts& blends = GetScriptBlendNodeCounts();
    const ScriptSynchronizerRouteCounts& synchronizerRoute = GetScriptSynchronizerRouteCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script blend nodes: %u started, %u synchronizers run, %u positions taken; synchronizer route: "
                     "%u positions here, %u sent, %u finishes here, %u finding no node, %u sent\n",
                     blends.started, blends.synchronizers, blends.positionsTaken, synchronizerRoute.positionsHere,
                     synchronizerRoute.positionsSent, synchronizerRoute.finishesHere, synchronizerRoute.finishesUnfound,
                     synchronizerRoute.finishesSent);
    const ScriptletNodeCounts scriptlets = GetScriptletNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script scriptlets: %u run, %u parameters passed out\n",
                     scriptlets.started, scriptlets.parametersRun);
    const GameCallbackNodeCounts callbacks = GetGameCallbackNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script game callbacks: %u sent, %u answered, %u cancelled\n",
                     callbacks.sent, callbacks.returned, callbacks.cancelled);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game callback receiver: %u asked, %u answered by game scripts\n",
                     GetGameCallbackReceiver().asked, GetGameCallbackReceiver().answered);
    const RunScriptNodeCounts& runScripts = GetRunScriptNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script run-script nodes: %u activated, %u runs started, %u runs finished, %u stops sent, "
                     "%u requests sent, %u runs on other objects waited for their time, %u results taken\n",
                     runScripts.activations, runScripts.runs, runScripts.finished, runScripts.stopsSent,
                     runScripts.requestsSent, runScripts.waited, runScripts.resultsTaken);
    const ListenerNodeCounts& listenerEvents = GetListenerNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script listener events: %u sent, %u heard by listeners here, %u sent to listeners elsewhere\n",
                     listenerEvents.events, listenerEvents.delivered, listenerEvents.sentAway);
    const PlayerPhysicsNodeCounts& playerPhysics = GetPlayerPhysicsNodeCounts();
    const PhysicsImpulseNodeCounts& impulses = GetPhysicsImpulseNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script movement nodes: %u player physics controllers pushed (%u ended, %u not driven, %u "
                     "outside their script, %u failed), %u move-to acknowledged (%u without their object), "
                     "%u impulses applied, %u to other objects, %u refused, %u sent to their holder, %u waiting "
                     "for their time\n",
                     playerPhysics.pushed, playerPhysics.ended, playerPhysics.notDriven, playerPhysics.wrongScript,
                     playerPhysics.failed, GetMoveToNodeCounts().acknowledged, GetMoveToNodeCounts().withoutObject,
                     impulses.applied, impulses.others, impulses.refused, impulses.sent, impulses.scheduled);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script impulses: %u finished\n",
                     ImpulseMessage::FinishedCount());
    if (const ScriptTimerQueue* timers = GetScriptTimerQueue())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Script timer queue: %llu advances, %llu timers fired, %u slots in use at exit\n",
                         static_cast<unsigned long long>(timers->AdvanceCount()),
                         static_cast<unsigned long long>(timers->FiredCount()), timers->SlotsInUse());
    DestroyScriptTimerQueue();
    UninstallScriptTraceStack();
    SequenceInstance::ReleaseFreeBlocks();
    FreeSpareRecords();
    ScriptDebug::ReleaseNameTables();
    if (IsXmlPlatformInitialized())
        TerminateXmlPlatform();
    LogSystem::Destroy();
}
