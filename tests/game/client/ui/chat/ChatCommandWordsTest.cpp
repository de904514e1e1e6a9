/*
 * Covers the path of a typed chat line: command words are built from string-table texts,
 * ChatSendState uses them to switch channel or pick a tell target, and a router takes the finished
 * line. Prefixes are set before Build, which turns the texts into lookups. A one-shot tell channel
 * lasts until AfterSend, which brings back the channel saved before it. A recording router stands
 * in for the connection, so the tests can see the text, channel name and target of each line sent.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/client/ui/chat/ChatCommandWords.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatSendState.h"

namespace chatui {
namespace {

// Token texts as a string table would give them; tokens not listed have no text.
ChatCommandWords::TokenText TextsOf(std::map<std::uint32_t, std::u16string> texts)
{
    return [texts = std::move(texts)](std::uint32_t token) {
        const auto it = texts.find(token);
        return it != texts.end() ? it->second : std::u16string();
    };
}

// One text can hold several words, split by semicolon, colon or comma with or without spaces.
// "say" appears under two tokens to test a clash between channels, and "guild" is given by two
// tokens as well.
const std::map<std::uint32_t, std::u16string> kGameTexts{
    {0x4DA4989, u"say ; s"},       {0xDA4AC6C, u"tell,t"},   {0x48CE78C, u"r"},        {0xA48C3E9, u"rt"},
    {0x38453D4, u"party:p"},       {0x3ACBD91, u"y , say"},  {0xAE9AE73, u"e"},        {0x98423C4, u"high"},
    {0x2A035D0, u"modethree"},     {0xCF2A034, u"other"},    {0x38356A4, u"guild"},    {0x356ACA0, u"guild"},
};

TEST(ChatCommandWordsTest, TableHasTheRowsInOrder)
{
    ASSERT_EQ(ChatCommandWordRows().size(), 22u);
    EXPECT_EQ(ChatCommandWordRows().front().token, 0x4DA4989u);
    // The value is widened to ChatChannelMask before the shift, since shifting a 32-bit integer by
    // 32 is undefined.
    EXPECT_EQ(ChatCommandWordRows()[17].channel, ChatChannelMask{0x40} << 32);
    EXPECT_EQ(ChatCommandWordRows().back().channel, ChatChannelMask{0x20} << 32);
    EXPECT_EQ(ChatPlayMode3WordRows().size(), 3u);
    EXPECT_EQ(ChatOtherPlayModeWordRows().size(), 2u);
}

TEST(ChatCommandWordsTest, WordsResolveBehindBothPrefixes)
{
    ChatCommandWords words;
    words.SetPrefixes(u"/", u"");
    words.Build(TextsOf(kGameTexts), true, false);
    struct Case {
        std::u16string word;
        bool found;
        // "say" is listed for 0x10 and again beside "y" for 0x100. The earlier row keeps it, while
        // "y" still gets 0x100. A prefix with no word, or with a space before the word, finds
        // nothing.
        ChatChannelMask channel;
    } const cases[] = {
        {u"/say", true, 0x10},      {u"say", true, 0x10},   {u"/s", true, 0x10},   {u"/t", true, 0x20},
        {u"/p", true, 0x400},       {u"/party", true, 0x400}, {u"/y", true, 0x100}, // "say" stays 0x10
        {u"/high", true, ChatChannelMask{0x20} << 32},        {u"/other", true, 0x800},
        {u"/guild", true, 0x1000},  {u"/modethree", false, 0}, {u"/", false, 0},   {u"", false, 0},
        {u"/ say", false, 0},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a channel found by the case before can't make this one pass.
        ChatChannelMask channel = 0;
        EXPECT_EQ(words.Find(c.word, channel), c.found) << std::string(c.word.begin(), c.word.end());
        if (c.found) {
            EXPECT_EQ(channel, c.channel) << std::string(c.word.begin(), c.word.end());
        }
    }
    EXPECT_TRUE(words.InFirstTellSet(u"/r"));
    EXPECT_TRUE(words.InSecondTellSet(u"rt"));
    // The two tell sets are separate: "r" is only in the first and "rt" only in the second, which
    // later decides the list a target is taken from.
    EXPECT_FALSE(words.InFirstTellSet(u"/rt"));
}

TEST(ChatCommandWordsTest, PlayModeRowsDependOnThePlayer)
{
    ChatCommandWords mode3;
    mode3.SetPrefixes(u"/", u"!");
    // With a player and play mode 3, the mode's own words are added and those of the other modes
    // are left out.
    mode3.Build(TextsOf(kGameTexts), true, true);
    ChatChannelMask channel = 0;
    EXPECT_TRUE(mode3.Find(u"!modethree", channel));
    EXPECT_EQ(channel, 0x80000000u);
    EXPECT_FALSE(mode3.Find(u"/other", channel));

    ChatCommandWords noPlayer;
    noPlayer.SetPrefixes(u"/", u"!");
    // Without a player neither group of mode words is added, even though the mode flag is true.
    // The common rows are still there.
    noPlayer.Build(TextsOf(kGameTexts), false, true);
    EXPECT_FALSE(noPlayer.Find(u"/modethree", channel));
    EXPECT_FALSE(noPlayer.Find(u"/other", channel));
    EXPECT_TRUE(noPlayer.Find(u"/say", channel));
}

// Keeps each line it is given and returns whatever result is set, so a test can play an accepting
// or a refusing connection.
class RecordingRouter final : public ChatLineRouter {
public:
    int SendChatLine(const std::u16string& text, const std::u16string& channelName,
                     const std::u16string& target) override
    {
        sent.push_back({text, channelName, target});
        return result;
    }
    bool GetPreviousSentLine(std::u16string&) override { return false; }
    bool GetNextSentLine(std::u16string&) override { return false; }
    struct Sent {
        std::u16string text, channel, target;
    };
    std::vector<Sent> sent;
    int result = kSendAccepted;
};

class ChatSendStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        words.SetPrefixes(u"/", u"");
        words.Build(TextsOf(kGameTexts), true, false);
        // The tests count on this default being 0x10, which is the channel they expect before any
        // command.
        state.SetSendChannel(kDefaultSendChannel);
    }
    ChatCommandWords words;
    ChatSendState state;
    RecordingRouter router;
    std::unordered_map<ChatChannelMask, std::u16string> names{{0x10, u"Say"}, {0x20, u"Tell"}, {0x400, u"Party"}};
    // Answers only for direction 1, so a lookup the other way finds no name. The two lists give
    // different names, which shows which of them was asked.
    TellNameSource tellNames = [](TellNameList list, int direction, std::u16string& name) {
        if (direction != 1) return false;
        name = list == TellNameList::A ? u"Anna" : u"Bert";
        return true;
    };
};

TEST_F(ChatSendStateTest, CommandWordAloneSwitchesAndAWordWithTextDoesNot)
{
    // A command word followed by text is refused here and the channel stays as it was. Only a word
    // standing alone switches, though blanks and tabs around it are ignored.
    EXPECT_FALSE(state.ApplyChannelCommand(u"/p hello", words, tellNames));
    EXPECT_EQ(state.SendChannel(), 0x10u);
    EXPECT_FALSE(state.ApplyChannelCommand(u"/nothing", words, tellNames));
    EXPECT_TRUE(state.ApplyChannelCommand(u"  /p\t", words, tellNames));
    EXPECT_EQ(state.SendChannel(), 0x400u);
    EXPECT_EQ(state.PreviousChannel(), 0x10u);
}

TEST_F(ChatSendStateTest, TellWordsTakeTheirTargetFromTheirList)
{
    // "/r" sits in the first tell set yet takes its name from the list that is not A, while "/rt"
    // takes Anna from list A.
    EXPECT_TRUE(state.ApplyChannelCommand(u"/r", words, tellNames));
    EXPECT_EQ(state.TellTarget(), u"Bert");
    EXPECT_TRUE(state.ApplyChannelCommand(u"/rt", words, tellNames));
    EXPECT_EQ(state.TellTarget(), u"Anna");
    EXPECT_TRUE(state.ApplyChannelCommand(u"/t", words, tellNames));
    // "/t" belongs to neither tell set, so it selects the tell channel and clears the target left
    // by "/rt".
    EXPECT_EQ(state.TellTarget(), u"");
    // One-shot channels are never saved as the channel to return to.
    EXPECT_EQ(state.PreviousChannel(), 0x10u);
}

TEST_F(ChatSendStateTest, OneShotChannelReturnsAfterSending)
{
    ASSERT_TRUE(state.ApplyChannelCommand(u"/p", words, tellNames));
    // The channel goes from 0x10 to 0x400 with "/p" and then to the tell channel, saving 0x400.
    // The 0x10 saved by "/p" is overwritten, so the return leads to the party channel.
    ASSERT_TRUE(state.ApplyChannelCommand(u"/r", words, tellNames));
    EXPECT_EQ(state.SendInput(u"hi there", &router, names), kSendAccepted);
    ASSERT_EQ(router.sent.size(), 1u);
    EXPECT_EQ(router.sent[0].text, u"hi there");
    EXPECT_EQ(router.sent[0].channel, u"Tell");
    EXPECT_EQ(router.sent[0].target, u"Bert");
    state.AfterSend();
    EXPECT_EQ(state.SendChannel(), 0x400u);
    // The saved channel is used up by the return. That is why the second AfterSend below finds
    // nothing to go back to and leaves 0x400 in place.
    EXPECT_EQ(state.PreviousChannel(), 0u);

    EXPECT_EQ(state.SendInput(u"to the party", &router, names), kSendAccepted);
    EXPECT_EQ(router.sent[1].channel, u"Party");
    EXPECT_EQ(router.sent[1].target, u"") << "only tells carry a target";
    state.AfterSend();
    EXPECT_EQ(state.SendChannel(), 0x400u);
}

TEST_F(ChatSendStateTest, NothingIsSentWithoutTextOrConnection)
{
    // Empty text gives the same result as a missing router, so callers can't tell the two apart by
    // the return value.
    EXPECT_EQ(state.SendInput(u"", &router, names), kSendNoConnection);
    EXPECT_EQ(state.SendInput(u"hello", nullptr, names), kSendNoConnection);
    EXPECT_TRUE(router.sent.empty());
    router.result = kSendRefused;
    // An unknown command word is not stopped by the send state, and the router's own answer is
    // handed back.
    EXPECT_EQ(state.SendInput(u"/nosuch", &router, names), kSendRefused);
}

TEST(ChatLineRouterTest, ListenersHearDeliveredLinesUntilRemoved)
{
    RecordingRouter router;
    std::vector<std::u16string> heard;
    // The listener writes to heard by reference, so heard has to live for as long as lines may be
    // delivered to it.
    const int id = router.AddListener([&](const RoutedChatLine& line) { heard.push_back(line.text); });
    router.Deliver({1, u"one"});
    router.RemoveListener(id);
    router.Deliver({1, u"two"});
    // Delivery happens within the call to Deliver, as the first line is already there without any
    // waiting or pumping.
    EXPECT_EQ(heard, std::vector<std::u16string>{u"one"});
    EXPECT_EQ(router.ListenerCount(), 0u);
}

TEST(ChatLineRouterTest, RegistryRouterWithoutRegistryHasNoConnection)
{
    // The router can be made with no registry present. The lack shows only when it is used, as a
    // result code or false.
    auto router = MakeRegistryChatLineRouter();
    EXPECT_EQ(router->SendChatLine(u"hello", u"", u""), kSendNoConnection);
    std::u16string line;
    EXPECT_FALSE(router->GetPreviousSentLine(line));
}

} // namespace
} // namespace chatui
