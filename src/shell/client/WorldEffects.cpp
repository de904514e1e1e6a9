/*
 * Runs the decals, frills, ground cover and interactive water drawn around the player as one set
 * that starts and stops together. StartWorldEffects builds a single WorldEffects object and hands
 * raw pointers to its parts to the scene render, the script decals, the scene's fade step and the
 * console. UpdateWorldEffects then drives the parts once per frame from one time sample, the
 * render options and the camera. StopWorldEffects withdraws those pointers before it destroys what
 * they point at, so its order matters. The getters at the end lend the parts out and return null
 * while nothing runs.
 */
#include "shell/client/WorldEffects.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/component/effects/ScriptDecalAdapter.h"
#include "engine/client/entity/component/render/FrillMeshSource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/decal/DecalManager.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/frill/FrillSectorBuilder.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/water/WaterInteraction.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "shell/client/WaterDevice.h"
#include "shell/client/WaterPhantoms.h"
#include "shell/client/WorldDecalServices.h"
#include "shell/client/WorldFrillServices.h"

namespace worldeffects_detail {

// The device's shader constant the reactive frills feed: "c_ReactiveFrillConfig".
constexpr std::uint32_t kReactiveFrillConstant = 144;

// Copies the values into consecutive floats from the constant's slot onwards, so the constant must
// be at least as long as the list. Without a device, or when the device has no slot for the id,
// nothing is written.
void WriteShaderConstant(std::uint32_t id, std::initializer_list<float> values)
{
    RenderDevice* device = GetCurrentRenderDevice();
    float* slot = device != nullptr ? device->State().Slot(id) : nullptr;
    if (slot == nullptr) return;
    for (float v : values)
        *slot++ = v;
}

// The world's decal volumes fade by the scene's per-frame step, with its after-effects.
struct DecalVolumeFades final : SceneFadeStepper {
    // Borrowed from WorldEffects::volumes. The stepper must be taken off the scene before that
    // table is destroyed.
    DecalVolumeTable* table = nullptr;
    std::uint64_t steps = 0;
    void AdvanceFades(double step) override
    {
        // Steps without a table are not counted, so the total logged at stop covers real advances.
        if (table == nullptr) return;
        table->Advance(step);
        ++steps;
    }
};

// Members are destroyed in reverse order of declaration, so each one may point at those declared
// above it. Keep that order when adding a member.
struct WorldEffects {
    // The materials outlive the manager whose groups hold them.
    WorldDecalMaterials decalMaterials;
    std::unique_ptr<DecalManager> decals;
    WorldDecalServices decalServices;
    std::unique_ptr<DecalVolumeTable> volumes;
    DecalVolumeFades volumeFades;
    // The entities outlive the builder, the builder the engine: sectors give their sources
    // back when destroyed, and sources their entities.
    WorldFrillPlacement frillPlacement;
    WorldFrillEntities frillEntities{&FrillMeshOfEntity};
    std::unique_ptr<FrillSectorBuilder> frillBuilder;
    std::unique_ptr<FrillEngine> frills;
    std::unique_ptr<WorldGroundCover> groundCover;
    // The options whose change makes the world manager refresh the frills.
    std::uint32_t shadowMapQuality = 0;
    std::uint32_t staticObjectShadows = 0;
    RenderWaterDevice waterDevice;
    EntityWaterWorld waterWorld;
    std::unique_ptr<WaterInteraction> water;
    // This and dialBack hold the option values last passed on to the water; UpdateWorldEffects
    // compares them with the current options to notice a change.
    std::uint32_t interactiveWater = 0;
    bool dialBack = false;
};

// Null means stopped. It is set before the parts are built, so during start-up a getter can still
// return null for a part that is not there yet.
std::unique_ptr<WorldEffects> g_worldEffects;

// The frill engine's per-frame time budget at a normal frame rate; rare frames multiply it by
// the frame-rate meter's slow-frame factor, so the frills keep up when frames are few.
constexpr float kFrillBudgetSeconds = 0.0005f;

// The handler prints nothing: there is no per-entity memory accounting to report.
bool DumpFrillSourceEntityMemoryUsage()
{
    return g_worldEffects != nullptr && g_worldEffects->frills != nullptr;
}

// One console option of these effects: where its value lives, its type, name and help.
struct EffectOption {
    // Points straight into the live engine or simulation, so the option has to be unregistered
    // before that object is destroyed.
    void* address;
    ConsoleValueType type;
    const char* name;
    const char* help;
};

// Builds the table from the engine on each call. Start and stop both use it, which keeps the
// registered and unregistered names the same; the engine must still exist at both times.
std::vector<EffectOption> FrillOptions(FrillEngine& e)
{
    return {
        {&e.useDepthTransitions, ConsoleValueType::Bool, "FrillEngine.UseDepthTransitions",
         "Enables depth transitions for frills."},
        {&e.extraPreCacheRadiusLevels, ConsoleValueType::Int32, "FrillEngine.ExtraPreCacheRadiusLevels",
         "How many extra radius levels to pre-cache frills"},
        {&e.enableReduction, ConsoleValueType::Bool, "FrillEngine.EnableReduction",
         "Enable distance based frill reduction"},
        {&e.reductionDistance, ConsoleValueType::Float, "FrillEngine.ReductionDistance",
         "Distance from camera we'll start reducing (in frill sectors)"},
        {&e.depthFadeDistance, ConsoleValueType::Float, "FrillEngine.DepthFadeDistance",
         "The depth fade distance for fading / scaling frills (in frill sectors)"},
        {&e.playerPositionBlend, ConsoleValueType::Float, "FrillEngine.PlayerPositionBlend",
         "The amount of the player position to blend with the camera position"},
    };
}

std::vector<EffectOption> WaterOptions(WaterInteraction& w)
{
    return {
        {&w.springConstant, ConsoleValueType::Float, "WaterInteraction.SpringConstant",
         "Adjusts how quickly waves propogate - simulation will become unstable if this is set too high"},
        {&w.timestep, ConsoleValueType::Float, "WaterInteraction.Timestep",
         "Adjusts how often the simulation is stepped"},
        {&w.damping, ConsoleValueType::Float, "WaterInteraction.Damping",
         "Adjusts how much damping is applied to the simulation"},
        {&w.levelForce, ConsoleValueType::Float, "WaterInteraction.LevelForce",
         "Adjusts how much the simulation wants to get to a zero value"},
        {&w.normalStrength, ConsoleValueType::Float, "WaterInteraction.NormalStrength",
         "Adjusts how strong the normals from the simulation are"},
    };
}

void RegisterEffectOptions(const std::vector<EffectOption>& options)
{
    for (const EffectOption& o : options)
        Console::RegisterVariable(o.address, o.type, o.name, o.help);
}

// Variables are removed by name; the addresses in the table are not used here.
void UnregisterEffectOptions(const std::vector<EffectOption>& options)
{
    for (const EffectOption& o : options)
        Console::UnregisterVariable(o.name);
}

// Class 0 stands in while there is no device. The value is read again each frame, so a device that
// appears later is taken into account by the next ApplyQuality.
std::uint32_t FrillHardwareClass()
{
    const RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->Features().hardwareClass : 0;
}

// A Direct3D 10/11 core with shadow maps lights the frills itself.
bool FrillBakedLighting(const RenderOptionValues& options)
{
    // Baking is dropped when all three conditions hold. On a Direct3D 11 device with
    // ShadowMapQuality 2 the result is false; with quality 0, or with no device, it is true.
    RenderDevice* device = GetCurrentRenderDevice();
    return !(device != nullptr && device->IsDirect3D10Or11() && options.ShadowMapQuality != 0);
}

// Where the local player stands, when there is one.
bool LocalPlayerPosition(Position& out)
{
    // Starts out invalid, so the lookup has a defined id even if no player id is filled in. When
    // no entity is found, out is left untouched.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    WorldEntity* player = GetEntityByInstanceID(id);
    if (player == nullptr) return false;
    out = GetEntityPosition(player);
    return true;
}

void LogWorldEffectsLine(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

// The same clock that UpdateWorldEffects passes to the decal manager, so decals placed by scripts
// share its time base.
double DecalClock()
{
    return FrameTimeSeconds.load();
}

// Decal nodes of scripts place their decals through the world's decal services.
ScriptDecalAdapter g_scriptDecals(&GetWorldDecalManager, &GetWorldDecalVolumes, &DecalClock);

} // namespace worldeffects_detail

using namespace worldeffects_detail;

// Returns false, changing nothing, when the effects already run. A water failure does not make the
// start fail: it is logged and the rest carries on without water.
bool StartWorldEffects()
{
    if (g_worldEffects != nullptr) return false;
    g_worldEffects = std::make_unique<WorldEffects>();
    WorldEffects& w = *g_worldEffects;
    w.decals = std::make_unique<DecalManager>(&w.decalMaterials);
    w.volumes = std::make_unique<DecalVolumeTable>();
    // The table is set before the stepper is installed, so the first fade step already finds it.
    w.volumeFades.table = w.volumes.get();
    SetSceneFadeStepper(&w.volumeFades);
    // Volumes are drawn through decal scene objects of the scene they are handed with (none
    // without a scene), and leave it with their entries.
    w.volumes->addToScene = [](DecalVolume* volume, void* scene, std::uint32_t flags) {
        // The scene arrives untyped and the cast is unchecked: callers must hand in a Scene or
        // null.
        auto* target = static_cast<Scene*>(scene);
        // A null scene or one no longer live reports success without creating an object; false is
        // kept for a scene that could not create one.
        if (target == nullptr || !Scene::IsLiveScene(target)) return true;
        return target->CreateObject(static_cast<DecalVolumePort*>(volume), SceneObject::KindDecal, flags, 0, 0, 0,
                                    false) != nullptr;
    };
    w.volumes->removeFromScene = [](DecalVolume* volume) {
        // Nothing is removed when the volume has no object or the object's scene is no longer
        // live.
        SceneObject* object = volume->sceneObject;
        if (object != nullptr && Scene::IsLiveScene(object->scene)) object->scene->RemoveObject(object);
    };
    w.volumes->sceneOfObject = [](SceneObject* object) -> void* { return object != nullptr ? object->scene : nullptr; };
    GetDecalVolumeServices().manager = w.decals.get();
    LogWorldEffectsLine("RENDER|  Decal manager started\n");
    // The scene render frame draws the manager's decals from here on, with blob shadows of
    // the material the settings name (or the default decal material).
    w.decalServices.ConfigureBlobMaterial(ReadBlobShadowMaterialSetting());
    w.decalServices.poolFromDataMap = true;
    SetSceneRenderServices(&w.decalServices);
    LogWorldEffectsLine("RENDER|  Scene decal services installed\n");
    SetScriptDecalOwners(&g_scriptDecals);
    LogWorldEffectsLine("RENDER|  Script decal owners installed\n");

    // Frills bake full light until the world manager's landscape lighting samples it.
    w.frillBuilder = std::make_unique<FrillSectorBuilder>(&w.frillPlacement, &w.frillEntities, nullptr);
    // The engine works through the builder's raw pointer, so the builder is created first and
    // released after it.
    w.frills = FrillEngine::Create(w.frillBuilder.get());
    const RenderOptionValues& options = RenderOptions();
    w.frills->ApplyQuality(options.FrillDistance, options.DialBackGraphics, FrillHardwareClass());
    w.frills->bakedLighting = FrillBakedLighting(options);
    // Records the options just applied. Without this the first update would see a difference from
    // the zero defaults and restart the walk for nothing.
    w.shadowMapQuality = options.ShadowMapQuality;
    w.staticObjectShadows = options.LandscapeStaticObjectShadows;
    // Holds a reference to the engine, so it has to go before the engine does.
    w.groundCover = std::make_unique<WorldGroundCover>(*w.frills);
    SetWorldGroundCover(w.groundCover.get());
    RegisterEffectOptions(FrillOptions(*w.frills));
    Console::RegisterSimpleCommand(&DumpFrillSourceEntityMemoryUsage, "DumpFrillSourceEntityMemoryUsage",
                                   "Prints out the memory usage of each source entity being used by the frill system.");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RENDER|  Frill engine started: %d radius levels, source meshes %s\n", w.frills->radiusLevels,
                     w.frillEntities.HasMeshSource() ? "from the entities' models" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Ground cover installed: %u of 8 frill effects\n",
                     w.groundCover->device.LoadedEffects());

    w.water = std::make_unique<WaterInteraction>(&w.waterDevice, &w.waterWorld);
    // The option's own value is stored, not the reduced one given to Initialize. With
    // InteractiveWater 2 and DialBackGraphics on, Initialize gets 0 but 2 is remembered, so the
    // next update sees no change.
    w.interactiveWater = options.InteractiveWater;
    w.dialBack = options.DialBackGraphics;
    // There are two ways to have no simulation. If Initialize fails, the object is dropped and
    // water is skipped until the effects are started again. If it succeeds with initialised false,
    // the object stays and still receives updates and option changes.
    if (!w.water->Initialize(w.dialBack ? 0 : w.interactiveWater)) {
        LogWorldEffectsLine("RENDER|  Water interaction start-up failed\n");
        w.water.reset();
    } else {
        // The options exist only while the simulation can run.
        if (w.water->initialised) RegisterEffectOptions(WaterOptions(*w.water));
        LogWorldEffectsLine(w.water->initialised ? "RENDER|  Water interaction started\n"
                                                 : "RENDER|  Water interaction disabled (no compute support)\n");
    }
    return true;
}

// Call once per frame: each call advances the decal frame counter. Does nothing while the effects
// are stopped.
void UpdateWorldEffects()
{
    if (g_worldEffects == nullptr) return;
    WorldEffects& w = *g_worldEffects;
    const double now = FrameTimeSeconds.load();
    const RenderOptionValues& options = RenderOptions();
    DecalVolumeServices& services = GetDecalVolumeServices();
    // Time and frame number are set before the manager's update, so volume code reached from there
    // sees the current frame.
    services.now = now;
    ++services.frame;
    w.decals->Update(now);

    // Quality changes take effect on the next frame; an unchanged quality costs nothing. A
    // change of the shadow options can change whether light is baked into the sectors.
    w.frills->ApplyQuality(options.FrillDistance, options.DialBackGraphics, FrillHardwareClass());
    // Raising ShadowMapQuality from 0 to 2 on a Direct3D 11 device turns baked lighting from true
    // to false and restarts the walk. A change of the static object shadows alone leaves that flag
    // as it was but restarts the walk too.
    if (options.ShadowMapQuality != w.shadowMapQuality ||
        options.LandscapeStaticObjectShadows != w.staticObjectShadows) {
        w.shadowMapQuality = options.ShadowMapQuality;
        w.staticObjectShadows = options.LandscapeStaticObjectShadows;
        w.frills->bakedLighting = FrillBakedLighting(options);
        w.frills->RestartWalk();
    }
    const Position& camera = GetSceneCameraParameters().current;
    Position playerAt;
    // Points at the local above, so it is valid for this call alone; null means there is no local
    // player.
    const Position* player = LocalPlayerPosition(playerAt) ? &playerAt : nullptr;
    // Frills advance while the camera is outside. The budget is 0.0005 s times the slow-frame
    // factor: a factor of 3 gives 0.0015 s.
    if (camera.cell == CellOutside)
        w.frills->Update(FrameRateMeter::Instance().GetSlowFrameFactor() * kFrillBudgetSeconds, camera, now, player);
    // Written every frame, even when the camera is inside and the engine was not updated; the
    // shader then gets the engine's last values.
    const float* reactive = w.frills->reactivePosition;
    WriteShaderConstant(kReactiveFrillConstant, {reactive[0], reactive[1], reactive[2], w.frills->reactiveStrength});

    if (w.water != nullptr) {
        if (options.InteractiveWater != w.interactiveWater || options.DialBackGraphics != w.dialBack) {
            // The name is chosen before the stored values are overwritten, since the comparison
            // needs the old one. If both options changed in one frame, a single call names
            // Render.InteractiveWater and carries both new values.
            const char* name =
                options.InteractiveWater != w.interactiveWater ? "Render.InteractiveWater" : "Render.DialBackGraphics";
            w.interactiveWater = options.InteractiveWater;
            w.dialBack = options.DialBackGraphics;
            w.water->OnOptionChanged(name, w.interactiveWater, w.dialBack, player != nullptr);
        }
        w.water->Update(now, camera, player);
        w.waterWorld.FollowPlayer();
    }
}

// Takes the effects down roughly in reverse of the start: users of a part are detached first, then
// the part is destroyed. A second call does nothing.
void StopWorldEffects()
{
    if (g_worldEffects == nullptr) return;
    SetScriptDecalOwners(nullptr);
    WorldEffects& w = *g_worldEffects;
    // Must come before the reset, because the option table is built from the live simulation.
    if (w.water != nullptr && w.water->initialised) UnregisterEffectOptions(WaterOptions(*w.water));
    w.water.reset();
    // The simulation uses this device through a pointer, so what the device holds is released once
    // the simulation is gone.
    w.waterDevice.ReleaseHeld();
    UnregisterEffectOptions(FrillOptions(*w.frills));
    Console::UnregisterCommand("DumpFrillSourceEntityMemoryUsage");
    // Cleared when it is still ours; a ground cover installed by someone else since then stays in
    // place. The scene render services and the fade stepper below are treated the same way.
    if (GetWorldGroundCover() == w.groundCover.get()) SetWorldGroundCover(nullptr);
    w.groundCover.reset();
    // Engine before builder: destroying sectors gives their sources back through the builder, and
    // the sources give back their entities.
    w.frills.reset();
    w.frillBuilder.reset();
    if (&GetSceneRenderServices() == &w.decalServices) SetSceneRenderServices(nullptr);
    if (GetSceneFadeStepper() == &w.volumeFades) SetSceneFadeStepper(nullptr);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RENDER|  Decal volumes stopped: %llu fade steps with the scene's after-effects\n",
                     static_cast<unsigned long long>(w.volumeFades.steps));
    // The stepper has been detached by now, so no fade step can reach the destroyed table.
    w.volumes.reset();
    // Cleared before the manager is destroyed, so the shared volume services hold no dangling
    // pointer.
    GetDecalVolumeServices().manager = nullptr;
    w.decals.reset();
    // Runs after the manager is gone, since its groups hold these materials. It also stops loads
    // still running, whose pending entries refer to groups that no longer exist.
    w.decalMaterials.Clear();
    g_worldEffects.reset();
    LogWorldEffectsLine("RENDER|  World effects stopped\n");
}

// Ignored while the effects are stopped, so callers need not check first.
void RestartWorldFrills()
{
    if (g_worldEffects != nullptr && g_worldEffects->frills != nullptr) g_worldEffects->frills->RestartWalk();
}

void InvalidateWorldFrillLighting()
{
    if (g_worldEffects != nullptr && g_worldEffects->frills != nullptr) g_worldEffects->frills->InvalidateLighting();
}

// The pointer is lent: do not keep it past StopWorldEffects, which destroys the manager.
DecalManager* GetWorldDecalManager()
{
    return g_worldEffects != nullptr ? g_worldEffects->decals.get() : nullptr;
}

DecalVolumeTable* GetWorldDecalVolumes()
{
    return g_worldEffects != nullptr ? g_worldEffects->volumes.get() : nullptr;
}

FrillEngine* GetFrillEngine()
{
    return g_worldEffects != nullptr ? g_worldEffects->frills.get() : nullptr;
}

// Also null while the other effects run, if the water failed to start. A non-null result may still
// have initialised false.
WaterInteraction* GetWaterInteraction()
{
    return g_worldEffects != nullptr ? g_worldEffects->water.get() : nullptr;
}
