/*
 * Lets script nodes drive an entity's animation component through two stateless adapters, one for
 * pose overrides and one for played animations. Each call looks the component up again from the
 * entity, so no pointer to it is kept between calls. The numbers returned by the starting calls
 * are what scripts pass back to steer or stop the same item.
 */
#include "engine/client/entity/component/animation/ScriptDeformationAdapter.h"

#include <algorithm>

#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/animation/ScriptAnimationAdapter.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"

namespace {

// Gives null for a missing entity, for an entity without the component and for a component of
// another type, so callers need a single check.
CAnimationComponent* AnimationOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<CAnimationComponent*>(entity->GetComponent(CAnimationComponent::kComponentType));
}

// Times are passed on as fractions of the animation, not as seconds.
class DeformationAdapter final : public ScriptMeshDeformation {
public:
    std::uint32_t StartDeformation(WorldEntity* entity, DID animation, float time) override
    {
        CAnimationComponent* component = AnimationOf(entity);
        // An override without an animation would only hold the entity in its setup pose.
        if (component == nullptr || animation == InvalidDID) return 0;
        std::uint32_t id = 0;
        component->AddPoseOverride(id, {animation, time});
        return id;
    }
    void SetDeformationTime(WorldEntity* entity, std::uint32_t handle, float time) override
    {
        if (CAnimationComponent* component = AnimationOf(entity)) component->SetPoseOverrideFraction(handle, time);
    }
    void StopDeformation(WorldEntity* entity, std::uint32_t handle) override
    {
        if (CAnimationComponent* component = AnimationOf(entity)) component->RemovePoseOverride(handle);
    }
};

// Without state of its own, one object can serve all entities.
DeformationAdapter g_adapter;

class AnimationsAdapter final : public ScriptAnimations {
public:
    bool HasAnimations(WorldEntity* entity) override { return AnimationOf(entity) != nullptr; }
    std::uint32_t Play(WorldEntity* entity, const ScriptAnimationRequest& request) override
    {
        CAnimationComponent* component = AnimationOf(entity);
        // The answer 0 means that nothing was started, the same value the layer returns for a
        // failed play.
        if (component == nullptr || request.asset == InvalidDID) return 0;
        return component->Play(MakeScriptAnimationPlayParams(request));
    }
    void SetTime(WorldEntity* entity, std::uint32_t handle, float time) override
    {
        if (CAnimationComponent* component = AnimationOf(entity)) component->SetNormalizedTime(handle, time);
    }
    void Stop(WorldEntity* entity, std::uint32_t handle, float) override
    {
        // The play's own ramp-out (the request's) fades it as it stops.
        if (CAnimationComponent* component = AnimationOf(entity)) component->Stop(handle);
    }
    void SetBoneOpacity(WorldEntity* entity, std::uint32_t handle, bool use, float blendTime) override
    {
        if (CAnimationComponent* component = AnimationOf(entity)) component->SetMaskBlend(handle, use, blendTime);
    }
    // AnimationDuration is never negative, so -1 clearly marks data that could not be fetched,
    // while 0 is a real, empty length. The reference is given back only after the duration has
    // been read.
    float GetDuration(DID asset) override
    {
        AnimationMotionData* data = GetDBObjectAs<AnimationMotionData>(asset);
        if (data == nullptr) return -1.0f;
        const float duration = AnimationDuration(*data);
        data->Release();
        return duration;
    }
};

AnimationsAdapter g_animations;

} // namespace

ScriptMeshDeformation& GetAnimationComponentMeshDeformation()
{
    return g_adapter;
}

// Translates a script request field by field, and limits the layer and the loop count to values
// the component can use.
AnimationPlayParams MakeScriptAnimationPlayParams(const ScriptAnimationRequest& request)
{
    AnimationPlayParams params;
    params.animation = request.asset;
    // Layers above the highest one are played on the highest instead of being refused.
    params.layer = std::min<std::uint32_t>(request.layer, CAnimationComponent::kMaxLayer);
    params.speed = request.speed;
    params.locomotion = request.locomotion;
    params.looping = request.loopForever;
    // A count of 0 becomes 1, so a play that does not loop runs for at least one cycle; 3 stays 3.
    // With loopForever the layer ignores this number and uses its endless limit.
    params.cycles = static_cast<std::int32_t>(std::max<std::uint32_t>(request.loopCount, 1));
    // Start and end are fractions of the duration: 0.25 on a 4 second animation skips the first
    // second.
    params.startFraction = request.startTime;
    params.endFraction = request.endTime;
    params.fadeIn = request.rampIn;
    params.fadeOut = request.rampOut;
    params.applyMask = request.useBoneOpacity;
    params.synchronisedStart = request.synchronizeTiming;
    // When set, the end timer goes to the component's stop callback and the layer does not start
    // the closing fade itself.
    params.endThroughStop = request.detachOnRampOut;
    params.counted = true;
    return params;
}

ScriptAnimations& GetAnimationComponentScriptAnimations()
{
    return g_animations;
}
