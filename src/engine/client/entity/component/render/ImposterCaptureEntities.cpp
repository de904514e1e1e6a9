#include "engine/client/entity/component/render/ImposterCaptureEntities.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"

namespace {

// The factory's destroy reason for an entity its owner lets go of.
constexpr std::int32_t kReleasedByOwner = 1;

} // namespace

// One captured world object as the manager holds it.
class ImposterCaptureEntities::CapturedEntity final : public ImposterEntity {
public:
    explicit CapturedEntity(WorldEntity* entity) : m_entity(entity), m_id(entity->instanceID) {}
    EntityRenderComponentPort* RenderComponent() override
    {
        auto* render = dynamic_cast<::RenderComponent*>(m_entity->GetComponent(::RenderComponent::kComponentType));
        return render != nullptr ? static_cast<EntityRenderComponentPort*>(render) : nullptr;
    }
    std::uint32_t InstanceId() const override { return static_cast<std::uint32_t>(m_id); }
    bool ReadFloatProperty(std::uint32_t id, float& out) const override
    {
        PropertyValue value;
        return EntityProperties::Inq(m_entity, id, value) && value.GetFloat(out);
    }
    WorldEntity* Entity() const { return m_entity; }
    const void* WorldObject() const override { return m_entity; }
    InstanceID Id() const { return m_id; }

private:
    WorldEntity* m_entity;
    InstanceID m_id;
};

// The manager's watch over its captured entities: told, for each captured entity's id, when the
// factory destroys it.
class ImposterCaptureWatch final : public EntityLifecycleObserver {
public:
    explicit ImposterCaptureWatch(ImposterCaptureEntities& owner) : m_owner(&owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != EntityLifecycleObserver::InterfaceId && iid != IID_Base) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<EntityLifecycleObserver*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    void OnEntityConstructed(WorldEntity*, std::int32_t) override {}
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t) override
    {
        if (m_owner != nullptr && entity != nullptr) m_owner->OnDestroyed(entity);
    }
    void Detach() { m_owner = nullptr; }

private:
    ~ImposterCaptureWatch() override = default;
    ImposterCaptureEntities* m_owner;
    std::uint32_t m_references = 1;
};

// A late creation's answer, handed on to the service that asked while it lives.
class ImposterCaptureCreation final : public CountedCreationCallback {
public:
    explicit ImposterCaptureCreation(ImposterCaptureEntities& owner) : m_owner(&owner) {}
    void OnEntityCreated(WorldEntity* entity, std::uint32_t requestNumber, HRESULT result) override
    {
        // The owner drops its reference here; nothing of this object is touched afterwards.
        if (m_owner != nullptr) m_owner->OnCreated(SUCCEEDED(result) ? entity : nullptr, requestNumber, this);
    }
    void Detach() { m_owner = nullptr; }

private:
    ImposterCaptureEntities* m_owner;
};

namespace {

// A capture source's entries are the visual parts its captured object shows, carried into the
// object as its appearance list (1731). This system's own layout of an entry: word 0 the part id
// (member 164), word 1 the part's data id (member 10), word 2 the bits of its weight (member
// 649, a float); word 3 is reserved and stays 0. Conditional parts (2840/2841) are not carried:
// a capture shows one fixed look.
constexpr PropertyID kVisualPartId = 164, kVisualPartData = 10, kVisualPartWeight = 649;

// The data's nested collection of one visual part: the Struct property whose members include
// the part id, the data id and the weight (the lowest such id; 0 when the table has none).
PropertyID FindVisualPartElement()
{
    const MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return 0;
    PropertyID found = 0;
    for (const PropertyDefinitionNode& node : table->Definitions()) {
        const PropertyDefinition* definition = node.value;
        if (definition == nullptr || definition->type != PropertyType::Struct) continue;
        const Buffer<PropertyID>& members = definition->memberList;
        if (!members.Contains(kVisualPartId) || !members.Contains(kVisualPartData) ||
            !members.Contains(kVisualPartWeight))
            continue;
        if (found == 0 || node.key < found) found = node.key;
    }
    return found;
}

} // namespace

bool ImposterCaptureEntities::MakeSourceProperty(const std::vector<ImposterPropertyEntry>& entries, PropertyValue& out)
{
    if (entries.empty()) return false;
    const PropertyID element = FindVisualPartElement();
    PropertyValue list(kImposterSourceProperty);
    if (element == 0 || list.GetType() != PropertyType::Array) return false;
    for (const ImposterPropertyEntry& entry : entries) {
        PropertyValue part(element);
        if (!PropertyValueNested::SetObjectUInt(part, kVisualPartId, entry.words[0]) ||
            !PropertyValueNested::SetObjectEnum(part, kVisualPartData, entry.words[1]) ||
            !PropertyValueNested::SetObjectFloat(part, kVisualPartWeight, std::bit_cast<float>(entry.words[2])) ||
            !list.Append(part))
            return false;
    }
    out = list;
    return true;
}

EntityCreationInfo* ImposterCaptureEntities::MakeCreationInfo(const ImposterCreationRecord& record)
{
    auto* info = new EntityCreationInfo();
    info->dataID = record.dataId;
    info->SetCreationType(record.creationType);
    PropertyValue parts;
    if (ImposterCaptureEntities::MakeSourceProperty(record.sourceProperty, parts))
        info->initialProperties.Set(kImposterSourceProperty, parts);
    // A capture is the client's own entity: the server and the world never hear of it.
    info->MarkKind81();
    return info;
}

ImposterCaptureEntities::ImposterCaptureEntities() : m_watch(new ImposterCaptureWatch(*this)) {}

ImposterCaptureEntities::~ImposterCaptureEntities()
{
    for (ImposterCaptureCreation* creation : m_open) {
        creation->Detach();
        creation->Release();
    }
    m_open.clear();
    // The program's service outlives the manager, whose release handed every entity back: the
    // factory (perhaps already gone at exit) is asked only when something is still watched.
    if (!m_held.empty())
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserverEverywhere(m_watch);
    m_watch->Detach();
    m_watch->Release();
}

std::int32_t ImposterCaptureEntities::CreateAsync(const ImposterCreationRecord& record)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return -1;
    EntityCreationInfo* info = MakeCreationInfo(record);
    auto* creation = new ImposterCaptureCreation(*this);
    m_open.push_back(creation);
    const std::uint32_t number = factory->CreateFromCreationInfoAsync(info, creation, 0);
    info->Release();
    // The factory answers 0 when it refuses; a request number beyond the signed range would
    // read as refused to the manager, so it is refused here too.
    return number == 0 || number > 0x7FFFFFFFu ? -1 : static_cast<std::int32_t>(number);
}

ImposterEntity* ImposterCaptureEntities::Create(const ImposterCreationRecord& record)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return nullptr;
    EntityCreationInfo* info = MakeCreationInfo(record);
    WorldEntity* entity = nullptr;
    const HRESULT result = factory->CreateFromCreationInfo(info, &entity, 0);
    info->Release();
    return SUCCEEDED(result) && entity != nullptr ? Hold(entity) : nullptr;
}

void ImposterCaptureEntities::Unregister(std::int32_t requestId)
{
    if (requestId <= 0) return;
    if (WorldEntityFactory* factory = GetEntityFactory())
        factory->CancelCreationRequest(static_cast<std::uint32_t>(requestId));
}

void ImposterCaptureEntities::Subscribe(ImposterEntity& entity)
{
    auto& held = static_cast<CapturedEntity&>(entity);
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->AddObserver(m_watch, held.Id());
}

void ImposterCaptureEntities::StopReports(ImposterEntity& entity)
{
    auto& held = static_cast<CapturedEntity&>(entity);
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserver(m_watch, held.Id());
}

void ImposterCaptureEntities::ReleaseEntity(ImposterEntity* entity)
{
    if (entity == nullptr) return;
    auto* held = static_cast<CapturedEntity*>(entity);
    WorldEntity* world = held->Entity();
    StopReports(*held);
    Drop(held);
    if (WorldEntityFactory* factory = GetEntityFactory())
        if (factory->Find(world->instanceID) == world) factory->Destroy(world, kReleasedByOwner);
}

void ImposterCaptureEntities::OnCreated(WorldEntity* entity, std::uint32_t requestNumber,
                                        ImposterCaptureCreation* creation)
{
    // The factory may answer inside the very call that asked, before the slot knows its request
    // number: answers wait for the manager's next capture preparation.
    if (entity != nullptr) m_finished.push_back({entity, entity->instanceID, requestNumber});
    const auto open = std::find(m_open.begin(), m_open.end(), creation);
    if (open == m_open.end()) return;
    m_open.erase(open);
    creation->Release();
}

void ImposterCaptureEntities::DeliverFinished()
{
    if (m_finished.empty()) return;
    std::vector<Finished> finished;
    finished.swap(m_finished);
    WorldEntityFactory* factory = GetEntityFactory();
    ImposterManager* manager = ImposterManager::Get();
    for (const Finished& answer : finished) {
        // An entity destroyed while its answer waited is gone for the capture too.
        if (factory == nullptr || factory->Find(answer.id) != answer.entity) continue;
        ImposterEntity* held = Hold(answer.entity);
        if (manager != nullptr && answer.request <= 0x7FFFFFFFu)
            manager->OnCapturedObjectReady(held, static_cast<std::int32_t>(answer.request));
        // A slot that takes the entity watches it; one nobody took (its request was released
        // in the meantime) goes back to the factory.
        if (!IsWatching(answer.entity)) ReleaseEntity(held);
    }
}

void ImposterCaptureEntities::OnDestroyed(WorldEntity* entity)
{
    CapturedEntity* held = Find(entity);
    if (held == nullptr) return;
    if (ImposterManager* manager = ImposterManager::Get()) manager->ForgetCapturedEntity(held);
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserver(m_watch, held->Id());
    Drop(held);
}

bool ImposterCaptureEntities::IsWatching(const WorldEntity* entity) const
{
    WorldEntityFactory* factory = GetEntityFactory();
    return entity != nullptr && factory != nullptr && Find(entity) != nullptr &&
           factory->IsObserving(m_watch, entity->instanceID);
}

ImposterEntity* ImposterCaptureEntities::Hold(WorldEntity* entity)
{
    std::unique_ptr<CapturedEntity>& slot = m_held[entity];
    if (slot == nullptr) slot = std::make_unique<CapturedEntity>(entity);
    return slot.get();
}

ImposterCaptureEntities::CapturedEntity* ImposterCaptureEntities::Find(const WorldEntity* entity) const
{
    const auto found = m_held.find(entity);
    return found != m_held.end() ? found->second.get() : nullptr;
}

void ImposterCaptureEntities::Drop(ImposterEntity* entity)
{
    auto* held = static_cast<CapturedEntity*>(entity);
    m_held.erase(held->Entity());
}

ImposterCaptureEntities& GetImposterCaptureEntities()
{
    static ImposterCaptureEntities entities;
    return entities;
}
