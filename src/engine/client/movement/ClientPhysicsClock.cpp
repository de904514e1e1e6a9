/*
 * Hooks the player's input and the frame statistics into the simulation clock, and makes that
 * clock the source of entity times. Registration installs the clock and both time readers;
 * unregistration removes them again. While registered, each fixed step of channel A feeds the
 * statistics and the input before the base class simulates it.
 */
#include "engine/client/movement/ClientPhysicsClock.h"

#include "core/time/Clock.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/property/WorldProperties.h"

namespace {

FrameTimingStatistics* g_frameTiming = nullptr;

bool ReadClockServiceTime(WorldEntity* entity, double& out)
{
    // False tells the reader's caller that no clock service exists; a null entity is asked for
    // under the invalid id.
    const PhysicsClock* clock = GetPhysicsClockServiceForFrame();
    if (clock == nullptr) return false;
    out = clock->GetSimulatedTime(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID);
    return true;
}

} // namespace

void SetFrameTimingStatistics(FrameTimingStatistics* statistics)
{
    g_frameTiming = statistics;
}

FrameTimingStatistics* GetFrameTimingStatistics()
{
    return g_frameTiming;
}

std::uint32_t ClientPhysicsClock::FixedStep(Channel& channel, float dt)
{
    // Channels are told apart by address. The input runs before the base step, so its movement
    // record is handed over ahead of the simulation.
    if (&channel == &GetChannelA()) {
        if (g_frameTiming != nullptr) g_frameTiming->Update(dt);
        if (PlayerMovementInput* input = PlayerMovementInput::Get()) input->Update(dt);
    }
    return PhysicsClock::FixedStep(channel, dt);
}

double ClientPhysicsClock::GetGameTime() const
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

ClientPhysicsClock* GetClientPhysicsClock()
{
    return dynamic_cast<ClientPhysicsClock*>(GetPhysicsClockService());
}

void RegisterClientPhysicsClock()
{
    auto* clock = new ClientPhysicsClock();
    RegisterPhysicsClockService(clock);
    // World properties 2744-2746 set how placement requests retry.
    clock->ListenToMoveSettings(GetWorldPropertySubscriptions());
    // Gives up the creation reference only after the last use of the pointer here.
    clock->Release();
    SetEntityFrameTimeReader(&ReadClockServiceTime);
    SetGlobalGameClock(&GetCurrentTimeSeconds);
}

void UnregisterClientPhysicsClock()
{
    // Must precede UnregisterPhysicsClockService, because the clock is found through that service.
    if (ClientPhysicsClock* clock = GetClientPhysicsClock())
        clock->StopListeningToMoveSettings(GetWorldPropertySubscriptions());
    SetEntityFrameTimeReader(nullptr);
    SetGlobalGameClock(nullptr);
    UnregisterPhysicsClockService();
}

std::uint32_t GetMoveSettingSubscriptionCount()
{
    return GetWorldPropertySubscriptionCount();
}
