// EntityPropertyWatcher: a WatchedEntityHub that also listens to a list of the watched entity's
// properties and refreshes its clients when one of them is added, changed or removed. The
// listeners move with the watched id and end with the watcher. Main thread only.
#pragma once

#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/WatchedEntityHub.h"

class EntityPropertyWatcher : public WatchedEntityHub {
public:
    EntityPropertyWatcher() = default;
    ~EntityPropertyWatcher() override;

    // Appends the id unless present and listens again to the whole list.
    void AddProperty(PropertyID id);
    void ClearProperties();
    bool HasProperty(PropertyID id) const;
    const std::vector<PropertyID>& GetProperties() const { return m_properties; }

protected:
    void ListenTo(InstanceID id);
    void StopListeningTo(InstanceID id);
    void OnWatchedEntityChanged(InstanceID oldId, InstanceID newId) override;
    void OnEntityArrived(WorldEntity* entity) override;
    void OnEntityLeft(WorldEntity* entity) override;
    virtual void OnWatchedPropertyChanged(WorldEntity* entity, const PropertyValue& value);

private:
    class PropertyNotices final : public PropertyObserver {
    public:
        explicit PropertyNotices(EntityPropertyWatcher& watcher) : m_watcher(watcher) {}
        void OnPropertyAdded(void* owner, const PropertyValue& value) override;
        void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
        void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    private:
        EntityPropertyWatcher& m_watcher;
    };

    friend class TrackedEntityPropertyWatcher;
    PropertyNotices m_propertyNotices{*this};
    std::vector<PropertyID> m_properties;
};
