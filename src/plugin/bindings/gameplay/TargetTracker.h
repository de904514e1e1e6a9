// TargetTracker: one process-wide record, per entity, of the InstanceID of its current target,
// for scripts that ask an actor for its target. Created when the plug-in manager starts and
// never destroyed. It learns targets from the local player's notices: its own target changing
// (0x10000113) and other entities' targets set or cleared (0x10000234, 0x10000233, 0x10000235).
// Each login subscribes it to the player that logged in, and each login and the player's
// entity leaving forget every target: a target is only as old as the session. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/IdHashMap.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class TargetTracker final : public ECM_Session, public ECM_Game02, public ECM_Game56, public ECM_Physics {
public:
    TargetTracker();
    ~TargetTracker() override;
    TargetTracker(const TargetTracker&) = delete;
    TargetTracker& operator=(const TargetTracker&) = delete;

    // Setting a valid target records it; an invalid target removes the entity; an invalid
    // entity changes nothing.
    void RecordTarget(InstanceID entity, InstanceID target);
    // The entity's target, or the invalid id.
    InstanceID FindTarget(InstanceID entity) const;
    std::uint32_t GetCount() const noexcept { return m_targets.Count(); }
    bool IsFollowingPlayer() const noexcept { return m_player != nullptr; }
    // Subscribes to the logins of the current notice source, once: a host made anew (a new
    // program run in the same process) brings a new source.
    void ListenForLogins();

    void RecvNotice_LoginFinished() override;
    // The local player's own target.
    void RecvNotice_10000113(Entity* source, std::uint64_t target) override;
    // Another entity's target set (two notices alike) or cleared.
    void RecvNotice_10000234(Entity* source, std::uint64_t entity, std::uint64_t target, NoticeObject*,
                             std::int32_t) override;
    void RecvNotice_10000233(Entity* source, std::uint64_t entity, std::uint64_t target, NoticeObject*,
                             std::int32_t) override;
    void RecvNotice_10000235(Entity* source, std::uint64_t entity) override;
    // An entity is leaving the world.
    void RecvNotice_0000001F(Entity* entity, std::uint32_t) override;

private:
    void FollowPlayer(WorldEntity* player);
    void StopFollowingPlayer();

    IdHashMap<InstanceID> m_targets;
    // The local player's entity the notices come from (compared, dereferenced only while live).
    WorldEntity* m_player = nullptr;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};

// Makes the tracker, or has the existing one listen to the current logins.
void CreateTargetTracker();
TargetTracker* GetTargetTracker();
