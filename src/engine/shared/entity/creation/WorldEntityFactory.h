// WorldEntityFactory: owns every WorldEntity of the process.
//
// Construct runs six steps — allocation and non-duplicate check, registration, component
// creation (the subclass's CreateComponents, then the archive's components when one is
// given), message-endpoint registration, the components' construction pass, finalization —
// and when a step fails undoes exactly the steps already done, in reverse, so nothing of the
// entity remains. Destroy tells the observers first and then runs the same undo chain. The
// factory keeps the registry InstanceID -> entity, the index of the entities made from each
// template, the registration counters and the lifecycle observers (per id, all entities,
// player entities), and tells observers all-entities first, then players, then per id, each
// re-checked right before its call so that removal from inside a callback is safe.
//
// The engine class is abstract (CreateComponents); the client's subclass is registered as a
// service under {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/IdHashMap.h"
#include "core/object/Interface.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"

class Archive;
class EntityCreationCallback;
class EntityDescriptionView;
class ObjectRecordView;

class WorldEntityFactory : public IUnknown {
public:
    // {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}: the service the client's factory is registered under.
    static constexpr CLSID ClassId = MakeGuid(0x6EE2C7F0, 0x44B8, 0x439D, 0x9FFE, 0x047D6C56E4FDull);
    // {64931B3A-F493-4BE2-B0FF-1A70B04D1008}
    static constexpr IID InterfaceId = MakeGuid(0x64931B3A, 0xF493, 0x4BE2, 0xB0FF, 0x1A70B04D1008ull);

    using Registry = IdHashMap<WorldEntity*>;

    // Walks the registry; with the filter, only dynamic entities (sharing class 1).
    class EntityIterator {
    public:
        EntityIterator(Registry::Iterator position, bool filter) noexcept : m_position(position), m_filter(filter)
        {
            SkipFiltered();
        }
        WorldEntity* operator*() const noexcept { return m_position->value; }
        EntityIterator& operator++() noexcept
        {
            Next();
            return *this;
        }
        void Next() noexcept
        {
            if (m_position.IsEnd()) return;
            m_position.Next();
            SkipFiltered();
        }
        bool operator==(const EntityIterator& other) const noexcept
        {
            return m_position.GetNode() == other.m_position.GetNode();
        }
        bool IsEnd() const noexcept { return m_position.IsEnd(); }

    private:
        void SkipFiltered() noexcept
        {
            while (m_filter && !m_position.IsEnd() && !m_position->value->IsDynamic()) m_position.Next();
        }
        Registry::Iterator m_position;
        bool m_filter;
    };
    struct EntityRange {
        EntityIterator first;
        EntityIterator last;
        EntityIterator begin() const noexcept { return first; }
        EntityIterator end() const noexcept { return last; }
    };

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    // --- Creation hooks (the client layer's request handling) -----------------------------
    virtual void FinishPendingCreation(WorldEntity*, bool /*success*/) {}
    virtual HRESULT CancelCreationRequest(std::uint32_t /*requestNumber*/) { return S_OK; }
    virtual HRESULT UpdateEntityVisuals(void*, void*) { return S_OK; }

    // --- Creation from creation infos, object records and archives -------------------------
    // Builds the request (creation info, then its description chain) and constructs.
    HRESULT CreateFromCreationInfo(EntityCreationInfo* info, WorldEntity** out, std::int32_t constructionMode);
    HRESULT Create(const EntityConstructionRequest& request, WorldEntity** out, std::int32_t constructionMode);
    // Both answer the new request number; the engine class completes at once and tells the
    // callback (entity or null, number, result). The client's subclass completes later.
    virtual std::uint32_t CreateFromCreationInfoAsync(EntityCreationInfo* info, EntityCreationCallback* callback,
                                                      std::int32_t constructionMode);
    virtual std::uint32_t CreateFromObjectRecord(const ObjectRecordView& record, EntityCreationCallback* callback,
                                                 std::int32_t constructionMode);
    // Files every element under its type; then the creation info of element 152, else
    // E_UNEXPECTED.
    HRESULT BuildRequestFromObjectRecord(const ObjectRecordView& record, EntityConstructionRequest& request);
    HRESULT BuildRequestFromCreationInfo(EntityCreationInfo* info, EntityConstructionRequest& request);
    // Merges the description's properties, then its parent's chain (57: descend; 69: the
    // template's property object and its type description; 43: done). A chain deeper than
    // kMaxDescChainDepth (a cycle in the data) fails with E_FAIL.
    HRESULT FillRequestFromDescription(const EntityDescriptionView& description, EntityConstructionRequest& request);
    // Reads a creation-info block (its class must be the creation info's) and constructs the
    // entity from the rest of the archive. Nested reads (containers holding containers) stop
    // with E_FAIL beyond kMaxContainerNesting.
    HRESULT ReadEntity(Archive& archive, InstanceID expected, WorldEntity** out, std::uint32_t flag);
    HRESULT SerializeEntity(Archive& archive, WorldEntity* entity);
    std::uint32_t GetRequestCounter() const noexcept { return m_requestCounter; }

    // --- Construction and destruction ---------------------------------------------------
    // The six-step pipeline on a copy of request; on success *out is the entity and the
    // result the finalize step's code; on failure *out is null and nothing of the entity
    // remains.
    virtual HRESULT Construct(const EntityConstructionRequest& request, Archive* archive, WorldEntity** out,
                              std::int32_t constructionMode);
    virtual HRESULT Destroy(WorldEntity* entity, std::int32_t reason);
    // Destroys every entity through its root until the registry is empty.
    virtual HRESULT DestroyAll(std::int32_t reason);

    // --- Lookup ---------------------------------------------------------------------------
    WorldEntity* Find(InstanceID id) const noexcept
    {
        if (id == kInvalidEntityInstanceID) return nullptr;
        const Registry::Node* node = m_registry.FindNode(id);
        return node != nullptr ? node->value : nullptr;
    }
    bool Has(InstanceID id) const noexcept { return Find(id) != nullptr; }
    bool HasInstancesOfTemplate(InstanceID templateID) const noexcept { return m_templates.Contains(templateID); }
    bool GetInstancesOfTemplate(InstanceID templateID, Buffer<InstanceID>& out) const;
    EntityRange IterateDynamicEntities();
    EntityRange IterateAllEntities();

    // --- Counters -------------------------------------------------------------------------
    std::uint64_t GetRegistrationCount() const noexcept { return m_registrations; }
    std::int32_t GetEntityCount() const noexcept { return GetStaticEntityCount() + GetDynamicEntityCount(); }
    std::int32_t GetDynamicEntityCount() const noexcept { return m_dynamicCount; }
    std::int32_t GetStaticEntityCount() const noexcept { return m_staticCount; }
    std::int32_t GetPlayerEntityCount() const noexcept { return m_playerCount; }
    std::int32_t GetLocalPlayerCount() const noexcept { return GetPlayerEntityCount(); }

    // --- Lifecycle observers ----------------------------------------------------------------
    bool IsObserving(EntityLifecycleObserver* observer, InstanceID id) const;
    bool IsObserverRegistered(EntityLifecycleObserver* observer) const;
    void AddObserver(EntityLifecycleObserver* observer, InstanceID id);
    void AddAllEntitiesObserver(EntityLifecycleObserver* observer);
    void AddPlayerEntitiesObserver(EntityLifecycleObserver* observer);
    // The invalid InstanceID removes every per-id registration of the observer.
    bool RemoveObserver(EntityLifecycleObserver* observer, InstanceID id);
    bool RemoveAllEntitiesObserver(EntityLifecycleObserver* observer);
    bool RemovePlayerEntitiesObserver(EntityLifecycleObserver* observer);
    bool RemoveObserverEverywhere(EntityLifecycleObserver* observer);

protected:
    WorldEntityFactory();
    // Releases every observer reference; does not destroy entities (DestroyAll comes first).
    ~WorldEntityFactory() override;

    // "Failed to serialize %s entity %s" ("out of" when writing, "into" when reading).
    virtual void ReportSerializationFailure(WorldEntity* entity, Archive& archive);
    // The subclass creates and attaches request.entity's components.
    virtual HRESULT CreateComponents(EntityConstructionRequest& request, std::int32_t constructionMode) = 0;
    virtual HRESULT RegisterMessageEndpoint(WorldEntity* entity);
    virtual HRESULT UnregisterMessageEndpoint(WorldEntity* entity);
    virtual HRESULT FinalizeEntity(EntityConstructionRequest&, WorldEntity*, std::int32_t) { return S_OK; }
    virtual void UnfinalizeEntity(WorldEntity*, std::int32_t /*reason*/) {}

private:
    using ObserverSet = HashTable<HashSetNode<EntityLifecycleObserver*>>;
    using PerIdObservers = IdHashMap<EntityLifecycleObserver*>;
    using ObserverIndex = HashTable<HashMapNode<EntityLifecycleObserver*, InstanceID>>;
    using TemplateIndex = IdHashMap<Buffer<InstanceID>>;

    void Register(WorldEntity* entity);
    void Unregister(WorldEntity* entity);
    void NotifyConstructed(WorldEntity* entity, std::int32_t mode);
    void NotifyDestroyed(WorldEntity* entity, std::int32_t reason);
    void CollectObservers(InstanceID id, std::vector<EntityLifecycleObserver*>& out) const;
    bool HasPerIdRegistration(EntityLifecycleObserver* observer, InstanceID id) const;
    bool RemovePerIdRegistration(EntityLifecycleObserver* observer, InstanceID id);

    std::uint32_t m_refCount = 1;
    Registry m_registry;
    TemplateIndex m_templates;
    HRESULT FillRequestAt(const EntityDescriptionView& description, EntityConstructionRequest& request,
                          std::uint32_t depth);
    // Loads a type description (data type 57) and continues the walk there.
    HRESULT FillFromTypeDescription(DID did, EntityConstructionRequest& request, std::uint32_t depth);

    std::uint32_t m_requestCounter = 0;
    std::uint32_t m_readDepth = 0;
    PerIdObservers m_perIdObservers;
    ObserverIndex m_observerIndex;
    ObserverSet m_allObservers;
    ObserverSet m_playerObservers;
    std::uint64_t m_registrations = 0;
    std::int32_t m_dynamicCount = 0;
    std::int32_t m_staticCount = 0;
    std::int32_t m_playerCount = 0;
};

// The topmost ancestor of an entity: installed by the hierarchy component's unit; until then
// every entity is its own root.
using EntityRootResolver = WorldEntity* (*)(WorldEntity* entity);
void SetEntityRootResolver(EntityRootResolver resolver);
bool HasEntityRootResolver() noexcept;
WorldEntity* GetRootEntity(WorldEntity* entity);

// The four process-wide registry counters "Entity_AllEntities_Counter",
// "Entity_AllStaticEntities_Counter", "Entity_AllDynamicEntities_Counter" and
// "Entity_LocalPlayers_Counter" (registered once; later calls change nothing).
void RegisterEntityCounters();
