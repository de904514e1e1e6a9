// ConditionalShortcutBar (0x10000009): the shortcut bar that shows only while the local player
// takes part: beyond the bar's own rule, the player's bool named by 0x10000999 must be true, the
// player's check script must pass and the player's property 0x10002A3A must not be 5. While the
// entity the game reports for the player (its companion) is there, a change of that property
// shows or hides the bar again: the player's notices of the companion's coming (0x100000BF) and
// going (0x10000086) start and stop that watch. Main thread only.
#pragma once

#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"

class ConditionalShortcutBar : public ShortcutBar, public ECM_Game09, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000009;
    static constexpr PropertyID kPlayerMode = 0x10002A3A;
    static constexpr std::uint32_t kHiddenMode = 5;

    ConditionalShortcutBar(LayoutDesc* layout, const ElementDesc& desc);
    ~ConditionalShortcutBar() override;

    void UpdateBarVisibility() override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;
    InstanceID GetWatched() const { return m_watched; }

protected:
    void OnPlayerAvailable(WorldEntity* player) override;

private:
    InstanceID m_watched = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
};
