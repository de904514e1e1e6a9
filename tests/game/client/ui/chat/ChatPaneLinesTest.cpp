#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatWindowManager.h"

namespace chatui {
namespace {

TEST(ChatPaneLinesTest, FilterCoversBothHalves)
{
    ChatPaneLines pane;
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
    pane.AddMessage(0x10, u"no manager");
    auto installed = std::make_unique<CountingChatWindowManager>(kChatTabLimit);
    ChatChannelStyles& table = installed->ChannelStyles();
    ChatWindowManager::Install(std::move(installed));
    pane.AddMessage(0x10, u"say");
    pane.AddMessage(0x10 | 0x20, u"both");
    pane.AddMessage(kUnfilteredLineBit | 0x20, u"unfiltered");
    pane.AddMessage(ChatChannelMask{0x40} << 32, u"high");
    EXPECT_EQ(table.Activity(0x10), 2u);
    EXPECT_EQ(table.Activity(0x20), 2u);
    EXPECT_EQ(table.Activity(ChatChannelMask{0x40} << 32), 1u);
    EXPECT_EQ(table.Activity(kUnfilteredLineBit), 0u);
    EXPECT_EQ(table.Activity(0), 0u);
    ChatWindowManager::Install(nullptr);
}

TEST(ChatPaneLinesTest, TheLineAfterTheLimitDropsTheFirst)
{
    ChatPaneLines pane;
    for (int i = 0; i < 129; ++i)
        pane.AddMessage(0x10, std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(i / 26, u'x'));
    ASSERT_EQ(pane.Lines().size(), 128u);
    EXPECT_EQ(pane.Lines().front().text, u"B");
}

TEST(ChatPaneLinesTest, LimitBelowOneKeepsTheDefault)
{
    ChatPaneLines pane;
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
    pane.SetFilters({[](ChatChannelMask channel) { return channel == 0x10; },
                     [](const std::u16string&) { return std::u16string(u"***"); }, nullptr});
    pane.AddMessage(0x10, u"rude");
    pane.AddMessage(0x10 | kUnfilteredLineBit, u"rude");
    pane.AddMessage(0x8, u"rude");
    ASSERT_EQ(pane.Lines().size(), 3u);
    EXPECT_EQ(pane.Lines()[0].text, u"***");
    EXPECT_EQ(pane.Lines()[1].text, u"rude");
    EXPECT_EQ(pane.Lines()[1].channel, 0x10u);
    EXPECT_EQ(pane.Lines()[2].text, u"rude");
}

TEST(ChatPaneLinesTest, SanitizeChatNameReplacesEveryUnsafeCharacter)
{
    EXPECT_EQ(SanitizeChatName(u"a.b/c?"), u"a_b_c_");
    EXPECT_EQ(SanitizeChatName(u"../x"), u"___x");
    EXPECT_EQ(SanitizeChatName(u"a:b/c"), u"a_b_c");
    EXPECT_EQ(SanitizeChatName(u"*\"\\<>|"), u"______");
    EXPECT_EQ(SanitizeChatName(u"Plain Name"), u"Plain Name");
}

} // namespace
} // namespace chatui
