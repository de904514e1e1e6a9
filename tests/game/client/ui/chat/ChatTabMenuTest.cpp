/*
 * Checks the chat tab menus as plain data: BuildChatTabMenu and BuildTellsTabMenu turn a state
 * struct into a list of ChatMenuItem, and ToContextMenu turns such a list into the interface's
 * ContextMenu. The tests fill a state, build, and look items up by caption token or by place. A
 * channel item does not hold its channel; its command is an index into the vector that
 * BuildChatTabMenu fills beside the menu, so menu and vector must come from the same call.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/chat/ChatTabMenu.h"

namespace chat_tab_menu_test {

using chatui::ChatChannelMask;
using chatui::ChatMenuItem;

// Searches the top level only, so an item inside a submenu is not found, and gives the first match
// or null. The pointer looks into the caller's vector and ends with it, which is why the channel
// test calls Find again after it assigns a second menu.
const ChatMenuItem* Find(const std::vector<ChatMenuItem>& menu, std::uint32_t token)
{
    for (const ChatMenuItem& item : menu)
        if (item.captionToken == token) return &item;
    return nullptr;
}

// The namer captures its own copy of the map, so the state can be used after the parameter is
// gone. For a channel outside the map it returns false and leaves the name alone.
chatui::ChatTabMenuState Named(std::map<ChatChannelMask, std::u16string> names)
{
    chatui::ChatTabMenuState state;
    state.channelCount = 65;
    state.namer = [names](ChatChannelMask channel, std::u16string& name) {
        const auto it = names.find(channel);
        if (it == names.end()) return false;
        name = it->second;
        return true;
    };
    return state;
}

TEST(ChatTabMenus, offerWhatTheTabAndThePlayerAllow)
{
    struct Case {
        const char* what;
        bool canAdd, firstOfPrimary, logging;
        std::optional<bool> tellsOption;
        bool newEnabled, closeEnabled, tellsShown, startEnabled, stopEnabled;
    };
    // The tells item depends on all three values of tellsOption: false shows it, true hides it,
    // and nullopt (no option known) hides it as well. Closing depends on firstOfPrimary alone
    // here, so the third row can still close its tab at the limit.
    const Case cases[] = {
        {"a later tab, room for more", true, false, false, false, true, true, true, true, false},
        {"the primary window's first tab", true, true, false, true, true, false, false, true, false},
        {"at the tab limit, logging", false, false, true, std::nullopt, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        chatui::ChatTabMenuState state;
        state.canAddTab = c.canAdd;
        state.firstOfPrimary = c.firstOfPrimary;
        state.logging = c.logging;
        state.tellsOption = c.tellsOption;
        // Starts with a stale entry on purpose. If the builder kept it, command 0 of the next menu
        // would point at a channel of an earlier one.
        std::vector<ChatChannelMask> channels{0x1};
        const std::vector<ChatMenuItem> menu = chatui::BuildChatTabMenu(state, channels);
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(channels.empty()) << "emptied for every menu";
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().command, chatui::kTabRenameCommand);
        ASSERT_NE(Find(menu, chatui::kTabNewToken), nullptr);
        EXPECT_EQ(Find(menu, chatui::kTabNewToken)->enabled, c.newEnabled);
        EXPECT_EQ(Find(menu, chatui::kTabCloseToken)->enabled, c.closeEnabled);
        EXPECT_EQ(Find(menu, chatui::kTabShowTellsToken) != nullptr, c.tellsShown);
        EXPECT_EQ(Find(menu, chatui::kTabChannelsToken), nullptr) << "no channels known: no submenu";
        const ChatMenuItem* log = Find(menu, chatui::kTabLogToken);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->submenu.size(), 3u);
        EXPECT_EQ(log->submenu[0].enabled, c.startEnabled);
        EXPECT_EQ(log->submenu[1].enabled, c.stopEnabled);
        EXPECT_TRUE(log->submenu[2].enabled);
        EXPECT_EQ(menu.back().captionToken, chatui::kTabLogToken);
    }
}

TEST(ChatTabMenus, listTheChannelsByNameEachCommandItsPlaceAndCheckedByTheFilter)
{
    chatui::ChatTabMenuState state = Named({{0x10, u"Say"}, {0x2, u"Guild"}, {0x800, u"Region"},
                                            {0x80000000, u"Realm"}, {ChatChannelMask{1} << 40, u"Alliance"}});
    // Items are ordered by name and not by bit, so the vector comes out as bit 40, 0x2, 0x800,
    // 0x10 for Alliance, Guild, Region, Say. The one that is shifted must already be a
    // ChatChannelMask, since shifting a plain int by 40 is undefined.
    state.available = 0x10 | 0x2 | 0x800 | 0x80000000 | (ChatChannelMask{1} << 40) | 0x4;
    state.filter = 0x2 | (ChatChannelMask{1} << 40);
    std::vector<ChatChannelMask> channels;
    std::vector<ChatMenuItem> menu = chatui::BuildChatTabMenu(state, channels);
    const ChatMenuItem* submenu = Find(menu, chatui::kTabChannelsToken);
    ASSERT_NE(submenu, nullptr);
    std::vector<std::u16string> labels;
    for (std::size_t i = 0; i < submenu->submenu.size(); ++i) {
        labels.push_back(submenu->submenu[i].label);
        EXPECT_EQ(submenu->submenu[i].command, i);
        EXPECT_TRUE(submenu->submenu[i].checkable);
    }
    // Outside play mode 3 the channel 0x80000000 is not offered; 0x4 has no name.
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"Alliance", u"Guild", u"Region", u"Say"}));
    EXPECT_EQ(channels, (std::vector<ChatChannelMask>{ChatChannelMask{1} << 40, 0x2, 0x800, 0x10}));
    EXPECT_TRUE(submenu->submenu[0].checked);
    EXPECT_TRUE(submenu->submenu[1].checked);
    EXPECT_FALSE(submenu->submenu[2].checked);

    state.playMode3 = true;
    menu = chatui::BuildChatTabMenu(state, channels);
    submenu = Find(menu, chatui::kTabChannelsToken);
    ASSERT_NE(submenu, nullptr);
    ASSERT_EQ(submenu->submenu.size(), 4u);
    EXPECT_EQ(submenu->submenu[2].label, u"Realm") << "play mode 3 trades 0x800 for 0x80000000";
}

TEST(ChatTabMenus, becomeTheInterfacesMenuWithSubmenusChecksAndChatTexts)
{
    chatui::ChatTabMenuState state = Named({{0x10, u"Say"}});
    state.available = 0x10;
    state.filter = 0x10;
    std::vector<ChatChannelMask> channels;
    ContextMenu menu;
    chatui::ToContextMenu(chatui::BuildChatTabMenu(state, channels), menu);
    ASSERT_GE(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[0].label.GetToken(), chatui::kTabRenameToken);
    EXPECT_EQ(menu.items[0].commandId, chatui::kTabRenameCommand);
    // The submenu's first item has commandId 0, which is its place in channels and a valid choice,
    // not a sign for no command.
    const ContextMenuItem& channelsItem = menu.items[3];
    ASSERT_NE(channelsItem.GetSubMenu(), nullptr);
    EXPECT_EQ(channelsItem.kind, ContextMenuItem::kSubMenu);
    const ContextMenuItem& say = channelsItem.GetSubMenu()->items.at(0);
    EXPECT_EQ(say.commandId, 0u);
    EXPECT_EQ(say.state, 1) << "checked";
    RefWString label;
    ASSERT_TRUE(say.label.GetText(label, true));
    EXPECT_EQ(std::u16string(label.CStr(), label.Length()), u"Say");
}

TEST(ChatTabMenus, ofTheTellsTabOfferANewTellItsConversationsAndClosing)
{
    chatui::TellsTabMenuState state;
    std::vector<ChatMenuItem> menu = chatui::BuildTellsTabMenu(state);
    ASSERT_EQ(menu.size(), 2u) << "no conversations: no conversation submenu";
    EXPECT_FALSE(menu[0].enabled) << "a full list takes no new tell";
    EXPECT_EQ(menu[1].command, chatui::kTellsCloseCommand);
    state.canAddConversation = true;
    state.conversations = {u"General", u"Ash"};
    // Runs parallel to conversations: entry i tells whether conversation i logs. The log submenu
    // then has start at 2i and stop at 2i + 1, with one save item after all pairs: two
    // conversations give 2 * 2 + 1 = 5 items, and Ash (i = 1) has start at 2 and stop at 3.
    state.logging = {false, true};
    menu = chatui::BuildTellsTabMenu(state);
    ASSERT_EQ(menu.size(), 4u) << "new tell, conversations, close, log";
    EXPECT_TRUE(menu[0].enabled);
    ASSERT_EQ(menu[1].submenu.size(), 2u);
    EXPECT_EQ(menu[1].submenu[1].label, u"Ash");
    EXPECT_EQ(menu[1].submenu[1].command, chatui::kTellsSelectCommand);
    EXPECT_EQ(menu[1].submenu[1].data, 1u);
    EXPECT_EQ(menu[2].command, chatui::kTellsCloseCommand);
    // The log: start and stop for each conversation, named by its partner, then save.
    const ChatMenuItem& log = menu[3];
    EXPECT_EQ(log.captionToken, chatui::kTabLogToken);
    ASSERT_EQ(log.submenu.size(), 5u);
    EXPECT_EQ(log.submenu[2].captionToken, chatui::kTellsStartLogToken);
    EXPECT_EQ(log.submenu[2].captionName, u"Ash");
    EXPECT_EQ(log.submenu[2].data, 1u);
    EXPECT_FALSE(log.submenu[2].enabled) << "Ash's pane logs already";
    EXPECT_TRUE(log.submenu[3].enabled);
    EXPECT_TRUE(log.submenu[0].enabled);
    EXPECT_EQ(log.submenu[4].command, chatui::kTabSaveLogCommand);
    // The player's tell names: one with a conversation is not offered again.
    state.tellNames = {u"ash", u"Bren"};
    menu = chatui::BuildTellsTabMenu(state);
    ASSERT_EQ(menu.size(), 5u);
    ASSERT_EQ(menu[2].captionToken, chatui::kTellsNamesToken);
    ASSERT_EQ(menu[2].submenu.size(), 2u);
    EXPECT_FALSE(menu[2].submenu[0].enabled);
    EXPECT_TRUE(menu[2].submenu[1].enabled);
    EXPECT_EQ(menu[2].submenu[1].command, chatui::kTellsOpenNameCommand);
    EXPECT_EQ(menu[2].submenu[1].data, 1u);
}

} // namespace chat_tab_menu_test
