// The animation node: a timer node that plays an animation on the object a script runs on for
// the length of its passes (the animation's own duration at the node's speed), looped as the
// timer loops, ramped in and out, on an animation layer. The object's animation component plays
// it; shared code reaches it through ScriptAnimations, which the program serves.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"

class WorldEntity;

// One play of an animation as the node asks it.
struct ScriptAnimationRequest {
    DID asset = InvalidDID;
    std::uint32_t layer = 0;
    float speed = 1.0f;
    Vec3 locomotion;
    std::uint32_t runWord = 0;
    std::uint32_t loopCount = 1;
    bool loopForever = false;
    float rampIn = 0.1f;
    float rampOut = 0.1f;
    float startTime = 0.0f;
    float endTime = 1.0f;
    double time = 0.0;
    bool manualUpdate = false;
    bool useBoneOpacity = true;
    bool synchronizeTiming = true;
    bool detachOnRampOut = false;
    bool requiresUpdatingEvenWhenCulled = false;
    // The run's timed flag (0x20 of its parameters).
    bool timed = false;
};

// The animation components of the objects. Handle 0: nothing plays.
class ScriptAnimations {
public:
    virtual bool HasAnimations(WorldEntity* entity) = 0;
    virtual std::uint32_t Play(WorldEntity* entity, const ScriptAnimationRequest& request) = 0;
    // The play's place in its animation (the fraction between start and end times).
    virtual void SetTime(WorldEntity* entity, std::uint32_t handle, float time) = 0;
    // Ramps the play out over the time and ends it.
    virtual void Stop(WorldEntity* entity, std::uint32_t handle, float rampOut) = 0;
    // Whether the play's bone opacities weigh its bones, blended towards over the time.
    virtual void SetBoneOpacity(WorldEntity* entity, std::uint32_t handle, bool use, float blendTime) = 0;
    // The animation's length in seconds; negative when it cannot be loaded.
    virtual float GetDuration(DID asset) = 0;

protected:
    ~ScriptAnimations() = default;
};
void SetScriptAnimations(ScriptAnimations* animations);
ScriptAnimations* GetScriptAnimations();

class AnimationScriptNode final : public TimerScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 36;
    static constexpr std::uint32_t kLayerEnum = 73;
    static constexpr std::uint32_t kRunFlagTimed = 0x20;

    AnimationScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // "[Invalid File]" without an asset, else "[P] " when it loops forever or "[L] ", then the
    // asset's name (none on this client).
    void GetDisplayText(RefString& out) const override;
    DataID GetReferencedDataId() const override { return DataID(asset, 0); }
    // The asset's duration, remembered once known; 0 without an asset or while it cannot be
    // loaded (asked again next time).
    float GetTimerDuration() override;
    TimerScriptInstance* CreateTimerInstance(const ScriptRunContext::Holder& run,
                                             const ScriptNodeContext& context) override;
    // The request a run of the node plays; the start time is StartTime, or a random time up
    // to EndTime with RandomizeStartTime.
    ScriptAnimationRequest MakeRequest(const ScriptRunContext* run, double now) const;

    DID asset = InvalidDID;
    std::uint32_t layer = 0;
    Vec3 locomotionDisplacement;
    float rampIn = 0.1f;
    float rampOut = 0.1f;
    bool useBoneOpacity = true;
    bool manualUpdate = false;
    bool detachOnRampOut = false;
    bool synchronizeTiming = true;
    float manualTime = 0.0f;
    float startTime = 0.0f;
    float endTime = 1.0f;
    bool randomizeStartTime = false;
    bool requiresUpdatingEvenWhenCulled = false;

private:
    float m_cachedDuration = -1.0f;
};

// The running animation: the time line of the timer with the play on the object.
class AnimationScriptInstance final : public TimerScriptInstance {
public:
    AnimationScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    std::uint32_t GetHandle() const { return m_handle; }
    bool IsPlaying() const { return m_playing; }
    float GetStartTime() const { return m_startTime; }
    // Each update of the run while the animation plays: the play is put at the time line's
    // place in the current pass, between the start and end times, or, with ManualUpdate, at the
    // node's ManualTime (which driving properties move); and its bone opacities follow
    // UseBoneOpacity, blended over kBoneOpacityBlend.
    void Update(double time) override;
    static constexpr float kBoneOpacityBlend = 0.2f;
    // Where the play stands at the time: the start time, and the end time at the end of a pass.
    float PlaceAt(double time) const;

protected:
    // E_UNEXPECTED without a definition or an animation component; E_FAIL when the component
    // refuses the play.
    HRESULT OnTimeLineStarted() override;
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::uint32_t m_handle = 0;
    bool m_playing = false;
    float m_startTime = 0.0f;
};
