// PlayerStateBindingSlotElement (0x1000020F): a binding slot whose bindings go through the
// player-state scripts and that also follows three of the local player's properties; a player
// refresh group refreshes it for the player.
#pragma once

#include "game/client/ui/blocks/records/panels/PlayerRefreshTarget.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"

class PlayerStateBindingSlotElement : public BindingSlotElement, public PlayerRefreshTarget {
public:
    static constexpr std::uint32_t kPlayerStateClassId = 0x1000020F;
    static constexpr PropertyID kWatchedA = 0x10000B18, kWatchedB = 0x100005D6, kWatchedC = 0x10000C6E;

    PlayerStateBindingSlotElement(LayoutDesc* layout, const ElementDesc& desc) : BindingSlotElement(layout, desc) {}

    std::uint32_t GetClassNumber() const override { return kPlayerStateClassId; }
    void Assign(DID id) override;
    void Unassign(DID id) override;
    void OnEntityAttached(WorldEntity* player) override;
    void RefreshForPlayer(WorldEntity* player) override;
    // The slot's text and bound entry again after a watched player property (`changed`) or, with
    // 0, the bound entry's record changed.
    void RefreshProperties(PropertyID changed = 0);
    std::uint32_t GetPropertyRefreshCount() const { return m_propertyRefreshes; }

protected:
    void OnEntryRecordNotice() override;
    void OnPlayerProperty(const PropertyValue& value) override;

private:
    std::uint32_t m_propertyRefreshes = 0;
};
