// The roster tab over its elements: the no-organisation state before a roster and after it is
// gone, the roster's arrival and the member notices on the local player, the page controls, the
// header clicks, the filter box, the member-name services and the social window holding the tab.
#include "game/client/ui/social/lists/RosterPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/listing/SocialWindowController.h"
#include "game/client/ui/social/lists/GroupArrangementPanel.h"
#include "shell/client/TriggerScheduler.h"
#include "engine/shared/namefilter/NameFilterSystem.h"

namespace roster_panel_test {

// Arrive numbers its members from kPlayerId upwards, so kAlly is the same id as its second member
// (kPlayerId + 1). In a roster of two or more, a notice about kAlly therefore touches an existing
// member instead of adding one.
constexpr InstanceID kPlayerId = 0x0200000000000001ull, kAlly = 0x0200000000000002ull;

// Window builds these ids and the permission test walks the same list, so an id added here is both
// created and checked for every permission case.
constexpr UIElementID kActionButtons[] = {
    RosterPanel::kPromoteButton, RosterPanel::kRemoveSelfButton, RosterPanel::kSendMessageButton,
    RosterPanel::kInviteButton,  RosterPanel::kDismissButton,    RosterPanel::kRaiseButton,
    RosterPanel::kLowerButton,   RosterPanel::kSpecialButton,    RosterPanel::kMessageEditParts};

// Builds in code the element tree that the panel searches by id. The roster tests call Window
// themselves and pass the result to the panel; SocialWindowController reaches the same tree
// through CreateElementFromMappedLayout.
class RosterRoot final : public UIMainFramework {
public:
    explicit RosterRoot(gameuitest::GameUIElementWorld& elements) : m_elements(elements) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != SocialWindowController::kLayoutKey) return nullptr;
        return Window(id);
    }
    UIElement* Window(UIElementID id)
    {
        using P = RosterPanel;
        UIElement* window = m_elements.Plain(id, 0, 0, 400, 300);
        for (UIElementID part : {P::kNoOrganisationText, P::kNextPage, P::kPreviousPage})
            m_elements.Plain(part, 0, 0, 10, 10, window);
        // The filter box needs a descriptor of its own because it must carry the kFilterOn state,
        // which the filter test switches on before it clicks.
        ElementDesc filter = uitest::MakeDesc(P::kFilterBox, 14, 0, 0, 10, 10);
        uitest::AddStates(filter, {P::kFilterOn});
        m_elements.World().Build(filter, window);
        for (UIElementID part : P::kOrganisationParts) m_elements.Plain(part, 0, 0, 10, 10, window);
        for (UIElementID part : P::kFlagClearParts) m_elements.Plain(part, 0, 0, 10, 10, window);
        for (UIElementID button : kActionButtons) m_elements.Plain(button, 0, 0, 10, 10, window);
        for (UIElementID text : {P::kNameLabel, P::kMessageBox, P::kPageLabel, P::kLeaveButton})
            m_elements.Text(text, u"", window);
        return window;
    }
    // Only clears the caller's pointer and frees nothing. The elements were made through the
    // element world, not by this root.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    gameuitest::GameUIElementWorld& m_elements;
};

// An offline value of 0 sets flags[0], which marks the member as online; any other value clears
// the flag and is kept in groupWord. For example, 120 gives flags[0] false and groupWord 120.
SocialGroupMember RosterEntryOf(InstanceID id, const char16_t* name, std::int32_t offline)
{
    SocialGroupMember member;
    member.memberId = id;
    member.name.SetLiteral(RefWString(name), false);
    member.flags[0] = offline == 0;
    member.groupWord = static_cast<std::uint32_t>(offline);
    return member;
}

std::u16string RosterShownText(UIElement* element)
{
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
}

// Root keeps a reference to elements, so elements must stay declared before it. Each test makes
// its panels as locals, which means they are destroyed before any of these members.
class RosterTab : public ::testing::Test {
protected:
    RosterTab()
    {
        gameuitest::AddGameUIProperties();
        root.SetState(true);
        player = entities.Make(kPlayerId);
        // The local player is in place before any test builds a panel, so RecvNotice_LoginFinished
        // finds the entity to which Arrive and the tests send their notices.
        entities.SetLocalPlayer(player);
    }
    UIElement* Part(RosterPanel& panel, UIElementID id) { return panel.GetHostElement()->FindDescendant(id); }
    // Hands the message straight to the panel and leaves the clicked element's own state alone. A
    // test that depends on that state, as with the filter box, must set it before calling this.
    void Click(RosterPanel& panel, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        panel.HandleMessage(message);
    }
    // An organisation named "Wardens" with n members; the first is the local player.
    void Arrive(std::size_t n, bool flag = false, std::uint32_t permissions = 0)
    {
        // The record lives only in this call and is passed by address, so whatever the tests read
        // afterwards comes from what the panel kept for itself.
        SocialGroupRecord organisation;
        organisation.name.SetLiteral(RefWString(u"Wardens"), false);
        organisation.text2.SetLiteral(RefWString(u"Meet at dusk"), false);
        organisation.flags[0] = flag;
        for (std::size_t i = 0; i < n; ++i) {
            const InstanceID id = kPlayerId + i;
            // The two letters come from the remainder and the quotient of i by 26, which keeps
            // names distinct up to 676 members: 1 gives "Mba" and 27 gives "Mbb".
            std::u16string name = u"M" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                  std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
            // Members with an even index are online and those with an odd index have the offline
            // value 120, so a roster of four has two of each. The local player at index 0 is
            // always online.
            SocialGroupMember member = RosterEntryOf(id, i == 0 ? u"Tester" : name.c_str(), i % 2 == 0 ? 0 : 120);
            // Only the local player's entry receives the permissions, since the action buttons
            // follow the player's own rank and not that of the other members.
            if (i == 0) member.rank.permissions = permissions;
            organisation.AddMember(id, member);
        }
        ECM_Game49::SendNoticeToSource_10000064(AsNoticeEntity(player), &organisation);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    RosterRoot root{elements};
    WorldEntity* player = nullptr;
};

TEST_F(RosterTab, theNoOrganisationStateShowsFromThePlayersArrivalUntilARosterAndAgainWhenItIsGone)
{
    RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
    panel.RecvNotice_LoginFinished();
    EXPECT_EQ(panel.Describe(), "Roster panel: 0 members, empty state shown");
    EXPECT_TRUE(Part(panel, RosterPanel::kNoOrganisationText)->IsVisible());
    for (UIElementID id : RosterPanel::kOrganisationParts) EXPECT_FALSE(Part(panel, id)->IsVisible()) << std::hex << id;
    EXPECT_TRUE(IsElementDisabled(Part(panel, RosterPanel::kNextPage))) << "an empty list is one page";
    EXPECT_TRUE(IsElementDisabled(Part(panel, RosterPanel::kPreviousPage)));
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kPageLabel)), u"");

    // With the flag set, every element of kOrganisationParts must show while every element of
    // kFlagClearParts stays hidden, so the two lists cannot share an id.
    Arrive(3, true);
    EXPECT_EQ(panel.Describe(), "Roster panel: 3 members, organisation shown");
    EXPECT_FALSE(Part(panel, RosterPanel::kNoOrganisationText)->IsVisible());
    for (UIElementID id : RosterPanel::kOrganisationParts) EXPECT_TRUE(Part(panel, id)->IsVisible()) << std::hex << id;
    for (UIElementID id : RosterPanel::kFlagClearParts) EXPECT_FALSE(Part(panel, id)->IsVisible()) << "the flag is set";
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kNameLabel)), u"Wardens");
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kMessageBox)), u"Meet at dusk");

    // This notice has no payload, so the panel has to empty its list and blank both texts by
    // itself. Without that the old name would remain in the label behind the empty state.
    ECM_Game49::SendNoticeToSource_100001C5(AsNoticeEntity(player));
    EXPECT_EQ(panel.Describe(), "Roster panel: 0 members, empty state shown");
    EXPECT_TRUE(Part(panel, RosterPanel::kNoOrganisationText)->IsVisible());
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kNameLabel)), u"");
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kMessageBox)), u"");
}

// The local player going (physics 0x1F) ends the panel's hearing of it and its last-seen
// refresh: a roster that comes afterwards changes nothing.
TEST_F(RosterTab, thePlayersDepartureEndsTheRosterNoticesAndTheRefresh)
{
    // The scheduler must exist before the login notice, because that is the moment when the panel
    // registers the refresh counted below.
    ASSERT_TRUE(TriggerScheduler::Create());
    RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
    panel.RecvNotice_LoginFinished();
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "the last-seen refresh";
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
    // Arrive still sends to the same player entity, so a registration left over from before the
    // departure would show up here as 3 members.
    Arrive(3);
    EXPECT_EQ(panel.Describe(), "Roster panel: 0 members, empty state shown");
    // The panel outlives the scheduler here, as it is destroyed only at the end of the test. The
    // count of 0 checked above means the scheduler no longer holds a trigger of the panel.
    TriggerScheduler::Destroy();
}

// The organisation's message box takes the name filter's message characters (class 64) only.
TEST_F(RosterTab, theMessageBoxTakesOnlyTheMessageCharactersOfTheNameFilter)
{
    auto* table = new NameFilterTable();
    NameFilterRules rules;
    // Letters are the only characters these rules put in class 64, so 'a' is accepted while '['
    // and '7' are refused.
    rules.letterCategories = 64;
    table->SetRules(0, rules);
    NameFilterSystem::SetTableOverride(table);
    RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
    auto* box = dynamic_cast<UIElement_Text*>(Part(panel, RosterPanel::kMessageBox));
    ASSERT_NE(box, nullptr);
    // Made editable first so that the refusals come from the filter and not from a read-only box;
    // the accepted 'a' confirms that typing works at all.
    box->SetEditable(true);
    EXPECT_TRUE(box->TypeCharacter(u'a'));
    EXPECT_FALSE(box->TypeCharacter(u'['));
    EXPECT_FALSE(box->TypeCharacter(u'7')) << "digits are of no message class here";
    // The override is removed before the test gives up its own reference, so the filter system is
    // not left pointing at a table the test has released.
    NameFilterSystem::SetTableOverride(nullptr);
    table->Release();
}

TEST_F(RosterTab, theMemberNoticesOnThePlayerKeepTheCopyAndThePagesCurrent)
{
    RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
    panel.RecvNotice_LoginFinished();
    // Eleven members make two pages and the ten left after the removal below make one, so a page
    // holds ten. Eleven is the smallest roster that enables the next button.
    Arrive(11);
    EXPECT_EQ(panel.GetList().PageCount(), 2u);
    EXPECT_FALSE(IsElementDisabled(Part(panel, RosterPanel::kNextPage)));
    EXPECT_TRUE(IsElementDisabled(Part(panel, RosterPanel::kPreviousPage)));
    EXPECT_NE(RosterShownText(Part(panel, RosterPanel::kPageLabel)), u"") << "two pages show the page label";
    Click(panel, RosterPanel::kNextPage);
    EXPECT_EQ(panel.GetList().PageIndex(), 1u);
    EXPECT_TRUE(IsElementDisabled(Part(panel, RosterPanel::kNextPage)));

    Entity* source = AsNoticeEntity(player);
    // Removes the last member added, index 10, while the second page is shown. Page index 1 no
    // longer exists after that, so the panel must return to index 0 and blank the page label.
    ECM_Game49::SendNoticeToSource_10000080(source, kPlayerId + 10);
    EXPECT_EQ(panel.GetList().PageCount(), 1u);
    EXPECT_EQ(panel.GetList().PageIndex(), 0u) << "the removal on the last page falls back";
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kPageLabel)), u"");

    // This id already belongs to the member "Mba", who is offline. The notice must replace that
    // entry; the level of 40, read back from words[2], shows that the new data arrived.
    SocialGroupMember ally = RosterEntryOf(kAlly, u"Ally", 0);
    ally.words[2] = 40;
    ECM_Game49::SendNoticeToSource_100000D2(source, &ally);
    ASSERT_NE(panel.GetList().Find(kAlly), nullptr);
    EXPECT_EQ(roster_fields::Level(*panel.GetList().Find(kAlly)), 40u) << "the entry copies over the member";
    StringInfo renamed;
    renamed.SetLiteral(RefWString(u"Allie"), false);
    ECM_Game49::SendNoticeToSource_10000007(source, kAlly, &renamed);
    std::u16string name;
    // The lookup is a free function that is given no panel. It answers from the roster of the
    // current one, so it must already see the new name, and an id outside the roster gives false.
    EXPECT_TRUE(LookupRosterMemberName(kAlly, name));
    EXPECT_EQ(name, u"Allie");
    EXPECT_FALSE(LookupRosterMemberName(0x0200000000000099ull, name));

    StringInfo message;
    message.SetLiteral(RefWString(u"New orders"), false);
    ECM_Game49::SendNoticeToSource_10000132(source, &message);
    EXPECT_EQ(RosterShownText(Part(panel, RosterPanel::kMessageBox)), u"New orders");

    // "Allie" is also a roster name by now and "Zed" is not. The call has to merge into the given
    // list, keeping both, adding the other members once and leaving the whole list sorted.
    std::vector<std::u16string> names{u"Allie", u"Zed"};
    EnumerateRosterMemberNames(names);
    EXPECT_EQ(names.front(), u"Allie") << "a listed name is not added twice";
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Allie"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Tester"), 0) << "the local player is left out";
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(RosterTab, headersFlipTheSameColumnAndTheFilterBoxDropsOfflineMembers)
{
    RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
    panel.RecvNotice_LoginFinished();
    Arrive(4);
    // The first click only changes the sort column and leaves the order ascending. The second
    // click lands on the column already in use, and only that flips the direction.
    Click(panel, roster_columns::kName);
    EXPECT_EQ(panel.GetList().SortColumn(), roster_columns::kName);
    EXPECT_FALSE(panel.GetList().Descending()) << "another column keeps the direction";
    Click(panel, roster_columns::kName);
    EXPECT_TRUE(panel.GetList().Descending());

    EXPECT_EQ(panel.GetList().VisibleCount(), 4u);
    // The state is set before the click because the click message does not change it. Members 1
    // and 3 are offline, so the four visible rows drop to two.
    Part(panel, RosterPanel::kFilterBox)->SetState(RosterPanel::kFilterOn);
    Click(panel, RosterPanel::kFilterBox);
    EXPECT_EQ(panel.GetList().VisibleCount(), 2u) << "the two offline members leave";
    // The last argument is the new offline value, and 0 means online. Member 1 had 120 and was
    // filtered out, so the panel must filter again on this notice and not only on a click.
    ECM_Game49::SendNoticeToSource_100000AD(AsNoticeEntity(player), kPlayerId + 1, 0);
    EXPECT_EQ(panel.GetList().VisibleCount(), 3u) << "a member back online returns";

    EXPECT_EQ(panel.GetColumnMode(), 1u);
    // The button steps through the column modes in a ring, from 1 to 2 to 3 and back to 1; 0 is
    // not one of the values.
    for (std::uint32_t expected : {2u, 3u, 1u}) {
        Click(panel, RosterPanel::kColumnModeButton);
        EXPECT_EQ(panel.GetColumnMode(), expected);
    }
}

TEST_F(RosterTab, theFirstPanelAnswersTheNameServicesAndNoneAnswersAfterIt)
{
    std::u16string name;
    {
        RosterPanel first(&root, root.Window(SocialWindowController::kWindow));
        // The second panel is built while the first is alive and must not take over as the current
        // one. It is destroyed first, so nothing is left to answer once the first has gone too.
        RosterPanel second(&root, nullptr);
        EXPECT_EQ(RosterPanel::Current(), &first);
        first.RecvNotice_LoginFinished();
        Arrive(1);
        EXPECT_TRUE(LookupRosterMemberName(kPlayerId, name));
        EXPECT_EQ(second.GetList().MemberCount(), 0u) << "a panel without its elements hears nothing";
    }
    EXPECT_EQ(RosterPanel::Current(), nullptr);
    // The same id was found inside the block above, so this failure comes from there being no
    // panel and not from an unknown member.
    EXPECT_FALSE(LookupRosterMemberName(kPlayerId, name));
    std::vector<std::u16string> names;
    EnumerateRosterMemberNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(RosterTab, theSocialWindowHoldsTheRosterBeforeTheGroupingPage)
{
    // No tree is passed in here: the controller obtains its window from the root by layout key,
    // and the roster page then works on the parts that Window built.
    SocialWindowController social(&root);
    ASSERT_NE(social.GetRosterPage(), nullptr);
    EXPECT_EQ(social.GetPageCount(), 5u);
    EXPECT_NE(social.GetContactListPage(), nullptr);
    EXPECT_NE(social.GetNameListPage(), nullptr);
    EXPECT_NE(social.GetArrangementPage(), nullptr);
    EXPECT_EQ(RosterPanel::Current(), social.GetRosterPage());
    social.RecvNotice_LoginFinished();
    EXPECT_EQ(social.GetRosterPage()->Describe(), "Roster panel: 0 members, empty state shown");
}

// Each permission bit of the player's own rank shows its buttons (a player without a script host
// gets no special button).
TEST_F(RosterTab, thePlayersOwnRankShowsTheButtonsItsPermissionsAllow)
{
    using P = RosterPanel;
    struct Case {
        std::uint32_t permissions;
        std::vector<UIElementID> shown;
    };
    // Each row lists every button that may show, and rows with two bits expect the buttons of
    // both. kSpecialButton is in no row, so it must stay hidden throughout.
    const Case cases[] = {
        {0, {}},
        {P::kMayEditMessage, {P::kSendMessageButton, P::kMessageEditParts}},
        {P::kMayPromote, {P::kPromoteButton, P::kRemoveSelfButton}},
        {P::kMayInvite | P::kMayRaise, {P::kInviteButton, P::kRaiseButton}},
        {P::kMayLower | P::kMayDismiss, {P::kLowerButton, P::kDismissButton}},
    };
    for (const Case& c : cases) {
        // Every case gets a new panel on a newly built tree, so a button shown for one set of
        // permissions cannot carry over into the next.
        RosterPanel panel(&root, root.Window(SocialWindowController::kWindow));
        panel.RecvNotice_LoginFinished();
        Arrive(2, false, c.permissions);
        // All the buttons are checked in both directions, so a permission that shows one too many
        // fails just like one that shows too few.
        for (UIElementID button : kActionButtons) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), button) != c.shown.end();
            EXPECT_EQ(Part(panel, button)->IsVisible(), expected) << std::hex << c.permissions << " " << button;
        }
    }
}

} // namespace roster_panel_test
