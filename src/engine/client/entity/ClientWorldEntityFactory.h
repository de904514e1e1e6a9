// ClientWorldEntityFactory: the client's entity factory, the service registered under
// {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}.
//
// The engine factory runs the construction pipeline; the client supplies the components
// (the creator installed with SetEntityComponentCreator; until one is, component creation
// fails with E_NOTIMPL and no entity is constructed) and the asynchronous requests: a request
// loads what the entity needs in the background (an entity data request), builds the entity,
// waits until its deferred construction has finished and then answers the requester. Every
// requester is answered exactly once, unless it cancels first: a second request that builds an
// entity already waiting is answered at once with a failure instead of being dropped. Without
// a data request maker installed, requests complete at once as the engine's do. Main thread.
//
// It is also the entity service of scripts and effects (EntityService): entities made from
// data-type-69 descriptions, removal, and each template's list of the entities made from it.
// The registered pointer is the factory's base; the service is reached from it by cast, and
// both bases share the factory's one reference count.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

// Creates and attaches the components of request.entity.
using EntityComponentCreator = HRESULT (*)(EntityConstructionRequest& request, std::int32_t constructionMode);
void SetEntityComponentCreator(EntityComponentCreator creator);
bool HasEntityComponentCreator() noexcept;

class DataIDSet;
class EntityDesc;
// Collects the data ids a description's model needs (mode 0: from the entity description).
using EntityDataIdCollector = HRESULT (*)(const EntityDesc& desc, std::int32_t mode, DataIDSet& set);
void SetEntityDataIdCollector(EntityDataIdCollector collector) noexcept;
bool HasEntityDataIdCollector() noexcept;
class Position;
// The data ids an entity of the description needs before it is built: the model's collection
// in mode 0, whose failure is answered as is; then the landblock (data type 46) of the creation
// position when there is a valid one. 0 on success (also without a collector).
HRESULT CollectEntityDataIds(const EntityDesc& desc, const Position* creationPosition, DataIDSet& set);
// The data ids a visual description needs for an entity with the given properties (the model's
// collection in mode 1): its failure is answered as is; 0 without a collector.
HRESULT CollectVisualDataIds(DID visual, const EntityDesc& properties, DataIDSet& set);

// An entity data request as the factory sees it (the world's asynchronous entity data request).
class EntityDataRequest;
class EntityDataRequestListener {
public:
    virtual void OnEntityDataReady(std::uint32_t requestId) = 0;

protected:
    ~EntityDataRequestListener() = default;
};
class EntityDataRequest {
public:
    virtual ~EntityDataRequest() = default;
    // Starts loading; the listener hears the request id once everything is there.
    virtual void Start(EntityDataRequestListener* listener) = 0;
    virtual void Cancel() = 0;
};
// Makes the data request of a creation info (null when it cannot).
using EntityDataRequestMaker = EntityDataRequest* (*)(EntityCreationInfo* info, std::uint32_t requestId);
void SetEntityDataRequestMaker(EntityDataRequestMaker maker) noexcept;
bool HasEntityDataRequestMaker() noexcept;

class ClientWorldEntityFactory final : public WorldEntityFactory,
                                       public EntityDataRequestListener,
                                       public EntityService {
public:
    ClientWorldEntityFactory() = default;

    // One object behind both IUnknown bases.
    HRESULT QueryInterface(REFIID iid, void** out) override { return WorldEntityFactory::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return WorldEntityFactory::AddRef(); }
    std::uint32_t Release() override { return WorldEntityFactory::Release(); }

    // The description's creation info (a new one naming its DataID) through the factory; the
    // flag is the construction mode.
    HRESULT CreateEntity(DBObject* description, std::uint32_t flags, WorldEntity** out) override;
    using EntityService::RemoveEntity;
    HRESULT RemoveEntity(WorldEntity* entity, std::uint32_t flags) override;
    // The entities made from the template id.
    bool GetLinkedInstanceIDs(InstanceID id, Buffer<InstanceID>& out) override;

    std::uint32_t CreateFromCreationInfoAsync(EntityCreationInfo* info, EntityCreationCallback* callback,
                                              std::int32_t constructionMode) override;
    void FinishPendingCreation(WorldEntity* entity, bool success) override;
    HRESULT CancelCreationRequest(std::uint32_t requestId) override;
    void OnEntityDataReady(std::uint32_t requestId) override;

    // The next request id: one more than the last, never 0 (the counter wraps to 1).
    std::uint32_t NextRequestId() noexcept;
    void SetRequestCounterForTesting(std::uint32_t value) noexcept { m_counter = value; }
    std::size_t GetLoadingCount() const noexcept { return m_loading.size(); }
    // The requests that loaded data in the background before their entity was built.
    std::uint64_t GetDataRequestCount() const noexcept { return m_dataRequests; }
    std::size_t GetPendingCount() const noexcept { return m_pending.size(); }

protected:
    ~ClientWorldEntityFactory() override;
    HRESULT CreateComponents(EntityConstructionRequest& request, std::int32_t constructionMode) override;
    // The client world object registry forgets the entity: always for one that lives only in the
    // area of interest, otherwise when the registry holds it.
    void UnfinalizeEntity(WorldEntity* entity, std::int32_t reason) override;

private:
    struct Loading {
        EntityDataRequest* request = nullptr;
        EntityCreationInfo* info = nullptr;
        EntityCreationCallback* callback = nullptr;
        std::int32_t mode = 0;
    };
    struct Pending {
        std::uint32_t requestId = 0;
        EntityCreationCallback* callback = nullptr;
        std::int32_t state = 0;
    };
    static void Answer(EntityCreationCallback* callback, WorldEntity* entity, std::uint32_t id, HRESULT result);
    // Logs that nothing asked for is loading any more, once the last load of a run of them ended.
    void NoteLoadsDrained() const;

    std::uint32_t m_counter = 0;
    std::uint64_t m_dataRequests = 0;
    std::unordered_map<std::uint32_t, Loading> m_loading;
    std::unordered_map<InstanceID, Pending> m_pending;
};

// Creates the factory and registers it (the first registration wins); the start-up list
// calls it once.
bool RegisterClientEntityFactory();
// Destroys every entity (shutdown, before the registry releases the factory).
void DestroyAllClientEntities();
// The registered client factory, or null.
ClientWorldEntityFactory* GetClientEntityFactory();

// What the entity service did in this process (kept past the factory, for the shutdown report).
struct EntityServiceCounts {
    bool served = false;       // a registered factory was reached as the entity service
    std::uint64_t created = 0; // CreateEntity calls
    std::uint64_t failed = 0;  // of them, without an entity
    std::uint64_t removed = 0; // entities the service removed
};
const EntityServiceCounts& GetEntityServiceCounts() noexcept;
void ResetEntityServiceCountsForTesting() noexcept;
