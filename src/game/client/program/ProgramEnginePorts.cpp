#include "game/client/program/ProgramPorts.h"

#include <typeinfo>

#include "core/ports/PortRegistry.h"
#include "engine/client/cinputmap/CInputManager.h"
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
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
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
#include "shell/steam/SteamIntegration.h"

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

struct EnginePort {
    const char* name;
    PortProbe probe;
};

const EnginePort kEnginePorts[] = {
    // The land blocks and cells: collision, residency and the cell registry.
    {"BlockCollisionFactory", [] { return Installed(GetBlockCollisionFactory()); }},
    {"BlockResidencyManager", [] { return Installed(GetBlockResidencyManager()); }},
    {"CellRegistry", [] { return Installed(GetCellRegistry()); }},
    {"TerrainTableSource", [] { return Installed(GetTerrainTableSource()); }},
    {"PhysicsShapeKit", [] { return BeyondDefault(GetPhysicsShapeKit()); }},
    {"PhysicsWorldNeighbours", [] { return BeyondDefault(GetPhysicsWorldNeighbours()); }},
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
    // The sound manager's emitters' world, installed when a sound device opens.
    {"SoundEmitterWorld", [] { return Installed(sound::SoundEmitterWorld::Get()); }},
    // The store platform's client library: the null backend says it never runs.
    {"SteamBackend",
     [] {
         const SteamBackend& backend = SteamIntegration::GetBackend();
         return typeid(backend) == typeid(NullSteamBackend) ? PortState::StandIn : PortState::Real;
     }},
};

} // namespace

void RegisterEnginePorts()
{
    for (const EnginePort& port : kEnginePorts)
        RegisterPort(port.name, port.probe);
}
