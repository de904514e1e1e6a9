/*
 * Builds the chat menu as a tree of items: fixed channels, then one submenu for the other named
 * channels, then nested pages of names. Both channel groups go through one helper that appends to
 * the shared channelItems, so an item's index holds only for the menu it was returned with.
 */
#include "game/client/ui/chat/ChatChannelMenu.h"

#include <algorithm>
#include <map>

namespace chatui {

namespace {

ChatMenuItem ChannelItem(const std::u16string& name, ChatChannelMask channel, ChatChannelMask sendChannel,
                         std::vector<ChatChannelMask>& channelItems)
{
    ChatMenuItem item;
    item.label = name;
    item.command = kChannelMenuCommand;
    // Read before the push below, so it is the index this channel is about to get.
    item.data = static_cast<std::uint32_t>(channelItems.size());
    item.checkable = true;
    item.checked = (channel & sendChannel) != 0;
    channelItems.push_back(channel);
    return item;
}

} // namespace

void AddChatNamePage(std::size_t first, const std::vector<std::u16string>& names, std::vector<ChatMenuItem>& menu)
{
    if (first >= names.size()) return;
    const std::size_t remaining = names.size() - first;
    // Up to 20 names stay on one page, so a split leaves at least 5 for the last: 21 names give 16
    // and 5, 36 give 16 and 20, 37 give 16, 16 and 5.
    const std::size_t shown = remaining > kNamesOnOnePage ? kNamesPerPage : remaining;
    ChatMenuItem page;
    page.captionToken = first == 0 ? kFirstNamePageToken : kLaterNamePageToken;
    for (std::size_t i = first; i < first + shown; ++i) {
        ChatMenuItem item;
        item.label = names[i];
        item.command = kNameMenuCommand;
        item.data = static_cast<std::uint32_t>(i);
        page.submenu.push_back(std::move(item));
    }
    AddChatNamePage(first + shown, names, page.submenu);
    menu.push_back(std::move(page));
}

ChatChannelMenu BuildChatChannelMenu(ChatChannelMask available, bool playMode3, ChatChannelMask sendChannel,
                                     std::uint32_t channelCount, const ChatChannelNamer& namer,
                                     std::vector<std::u16string> names)
{
    ChatChannelMenu menu;
    ChatChannelMask remaining = available;
    const ChatChannelMask fixed[] = {0x10, 0x400, playMode3 ? ChatChannelMask{0x80000000} : ChatChannelMask{0x800}};
    // The other mode's channel is dropped here so that it cannot turn up in the submenu.
    remaining &= ~(playMode3 ? ChatChannelMask{0x800} : ChatChannelMask{0x80000000});
    std::u16string name;
    for (ChatChannelMask channel : fixed) {
        // The fixed channels depend on the namer alone, not on available.
        if (!namer || !namer(channel, name)) continue;
        menu.items.push_back(ChannelItem(name, channel, sendChannel, menu.channelItems));
        remaining &= ~channel;
    }
    // A later channel of the same name replaces the earlier one.
    std::map<std::u16string, ChatChannelMask> more;
    // A count of 33 tries bits 0 to 31. Zero must not wrap around, and a shift by 64 or more would
    // be undefined.
    const std::uint32_t positions = std::min<std::uint32_t>(channelCount > 0 ? channelCount - 1 : 0, 64);
    for (std::uint32_t p = 0; p < positions; ++p) {
        const ChatChannelMask channel = ChatChannelMask{1} << p;
        if ((remaining & channel) != 0 && namer && namer(channel, name)) more[name] = channel;
    }
    if (!more.empty()) {
        ChatMenuItem submenu;
        submenu.captionToken = kMoreChannelsToken;
        for (const auto& [label, channel] : more)
            submenu.submenu.push_back(ChannelItem(label, channel, sendChannel, menu.channelItems));
        menu.items.push_back(std::move(submenu));
    }
    // Name items carry indices into this sorted copy, not into the caller's order.
    std::sort(names.begin(), names.end());
    AddChatNamePage(0, names, menu.items);
    return menu;
}

} // namespace chatui
