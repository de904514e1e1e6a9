// The panel manager's registration rows, its command dispatch and the plain game windows.
#include "game/client/ui/social/panels/PanelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/frontend/ExternalLinkWindowController.h"
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"
#include "game/client/ui/social/panels/GameWindowController.h"
#include "game/client/ui/social/panels/OnDemandWindowController.h"

namespace panel_manager_test {

using uitest::MakeDesc;
using uitest::UIWorld;

// A gameplay root whose layouts are one window element with a close button.
class PanelRootDouble : public UIMainFramework {
public:
    // The world is kept by reference only, so it must outlive this root; the fixture below
    // declares world before root for that reason.
    explicit PanelRootDouble(UIWorld& world) : m_world(world) {}
    // Layout key 0 yields null, which is how a test gets a controller without a window element;
    // any other key yields a new element under the requested id. The button is built as a child of
    // that element, so a controller can look for it inside its own tree.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey == 0) return nullptr;
        UIElement* element = m_world.Build(MakeDesc(id, 14, 0, 0, 20, 20));
        if (element != nullptr) m_world.Build(MakeDesc(GameWindowController::kCloseButton, 14, 0, 0, 5, 5), element);
        return element;
    }
    // The slot is a reference to the caller's pointer, so clearing it leaves the caller with null.
    // The element itself is not freed here; the counter is what lets a test see that trees were
    // handed back.
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    UIWorld& m_world;
};

// Every window notice, in order: (true for open, window, tab).
class WindowNoticeLog final : public ECM_Game06 {
public:
    // Hears only the notices sent after it is built, so tests create it after the manager and
    // leave out whatever the manager's own construction may send.
    WindowNoticeLog()
    {
        ECM_Game06::Subscribe(kId_10000065, this);
        ECM_Game06::Subscribe(kId_1000004D, this);
    }
    // Opens and closes go into one vector, which keeps their relative order: a close sent before
    // an open stays before it in the comparison.
    void RecvNotice_10000065(std::int32_t window, std::int32_t tab) override { notices.push_back({true, window, tab}); }
    void RecvNotice_1000004D(std::int32_t window, std::int32_t tab) override { notices.push_back({false, window, tab}); }
    struct Notice {
        bool open;
        std::int32_t window, tab;
        // The defaulted comparison covers all three fields, so whole vectors of notices can be
        // compared in one EXPECT_EQ.
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> notices;
};

// The three ids differ only in bits 40 to 47. Here that byte is 0x00, so no flag is set; the next
// two ids have 0x01 (bit 40, flag 0) and 0x04 (bit 42, flag 2).
constexpr InstanceID kPlainPlayer = 0x0200000000000001ull;
constexpr InstanceID kFlag0Player = 0x0200010000000001ull;
constexpr InstanceID kFlag2Player = 0x0200040000000001ull;

// Gives each test a root that is switched on and a plain local player, but no manager. Tests make
// the manager themselves, because its rows depend on the id passed to it and because
// PanelManager::Get() follows its lifetime.
class PanelManagerRows : public ::testing::Test {
protected:
    PanelManagerRows()
    {
        root.SetState(true);
        // The default player carries no flag; a test that needs a flag or no player at all
        // replaces it before or during its run.
        entities.SetLocalPlayer(entities.Make(kPlainPlayer));
    }
    // Members are built in this order and destroyed in reverse. The root comes last because it
    // takes the world, and it is gone before the world and the notice sources are.
    NoticeTestSources sources;
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    PanelRootDouble root{world};
};

// The rows follow the id given to the constructor and not the local player, who stays the plain
// one through all four cases.
TEST_F(PanelManagerRows, theRowsComeInOrderChosenByThePendingWorldInstance)
{
    struct Case {
        InstanceID pending;
        std::size_t rows;
        bool flag0Row, noFlagRows;
    };
    // An invalid id gives the same 28 rows as a plain player. Flag 0 brings in the row for
    // 0x1000287E and drops the one for 0x10003495, with 26 rows in total; flag 2 has neither of
    // them and 25 rows.
    for (const Case& c : {Case{kPlainPlayer, 28, false, true}, Case{kInvalidEntityInstanceID, 28, false, true},
                          Case{kFlag0Player, 26, true, false}, Case{kFlag2Player, 25, false, false}}) {
        // Lives for one pass of the loop, so no two managers exist at once and Get() has to be
        // null after the last pass.
        PanelManager manager(&root, c.pending);
        ASSERT_EQ(manager.GetPanelCount(), c.rows) << std::hex << c.pending;
        // The first and last commands are the same in each case, so the rows that vary lie between
        // them.
        EXPECT_EQ(manager.GetPanel(0).command, 0x1000003Au);
        EXPECT_EQ(manager.GetPanel(c.rows - 1).command, 0x10000245u);
        // Searched by window id over the whole table, because a row's index shifts when rows
        // before it are left out.
        bool window5 = false, window25 = false;
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i) {
            window5 = window5 || manager.GetPanel(i).window == 0x1000287E;
            window25 = window25 || manager.GetPanel(i).window == 0x10003495;
        }
        EXPECT_EQ(window5, c.flag0Row);
        EXPECT_EQ(window25, c.noFlagRows);
        // The constructor makes the manager the current one; the destructor takes it back, as the
        // check after the loop shows.
        EXPECT_EQ(PanelManager::Get(), &manager);
    }
    EXPECT_EQ(PanelManager::Get(), nullptr);
    // Checked after the managers are destroyed, since the trees go back to the root through
    // DestroyElement when the controllers go.
    EXPECT_GT(root.released, 0) << "the game windows hand their trees back";
}

// The rows whose controllers' owners have not landed keep a stand-in; each owner that lands
// takes its row off this list, which ends empty.
TEST_F(PanelManagerRows, theRowsStillOnStandInsAreTheOnesWhoseOwnersHaveNotLanded)
{
    PanelManager manager(&root, kPlainPlayer);
    // Collected in row order, so the comparison below fails on a changed order as well as on a
    // missing or extra command.
    std::vector<std::uint32_t> standIns;
    for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
        if (manager.GetPanel(i).standIn) standIns.push_back(manager.GetPanel(i).command);
    // Listed in the order of the rows, not by number: 0x1000012A stands before 0x1000001B. A row
    // that gets a real controller must leave this list, and the counts of 11 and 12 in the tests
    // below must change with it.
    const std::vector<std::uint32_t> waiting{
        0x1000012A, 0x1000001B,
        0x10000041, 0x10000040, 0x100000B5, 0x100001BC, 0x100001B1, 0x100001CD,
        0x100001D4, 0x10000230, 0x1000023F, 0x10000241};
    EXPECT_EQ(standIns, waiting);
    // The manager's own count has to agree with the flags found by walking the rows.
    EXPECT_EQ(manager.GetStandInCount(), waiting.size());
}

// The program attaches a manager made after the login at world entry: its controllers heard no
// login notice either, and start their session from the manager (the category tabs window then
// listens to the player's properties).
TEST_F(PanelManagerRows, aManagerMadeAfterTheLoginStartsItsControllersSessions)
{
    WorldEntity* player = GetLocalPlayerEntity();
    ASSERT_NE(player, nullptr);
    // No login notice is sent in this test, before or after this line, so nothing but the
    // OnLoginFinished call below can start the sessions.
    PanelManager manager(&root, kPlainPlayer);
    CategoryTabsWindowController* tabs = CategoryTabsWindowController::Instance();
    // Reached through its static instance, since the manager's rows hand out controllers by their
    // base type.
    ASSERT_NE(tabs, nullptr);
    // One watched property is enough as a sign that the session has started.
    const PropertyID watched = CategoryTabsWindowController::kWatched[0];
    // Checked before the call too; without this the later check could pass on a listener that was
    // there from the start.
    EXPECT_FALSE(EntityProperties::IsListening(player, tabs, watched));
    manager.OnLoginFinished();
    EXPECT_TRUE(EntityProperties::IsListening(player, tabs, watched)) << "the window's session never started";
}

// A row's own maker, named by its command, goes before its family's and serves that row alone:
// the other row of the same family keeps its stand-in.
TEST_F(PanelManagerRows, aRowsOwnMakerServesThatRowAloneUntilItIsForgotten)
{
    constexpr std::uint32_t kOwnCommand = 0x10000230, kSameFamilyCommand = 0x100001CD;
    // Makers are held statically and outlive a manager. One has to be set before the manager that
    // should use it is made, and taken off again before the test ends, or later tests would see
    // it.
    PanelManager::SetCommandControllerMaker(kOwnCommand, [](UIMessageHandlerBase* host) -> std::unique_ptr<UIMessageHandler> {
        return std::make_unique<GameWindowController>(host, 0x10003064, 0x100000E1);
    });
    // Finds the row by command. An absent row records a failure besides returning false, since
    // false alone would satisfy a check that expects a real controller.
    const auto standInOf = [](const PanelManager& manager, std::uint32_t command) {
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
            if (manager.GetPanel(i).command == command) return manager.GetPanel(i).standIn;
        ADD_FAILURE() << std::hex << command;
        return false;
    };
    {
        // The inner block ends this manager before the maker is removed, so the second manager is
        // made with the family's choice alone.
        PanelManager manager(&root, kPlainPlayer);
        EXPECT_FALSE(standInOf(manager, kOwnCommand));
        EXPECT_TRUE(standInOf(manager, kSameFamilyCommand));
        EXPECT_EQ(manager.GetStandInCount(), 11u);
    }
    // A null maker forgets the command's entry. Rows are filled when a manager is made, so the
    // effect is checked on a new manager.
    PanelManager::SetCommandControllerMaker(kOwnCommand, nullptr);
    PanelManager manager(&root, kPlainPlayer);
    EXPECT_TRUE(standInOf(manager, kOwnCommand));
    EXPECT_EQ(manager.GetStandInCount(), 12u);
}

// The program's neighbours of the external link window: only the page script's calls counted.
class CountingLinkPorts final : public ExternalLinkPorts {
public:
    // This and the other queries give fixed answers of false, zero or an empty string, so the test
    // turns on the script calls alone.
    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override { return false; }
    std::uint32_t ShowDialog(std::uint32_t, PropertyID, std::uint32_t) override { return 0; }
    RefString GetLinkBase() override { return RefString(); }
    // Each call adds one entry holding its reload argument, so the vector shows both how often the
    // script was called and how.
    void CallWindowScript(bool reload) override { calls.push_back(reload); }
    bool IsFullScreen() override { return false; }
    void MinimizeWindow() override {}
    std::vector<bool> calls;
};

TEST_F(PanelManagerRows, withTheProgramsLinkNeighboursTheExternalLinkRowGetsItsControllerAndOpensItsPage)
{
    // Declared outside the block because the manager keeps using it through a pointer; it must
    // live until that pointer is cleared below.
    CountingLinkPorts ports;
    PanelManager::SetExternalLinkPorts(&ports);
    {
        PanelManager manager(&root, kPlainPlayer);
        // Points into the manager's row table and is valid only while this manager lives.
        const PanelManager::PanelEntry* link = nullptr;
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
            if (manager.GetPanel(i).command == ExternalLinkWindowController::kCommand) link = &manager.GetPanel(i);
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->standIn);
        EXPECT_NE(dynamic_cast<ExternalLinkWindowController*>(link->controller.get()), nullptr);
        EXPECT_EQ(link->window, ExternalLinkWindowController::kWindow);
        EXPECT_EQ(manager.GetStandInCount(), 11u);
        // The controller listens for the open notice itself; the notice alone, without a command,
        // has to lead to one script call with reload false.
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(ExternalLinkWindowController::kWindow), 0);
        EXPECT_EQ(ports.calls, std::vector<bool>{false});
    }
    PanelManager::SetExternalLinkPorts(nullptr);
    PanelManager manager(&root, kPlainPlayer);
    EXPECT_EQ(manager.GetStandInCount(), 12u);
}

TEST_F(PanelManagerRows, aCommandTogglesItsWindowAfterClosingTheTwoListWindowsAndTheSecondPressCloses)
{
    PanelManager manager(&root, kPlainPlayer);
    // A new manager is hidden and refuses commands, so it has to be switched on first.
    manager.SetState(true);
    WindowNoticeLog log;
    using N = WindowNoticeLog::Notice;
    EXPECT_TRUE(manager.DispatchCommand(0x10000048));
    // The order matters: both list windows are closed before the command's own window opens. The
    // closes are sent although neither list window was open.
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x1000042A, 0}, {false, 0x100020EC, 0}, {true, 0x1000280E, 0}}));
    EXPECT_TRUE(manager.IsAnyPanelOpen());
    log.notices.clear();
    EXPECT_TRUE(manager.DispatchCommand(0x10000048));
    // Only the last notice is compared; it shows that the toggle read the window as open and sent
    // a close where the first press sent an open.
    EXPECT_EQ(log.notices.back(), (N{false, 0x1000280E, 0}));
    EXPECT_FALSE(manager.IsAnyPanelOpen());

    // A list window's own command does not close it first.
    log.notices.clear();
    manager.DispatchCommand(PanelManager::kListCommand);
    // Just the other list window is closed here. With its own close sent first, the toggle would
    // always find this window closed and could never close it on a second press.
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x100020EC, 0}, {true, 0x1000042A, 0}}));
    log.notices.clear();
    manager.DispatchCommand(PanelManager::kSecondListCommand);
    // The mirror case: the first list window, opened by the command before, is closed and the
    // second one opens.
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x1000042A, 0}, {true, 0x100020EC, 0}}));
}

TEST_F(PanelManagerRows, aTabCommandOpensOnItsTabAndUnknownCommandsSendNothingUnlessToggledDirectly)
{
    PanelManager manager(&root, kPlainPlayer);
    WindowNoticeLog log;
    using N = WindowNoticeLog::Notice;
    EXPECT_FALSE(manager.DispatchCommand(0x10000048)) << "nothing while the manager is hidden";
    EXPECT_TRUE(log.notices.empty());
    manager.SetState(true);
    EXPECT_TRUE(manager.DispatchCommand(0x100001C5));
    // The row supplies the tab as the notice's second value, where a row without a tab sends 0.
    EXPECT_EQ(log.notices.back(), (N{true, 0x10000ABE, 0x10000AC8})) << "the social window on its tab";
    log.notices.clear();
    EXPECT_FALSE(manager.DispatchCommand(0x12345678));
    EXPECT_TRUE(log.notices.empty());
    // DispatchCommand stops at a command without a row, but ToggleByCommand goes on with window id
    // 0. Windows ignore an open notice for id 0, so nothing appears.
    manager.ToggleByCommand(0x12345678);
    EXPECT_EQ(log.notices.back(), (N{true, 0, 0})) << "an open notice for no window";
    log.notices.clear();
    EXPECT_TRUE(manager.DispatchCommand(PanelManager::kOpenWindowsCommand));
    // The command has no window of its own: the two list windows are closed as usual, then the
    // open notice goes out with id 0.
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x1000042A, 0}, {false, 0x100020EC, 0}, {true, 0, 0}}));
}

TEST_F(PanelManagerRows, theBarsMessagesAndTheHostsCloseHookCloseTheListWindows)
{
    PanelManager manager(&root, kPlainPlayer);
    WindowNoticeLog log;
    using N = WindowNoticeLog::Notice;
    // Collects the ids of the game scripts called from here on, so it has to exist before the
    // first call under test.
    gameuitest::ScriptAnswersById scripts;
    // The manager is never switched on in this test, so none of the three closing paths may depend
    // on its being shown.
    manager.OnCloseListed();
    EXPECT_EQ(scripts.called, (std::vector<std::uint32_t>{0x018D000A}));
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x1000042A, 0}, {false, 0x100020EC, 0}}));
    log.notices.clear();
    UIMessage click{};
    click.type = PanelManager::kClickMessage;
    // A click is recognised by its target id; no target element is set in this message.
    click.targetId = PanelManager::kCloseListsButton;
    manager.HandleMessage(click);
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x1000042A, 0}, {false, 0x100020EC, 0}}));
    log.notices.clear();
    UIMessage barMessage{};
    barMessage.type = PanelManager::kBarMessage;
    // The bar's message is told apart by its target element instead of an id. It closes the second
    // list window only, while the hook and the button close both.
    barMessage.target = manager.GetBar().GetBar();
    manager.HandleMessage(barMessage);
    EXPECT_EQ(log.notices, (std::vector<N>{{false, 0x100020EC, 0}})) << "the bar's own message";
}

// The bag windows, whose reaction to their commands has not landed.
class RecordingPanelCommands final : public PanelManagerCommands {
public:
    // Registers itself for its whole lifetime and unregisters in the destructor, so the static
    // pointer never outlives the object. Declared after the manager in the test, it is removed
    // before the manager is destroyed.
    RecordingPanelCommands() { PanelManagerCommands::Set(this); }
    ~RecordingPanelCommands() override { PanelManagerCommands::Set(nullptr); }
    // Keeps the commands in order of arrival, which lets the test see that each reached the bags
    // unchanged.
    void ToggleBagByCommand(std::uint32_t command) override { bags.push_back(command); }
    std::vector<std::uint32_t> bags;
};

TEST_F(PanelManagerRows, theCommandsThatActOnTheirOwnSendNoWindowNoticeAndAnUnavailableCommandDoesNothing)
{
    PanelManager manager(&root, kPlainPlayer);
    manager.SetState(true);
    WindowNoticeLog log;
    RecordingPanelCommands commands;
    gameuitest::ScriptAnswersById scripts;
    // Both bag commands are handed to the registered PanelManagerCommands with their own number,
    // and the dispatch still reports them as handled.
    EXPECT_TRUE(manager.DispatchCommand(0x100000F1));
    EXPECT_TRUE(manager.DispatchCommand(0x100000FA));
    EXPECT_FALSE(manager.DispatchCommand(0x100001FB)) << "no row carries it";
    EXPECT_EQ(commands.bags, (std::vector<std::uint32_t>{0x100000F1, 0x100000FA}));
    EXPECT_TRUE(manager.DispatchCommand(PanelManager::kScriptCommand));
    EXPECT_EQ(scripts.called, (std::vector<std::uint32_t>{0x0116001D}));
    // Command 0x100001C7 is for characters with flag 2 or 3 only.
    EXPECT_FALSE(manager.DispatchCommand(PanelManager::kWindowCommand));
    // Still one entry: the unavailable command was turned away before it could call a script.
    EXPECT_EQ(scripts.called, (std::vector<std::uint32_t>{0x0116001D}));
    // Checked once for all five dispatches above, so neither the handled commands nor the refused
    // ones closed a list window on the way.
    EXPECT_TRUE(log.notices.empty());
    // Without a local player no command is available.
    entities.SetLocalPlayer(nullptr);
    // The same command works with a player present, as the toggle test shows. Availability is
    // therefore read at each dispatch and not stored when the manager is made.
    EXPECT_FALSE(manager.DispatchCommand(0x10000048));
    EXPECT_FALSE(SelectIndexedMode(1));
    EXPECT_TRUE(log.notices.empty());
}

// For a character with flag 2, command 0x100001C7 runs its game script and closes the two list
// windows, as the bar's close button does.
TEST_F(PanelManagerRows, theWindowCommandRunsItsScriptAndClosesTheListWindows)
{
    // The local player and the id passed to the manager both carry flag 2, so the choice of rows
    // and the check for availability see the same character.
    entities.SetLocalPlayer(entities.Make(kFlag2Player));
    PanelManager manager(&root, kFlag2Player);
    manager.SetState(true);
    WindowNoticeLog log;
    gameuitest::ScriptAnswersById scripts;
    EXPECT_TRUE(manager.DispatchCommand(PanelManager::kWindowCommand));
    EXPECT_EQ(scripts.called, (std::vector<std::uint32_t>{0x018D000A}));
    EXPECT_EQ(log.notices, (std::vector<WindowNoticeLog::Notice>{{false, 0x1000042A, 0}, {false, 0x100020EC, 0}}));
}

TEST_F(PanelManagerRows, aRowWithoutAWindowIdHasItsControllerToggledDirectly)
{
    PanelManager manager(&root, kPlainPlayer);
    manager.SetState(true);
    // The row owns the controller; this reference is good for as long as the manager lives.
    const UIMessageHandlerBase& hosted = *manager.GetPanel(2).controller; // command 0x1000004A
    // Id 0 cannot be opened by notice, so the command has to switch the controller itself. The
    // assertion guards the index 2 as well: if the rows move, the test stops here.
    ASSERT_EQ(manager.GetPanel(2).window, 0u);
    manager.DispatchCommand(0x1000004A);
    EXPECT_TRUE(PanelManager::IsControllerShown(hosted));
    // A directly toggled controller counts as an open panel although its row has no window id.
    EXPECT_TRUE(manager.IsAnyPanelOpen());
    manager.DispatchCommand(0x1000004A);
    EXPECT_FALSE(PanelManager::IsControllerShown(hosted));
    // The chat windows' row does not count as an open window; its manager starts shown (the chat
    // windows show with it), so the command hides it.
    ASSERT_TRUE(PanelManager::IsControllerShown(*manager.GetPanel(0).controller));
    manager.DispatchCommand(0x1000003A);
    EXPECT_FALSE(PanelManager::IsControllerShown(*manager.GetPanel(0).controller));
    // The controller of row 2 was hidden by its second press, so with the chat row left out of the
    // count nothing is open.
    EXPECT_FALSE(manager.IsAnyPanelOpen());
}

TEST_F(PanelManagerRows, aGameWindowOpensAndClosesByNoticeAndByItsCloseButton)
{
    // Made on the root without a manager, so the window's own handling of notices and clicks is
    // tested alone. Its layout key is not 0, so it gets an element, which starts hidden.
    GameWindowController window(&root, 0x1000280E, 0x1000001F);
    ASSERT_NE(window.GetElement(), nullptr);
    EXPECT_FALSE(window.GetElement()->IsVisible());
    // Id 0 means different things in the two notices: an open for 0 is ignored, while a close for
    // 0 applies to every window.
    ECM_Game06::SendNotice_10000065(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(window)) << "id 0 opens none";
    ECM_Game06::SendNotice_10000065(0x1000280E, 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(window));
    EXPECT_TRUE(window.GetElement()->IsVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(window)) << "id 0 closes every window";
    // Shown again directly, since the close notice has just hidden it and the click needs an open
    // window to close.
    window.SetState(true);
    UIMessage click{};
    click.type = GameUIPanel::kClickMessage;
    click.targetId = GameWindowController::kCloseButton;
    window.HandleMessage(click);
    EXPECT_FALSE(PanelManager::IsControllerShown(window));

    // Layout key 0 leaves this controller without an element, yet it answers to the same window
    // id. The next open notice reaches both, and the one without an element must neither fail nor
    // keep the other from opening.
    GameWindowController missing(&root, 0x1000280E, 0);
    EXPECT_EQ(missing.GetElement(), nullptr);
    ECM_Game06::SendNotice_10000065(0x1000280E, 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(window));
}

TEST_F(PanelManagerRows, theOnDemandWindowIsBuiltOnItsFirstOpenOnlyAndFillsTheDisplay)
{
    // Construction makes no tree; the element is requested from the root when the first matching
    // open notice arrives.
    OnDemandWindowController window(&root);
    ECM_Game06::SendNotice_1000004D(0, 0);
    ECM_Game06::SendNotice_10000065(0, 0);
    EXPECT_FALSE(window.IsBuilt()) << "neither a close notice nor another id builds it";
    EXPECT_EQ(window.GetWindow(), nullptr);
    ECM_Game06::SendNotice_10000065(OnDemandWindowController::kWindow, 0);
    ASSERT_TRUE(window.IsBuilt());
    UIElement* built = window.GetWindow();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(PanelManager::IsControllerShown(window));
    EXPECT_TRUE(built->IsVisible());
    // The layout double makes the window 20 by 20, and the controller has to bring it to the
    // display's width and height.
    const UIElement* display = world.Root();
    EXPECT_EQ(built->GetWidth(), display->GetWidth());
    EXPECT_EQ(built->GetHeight(), display->GetHeight());
    // Closing hides the tree but keeps it, so the pointer taken above stays valid for the checks
    // that follow.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(window));
    EXPECT_FALSE(built->IsVisible());
    ECM_Game06::SendNotice_10000065(OnDemandWindowController::kWindow, 0);
    // The same pointer means that the second open showed the kept element again.
    EXPECT_EQ(window.GetWindow(), built) << "not built again";
    UIMessage click{};
    click.type = OnDemandWindowController::kClickMessage;
    click.targetId = OnDemandWindowController::kCloseButton;
    window.HandleMessage(click);
    EXPECT_FALSE(PanelManager::IsControllerShown(window));
}

// The game's rename request (0x100003CC, with a name) opens the shared rename window for the local
// player, made on the first request and kept for the next; it goes with the manager. Without a
// local player nothing opens.
TEST_F(PanelManagerRows, theRenameNoticeOpensTheSharedRenameWindowForTheLocalPlayerUntilTheManagerGoes)
{
    {
        // The block bounds the manager's life, so the check after it sees what the manager leaves
        // behind.
        PanelManager manager(&root, kPlainPlayer);
        EXPECT_EQ(GetSharedRenameWindow(), nullptr);
        RefWString name(u"Tester");
        // The notice is handled before the call returns, so the window can be looked up on the
        // next line and a local string is enough.
        ECM_Game15::SendNotice_100003CC(&name);
        CharacterRenameWindow* window = GetSharedRenameWindow();
        ASSERT_NE(window, nullptr) << "the notice reached no rename window";
        EXPECT_TRUE(window->IsOpen());
        // The notice carries only a name; the character comes from the local player at the time of
        // the request.
        EXPECT_EQ(window->GetCharacter(), kPlainPlayer);
        RefWString empty;
        // Sent with an empty name while the window exists, which must leave the shared window in
        // place.
        ECM_Game15::SendNotice_100003CC(&empty);
        EXPECT_EQ(GetSharedRenameWindow(), window) << "a second request made a second window";
    }
    EXPECT_EQ(GetSharedRenameWindow(), nullptr) << "the rename window outlived its host";
    // The manager below still gets a valid id, so it is the absent local player alone that keeps
    // the window from opening.
    entities.SetLocalPlayer(nullptr);
    PanelManager manager(&root, kPlainPlayer);
    RefWString name(u"Tester");
    ECM_Game15::SendNotice_100003CC(&name);
    EXPECT_EQ(GetSharedRenameWindow(), nullptr);
}

} // namespace panel_manager_test
