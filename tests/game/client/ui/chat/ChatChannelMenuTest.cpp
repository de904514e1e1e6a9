/*
 * Checks how the chat menu is built from channels and names, and how choosing a channel changes
 * the send state. Name pages are nested, each holding the next as a submenu, so a helper flattens
 * them into counts for comparison. The channel menu is built from a bit mask plus a naming
 * callback, and its entries refer back to channels by index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/ui/chat/ChatChannelMenu.h"
#include "game/client/ui/chat/ChatSendState.h"

namespace chat_channel_menu_test {

using chatui::ChatChannelMask;
using chatui::ChatMenuItem;

// Gives distinct names in falling order, so a caller that needs them sorted must sort them. For
// example, 40 becomes "nBo" (40 / 26 = 1, 40 % 26 = 14) and 1 becomes "nAb".
std::vector<std::u16string> ManyNames(int count)
{
    std::vector<std::u16string> names;
    for (int i = count; i > 0; --i) {
        std::u16string name = u"n";
        name += static_cast<char16_t>(u'A' + i / 26);
        name += static_cast<char16_t>(u'a' + i % 26);
        names.push_back(name);
    }
    return names;
}

// The counts of names on each page, following the nesting.
std::vector<std::size_t> PageSizes(const std::vector<ChatMenuItem>& menu)
{
    std::vector<std::size_t> sizes;
    // The page is taken from the end of the menu, where AddChatNamePage puts it.
    const ChatMenuItem* page = menu.empty() ? nullptr : &menu.back();
    while (page != nullptr) {
        std::size_t names = 0;
        const ChatMenuItem* next = nullptr;
        // An entry that is not a name is taken as the link to the next page. A page without one
        // leaves next null and ends the walk.
        for (const ChatMenuItem& item : page->submenu)
            if (item.command == chatui::kNameMenuCommand)
                ++names;
            else
                next = &item;
        sizes.push_back(names);
        page = next;
    }
    return sizes;
}

TEST(ChatNamePages, pageSixteenNamesAtATimeOnlyWhenMoreThanTwentyRemain)
{
    struct Case {
        int names;
        std::vector<std::size_t> pages;
    };
    // With 21 names, 16 fill the first page and 5 go to the next. With 40, 24 remain after the
    // first page, which is still over 20, so another 16 are split off and 8 are left.
    for (const Case& c : {Case{1, {1}}, Case{20, {20}}, Case{21, {16, 5}}, Case{40, {16, 16, 8}}}) {
        std::vector<std::u16string> names = ManyNames(c.names);
        std::sort(names.begin(), names.end());
        std::vector<ChatMenuItem> menu;
        chatui::AddChatNamePage(0, names, menu);
        EXPECT_EQ(PageSizes(menu), c.pages) << c.names;
        EXPECT_EQ(menu.back().captionToken, chatui::kFirstNamePageToken);
    }
    std::vector<ChatMenuItem> none;
    chatui::AddChatNamePage(0, {}, none);
    EXPECT_TRUE(none.empty());
}

TEST(ChatChannelMenus, listTheFixedChannelsFirstAndTheOthersOnceSortedByName)
{
    // Channels 0x4 and 0x8 share the name "Alpha" on purpose, to show what happens to duplicates.
    // False means the channel has no name.
    const auto namer = [](ChatChannelMask channel, std::u16string& name) {
        switch (channel) {
        case 0x10: name = u"Say"; return true;
        case 0x400: name = u"Fellows"; return true;
        case 0x800: name = u"Realm"; return true;
        case 0x2: name = u"Zone"; return true;
        case 0x4: name = u"Alpha"; return true;
        case 0x8: name = u"Alpha"; return true;
        case 0x80000000: name = u"Kin"; return true;
        default: return false;
        }
    };
    const ChatChannelMask available = 0x10 | 0x400 | 0x800 | 0x2 | 0x4 | 0x8 | 0x80000000;
    const chatui::ChatChannelMenu menu = chatui::BuildChatChannelMenu(available, false, 0x400, 40, namer, {u"b", u"a"});
    // Three fixed channels, the submenu of further channels and the page of names make five.
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[0].label, u"Say");
    EXPECT_FALSE(menu.items[0].checked);
    EXPECT_TRUE(menu.items[1].checked) << "the send channel";
    EXPECT_EQ(menu.items[2].label, u"Realm");
    const ChatMenuItem& more = menu.items[3];
    EXPECT_EQ(more.captionToken, chatui::kMoreChannelsToken);
    ASSERT_EQ(more.submenu.size(), 2u) << "not the fixed ones, nor the play mode's other channel";
    EXPECT_EQ(more.submenu[0].label, u"Alpha");
    // An entry's data is an index into channelItems and not the channel mask itself.
    EXPECT_EQ(menu.channelItems[more.submenu[0].data], 0x8u) << "the later channel of a name";
    EXPECT_EQ(more.submenu[1].label, u"Zone");
    // The names were passed as b, a, so the builder sorts them itself.
    EXPECT_EQ(menu.items[4].submenu[0].label, u"a");
    // In play mode 3 the third fixed channel is 0x80000000 and 0x800 is not offered.
    const chatui::ChatChannelMenu mode3 = chatui::BuildChatChannelMenu(available, true, 0x10, 40, namer, {});
    EXPECT_EQ(mode3.items[2].label, u"Kin");
    for (const ChatMenuItem& item : mode3.items[3].submenu) EXPECT_NE(item.label, u"Realm");
}

TEST(ChatChannelMenus, aChosenChannelForgetsTheOneAOneShotChannelWouldReturnTo)
{
    chatui::ChatSendState send;
    send.SetSendChannel(0x10);
    send.ChooseSendChannel(0x400);
    EXPECT_EQ(send.SendChannel(), 0x400u);
    // Choosing from the menu clears the channel to return to, where switching by a command word
    // would have kept 0x10.
    EXPECT_EQ(send.PreviousChannel(), 0u);
}

} // namespace chat_channel_menu_test
