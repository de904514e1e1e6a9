/*
 * Builds the context menus for rows of the two grouping lists and sends the request to start a
 * tell. ListingMenuCommands or PlayerMenuCommands first picks the command ids that apply, then
 * MakeRowMenu turns them into labelled items. Each list has its own static menu target that lasts
 * between calls.
 */
#include "game/client/ui/social/listing/RowContextMenus.h"

#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

constexpr std::uint32_t kSocialStrings = 0x1000002F, kInviteToken = 0x0DAC2BB5;

StringInfo SocialText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kSocialStrings);
    return text;
}

} // namespace

// On the player's own row while in a fellowship the result is empty, and MakeRowMenu then yields a
// menu with a title and no items.
std::vector<std::uint32_t> ListingMenuCommands(bool ownRow, bool inFellowship)
{
    std::vector<std::uint32_t> commands;
    if (!ownRow) commands.push_back(row_menu_commands::kTell);
    if (!inFellowship) commands.push_back(row_menu_commands::kJoin);
    return commands;
}

std::vector<std::uint32_t> PlayerMenuCommands(bool ownRow, bool inFellowship, bool leads, bool full)
{
    std::vector<std::uint32_t> commands;
    if (!ownRow) commands.push_back(row_menu_commands::kTell);
    // leads and full matter only inside a fellowship: a leader with room left may invite, while a
    // plain member or the leader of a full one may not.
    if (!inFellowship || (leads && !full)) commands.push_back(row_menu_commands::kInvite);
    return commands;
}

ContextMenu MakeRowMenu(const StringInfo& name, const std::vector<std::uint32_t>& commands)
{
    ContextMenu menu;
    menu.title = SocialText(NameHash("ID_Social_CSM_Title"));
    menu.title.SetVariableStringInfo(NameHash("NAME"), name);
    for (std::uint32_t command : commands) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.commandId = command;
        // Always enabled, because commands that do not apply were left out of the list beforehand.
        item.enabled = 1;
        // Any command other than kTell and kJoin gets the invite label, so a new command needs its
        // own branch here.
        if (command == row_menu_commands::kTell) item.label = SocialText(NameHash("ID_Social_CSM_Tell"));
        else if (command == row_menu_commands::kJoin) item.label = SocialText(NameHash("ID_Social_CSM_Join"));
        else item.label = SocialText(kInviteToken);
        menu.AddItem(item);
    }
    return menu;
}

// Returns the one shared object by reference, so what one caller writes the next caller reads.
RowMenuTarget& FellowshipMenuTarget()
{
    static RowMenuTarget target;
    return target;
}

RowMenuTarget& WhoListMenuTarget()
{
    static RowMenuTarget target;
    return target;
}

bool SendTellRequest(WorldEntity* player, const StringInfo& name)
{
    if (player == nullptr || name.IsEmpty()) return false;
    // The notice takes a pointer to a text it could change, so it gets a copy; that copy ends with
    // this call.
    StringInfo text = name;
    return ECM_Game32::SendNoticeToSource_100001AA(AsNoticeEntity(player), &text);
}
