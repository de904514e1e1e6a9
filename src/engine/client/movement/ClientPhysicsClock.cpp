#include "engine/client/movement/ClientPhysicsClock.h"

#include "core/time/Clock.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"

namespace {

bool ReadClockServiceTime(WorldEntity* entity, double& out)
{
    const PhysicsClock* clock = GetPhysicsClockServiceForFrame();
    if (clock == nullptr) return false;
    out = clock->GetSimulatedTime(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID);
    return true;
}

} // namespace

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
    SetEntityFrameTimeReader(&ReadClockServiceTime);
    SetGlobalGameClock(&GetCurrentTimeSeconds);
}

void UnregisterClientPhysicsClock()
{
    SetEntityFrameTimeReader(nullptr);
    SetGlobalGameClock(nullptr);
    UnregisterPhysicsClockService();
}
