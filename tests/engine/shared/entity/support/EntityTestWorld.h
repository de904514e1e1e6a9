// Test-side fixtures of the entity core: a fake component whose behaviour each test sets,
// a fake factory that attaches prepared components, a recording observer, a message sink
// double, and a property world that defines the entity properties and stores descriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/creation/EntityEndpointSink.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace entitytest {

using Log = std::vector<std::string>;

// {7A3C0001-0000-4000-8000-00000000C0DE} + type: the class ids of fake components.
GUID FakeComponentClass(std::uint32_t type);

class FakeComponent : public EntityComponentBase {
public:
    FakeComponent(std::uint32_t type, Log* log = nullptr) : m_type(type), m_reported(type), m_log(log) {}

    std::uint32_t GetComponentType() override { return m_reported; }
    const GUID* GetClassID() override
    {
        m_classId = FakeComponentClass(m_type);
        return &m_classId;
    }
    bool ShouldSerialize(Archive&) override { return persist; }
    void Serialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity*, const EntityConstructionRequest&) override;
    bool OnConstructionComplete() override;
    void OnEntityDestruction(WorldEntity*, std::int32_t reason) override;
    void Update(float seconds) override;
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // What the test sets.
    bool persist = false;
    HRESULT constructionResult = S_OK;
    bool readyAtOnce = true;
    bool endpoint = false;           // answers the message-endpoint interface
    std::uint32_t payloadWords = 1;  // 32-bit words of its own data
    std::uint32_t reportedType(std::uint32_t t) { return m_reported = t; }
    std::function<void(FakeComponent&, float)> onUpdate;

    // What the component saw.
    std::vector<std::uint32_t> data;
    std::vector<float> updates;
    std::int32_t destructionReason = -1;
    static std::int32_t s_destroyed;

protected:
    ~FakeComponent() override { ++s_destroyed; }

private:
    void Note(const char* what);
    std::uint32_t m_type;
    std::uint32_t m_reported;
    GUID m_classId{};
    Log* m_log;
};

// Files a factory for FakeComponent of the type under FakeComponentClass(type); persistable
// components are also entered in the allow-list.
void RegisterFakeComponentClass(std::uint32_t type, bool persistable);

// Attaches the components a test prepared (one per call of Prepare), or fails with a code.
class FakeFactory final : public WorldEntityFactory {
public:
    FakeFactory() = default;
    // The component types every new entity gets (17 gives the endpoint).
    std::vector<std::uint32_t> types{17};
    // Type 9 gets the real HierarchyComponent instead of a fake.
    bool realHierarchy = false;
    // A real component for a type (null: the fake); the factory attaches it and drops its
    // creation reference.
    std::function<EntityComponent*(std::uint32_t type, EntityConstructionRequest& request)> makeComponent;
    HRESULT createResult = S_OK;
    HRESULT finalizeResult = S_OK;
    Log* log = nullptr;
    std::function<void(FakeComponent&)> configure;
    std::vector<std::pair<WorldEntity*, bool>> finished;

    void FinishPendingCreation(WorldEntity* entity, bool success) override { finished.emplace_back(entity, success); }
    using WorldEntityFactory::Release;

protected:
    HRESULT CreateComponents(EntityConstructionRequest& request, std::int32_t mode) override;
    HRESULT FinalizeEntity(EntityConstructionRequest&, WorldEntity*, std::int32_t) override { return finalizeResult; }
    void UnfinalizeEntity(WorldEntity*, std::int32_t reason) override;
};

class RecordingObserver final : public EntityLifecycleObserver {
public:
    RecordingObserver(const char* name, Log* log) : m_name(name), m_log(log) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++refCount; }
    std::uint32_t Release() override { return --refCount; } // owned by the test
    void OnEntityConstructed(WorldEntity* entity, std::int32_t mode) override;
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) override;

    std::uint32_t refCount = 1;
    std::function<void()> onCall;

private:
    std::string m_name;
    Log* m_log;
};

class RecordingSink final : public EntityEndpointSink {
public:
    HRESULT RegisterEndpoint(IUnknown*) override
    {
        ++registered;
        return registerResult;
    }
    HRESULT RemoveEndpoint(IUnknown*) override
    {
        ++removed;
        return S_OK;
    }
    HRESULT registerResult = S_OK;
    int registered = 0;
    int removed = 0;
};

// A creation info (one reference for the caller) for DID and InstanceID.
EntityCreationInfo* NewCreationInfo(DID did, InstanceID id, InstanceID templateID = 0, std::uint32_t flags = 0);
EntityConstructionRequest MakeRequest(DID did, InstanceID id, std::int32_t creationType = 3, InstanceID templateID = 0,
                                      std::uint32_t flags = 0);

// The property world with the entity properties defined and the description type cached.
class EntityTestWorld {
public:
    EntityTestWorld();
    ~EntityTestWorld();
    void PutDesc(EntityDesc& desc);
    void PutProperties(DID did, const PropertyCollection& values);
    // A type-69 template whose property object names its own description (property 1151).
    void PutTemplate(DID templateDID, const PropertyCollection& values, DID ownDesc);

    proptest::PropertyTestWorld properties;
};

// A world whose entities carry the real hierarchy component (type 9): the factory service,
// the allow-listed component classes and a description chain root (kContainerDesc) to build
// entities from. For container archive tests, fuzzing and seeds.
class ContainerWorld {
public:
    static constexpr DID kContainerDesc = 0x47000001;
    ContainerWorld();
    ~ContainerWorld();
    WorldEntity* Make(InstanceID id);
    EntityTestWorld world;
    FakeFactory* factory = nullptr;
};

// Fills the service registry with fresh state and resets the process-wide entity stores.
void ResetEntityGlobals();

} // namespace entitytest
