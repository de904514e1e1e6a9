/*
 * Builds small entity worlds for tests out of fakes that note what is done to them. A test fills
 * in a request, the fake factory attaches fake or real components for it, and components and
 * observers write their calls to a log the test can compare. Descriptions and property sets go
 * into an in-memory store under their data ids, where entity creation can load them. Much of the
 * state is shared by the process, so ResetEntityGlobals has to run before a world registers its
 * classes and again after its entities are destroyed.
 */
#include "EntityTestWorld.h"

#include <new>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"

namespace entitytest {

// Counts destructor calls over the whole process. ResetEntityGlobals leaves it alone, so a test
// should zero it or compare with a value taken beforehand.
std::int32_t FakeComponent::s_destroyed = 0;

// Adds the type to a fixed base in 64 bits, so different types give different ids and the sum
// cannot wrap: type 17 ends in C0DE0011.
GUID FakeComponentClass(std::uint32_t type)
{
    return MakeGuid(0x7A3C0001, 0, 0x4000, 0x8000, 0xC0DE0000ull + type);
}

// Logs the call and the type given at construction, for example "construct 17". A changed
// reportedType does not show here.
void FakeComponent::Note(const char* what)
{
    if (m_log != nullptr) m_log->push_back(std::string(what) + " " + std::to_string(m_type));
}

void FakeComponent::Serialize(Archive& archive)
{
    // No word count goes into the archive. The writer takes it from data and the reader from
    // payloadWords, so a test that writes two words must set payloadWords to 2 on the reading
    // side, or the second word is left for whatever is read next.
    std::uint32_t count = archive.IsWriting() ? static_cast<std::uint32_t>(data.size()) : payloadWords;
    // The loop below reads into existing elements, so the list must have its full length first.
    if (archive.IsReading()) data.assign(count, 0);
    for (std::uint32_t& word : data) archive.SerializeUInt32(word);
    Note("serialize");
}

void FakeComponent::OnEntityConstruction(HRESULT& result, WorldEntity*, const EntityConstructionRequest&)
{
    Note("construct");
    // Handing back the code the test chose lets it make construction fail at exactly this
    // component.
    result = constructionResult;
}

bool FakeComponent::OnConstructionComplete()
{
    Note("complete");
    return readyAtOnce;
}

void FakeComponent::OnEntityDestruction(WorldEntity*, std::int32_t reason)
{
    Note("destroy");
    destructionReason = reason;
}

void FakeComponent::Update(float seconds)
{
    // Stored before the callback runs, so onUpdate already finds the current step at the end of
    // updates.
    updates.push_back(seconds);
    if (onUpdate) onUpdate(*this, seconds);
}

HRESULT FakeComponent::QueryInterface(REFIID iid, void** out)
{
    // Only a fake marked as endpoint answers this id, and it hands out its EntityComponent part.
    // That is enough for a sink like RecordingSink, which just counts calls.
    if (endpoint && out != nullptr && iid == IID_EntityMessageEndpoint) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

namespace {

// Makes fakes when a component is created by class id, as on reading an archive. It starts with
// one reference for its creator and deletes itself when the last one goes.
class FakeComponentFactory final : public IClassFactory {
public:
    explicit FakeComponentFactory(std::uint32_t type) : m_type(type) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_ClassFactory || iid == IID_Base) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        // Kept in a local because the member is gone after the delete.
        const std::uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override
    {
        auto* component = new FakeComponent(m_type);
        // Fakes do not save themselves by default; one made here does, so that it can be written
        // out again.
        component->persist = true;
        const HRESULT result = component->QueryInterface(iid, out);
        // Drops the creation reference. After a successful query the caller's reference keeps the
        // component alive; after a failed one this call destroys it.
        component->Release();
        return result;
    }

private:
    std::uint32_t m_type;
    std::uint32_t m_refs = 1;
};

} // namespace

void RegisterFakeComponentClass(std::uint32_t type, bool persistable)
{
    auto* factory = new FakeComponentFactory(type);
    ServiceRegistry::Get()->Register(FakeComponentClass(type), factory);
    // The registry holds its own reference, so the one from new is given back.
    factory->Release();
    // Without this entry the class can still be created through the registry but is absent from
    // the allow-list, which lets a test tell the two conditions apart.
    if (persistable) EntityComponentClasses::Register(FakeComponentClass(type));
}

// Picks the first source that applies for each type: the test's makeComponent, then the real
// hierarchy component, then a fake. A null from makeComponent means "use the next one".
HRESULT FakeFactory::CreateComponents(EntityConstructionRequest& request, std::int32_t)
{
    // A negative code ends the call before anything is attached. Other codes are not passed on;
    // the result is then S_OK.
    if (createResult < 0) return createResult;
    for (std::uint32_t type : types) {
        if (EntityComponent* made = makeComponent ? makeComponent(type, request) : nullptr) {
            request.entity->AttachComponent(made);
            // The entity holds the component from here on, so the creation reference is dropped,
            // as in the two cases below.
            made->Release();
            continue;
        }
        if (type == kComponentHierarchy && realHierarchy) {
            auto* hierarchy = new HierarchyComponent();
            request.entity->AttachComponent(hierarchy);
            hierarchy->Release();
            continue;
        }
        auto* component = new FakeComponent(type, log);
        component->endpoint = type == kComponentMessageEndpoint;
        // Runs before attaching, so the test's settings are in force for the first call the entity
        // makes.
        if (configure) configure(*component);
        request.entity->AttachComponent(component);
        component->Release();
    }
    return S_OK;
}

void FakeFactory::UnfinalizeEntity(WorldEntity*, std::int32_t reason)
{
    if (log != nullptr) log->push_back("unfinalize " + std::to_string(reason));
}

HRESULT RecordingObserver::QueryInterface(REFIID iid, void** out)
{
    if (iid == EntityLifecycleObserver::InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void RecordingObserver::OnEntityConstructed(WorldEntity*, std::int32_t mode)
{
    // Logged before the callback, so anything onCall adds to the same log stands after this line.
    if (m_log != nullptr) m_log->push_back(m_name + " constructed " + std::to_string(mode));
    if (onCall) onCall();
}

void RecordingObserver::OnEntityDestroyed(WorldEntity*, std::int32_t reason)
{
    if (m_log != nullptr) m_log->push_back(m_name + " destroyed " + std::to_string(reason));
    if (onCall) onCall();
}

EntityCreationInfo* NewCreationInfo(DID did, InstanceID id, InstanceID templateID, std::uint32_t flags)
{
    auto* info = new EntityCreationInfo();
    info->dataID = did;
    info->instanceID = id;
    info->templateInstanceID = templateID;
    info->flags = flags;
    return info;
}

EntityConstructionRequest MakeRequest(DID did, InstanceID id, std::int32_t creationType, InstanceID templateID,
                                      std::uint32_t flags)
{
    EntityConstructionRequest request;
    EntityCreationInfo* info = NewCreationInfo(did, id, templateID, flags);
    // Attach takes over the one reference NewCreationInfo returns, so no Release follows.
    request.creationInfo.Attach(info);
    request.instanceID = id;
    request.creationType = creationType;
    request.dataID = did;
    return request;
}

EntityTestWorld::EntityTestWorld()
{
    MasterProperty* table = MasterProperty::Get();
    // Without a property table the definitions are skipped.
    if (table != nullptr) {
        table->AddDefinition(proptest::MakeDefinition(kPropertyCreationType, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kPropertyTemplateDescDID, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kPropertyScale, PropertyType::Vector3));
        table->AddDefinition(proptest::MakeDefinition(kPropertyScale2, PropertyType::Vector3));
        table->AddDefinition(proptest::MakeDefinition(1234, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(849, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(1149, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(1456, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(2170, PropertyType::InstanceID));
    }
    RegisterEntityDescType();
    // The cached creation types outlive this object. They are dropped here and in the destructor
    // so that no test works with those of another.
    ResetCachedCreationTypesForTesting();
}

EntityTestWorld::~EntityTestWorld()
{
    ResetCachedCreationTypesForTesting();
}

void EntityTestWorld::PutDesc(EntityDesc& desc)
{
    // The description's own id is the storage key, so SetDID must have been called before.
    properties.store.Put(desc.GetDID(), dbtest::WriteObject(desc));
}

void EntityTestWorld::PutProperties(DID did, const PropertyCollection& values)
{
    properties.store.Put(did, proptest::WriteDBProperties(did, values));
}

// Stores two objects: a stub under the template's id and the values under an id derived from it.
void EntityTestWorld::PutTemplate(DID templateDID, const PropertyCollection& values, DID ownDesc)
{
    proptest::PropertyObjectStub stub(templateDID);
    properties.store.Put(templateDID, dbtest::WriteObject(stub));
    // A copy, because the description id is added to it and the caller's collection must stay
    // unchanged.
    PropertyCollection withDesc(values);
    if (ownDesc != InvalidDID) withDesc.SetUInt(kPropertyTemplateDescDID, ownDesc);
    // Drops the top four bits and adds the base: 0x47000001 becomes 0x07000001 and then
    // 0x80000001. Templates that differ only in those four bits would share one property object.
    const DID propertiesDID = 0x79000000u + (templateDID & 0x0FFFFFFFu);
    PutProperties(propertiesDID, withDesc);
}

ContainerWorld::ContainerWorld()
{
    // Must come first: it empties the registry and the allow-list that the next lines fill.
    ResetEntityGlobals();
    RegisterEntityCreationInfoClass();
    RegisterHierarchyComponentClass();
    EntityDesc desc(0, 0x1F000001); // straight to a chain root
    desc.SetDID(kContainerDesc);
    world.PutDesc(desc);
    factory = new FakeFactory();
    // 17 gives each entity an endpoint, and 9 becomes a real hierarchy component through the flag
    // below.
    factory->types = {17, 9};
    factory->realHierarchy = true;
    ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
}

ContainerWorld::~ContainerWorld()
{
    // Entities go while the factory and the services are still there. Then the fixture drops its
    // reference, and the reset clears the registry's.
    factory->DestroyAll(1);
    factory->Release();
    ResetEntityGlobals();
}

WorldEntity* ContainerWorld::Make(InstanceID id)
{
    // Starts as null, which is what the caller gets if Construct fails without setting it; the
    // result code is dropped.
    WorldEntity* entity = nullptr;
    factory->Construct(MakeRequest(kContainerDesc, id, 3), nullptr, &entity, 1);
    return entity;
}

void ResetEntityGlobals()
{
    ServiceRegistry::ResetForTesting();
    EntityComponentClasses::ResetForTesting();
    ResetEntityLookupForTesting();
    // These settings can point to objects of the finished test, so they are cleared along with the
    // stores.
    SetEntityEndpointSink(nullptr);
    SetEntityRootResolver(nullptr);
    SetTemplatePropertiesLookup(nullptr);
    SetEntityAttachmentHooks(nullptr);
    ResetClientInstanceIDCounterForTesting();
}

} // namespace entitytest
