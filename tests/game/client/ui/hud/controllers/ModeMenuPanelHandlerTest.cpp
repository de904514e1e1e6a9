// The mode menu: the entries that follow the player's mode, the closing modes, the commands its
// entries and the open notices run, and the notices for other windows that change nothing.
#include "game/client/ui/hud/controllers/ModeMenuPanelHandler.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "../../../../../support/script/ScriptStubProbe.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/mask/MaskRequestPanels.h"
#include "game/client/ui/requests/mask/RequestStatusPanel.h"

namespace mode_menu_test {

using uitest::MakeDesc;
using uitest::UIWorld;
using M = ModeMenuPanelHandler;

// Scripts other than this one may also be recorded while a menu is used, so CommandsRun picks out
// the calls with this id before comparing arguments.
constexpr std::uint32_t kCommandScript = 0x01260001;

// The property id is written twice by the callers, once as the member's key and once inside the
// value, and both have to agree for the entry structs built below.
PropertyValue Word(PropertyID id, std::uint32_t value)
{
    PropertyValue word(id);
    word.SetInlineWord(value);
    return word;
}

// A content element of one of the three content classes, counting what the panel asks of it.
template <std::uint32_t ClassId>
class FakeContent final : public UIElement, public ModeMenuContent {
public:
    FakeContent(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc) { return new FakeContent(layout, desc); }
    // The class number is a template argument, so each of the three fakes answers only for its own
    // content class and leaves other numbers to UIElement. That lets one template stand in for
    // three different pages.
    UIElement* IsA(std::uint32_t classNumber) override { return classNumber == ClassId ? this : UIElement::IsA(classNumber); }
    void RefreshContent() override { ++refreshes; }
    // The pointer is only kept for comparison. The fake never calls the handler and does not own
    // it.
    void SetModeMenuHandler(UIMessageHandler* handler) override { this->handler = handler; }
    // Values are appended, not overwritten, so a test can tell one delivery from two: a single
    // notice of 77 must leave exactly {77}.
    void ReceiveModeValue(std::int32_t value) override { values.push_back(value); }
    int refreshes = 0;
    UIMessageHandler* handler = nullptr;
    std::vector<std::int32_t> values;
};
using FirstContent = FakeContent<M::kFirstContentClass>;
using SecondContent = FakeContent<M::kSecondContentClass>;
using ThirdContent = FakeContent<M::kThirdContentClass>;

// The panel: its close button and a menu pairing each entry with a page.
class ModeMenuRoot : public UIMainFramework {
public:
    explicit ModeMenuRoot(UIWorld& world) : m_world(world) {}
    // Anything but the mode menu's own layout key and panel id yields null, so the panel is built
    // only if the handler asks with both constants. The whole tree is ready when this returns,
    // which lets the handler look up its children at once.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != M::kLayoutKey || id != M::kPanel) return nullptr;
        UIElement* panel = m_world.Build(MakeDesc(id, 14, 30, 40, 300, 200));
        m_world.Build(MakeDesc(M::kClose, 9, 280, 0, 20, 20), panel);
        UIElement* menu = m_world.Build(MakeDesc(M::kMenu, UIElement_TabControl::kClassNumber, 0, 0, 300, 200), panel);
        PropertyValue list(tabprop::kEntries);
        // Each row pairs a button with its page and the page's class. kEntryC gets a plain element
        // of class 14 and not a content class, so only three of the four pages are contents. The
        // pairing also gives the result for a notice naming a page: kThirdContent leads to the
        // button kEntryD.
        const std::pair<UIElementID, std::pair<UIElementID, std::uint32_t>> pairs[] = {
            {M::kEntryA, {M::kFirstContent, M::kFirstContentClass}},
            {M::kEntryB, {M::kSecondContent, M::kSecondContentClass}},
            {M::kEntryC, {M::kExtraChild, 14}},
            {M::kEntryD, {M::kThirdContent, M::kThirdContentClass}}};
        for (const auto& [button, page] : pairs) {
            // Button and page are both direct children of the menu; the link between them exists
            // only in the entry list built below, not in the tree.
            m_world.Build(MakeDesc(button, 9, 0, 0, 20, 20), menu);
            m_world.Build(MakeDesc(page.first, page.second, 0, 20, 100, 100), menu);
            PropertyValue entry(tabprop::kEntry);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, Word(tabprop::kButton, button));
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, Word(tabprop::kPage, page.first));
            list.Append(entry);
        }
        // The list is set after the loop, when every button and page it names by id already exists
        // under the menu. Set earlier, it would name children that cannot be found yet.
        menu->SetProperty(list);
        return panel;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared. The elements were built through the shared
        // UIWorld, and nothing is deleted here.
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

// Supplies what a menu needs before it is constructed: element factories, property definitions, a
// local player and a recorder for script calls. Each test builds its own menu on root, since the
// menu creates its panel in its constructor.
class ModeMenuPanelHandlerTest : public ::testing::Test {
protected:
    // With the game's own classes, the contents are the request panels the class table names.
    explicit ModeMenuPanelHandlerTest(bool gameClasses = false)
    {
        // Factories have to be registered before a test constructs a menu, because ModeMenuRoot
        // builds its elements by class number at that moment.
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        if (gameClasses) {
            RegisterGameUIFactories(&world.Manager());
        } else {
            // The fakes take the same three class numbers that the game's request panels would
            // use, so a fixture has either the fakes or the real panels, never both.
            world.Manager().RegisterElementFactory(M::kFirstContentClass, &FirstContent::Create);
            world.Manager().RegisterElementFactory(M::kSecondContentClass, &SecondContent::Create);
            world.Manager().RegisterElementFactory(M::kThirdContentClass, &ThirdContent::Create);
        }
        MasterProperty* table = MasterProperty::Get();
        gameuitest::AddGameUIProperties();
        using D = std::pair<PropertyID, PropertyType>;
        // An id is defined only when the table has no definition for it, so one that is already
        // there is kept. kMode is in the list because SetMode writes it on the player.
        for (auto [id, type] : {D{tabprop::kEntries, PropertyType::Array}, D{tabprop::kEntry, PropertyType::Struct},
                                D{tabprop::kButton, PropertyType::Enum}, D{tabprop::kPage, PropertyType::Enum},
                                D{M::kMode, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        root.SetState(true);
        // SetMode writes to this same entity, and the menu is expected to follow the local
        // player's mode, so the player is made local before any menu exists.
        player = entities.Make(0x1000);
        entities.SetLocalPlayer(player);
        // Runs for each recorded script call and notes the script id with its first pushed value,
        // read as signed. A call with nothing pushed is stored with -1, so it still counts as a
        // call; a command pushing 233 is stored as {kCommandScript, 233}.
        scripts.duringCall = [this] {
            commands.emplace_back(scripts.calledId,
                                  scripts.pushed.empty() ? -1 : static_cast<std::int32_t>(scripts.pushed.front().value));
        };
    }
    // Tests using this do not call UpdateMenu afterwards, so they also check that the property
    // change alone reaches the menu.
    void SetMode(std::uint32_t mode) { gameuitest::GameUIEntityWorld::SetEnum(player, M::kMode, mode); }
    std::vector<std::int32_t> CommandsRun() const
    {
        std::vector<std::int32_t> run;
        for (const auto& [id, argument] : commands)
            if (id == kCommandScript) run.push_back(argument);
        return run;
    }
    // The message goes straight to the menu's handler, without any hit test. An entry can
    // therefore be clicked even while it is hidden, which the command test uses to click all four
    // entries in one mode.
    static void Click(M& menu, UIElementID id)
    {
        UIMessage click;
        click.type = M::kClickMessage;
        click.targetId = id;
        click.target = menu.GetPanel()->FindDescendant(id);
        menu.HandleMessage(click);
    }
    // Reports the element's own visibility: entries can count as shown while the panel itself is
    // closed. The id must exist under the panel, as the lookup result is used unchecked.
    static bool Shown(const M& menu, UIElementID id) { return menu.GetPanel()->FindDescendant(id)->IsVisible(); }

    NoticeTestSources sources;
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    // root keeps a reference to world, so world has to stay declared before it.
    ModeMenuRoot root{world};
    ScriptCallRecorder scripts;
    std::vector<std::pair<std::uint32_t, std::int32_t>> commands;
    WorldEntity* player = nullptr;
};

TEST_F(ModeMenuPanelHandlerTest, startsClosedAndHandsItselfToTheSecondContent)
{
    M menu(&root);
    ASSERT_NE(menu.GetPanel(), nullptr);
    ASSERT_NE(menu.GetMenu(), nullptr);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(menu.GetPanel()->IsVisible());
    auto* second = dynamic_cast<SecondContent*>(menu.GetPanel()->FindDescendant(M::kSecondContent));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->handler, &menu);
}

// A data set without the menu's window: the panel never counts as open, so the owner of the game
// windows does not report it open to Escape for good.
TEST_F(ModeMenuPanelHandlerTest, withoutItsWindowThePanelNeverCountsAsOpen)
{
    // A plain handler stands in for ModeMenuRoot and supplies no layout, so the menu is
    // constructed without a panel.
    UIMessageHandler bare(nullptr);
    M menu(&bare);
    ASSERT_EQ(menu.GetPanel(), nullptr);
    EXPECT_FALSE(menu.GetShownByte());
    // Asking for the open state explicitly is the strongest case: even then the byte must stay
    // false, because there is no panel to show.
    menu.SetState(true);
    EXPECT_FALSE(menu.GetShownByte());
}

// Mode values outside 1 to 7, and 4, count as not active.
TEST_F(ModeMenuPanelHandlerTest, theEntriesShownFollowWhetherTheModeIsActive)
{
    M menu(&root);
    const struct {
        std::uint32_t mode;
        bool active;
    } cases[] = {{0, false}, {1, true}, {3, true}, {4, false}, {7, true}, {8, false}, {0xFFFFFFFF, false}};
    // The panel stays closed throughout, so only the entries are under test. 4 is the gap inside
    // the active range, 8 lies just above it, and 0xFFFFFFFF guards against a range check done
    // with signed values.
    for (const auto& c : cases) {
        EXPECT_EQ(M::IsModeActive(c.mode), c.active) << c.mode;
        gameuitest::GameUIEntityWorld::SetEnum(player, M::kMode, c.mode);
        menu.UpdateMenu();
        EXPECT_EQ(Shown(menu, M::kEntryB), c.active) << c.mode;
        EXPECT_EQ(Shown(menu, M::kEntryA), !c.active) << c.mode;
        EXPECT_EQ(Shown(menu, M::kEntryC), !c.active) << c.mode;
    }
}

TEST_F(ModeMenuPanelHandlerTest, modeFourAlwaysClosesAndModeZeroClosesOnlyAnOpenPanel)
{
    M menu(&root);
    // An active mode is set first, so that opening the panel is not mixed up with one of the
    // closing modes.
    SetMode(3);
    menu.SetState(true);
    ASSERT_TRUE(menu.IsOpen());
    // Nothing but the mode changes between the two checks, so the change itself must close the
    // panel. Mode 4 is also not active, so the entries switch to A and C as they do for mode 0.
    SetMode(4);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(menu.GetPanel()->IsVisible());
    EXPECT_TRUE(Shown(menu, M::kEntryA));
    EXPECT_TRUE(Shown(menu, M::kEntryC));
    EXPECT_FALSE(Shown(menu, M::kEntryB));
    // Mode 0 while closed: the menu is updated, nothing opens.
    SetMode(3);
    EXPECT_TRUE(Shown(menu, M::kEntryB));
    SetMode(0);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(Shown(menu, M::kEntryB));
    // Returning to mode 3 makes the next write of 0 a real change, this time with the panel open.
    SetMode(3);
    menu.SetState(true);
    SetMode(0);
    EXPECT_FALSE(menu.IsOpen()) << "mode 0 closes an open panel";
}

TEST_F(ModeMenuPanelHandlerTest, theEntriesRunTheirCommandsAndTheCloseButtonCloses)
{
    M menu(&root);
    menu.SetState(true);
    // Calls recorded while the menu was built and opened are dropped, so the list below holds only
    // what the clicks cause.
    commands.clear();
    for (UIElementID entry : {M::kEntryA, M::kEntryC, M::kEntryD, M::kEntryB})
        Click(menu, entry);
    // Four clicks yield three commands. kEntryB is clicked last and adds nothing after the 235 of
    // kEntryD, so it runs no command of this script.
    EXPECT_EQ(CommandsRun(), (std::vector<std::int32_t>{233, 234, 235}));
    Click(menu, M::kClose);
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(ModeMenuPanelHandlerTest, anOpenNoticeForAnotherWindowChangesNothing)
{
    M menu(&root);
    commands.clear();
    // The first argument names the window and decides alone: the second names a real entry of this
    // menu, kEntryD, and must still have no effect.
    ECM_Game06::SendNotice_10000065(0x12345678, static_cast<std::int32_t>(M::kEntryD));
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_TRUE(commands.empty());
}

TEST_F(ModeMenuPanelHandlerTest, anOpenNoticeOpensRefreshesTheFirstContentAndRunsTheNamedPage)
{
    M menu(&root);
    auto* first = dynamic_cast<FirstContent*>(menu.GetPanel()->FindDescendant(M::kFirstContent));
    ASSERT_NE(first, nullptr);
    commands.clear();
    // With 0 as the second argument no entry is named, so the panel opens, the first content is
    // refreshed once and command 233 runs.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(M::kPanel), 0);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(first->refreshes, 1);
    EXPECT_EQ(CommandsRun(), std::vector<std::int32_t>{233}) << "no entry named: the first command";
    commands.clear();
    // The second argument is a page id here, not a button id. The menu has to find the entry that
    // owns the page, so kThirdContent selects kEntryD and runs 235.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(M::kPanel), static_cast<std::int32_t>(M::kThirdContent));
    EXPECT_EQ(menu.GetMenu()->GetCurrentButton(), M::kEntryD);
    EXPECT_EQ(CommandsRun(), std::vector<std::int32_t>{235});
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(ModeMenuPanelHandlerTest, theValueNoticeOpensOnTheLastEntryAndHandsTheValueToTheThirdContent)
{
    M menu(&root);
    auto* third = dynamic_cast<ThirdContent*>(menu.GetPanel()->FindDescendant(M::kThirdContent));
    ASSERT_NE(third, nullptr);
    commands.clear();
    // One notice has three effects: the panel opens, kEntryD is selected with its command 235, and
    // the third content receives 77 exactly once.
    ECM_Game106::SendNotice_100003B7(77);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetMenu()->GetCurrentButton(), M::kEntryD);
    EXPECT_EQ(CommandsRun(), std::vector<std::int32_t>{235});
    EXPECT_EQ(third->values, std::vector<std::int32_t>{77});
}

// The window as the class table fills it: the single request panel refreshes when the panel opens,
// the status panel asks its leave question under the panel, the finder keeps the notice's record.
class ModeMenuGameContentsTest : public ModeMenuPanelHandlerTest {
protected:
    // Passing true makes the base register the game's own element classes in place of the fakes,
    // so casts to FakeContent would fail in these tests.
    ModeMenuGameContentsTest() : ModeMenuPanelHandlerTest(true) {}
};

// Checks the handler against the real panels, which the fakes cannot do: the casts prove that the
// class table gives the three content ids the expected types.
TEST_F(ModeMenuGameContentsTest, theRequestPanelsOfTheClassTableAreThePanelsContents)
{
    M menu(&root);
    ASSERT_NE(menu.GetPanel(), nullptr);
    UIElement* first = menu.GetPanel()->FindDescendant(M::kFirstContent);
    auto* status = dynamic_cast<RequestStatusPanel*>(menu.GetPanel()->FindDescendant(M::kSecondContent));
    auto* finder = dynamic_cast<RecordFinderPanel*>(menu.GetPanel()->FindDescendant(M::kThirdContent));
    ASSERT_NE(dynamic_cast<SingleRequestPanel*>(first), nullptr);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(status->GetDialogHost(), &menu) << "the leave question opens under the panel";

    // With its contents found the menu follows the player's mode.
    SetMode(3);
    EXPECT_TRUE(Shown(menu, M::kEntryB));
    EXPECT_FALSE(Shown(menu, M::kEntryA));
    SetMode(0);
    EXPECT_FALSE(Shown(menu, M::kEntryB));
    EXPECT_TRUE(Shown(menu, M::kEntryA));

    // The same notice that hands 77 to the fake reaches the finder here, which keeps the value as
    // its selected record and returns it unsigned.
    ECM_Game106::SendNotice_100003B7(0x7A0001);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(finder->GetSelectedRecord(), 0x7A0001u);
}

} // namespace mode_menu_test
