// PanelPropertyObserver: the base that small game panels put first to hear property changes.
// Added and removed values both arrive as a change from the value to itself, so a panel
// overrides OnPropertyChanged alone. It also names the panel-kind property the panels set on
// their element and reads the entity's selected target.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class PanelPropertyObserver : public PropertyObserver {
public:
    static constexpr PropertyID kKindProperty = 0x100012AC;
    static constexpr PropertyID kSelectedTarget = 847;

    ~PanelPropertyObserver() override = default;

    void OnPropertyAdded(void* source, const PropertyValue& value) override { OnPropertyChanged(source, value, value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void* source, const PropertyValue& value) override
    {
        OnPropertyChanged(source, value, value);
    }

    static PropertyID GetKindPropertyID() { return kKindProperty; }
    // The InstanceID in the entity's property 847; the invalid one for no entity, no property
    // or a value of another type.
    static InstanceID GetSelectedTargetOf(WorldEntity* entity);
};
