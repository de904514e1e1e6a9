#include <gtest/gtest.h>

#include <vector>

#include "CharacterScreenTestKit.h"
#include "core/container/HashMap.h"
#include "core/string/NameHash.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/ui/character/selection/screen/TemplateCharacterScreen.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace charscreentest {

namespace {

CharacterScreenPorts::TemplateEntry Template(DID id, const char16_t* name)
{
    CharacterScreenPorts::TemplateEntry entry;
    entry.id = id;
    entry.name.SetLiteral(RefWString(name), false);
    return entry;
}

} // namespace

class TemplateScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit.ports.templates[TemplateCharacterScreen::kFirstKind] = {Template(0x7E000002, u"Warden"),
                                                                    Template(0x7E000001, u"Archer")};
        kit.ports.templates[TemplateCharacterScreen::kSecondKind] = {Template(0x7E000003, u"Sage")};
        screen = std::make_unique<TemplateCharacterScreen>(kit.ports);
    }
    NoticeTestSources notices;
    ScreenKit kit;
    std::unique_ptr<TemplateCharacterScreen> screen;
};

TEST_F(TemplateScreen, openingShouldSendOneRequestMessageMarkedForTheTemplateScreen)
{
    ASSERT_EQ(kit.ports.requests.size(), 1u);
    ClientRequestMessage& request = *kit.ports.requests[0];
    EXPECT_EQ(request.GetTypeId(), ClientRequestMessage::kTypeId);
    EXPECT_TRUE(request.HasFlag(ClientRequestMessage::kFlagCustomised));
    bool open = false;
    EXPECT_TRUE(request.GetBool(TemplateCharacterScreen::kOpenProperty, open));
    EXPECT_TRUE(open);
}

// An input action of kind 6 flips the first row of its value; another kind or value 0 none.
TEST_F(TemplateScreen, anInputActionShouldFlipTheFirstRowOfItsValue)
{
    UIElement* first = kit.world.Plain(0x7D000001, 0, 0, 20, 20);
    UIElement* second = kit.world.Plain(0x7D000002, 0, 0, 20, 20);
    screen->AddToggleRow(first, 0x10000073);
    screen->AddToggleRow(second, 0x10000073);
    screen->AddToggleRow(second, 0);
    const bool shown = first->IsVisible();
    screen->OnUpdateRequest(TemplateCharacterScreen::kInputKind, 0x10000073);
    EXPECT_NE(first->IsVisible(), shown);
    EXPECT_EQ(second->IsVisible(), shown) << "only the first row of the value flips";
    screen->OnUpdateRequest(7, 0x10000073);
    screen->OnUpdateRequest(TemplateCharacterScreen::kInputKind, 0);
    screen->OnUpdateRequest(TemplateCharacterScreen::kInputKind, 0x10000074);
    EXPECT_NE(first->IsVisible(), shown);
    EXPECT_FALSE(screen->ToggleRowByValue(TemplateCharacterScreen::kInputKind, 0));
    EXPECT_TRUE(screen->ToggleRowByValue(TemplateCharacterScreen::kInputKind, 0x10000073));
    EXPECT_EQ(first->IsVisible(), shown);
}

namespace {

// A player whose notices no source carries here.
Entity* FakePlayer()
{
    alignas(8) static char player[8];
    return reinterpret_cast<Entity*>(player);
}

} // namespace

// The choose button announces the picked template as the group's choice, which the screen
// turns into its request.
TEST_F(TemplateScreen, thePagesShouldFillSortedFromTheTemplateListsAndChooseOnlyAPickedRow)
{
    kit.ports.noticeSource = FakePlayer();
    screen->BuildPages();
    TemplateChoicePage* page = screen->GetChoicePage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetList(TemplateCharacterScreen::kFirstKind).size(), 2u);
    EXPECT_EQ(page->GetList(TemplateCharacterScreen::kFirstKind)[0].id, 0x7E000001u);
    EXPECT_FALSE(page->IsChooseEnabled());
    EXPECT_FALSE(screen->Choose());
    EXPECT_TRUE(kit.ports.prepared.empty());
    // Picking in the second list clears the first list's pick.
    screen->SelectTemplate(TemplateCharacterScreen::kFirstKind, 1);
    screen->SelectTemplate(TemplateCharacterScreen::kSecondKind, 0);
    EXPECT_TRUE(page->IsChooseEnabled());
    EXPECT_TRUE(screen->Choose());
    EXPECT_EQ(kit.ports.prepared, std::vector<DID>{0x7E000003});
    EXPECT_EQ(kit.ports.started, std::vector<DID>{0x7E000003}) << "the scripts hear the template";
    // The request screen follows at the next input update.
    EXPECT_TRUE(screen->IsRequestPending());
    screen->OnUpdateRequest(TemplateCharacterScreen::kInputKind, 0);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{TemplateCharacterScreen::kRequestScreen});
}

TEST_F(TemplateScreen, aNewCharacterShouldPlayWhereAFailureReturnsToTheCharacterScreen)
{
    CharacterDesc made;
    made.id = 0x5000000000000077;
    made.name = RefWString(u"Tem");
    screen->OnCharGenResult(0, &made, 0);
    EXPECT_EQ(kit.ports.played, std::vector<InstanceID>{0x5000000000000077});
    EXPECT_TRUE(kit.frontEnd.screens.empty());
    ASSERT_EQ(kit.frontEnd.characters.size(), 1u);
    screen->OnCharGenResult(0x8CDB0018, nullptr, 99);
    EXPECT_EQ(screen->GetErrorText().GetToken(), 0u);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{TemplateCharacterScreen::kCharacterScreen});
    screen->OnCharGenResult(0x8CDB0017, nullptr, 0);
    EXPECT_EQ(screen->GetErrorText().GetToken(), NameHash("ID_Character_Err_NameInUse"));
}

// The waiting group's count shows; the countdown starts once more than one wait. A cleared
// flag hides the instance button, and the notice button dismisses its notice through the scripts.
TEST_F(TemplateScreen, theWaitCountTheFlagAndTheNoticeButtonShouldShowAndHideTheirParts)
{
    UIElement* root = screen->GetRootElement();
    ASSERT_NE(root, nullptr);
    UIElement* row = FindChildElement(root, TemplateCharacterScreen::kCountdownRow);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsVisible());
    screen->OnWaitCount(1);
    EXPECT_FALSE(row->IsVisible());
    EXPECT_FALSE(screen->IsCountdownShown());
    screen->OnWaitCount(3);
    EXPECT_TRUE(row->IsVisible());
    EXPECT_TRUE(screen->IsCountdownShown());
    UIElement* instance = FindChildElement(root, TemplateCharacterScreen::kInstanceButton);
    screen->OnFlagNotice(true);
    EXPECT_TRUE(instance->IsVisible());
    screen->OnFlagNotice(false);
    EXPECT_FALSE(instance->IsVisible());
    UIMessage click;
    click.type = TemplateCharacterScreen::kActivated;
    click.targetId = TemplateCharacterScreen::kNoticeButton;
    screen->HandleMessage(click);
    EXPECT_FALSE(FindChildElement(root, TemplateCharacterScreen::kNoticeButton)->IsVisible());
    EXPECT_EQ(kit.ports.noticesDismissed, 1);
}

// The player's own entry goes into the own row, never into the member list; the members' and
// the player's picks show the chosen template's name.
TEST_F(TemplateScreen, theMembersShouldGetRowsButThePlayerItsOwnRowAndTheirPicksTheTemplatesNames)
{
    screen->BuildPages();
    TemplateChoicePage& page = *screen->GetChoicePage();
    constexpr InstanceID kPlayer = 0x5000000000000001, kOther = 0x5000000000000101;
    page.OnMembers({{kPlayer, u"Tester"}, {kOther, u"Brindle"}, {kOther, u"Brindle (away)"}}, kPlayer);
    ASSERT_EQ(page.GetMembers().size(), 1u);
    EXPECT_EQ(page.GetMembers()[0].text, u"Brindle (away)");
    EXPECT_EQ(page.GetOwnRow().text, u"Tester");
    page.OnMemberChoice(kOther, 0x7E000003);
    RefWString shown;
    ASSERT_TRUE(page.GetMembers()[0].choice.GetText(shown, false));
    EXPECT_EQ(std::u16string(shown.GetView()), u"Sage");
    // An unknown member's pick changes nothing.
    page.OnMemberChoice(0x5000000000000999, 0x7E000001);
    ASSERT_EQ(page.GetMembers().size(), 1u);
    screen->SelectTemplate(TemplateCharacterScreen::kFirstKind, 0);
    EXPECT_EQ(kit.ports.shownChoices, std::vector<DID>{0x7E000001});
    ASSERT_TRUE(page.GetOwnRow().choice.GetText(shown, false));
    EXPECT_EQ(std::u16string(shown.GetView()), u"Archer");
}

namespace {

std::u16string TextOf(UIElement* parent, UIElementID id)
{
    UIElement* found = FindChildElement(parent, id);
    auto* text = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text == nullptr) return u"(none)";
    const RefWString shown = text->GetText();
    return std::u16string(shown.CStr(), shown.Length());
}

UIElement_ListBox* ListOf(UIElement* page, UIElementID id)
{
    UIElement* found = FindChildElement(page, id);
    return found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

} // namespace

// The screen's pages are built hidden; the choice page opens for the player, its lists show the
// templates as rows sorted by name, each holding its template; a row picked in one list clears the
// other's pick, names the template in the player's own row and enables the choose button; a row
// clicked requests its template. The group's members get rows that show their picks; the close
// button closes the page; the items page lists the scripts' items.
TEST_F(TemplateScreen, thePagesShouldListTheTemplatesTheMembersAndTheItemsAsRows)
{
    using T = TemplateCharacterScreen;
    alignas(8) static char player[8];
    kit.ports.noticeSource = reinterpret_cast<Entity*>(player);
    kit.ports.templateItems = {0x7F000002, 0x7F000001};
    screen->BuildPages();
    for (T::Page page : {T::kChoicePage, T::kItemsPage, T::kInfoPage}) ASSERT_NE(screen->GetPage(page), nullptr);
    EXPECT_TRUE(screen->IsPageOpen(T::kChoicePage));
    EXPECT_FALSE(screen->IsPageOpen(T::kItemsPage));
    EXPECT_FALSE(screen->IsPageOpen(T::kInfoPage));
    UIElement* choice = screen->GetPage(T::kChoicePage);
    UIElement_ListBox* first = ListOf(choice, T::kFirstList);
    UIElement_ListBox* second = ListOf(choice, T::kSecondList);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetItemCount(), 2);
    EXPECT_EQ(TextOf(first->GetItem(0), T::kTemplateRowName), u"Archer");
    EXPECT_EQ(TextOf(first->GetItem(1), T::kTemplateRowName), u"Warden");
    DataID held;
    ASSERT_TRUE(first->GetItem(0)->GetDataIDProperty(T::kTemplateProperty, held));
    EXPECT_EQ(held.did, 0x7E000001u);
    EXPECT_TRUE(IsChildElementDisabled(choice, T::kChooseButton));

    second->SelectIndex(0, false);
    UIMessage changed;
    changed.type = T::kSelectionChanged;
    changed.targetId = T::kSecondList;
    screen->HandleMessage(changed);
    first->SelectIndex(1, false);
    changed.targetId = T::kFirstList;
    screen->HandleMessage(changed);
    EXPECT_EQ(second->GetCurrentItem(), nullptr) << "the other list's pick goes";
    EXPECT_FALSE(IsChildElementDisabled(choice, T::kChooseButton));
    EXPECT_EQ(TextOf(FindChildElement(choice, T::kOwnRow), T::kTemplateRowName), u"Warden");

    screen->GetChoicePage()->OnMembers({{0x5000000000000001, u"Tester"}, {0x5000000000000101, u"Brindle"}},
                                       0x5000000000000001);
    UIElement_ListBox* members = ListOf(choice, T::kMemberList);
    ASSERT_EQ(members->GetItemCount(), 1);
    EXPECT_EQ(TextOf(members->GetItem(0), T::kMemberRowText), u"Brindle");
    EXPECT_EQ(TextOf(FindChildElement(choice, T::kOwnRow), T::kMemberRowText), u"Tester");
    screen->GetChoicePage()->OnMemberChoice(0x5000000000000101, 0x7E000003);
    EXPECT_EQ(TextOf(members->GetItem(0), T::kTemplateRowName), u"Sage");

    UIElement_ListBox* items = ListOf(screen->GetPage(T::kItemsPage), T::kItemList);
    ASSERT_EQ(items->GetItemCount(), 2);
    ASSERT_TRUE(items->GetItem(0)->GetDataIDProperty(T::kItemProperty, held));

    UIMessage click;
    click.type = T::kActivated;
    click.targetId = T::kPages[T::kChoicePage].close;
    screen->HandleMessage(click);
    EXPECT_FALSE(screen->IsPageOpen(T::kChoicePage));
    click.targetId = T::kTemplateRow;
    click.target = first->GetItem(0);
    screen->HandleMessage(click);
    EXPECT_EQ(kit.ports.prepared, std::vector<DID>{0x7E000001}) << "a clicked row requests its template";
}

// The game's option keeps the choice page closed for any player.
TEST(TemplateScreenPlayer, theGamesOptionShouldKeepTheChoicePageClosed)
{
    ScreenKit kit;
    alignas(8) static char player[8];
    kit.ports.noticeSource = reinterpret_cast<Entity*>(player);
    kit.ports.options.insert(TemplateCharacterScreen::kChoiceClosedOption);
    TemplateCharacterScreen screen(kit.ports);
    screen.BuildPages();
    ASSERT_NE(screen.GetPage(TemplateCharacterScreen::kChoicePage), nullptr);
    EXPECT_FALSE(screen.IsPageOpen(TemplateCharacterScreen::kChoicePage));
}

// With the local player there, its instance flag opens the character instance panel and keeps the
// instance button; without the flag the button goes. The panel button opens the panel too.
TEST(TemplateScreenPlayer, theInstanceFlagShouldOpenThePanelOrHideItsButton)
{
    for (bool flagged : {false, true}) {
        SCOPED_TRACE(flagged);
        ScreenKit kit;
        // A player whose notices no source carries here.
        alignas(8) static char player[8];
        kit.ports.noticeSource = reinterpret_cast<Entity*>(player);
        if (flagged) kit.ports.playerFlags.insert(TemplateCharacterScreen::kInstanceFlagProperty);
        TemplateCharacterScreen screen(kit.ports);
        screen.BuildPages();
        EXPECT_EQ(kit.ports.instancePanelsOpened, flagged ? 1 : 0);
        EXPECT_EQ(FindChildElement(screen.GetRootElement(), TemplateCharacterScreen::kInstanceButton)->IsVisible(),
                  flagged);
        UIMessage click;
        click.type = TemplateCharacterScreen::kActivated;
        click.targetId = TemplateCharacterScreen::kInstancePanelButton;
        screen.HandleMessage(click);
        EXPECT_EQ(kit.ports.instancePanelsOpened, flagged ? 2 : 1);
    }
}

// The members notice carries the group as a map of InstanceIDs to texts: the player's own entry
// goes into the own row, the others get rows.
TEST_F(TemplateScreen, theMembersNoticeShouldFillTheRowsFromItsMap)
{
    constexpr InstanceID kPlayer = 0x5000000000000001, kOther = 0x5000000000000101;
    kit.ports.localPlayer = kPlayer;
    HashTable<HashMapNode<std::uint64_t, StringInfo>> members;
    StringInfo own, other;
    own.SetLiteral(RefWString(u"Tester"), false);
    other.SetLiteral(RefWString(u"Brindle"), false);
    members.Insert(kPlayer, own);
    members.Insert(kOther, other);
    screen->BuildPages();
    TemplateChoicePage& page = *screen->GetChoicePage();
    page.RecvNotice_10000456(nullptr, reinterpret_cast<NoticeRecord*>(&members));
    ASSERT_EQ(page.GetMembers().size(), 1u);
    EXPECT_EQ(page.GetMembers()[0].id, kOther);
    EXPECT_EQ(page.GetMembers()[0].text, u"Brindle");
    EXPECT_EQ(page.GetOwnRow().text, u"Tester");
    page.RecvNotice_10000456(nullptr, nullptr);
    EXPECT_EQ(page.GetMembers().size(), 1u) << "no map, no change";
}

// The pages are game panels under the screen: their trees come through the screen from its
// layouts, the group page is the social window's grouping page, each page closes by its close
// button and by the notice that closes every open panel, and the info page opens on its notice.
TEST_F(TemplateScreen, thePagesShouldBePanelsUnderTheScreenBuiltFromTheirLayouts)
{
    using T = TemplateCharacterScreen;
    kit.ports.noticeSource = FakePlayer();
    screen->BuildPages();
    ASSERT_NE(screen->GetGroupPage(), nullptr);
    for (T::Page page : {T::kChoicePage, T::kItemsPage, T::kInfoPage}) {
        SCOPED_TRACE(page);
        GameUIPanel* panel = screen->GetPagePanel(page);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetHost(), screen.get());
        EXPECT_GE(screen->IndexOfChild(panel), 0);
        ASSERT_NE(panel->GetElement(), nullptr);
        EXPECT_EQ(panel->GetElement()->GetElementID(), T::kPages[page].root);
        EXPECT_EQ(panel->GetCloseElementId(), T::kPages[page].close);
        screen->SetPageOpen(page, true);
        EXPECT_TRUE(screen->IsPageOpen(page));
        UIMessage click;
        click.type = T::kActivated;
        click.targetId = T::kPages[page].close;
        screen->HandleMessage(click);
        EXPECT_FALSE(screen->IsPageOpen(page));
    }
    screen->SetPageOpen(T::kChoicePage, true);
    screen->SetPageOpen(T::kItemsPage, true);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(screen->IsPageOpen(T::kChoicePage));
    EXPECT_FALSE(screen->IsPageOpen(T::kItemsPage));
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(T::kPages[T::kInfoPage].root), 0);
    EXPECT_TRUE(screen->IsPageOpen(T::kInfoPage));
}

// Without the local player the choice page waits for it and stays as built; the group's notices
// reach it once the player is there.
TEST_F(TemplateScreen, theChoicePageShouldWaitForTheLocalPlayer)
{
    screen->BuildPages();
    TemplateChoicePage& page = *screen->GetChoicePage();
    EXPECT_FALSE(screen->IsPageOpen(TemplateCharacterScreen::kChoicePage));
    kit.ports.noticeSource = FakePlayer();
    page.RecvNotice_LoginFinished();
    page.OnMembers({{0x5000000000000101, u"Brindle"}}, 0x5000000000000001);
    EXPECT_TRUE(screen->IsPageOpen(TemplateCharacterScreen::kChoicePage)) << "the members open the page";
    ECM_Game80::SendNoticeToSource_10000458(FakePlayer(), 0x00000101, 0x50000000, 0x7E000002);
    RefWString shown;
    ASSERT_TRUE(page.GetMembers()[0].choice.GetText(shown, false));
    EXPECT_EQ(std::u16string(shown.GetView()), u"Warden") << "the player's notices reach the page";
}

// Leaving, by the leave button or by a template's request, ends the scripts' session and resets
// the world.
TEST_F(TemplateScreen, leavingShouldEndTheScriptsSession)
{
    UIMessage click;
    click.type = TemplateCharacterScreen::kActivated;
    click.targetId = TemplateCharacterScreen::kLeaveButton;
    screen->HandleMessage(click);
    EXPECT_EQ(kit.ports.sessionsEnded, 1);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{TemplateCharacterScreen::kCharacterScreen});
    kit.ports.noticeSource = FakePlayer();
    screen->BuildPages();
    screen->SelectTemplate(TemplateCharacterScreen::kFirstKind, 0);
    EXPECT_TRUE(screen->Choose());
    EXPECT_EQ(kit.ports.sessionsEnded, 2);
}

} // namespace charscreentest
