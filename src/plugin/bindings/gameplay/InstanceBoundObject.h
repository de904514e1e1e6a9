// InstanceBoundObject: the native base of every script object that stands for a world object.
// It is bound to the object by InstanceID, not by pointer: the world object may not exist on
// the client yet, may go and come back, and the binding may change.
//
// While bound it listens to the global notice 0x1C (an entity became available) and, once its
// entity exists, to that entity's 0x1F (it goes away); while its entity exists and it has a
// script object it holds its entity-specific subscriptions (SubscribeEntity), and derived
// classes hold further ones (SubscribeExtra) for as long as they are bound.
//
// Its property observer is the property notice forwarder: every notice on a watched property
// runs the class's property hook (OnBoundPropertyChanged), then raises the change event the
// script class recorded for the property (FirePropertyChangedEvent). Besides what each class
// watches itself, the object watches every property its script object's class chain records a
// change event for (the registered properties), subscribed first while its entity exists and
// its script object lives, and dropped first.
//
// Teardown removes every subscription whatever the state of the entity: an entity that is
// gone (its lookup fails, or answers another object) is not touched, since its notice source
// and property store went with it, and the notice subscriptions are dropped from every source
// the listener still holds. Each class that adds subscriptions unbinds in its own destructor,
// so its own operations undo them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "plugin/runtime/LuaObject.h"

class Entity;
class WorldEntity;

class InstanceBoundObject : public LuaObject, public ECM_Physics, public PropertyObserver {
public:
    InstanceBoundObject() = default;

    // Rebinding (from one valid id to another keeps the global subscriptions).
    virtual void SetInstanceID(InstanceID id);
    InstanceID GetInstanceID() const noexcept { return m_id; }
    bool IsBound() const noexcept { return m_id != kInvalidEntityInstanceID; }
    bool IsEntitySubscribed() const noexcept { return m_entitySubscribed; }
    // Null when unbound, else the entity of the bound id.
    WorldEntity* GetBoundEntity() const;

    void OnScriptObjectCreated() override;
    void OnScriptObjectReleased() override;

    // The class table of the bound script object (empty while there is none) and the
    // properties the registered attach subscribed, in subscription order.
    const LuaRef& GetClassTable() const noexcept { return m_classTable; }
    const std::vector<PropertyID>& GetWatchedProperties() const noexcept { return m_watchedProperties; }

    // ECM_Physics: 0x1C an entity is available; 0x1F the entity (the source) goes away.
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnEntityAvailable(InstanceID id);
    void OnEntityGone(WorldEntity* entity);

    // PropertyObserver: every notification on a watched property of the entity.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

protected:
    ~InstanceBoundObject() override;

    virtual void OnEntityArrived() {}
    virtual void OnEntityLeft() {}
    virtual void SubscribeEntity(WorldEntity*) {}
    // entity: the subscribed entity while it still exists, else null (then nothing is there to
    // remove it from).
    virtual void UnsubscribeEntity(WorldEntity*) {}
    virtual void SubscribeExtra() {}
    virtual void UnsubscribeExtra() {}
    virtual void OnBoundPropertyChanged(PropertyID) {}

    // The registered attach: only while the script object lives and the entity exists.
    void AttachRegisteredProperties(WorldEntity* entity);
    // Needs the entity the subscriptions were taken on; without it the list stays.
    void DetachRegisteredProperties(WorldEntity* entity);
    void ForwardPropertyNotice(PropertyID id);

    void EnsureEntitySubscription();
    // UnsubscribeEntity when subscribed, and the flag cleared in every case.
    void DropEntitySubscription();

private:
    InstanceID m_id = kInvalidEntityInstanceID;
    bool m_entitySubscribed = false;
    // The entity the entity-specific subscriptions and the 0x1F subscription were taken on,
    // compared (never dereferenced) with what the id looks up to now.
    WorldEntity* m_subscribedEntity = nullptr;
    WorldEntity* m_goneSource = nullptr;
    LuaRef m_classTable;
    std::vector<PropertyID> m_watchedProperties;
};

// The entity that still stands behind id when it is the one remembered, else null.
WorldEntity* FindRememberedEntity(InstanceID id, WorldEntity* remembered);
// The notice system names an entity by the address of its WorldEntity.
inline Entity* NoticeEntityOf(WorldEntity* entity) noexcept
{
    return reinterpret_cast<Entity*>(entity);
}
