/*
 * Tests the controller of the options window from outside, through commands, notices and search
 * text, and then the real services' own answers. The fixture prepares a window with a search field
 * and one page panel, and the host hands it to the controller when asked for the options layout.
 * The controller builds its pages according to the flow panel and the player, so a test sets the
 * services' fields before constructing it. Results are read from the pages and the counts and
 * lists kept by the fakes. The closing tests use a plain OptionsServices with recorded scripts,
 * test entities and stored data.
 */
#include <gtest/gtest.h>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "OptionsTestServices.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

using optionstest::FakeOptionsServices;
using optionstest::OptionsTestSettings;

namespace optionswindow_test {

// A UI root whose options layout is a window made by the test.
class OptionsWindowHost : public UIMainFramework {
public:
    // Any other layout yields null, so the option widgets get no elements of their own and the
    // lists stay empty unless a test appends a row.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        return layoutKey == gmOptionsWindowHandler::kLayoutKey && id == gmOptionsWindowHandler::kWindowId ? window
                                                                                                           : nullptr;
    }
    // The window belongs to the test's world, not to the controller, so this only counts the call
    // and clears the caller's pointer.
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    UIElement* window = nullptr;
    int released = 0;
};

// Hears which windows the options window closes.
class CloseRecorder : public ECM_Game06 {
public:
    // It hears close notices from its construction on, so it has to exist before the window under
    // test is opened.
    CloseRecorder() { ECM_Game06::Subscribe(kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override { closed.push_back(static_cast<std::uint32_t>(id)); }
    std::vector<std::uint32_t> closed;
};

class OptionsWindow : public controltest::ControlTest {
protected:
    OptionsWindow()
    {
        // The window must be in place before a test makes its handler, since the handler takes it
        // from the host.
        host.window = Plain(600, 600, gmOptionsWindowHandler::kWindowId);
        m_world.Build(uitest::MakeDesc(gmOptionsWindowHandler::kSearchFieldId, 16, 0, 0, 100, 20), host.window);
        // This is the panel of the graphics page, whose tab is 0x100004D0. It is the only panel
        // the fixture gives a list, so tests about rows use that page.
        UIElement* graphics = Plain(300, 300, 0x100004D1, host.window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, graphics);
    }
    // The result follows the order of kAllTabs, not the order in which the handler made its pages,
    // so a comparison checks which pages exist and nothing more.
    std::vector<UIElementID> Tabs(const gmOptionsWindowHandler& handler) const
    {
        std::vector<UIElementID> tabs;
        for (UIElementID tab : kAllTabs)
            if (handler.FindPage(tab) != nullptr) tabs.push_back(tab);
        return tabs;
    }
    static constexpr UIElementID kAllTabs[] = {0x100004DD, 0x100004D5, 0x100004D2, 0x100004D0,
                                               0x100004CE, 0x100004DF, 0x10000ED1, 0x10000ECD,
                                               0x10000ED3, 0x100004D9, 0x100004D7};

    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    OptionsWindowHost host;
};

} // namespace optionswindow_test

using namespace optionswindow_test;

TEST_F(OptionsWindow, theFlowPanelAndTheLocalPlayerDecideWhichPagesExist)
{
    struct Case {
        std::uint32_t flow;
        bool player;
        std::size_t pages;
    };
    // With a player the first two flow panels give all 11 pages. Taking the player away from
    // 0x1000000D leaves 8, so three pages depend on it. The next two flow panels give 5 and the
    // last gives none.
    const Case cases[] = {
        {0x1000000D, true, 11}, {0x10000017, true, 11}, {0x1000000D, false, 8},
        {0x10000010, true, 5},  {0x10000005, false, 5}, {0x10000001, true, 0},
    };
    for (const Case& c : cases) {
        services.flowPanel = c.flow;
        services.hasPlayer = c.player;
        gmOptionsWindowHandler handler(&host);
        EXPECT_EQ(handler.GetPages().size(), c.pages) << std::hex << c.flow << " " << c.player;
        // The handler registers itself as the instance while it lives. Each pass destroys its own
        // before the next is made, so after the loop there is none.
        EXPECT_EQ(gmOptionsWindowHandler::Instance(), &handler);
    }
    EXPECT_EQ(gmOptionsWindowHandler::Instance(), nullptr);
}

TEST_F(OptionsWindow, thePlayerPagesFollowOnceTheLoginFinishes)
{
    services.hasPlayer = false;
    gmOptionsWindowHandler handler(&host);
    EXPECT_EQ(handler.FindPage(0x10000ED3), nullptr);
    services.hasPlayer = true;
    // The three pages that need a player are added to the 8 already there. The second notice must
    // not add them again, so the count stays at 11.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(Tabs(handler), std::vector<UIElementID>(std::begin(kAllTabs), std::end(kAllTabs)));
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(handler.GetPages().size(), 11u);
}

TEST_F(OptionsWindow, theOptionsCommandServedByTheElementManagerTogglesTheWindowUntilTheControllerIsGone)
{
    {
        gmOptionsWindowHandler handler(&host);
        // The command goes through the element manager instead of calling the handler directly, so
        // this also checks that the handler is registered for it and that its destruction ends the
        // registration.
        m_world.Manager().ServiceUpdateRequests(gmOptionsWindowHandler::kCommandUpdates,
                                                gmOptionsWindowHandler::kToggleCommand);
        EXPECT_TRUE(handler.IsShown());
        EXPECT_TRUE(handler.GetWindow()->IsVisible());
        m_world.Manager().ServiceUpdateRequests(gmOptionsWindowHandler::kCommandUpdates,
                                                gmOptionsWindowHandler::kToggleCommand);
        EXPECT_FALSE(handler.IsShown());
        EXPECT_EQ(services.keyMapSaves, 1u);
    }
    // Gone, the controller hears no more commands.
    m_world.Manager().ServiceUpdateRequests(gmOptionsWindowHandler::kCommandUpdates,
                                            gmOptionsWindowHandler::kToggleCommand);
    // A save count of 2 here would mean that a destroyed handler had still been reached.
    EXPECT_EQ(services.keyMapSaves, 1u);
}

TEST_F(OptionsWindow, openingClosesTheOtherTwoWindowsAndClosingSavesTheKeyMapOnce)
{
    CloseRecorder recorder;
    gmOptionsWindowHandler handler(&host);
    EXPECT_FALSE(handler.IsShown());
    EXPECT_EQ(services.keyMapSaves, 0u) << "a window that never opened does not save";
    handler.OnUpdateRequest(gmOptionsWindowHandler::kCommandUpdates, gmOptionsWindowHandler::kToggleCommand);
    EXPECT_TRUE(handler.IsShown());
    EXPECT_TRUE(handler.GetWindow()->IsVisible());
    // Opening also prepares the pages, which is what lets their defaults buttons turn off again
    // once every row is back at its default.
    EXPECT_TRUE(handler.ArePagesPrepared());
    // The two other windows are closed by notice, in this order, when this one opens.
    EXPECT_EQ(recorder.closed, (std::vector<std::uint32_t>{0x1000042A, 0x100020EC}));
    handler.OnUpdateRequest(gmOptionsWindowHandler::kCommandUpdates, gmOptionsWindowHandler::kToggleCommand);
    EXPECT_FALSE(handler.IsShown());
    EXPECT_EQ(services.keyMapSaves, 1u);

    // The window can also be opened by a notice that carries its id, with the same effect as the
    // command.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(gmOptionsWindowHandler::kWindowId), 0);
    EXPECT_TRUE(handler.IsShown());
    ECM_Game06::SendNotice_1000004D(0x1234, 0);
    EXPECT_TRUE(handler.IsShown()) << "another window's close";
    // A close with id 0 is obeyed as well, while the foreign id 0x1234 was not. The save count
    // rises by one each time the shown window is hidden, so it is 2 now.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(handler.IsShown());
    EXPECT_EQ(services.keyMapSaves, 2u);
}

TEST_F(OptionsWindow, escapeClosesOnlyBeforeTheGame)
{
    for (std::uint32_t flow : {0x1000000Du, 0x10000010u}) {
        services.flowPanel = flow;
        gmOptionsWindowHandler handler(&host);
        // SetState opens the window without the toggle command, so the escape command is the only
        // one sent. It leaves the window open under 0x1000000D and closes it under 0x10000010.
        handler.SetState(true);
        handler.OnUpdateRequest(gmOptionsWindowHandler::kCommandUpdates, gmOptionsWindowHandler::kEscapeCommand);
        EXPECT_EQ(handler.IsShown(), flow == 0x1000000D) << std::hex << flow;
    }
}

TEST_F(OptionsWindow, aSearchThatMatchesNothingLeavesEveryPageWithoutRows)
{
    settings.AddBool("Render.DistantImposters", true);
    gmOptionsWindowHandler handler(&host);
    gmOptionsPage* graphics = handler.FindPage(0x100004D0);
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->GetList(), nullptr);
    // The widgets' own elements come from layouts this test has none of: give the list a row.
    UIElement* row = Plain(50, 20, 0x7100);
    StringInfo label;
    label.SetLiteral(u"Distant imposters", false);
    MasterProperty* table = MasterProperty::Get();
    if (table->FindDefinition(gmOptionsPage::kRowLabel) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(gmOptionsPage::kRowLabel, PropertyType::StringInfo));
    row->SetStringInfoProperty(gmOptionsPage::kRowLabel, label);
    graphics->GetList()->AppendItem(row);
    // With an empty search the single row stays visible, which shows that the later false comes
    // from the search text and not from an empty list.
    EXPECT_TRUE(graphics->RefilterList());
    UIElement* field = host.window->FindDescendant(gmOptionsWindowHandler::kSearchFieldId);
    StringInfo text;
    text.SetLiteral(u"zzz", false);
    field->SetText(text);
    // "zzz" does not occur in "Distant imposters", so the only row is hidden and the page reports
    // that none is left. ClearSearch brings the row back without the test touching the field.
    handler.ApplySearch();
    EXPECT_FALSE(graphics->RefilterList());
    handler.ClearSearch();
    EXPECT_TRUE(graphics->RefilterList());
}

TEST_F(OptionsWindow, thePreviewStateForcesTheCostlyRowsAndGivesTheirValuesBack)
{
    services.previewPermitted = true;
    services.previewRecord = 0x77;
    gmOptionsWindowHandler handler(&host);
    // This is a reference to the handler's own entries, so the saved values read at the end are
    // those it stored when the preview began.
    const auto& entries = handler.GetPreviewEntries();
    ASSERT_EQ(entries.size(), 14u) << "graphics rows 2 to 6, 8, 12, 16, 17, 21 to 23, 30 and 31";
    for (const auto& entry : entries)
        entry.widget->SetValue(entry.forced + 1);
    // 0x77 equals previewRecord and the preview is permitted, so the state begins and the player
    // flag is set. 0x78 below matches no permitted record, which ends the state, restores the
    // saved values and clears the flag.
    ECM_Game02::SendNotice_1000009A(0x77);
    EXPECT_TRUE(handler.IsPreviewActive());
    EXPECT_TRUE(services.player[gmOptionsWindowHandler::kPreviewPlayerFlag].boolValue);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.widget->GetValue(), entry.forced != 0 ? 1 : 0);
    ECM_Game02::SendNotice_1000009A(0x78);
    EXPECT_FALSE(handler.IsPreviewActive());
    for (const auto& entry : entries)
        EXPECT_EQ(entry.widget->GetValue(), entry.saved);
    EXPECT_FALSE(services.player[gmOptionsWindowHandler::kPreviewPlayerFlag].boolValue);
}

TEST_F(OptionsWindow, withoutTheControllerAGraphicsPageBuildsItsRowsAndRegistersNone)
{
    ASSERT_EQ(gmOptionsWindowHandler::Instance(), nullptr);
    // Rows register for the preview through the controller's instance, and none exists yet, so
    // this page still builds all its 36 widgets but registers nothing.
    gmGraphicsOptionsPage page(&host, host.window, 0x100004D1, true);
    EXPECT_EQ(page.GetWidgets().size(), 36u);
    gmOptionsWindowHandler handler(&host);
    // The standalone page is still alive here, yet the count is 14 and not 28.
    EXPECT_EQ(handler.GetPreviewEntries().size(), 14u) << "only the controller's own pages register";
}

TEST_F(OptionsWindow, theSearchFieldRefusesSquareBracketsAndTakesOtherText)
{
    auto* table = new NameFilterTable();
    NameFilterRules rules;
    // Letters and other printable characters are both put into the search-text class, so the name
    // filter alone would not explain why the brackets are refused.
    rules.letterCategories = rules.printableCategories = 128;
    table->SetRules(0, rules);
    NameFilterSystem::SetTableOverride(table);
    gmOptionsWindowHandler handler(&host);
    // The cast yields null if the element is missing or is no text element, so the assertion below
    // covers both cases.
    auto* field = dynamic_cast<UIElement_Text*>(host.window->FindDescendant(gmOptionsWindowHandler::kSearchFieldId));
    ASSERT_NE(field, nullptr);
    field->SetEditable(true);
    EXPECT_FALSE(field->TypeCharacter(u'['));
    EXPECT_FALSE(field->TypeCharacter(u']'));
    EXPECT_TRUE(field->TypeCharacter(u's'));
    NameFilterSystem::SetTableOverride(nullptr);
    table->Release();
}

TEST_F(OptionsWindow, selectingTheOpenTabAgainClosesTheWindowWhenItsPageHasNoRows)
{
    // The tab control and its button are built before the handler, so that they are already in the
    // window when it starts.
    auto* tabs = Make<UIElement_TabControl>(600, 30, gmOptionsWindowHandler::kTabMenuId, host.window);
    ASSERT_NE(tabs, nullptr);
    Plain(50, 20, 0x100004D0, tabs);
    gmOptionsWindowHandler handler(&host);
    // The first notice opens the window on the graphics tab. The second names the tab already
    // open, and as the page has no rows to show, the window closes instead of staying up empty.
    ECM_Game15::SendNotice_10000004(0x100004D0);
    EXPECT_TRUE(handler.IsShown());
    EXPECT_EQ(tabs->GetCurrentButton(), 0x100004D0u);
    ECM_Game15::SendNotice_10000004(0x100004D0);
    EXPECT_FALSE(handler.IsShown()) << "the graphics page has no rows here";
}

// The in-game window shows its settings' values from its making on, whether the login had
// finished before (no login notice comes then) or finishes after.
TEST_F(OptionsWindow, theInGameWindowShowsTheSettingsValuesWhetherTheLoginFinishedBeforeOrAfter)
{
    // The variable holds 2 out of four choices, so a correctly loaded menu shows index 2. The
    // setting is registered before any handler exists, so the pages can find it while they are
    // built.
    settings.AddEnum("Render.TextureFiltering", 2, {"a", "b", "c", "d"}, {0x11, 0x12, 0x13, 0x14});
    // The negative results tell the failures apart: -2 means no graphics page, -3 no menu for this
    // option, and -1 a menu that has not been loaded yet.
    const auto shownFiltering = [](const gmOptionsWindowHandler& handler) -> std::int32_t {
        const gmOptionsPage* graphics = handler.FindPage(0x100004D0);
        if (graphics == nullptr) return -2;
        for (const auto& widget : graphics->GetWidgets())
            if (gmOptionDropDown* menu = widget != nullptr ? widget->AsDropDown() : nullptr)
                if (menu->GetOptionName().Equals(RefString("Render.TextureFiltering"), false))
                    return menu->IsInitialised() ? menu->GetShownIndex() : -1;
        return -3;
    };
    // In the first pass the player is present, so the values must be loaded during construction,
    // with no notice sent. In the second pass the menu stays uninitialised until the login notice
    // arrives.
    for (const bool playerFirst : {true, false}) {
        services.hasPlayer = playerFirst;
        gmOptionsWindowHandler handler(&host);
        if (!playerFirst) {
            EXPECT_EQ(shownFiltering(handler), -1) << "nothing is shown before the login finishes";
            services.hasPlayer = true;
            ECM_Session::SendNotice_LoginFinished();
        }
        EXPECT_EQ(shownFiltering(handler), 2) << (playerFirst ? "login before the window" : "login after");
    }
}

// The options' own answers reach the game: the microphone test is script 0x01260001 with 53, the
// restricted choice 0x100001B1 is the scripts' 0x09E7000C, and without a record or a player no
// preview is allowed.
TEST(OptionsServiceDefaults, theMicrophoneTestAndTheRestrictedChoiceAskTheScripts)
{
    // This is the base class itself and not the fake, so its calls go out to the scripts, where
    // the recorder catches them.
    OptionsServices defaults;
    ScriptCallRecorder scripts;
    defaults.RunMicrophoneTestScript();
    EXPECT_EQ(scripts.calledId, 0x01260001u);
    ASSERT_EQ(scripts.pushed.size(), 1u);
    EXPECT_EQ(scripts.pushed[0].AsInt(), 53);
    for (const bool allowed : {true, false}) {
        // The recorder returns this value as the script's result, and the answer has to follow it
        // both ways; a fixed true or false would fail one of the passes.
        scripts.results = {InterpValue::MakeBool(allowed)};
        EXPECT_EQ(defaults.IsRestrictedChoiceAllowed(), allowed);
        EXPECT_EQ(scripts.calledId, 0x09E7000Cu);
    }
    EXPECT_FALSE(defaults.RecordAllowsPreview(InvalidDID));
    EXPECT_FALSE(defaults.PlayerRecordAllowsPreview()) << "no player";
}

// A record allows the preview by its bool 0x10001B38; the player's record is the one its DataID
// property 146 names.
TEST(OptionsServiceDefaults, aRecordAllowsThePreviewByItsFlagAndThePlayersRecordIsItsProperty146)
{
    gameuitest::GameUIEntityWorld world;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10001B38, PropertyType::Bool));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(146, PropertyType::UInt32));
    // Both ids are counted from the base of data type 50, so the two records are neighbours of the
    // same type. One has the flag set to true and the other has it present but false.
    const DID kAllows = DataTypeRegistry::GetBaseDID(50) + 0xB38, kRefuses = kAllows + 1;
    PropertyCollection allows, refuses;
    allows.SetBool(0x10001B38, true);
    refuses.SetBool(0x10001B38, false);
    world.PutDataObject(kAllows, allows);
    world.PutDataObject(kRefuses, refuses);
    OptionsServices defaults;
    EXPECT_TRUE(defaults.RecordAllowsPreview(kAllows));
    EXPECT_FALSE(defaults.RecordAllowsPreview(kRefuses));
    WorldEntity* player = world.Make(0x0200000000000001ull);
    world.SetLocalPlayer(player);
    // The player exists but has no property 146 yet, so there is no record to look up and the
    // answer is no.
    EXPECT_FALSE(defaults.PlayerRecordAllowsPreview()) << "the player names no record";
    PropertyValue record(146);
    ASSERT_TRUE(record.SetUInt(kAllows));
    // Once the property names the allowing record, the same question is answered yes: the player
    // leads to the record, and the record to its flag.
    ASSERT_TRUE(EntityProperties::Set(player, record));
    EXPECT_TRUE(defaults.PlayerRecordAllowsPreview());
}

// The high-detail textures are missing until the database has their data object 0x01080000.
TEST(OptionsServiceDefaults, theHighDetailTexturesAreMissingUntilTheDatabaseHasTheirObject)
{
    gameuitest::GameUIEntityWorld world;
    OptionsServices defaults;
    EXPECT_TRUE(defaults.IsTextureDataMissing());
    // Storing an object under this id is enough to change the answer; the four bytes are only
    // filler for the test.
    world.PutStored(0x01080000, {1, 2, 3, 4});
    EXPECT_FALSE(defaults.IsTextureDataMissing());
}
