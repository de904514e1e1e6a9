// The simulation clock the client registers: before every fixed step of channel A (the
// player's) the player movement input hands its movement record to the player's movement.
#pragma once

#include "engine/shared/physics/world/PhysicsClock.h"

class ClientPhysicsClock final : public PhysicsClock {
public:
    std::uint32_t FixedStep(Channel& channel, float dt) override;

private:
    ~ClientPhysicsClock() override = default;
};

// Creates the ClientPhysicsClock and registers it as the clock service. From then on an
// entity's time (GetEntityTime, which the script timers and the node instances read) is the
// simulated time of the entity's channel, and the global clock stands behind it while no clock
// service is registered: without them every entity time stays 0 and nothing timed ever comes due.
void RegisterClientPhysicsClock();
// Takes the clock service away and puts the entity times back as they were before.
void UnregisterClientPhysicsClock();
