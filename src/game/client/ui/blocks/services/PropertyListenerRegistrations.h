// PropertyListenerRegistrations: the property listeners one observer added, on entities and on
// the account (no entity), so that all of them go when the observer does. Removing every
// listener of an entity leaves the account's; this holder removes each one it added. An entity
// is looked up again by its id when removed, so one that went first is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyObserver;
class WorldEntity;

class PropertyListenerRegistrations {
public:
    explicit PropertyListenerRegistrations(PropertyObserver* observer) : m_observer(observer) {}
    ~PropertyListenerRegistrations() { RemoveAll(); }
    PropertyListenerRegistrations(const PropertyListenerRegistrations&) = delete;
    PropertyListenerRegistrations& operator=(const PropertyListenerRegistrations&) = delete;

    // A null entity names the account's property.
    bool Add(WorldEntity* entity, PropertyID id);
    void Remove(WorldEntity* entity, PropertyID id);
    // The listeners on one entity (not the account's).
    void RemoveEntity(InstanceID entity);
    void RemoveAll();
    std::size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        bool account;
        InstanceID entity;
        PropertyID id;
    };
    void Drop(const Entry& entry);

    PropertyObserver* m_observer;
    std::vector<Entry> m_entries;
};
