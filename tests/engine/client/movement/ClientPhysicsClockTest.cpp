#include <vector>

#include <gtest/gtest.h>

#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

// Entity times are what the script timers and the node instances run on: with the client's
// clock registered they follow the simulated time of the entity's channel, so timed work comes
// due as the frames step the clock.
TEST(ClientPhysicsClockTimes, entityTimesFollowTheRegisteredClocksChannelsAndStopWhenItGoes)
{
    PhysicsTestWorld world;
    WorldEntity* player = world.Make(0x0200000000000031ull);
    WorldEntity* object = world.Make(0x0300000000000032ull);
    ASSERT_EQ(0.0, GetEntityTime(nullptr));

    RegisterClientPhysicsClock();
    PhysicsClock* clock = GetPhysicsClockService();
    ASSERT_NE(nullptr, clock);
    clock->GetChannelA().simulatedTime = 4.25;
    clock->GetChannelB().simulatedTime = 7.5;
    EXPECT_EQ(7.5, GetEntityTime(nullptr));
    EXPECT_EQ(7.5, GetEntityTime(object));
    EXPECT_EQ(4.25, GetEntityTime(player));
    clock->GetChannelB().simulatedTime = 7.75;
    EXPECT_EQ(7.75, GetEntityTime(nullptr));

    UnregisterClientPhysicsClock();
    EXPECT_EQ(nullptr, GetPhysicsClockService());
    EXPECT_EQ(0.0, GetEntityTime(nullptr));
}

namespace clientphysicsclocktest {

struct RecordingStatistics final : FrameTimingStatistics {
    void Update(float stepSeconds) override { steps.push_back(stepSeconds); }
    std::vector<float> steps;
};

} // namespace clientphysicsclocktest

// Only the player's channel feeds the frame timing statistics, one entry per fixed step; the
// other channel's steps and every variable step leave them alone.
TEST(ClientPhysicsClockTimes, fixedStepsOfThePlayersChannelFeedTheFrameTimingStatistics)
{
    clientphysicsclocktest::RecordingStatistics statistics;
    RegisterClientPhysicsClock();
    PhysicsClock* clock = GetPhysicsClockService();
    ASSERT_NE(nullptr, GetClientPhysicsClock());
    clock->FixedStep(clock->GetChannelB(), 0.25f);
    clock->FixedStep(clock->GetChannelA(), 0.5f);
    EXPECT_TRUE(statistics.steps.empty());

    SetFrameTimingStatistics(&statistics);
    clock->FixedStep(clock->GetChannelB(), 0.25f);
    clock->VariableStep(clock->GetChannelA(), 0.125f);
    EXPECT_TRUE(statistics.steps.empty());
    clock->FixedStep(clock->GetChannelA(), 0.5f);
    EXPECT_EQ(std::vector<float>{0.5f}, statistics.steps);

    SetFrameTimingStatistics(nullptr);
    UnregisterClientPhysicsClock();
    EXPECT_EQ(nullptr, GetClientPhysicsClock());
}
