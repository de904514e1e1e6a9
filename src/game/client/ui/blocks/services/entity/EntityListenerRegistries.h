// The shared registries through which game UI objects listen to world entities cheaply and
// safely:
//   - StopListeningToAllEntities removes a property listener from every known entity before
//     the listener dies (every element destructor that listened runs it);
//   - TrackedEntityRegistry counts the UI's interest per entity, listens to an entity's life
//     while the count is above zero and drops the entity when it is destroyed; sounds of
//     tracked entities take category 5;
//   - EntityNoticeFanout hears the entity service's notices once for all entities and passes
//     them to any number of clients. A client may add or remove itself or another client while
//     it is told: the fan-out walks a copy of the client list and skips only clients removed
//     before their turn.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/InstanceID.h"

namespace sound {
class SoundEmitter;
}

class PropertyObserver;
class WorldEntity;
class WorldEntityFactory;

void StopListeningToAllEntities(PropertyObserver* listener);

// What the registries ask of the entity service; the factory service unless a test installs
// another (null restores it).
class EntityListenerHost {
public:
    virtual ~EntityListenerHost() = default;
    virtual void AddEntityListener(EntityLifecycleObserver* listener, InstanceID id) = 0;
    virtual void RemoveEntityListener(EntityLifecycleObserver* listener, InstanceID id) = 0;
    virtual void AddGlobalListener(EntityLifecycleObserver* listener) = 0;
    virtual void RemoveGlobalListener(EntityLifecycleObserver* listener) = 0;
    // Calls visit for every entity the service knows.
    virtual void EnumerateEntities(void (*visit)(WorldEntity* entity, void* context), void* context) = 0;
    // False while the service does not exist.
    virtual bool IsAvailable() const = 0;
};
void SetEntityListenerHost(EntityListenerHost* host);
EntityListenerHost& GetEntityListenerHost();
// Whether the built-in host (the entity factory's registries) is the one installed.
bool IsBuiltInEntityListenerHost();

class TrackedEntityRegistry final : public EntityLifecycleObserver {
public:
    TrackedEntityRegistry();
    ~TrackedEntityRegistry() override;
    TrackedEntityRegistry(const TrackedEntityRegistry&) = delete;
    TrackedEntityRegistry& operator=(const TrackedEntityRegistry&) = delete;

    // The process-wide registry of the game-UI start-up; null before it and after its shutdown.
    static TrackedEntityRegistry* Get();
    static TrackedEntityRegistry* Create();
    static void Destroy();

    // add: one more interest (listening starts with the first); remove: one less (listening and
    // the entry end with the last). Removing an id never tracked does nothing.
    void Track(InstanceID id, bool add);
    // Forgets the entity whatever its count.
    void Drop(WorldEntity* entity);
    // The count's address, inserting 0 first when the id is absent.
    std::int32_t* CountFor(InstanceID id);
    void Listen(InstanceID id);
    void Unlisten(InstanceID id);
    bool Contains(InstanceID id) const { return m_counts.Contains(id); }
    std::uint32_t Count() const { return m_counts.Count(); }
    // Tracks (or untracks) at most the first kBatchLimit entities of the list, in list order,
    // and keeps the high-water marks of the batch size and of the tracked count.
    static constexpr std::size_t kBatchLimit = 20;
    void TrackBatch(const std::vector<WorldEntity*>& entities, bool add);
    std::uint32_t GetMaxTracked() const { return m_maxTracked; }
    std::uint32_t GetMaxBatch() const { return m_maxBatch; }

    // EntityLifecycleObserver: the second notice (the entity is destroyed) drops it.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    void OnEntityConstructed(WorldEntity*, std::int32_t) override {}
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) override;

private:
    IdHashMap<std::int32_t> m_counts{0};
    std::uint32_t m_maxTracked = 0;
    std::uint32_t m_maxBatch = 0;
};

// The process-wide registry's batch; nothing without the registry or with a null list.
void TrackEntityBatch(const std::vector<WorldEntity*>* entities, bool add);

// The sound category of a sound owned by the entity: 5 while the registry tracks it, else 0.
std::int32_t TrackedSoundCategory(InstanceID owner);
// The same for the entity a sound's emitter belongs to: the sound manager's category callback.
std::int32_t TrackedSoundCategory(const sound::SoundEmitter& source);

// A client of the fan-out.
class EntityNoticeClient {
public:
    virtual ~EntityNoticeClient() = default;
    // The entity is going (the entity service's second notice), with 0.
    virtual void OnEntityNotice(WorldEntity* entity, std::uint32_t word) = 0;
    // The entity arrived (the first notice), by id.
    virtual void OnEntityIdNotice(InstanceID id) = 0;
};

class EntityNoticeFanout final : public EntityLifecycleObserver {
public:
    EntityNoticeFanout() = default;
    ~EntityNoticeFanout() override;
    EntityNoticeFanout(const EntityNoticeFanout&) = delete;
    EntityNoticeFanout& operator=(const EntityNoticeFanout&) = delete;

    // The process-wide fan-out.
    static EntityNoticeFanout& Get();

    // Registers the fan-out for the notices of all entities; false without the entity service.
    bool Attach();
    void Detach();
    bool IsAttached() const { return m_attached; }

    void AddClient(EntityNoticeClient* client);
    void RemoveClient(EntityNoticeClient* client);
    bool HasClient(const EntityNoticeClient* client) const;
    std::size_t GetClientCount() const { return m_clients.size(); }
    // Entities whose notices reached the clients (creation types 1, 2, 4, 5 and 6 only).
    std::uint64_t GetArrivedCount() const { return m_arrived; }
    std::uint64_t GetGoneCount() const { return m_gone; }
    // Every entity the service told the fan-out about, passed on or not.
    std::uint64_t GetHeardArrivalCount() const { return m_heardArrivals; }
    std::uint64_t GetHeardGoneCount() const { return m_heardGone; }
    bool HeardLocalPlayer() const { return m_heardLocalPlayer; }

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    void OnEntityConstructed(WorldEntity* entity, std::int32_t mode) override;
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) override;

private:
    template <class F> void TellClients(F&& tell);
    std::vector<EntityNoticeClient*> m_clients;
    bool m_attached = false;
    std::uint64_t m_arrived = 0;
    std::uint64_t m_gone = 0;
    std::uint64_t m_heardArrivals = 0;
    std::uint64_t m_heardGone = 0;
    bool m_heardLocalPlayer = false;
};

// Which creation types the fan-out passes on (ClassifyCreationType 3: 1, 2, 4, 5 and 6).
bool IsFannedOutCreationType(std::int32_t creationType);
