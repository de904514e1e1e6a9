/*
 * Binds a script object to an entity id and keeps its subscriptions in step with that id, the
 * entity and the script object. SetInstanceID does the rebinding, while the availability notice
 * and the creation of the script object retry EnsureEntitySubscription, which does nothing until
 * the id resolves. Departure, rebinding and release of the script object all go through
 * DropEntitySubscription. Property callbacks meet in ForwardPropertyNotice. Entity pointers are
 * remembered only to be compared with a fresh lookup.
 */
#include "plugin/bindings/gameplay/InstanceBoundObject.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "plugin/bindings/gameplay/properties/PropertyChangeEvents.h"
#include "plugin/runtime/ScriptState.h"

// The remembered pointer may dangle, so it is only compared. If the id now resolves to a different
// object, the result is null and callers leave both objects alone.
WorldEntity* FindRememberedEntity(InstanceID id, WorldEntity* remembered)
{
    if (remembered == nullptr || id == kInvalidEntityInstanceID) return nullptr;
    WorldEntity* current = GetEntityByInstanceID(id);
    return current == remembered ? current : nullptr;
}

InstanceBoundObject::~InstanceBoundObject()
{
    // Virtual calls made here reach this class's own versions, so the derived unsubscribe hooks no
    // longer run at this point.
    SetInstanceID(kInvalidEntityInstanceID);
    // Whatever a derived class subscribed and could not reach again (its entity gone).
    DetachAll();
}

WorldEntity* InstanceBoundObject::GetBoundEntity() const
{
    return m_id == kInvalidEntityInstanceID ? nullptr : GetEntityByInstanceID(m_id);
}

void InstanceBoundObject::SetInstanceID(InstanceID id)
{
    const InstanceID old = m_id;
    if (id == old) return;
    // Both flags are false when one valid id replaces another, say 5 by 7; the global 0x1C
    // subscription then stays as it is.
    const bool leaving = old != kInvalidEntityInstanceID && id == kInvalidEntityInstanceID;
    const bool arriving = old == kInvalidEntityInstanceID && id != kInvalidEntityInstanceID;
    // Both drops must come before m_id changes, because DropEntitySubscription looks the old
    // entity up through m_id.
    DropEntitySubscription();
    UnsubscribeExtra();
    if (leaving) {
        ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
        if (WorldEntity* entity = FindRememberedEntity(old, m_goneSource))
            ECM_Physics::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Physics::kId_0000001F, this);
        m_goneSource = nullptr;
    }
    m_id = id;
    if (arriving) {
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
        // The entity may not exist yet; OnEntityAvailable then takes the 0x1F subscription when it
        // appears.
        if (WorldEntity* entity = GetEntityByInstanceID(id)) {
            ECM_Physics::SubscribeToSource(NoticeEntityOf(entity), ECM_Physics::kId_0000001F, this);
            m_goneSource = entity;
        }
    }
    SubscribeExtra();
    EnsureEntitySubscription();
}

void InstanceBoundObject::EnsureEntitySubscription()
{
    if (m_id == kInvalidEntityInstanceID || m_entitySubscribed) return;
    WorldEntity* entity = GetEntityByInstanceID(m_id);
    if (entity == nullptr) return;
    AttachRegisteredProperties(entity);
    SubscribeEntity(entity);
    m_subscribedEntity = entity;
    m_entitySubscribed = true;
}

void InstanceBoundObject::DropEntitySubscription()
{
    if (m_entitySubscribed) {
        // Null here means the subscribed entity is gone or replaced. The hooks still run with null
        // so that a derived class can reset its own state.
        WorldEntity* entity = FindRememberedEntity(m_id, m_subscribedEntity);
        DetachRegisteredProperties(entity);
        UnsubscribeEntity(entity);
    }
    m_entitySubscribed = false;
    m_subscribedEntity = nullptr;
}

void InstanceBoundObject::OnScriptObjectCreated()
{
    // The class the script object was made as: the "__index" of its metatable.
    const LuaRef object = GetScriptObject();
    const LuaRef meta = object.IsTableOrUserdata() ? object.GetMetatable() : LuaRef();
    m_classTable = meta.IsTable() ? meta.Index(LuaValue("__index")).GetRef() : LuaRef();
    EnsureEntitySubscription();
}

void InstanceBoundObject::OnScriptObjectReleased()
{
    // This ends the SubscribeEntity subscriptions as well, not only the registered properties,
    // although the object may stay bound.
    DropEntitySubscription();
    m_classTable = LuaRef();
}

void InstanceBoundObject::AttachRegisteredProperties(WorldEntity* entity)
{
    // Without a script object there is no class table to read the property ids from.
    if (entity == nullptr || !GetWeakSelf().HasEntry() || !m_classTable.IsTable()) return;
    std::vector<PropertyID> ids;
    // A script error while the class tables are read ends the walk with what it found.
    LuaPanicFrame::Run([&] { CollectClassPropertyIDs(m_classTable, ids); });
    for (PropertyID id : ids) {
        m_watchedProperties.push_back(id);
        EntityProperties::AddListener(entity, id, this, false);
    }
}

void InstanceBoundObject::DetachRegisteredProperties(WorldEntity* entity)
{
    if (entity == nullptr) return;
    for (PropertyID id : m_watchedProperties) EntityProperties::RemoveListener(entity, id, this);
    m_watchedProperties.clear();
}

void InstanceBoundObject::ForwardPropertyNotice(PropertyID id)
{
    // The hook goes first, so whatever a derived class updates in it is in place when script
    // handlers run.
    OnBoundPropertyChanged(id);
    FirePropertyChangedEvent(*this, m_classTable, id);
}

void InstanceBoundObject::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // With high 0x2 and low 0x5 the id is 0x0000000200000005. The high half is widened first,
    // since shifting a 32-bit value by 32 is undefined.
    OnEntityAvailable((InstanceID{high} << 32) | low);
}

void InstanceBoundObject::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    OnEntityGone(reinterpret_cast<WorldEntity*>(source));
}

void InstanceBoundObject::OnEntityAvailable(InstanceID id)
{
    // The notice is global and reports other entities too.
    if (id == kInvalidEntityInstanceID || id != m_id) return;
    // A new entity of the bound id: its departure must be heard too, or its next departure
    // would leave the entity-specific subscription flagged on an entity that is gone.
    WorldEntity* entity = GetEntityByInstanceID(id);
    // An entity SetInstanceID already subscribed to is skipped, so it is not subscribed twice.
    if (entity != nullptr && entity != m_goneSource) {
        ECM_Physics::SubscribeToSource(NoticeEntityOf(entity), ECM_Physics::kId_0000001F, this);
        m_goneSource = entity;
    }
    // Subscriptions are taken before the arrival hook, which runs on every matching notice, even
    // when they were already in place.
    EnsureEntitySubscription();
    OnEntityArrived();
}

void InstanceBoundObject::OnEntityGone(WorldEntity* entity)
{
    // A notice from an object the id no longer resolves to must not end the current entity's
    // subscriptions.
    if (entity == nullptr || entity != GetBoundEntity()) return;
    OnEntityLeft();
    DropEntitySubscription();
}

void InstanceBoundObject::OnPropertyAdded(void*, const PropertyValue& value)
{
    ForwardPropertyNotice(value.GetPropertyID());
}

void InstanceBoundObject::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    ForwardPropertyNotice(newValue.GetPropertyID());
}

void InstanceBoundObject::OnPropertyRemoved(void*, const PropertyValue& value)
{
    ForwardPropertyNotice(value.GetPropertyID());
}
