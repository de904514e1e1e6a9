/*
 * Puts five services behind the scripts' look nodes and clears them together. Camera and
 * deformation calls pass through thin wrappers that forward to the engine's adapters and count
 * what succeeded, and the user interface goes through a wrapper of its own. Models and visual
 * effects are wired straight to their adapters, whose figures come from the engine's own counters.
 * Removal clears the five services first and then logs both kinds of figures.
 */
#include "game/client/program/scripts/ScriptLookServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/animation/ScriptDeformationAdapter.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/effects/ScriptVisualEffectsAdapter.h"
#include "engine/client/entity/component/model/ScriptModelAdapter.h"
#include "engine/client/reziruza/camera/ScriptCameraAdapter.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"

namespace {

// The whole user interface goes through the main framework's switch.
class ProgramScriptUserInterface final : public ScriptUserInterface {
public:
    void ShowUserInterface(bool show) override
    {
        SetUIVisible(show);
        // The conditional yields the chosen counter itself, so the increment lands on that member.
        // It counts calls, not changes: showing twice in a row adds 2 to shown.
        ++(show ? shown : hidden);
    }
    unsigned long long shown = 0;
    unsigned long long hidden = 0;
};

ProgramScriptUserInterface g_userInterface;

// Counts the shakes the camera nodes put on the shake list.
class CountingCameras final : public ScriptCameraSet {
public:
    bool GetActiveCameraPosition(Position& out) override
    {
        // The adapter is fetched anew for each call, so this wrapper holds no state besides its
        // counters.
        return GetCameraSetScriptCameras().GetActiveCameraPosition(out);
    }
    Handle AddShake(const ScriptCameraShake& shake) override
    {
        const Handle made = GetCameraSetScriptCameras().AddShake(shake);
        // A handle of 0 means that no shake was made; it goes back to the caller uncounted.
        if (made != 0) ++shakes;
        return made;
    }
    void RemoveShake(Handle shake) override { GetCameraSetScriptCameras().RemoveShake(shake); }
    void ReleaseShake(Handle shake) override { GetCameraSetScriptCameras().ReleaseShake(shake); }
    std::int32_t PushCameraState(const CameraStateParams& state) override
    {
        const std::int32_t pushed = GetCameraSetScriptCameras().PushCameraState(state);
        // Only pushes that gave a nonzero state count, and popping does not lower the figure: two
        // pushes and one pop leave it at 2.
        if (pushed != 0) ++cameras;
        return pushed;
    }
    bool PopCameraState(std::int32_t state) override { return GetCameraSetScriptCameras().PopCameraState(state); }
    unsigned long long shakes = 0;
    unsigned long long cameras = 0;
};

CountingCameras g_cameras;

// Counts the deformations the deformer nodes started on animation components.
class CountingDeformation final : public ScriptMeshDeformation {
public:
    std::uint32_t StartDeformation(WorldEntity* entity, DID animation, float time) override
    {
        // The handle is the adapter's own and is returned unchanged, so the later time and stop
        // calls can pass it straight back. 0 means that nothing started.
        const std::uint32_t handle = GetAnimationComponentMeshDeformation().StartDeformation(entity, animation, time);
        if (handle != 0) ++started;
        return handle;
    }
    void SetDeformationTime(WorldEntity* entity, std::uint32_t handle, float time) override
    {
        GetAnimationComponentMeshDeformation().SetDeformationTime(entity, handle, time);
    }
    void StopDeformation(WorldEntity* entity, std::uint32_t handle) override
    {
        GetAnimationComponentMeshDeformation().StopDeformation(entity, handle);
    }
    unsigned long long started = 0;
};

CountingDeformation g_deformation;

} // namespace

void InstallScriptLookServices()
{
    SetScriptCameraSet(&g_cameras);
    SetScriptUserInterface(&g_userInterface);
    SetScriptModelComponents(&GetModelComponentScriptModels());
    SetScriptEntityVisualEffects(&GetEffectsComponentVisualEffects());
    SetScriptMeshDeformation(&g_deformation);
}

void RemoveScriptLookServices()
{
    // The camera set stands for all five services: when it is not this file's, because nothing was
    // installed, it was already removed or another set took its place, none of them is touched and
    // nothing is logged.
    if (GetScriptCameraSet() != &g_cameras) return;
    SetScriptCameraSet(nullptr);
    SetScriptUserInterface(nullptr);
    SetScriptModelComponents(nullptr);
    SetScriptEntityVisualEffects(nullptr);
    SetScriptMeshDeformation(nullptr);
    const ScriptModelNodeCounts& models = GetScriptModelNodeCounts();
    // The wrappers' counters are never reset, so each removal logs totals since the program
    // started: 3 shakes before one removal and 2 more before the next are logged as 3, then 5.
    LogPrintfChannel(
        kLogLevelInfo, kLogChannelDefault,
        "Script look nodes: %llu camera shakes, %llu cinematic cameras, %u appearances, %u material "
        "edits, %u compositor changes, %llu visual effects (%llu drawn), %llu deformations, %u data errors\n",
        g_cameras.shakes, g_cameras.cameras, models.appearances, models.materialEdits, models.compositorChanges,
        static_cast<unsigned long long>(GetEffectsComponentCounts().visualEffects),
        static_cast<unsigned long long>(GetEffectsComponentCounts().visualEffectsDrawn), g_deformation.started,
        CountScriptDataErrors());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script visual effects: %llu intensity changes reached their render modifiers\n",
                     static_cast<unsigned long long>(GetEffectsComponentCounts().visualEffectRates));
}
