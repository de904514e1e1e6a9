// The chat window's channel menu: the fixed channels first (say, 0x400, and 0x800 or, in play
// mode 3, 0x80000000), the other available channels in a submenu sorted by name, and the
// names the chat window manager keeps, in pages of 16 when more than 20 remain (each further
// page nested in the one before). Names sort ordinally, code unit by code unit. Each channel
// item's data is its index in channelItems, so the command finds the channel again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/client/ui/chat/ChatCommandWords.h"

namespace chatui {

inline constexpr std::uint32_t kChannelMenuCommand = 0x10000007;
inline constexpr std::uint32_t kNameMenuCommand = 0x10000034;
inline constexpr std::uint32_t kChannelMenuTexts = 0x1000004D;
inline constexpr std::uint32_t kMoreChannelsToken = 0x5C215F5;
inline constexpr std::uint32_t kFirstNamePageToken = 0x3F7615;
inline constexpr std::uint32_t kLaterNamePageToken = 0x17A3EB5;
inline constexpr std::size_t kNamesPerPage = 16;
inline constexpr std::size_t kNamesOnOnePage = 20;

struct ChatMenuItem {
    std::u16string label;
    // A submenu's caption token (table 0x1000004D) when it has no label.
    std::uint32_t captionToken = 0;
    // The caption's partner name (its variable 0x7A87E6E), when it names one.
    std::u16string captionName;
    std::uint32_t command = 0;
    std::uint32_t data = 0;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::vector<ChatMenuItem> submenu;
};

struct ChatChannelMenu {
    std::vector<ChatMenuItem> items;
    std::vector<ChatChannelMask> channelItems;
};

// A channel's name for the player; false when it has none.
using ChatChannelNamer = std::function<bool(ChatChannelMask channel, std::u16string& name)>;

// available: the player's send channels; channelCount: the values of the chat channel
// enumeration; names: the manager's names (none when it keeps none).
ChatChannelMenu BuildChatChannelMenu(ChatChannelMask available, bool playMode3, ChatChannelMask sendChannel,
                                     std::uint32_t channelCount, const ChatChannelNamer& namer,
                                     std::vector<std::u16string> names);

// One page of names from `first` on, with the pages after it nested, added to `menu`.
void AddChatNamePage(std::size_t first, const std::vector<std::u16string>& names, std::vector<ChatMenuItem>& menu);

} // namespace chatui
