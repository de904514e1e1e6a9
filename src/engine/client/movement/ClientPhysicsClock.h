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

// Creates the ClientPhysicsClock and registers it as the clock service.
void RegisterClientPhysicsClock();
