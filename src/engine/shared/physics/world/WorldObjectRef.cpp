/*
 * Builds references to collision objects from entities and kit bodies, and turns them back into
 * entities, keys, text and archive data. For entity types the InstanceID is the lasting half:
 * entity lookups go through it, and reading an archive uses it to find the component pointer
 * again. References of other types made from kit bodies keep the invalid id, so GetKey tells them
 * apart by pointer.
 */
#include "engine/shared/physics/world/WorldObjectRef.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/WorldObjectType.h"

std::int32_t MonitorPassDepth = 0;

void ResetMonitorPassDepthForTesting() noexcept
{
    MonitorPassDepth = 0;
}

const char* WorldObjectTypeText(std::uint32_t type) noexcept
{
    switch (type) {
    case kWotNone: return "None WOT";
    case kWotLandscape: return "Landscape";
    case kWotCeiling: return "Ceiling";
    case kWotVirtual: return "Virtual";
    case kWotImmobileEntity: return "Immobile entity (shadow solid)";
    case kWotMobileEntity: return "Mobile entity (shadow solid)";
    case kWotMobilePhantom: return "Mobile entity (shadow mobile phantom)";
    case kWotRigidBodyEntity: return "Rigid body entity (shadow solid)";
    case kWotAlternativeDetection: return "Alternative entity detection representative";
    case kWotCellEntity: return "Cell entity";
    case kWotCellPhantom: return "Cell phantom";
    case kWotCellPortal: return "Cell portal";
    case kWotMonitor: return "Monitor (shadow)";
    default: return "Unknown WOT";
    }
}

std::uint32_t WorldObjectTypeOfKind(std::int32_t kind) noexcept
{
    switch (kind) {
    case kPhysicsKindMobile: return kWotMobileEntity;
    case kPhysicsKindImmobile: return kWotImmobileEntity;
    case kPhysicsKindRigidBody: return kWotRigidBodyEntity;
    default: return kWotNone;
    }
}

// A physics kind that maps to no type gives kWotNone with the InstanceID still filled in: GetKey
// then returns the id, while GetEntity and GetComponent return null.
WorldObjectRef WorldObjectRef::FromEntity(WorldEntity* entity)
{
    auto* component = static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics));
    return WorldObjectRef(component, WorldObjectTypeOfKind(component->GetPhysicsKind()), entity->instanceID);
}

bool WorldObjectRef::FromKitObject(const platform::physkit::KitWorldObject& object, WorldObjectRef& out)
{
    const std::uint64_t owner = object.GetProperty(kKitPropertyOwner);
    if (owner == 0) return false;
    WorldObjectRef made(reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner)),
                        static_cast<std::uint32_t>(object.GetProperty(kKitPropertyType)), kInvalidEntityInstanceID);
    // A void pointer may only go back to the type it was stored as, hence the cast to
    // PhysicsBodyOwner before the dynamic cast. The component's address can differ from the
    // owner's, and GetComponent casts object straight to PhysicsComponent, so the component
    // pointer has to replace it.
    if (made.IsEntityType()) {
        // Entity bodies carry their owner as a PhysicsBodyOwner; the reference names the component.
        auto* component = dynamic_cast<PhysicsComponent*>(static_cast<PhysicsBodyOwner*>(made.object));
        if (component == nullptr) return false;
        made.object = component;
    }
    made.RefreshInstanceID();
    out = made;
    return true;
}

WorldEntity* WorldObjectRef::GetEntity() const
{
    if (!IsEntityType() || instanceID == kInvalidEntityInstanceID) return nullptr;
    return GetEntityByInstanceID(instanceID);
}

void WorldObjectRef::RefreshInstanceID()
{
    if (!IsEntityType() || object == nullptr) return;
    WorldEntity* owner = GetComponent()->GetEntity();
    // A component without an entity drops any earlier id, so GetKey falls back to the pointer.
    instanceID = owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID;
}

std::uint64_t WorldObjectRef::GetKey() const noexcept
{
    if (instanceID != kInvalidEntityInstanceID) return instanceID;
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
}

void WorldObjectRef::Serialize(Archive& archive)
{
    std::uint32_t word = type;
    // Sampled before the first transfer; the type is replaced only if the read then succeeds, so a
    // failed read keeps the old one.
    const bool storing = archive.IsReading() && !archive.IsInError();
    archive.SerializeUInt32(word);
    if (storing && !archive.IsInError()) type = word;
    // Tests the type just read, which decides whether an id follows in the archive. A cell entity
    // (0x10000 & 0xF8 = 0) takes up the type word alone.
    if (!IsEntityType()) return;
    std::uint64_t id = instanceID;
    if (!SerializeUInt64Field(archive, id) || archive.IsWriting()) return;
    instanceID = id;
    // Cleared before the lookup, so an id whose entity can't be found leaves a null pointer
    // instead of the one held before the read.
    object = nullptr;
    if (instanceID == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(instanceID)) object = entity->GetComponent(kComponentPhysics);
}

RefString WorldObjectRef::Describe() const
{
    RefString text(WorldObjectTypeText(type));
    if (object != nullptr)
        text.AppendFormat(" 0x%08llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
    if (IsEntityType() && instanceID != kInvalidEntityInstanceID) {
        if (WorldEntity* entity = GetEntityByInstanceID(instanceID)) {
            text.AppendFormat(" Entity: %s", entity->Describe().CStr());
            return text;
        }
    }
    // Reached by entity types too when the lookup fails, so the text still names the id of an
    // entity that is gone.
    if (instanceID != kInvalidEntityInstanceID)
        text.AppendFormat(" IID: 0x%016I64X", static_cast<unsigned long long>(instanceID));
    return text;
}
