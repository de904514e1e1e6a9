#include "engine/client/movement/ClientPhysicsClock.h"

#include "engine/client/movement/PlayerMovementInput.h"

std::uint32_t ClientPhysicsClock::FixedStep(Channel& channel, float dt)
{
    if (&channel == &GetChannelA()) {
        if (PlayerMovementInput* input = PlayerMovementInput::Get()) input->Update(dt);
    }
    return PhysicsClock::FixedStep(channel, dt);
}

void RegisterClientPhysicsClock()
{
    auto* clock = new ClientPhysicsClock();
    RegisterPhysicsClockService(clock);
    clock->Release();
}
