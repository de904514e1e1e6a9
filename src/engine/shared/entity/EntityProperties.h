// EntityProperties: how all code reads, writes, tests, removes and watches the properties of
// a WorldEntity without knowing where each lives.
//
// One rule picks the place: the source kind of the property's definition in the MasterProperty
// table — 4 the entity source (component 24), 8 the surface source (25), 3 the volume source
// (26), 7 the account provider service; any other kind, an id the table does not define, a
// missing table or a null entity answer false. A missing component answers false, except for
// RemoveListener (true). Set takes the kind from the value's own definition. Nothing is
// logged. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;
class PropertyObserver;
class PropertyObserverRegistry;
class WorldEntity;

// What the routing needs from the network layer for entities that are not on the client.
class EntityPropertyMessageSink {
public:
    // Message 0xAD: remove the property of the InstanceID; true when posted.
    virtual bool PostPropertyRemoval(InstanceID id, PropertyID property) = 0;
    // Message 0xF1: set a copy of the value on the InstanceID; true when posted.
    virtual bool PostPropertySet(InstanceID id, const PropertyValue& value) = 0;

protected:
    ~EntityPropertyMessageSink() = default;
};
void SetEntityPropertyMessageSink(EntityPropertyMessageSink* sink) noexcept;
EntityPropertyMessageSink* GetEntityPropertyMessageSink() noexcept;

namespace EntityProperties {

using PropertyMap = HashTable<HashMapNode<PropertyID, PropertyValue>>;

bool Inq(WorldEntity* entity, PropertyID id, PropertyValue& out);
bool Has(WorldEntity* entity, PropertyID id);
bool Set(WorldEntity* entity, const PropertyValue& value, std::uint32_t extra = 0);
bool Remove(WorldEntity* entity, PropertyID id);
bool SetAll(WorldEntity* entity, const PropertyMap& values, std::uint32_t extra = 0);
bool SetAll(WorldEntity* entity, const PropertyCollection& values, std::uint32_t extra = 0);
bool AddListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer, bool notifyNow);
bool RemoveListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer);
bool RemoveAllListeners(WorldEntity* entity, PropertyObserver* observer);
// A listener of the property on every entity, those of today and those made later; it hears
// the changes made in entity sources (kind 4). False only without an observer.
bool AddListenerOnAllEntities(PropertyID id, PropertyObserver* observer);
bool RemoveListenerOnAllEntities(PropertyID id, PropertyObserver* observer);
// Those listeners; the entity source tells them after the entity's own, with the entity as owner.
PropertyObserverRegistry& AllEntityObservers();
bool GetListenedPropertyIDs(WorldEntity* entity, PropertyObserver* observer, Buffer<PropertyID>& out);
bool IsListening(WorldEntity* entity, PropertyObserver* observer, PropertyID id);
bool InqFromFirstSource(WorldEntity* entity, PropertyID id, PropertyValue& out);
bool CollectFirstSource(WorldEntity* entity, PropertyCollection& out);
bool CopyFirstSourceTo(WorldEntity* entity, WorldEntity* target);
bool CopyThirdSourceTo(WorldEntity* entity, WorldEntity* target);
bool HasOwnProperty(WorldEntity* entity, PropertyID id);
bool RegisterComponent(WorldEntity* entity, std::uint32_t componentType);
bool UnregisterComponent(WorldEntity* entity, std::uint32_t componentType);
bool RemoveByInstanceID(InstanceID id, PropertyID property);
bool SetByInstanceID(InstanceID id, const PropertyValue& value, std::uint32_t extra = 0);

} // namespace EntityProperties

// Installs the routing as the property layer's entity property service (the typed accessors
// reach entities through it).
void RegisterEntityPropertyRouting();
