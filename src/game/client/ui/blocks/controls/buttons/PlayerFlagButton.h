// PlayerFlagButton (0x100001CE): a button tied to one bool property of the local player. While
// the property is true the element it controls (found among the button's ancestors) is shown,
// while false hidden; a press asks the player's script host to set the property to false. The
// property and the element come from the layout (enumerations 0x10004916 and 0x10004917).
// Made before the player exists it waits for the login; the player's leaving the world ends its
// property listening. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

// Told after each change of the shown state.
class PlayerFlagCallback {
public:
    virtual ~PlayerFlagCallback() = default;
    virtual void OnPlayerFlagShown(bool shown) = 0;
};

class PlayerFlagButton : public UIElement_Button, public ECM_Session, public PropertyObserver, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100001CE;
    static constexpr PropertyID kWatchedProperty = 0x10004916;
    static constexpr PropertyID kControlledElement = 0x10004917;
    static constexpr std::uint32_t kPressed = 53;

    PlayerFlagButton(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerFlagButton() override;

    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SetShown(bool on);
    // What a press asks for: the player's value of the watched property, false when it is a
    // bool, unchanged otherwise.
    PropertyValue PressedValue(WorldEntity* player) const;
    void SetCallback(PlayerFlagCallback* callback) { m_callback = callback; }

    PropertyID GetWatchedProperty() const { return m_watched; }
    UIElementID GetControlledElement() const { return m_controlled; }
    InstanceID GetBoundPlayer() const { return m_player; }

private:
    void ListenToPlayer(WorldEntity* player);
    void OnWatchedValue(const PropertyValue& value);

    PropertyID m_watched = 0;
    UIElementID m_controlled = 0;
    PlayerFlagCallback* m_callback = nullptr;
    InstanceID m_player = kInvalidEntityInstanceID;
};
