// The engine's narrower services, each installed by the subsystem that owns it (the entity
// layer's lookups and routes, the physics and placement services, the script run-time's routes,
// the cameras, the scene's device), registered with the port registry beside the engine's ports.
// A probe reads what is installed when it is asked, so a service taken away (or never put in)
// shows as at its stand-in, method by method.
#include "game/client/program/ProgramPorts.h"

#include <initializer_list>
#include <iterator>
#include <typeinfo>

#include "core/log/EnumNameLookup.h"
#include "core/ports/PortOverrides.h"
#include "core/ports/PortRegistry.h"
#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/entity/component/animation/AnimationTypes.h"
#include "engine/client/entity/component/animation/CacheAnimationDataLoader.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/reziruza/GameTimeWorldBridge.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/access/EntityWaitLookup.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entitywait/EntityWaitWorld.h"
#include "engine/shared/gametime/GameTimeWorld.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityLinkNatives.h"
#include "engine/shared/interp/natives/service/VisualPartData.h"
#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/MovePathQuery.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/query/QueryCompletionMessages.h"
#include "engine/shared/physics/shape/CacheCollisionMeshLoader.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"

namespace engine_service_ports {

struct ServicePort {
    const char* name;
    PortProbe state;
    PortMethodsProbe methods;
};

PortState JoinedWhenSet(const void* installed)
{
    return installed != nullptr ? PortState::Real : PortState::StandIn;
}

// A service whose built-in answer is its owner: anything put in the owner's place (a test's
// double, a tool's) is a stand-in, every method with it.
PortState JoinedWhenBuiltIn(bool builtIn)
{
    return builtIn ? PortState::Real : PortState::StandIn;
}

PortMethods EveryMethodUnlessBuiltIn(bool builtIn, std::initializer_list<const char*> methods)
{
    PortMethods result{static_cast<std::uint32_t>(methods.size()), {}};
    if (!builtIn) result.standIn.assign(methods.begin(), methods.end());
    return result;
}

// A service whose callers do nothing (or answer none) while it is not installed: every method at
// its stand-in until it is.
PortMethods EveryMethodUnlessSet(const void* installed, std::initializer_list<const char*> methods)
{
    return EveryMethodUnlessBuiltIn(installed != nullptr, methods);
}

// Read by the owner's class (a class derived from the owner is the owner too).
template <class Owner, class Port> PortInstalled OwnerIsInstalled(const Port* installed)
{
    if (installed == nullptr) return PortInstalled::Missing;
    return dynamic_cast<const Owner*>(installed) != nullptr ? PortInstalled::Owner : PortInstalled::Other;
}

PortState JoinedByOwner(PortInstalled installed)
{
    return installed == PortInstalled::Missing ? PortState::StandIn : PortState::Real;
}

PortMethods AnimationDataLoaderMethods()
{
    using Owner = CacheAnimationDataLoader;
    using Port = AnimationDataLoader;
    return MethodsByInstalled(OwnerIsInstalled<Owner>(GetAnimationDataLoader()),
                              {QORIN_PORT_METHOD(Owner, Port, Request), QORIN_PORT_METHOD(Owner, Port, Cancel)});
}

PortMethods CollisionMeshLoaderMethods()
{
    using Owner = CacheCollisionMeshLoader;
    using Port = CollisionMeshLoader;
    return MethodsByInstalled(OwnerIsInstalled<Owner>(GetCollisionMeshLoader()),
                              {QORIN_PORT_METHOD(Owner, Port, LoadCollisionMesh)});
}

// The scene's device is its own owner over the current render device: its built-in bodies hand
// every operation to the render device.
bool SceneDeviceIsBuiltIn()
{
    return &GetSceneRenderDevice() == &GetBuiltInSceneRenderDevice();
}

PortMethods SceneRenderDeviceMethods()
{
    static const PortMethodRow kRows[] = {
        QORIN_PORT_DEFAULT_ANSWERS(ResetLightBinding),
        QORIN_PORT_DEFAULT_ANSWERS(AddLight),
        QORIN_PORT_DEFAULT_ANSWERS(ClearCurrentLights),
        QORIN_PORT_DEFAULT_ANSWERS(HasStencil),
        QORIN_PORT_DEFAULT_ANSWERS(IsFixedFunction),
        QORIN_PORT_DEFAULT_ANSWERS(LevelWord),
        QORIN_PORT_DEFAULT_ANSWERS(HardwareClass),
        QORIN_PORT_DEFAULT_ANSWERS(IsWireframe),
        QORIN_PORT_DEFAULT_ANSWERS(CanChangeBlendOperation),
        QORIN_PORT_DEFAULT_ANSWERS(SupportsShadowMaps),
        QORIN_PORT_DEFAULT_ANSWERS(BakesLandscapeLighting),
        QORIN_PORT_DEFAULT_ANSWERS(ScreenWidth),
        QORIN_PORT_DEFAULT_ANSWERS(ScreenHeight),
        QORIN_PORT_DEFAULT_ANSWERS(ResetRenderStates),
        QORIN_PORT_DEFAULT_ANSWERS(ResetTextureCache),
        QORIN_PORT_DEFAULT_ANSWERS(SetColorWriteMask),
        QORIN_PORT_DEFAULT_ANSWERS(SetStencilEnable),
        QORIN_PORT_DEFAULT_ANSWERS(SetStencilFunc),
        QORIN_PORT_DEFAULT_ANSWERS(SetStencilPass),
        QORIN_PORT_DEFAULT_ANSWERS(SetStencilRef),
        QORIN_PORT_DEFAULT_ANSWERS(SetStencilMasks),
        QORIN_PORT_DEFAULT_ANSWERS(Clear),
        QORIN_PORT_DEFAULT_ANSWERS(ScissorOff),
        QORIN_PORT_DEFAULT_ANSWERS(SetUserClipPlane),
        QORIN_PORT_DEFAULT_ANSWERS(SetFillMode),
        QORIN_PORT_DEFAULT_ANSWERS(SetStatePreset),
        QORIN_PORT_DEFAULT_ANSWERS(SetOverlayFlag),
        QORIN_PORT_DEFAULT_ANSWERS(SetPassFlag),
        QORIN_PORT_DEFAULT_ANSWERS(SetSilhouetteFlag),
        QORIN_PORT_DEFAULT_ANSWERS(SetPostProcessInputFlag),
        QORIN_PORT_DEFAULT_ANSWERS(SetDeshadeFactor),
        QORIN_PORT_DEFAULT_ANSWERS(ClearShadowWords),
        QORIN_PORT_DEFAULT_ANSWERS(SetLandscapePair),
        QORIN_PORT_DEFAULT_ANSWERS(SetFogConstants),
        QORIN_PORT_DEFAULT_ANSWERS(SetAmbientColours),
        QORIN_PORT_DEFAULT_ANSWERS(SetSpecularPowerScale),
        QORIN_PORT_DEFAULT_ANSWERS(SetShaderTime),
        QORIN_PORT_DEFAULT_ANSWERS(SetDirectionalLight),
        QORIN_PORT_DEFAULT_ANSWERS(SetPointLight),
        QORIN_PORT_DEFAULT_ANSWERS(SetWashConstants),
        QORIN_PORT_DEFAULT_ANSWERS(DrawScreenQuad),
        QORIN_PORT_DEFAULT_ANSWERS(BeginText),
        QORIN_PORT_DEFAULT_ANSWERS(DrawText),
        QORIN_PORT_DEFAULT_ANSWERS(EndText),
        QORIN_PORT_DEFAULT_ANSWERS(CharWidth),
        QORIN_PORT_DEFAULT_ANSWERS(LineHeight),
    };
    PortMethods methods{static_cast<std::uint32_t>(std::size(kRows)), {}};
    // A device in the built-in one's place stands in for every method, the built-in's own bodies too.
    const bool builtIn = SceneDeviceIsBuiltIn();
    for (const PortMethodRow& row : kRows)
        if (!builtIn || !row.ownerAnswers) methods.standIn.emplace_back(row.name);
    return methods;
}

PortState SceneRenderDeviceState()
{
    return SceneDeviceIsBuiltIn() ? PortState::Real : PortState::StandIn;
}

// The entity waits find their entities through the entity core's lookup.
PortMethods EntityWaitWorldMethods()
{
    using Owner = EntityLookupWaitWorld;
    using Port = EntityWaitWorld;
    return MethodsByInstalled(OwnerIsInstalled<Owner>(GetEntityWaitWorld()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, GetEntityByInstanceID),
                                  QORIN_PORT_METHOD(Owner, Port, GetInvalidInstanceID),
                              });
}

// Names back to values: the data files' mappers, the same object that names the values.
PortMethods EnumNameLookupMethods()
{
    using Owner = EnumMapperNames;
    using Port = EnumNameLookup;
    return MethodsByInstalled(OwnerIsInstalled<Owner>(GetEnumNameLookup()),
                              {QORIN_PORT_METHOD(Owner, Port, ValueFromName)});
}

// The world manager's bridge to the world properties; the passive world before it answers
// nothing.
PortMethods GameTimeWorldMethods()
{
    using Owner = GameTimeWorldBridge;
    using Port = GameTimeWorld;
    const PortInstalled installed =
        dynamic_cast<const Owner*>(&GetGameTimeWorld()) != nullptr ? PortInstalled::Owner : PortInstalled::Missing;
    return MethodsByInstalled(installed, {
                                             QORIN_PORT_METHOD(Owner, Port, RegisterProvider),
                                             QORIN_PORT_METHOD(Owner, Port, UnregisterProvider),
                                             QORIN_PORT_METHOD(Owner, Port, NotifyPropertyAdded),
                                             QORIN_PORT_METHOD(Owner, Port, NotifyPropertyChanged),
                                             QORIN_PORT_METHOD(Owner, Port, NotifyPropertyRemoved),
                                             QORIN_PORT_METHOD(Owner, Port, SetWorldProperty),
                                             QORIN_PORT_METHOD(Owner, Port, AddListener),
                                             QORIN_PORT_METHOD(Owner, Port, RemoveListener),
                                             QORIN_PORT_METHOD(Owner, Port, PickDailySelection),
                                         });
}

bool PhysicsWorldManagerIsBuiltIn()
{
    PhysicsWorldManager* installed = GetPhysicsWorldManager();
    return installed != nullptr && installed == PhysicsSystem::GetService();
}

bool PlacementServiceIsBuiltIn()
{
    PlacementService* installed = GetPlacementService();
    return installed != nullptr && installed == GetRegisteredPlacementService();
}

const ServicePort kServicePorts[] = {
    // The scene frame's device operations.
    {"SceneRenderDevice", &SceneRenderDeviceState, &SceneRenderDeviceMethods},
    // The landblock meshes' collision trees; nothing the running client builds asks for one.
    {"TerrainTreeBuilder", [] { return JoinedWhenSet(GetTerrainTreeBuilder()); },
     [] { return EveryMethodUnlessSet(GetTerrainTreeBuilder(), {"Build"}); }},
    // The creatable walks of the entity description sets.
    {"CreatableDescCollector", [] { return JoinedWhenSet(GetCreatableDescCollector()); },
     [] {
         return EveryMethodUnlessSet(GetCreatableDescCollector(), {"IsCreatable", "PassesTypeFilter", "Collect"});
     }},
    // The path queries of a move request.
    {"PathfindingWorld", [] { return JoinedWhenSet(GetPathfindingWorld()); },
     [] {
         return EveryMethodUnlessSet(GetPathfindingWorld(), {"AcceptDestination", "ReleaseDestination", "CreateQuery"});
     }},
    {"EntityWaitWorld",
     [] {
         return OwnerIsInstalled<EntityLookupWaitWorld>(GetEntityWaitWorld()) == PortInstalled::Missing
                    ? PortState::StandIn
                    : PortState::Real;
     },
     &EntityWaitWorldMethods},
    // Each fixed step of the player's channel, for the render front end's frame statistics.
    {"FrameTimingStatistics", [] { return JoinedWhenSet(GetFrameTimingStatistics()); },
     [] { return EveryMethodUnlessSet(GetFrameTimingStatistics(), {"Update"}); }},
    {"EnumNameLookup",
     [] {
         return OwnerIsInstalled<EnumMapperNames>(GetEnumNameLookup()) == PortInstalled::Missing ? PortState::StandIn
                                                                                               : PortState::Real;
     },
     &EnumNameLookupMethods},
    // Where a reported script event goes.
    {"ScriptEventRouter", [] { return JoinedWhenSet(GetScriptEventRouter()); },
     [] { return EveryMethodUnlessSet(GetScriptEventRouter(), {"OnLocalPlayerEvent", "OnEntityEvent"}); }},

    // The entity layer's services to the engine below it.
    {"BlockPropertyWriter", [] { return JoinedWhenSet(GetBlockPropertyWriter()); },
     [] { return EveryMethodUnlessSet(GetBlockPropertyWriter(), {"RequestSet"}); }},
    {"ClientWorldObjectRecords", [] { return JoinedWhenSet(GetClientWorldObjectRecords()); },
     [] {
         return EveryMethodUnlessSet(GetClientWorldObjectRecords(),
                                     {"RecordPendingPlacement", "ForgetShapeless", "HoldsEntity", "ForgetEntity"});
     }},
    {"EntityAttachmentHooks", [] { return JoinedWhenSet(GetEntityAttachmentHooks()); },
     [] { return EveryMethodUnlessSet(GetEntityAttachmentHooks(), {"RemoveFromWorld"}); }},
    {"LandblockPropertyLocator", [] { return JoinedWhenSet(GetLandblockPropertyLocator()); },
     [] { return EveryMethodUnlessSet(GetLandblockPropertyLocator(), {"FindLandblock", "FindCellProperties"}); }},
    {"EntityComponentOperations", [] { return JoinedWhenSet(interp_natives::GetEntityComponentOperations()); },
     [] {
         return EveryMethodUnlessSet(interp_natives::GetEntityComponentOperations(),
                                     {"SetLink", "ReevaluateLink", "EndLink", "GameTimeOperation"});
     }},
    {"EntityPropertyService", [] { return JoinedWhenSet(GetEntityPropertyService()); },
     [] { return EveryMethodUnlessSet(GetEntityPropertyService(), {"Inq", "Set"}); }},
    {"NoticeSourceLookup", [] { return JoinedWhenSet(GetNoticeSourceLookup()); },
     [] { return EveryMethodUnlessSet(GetNoticeSourceLookup(), {"FindNoticeSourceComponent"}); }},
    {"AsyncEngineRequests", [] { return JoinedWhenSet(interp_natives::GetAsyncEngineRequests()); },
     [] { return EveryMethodUnlessSet(interp_natives::GetAsyncEngineRequests(), {"Start"}); }},
    {"VisualPartData", [] { return JoinedWhenSet(GetVisualPartData()); },
     [] { return EveryMethodUnlessSet(GetVisualPartData(), {"Read", "Write", "WriteSet"}); }},
    {"GameTimeWorld",
     [] {
         return dynamic_cast<const GameTimeWorldBridge*>(&GetGameTimeWorld()) != nullptr ? PortState::Real
                                                                                           : PortState::StandIn;
     },
     &GameTimeWorldMethods},

    // The physics, placement and query services.
    {"PhysicsObjectTracking", [] { return JoinedWhenSet(GetPhysicsObjectTracking()); },
     [] {
         return EveryMethodUnlessSet(GetPhysicsObjectTracking(),
                                     {"BeginObjectChange", "ResumeMonitorNotices", "PrepareObjectChange",
                                      "EndObjectChange", "RemoveObjectFromMonitors"});
     }},
    {"PlacementWorld", [] { return JoinedWhenSet(GetPlacementWorld()); },
     [] {
         return EveryMethodUnlessSet(GetPlacementWorld(), {"HasBlockManager", "GetLandblock", "GetCell",
                                                           "GetPhysicsWorld", "TestAgainstObjects"});
     }},
    {"QueryCallbackRunner", [] { return JoinedWhenSet(GetQueryCallbackRunner()); },
     [] { return EveryMethodUnlessSet(GetQueryCallbackRunner(), {"IsHostActive", "Invoke", "GetCurrentCallback"}); }},
    {"ShapeSourceResolver", [] { return JoinedWhenSet(GetShapeSourceResolver()); },
     [] { return EveryMethodUnlessSet(GetShapeSourceResolver(), {"GetDescriptionShapeSource", "GetDataShapeSource"}); }},
    {"MoveDebugDrawer", [] { return JoinedWhenSet(GetMoveDebugDrawer()); },
     [] { return EveryMethodUnlessSet(GetMoveDebugDrawer(), {"DrawLine", "DrawSphere", "Remove"}); }},
    // A mesh shape's mesh: the collision mesh object of the database cache.
    {"CollisionMeshLoader",
     [] { return JoinedByOwner(OwnerIsInstalled<CacheCollisionMeshLoader>(GetCollisionMeshLoader())); },
     &CollisionMeshLoaderMethods},
    {"SurfaceProbe", [] { return JoinedWhenSet(GetSurfaceProbe()); },
     [] { return EveryMethodUnlessSet(GetSurfaceProbe(), {"CastDown"}); }},
    // Built in: the physics system's service and the registered placement service.
    {"PhysicsWorldManager", [] { return JoinedWhenBuiltIn(PhysicsWorldManagerIsBuiltIn()); },
     [] {
         return EveryMethodUnlessBuiltIn(PhysicsWorldManagerIsBuiltIn(),
                                         {"GetCellWorld", "CreateBody", "MakeSphere", "IsPositionInWorld"});
     }},
    {"PlacementService", [] { return JoinedWhenBuiltIn(PlacementServiceIsBuiltIn()); },
     [] { return EveryMethodUnlessBuiltIn(PlacementServiceIsBuiltIn(), {"ResolvePlacement"}); }},
    // Built in while nothing is set: script impulses go to the object's physics component and a
    // target movement's source is watched through the notice system's subscription.
    {"ScriptImpulseAccumulator", [] { return JoinedWhenBuiltIn(GetScriptImpulseAccumulator() == nullptr); },
     [] {
         return EveryMethodUnlessBuiltIn(GetScriptImpulseAccumulator() == nullptr,
                                         {"AddControlImpulse", "AddPhysicsImpulse"});
     }},
    {"TargetSourceWatch", [] { return JoinedWhenBuiltIn(GetTargetSourceWatch() == nullptr); },
     [] { return EveryMethodUnlessBuiltIn(GetTargetSourceWatch() == nullptr, {"Subscribe", "Unsubscribe"}); }},

    // The script run-time's ways out: the request delivery, the run results and the synchronizers'
    // messages (the last two the script messages' own routes while nothing else is set), and the
    // triggers' attachments.
    {"ScriptRequestSubmitRoute", [] { return JoinedWhenSet(GetScriptRequestSubmitRoute()); },
     [] { return EveryMethodUnlessSet(GetScriptRequestSubmitRoute(), {"SendToServer", "OfferLocal"}); }},
    {"ScriptRunResultRoute", [] { return JoinedWhenBuiltIn(GetInstalledScriptRunResultRoute() == nullptr); },
     [] { return EveryMethodUnlessBuiltIn(GetInstalledScriptRunResultRoute() == nullptr, {"Deliver", "Send"}); }},
    {"ScriptSynchronizerMessages",
     [] { return JoinedWhenBuiltIn(GetInstalledScriptSynchronizerMessages() == nullptr); },
     [] {
         return EveryMethodUnlessBuiltIn(GetInstalledScriptSynchronizerMessages() == nullptr,
                                         {"SendBlendPosition", "SendNodeKey"});
     }},
    {"ScriptEntityAttachments", [] { return JoinedWhenSet(GetScriptEntityAttachments()); },
     [] { return EveryMethodUnlessSet(GetScriptEntityAttachments(), {"AttachHelper", "DetachHelper", "LinkEntity"}); }},

    // The client's cameras, animations and scene.
    {"CameraControllerFactory", [] { return JoinedWhenSet(GetCameraControllerFactory()); },
     [] { return EveryMethodUnlessSet(GetCameraControllerFactory(), {"Create", "GetStateDID"}); }},
    {"CameraPlayer", [] { return JoinedWhenSet(GetCameraPlayer()); },
     [] {
         return EveryMethodUnlessSet(GetCameraPlayer(),
                                     {"Exists", "GetSize", "IsUnderwater", "SetModelOpacity", "HasMovementInput",
                                      "IsTargetMovementActive", "StopTargetMovement", "GetKeyTurn",
                                      "SetCameraHeading", "FaceHeading"});
     }},
    {"CameraTargetResolver", [] { return JoinedWhenSet(GetCameraTargetResolver()); },
     [] {
         return EveryMethodUnlessSet(GetCameraTargetResolver(),
                                     {"ResolveTarget", "GetTargetLookOffset", "FindEntitySettings", "CastDown"});
     }},
    // A layer's animation that is not resident: an object request of the database cache.
    {"AnimationDataLoader",
     [] { return JoinedByOwner(OwnerIsInstalled<CacheAnimationDataLoader>(GetAnimationDataLoader())); },
     &AnimationDataLoaderMethods},
    {"CellWorldObserver", [] { return JoinedWhenSet(GetCellWorldObserver()); },
     [] { return EveryMethodUnlessSet(GetCellWorldObserver(), {"OnCellObjectAdded", "OnCellObjectRemoved"}); }},
    {"MeshCombiningQueue", [] { return JoinedWhenSet(GetMeshCombiningQueue()); },
     [] {
         return EveryMethodUnlessSet(GetMeshCombiningQueue(),
                                     {"Append", "Remove", "DeviceCanCombine", "HasCaptureResource",
                                      "CreateCaptureTexture", "TextureRowsFromTop", "RenderCapture", "CurrentTime"});
     }},
    {"AfterEffectResources", [] { return JoinedWhenSet(GetAfterEffectResources()); },
     [] { return EveryMethodUnlessSet(GetAfterEffectResources(), {"LoadTexture", "LoadMaterial"}); }},
};

} // namespace engine_service_ports

void RegisterEngineServicePorts()
{
    for (const engine_service_ports::ServicePort& port : engine_service_ports::kServicePorts) {
        RegisterPort(port.name, port.state);
        RegisterPortMethods(port.name, port.methods);
    }
}
