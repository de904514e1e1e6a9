/*
 * Keeps one property observer registered on the watched entity for each id in a list, and
 * refreshes the hub's clients when a listed property of that entity is added, changed or removed.
 * A new property or a new watched id runs as stop first, then listen, so the registrations follow
 * both the list and the id. The entity is looked up by id each time and no pointer to it is kept.
 */
#include "game/client/ui/blocks/services/entity/EntityPropertyWatcher.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

EntityPropertyWatcher::~EntityPropertyWatcher()
{
    // The entity's listener entries refer to m_propertyNotices, a member of this object, so they
    // are taken off while it still exists.
    StopListeningTo(GetWatchedId());
}

void EntityPropertyWatcher::AddProperty(PropertyID id)
{
    if (!HasProperty(id)) m_properties.push_back(id);
    StopListeningTo(GetWatchedId());
    ListenTo(GetWatchedId());
}

void EntityPropertyWatcher::ClearProperties()
{
    // Must come before the clear: StopListeningTo walks m_properties to know what to remove, and
    // an empty list would leave the observer registered.
    StopListeningTo(GetWatchedId());
    m_properties.clear();
}

bool EntityPropertyWatcher::HasProperty(PropertyID id) const
{
    return std::find(m_properties.begin(), m_properties.end(), id) != m_properties.end();
}

void EntityPropertyWatcher::ListenTo(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) {
        // With nothing watched there is nothing to register, so the clients are refreshed at once.
        // AddProperty gets here too while the watched id is invalid.
        RefreshClients();
        return;
    }
    // Any entity the client holds carries properties, whether or not its game part is there yet.
    WorldEntity* entity = GetEntityByInstanceID(id);
    // An entity that cannot be found yet gets no listeners here; OnEntityArrived calls again with
    // its id.
    if (entity == nullptr) return;
    // The IsListening test keeps a repeated call, such as a new id followed by the entity's
    // arrival, from adding the observer twice.
    for (PropertyID property : m_properties)
        if (!EntityProperties::IsListening(entity, &m_propertyNotices, property))
            EntityProperties::AddListener(entity, property, &m_propertyNotices, true);
}

void EntityPropertyWatcher::StopListeningTo(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    WorldEntity* entity = GetEntityByInstanceID(id);
    if (entity == nullptr) return;
    for (PropertyID property : m_properties) EntityProperties::RemoveListener(entity, property, &m_propertyNotices);
}

void EntityPropertyWatcher::OnWatchedEntityChanged(InstanceID oldId, InstanceID newId)
{
    StopListeningTo(oldId);
    ListenTo(newId);
    WatchedEntityHub::OnWatchedEntityChanged(oldId, newId);
}

void EntityPropertyWatcher::OnEntityArrived(WorldEntity* entity)
{
    if (entity != nullptr) ListenTo(entity->instanceID);
    WatchedEntityHub::OnEntityArrived(entity);
}

void EntityPropertyWatcher::OnEntityLeft(WorldEntity* entity)
{
    if (entity != nullptr) StopListeningTo(entity->instanceID);
    WatchedEntityHub::OnEntityLeft(entity);
}

void EntityPropertyWatcher::OnWatchedPropertyChanged(WorldEntity* entity, const PropertyValue& value)
{
    if (entity == nullptr || entity->instanceID != GetWatchedId()) return;
    if (HasProperty(value.GetPropertyID())) RefreshClients();
}

void EntityPropertyWatcher::PropertyNotices::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    m_watcher.OnWatchedPropertyChanged(static_cast<WorldEntity*>(owner), value);
}

void EntityPropertyWatcher::PropertyNotices::OnPropertyChanged(void* owner, const PropertyValue&,
                                                               const PropertyValue& value)
{
    m_watcher.OnWatchedPropertyChanged(static_cast<WorldEntity*>(owner), value);
}

void EntityPropertyWatcher::PropertyNotices::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    m_watcher.OnWatchedPropertyChanged(static_cast<WorldEntity*>(owner), value);
}
