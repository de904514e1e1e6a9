// EntityAsyncDataRequest: everything one entity needs before the client entity factory
// creates it. The data cache loads the entity's description; at the first arrival the entity
// service prepares the entity and the ids the prepared entity and its creation information
// need are added to the request; every visual description that arrives adds the ids its
// visual needs. When the cache completes the request, the factory's listener hears the id.
//
// Guarantees: the preparation runs once, at the first arrival; a visual description that
// failed to load (status 3) adds nothing; a cancelled request never completes. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/position/Position.h"

class EntityAsyncDataRequest;
class EntityCreationInfo;

// What an entity request needs of the data cache.
class EntityDataCache {
public:
    virtual ~EntityDataCache() = default;
    // The cache calls CollectDataIDs now, OnDataLoaded and OnComplete later on the main thread.
    virtual void Submit(EntityAsyncDataRequest& request, const char* name) = 0;
    virtual void Cancel(EntityAsyncDataRequest& request) = 0;
    virtual void AddSet(EntityAsyncDataRequest& request, const std::vector<DataID>& ids) = 0;
};

// The entity service's preparation of an entity from its description and the ids the
// prepared entity and its visuals need (the entity service's and the visual's; none until
// they provide them, when a prepared entity needs nothing more).
class EntityRequestPreparation {
public:
    virtual ~EntityRequestPreparation() = default;
    // Prepares the entity from the given description, else from the creation information,
    // into the request's set-up record; false when it cannot.
    virtual bool Prepare(EntityAsyncDataRequest& request) = 0;
    // The ids of the prepared entity (the creation information's are added by the request).
    virtual void CollectPreparedIds(EntityAsyncDataRequest& request, std::vector<DataID>& out) = 0;
    // The ids a visual description needs.
    virtual void CollectVisualIds(DID visual, std::vector<DataID>& out) = 0;
};

// The opaque record the entity service fills while preparing the entity.
struct EntitySetupRecord {
    bool prepared = false;
    std::vector<DataID> ids;
};

class EntityAsyncDataRequest final : public EntityDataRequest {
public:
    static constexpr std::uint32_t kVisualDescType = 43;
    static constexpr std::uint32_t kStatusMissing = 3;

    EntityAsyncDataRequest(EntityDataCache& cache, EntityRequestPreparation* preparation, EntityCreationInfo* info,
                           void* userData, std::uint32_t requestId);
    EntityAsyncDataRequest(EntityDataCache& cache, EntityRequestPreparation* preparation, EntityDesc* description,
                           void* userData, std::uint32_t requestId);
    ~EntityAsyncDataRequest() override;
    EntityAsyncDataRequest(const EntityAsyncDataRequest&) = delete;
    EntityAsyncDataRequest& operator=(const EntityAsyncDataRequest&) = delete;

    // EntityDataRequest.
    void Start(EntityDataRequestListener* listener) override;
    void Cancel() override;

    void CollectDataIDs(std::vector<DataID>& first, std::vector<DataID>& second);
    void OnDataLoaded(std::uint32_t dataType, DID id, std::uint32_t status);
    void OnComplete(std::uint32_t status);
    std::string Describe() const;

    EntityCreationInfo* GetCreationInfo() const { return m_info; }
    EntityDesc* GetGivenDescription() const { return m_given; }
    EntityDesc& GetDescription() { return m_description; }
    Position& GetPosition() { return m_position; }
    EntityDataRequestListener* GetListener() const { return m_listener; }
    EntitySetupRecord& GetSetupRecord() { return m_setup; }
    void* GetUserData() const { return m_userData; }
    std::uint32_t GetRequestId() const { return m_requestId; }
    bool IsFirstArrivalPending() const { return m_firstArrivalPending; }
    bool IsSetupPending() const { return m_setupPending; }

private:
    EntityDataCache& m_cache;
    EntityRequestPreparation* m_preparation;
    bool m_firstArrivalPending = true;
    bool m_setupPending = true;
    EntityDesc m_description;
    Position m_position;
    EntityCreationInfo* m_info = nullptr;
    EntityDesc* m_given = nullptr;
    EntityDataRequestListener* m_listener = nullptr;
    EntitySetupRecord m_setup;
    void* m_userData = nullptr;
    std::uint32_t m_requestId = 0;
    bool m_started = false;
    bool m_cancelled = false;
};
