// PropertyStateText (0x1000001E): a button text whose visual state follows the local player's
// bool 0x1000112D: 7 while it is true, 11 otherwise (and when it goes). It binds to the player
// at once when there is one, else at the player's login notice, and lets go when the player
// leaves the world (its removal notice 0x1F) or the element goes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class PropertyStateText : public UIElement_Button,
                          public ECM_Physics,
                          public ECM_Session,
                          public ECM_Game13,
                          public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000001E;
    static constexpr PropertyID kWatched = 0x1000112D;
    static constexpr PropertyID kClickActionProperty = 0x2A4;
    static constexpr std::uint32_t kClickAction = 0x100000B7;
    static constexpr PropertyID kToggleProperty = 0x26;
    static constexpr StateID kOnState = 7, kOffState = 11;

    PropertyStateText(LayoutDesc* layout, const ElementDesc& desc);
    ~PropertyStateText() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The game's mode notice changes nothing the text shows: it is only told in the log.
    void RecvNotice_100000E9(std::int32_t mode) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    InstanceID GetBoundPlayer() const { return m_playerId; }

private:
    void BindPlayer(WorldEntity* player);
    void Unbind();
    void ShowValue(const PropertyValue& value);

    // By id, so a player that went without its removal notice is never touched.
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
