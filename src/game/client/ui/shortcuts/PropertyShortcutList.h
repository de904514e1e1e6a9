// PropertyShortcutList (0x1000020D): the shortcut list of the DataIDs a player property holds.
// The element's layout names the property (0x10005F91); the list follows the local player,
// listens to that property and rebuilds whenever it changes. Main thread only.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/shortcuts/ShortcutViewListElement.h"

class PropertyShortcutList : public ShortcutViewListElement, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000020D;
    static constexpr PropertyID kWatchedProperty = 0x10005F91;

    PropertyShortcutList(LayoutDesc* layout, const ElementDesc& desc) : ShortcutViewListElement(layout, desc) {}
    ~PropertyShortcutList() override;

    void UpdateChildren() override;
    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    bool GetShortcutEntries(std::vector<std::uint32_t>& out) override;
    // The player property the layout names; 0 for none.
    PropertyID GetWatchedProperty() const;

private:
    InstanceID m_watched = kInvalidEntityInstanceID;
};
