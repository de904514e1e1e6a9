// Timed watches of the local player's distance to an entity, for scripts and UI.
//
// DistanceReporter sends the player's distance to a target as notice 0x100004C0 (to the
// player) when it fires, again every interval seconds when the interval is above 0, and -1
// once when it is cancelled. ReachWatcher checks every 2 seconds that the player is still in
// reach of a target and, once not, sends notice 0x100001A0 with the target's id to the
// listener its creator gave it. Distances are between the two entities' shapes. Both are
// trigger handlers of an owning TriggerClient; they reschedule themselves on the process's
// scheduler.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

// What the watches need of the world; the entity system's unless a test installs another
// (null restores it).
class ProximityWorld {
public:
    virtual ~ProximityWorld() = default;
    // The invalid InstanceID without a local player.
    virtual InstanceID LocalPlayer() = 0;
    virtual bool IsLive(InstanceID id) = 0;
    // Between the player's and the target's shapes; false when it cannot be measured.
    virtual bool Distance(InstanceID player, InstanceID target, float& out) = 0;
    // The target's float property, false when missing.
    virtual bool ReadFloat(InstanceID target, std::uint32_t property, float& out) = 0;
    // Notice 0x100004C0 to the player.
    virtual void ReportDistance(InstanceID player, InstanceID target, float distance) = 0;
};
void SetProximityWorld(ProximityWorld* world);
// Whether the built-in one (the entity service's) is installed.
bool IsBuiltInProximityWorld();

class DistanceReporter final : public TriggerHandler {
public:
    DistanceReporter(const TriggerClient* owner, InstanceID target, double interval) noexcept
        : m_owner(owner), m_target(target), m_interval(interval)
    {
    }

    void Fire(double dueTime) override;
    const void* GetOwner() const override { return m_owner; }
    void Cancel() override;

private:
    ~DistanceReporter() override = default;

    const TriggerClient* m_owner;
    InstanceID m_target;
    double m_interval;
};

class ReachWatcher final : public TriggerHandler {
public:
    static constexpr double kRecheckSeconds = 2.0;
    static constexpr std::uint32_t kRangeProperty = 0x10000659;
    static constexpr std::uint32_t kExtraRangeProperty = 0x10000C81;

    // listener hears 0x100001A0 for as long as the watcher lives. range -1: the target's own.
    ReachWatcher(const TriggerClient* owner, InstanceID target, ECM_Game15* listener, float range = -1.0f);

    void Fire(double dueTime) override;
    const void* GetOwner() const override { return m_owner; }
    void Cancel() override {}
    bool InRange();

private:
    ~ReachWatcher() override;

    const TriggerClient* m_owner;
    InstanceID m_target;
    ECM_Game15* m_listener;
    float m_range;
};
