/*
 * Keeps a map from entity to current target, fed by notices that arrive through the local player's
 * entity. A login moves the subscriptions to the new player and empties the map, and a leave
 * notice empties it too. FindTarget only reads the map, so it knows just the targets announced
 * since the last clearing.
 */
#include "plugin/bindings/gameplay/TargetTracker.h"

#include <new>

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"

namespace {

TargetTracker* g_tracker = nullptr;

// FollowPlayer and StopFollowingPlayer both walk this list, so an id added here is subscribed and
// unsubscribed alike.
constexpr std::uint32_t kTargetNotices[] = {ECM_Game56::kId_10000234, ECM_Game56::kId_10000235,
                                            ECM_Game56::kId_10000233};

} // namespace

TargetTracker::TargetTracker()
{
    ListenForLogins();
}

void TargetTracker::ListenForLogins()
{
    // Unsubscribing first keeps a repeated call from leaving two subscriptions.
    ECM_Session::Unsubscribe(kId_LoginFinished, this);
    ECM_Session::Subscribe(kId_LoginFinished, this);
}

TargetTracker::~TargetTracker()
{
    StopFollowingPlayer();
    ECM_Session::Unsubscribe(kId_LoginFinished, this);
}

void TargetTracker::RecordTarget(InstanceID entity, InstanceID target)
{
    if (entity == kInvalidEntityInstanceID) return;
    // The map never stores an invalid target, so a missing entry and no target read the same in
    // FindTarget.
    if (target != kInvalidEntityInstanceID)
        m_targets.Set(entity, target);
    else
        m_targets.RemoveAndDelete(entity);
}

InstanceID TargetTracker::FindTarget(InstanceID entity) const
{
    const InstanceID* target = m_targets.FindValue(entity);
    return target != nullptr ? *target : kInvalidEntityInstanceID;
}

void TargetTracker::FollowPlayer(WorldEntity* player)
{
    // Expects that no player is followed, because it overwrites the remembered one; the login
    // handler stops following first.
    Entity* source = NoticeEntityOf(player);
    for (std::uint32_t id : kTargetNotices) ECM_Game56::SubscribeToSource(source, id, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    m_player = player;
    // The id is kept beside the pointer so that StopFollowingPlayer can look the entity up before
    // touching it.
    GetLocalPlayerID(m_playerId);
}

void TargetTracker::StopFollowingPlayer()
{
    // A player already gone took its subscriptions with it.
    if (WorldEntity* player = FindRememberedEntity(m_playerId, m_player)) {
        Entity* source = NoticeEntityOf(player);
        for (std::uint32_t id : kTargetNotices) ECM_Game56::UnsubscribeFromSource(source, id, this);
        ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000113, this);
        ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    }
    // Forgotten even when the entity was not found, so a second call has nothing left to
    // unsubscribe.
    m_player = nullptr;
    m_playerId = kInvalidEntityInstanceID;
}

void TargetTracker::RecvNotice_LoginFinished()
{
    // A second login must not leave the first player's subscriptions behind (each notice would
    // then arrive twice, or from an entity that is gone).
    StopFollowingPlayer();
    if (WorldEntity* player = GetLocalPlayerEntity()) FollowPlayer(player);
    // Runs even when no local player was found, so targets of the previous session never survive a
    // login.
    m_targets.Clear();
}

void TargetTracker::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // The notice carries only the target, so the entity side is the local player's id, asked for
    // anew each time.
    if (player != kInvalidEntityInstanceID) RecordTarget(player, target);
}

void TargetTracker::RecvNotice_10000234(Entity*, std::uint64_t entity, std::uint64_t target, NoticeObject*, std::int32_t)
{
    RecordTarget(entity, target);
}

void TargetTracker::RecvNotice_10000233(Entity*, std::uint64_t entity, std::uint64_t target, NoticeObject*, std::int32_t)
{
    RecordTarget(entity, target);
}

void TargetTracker::RecvNotice_10000235(Entity*, std::uint64_t entity)
{
    if (entity != kInvalidEntityInstanceID) m_targets.RemoveAndDelete(entity);
}

void TargetTracker::RecvNotice_0000001F(Entity* entity, std::uint32_t)
{
    // Following ends only if the leaving entity is the followed player, but the map is emptied
    // either way.
    if (m_player != nullptr && entity == NoticeEntityOf(m_player)) StopFollowingPlayer();
    m_targets.Clear();
}

void CreateTargetTracker()
{
    // A failed allocation leaves the pointer null: GetTargetTracker then answers null, and the
    // next call here tries again.
    if (g_tracker == nullptr)
        g_tracker = new (std::nothrow) TargetTracker();
    else
        g_tracker->ListenForLogins();
}

TargetTracker* GetTargetTracker()
{
    return g_tracker;
}
