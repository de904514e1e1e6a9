/*
 * Keeps an entity's mode bits in step with the modes attached to it, filters movement events,
 * supplies a collision filter and computes four entity values on request. A mode sets its mask
 * bits in Attach and clears them in Detach, which also runs on destruction or when the mode moves
 * to another entity. For the computed values, names are first turned into property ids, then each
 * id found gets a provider object, and that object answers requests through ComputeEntityValue.
 */
#include "engine/shared/physics/movement/MovementMode.h"

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

// --- MovementMode ----------------------------------------------------------------------------

namespace movementmode_detail {

// Through the property service, as every other writer of entity properties in this layer.
void WriteModes(WorldEntity* entity, std::uint32_t modes)
{
    PropertyValue value;
    value.InitForProperty(MovementMode::kModesProperty);
    // The word is stored only if the property table really types this property as a 32-bit
    // bitfield.
    if (value.GetType() == PropertyType::Bitfield32) value.SetInlineWord(modes);
    EntityProperties::SetObject(entity, value, 0);
}

} // namespace movementmode_detail

MovementMode::~MovementMode()
{
    // Destroying an attached mode takes its listener and its bits off the entity, so the entity is
    // not left with a pointer to a dead object.
    if (m_entity != nullptr) Detach();
}

HRESULT MovementMode::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == SerializableObject::InterfaceId || iid == IID_Base || iid == EntityComponent::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t MovementMode::Release()
{
    const std::uint32_t left = --m_refCount;
    // The count is copied to a local first, because the member no longer exists once the object
    // has deleted itself.
    if (left == 0) delete this;
    return left;
}

HRESULT MovementMode::Attach(WorldEntity* entity, MovementModeParameters* parameters)
{
    // Arguments are checked before the old attachment is dropped, so a refused call leaves the
    // mode where it was.
    if (entity == nullptr || parameters == nullptr) return E_UNEXPECTED;
    if (m_entity != nullptr) Detach();
    m_entity = entity;
    // Only the pointer is kept. The parameters must outlive the attachment and keep their mask
    // unchanged, since Detach reads the mask again to know which bits to clear.
    m_parameters = parameters;
    parameters->words[0] = parameters->words[1] = parameters->words[2] = 0;
    m_time = -1.0;
    m_flags[0] = m_flags[1] = false;
    AddEntityListener(entity, this);
    std::uint32_t modes = 0;
    GetBitfield32Property(entity, kModesProperty, modes);
    // Bits are added only when none of the mask is present. With mask 0x6, modes 0x1 become 0x7,
    // while modes 0x2 stay 0x2. A mask of 0 never writes.
    if (parameters->modeMask != 0 && (modes & parameters->modeMask) == 0)
        movementmode_detail::WriteModes(entity, modes | parameters->modeMask);
    return S_OK;
}

void MovementMode::Detach()
{
    WorldEntity* entity = m_entity;
    // Makes a second call harmless, which the destructor and a repeated Attach count on.
    if (entity == nullptr) return;
    RemoveEntityListener(entity, this);
    const std::uint32_t mask = m_parameters != nullptr ? m_parameters->modeMask : 0;
    std::uint32_t modes = 0;
    GetBitfield32Property(entity, kModesProperty, modes);
    // Only the mask's bits go, and other modes keep theirs: 0x7 with mask 0x6 becomes 0x1. Nothing
    // is written when none of the bits is set.
    if (mask != 0 && (modes & mask) != 0) movementmode_detail::WriteModes(entity, modes & ~mask);
    m_entity = nullptr;
    m_parameters = nullptr;
}

HRESULT MovementMode::ForwardFirst(std::uint32_t argument)
{
    // A missing worker and a worker that answers false look the same to the caller.
    return m_worker != nullptr && m_worker->First(argument) ? S_OK : E_FAIL;
}

HRESULT MovementMode::ForwardSecond(std::uint32_t argument)
{
    return m_worker != nullptr && m_worker->Second(argument) ? S_OK : E_FAIL;
}

// --- EventFilterWrapper ------------------------------------------------------------------------

HRESULT EventFilterWrapper::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // One pointer serves all three ids because the class has a single line of base classes. Any
    // other id sets the caller's pointer to null.
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<MovementEventHandler*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t EventFilterWrapper::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void EventFilterWrapper::Serialize(Archive& archive)
{
    SerializeInterface(archive, wrapped);
    // After a failed read of the handler the flags keep their old value.
    if (!archive.IsInError()) archive.SerializeUInt32(flags);
}

std::uint32_t EventFilterWrapper::HandleEvent(MovementEventTarget* object, std::uint32_t eventId)
{
    bool passes = true;
    // Events 7 and 13 are blocked unless their flag is set, while 15 passes unless its flag is
    // set. With flags 0 only 15 of these three passes; with 0x6 only 7 does. Event 18 always
    // passes.
    switch (eventId) {
    case 7: passes = (flags & kPassEvent7) != 0; break;
    case 13: passes = (flags & kPassEvent13) != 0; break;
    case 15: passes = (flags & kBlockEvent15) == 0; break;
    case 18: break;
    default:
        // Ids without a rule of their own always pass, and the target notes them even when no
        // wrapped handler is there to receive them.
        if (object != nullptr && object->HasHandler()) object->NoteEventId(eventId);
        break;
    }
    if (!passes || !wrapped) return 0;
    return wrapped->HandleEvent(object, eventId);
}

// --- CollisionFilterHolder -----------------------------------------------------------------------

ObjectFilter* CollisionFilterHolder::GetOrCreateFilter()
{
    // A held filter counts only if it was set with a success code. One set with a failure code is
    // replaced by a new monitor filter.
    if (m_filter && m_result >= 0) return m_filter.Get();
    auto* filter = new MonitorFilter();
    filter->includeStatic = true;
    m_filter.Attach(filter);
    m_result = S_OK;
    // The caller gets a plain pointer without a reference added for it; the holder remains the
    // owner.
    return filter;
}

// --- Entity value providers ------------------------------------------------------------------------

namespace entityvalue_detail {

// One object plays both parts: it is registered as the holder for its id and returns itself as the
// handler. The untyped entity passed to Compute must be a WorldEntity.
class EntityValueProvider final : public ComputedPropertyHolder, public ComputedPropertyHandler {
public:
    EntityValueProvider(PropertyID id, EntityValueKind kind) : m_id(id), m_kind(kind) {}
    PropertyID GetPropertyID() const override { return m_id; }
    ComputedPropertyHandler* GetHandler(void*) override { return this; }
    bool Compute(void* entity, PropertyValue& out) override
    {
        return ComputeEntityValue(m_kind, m_id, static_cast<WorldEntity*>(entity), out);
    }

private:
    PropertyID m_id;
    EntityValueKind m_kind;
};

PropertyID IdOf(const char* name)
{
    PropertyID id = 0;
    // 0 stands for a name that was not found, and registration skips it.
    return MasterProperty::GetPropertyID(RefString(name), id) ? id : 0;
}

} // namespace entityvalue_detail

bool ComputeEntityValue(EntityValueKind kind, PropertyID id, WorldEntity* entity, PropertyValue& out)
{
    if (entity == nullptr) return false;
    // The result is built in a local and copied to out only at the end, so out is untouched
    // whenever the answer is false.
    PropertyValue value(id);
    switch (kind) {
    case EntityValueKind::Position:
    case EntityValueKind::ReferencePosition: {
        if (value.GetType() != PropertyType::Position) return false;
        const PhysicsComponent* physics = GetPhysicsComponent(entity);
        // The reference position lives in the physics component; an entity without one answers
        // with its ordinary position instead.
        const Position& position = kind == EntityValueKind::Position ? GetEntityPosition(entity)
                                   : physics != nullptr              ? physics->referencePosition
                                                                     : GetEntityPosition(entity);
        if (!value.SetPosition(position)) return false;
        break;
    }
    case EntityValueKind::PhysicsScale:
    case EntityValueKind::PhysicsVector:
        // The id decides the type of the value, so an id of another type is refused before
        // anything is stored.
        if (value.GetType() != PropertyType::Vector3) return false;
        if (!value.SetVector3(kind == EntityValueKind::PhysicsScale ? GetEntityScale(entity)
                                                                    : GetEntityPhysicsVector(entity)))
            return false;
        break;
    }
    out = value;
    return true;
}

void RegisterEntityValueProviders(const EntityValueProviderIds& ids)
{
    using entityvalue_detail::EntityValueProvider;
    const std::pair<PropertyID, EntityValueKind> entries[] = {
        {ids.position, EntityValueKind::Position},
        {ids.referencePosition, EntityValueKind::ReferencePosition},
        {ids.physicsScale, EntityValueKind::PhysicsScale},
        {ids.physicsVector, EntityValueKind::PhysicsVector},
    };
    for (const auto& [id, kind] : entries)
        if (id != 0) RegisterComputedProperty(new EntityValueProvider(id, kind), false);
}

EntityValueProviderIds FindEntityValueProviderIds()
{
    using entityvalue_detail::IdOf;
    // The values fill the struct by position and all have the same type, so this order must match
    // the order of its fields. A swap would compile and bind names to the wrong values.
    return {IdOf("EntityPosition"), IdOf("EntityReferencePosition"), IdOf("EntityPhysicsScale"),
            IdOf("EntityPhysicsVector")};
}
