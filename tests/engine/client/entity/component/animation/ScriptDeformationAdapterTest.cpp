// The deformer node's adapter over a real animation component: a deformation is a pose
// override of the node's animation whose fraction follows the node's time.
#include "engine/client/entity/component/animation/ScriptDeformationAdapter.h"

#include <gtest/gtest.h>

#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/entity/WorldEntity.h"

namespace script_deformation_adapter_test {

// The tests start, move and stop deformations through the adapter and read the outcome from the
// component's pose overrides. The handle that the adapter gives out is also the id of the
// override, so it can be looked up directly. No animation is loaded, as only its id is stored and
// compared.
constexpr DID kPose = 0x03000021;

struct AnimatedEntity {
    AnimatedEntity()
    {
        component = new CAnimationComponent();
        entity.AttachComponent(component);
        component->Release(); // the entity holds it now
    }
    // Detaching drops the entity's reference, which is the last one, so the component pointer must
    // not be used after this.
    ~AnimatedEntity() { entity.DetachAllComponents(); }
    WorldEntity entity;
    CAnimationComponent* component = nullptr;
};

TEST(ScriptDeformationAdapter, aDeformationIsAPoseOverrideThatFollowsTheTimeAndGoesAtTheStop)
{
    ScriptMeshDeformation& adapter = GetAnimationComponentMeshDeformation();
    AnimatedEntity animated;
    const std::uint32_t handle = adapter.StartDeformation(&animated.entity, kPose, 0.25f);
    ASSERT_NE(0u, handle);
    const PoseOverrideEntry* entry = animated.component->FindPoseOverride(handle);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(kPose, entry->animation);
    EXPECT_EQ(0.25f, entry->fraction);

    // The same animation on the same entity still gets an override of its own, so each can be
    // moved and stopped without touching the other.
    const std::uint32_t second = adapter.StartDeformation(&animated.entity, kPose, 0.75f);
    EXPECT_NE(handle, second) << "two deformers on one entity keep apart";

    adapter.SetDeformationTime(&animated.entity, handle, 0.5f);
    EXPECT_EQ(0.5f, animated.component->FindPoseOverride(handle)->fraction);
    EXPECT_EQ(0.75f, animated.component->FindPoseOverride(second)->fraction);

    adapter.StopDeformation(&animated.entity, handle);
    EXPECT_EQ(nullptr, animated.component->FindPoseOverride(handle));
    EXPECT_TRUE(animated.component->HasPoseOverrides());
    adapter.StopDeformation(&animated.entity, second);
    EXPECT_FALSE(animated.component->HasPoseOverrides());
    // A stop of a deformation that is gone, or a time for it, changes nothing.
    adapter.StopDeformation(&animated.entity, second);
    // Setting a time does not bring back an override that was removed.
    adapter.SetDeformationTime(&animated.entity, second, 0.1f);
    EXPECT_FALSE(animated.component->HasPoseOverrides());
}

TEST(ScriptDeformationAdapter, noComponentOrNoAnimationStartsNothing)
{
    ScriptMeshDeformation& adapter = GetAnimationComponentMeshDeformation();
    WorldEntity bare;
    EXPECT_EQ(0u, adapter.StartDeformation(&bare, kPose, 0.5f));
    EXPECT_EQ(0u, adapter.StartDeformation(nullptr, kPose, 0.5f));
    // With no component to hold overrides, the handle is of no use and both calls return without
    // effect.
    adapter.SetDeformationTime(&bare, 1, 0.5f);
    adapter.StopDeformation(&bare, 1);
    AnimatedEntity animated;
    // This entity does have a component, so the invalid animation id alone is the reason for the
    // 0.
    EXPECT_EQ(0u, adapter.StartDeformation(&animated.entity, InvalidDID, 0.5f));
    EXPECT_FALSE(animated.component->HasPoseOverrides());
}

} // namespace script_deformation_adapter_test
