// MountIdResolver (0x100001EE): keeps the local player's object properties 0x10004F6A and
// 0x10004F69 in step with its int property 0x1000497B: each change asks the scripts for the two
// object ids of the new value, writes them (the first as the null id when both are the same
// object) and shows the child 0x100034E3 exactly when they are the same. A negative value
// changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"

class WorldEntity;

class MountIdResolver : public UIElement_Type14, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001EE;
    static constexpr PropertyID kWatched = 0x1000497B, kFirst = 0x10004F6A, kSecond = 0x10004F69;
    static constexpr UIElementID kSameChild = 0x100034E3;

    MountIdResolver(LayoutDesc* layout, const ElementDesc& desc);
    ~MountIdResolver() override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Resolves the value for the entity as a change of the watched property would.
    void Resolve(WorldEntity* entity, const PropertyValue& newValue);

private:
    WorldEntity* m_player = nullptr;
    // Looked up again at the end: the entity may have gone before the element.
    std::uint64_t m_playerId = 0;
};

// Writes the 64-bit object id to the entity's property when the property holds such ids (any
// other type keeps its default value).
bool SetEntityObjectProperty(WorldEntity* entity, PropertyID id, std::uint64_t value);
