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
