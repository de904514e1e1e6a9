// TrackedEntityPropertyWatcher: an EntityPropertyWatcher whose watched entity is named by an
// InstanceID property of the local player (for example the selected target), re-targeted when
// that property changes: the property listeners leave the old entity before they join the new
// one, then every client hears the update. When the local player leaves while a player still
// exists, the tracking property is dropped; its owner sets it again. Main thread only.
#pragma once

#include "game/client/ui/blocks/services/entity/EntityPropertyWatcher.h"

class TrackedEntityPropertyWatcher final : public EntityPropertyWatcher {
public:
    TrackedEntityPropertyWatcher() = default;
    ~TrackedEntityPropertyWatcher() override;

    // 0 stops tracking.
    void SetTrackingProperty(PropertyID id);
    PropertyID GetTrackingProperty() const { return m_tracking; }
    // The local player's tracking property when it holds an InstanceID, else the invalid id.
    InstanceID GetTrackedId() const;

protected:
    void OnLocalPlayerReady(WorldEntity* player) override;
    void OnLocalPlayerLeft(WorldEntity* player) override;
    void OnWatchedPropertyChanged(WorldEntity* entity, const PropertyValue& value) override;

private:
    void ListenToTracking(WorldEntity* player);
    void RereadTrackedId();
    PropertyID m_tracking = 0;
};
