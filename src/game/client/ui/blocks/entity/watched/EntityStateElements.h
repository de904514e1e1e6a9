// The two state-keyed elements: a watched entity property's value, as a 32-bit key, picks an
// entry of a layout table. EntityStateVisualElement (0x100001BD) takes the entry's visual state,
// or, when the layout asks for it (0x10004F76), the state of the nearest key above (0x10004F75)
// or below the value. EntityStatePropertiesElement (0x100001C2) applies the entry's lists of
// property values to named children. Both watch the local player unless their watcher is pointed
// elsewhere. Layout records that are not records or lack a member are skipped. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/TrackedEntityPropertyWatcher.h"

class WorldEntity;

class EntityStateVisualElement : public UIElement_Type14, public WatchedEntityClient {
public:
    static constexpr std::uint32_t kClassId = 0x100001BD;
    static constexpr PropertyID kWatched = 0x100041D6;
    static constexpr PropertyID kStateTable = 0x100041D3;
    static constexpr PropertyID kKeys = 0x100041D4;
    static constexpr PropertyID kState = 0x100041D5;
    static constexpr PropertyID kUseNearest = 0x10004F76;
    static constexpr PropertyID kNearestAbove = 0x10004F75;
    // Keys given under this id count whatever property is watched.
    static constexpr PropertyID kAnyKey = 0x10004028;

    EntityStateVisualElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityStateVisualElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    void PlayerReady(WorldEntity* player) override;
    void EntityUpdate(InstanceID id, WorldEntity* entity) override;

    TrackedEntityPropertyWatcher& GetWatcher() { return m_watcher; }
    const std::map<std::int32_t, std::uint32_t>& GetStates() const { return m_stateByKey; }
    // Re-targets the watch on another property of the entity (through the element's own 0x100041D6).
    void SetWatchedProperty(PropertyID id) { SetEnumProperty(kWatched, id); }
    PropertyID GetWatchedProperty() const { return m_watchedProperty; }

private:
    TrackedEntityPropertyWatcher m_watcher;
    PropertyID m_watchedProperty = 0;
    std::map<std::int32_t, std::uint32_t> m_stateByKey;
};

class EntityStatePropertiesElement : public UIElement_Type14, public WatchedEntityClient {
public:
    static constexpr std::uint32_t kClassId = 0x100001C2;
    static constexpr PropertyID kWatched = 0x1000430C;
    static constexpr PropertyID kSettingsTable = 0x10004308;
    static constexpr PropertyID kKeys = 0x10004309;
    static constexpr PropertyID kSettings = 0x1000430B;
    static constexpr PropertyID kChild = 0x1000430A;
    static constexpr PropertyID kValues = 0x10004306;

    EntityStatePropertiesElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityStatePropertiesElement() override;

    void UpdateChildren() override;
    void PlayerReady(WorldEntity* player) override;
    void EntityUpdate(InstanceID id, WorldEntity* entity) override;
    void LoadSettings(const PropertyValue& list);

    EntityPropertyWatcher& GetWatcher() { return m_watcher; }
    std::size_t GetSettingCount() const { return m_settingsByKey.size(); }

private:
    EntityPropertyWatcher m_watcher;
    std::map<std::int32_t, PropertyValue> m_settingsByKey;
    PropertyID m_watchedProperty = 0;
};
