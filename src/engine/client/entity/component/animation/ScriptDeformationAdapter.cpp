#include "engine/client/entity/component/animation/ScriptDeformationAdapter.h"

#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

CAnimationComponent* AnimationOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<CAnimationComponent*>(entity->GetComponent(CAnimationComponent::kComponentType));
}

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

DeformationAdapter g_adapter;

} // namespace

ScriptMeshDeformation& GetAnimationComponentMeshDeformation()
{
    return g_adapter;
}
