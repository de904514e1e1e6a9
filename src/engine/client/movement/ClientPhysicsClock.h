// The simulation clock the client registers: before every fixed step of channel A (the
// player's) the frame timing statistics take the step and the player movement input hands its
// movement record to the player's movement. Channel B's steps reach neither. It also answers
// the game time the frame loop published for the current frame, and follows the world's move
// request settings (world properties 2744 to 2746) from its registration on.
#pragma once

#include "engine/shared/physics/world/PhysicsClock.h"

// The render front end's frame timing statistics, fed with the length of every fixed step of the
// player's channel. Process-wide; absent (null) until the render front end installs one.
class FrameTimingStatistics {
public:
    virtual void Update(float stepSeconds) = 0;

protected:
    ~FrameTimingStatistics() = default;
};
// Null removes it. Main thread only.
void SetFrameTimingStatistics(FrameTimingStatistics* statistics);
FrameTimingStatistics* GetFrameTimingStatistics();

class ClientPhysicsClock final : public PhysicsClock {
public:
    std::uint32_t FixedStep(Channel& channel, float dt) override;
    // The global clock's time of the current frame in seconds: one value for the whole frame.
    double GetGameTime() const;

private:
    ~ClientPhysicsClock() override = default;
};

// The registered clock service when it is the client's (null otherwise).
ClientPhysicsClock* GetClientPhysicsClock();

// Creates the ClientPhysicsClock and registers it as the clock service. From then on an
// entity's time (GetEntityTime, which the script timers and the node instances read) is the
// simulated time of the entity's channel, and the global clock stands behind it while no clock
// service is registered: without them every entity time stays 0 and nothing timed ever comes due.
void RegisterClientPhysicsClock();
// Takes the clock service away and puts the entity times back as they were before.
void UnregisterClientPhysicsClock();
// The world properties the registered clock subscribed to for the move-request settings (2744,
// 2745, 2746), counted as the world property source took them; 0 before the clock registers.
std::uint32_t GetMoveSettingSubscriptionCount();
