/*
 * Checks what a chat pane does with a line on its way in: the channel filter may refuse it, the
 * taboo filter may mask it, a decoration may be put in front, and the oldest line is dropped once
 * the pane is full. Channels are bits of a wide mask, and one further bit marks a line as
 * unfiltered without being a channel itself. The tests also follow the side effect on the
 * installed window manager's activity table and the same filters when passed on to tell
 * conversations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversations.h"
#include "support/gameui/GameUITestKit.h"

namespace chatui {
namespace {

// The game's taboo filter masks the lines of player channels in the chat mode (8), leaving alone
// other channels and lines marked unfiltered; tell conversations' panes, those opened later too,
// take it without the pane's time-stamp decoration.
TEST(ChatPaneLinesTest, TheTabooFilterMasksPlayerChannelLinesAndTellConversations)
{
    gameuitest::BracketingRunFilter words;
    struct Case {
        // Names the case in a failure message; shown is the expected text without the time stamp.
        const char* what;
        ChatChannelMask channel;
        const char16_t* shown;
    };
    // The shift by 37 is done on a ChatChannelMask because a plain int is too narrow for it; the
    // case shows that player channels above the low 32 bits are masked too.
    const Case cases[] = {
        {"say", 0x10, u"(rude word)"},
        {"tell", kTellChannel, u"(rude word)"},
        {"a high player channel", ChatChannelMask{1} << 37, u"(rude word)"},
        {"a system channel", 0x1, u"rude word"},
        {"say marked unfiltered", 0x10 | kUnfilteredLineBit, u"rude word"},
    };
    ChatPaneFilters filters = TabooChatPaneFilters();
    // The stamp is added after masking: the result is "[12:00] (rude word)", with the stamp
    // outside the brackets.
    filters.decorate = [](const std::u16string& text) { return u"[12:00] " + text; };
    for (const Case& c : cases) {
        ChatPaneLines pane;
        pane.SetFilters(filters);
        gameuitest::BracketingRunFilter::lastContext = 0;
        pane.AddMessage(c.channel, u"rude word");
        ASSERT_EQ(pane.Lines().size(), 1u) << c.what;
        EXPECT_EQ(pane.Lines().back().text, u"[12:00] " + std::u16string(c.shown)) << c.what;
    }
    words.runs.clear();
    ChatPaneLines say;
    say.SetFilters(filters);
    say.AddMessage(0x10, u"rude word");
    // The last case of the loop is unfiltered and starts from a context of 0, so the 8 seen here
    // comes from the say line just added.
    EXPECT_EQ(gameuitest::BracketingRunFilter::lastContext, 8u) << "the chat mode";

    TellConversations tells(u"General");
    // Sent before the filters are set, so that Ash's conversation is already open when they
    // arrive.
    tells.RouteTell(11, u"Ash", u"rude", true, true);
    tells.SetPaneFilters(filters);
    tells.RouteTell(11, u"Ash", u"rude", true, true);
    tells.RouteTell(12, u"Bren", u"rude", true, true);
    ASSERT_EQ(tells.Count(), 3u);
    // Index 0 is there before any tell, which puts Ash at 1 and Bren at 2. The brackets enclose
    // the partner's name as well, so the line is masked after the name is put in front. Only the
    // last line is checked, since Ash's first one came in unfiltered.
    EXPECT_EQ(tells.ConversationAt(1)->pane.Lines().back().text, u"(Ash: rude)") << "an open conversation";
    EXPECT_EQ(tells.ConversationAt(2)->pane.Lines().back().text, u"(Bren: rude)") << "one opened later";
}

// Without a taboo word the game's filter gives a line back whole, its brackets and runs of blanks
// included.
TEST(ChatPaneLinesTest, TheTabooFilterKeepsALineWithoutTabooWordsWhole)
{
    ChatPaneLines pane;
    pane.SetFilters(TabooChatPaneFilters());
    // The tag and the percent signs must also come through as plain text, neither interpreted nor
    // expanded.
    const std::u16string line = u"Tester: Pond: R[ 1] BX[  3] BY[  4] <b>x</b> %s %1";
    pane.AddMessage(0x10, line);
    ASSERT_EQ(pane.Lines().size(), 1u);
    EXPECT_EQ(pane.Lines().back().text, line);
}

TEST(ChatPaneLinesTest, FilterCoversBothHalves)
{
    ChatPaneLines pane;
    // One bit from each 32-bit half. A line passes if it shares a bit with the filter; 0x10 shares
    // none, so it is refused and leaves no line behind.
    pane.SetFilter(0x20 | (ChatChannelMask{0x40} << 32));
    EXPECT_TRUE(pane.AcceptLine(0x20, u"tell"));
    EXPECT_TRUE(pane.AcceptLine(ChatChannelMask{0x40} << 32, u"high"));
    EXPECT_FALSE(pane.AcceptLine(0x10, u"say"));
    EXPECT_EQ(pane.Lines().size(), 2u);
}

// Each line marks its channel's entry of the manager's channel table, every bit of a line of
// several channels; an unfiltered line marks its channel, not the unfiltered bit.
TEST(ChatPaneLinesTest, EachLineMarksActivityOnItsChannelsEntry)
{
    ChatPaneLines pane;
    // Without a manager the line is still taken but counted nowhere, so it is missing from the
    // totals below.
    pane.AddMessage(0x10, u"no manager");
    auto installed = std::make_unique<CountingChatWindowManager>(kChatTabLimit);
    // Taken before ownership moves to Install. Only the pointer moves, not the manager, so the
    // reference stays good until the manager is removed at the end.
    ChatChannelStyles& table = installed->ChannelStyles();
    ChatWindowManager::Install(std::move(installed));
    pane.AddMessage(0x10, u"say");
    pane.AddMessage(0x10 | 0x20, u"both");
    pane.AddMessage(kUnfilteredLineBit | 0x20, u"unfiltered");
    pane.AddMessage(ChatChannelMask{0x40} << 32, u"high");
    // 0x10 counts "say" and "both"; 0x20 counts "both" and "unfiltered".
    EXPECT_EQ(table.Activity(0x10), 2u);
    EXPECT_EQ(table.Activity(0x20), 2u);
    EXPECT_EQ(table.Activity(ChatChannelMask{0x40} << 32), 1u);
    EXPECT_EQ(table.Activity(kUnfilteredLineBit), 0u);
    EXPECT_EQ(table.Activity(0), 0u);
    // Leaves no manager behind for later tests; table must not be read after this.
    ChatWindowManager::Install(nullptr);
}

TEST(ChatPaneLinesTest, TheLineAfterTheLimitDropsTheFirst)
{
    ChatPaneLines pane;
    // Every text is different: 0 gives "A", 1 gives "B", 26 gives "Ax" and 128 gives "Yxxxx".
    // Finding "B" in front therefore proves that exactly one line was dropped.
    for (int i = 0; i < 129; ++i)
        pane.AddMessage(0x10, std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(i / 26, u'x'));
    ASSERT_EQ(pane.Lines().size(), 128u);
    EXPECT_EQ(pane.Lines().front().text, u"B");
}

TEST(ChatPaneLinesTest, LimitBelowOneKeepsTheDefault)
{
    ChatPaneLines pane;
    // A limit of 0 is ignored rather than emptying the pane; 2 is accepted, and the third line
    // then pushes out "a".
    pane.SetMaxLines(0);
    EXPECT_EQ(pane.MaxLines(), kDefaultChatPaneLines);
    pane.SetMaxLines(2);
    pane.AddMessage(1, u"a");
    pane.AddMessage(1, u"b");
    pane.AddMessage(1, u"c");
    ASSERT_EQ(pane.Lines().size(), 2u);
    EXPECT_EQ(pane.Lines().front().text, u"b");
}

TEST(ChatPaneLinesTest, BitTwentyFourBypassesTheTabooFilterAndLeavesTheChannel)
{
    ChatPaneLines pane;
    // The first function picks the channels to mask and the second supplies the masked text. The
    // third is left empty, which the pane must cope with.
    pane.SetFilters({[](ChatChannelMask channel) { return channel == 0x10; },
                     [](const std::u16string&) { return std::u16string(u"***"); }, nullptr});
    pane.AddMessage(0x10, u"rude");
    pane.AddMessage(0x10 | kUnfilteredLineBit, u"rude");
    pane.AddMessage(0x8, u"rude");
    ASSERT_EQ(pane.Lines().size(), 3u);
    EXPECT_EQ(pane.Lines()[0].text, u"***");
    EXPECT_EQ(pane.Lines()[1].text, u"rude");
    // The stored channel is 0x10 alone: the marking bit is used up on the way in.
    EXPECT_EQ(pane.Lines()[1].channel, 0x10u);
    EXPECT_EQ(pane.Lines()[2].text, u"rude");
}

TEST(ChatPaneLinesTest, SanitizeChatNameReplacesEveryUnsafeCharacter)
{
    // One underscore for each replaced character, never one for a run, so the length stays the
    // same: "../x" becomes "___x". Blanks are kept.
    EXPECT_EQ(SanitizeChatName(u"a.b/c?"), u"a_b_c_");
    EXPECT_EQ(SanitizeChatName(u"../x"), u"___x");
    EXPECT_EQ(SanitizeChatName(u"a:b/c"), u"a_b_c");
    EXPECT_EQ(SanitizeChatName(u"*\"\\<>|"), u"______");
    EXPECT_EQ(SanitizeChatName(u"Plain Name"), u"Plain Name");
}

} // namespace
} // namespace chatui
