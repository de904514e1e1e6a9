// The context menus of the grouping panels' rows, titled with the listed name: a tell item for
// another player's row in both panels, a join item in the fellowship search and an invite item in
// the who list when the scripts allow it. Each panel class keeps one menu target, the listing the
// open menu was made for; its command finds the listing again and clears the target (a command
// that comes after the listing went does nothing and leaves the target). Tells go out as notice
// 0x100001AA on the local player with the name, which opens the tell; an empty name sends none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ContextMenu;
class StringInfo;
class WorldEntity;

namespace row_menu_commands {
inline constexpr std::uint32_t kTell = 0x10000041, kJoin = 0x1000006B, kInvite = 0x1000000E;
} // namespace row_menu_commands

// The commands of the listing menu (fellowship search): tell unless it is the player's own row,
// then join unless the player is already in a fellowship.
std::vector<std::uint32_t> ListingMenuCommands(bool ownRow, bool inFellowship);
// The commands of the player menu (who list): tell unless own, then invite when the player is in
// no fellowship, or leads one that is not full.
std::vector<std::uint32_t> PlayerMenuCommands(bool ownRow, bool inFellowship, bool leads, bool full);

// The menu for the name with those commands (title and item texts from the social string table).
ContextMenu MakeRowMenu(const StringInfo& name, const std::vector<std::uint32_t>& commands);

// One target a panel class.
class RowMenuTarget {
public:
    void Set(std::uint64_t id) { m_id = id; }
    std::uint64_t Get() const { return m_id; }
    bool IsSet() const { return m_id != 0; }
    void Clear() { m_id = 0; }

private:
    std::uint64_t m_id = 0;
};
RowMenuTarget& FellowshipMenuTarget();
RowMenuTarget& WhoListMenuTarget();

// Notice 0x100001AA on the player with the name; false without a player or for an empty name.
bool SendTellRequest(WorldEntity* player, const StringInfo& name);
