/*
 * Keeps one watched entity id and turns engine notices into calls on a list of clients. Arrival
 * and removal notices come in through m_entityNotices, are matched against m_watched or the local
 * player, and pass through virtual handlers that derived classes extend. Removal notices are
 * subscribed per entity, so changing the watched id moves that subscription, while the player's
 * own is kept throughout.
 */
#include "game/client/ui/blocks/services/entity/WatchedEntityHub.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// The notice system names an entity by the address of its WorldEntity.
Entity* AsSource(WorldEntity* entity)
{
    // RecvNotice_0000001F makes the reverse cast, so the two must change together.
    return reinterpret_cast<Entity*>(entity);
}

} // namespace

WatchedEntityHub::WatchedEntityHub()
{
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, &m_entityNotices);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // A player already present when the hub is made is subscribed to here, without waiting for the
    // login notice.
    if (WorldEntity* player = GetLocalPlayerEntity()) WatchSource(player);
}

WatchedEntityHub::~WatchedEntityHub()
{
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, &m_entityNotices);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (m_watched != kInvalidEntityInstanceID) UnwatchSource(GetEntityByInstanceID(m_watched));
    UnwatchSource(GetLocalPlayerEntity());
}

void WatchedEntityHub::WatchSource(WorldEntity* entity)
{
    if (entity != nullptr) ECM_Physics::SubscribeToSource(AsSource(entity), ECM_Physics::kId_0000001F, &m_entityNotices);
}

void WatchedEntityHub::UnwatchSource(WorldEntity* entity)
{
    if (entity != nullptr)
        ECM_Physics::UnsubscribeFromSource(AsSource(entity), ECM_Physics::kId_0000001F, &m_entityNotices);
}

template <class F> void WatchedEntityHub::TellClients(F&& tell)
{
    // Clients may change m_clients while being told, which would invalidate a direct walk. With A,
    // B and C listed, if A removes B and adds D, B is skipped, C is told, and D first hears the
    // next round.
    const std::vector<WatchedEntityClient*> snapshot = m_clients;
    for (WatchedEntityClient* client : snapshot)
        if (std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end()) tell(*client);
}

void WatchedEntityHub::SetWatchedId(InstanceID id)
{
    ChangeWatchedId(id);
}

void WatchedEntityHub::ChangeWatchedId(InstanceID id)
{
    const InstanceID old = m_watched;
    // Stored before the handler runs, because RefreshClients reads m_watched to tell clients the
    // new id.
    m_watched = id;
    if (old != id) OnWatchedEntityChanged(old, id);
}

bool WatchedEntityHub::AddClient(WatchedEntityClient* client)
{
    if (client == nullptr || std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end()) return false;
    m_clients.push_back(client);
    return true;
}

bool WatchedEntityHub::RemoveClient(WatchedEntityClient* client)
{
    const auto it = std::find(m_clients.begin(), m_clients.end(), client);
    if (it == m_clients.end()) return false;
    // The last entry takes the removed one's place.
    *it = m_clients.back();
    // Order is not kept: removing A from A, B, C leaves C, B, so clients must not rely on being
    // told in the order they were added.
    m_clients.pop_back();
    return true;
}

void WatchedEntityHub::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) OnLocalPlayerReady(player);
}

void WatchedEntityHub::OnLocalPlayerReady(WorldEntity* player)
{
    // The player's removal notice is needed even when another entity is watched, since
    // OnLocalPlayerLeft depends on it.
    WatchSource(player);
    TellClients([player](WatchedEntityClient& c) { c.PlayerReady(player); });
}

void WatchedEntityHub::OnLocalPlayerLeft(WorldEntity* player)
{
    TellClients([player](WatchedEntityClient& c) { c.PlayerLeft(player); });
}

void WatchedEntityHub::OnWatchedEntityChanged(InstanceID oldId, InstanceID newId)
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* oldEntity = GetEntityByInstanceID(oldId);
    // The player's subscription must outlast a change of target. Going from X to the player and
    // then to Y drops X, leaves the player's alone both times, and adds Y.
    if (oldEntity != nullptr && oldEntity != player) UnwatchSource(oldEntity);
    WorldEntity* newEntity = GetEntityByInstanceID(newId);
    if (newEntity != nullptr && newEntity != player) WatchSource(newEntity);
    RefreshClients();
}

void WatchedEntityHub::OnEntityArrived(WorldEntity* entity)
{
    // An id may be set before its entity exists; OnWatchedEntityChanged then finds nothing to
    // subscribe to, so it is done on arrival.
    WatchSource(entity);
    // Copied so that every client in this round gets the same id, even if one of them sets
    // another.
    const InstanceID id = m_watched;
    TellClients([entity, id](WatchedEntityClient& c) {
        c.EntityArrived(entity);
        c.EntityUpdate(id, entity);
    });
}

void WatchedEntityHub::OnEntityLeft(WorldEntity* entity)
{
    const InstanceID id = m_watched;
    TellClients([entity, id](WatchedEntityClient& c) {
        c.EntityLeft(entity);
        c.EntityUpdate(id, entity);
    });
}

void WatchedEntityHub::RefreshClients()
{
    const InstanceID id = m_watched;
    WorldEntity* entity = GetEntityByInstanceID(id);
    TellClients([entity, id](WatchedEntityClient& c) { c.EntityUpdate(id, entity); });
}

void WatchedEntityHub::EntityNotices::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    if (IsLocalPlayer(entity)) m_hub.OnLocalPlayerLeft(entity);
    // When the player is also the watched entity both handlers run, the player's first. m_watched
    // is read after that handler, which may have changed it.
    if (entity->instanceID == m_hub.m_watched && m_hub.m_watched != kInvalidEntityInstanceID) m_hub.OnEntityLeft(entity);
}

void WatchedEntityHub::EntityNotices::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // Widening before the shift is needed, as shifting a 32-bit value by 32 is undefined. High 1
    // and low 2 give 0x0000000100000002.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (id != m_hub.m_watched || id == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(id)) m_hub.OnEntityArrived(entity);
}
