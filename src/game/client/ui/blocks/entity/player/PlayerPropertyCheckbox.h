// PlayerPropertyCheckbox (0x10000225): a checkbox bound to a bool property of the local player
// (0x100012AA). It shows the player's value (with the class default behind it); a click asks the
// server to change the property and the tick follows when the change arrives. Without a local
// player a click changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"

class WorldEntity;

class PlayerPropertyCheckbox : public UIElement_Button, public PropertyObserver, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x10000225;
    static constexpr PropertyID kBoundProperty = 0x100012AA;
    static constexpr std::uint32_t kActivate = 53;

    PlayerPropertyCheckbox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~PlayerPropertyCheckbox() override;

    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The player's value of the bound property becomes the tick.
    void ShowPlayerValue(WorldEntity* player);

private:
    PropertyID BoundProperty() const;
};
