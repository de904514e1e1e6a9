/*
 * Holds an entity's components in slots indexed by component type and carries them through
 * attachment, construction, destruction and persistence. Attaching takes a reference and tells the
 * component its entity; detaching undoes both. Construction visits the components in a fixed order
 * and counts those not yet complete, and later readiness reports count down until the factory is
 * told to finish. Persistence writes each component as a length-prefixed record, so a reader can
 * step over classes it cannot create. The last part registers computed properties that derive
 * identity values from the entity or the local player.
 */
#include "engine/shared/entity/WorldEntity.h"

#include <algorithm>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

WorldEntity::~WorldEntity()
{
    for (auto& slot : components) {
        if (slot != nullptr) {
            // The slot is emptied before ClearEntity and Release, so code they run no longer finds
            // the leaving component in it.
            EntityComponent* component = slot;
            slot = nullptr;
            component->ClearEntity(this);
            component->Release();
        }
    }
}

bool WorldEntity::AttachComponent(EntityComponent* component)
{
    if (component == nullptr) return false;
    const std::uint32_t type = component->GetComponentType();
    // The type indexes the array, so its range is tested first. An occupied slot is refused rather
    // than replaced; the caller has to detach the old component beforehand.
    if (type >= kEntityComponentTypeCount || components[type] != nullptr) return false;
    component->AddRef();
    components[type] = component;
    component->SetEntity(this);
    return true;
}

bool WorldEntity::DetachComponent(std::uint32_t type)
{
    if (type >= kEntityComponentTypeCount || components[type] == nullptr) return false;
    EntityComponent* component = components[type];
    component->ClearEntity(this);
    component->Release();
    components[type] = nullptr;
    return true;
}

void WorldEntity::DetachAllComponents()
{
    for (std::uint32_t type = 0; type < kEntityComponentTypeCount; ++type) DetachComponent(type);
}

void WorldEntity::OnEntityConstruction(HRESULT& result, const EntityConstructionRequest& request)
{
    result = S_OK;
    for (std::uint8_t type : kConstructionOrder) {
        EntityComponent* component = components[type];
        if (component == nullptr) continue;
        HRESULT code = S_OK;
        component->OnEntityConstruction(code, this, request);
        // A failure does not stop the pass: the remaining components are still constructed, and
        // the result keeps the code of the last one that failed.
        if (code < 0) {
            result = code;
            ReportEntityDiagnostic(RefString::FromFormat(
                "Failed WorldEntity::OnEntityConstruction, entity 0x%016I64X component type %d, error 0x%08X",
                request.instanceID, static_cast<int>(component->GetComponentType()), static_cast<unsigned>(code)));
        }
    }
    // A separate pass, so that construction has run for the whole set before any component is
    // asked whether it is complete. Each false answer adds one report for ReportComponentReady to
    // wait for.
    for (std::uint8_t type : kConstructionOrder) {
        EntityComponent* component = components[type];
        if (component != nullptr && !component->OnConstructionComplete()) ++pendingCompletions;
    }
}

void WorldEntity::OnEntityDestruction(std::int32_t reason)
{
    // Slots are read as the loop reaches them, so a component detached by an earlier one's handler
    // is passed over.
    for (std::uint8_t type : kDestructionOrder) {
        if (EntityComponent* component = components[type]) component->OnEntityDestruction(this, reason);
    }
}

bool WorldEntity::IsDynamic() const noexcept
{
    return ClassifyCreationType(static_cast<std::uint32_t>(creationType)) == 1;
}

void WorldEntity::ReportComponentReady(EntityComponent*, bool success)
{
    // Reports that come before the entity is finalized, or when none is pending, are ignored,
    // which also keeps the count from passing below zero.
    if ((stateFlags & kEntityFinalized) == 0 || pendingCompletions == 0) return;
    --pendingCompletions;
    // Success waits for the last report, while a failure goes to the factory at once. With three
    // pending, two successes only count down to 1 and the third finishes; a failure as the first
    // report finishes with 2 still pending.
    if (pendingCompletions != 0 && success) return;
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, WorldEntityFactory::ClassId);
    if (!service) return;
    // QueryInterface hands out a reference of its own, given back by the Release after the factory
    // has been told.
    void* raw = nullptr;
    if (service->QueryInterface(WorldEntityFactory::InterfaceId, &raw) < 0 || raw == nullptr) return;
    auto* factory = static_cast<WorldEntityFactory*>(raw);
    factory->FinishPendingCreation(this, success);
    factory->Release();
}

void WorldEntity::SubscribeDescription(EntityDescriptionListener* listener)
{
    // A listener is held once however often it subscribes, so a single UnsubscribeDescription
    // removes it.
    if (listener == nullptr || IsDescriptionSubscribed(listener)) return;
    m_descriptionListeners.push_back(listener);
}

void WorldEntity::UnsubscribeDescription(EntityDescriptionListener* listener)
{
    const auto found = std::find(m_descriptionListeners.begin(), m_descriptionListeners.end(), listener);
    if (found != m_descriptionListeners.end()) m_descriptionListeners.erase(found);
}

bool WorldEntity::IsDescriptionSubscribed(const EntityDescriptionListener* listener) const noexcept
{
    return std::find(m_descriptionListeners.begin(), m_descriptionListeners.end(), listener) !=
           m_descriptionListeners.end();
}

void WorldEntity::NotifyDescriptionChanged(const EntityDesc& description)
{
    // Handlers may subscribe or unsubscribe during the walk, so it runs over a copy. The check
    // against the live list keeps a listener removed midway from being called; one added midway
    // first hears the next change.
    const std::vector<EntityDescriptionListener*> snapshot = m_descriptionListeners;
    for (EntityDescriptionListener* listener : snapshot)
        if (IsDescriptionSubscribed(listener)) listener->OnEntityDescriptionChanged(*this, description);
}

void WorldEntity::SetCreationInfo(EntityCreationInfo* info)
{
    if (creationInfo.Get() == info) return;
    creationInfo = info;
}

InstanceID WorldEntity::GetTemplateInstanceID() const noexcept
{
    return creationInfo ? creationInfo->templateInstanceID : kInvalidEntityInstanceID;
}

DID WorldEntity::GetDataID() const noexcept
{
    return creationInfo ? creationInfo->dataID : InvalidDID;
}

RefString WorldEntity::Describe() const
{
    const DID did = GetDataID();
    RefString label = GetDataIDName(did);
    // A data id without a name is shown as hex instead, for example DID 0x0000002A.
    if (label.IsEmpty()) label.Format("DID 0x%08X", did);
    RefString templatePart;
    const InstanceID templateID = GetTemplateInstanceID();
    if (templateID != kInvalidEntityInstanceID) templatePart.Format("template IID 0x%016I64X ", templateID);
    return RefString::FromFormat("IID 0x%016I64X [ \"%s\" %s]", instanceID, label.CStr(), templatePart.CStr());
}

RefWString WorldEntity::DescribeWide() const
{
    return RefWString::FromAnsi(Describe().CStr());
}

void WorldEntity::SerializeComponents(Archive& archive)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting())
        WriteComponents(archive);
    else
        ReadComponents(archive);
}

namespace world_entity_detail {

// Writes a 32-bit 0 and answers its position, for patching once the value is known.
bool ReserveWord(Archive& archive, std::uint32_t& position)
{
    // Taken before the zero moves the cursor, so the position is that of the placeholder's first
    // byte.
    position = archive.GetCursor();
    std::uint32_t zero = 0;
    return archive.SerializeUInt32(zero) != nullptr;
}

void PatchWord(Archive& archive, std::uint32_t position, std::uint32_t value)
{
    if (std::uint8_t* p = archive.GetBytesAt(position, 4)) serialize_detail::StoreLE32(p, value);
}

} // namespace world_entity_detail

// The layout is a bool, then the creation info's class id and data if there is one, a 32-bit
// component count, and for each component a type byte, class id, 32-bit length and data.
// ReadComponents begins at the count, so the creation info must already have been consumed when it
// is called.
void WorldEntity::WriteComponents(Archive& archive)
{
    using namespace world_entity_detail;
    InterfaceHolder<SerializableObject> persistent;
    if (creationInfo) {
        void* raw = nullptr;
        // Creation info that cannot be persisted fails the archive before anything is written,
        // rather than being left out silently.
        if (creationInfo->QueryInterface(SerializableObject::InterfaceId, &raw) < 0 || raw == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        persistent.Attach(static_cast<SerializableObject*>(raw));
    }
    bool present = static_cast<bool>(persistent);
    archive.SerializeBool(present);
    if (present) {
        GUID classId = *persistent->GetClassID();
        SerializeGuidRecord(archive, classId);
        persistent->Serialize(archive);
    }
    // The count is known only after the loop, since empty slots and components whose
    // ShouldSerialize declines are left out; a zero holds its place until then.
    std::uint32_t countPosition = 0;
    if (!ReserveWord(archive, countPosition)) return;
    std::uint32_t written = 0;
    for (std::uint32_t slot = 0; slot < kEntityComponentTypeCount && !archive.IsInError(); ++slot) {
        EntityComponent* component = components[slot];
        if (component == nullptr || !component->ShouldSerialize(archive)) continue;
        std::uint8_t type = static_cast<std::uint8_t>(component->GetComponentType());
        SerializeByteField(archive, type);
        GUID classId = *component->GetClassID();
        SerializeGuidRecord(archive, classId);
        std::uint32_t lengthPosition = 0;
        if (!ReserveWord(archive, lengthPosition)) return;
        component->Serialize(archive);
        if (archive.IsInError()) return;
        // The length covers the component's data but not the length word itself: with the word at
        // 100 and the cursor at 130 afterwards, 26 is stored.
        PatchWord(archive, lengthPosition, archive.GetCursor() - (lengthPosition + 4));
        ++written;
    }
    if (!archive.IsInError()) PatchWord(archive, countPosition, written);
}

void WorldEntity::ReadComponents(Archive& archive)
{
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The writer stores each component once; a type met again would read over the state (and
    // the child entities) the first record built.
    bool seen[kEntityComponentTypeCount] = {};
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint8_t type = 0;
        if (!SerializeByteField(archive, type) || type == 0 || type >= kEntityComponentTypeCount || seen[type]) {
            archive.SetError(E_FAIL);
            return;
        }
        seen[type] = true;
        GUID classId{};
        std::uint32_t length = 0;
        if (!SerializeGuidRecord(archive, classId) || archive.SerializeUInt32(length) == nullptr) return;
        const std::uint32_t start = archive.GetCursor();
        // Added in 64 bits, so a length near 0xFFFFFFFF cannot wrap around and pass the bounds
        // check.
        const std::uint64_t end = std::uint64_t{start} + length;
        if (end > archive.GetBufferSlice().GetLength()) {
            // The record claims more bytes than the archive holds: nothing after it can be
            // trusted.
            archive.SetError(E_FAIL);
            return;
        }
        EntityComponent* component = components[type];
        // A component that is already attached keeps its object and reads the stored state in
        // place.
        if (component != nullptr) {
            component->Serialize(archive);
        } else {
            InterfaceHolder<EntityComponent> created;
            ServiceRegistry* registry = ServiceRegistry::Get();
            // The class id comes from the archive, so it has to pass IsPersistable before an
            // object is created from it.
            if (EntityComponentClasses::IsPersistable(classId) && registry != nullptr) {
                void* raw = nullptr;
                if (registry->CreateInstance(classId, EntityComponent::InterfaceId, nullptr, &raw) >= 0 && raw != nullptr)
                    created.Attach(static_cast<EntityComponent*>(raw));
            }
            if (!created) {
                // A record whose class cannot be created is stepped over by its length, and the
                // components after it still load.
                archive.SetCursor(static_cast<std::uint32_t>(end));
                continue;
            }
            // A class that reports another type would land in a slot the type byte did not
            // name (possibly an occupied one).
            if (created->GetComponentType() != type || !AttachComponent(created.Get())) {
                archive.SetError(E_FAIL);
                return;
            }
            // Reading follows attachment, so the component has already been given its entity when
            // it loads its state.
            created->Serialize(archive);
        }
        // A component must consume exactly its own record, or the next type byte would be read
        // from the wrong place. With start 50 and length 12, the cursor has to stand at 62.
        if (!archive.IsInError() && archive.GetCursor() != end) archive.SetError(E_FAIL);
    }
}

// --- Computed entity properties ------------------------------------------------------------


namespace world_entity_detail {

enum class ComputedKind { InstanceID, DataID, IsPlayer, IsLocalPlayer, LocalPlayerID };

// One object serves as both holder and handler, and the kind selects the calculation. It stores
// nothing about an entity, so the same object can answer for all of them.
class EntityComputedProperty final : public ComputedPropertyHolder, public ComputedPropertyHandler {
public:
    EntityComputedProperty(PropertyID id, ComputedKind kind) : m_id(id), m_kind(kind) {}
    PropertyID GetPropertyID() const override { return m_id; }
    ComputedPropertyHandler* GetHandler(void*) override { return this; }

    // The owner must be a WorldEntity or null. With null, LocalPlayerID is the one kind that can
    // still answer. out is written only on success.
    bool Compute(void* owner, PropertyValue& out) override
    {
        const auto* entity = static_cast<const WorldEntity*>(owner);
        PropertyValue value(m_id);
        if (!value.IsBound()) return false;
        switch (m_kind) {
        case ComputedKind::InstanceID:
            if (entity == nullptr) return false;
            return StoreInstanceID(value, entity->instanceID, out);
        case ComputedKind::DataID:
            if (entity == nullptr || !value.SetInlineWord(entity->GetDataID())) return false;
            break;
        case ComputedKind::IsPlayer:
            if (entity == nullptr || !value.SetBool(IsKind2InstanceID(entity->instanceID))) return false;
            break;
        case ComputedKind::IsLocalPlayer:
            if (entity == nullptr || !value.SetBool(IsLocalPlayer(entity))) return false;
            break;
        case ComputedKind::LocalPlayerID: {
            // This starts as the invalid InstanceID and the lookup's result is not tested, so
            // unless GetLocalPlayerID writes an id the property reads as 0 and not as absent.
            InstanceID id = kInvalidEntityInstanceID;
            GetLocalPlayerID(id);
            return StoreInstanceID(value, id, out);
        }
        }
        out = value;
        return true;
    }

private:
    static bool StoreInstanceID(PropertyValue& value, InstanceID id, PropertyValue& out)
    {
        // The id goes into the value's payload, made unique first so that the write does not reach
        // a payload shared with another value.
        PropertyPayload* payload = value.MakePayloadUnique();
        if (payload == nullptr || !payload->SetInstanceID(id)) return false;
        out = value;
        return true;
    }

    PropertyID m_id;
    ComputedKind m_kind;
};

} // namespace world_entity_detail

// The objects are handed over as they are allocated and no pointer is kept here, so this code
// cannot reach them afterwards. A second call would hand over a second set for the same ids.
void RegisterEntityComputedProperties()
{
    using world_entity_detail::ComputedKind;
    using world_entity_detail::EntityComputedProperty;
    RegisterComputedProperty(new EntityComputedProperty(1234, ComputedKind::InstanceID), false);
    RegisterComputedProperty(new EntityComputedProperty(849, ComputedKind::DataID), false);
    RegisterComputedProperty(new EntityComputedProperty(1149, ComputedKind::IsPlayer), false);
    RegisterComputedProperty(new EntityComputedProperty(1456, ComputedKind::IsLocalPlayer), false);
    RegisterComputedProperty(new EntityComputedProperty(2170, ComputedKind::LocalPlayerID), false);
}
