// WatchedEntityHub: the bookkeeping of UI elements that show one world entity (the local
// player, the player's target, a fellow). It keeps the watched entity's id, hears when the
// local player is created, when the watched entity arrives (notice 0x1C) and when it or the
// player leaves the world (their removal notice 0x1F), and tells any number of clients. A
// client may add or remove clients while it is told: the hub walks a copy of its list and skips
// only clients removed before their turn. Destroying the hub ends every subscription.
// EntityPropertyWatcher adds the watched entity's properties, TrackedEntityPropertyWatcher the
// entity named by a property of the local player. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class WorldEntity;

// What the hub's clients hear, in this order of the interface.
class WatchedEntityClient {
public:
    virtual ~WatchedEntityClient() = default;
    virtual void PlayerReady(WorldEntity*) {}
    virtual void PlayerLeft(WorldEntity*) {}
    virtual void EntityArrived(WorldEntity*) {}
    virtual void EntityLeft(WorldEntity*) {}
    // The watched id and its entity, null for the invalid id or an entity not in the world.
    virtual void EntityUpdate(InstanceID, WorldEntity*) {}
};

class WatchedEntityHub : public ECM_Session {
public:
    WatchedEntityHub();
    ~WatchedEntityHub() override;
    WatchedEntityHub(const WatchedEntityHub&) = delete;
    WatchedEntityHub& operator=(const WatchedEntityHub&) = delete;

    void SetWatchedId(InstanceID id);
    InstanceID GetWatchedId() const { return m_watched; }
    // False when the client is already there (AddClient) or not there (RemoveClient).
    bool AddClient(WatchedEntityClient* client);
    bool RemoveClient(WatchedEntityClient* client);
    std::size_t GetClientCount() const { return m_clients.size(); }

    // The session notice of the local player's creation.
    void RecvNotice_LoginFinished() override;

protected:
    virtual void OnLocalPlayerReady(WorldEntity* player);
    virtual void OnLocalPlayerLeft(WorldEntity* player);
    virtual void OnWatchedEntityChanged(InstanceID oldId, InstanceID newId);
    virtual void OnEntityArrived(WorldEntity* entity);
    virtual void OnEntityLeft(WorldEntity* entity);
    virtual void RefreshClients();

    // The removal notices of an entity reach the hub while it is subscribed to them.
    void WatchSource(WorldEntity* entity);
    void UnwatchSource(WorldEntity* entity);
    template <class F> void TellClients(F&& tell);
    // Stores id as the watched one; OnWatchedEntityChanged when it differs.
    void ChangeWatchedId(InstanceID id);

private:
    // Hears the entity notices: an entity left (0x1F from its source) and arrived (0x1C).
    class EntityNotices final : public ECM_Physics {
    public:
        explicit EntityNotices(WatchedEntityHub& hub) : m_hub(hub) {}
        void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
        void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;

    private:
        WatchedEntityHub& m_hub;
    };

    EntityNotices m_entityNotices{*this};
    InstanceID m_watched = kInvalidEntityInstanceID;
    std::vector<WatchedEntityClient*> m_clients;
};
