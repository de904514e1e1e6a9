// Whether a button or menu entry may open a game panel now, with the reason the disabled
// button shows as its tooltip. The rules rest on the kind flags of the local player's id, world
// switches, the player's level and game-script predicates; a script that cannot run answers
// false. Panel ids without a rule are allowed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

// The game layer's list of panels restricted for this account; it is given to the rules by its
// owner (the game client state) when it exists. Without a list, the restricted panels are open.
class RestrictedPanelList {
public:
    virtual ~RestrictedPanelList() = default;
    // Every listed panel is refused while this flag is set.
    virtual bool RestrictsAll() const = 0;
    // Whether the list holds the panel, and whether that entry is marked open.
    virtual bool Holds(std::uint32_t panelId, bool& markedOpen) const = 0;
};
void SetRestrictedPanelList(const RestrictedPanelList* list);
const RestrictedPanelList* GetRestrictedPanelList();

bool CanOpenPanel(std::uint32_t panelId, StringInfo* reason);
bool CanOpenPanelNow(std::uint32_t panelId);
// The local player's level (int 0x10001011, 1 when missing) against the int levelProperty of
// the data object of dataKey (map selector 10); false without the player or the value.
bool LocalPlayerMeetsLevel(std::uint32_t dataKey, PropertyID levelProperty);
bool IsLevelGatedFeatureOpen();

// The general refusal and the restricted panel's reason.
inline constexpr std::uint32_t kPanelRefusalTable = 0x10000088;
inline constexpr std::uint32_t kPanelRefusedToken = 0x0CE6EB85;
inline constexpr std::uint32_t kPanelRestrictedToken = 0x0740C295;
