/*
 * Checks how the list of private conversations orders, finds, selects, fills and removes its
 * entries. The tests drive a real list and read the outcome from its count, its selection and the
 * lines in each pane. A tell is matched by partner id, then by name without regard to case;
 * failing both, it makes a conversation or falls to the general one at index 0, depending on the
 * last argument. Most tests set no texts, and plain "name: text" lines are then expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversations.h"

namespace tell_conversations_test {

using chatui::TellConversation;
using chatui::TellConversations;

// Keeps the reply targets and focus requests that the list sends to its manager, in call order, so
// a test can read the latest target.
class RecordingManager final : public chatui::CountingChatWindowManager {
public:
    RecordingManager() : CountingChatWindowManager(10) {}
    void SetReplyTarget(std::uint64_t channel, const std::u16string& name) override
    {
        replies.emplace_back(channel, name);
    }
    void FocusPrimaryInput() override { ++focused; }
    std::vector<std::pair<std::uint64_t, std::u16string>> replies;
    int focused = 0;
};

std::vector<std::u16string> Names(const TellConversations& list)
{
    std::vector<std::u16string> names;
    list.CollectPartnerNames(names);
    return names;
}

// Gives an empty string for a null conversation or an empty pane, so a failed lookup shows as an
// unequal text and not as a crash.
std::u16string LastLine(const TellConversation* entry)
{
    return entry != nullptr && !entry->pane.Lines().empty() ? entry->pane.Lines().back().text : std::u16string();
}

TEST(TellConversations, keepTheGeneralConversationFirstAndTheOthersInOrdinalOrder)
{
    // The name zz General would come last if it were sorted, so its place at index 0 shows that it
    // stays outside the order. The rest go by code unit: B (0x42), M (0x4D), b (0x62), which puts
    // bren after Mira.
    TellConversations list(u"zz General");
    list.AddConversation(u"Mira", 2, false, false);
    list.AddConversation(u"Bren", 3, false, false);
    list.AddConversation(u"bren", 4, false, false);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"zz General", u"Bren", u"Mira", u"bren"}));
    EXPECT_TRUE(list.ConversationAt(0)->closeHidden);
    // Names that differ in case are one conversation when looked up.
    EXPECT_EQ(list.FindByName(u"MIRA"), list.ConversationAt(2));
    EXPECT_EQ(list.FindByName(u"BREN"), list.ConversationAt(1));
}

TEST(TellConversations, giveTheSelectedPartnerAsReplyTargetButNoNameForTheGeneralOne)
{
    RecordingManager manager;
    TellConversations list(u"General");
    list.SetManager(&manager);
    TellConversation* mira = list.AddConversation(u"Mira", 2, false, false);
    chatui::ChatChannelMask channel = 0;
    std::u16string name = u"unchanged";
    // Before a partner is selected the call still succeeds and sets the channel, but leaves the
    // name as the caller passed it.
    ASSERT_TRUE(list.GetReplyTarget(channel, name));
    EXPECT_EQ(channel, chatui::kTellChannel);
    EXPECT_EQ(name, u"unchanged");
    list.SelectByIndex(1, true);
    EXPECT_EQ(list.Selected(), mira);
    EXPECT_EQ(manager.focused, 1);
    ASSERT_FALSE(manager.replies.empty());
    EXPECT_EQ(manager.replies.back(), std::make_pair(std::uint64_t{0x20}, std::u16string(u"Mira")));
    // Opening a known name selects it; an unknown one is added.
    EXPECT_TRUE(list.OpenConversation(0, u"GENERAL", true));
    EXPECT_EQ(list.Selected(), list.ConversationAt(0));
    EXPECT_TRUE(list.OpenConversation(7, u"Ash", true));
    EXPECT_EQ(list.Selected()->partnerName, u"Ash");
    EXPECT_EQ(manager.focused, 2);
}

TEST(TellConversations, routeTellsByPartnerThenByNameElseToTheGeneralOneWithoutAutoCreate)
{
    TellConversations list(u"General");
    // The last argument forbids new conversations, so both senders land in the general one. The
    // fourth marks a received tell; false there means a sent one.
    list.RouteTell(11, u"Ash", u"hi", true, false);
    list.RouteTell(12, u"Bren", u"yo", true, false);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.ConversationAt(0)->pane.Lines().size(), 2u);
    EXPECT_EQ(list.ConversationAt(0)->partnerName, u"Bren") << "the first conversation takes the latest sender";

    TellConversations creating(u"General");
    creating.RouteTell(11, u"Ash", u"hi", true, true);
    ASSERT_EQ(creating.Count(), 2u);
    TellConversation* ash = creating.ConversationAt(1);
    EXPECT_EQ(LastLine(ash), u"Ash: hi");
    EXPECT_TRUE(ash->highlighted) << "a line in a conversation that is not selected";
    // The same partner under a new name: the conversation takes the name.
    creating.RouteTell(11, u"Ashen", u"again", true, true);
    EXPECT_EQ(creating.Count(), 2u);
    EXPECT_EQ(ash->partnerName, u"Ashen");
    // A conversation found by name learns the partner's id.
    creating.AddConversation(u"Cal", 0, false, false);
    // Cal starts with id 0, so only the name can match here. Id 13 is then stored even though the
    // tell is a sent one.
    creating.RouteTell(13, u"cal", u"x", false, true);
    EXPECT_EQ(creating.FindByName(u"Cal")->partnerId, 13u);
}

TEST(TellConversations, tellsThatComeWithANameOnlyKeepOneConversationAPartner)
{
    // The chat service names the partners of its private lines without ids.
    TellConversations list(u"General");
    // Id 0 means no id and must not serve as a lookup key: otherwise Bren's line would land in
    // Ash's conversation.
    list.RouteTell(0, u"Ash", u"hi", true, true);
    list.RouteTell(0, u"Bren", u"yo", true, true);
    list.RouteTell(0, u"ash", u"again", true, true);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(LastLine(list.FindByName(u"Ash")), u"ash: again");
    EXPECT_EQ(LastLine(list.FindByName(u"Bren")), u"Bren: yo");
    // A partner known by id keeps it when a line comes by name.
    list.RouteTell(21, u"Bren", u"id", true, true);
    list.RouteTell(0, u"Bren", u"name", true, true);
    EXPECT_EQ(list.FindByName(u"Bren")->partnerId, 21u);
}

TEST(TellConversations, aSentTellShowsTheLocalPlayerAsItsSenderAndNothingWithoutOne)
{
    TellConversations list(u"General");
    chatui::TellLineTexts texts;
    texts.conversationLine = [](std::uint64_t id, const std::u16string& sender, const std::u16string& text) {
        return sender + u"#" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)) + u": " + text;
    };
    bool playerExists = false;
    // Fills both outputs even when it returns false, so only the return value tells the list that
    // there is no player. The flag is captured by reference and can be flipped later.
    texts.localPlayer = [&](std::uint64_t& id, std::u16string& name) {
        id = 7;
        name = u"Me";
        return playerExists;
    };
    list.SetTexts(texts);
    list.RouteTell(11, u"Ash", u"hi", true, true);
    TellConversation* ash = list.FindByName(u"Ash");
    ASSERT_NE(ash, nullptr);
    EXPECT_EQ(LastLine(ash), u"Ash#1: hi");
    const std::size_t lines = ash->pane.Lines().size();
    list.RouteTell(11, u"Ash", u"lost", false, true);
    EXPECT_EQ(ash->pane.Lines().size(), lines) << "no local player: the sent tell shows nothing";
    playerExists = true;
    list.RouteTell(11, u"Ash", u"hello", false, true);
    EXPECT_EQ(LastLine(ash), u"Me#7: hello");
}

TEST(TellConversations, aGoneStatusNeverRemovesTheGeneralConversation)
{
    TellConversations list(u"General");
    chatui::TellLineTexts texts;
    texts.statusLine = [](const std::u16string& name, std::int32_t status) {
        return name + u" status " + std::u16string(1, static_cast<char16_t>(u'0' + status % 10));
    };
    list.SetTexts(texts);
    // With no new conversations allowed the general one takes the name A, so the status below does
    // point at it. It must get a status line and stay, since later tells still need it as their
    // fallback.
    list.RouteTell(11, u"A", u"hi", true, false);
    ASSERT_EQ(list.ConversationAt(0)->partnerName, u"A");
    list.OnTellStatus(11, u"A", chatui::kTellStatusGone);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(LastLine(list.ConversationAt(0)), u"A status 4");
    list.RouteTell(12, u"B", u"still here", true, false);
    EXPECT_EQ(LastLine(list.ConversationAt(0)), u"B: still here");

    // A partner's own conversation goes, and leaves none selected.
    TellConversations creating(u"General");
    creating.RouteTell(11, u"A", u"hi", true, true);
    creating.SelectByIndex(1, false);
    // RemoveConversation with true moves the selection to the first entry, but a partner who is
    // gone leaves it null. Callers must expect a null Selected() while the list still has entries.
    creating.OnTellStatus(11, u"a", chatui::kTellStatusGone);
    EXPECT_EQ(creating.Count(), 1u);
    EXPECT_EQ(creating.Selected(), nullptr);
    // Other statuses become status lines of the partner's conversation.
    creating.RouteTell(12, u"B", u"hi", true, true);
    creating.OnTellStatus(12, u"B", 25);
    EXPECT_EQ(creating.ConversationAt(1)->pane.Lines().size(), 2u);
}

TEST(TellConversations, aRemovedConversationLeavesNoPartnerIdBehindEvenAfterItsPartnerChanged)
{
    TellConversations list(u"General");
    list.RouteTell(11, u"Ash", u"hi", true, true);
    // The same name under another id: the conversation now answers to both ids.
    list.RouteTell(12, u"Ash", u"again", true, true);
    ASSERT_EQ(list.Count(), 2u);
    // The status comes under the second id, yet the entry for 11 has to go too: a leftover one
    // would lead the next tell to a conversation that is no longer in the list.
    list.OnTellStatus(12, u"Ash", chatui::kTellStatusGone);
    ASSERT_EQ(list.Count(), 1u);
    // The first id no longer leads to the removed conversation: a new one is made.
    list.RouteTell(11, u"Ash", u"back", true, true);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(LastLine(list.ConversationAt(1)), u"Ash: back");
}

TEST(TellConversations, closingTheSelectedOneSelectsTheFirstAndRemovingAllEmptiesTheList)
{
    TellConversations list(u"General");
    TellConversation* ash = list.AddConversation(u"Ash", 2, false, true);
    list.AddConversation(u"Bren", 3, false, false);
    ASSERT_EQ(list.Selected(), ash);
    EXPECT_TRUE(list.RemoveConversation(ash, true));
    EXPECT_EQ(list.Selected(), list.ConversationAt(0));
    EXPECT_FALSE(list.RemoveConversation(nullptr, true));
    EXPECT_TRUE(list.RemoveAllConversations());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Selected(), nullptr);
    // Without conversations a tell is dropped.
    list.RouteTell(4, u"Cal", u"lost", true, false);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(TellConversations, takeNoNewConversationWithoutACapacity)
{
    // Only the check answers no here: AddConversation itself worked in the tests above on lists
    // built without a capacity.
    EXPECT_FALSE(TellConversations(u"General").CanAddConversation());
    // The capacity counts the general conversation: 1 of 2 leaves room, and Ash makes it 2 of 2.
    TellConversations list(u"General", 2);
    EXPECT_TRUE(list.CanAddConversation());
    list.AddConversation(u"Ash", 2, false, false);
    EXPECT_FALSE(list.CanAddConversation());
}

} // namespace tell_conversations_test
