// The context menu of a chat tab: rename, new tab, close (refused for the primary window's first
// tab), the channels the tab shows (check items, sorted by name, each command its position in
// the sorted list), the chat options, the tells tab while the player's option is off, and the
// log submenu (start, stop, save). The chosen command comes back as its id and the window acts
// on it; an id below the number of channel items toggles that item's channel.
// Also the name dialog a tab opens to be renamed, and the short caption of a tab whose name is
// wider than the tab.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/client/ui/chat/ChatChannelMenu.h"

class ContextMenu;
class PropertyCollection;
class StringInfo;

namespace chatui {

inline constexpr std::uint32_t kTabRenameCommand = 0x10000036;
inline constexpr std::uint32_t kTabNewCommand = 0x10000062;
inline constexpr std::uint32_t kTabCloseCommand = 0x10000010;
inline constexpr std::uint32_t kTabChatOptionsCommand = 0x10000027;
inline constexpr std::uint32_t kTabShowTellsCommand = 0x10000035;
inline constexpr std::uint32_t kTabStartLogCommand = 0x1000007B;
inline constexpr std::uint32_t kTabSaveLogCommand = 0x1000007C;
inline constexpr std::uint32_t kTabStopLogCommand = 0x1000007D;
// The notice the chat options command fires.
inline constexpr std::uint32_t kChatOptionsNotice = 0x100004D9;

inline constexpr std::uint32_t kTabRenameToken = 0x770405;
inline constexpr std::uint32_t kTabNewToken = 0x755FC95;
inline constexpr std::uint32_t kTabCloseToken = 0x7576895;
inline constexpr std::uint32_t kTabChannelsToken = 0x337EFE3;
inline constexpr std::uint32_t kTabChatOptionsToken = 0x77972A3;
inline constexpr std::uint32_t kTabShowTellsToken = 0x93D1E8D;
inline constexpr std::uint32_t kTabLogToken = 0xE899DC7;
inline constexpr std::uint32_t kTabStartLogToken = 0x7CDC307;
inline constexpr std::uint32_t kTabStopLogToken = 0x5821257;
inline constexpr std::uint32_t kTabSaveLogToken = 0x653FFF5;

// The tells tab's menu: a new tell (while the list has room), its conversations (selecting one)
// and closing the tells.
inline constexpr std::uint32_t kTellsCloseCommand = 0x10000001;
inline constexpr std::uint32_t kTellsSelectCommand = 0x1000002D;
inline constexpr std::uint32_t kTellsNewTellCommand = 0x1000003A;
inline constexpr std::uint32_t kTellsNewTellToken = 0x780711E;
inline constexpr std::uint32_t kTellsConversationsToken = 0xD2C5C6E;
inline constexpr std::uint32_t kTellsCloseToken = 0xE6C6E0D;
inline constexpr std::uint32_t kNewTellDialogTitleToken = 0xD3D2E04;
// The player's tell names (opening a conversation with one), and each conversation's log items,
// whose captions name the partner.
inline constexpr std::uint32_t kTellsOpenNameCommand = 0x10000047;
inline constexpr std::uint32_t kTellsNamesToken = 0x389E923;
inline constexpr std::uint32_t kTellsStartLogToken = 0xAEF6D17, kTellsStopLogToken = 0x4B040B7;
inline constexpr std::uint32_t kPartnerNameVariable = 0x7A87E6E;

struct TellsTabMenuState {
    bool canAddConversation = false;
    // The partners' names, in list order (the general conversation first).
    std::vector<std::u16string> conversations;
    // Whether each conversation's pane logs, in the same order.
    std::vector<bool> logging;
    // The player's tell-name list, in its order.
    std::vector<std::u16string> tellNames;
};
std::vector<ChatMenuItem> BuildTellsTabMenu(const TellsTabMenuState& state);

// The name dialog: a text prompt (kind 4) titled for renaming, holding the current name, focused,
// at most 20 characters; the answer comes back in 186.
inline constexpr std::uint32_t kNameDialogKind = 4;
inline constexpr std::uint32_t kRenameDialogTitleToken = 0x4C0FCB4;
inline constexpr std::uint32_t kNameDialogMaxLength = 20;
// The short caption a tab shows when its name does not fit (string table 0x10000065).
inline constexpr std::uint32_t kShortCaptionToken = 58579907;
inline constexpr std::uint32_t kShortCaptionTable = 0x10000065;

struct ChatTabMenuState {
    bool canAddTab = false;
    // The tab is the first of the primary window: it cannot be closed.
    bool firstOfPrimary = false;
    // The player's tells-tab option, when the player exists and has it.
    std::optional<bool> tellsOption;
    // The player's chat channels; none leaves the channel submenu out.
    std::optional<ChatChannelMask> available;
    bool playMode3 = false;
    std::uint32_t channelCount = 0;
    ChatChannelNamer namer;
    ChatChannelMask filter = 0;
    bool logging = false;
};

// The menu's items; channelItems gets the channel of each channel item, in menu order.
std::vector<ChatMenuItem> BuildChatTabMenu(const ChatTabMenuState& state, std::vector<ChatChannelMask>& channelItems);

// The items as the context menu the interface shows; labels come from the chat texts.
void ToContextMenu(const std::vector<ChatMenuItem>& items, ContextMenu& menu);

// The rename dialog's request for a tab of that name.
void MakeRenameDialogRequest(const StringInfo& currentName, PropertyCollection& request);
// The new tell's name dialog (no name in it yet).
void MakeNewTellDialogRequest(PropertyCollection& request);
// The name a closed name dialog answered; false when it holds none that resolves.
bool ReadNameDialogAnswer(const PropertyCollection& result, std::u16string& name);

} // namespace chatui
