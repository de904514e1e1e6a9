#include "engine/client/movement/CAIMovementComponent.h"

#include <gtest/gtest.h>

#include "MovementDoubles.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

TEST(ClientAIMovement, aKindTwoEntityNeverStepsButTheOthersDo)
{
    movementtest::RecordingServices services;
    WorldEntity serverDriven;
    serverDriven.instanceID = 0x0200000000000005ull;
    auto* component = new CAIMovementComponent(&serverDriven);
    EXPECT_FALSE(component->StepMovement(0.1f));
    EXPECT_EQ(component->GetStepCount(), 0u);
    component->Release();

    WorldEntity local;
    local.instanceID = 0x0300000000000005ull;
    component = new CAIMovementComponent(&local);
    EXPECT_TRUE(component->StepMovement(0.1f));
    EXPECT_EQ(component->GetStepCount(), 1u);
    component->Release();
}

TEST(ClientAIMovement, onlyARequestSpeedOfOneTakesTheTargetsSpeedFactor)
{
    const float property1751 = 1.75f;
    float factor = 0.0f;
    EXPECT_TRUE(FollowSpeedFactor(1.0001f, &property1751, factor));
    EXPECT_FLOAT_EQ(factor, 1.75f);
    EXPECT_FALSE(FollowSpeedFactor(1.001f, &property1751, factor));
    EXPECT_FLOAT_EQ(factor, 1.0f);
    EXPECT_FALSE(FollowSpeedFactor(1.0f, nullptr, factor)) << "the target lacks the property";
    EXPECT_FLOAT_EQ(factor, 1.0f);
}

} // namespace
