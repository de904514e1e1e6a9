/*
 * Drives gmGamePlayUI from outside and checks what it asks of the game. Commands enter as
 * Update(6, id), the periodic pass as Update(7, 0), and the rest through notices, OnEscape and the
 * dialog calls. CommandServices answers the root from plain fields that a test sets and records
 * the calls that come back, while small listener classes record the notices the root sends. The
 * services must be installed before the root is made, because the root's panels come from
 * CreatePanel, and must outlive it, because the root still closes dialogs as it goes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/InventoryUIManager.h"
#include "game/client/ui/blocks/base/OpenWindowsQuery.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"

namespace gameplaycommands_test {

// Answers the root's questions from public fields and keeps its requests in lists, so a test sets
// a field, acts, and reads a list. Whatever is not overridden keeps the behaviour of
// GamePlayUIServices.
class CommandServices : public GamePlayUIServices {
public:
    bool HasLocalPlayer() override { return player; }
    void RunScript(std::uint32_t function, std::int32_t argument) override { scripts.push_back({function, argument}); }
    void RunRegisteredHandler(std::uint32_t id) override { handlers.push_back(id); }
    void RunPlayerScript(std::uint32_t function, std::int64_t a, std::int64_t) override
    {
        playerScripts.push_back({function, a});
    }
    // An id that was not set returns false and leaves the output untouched, so a missing option
    // can be told from one that is off.
    bool GetPlayerBool(std::uint32_t id, bool& out) override
    {
        const auto found = bools.find(id);
        if (found == bools.end()) return false;
        out = found->second;
        return true;
    }
    void SetPlayerBool(std::uint32_t id, bool value) override { bools[id] = value; }
    // Values are appended and not overwritten, which lets a test compare the whole sequence a
    // repeated command wrote.
    void SetPlayerByte(std::uint32_t id, std::uint8_t value) override { bytes[id].push_back(value); }
    std::uint32_t ShowDialog(const GamePlayDialogRequest& request) override
    {
        requests.push_back(request);
        // Numbers start at 1 and rise by one, so no dialog gets 0, the number that marks an empty
        // slot in the root.
        return ++lastNumber;
    }
    bool IsUIDialogShown() override { return dialogShown; }
    void CloseAllUIDialogs() override { ++closedAll; }
    void CloseDialog(std::uint32_t request) override { closedOne.push_back(request); }
    void StopAcceptingServerMessages() override { ++stops; }
    std::uint32_t ShowDescribedDialog(std::uint32_t description) override
    {
        described.push_back(description);
        return 0;
    }
    void CloseDialogsMatching(std::uint32_t value) override { matched.push_back(value); }
    double Now() override { return now; }
    double LastInputTime() override { return lastInput; }
    bool GetWorldFloat(std::uint32_t id, float& out) override
    {
        const auto found = floats.find(id);
        if (found == floats.end()) return false;
        out = found->second;
        return true;
    }
    std::uint64_t PlayerTarget() override { return target; }
    // Row 7 is the owner of the game windows: it stays shown and answers for its windows. The bag
    // windows are inventory bags holding a slot each unless a test empties one.
    std::unique_ptr<UIMessageHandler> CreatePanel(const GamePlayPanelRow& row, UIMessageHandlerBase* host) override
    {
        if (row.role == GamePlayPanelRole::BagWindow) {
            auto bag = std::make_unique<Bag>(host);
            // The raw pointer is for the tests; the returned unique_ptr carries the ownership, so
            // entries of this list are valid only while the panel they point to lives.
            bags.push_back(bag.get());
            return bag;
        }
        if (row.order != 7) return GamePlayUIServices::CreatePanel(row, host);
        auto owner = std::make_unique<WindowOwner>(host);
        windowOwner = owner.get();
        return owner;
    }
    class WindowOwner final : public UIMessageHandler, public OpenWindowsQuery {
    public:
        explicit WindowOwner(UIMessageHandlerBase* host) : UIMessageHandler(host) { UIMessageHandler::SetState(true); }
        // Escape needs this answer because the handler itself is shown from its construction on,
        // so its shown byte says nothing about its windows.
        bool AnyWindowOpen() const override { return windowOpen; }
        bool windowOpen = false;
    };
    WindowOwner* windowOwner = nullptr;
    // A panel and an inventory bag in one object. Both views of its visibility use the same shown
    // byte, so opening it as a panel and asking it as a bag agree. The slots field sets whether
    // the character has the bag: 0 means no slots, and the default is 1.
    class Bag final : public UIMessageHandler, public InventoryBag {
    public:
        explicit Bag(UIMessageHandlerBase* host) : UIMessageHandler(host) { UIMessageHandler::SetState(false); }
        std::uint32_t SlotCount() const override { return slots; }
        std::uint32_t PageSize() const override { return slots; }
        bool IsVisible() const override { return GetShownByte(); }
        void SetVisible(bool visible) override { SetState(visible); }
        void SetChildState(std::int32_t) override {}
        void ShowAsOwnWindow(bool) override {}
        std::uint32_t BagId() const override { return 0; }
        std::uint32_t ElementId() const override { return 0; }
        void AppendNewSlots(const std::vector<std::uint32_t>&) override {}
        std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>&) override { return {}; }
        void AppendSlots(const std::vector<InventorySlot*>&) override {}
        std::vector<InventorySlot*> ListSlots() const override { return {}; }
        std::vector<std::uint32_t> SlotNumbers() const override { return {}; }
        void SetSlotNumbers(const std::vector<std::uint32_t>&) override {}
        std::uint32_t slots = 1;
    };
    std::vector<Bag*> bags;

    bool player = true, dialogShown = false;
    std::vector<std::pair<std::uint32_t, std::int64_t>> scripts, playerScripts;
    std::vector<std::uint32_t> handlers;
    std::map<std::uint32_t, bool> bools;
    std::map<std::uint32_t, std::vector<std::uint8_t>> bytes;
    std::map<std::uint32_t, float> floats;
    std::vector<GamePlayDialogRequest> requests;
    std::uint32_t lastNumber = 0;
    int closedAll = 0, stops = 0;
    std::vector<std::uint32_t> described, matched, closedOne;
    // Both clocks start at the same moment, so the idle time is zero until a test moves one of
    // them.
    double now = 1000.0, lastInput = 1000.0;
    std::uint64_t target = 0;
};

// Records the window ids of the open notice 0x10000065 and the close notice 0x1000004D in the
// order they arrive. A 0 in the closed list is the general close, addressed to no single window.
class MenuNotices : public ECM_Game06 {
public:
    MenuNotices()
    {
        ECM_Game06::Subscribe(kId_10000065, this);
        ECM_Game06::Subscribe(kId_1000004D, this);
    }
    void RecvNotice_10000065(std::int32_t id, std::int32_t) override
    {
        opened.push_back(static_cast<std::uint32_t>(id));
    }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override
    {
        closed.push_back(static_cast<std::uint32_t>(id));
    }
    std::vector<std::uint32_t> opened, closed;
};

// The shortcut bars' lock notice, which the lock option's change raises.
class LockNotices : public ECM_Game82 {
public:
    LockNotices() { ECM_Game82::Subscribe(kId_1000012F, this); }
    void RecvNotice_1000012F() override { ++heard; }
    int heard = 0;
};

class GamePlayCommands : public ::testing::Test {
protected:
    // The root is made in the body and not as an initialised member, because the services have to
    // be installed first: its construction already asks them for panels. The destructor runs the
    // other way round, so the root's last requests still reach them.
    GamePlayCommands()
    {
        SetGamePlayUIServices(&services);
        root = std::make_unique<gmGamePlayUI>();
    }
    ~GamePlayCommands() override
    {
        root.reset();
        SetGamePlayUIServices(nullptr);
    }
    NoticeTestSources sources;
    CommandServices services;
    MenuNotices menu;
    std::unique_ptr<gmGamePlayUI> root;
};

} // namespace gameplaycommands_test

using namespace gameplaycommands_test;

TEST_F(GamePlayCommands, theByteCommandCyclesOneTwoFiftyFiveZeroAndNeedsAPlayer)
{
    // Starting from nothing written, three commands give 1, 255 and 0, a full cycle.
    for (int i = 0; i < 3; ++i)
        root->Update(6, 0x100000A7);
    EXPECT_EQ(services.bytes[0x1000060A], (std::vector<std::uint8_t>{1, 255, 0}));
    services.player = false;
    root->Update(6, 0x100000A7);
    // The size is still 3: without a player the fourth command writes nothing.
    EXPECT_EQ(services.bytes[0x1000060A].size(), 3u);
}

TEST_F(GamePlayCommands, scriptFlagAndEndCommandsReachTheGameAndTheHideCommandFlipsTheRoot)
{
    root->Update(6, 0x10000085);
    root->Update(6, 0x10000236);
    root->Update(6, 0x10000006);
    // The first player script and the last plain script are read, so other scripts run in between
    // would not disturb the check.
    EXPECT_EQ(services.playerScripts.front().first, 0x01D60005u);
    EXPECT_EQ(services.scripts.back().first, 0x09590007u);
    EXPECT_TRUE(services.bools[0x10000BEB]);
    root->Update(6, 0x100000B3);
    EXPECT_TRUE(root->IsUIHidden());
    root->Update(6, 0x100000B3);
    EXPECT_FALSE(root->IsUIHidden());
    root->Update(6, 0x10000072);
    // The end of the session is read after a periodic update, the pass that also carries out a
    // deferred end request.
    root->Update(7, 0);
    EXPECT_TRUE(root->IsSessionEnding());
}

// The lock command flips the player's lock option each time and tells the shortcut bars each
// time, as the options window does when the player changes it there.
TEST_F(GamePlayCommands, theLockCommandFlipsTheOptionAndTellsTheShortcutBarsEachTime)
{
    LockNotices lock;
    // The option has no stored value yet and the flip gives true, so a missing option counts as
    // off. The second command then finds true and writes false.
    root->Update(6, 0x10000006);
    EXPECT_TRUE(services.bools[0x10000BEB]);
    EXPECT_EQ(lock.heard, 1);
    root->Update(6, 0x10000006);
    EXPECT_FALSE(services.bools[0x10000BEB]);
    EXPECT_EQ(lock.heard, 2);
}

// The game scripts' client events open the dialog they describe, close the dialogs holding a
// value, and close every dialog.
TEST_F(GamePlayCommands, theScriptsClientEventsOpenAndCloseTheirDialogs)
{
    // The notice names carry the event number in hexadecimal: 0x14 is the event 20 of the failure
    // text, and 0x12 is event 18.
    ECM_Client::SendNotice_00000002(0x41);
    ECM_Client::SendNotice_00000014(0x42);
    ECM_Client::SendNotice_00000012();
    EXPECT_EQ(services.described, std::vector<std::uint32_t>{0x41}) << "event 2 opened no dialog";
    EXPECT_EQ(services.matched, std::vector<std::uint32_t>{0x42}) << "event 20 closed nothing";
    EXPECT_EQ(services.closedAll, 1);
}

TEST_F(GamePlayCommands, escapeWithAnOpenCountdownDialogLeavesTheDialogs)
{
    // Opening the timed message fills the Countdown slot, and that number is what holds Escape
    // back. Once the slot is set to 0 below, the same key press closes all dialogs, although
    // dialogShown has not changed.
    ASSERT_TRUE(root->ShowTimedMessage(nullptr, 30.0f));
    services.dialogShown = true;
    root->OnEscape();
    EXPECT_EQ(services.closedAll, 0);
    root->SetDialogNumber(GamePlayDialogSlot::Countdown, 0);
    root->OnEscape();
    EXPECT_EQ(services.closedAll, 1);
}

TEST_F(GamePlayCommands, escapeWithNothingOpenClearsTheTargetOrOpensTheGameMenu)
{
    services.target = 0x0000000180000002ull;
    // With a target, one press does both things checked here: it runs player script 0x01D60001 and
    // sends the open notice for 0x1000042A.
    root->OnEscape();
    ASSERT_FALSE(services.playerScripts.empty());
    EXPECT_EQ(services.playerScripts.back().first, 0x01D60001u);
    EXPECT_EQ(menu.opened, std::vector<std::uint32_t>{0x1000042A});
    root->GetPanels().ShowPanelByKey(0x10000009, true); // a keyed panel that is not closable
    services.target = 0;
    root->GetPanels().GetController(12)->SetState(true); // a closable one
    // Emptied so that the comparison sees just the notices of the next Escape. The expected single
    // 0 shows that the closable panel counted as open.
    menu.closed.clear();
    root->OnEscape();
    EXPECT_EQ(menu.closed, std::vector<std::uint32_t>{0});
}

// Escape closes what is open, whether or not the window hears the general close notice (the bag
// windows hear only their own id), and the next Escape goes on to the root's own action; the
// owner of the game windows, shown for good, counts as open only while one of its windows is.
TEST_F(GamePlayCommands, escapeClosesEveryOpenWindowAndOnlyThenOpensTheGameMenu)
{
    ASSERT_NE(services.windowOwner, nullptr);
    // GetController counts from one while the role lookup gives a position counted from zero,
    // hence the added 1.
    UIMessageHandlerBase* bag = root->GetPanels().GetController(FindGamePlayPanelRole(GamePlayPanelRole::BagWindow) + 1);
    ASSERT_NE(bag, nullptr);
    bag->SetState(true);
    // The bag listens to no notice here, so the general close cannot reach it; it is shut because
    // the root closes the panel it counted as open. The game menu stays closed on this press.
    root->OnEscape();
    EXPECT_EQ(menu.closed, std::vector<std::uint32_t>{0});
    EXPECT_FALSE(bag->GetShownByte()) << "a window Escape counted as open stays open";
    EXPECT_TRUE(menu.opened.empty());
    root->OnEscape();
    EXPECT_EQ(menu.opened, std::vector<std::uint32_t>{0x1000042A}) << "the owner of the game windows counts as open";

    // Now the owner reports an open window, so the same key press goes back to closing and does
    // not open the menu.
    services.windowOwner->windowOpen = true;
    menu.closed.clear();
    menu.opened.clear();
    root->OnEscape();
    EXPECT_EQ(menu.closed, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(menu.opened.empty());
}

// A bag that holds none of the inventory's slots does not exist for the character: neither its
// own command nor the all-bags command opens it, while the others open and close together; a
// locked bag manager holds every bag command back.
TEST_F(GamePlayCommands, aBagWithoutSlotsStaysShutAndLockedBagsHoldTheirCommandsBack)
{
    // The commands stand in the order in which the bag panels are created, so kBagCommands[2]
    // belongs to services.bags[2]. A new bag row placed between the others would shift this
    // pairing.
    constexpr std::uint32_t kBagCommands[6] = {0x10000016, 0x1000001E, 0x10000025, 0x1000002D, 0x10000039, 0x1000022F};
    constexpr std::uint32_t kAllBags = 0x10000094;
    // An ASSERT because the indexing below would run past the list if fewer bags had been made.
    ASSERT_EQ(services.bags.size(), 6u);
    EXPECT_EQ(root->GetBagManager().GetBagCount(), 6u);
    services.bags[2]->slots = 0;
    root->Update(6, kBagCommands[2]);
    EXPECT_FALSE(services.bags[2]->GetShownByte()) << "a bag the character lacks opened";
    root->Update(6, kBagCommands[1]);
    EXPECT_TRUE(services.bags[1]->GetShownByte());

    // One bag is already open here. The command does not flip bags one by one: bags[1] stays open
    // and the others that have slots join it, so the result is open for all but index 2. With
    // those open, the second toggle shuts them together.
    root->Update(6, kAllBags);
    for (std::size_t bag = 0; bag < 6; ++bag)
        EXPECT_EQ(services.bags[bag]->GetShownByte(), bag != 2) << "bag " << bag + 1 << " after the first toggle";
    root->Update(6, kAllBags);
    for (std::size_t bag = 0; bag < 6; ++bag)
        EXPECT_FALSE(services.bags[bag]->GetShownByte()) << "bag " << bag + 1 << " after the second toggle";

    // The bag gets slots before the lock is set, so a refusal below can come from the lock alone.
    // After unlocking, the same command opens it.
    services.bags[2]->slots = 4;
    root->GetBagManager().SetLocked(true);
    root->Update(6, kBagCommands[2]);
    root->Update(6, kAllBags);
    for (std::size_t bag = 0; bag < 6; ++bag)
        EXPECT_FALSE(services.bags[bag]->GetShownByte()) << "bag " << bag + 1 << " opened while the bags were locked";
    root->GetBagManager().SetLocked(false);
    root->Update(6, kBagCommands[2]);
    EXPECT_TRUE(services.bags[2]->GetShownByte()) << "the bag that got its slots";
}

TEST_F(GamePlayCommands, eachOpenerKeepsItsNumberAndRefusesASecondDialog)
{
    EXPECT_TRUE(root->ShowConfirmDialog(nullptr));
    // The Confirm slot still holds the first dialog's number, so the second request is refused
    // before it reaches the services; the request count stays 1.
    EXPECT_FALSE(root->ShowConfirmDialog(nullptr));
    EXPECT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].kind, 2u);
    EXPECT_FLOAT_EQ(services.requests[0].timeOut, 15.0f);
    EXPECT_TRUE(root->ShowMessageDialog(nullptr));
    EXPECT_TRUE(root->ShowNoticeDialog(nullptr, true));
    EXPECT_TRUE(root->ShowNoticeDialog(nullptr, false)); // notices have no slot of their own
    // One message and two notices make 3. The confirm dialog is open as well but is not put in
    // this list.
    EXPECT_EQ(root->GetDialogList().size(), 3u);
    EXPECT_FALSE(root->ShowMessageDialog(nullptr));
}

// The root going away closes every dialog, then each message dialog it listed, and stops its
// session's messages once.
TEST_F(GamePlayCommands, theRootGoingAwayClosesItsListedDialogsAndStopsTheSessionsMessages)
{
    root->ShowConfirmDialog(nullptr);
    root->ShowMessageDialog(nullptr);
    root->ShowNoticeDialog(nullptr, true);
    // Copied before the root goes, because the list lives in the root. The confirm dialog took
    // number 1, so the list holds 2 and 3, and the closes are expected in the list's own order.
    const std::vector<std::uint32_t> listed = root->GetDialogList();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(services.stops, 0);
    root.reset();
    EXPECT_EQ(services.closedAll, 1);
    EXPECT_EQ(services.closedOne, listed);
    EXPECT_EQ(services.stops, 1);
}

TEST_F(GamePlayCommands, answersRouteByKindAndNumber)
{
    root->ShowConfirmDialog(nullptr);
    const std::uint32_t confirm = root->GetDialogNumber(GamePlayDialogSlot::Confirm);
    // An answer counts for a slot only when its number matches the one stored there; this one
    // differs by 50 and leaves the slot filled.
    root->OnDialogAnswer(confirm + 50, {2, true, 0}); // another number
    EXPECT_NE(root->GetDialogNumber(GamePlayDialogSlot::Confirm), 0u);
    // The matching answer runs the player script with argument 1 and empties the slot, so a new
    // confirm dialog could open.
    root->OnDialogAnswer(confirm, {2, true, 0});
    EXPECT_EQ(services.playerScripts.back(), (std::pair<std::uint32_t, std::int64_t>{0x01D60006, 1}));
    EXPECT_EQ(root->GetDialogNumber(GamePlayDialogSlot::Confirm), 0u);

    root->ShowValueDialog(nullptr, 20.0f);
    // The value dialog keeps its number in the Info slot.
    root->OnDialogAnswer(root->GetDialogNumber(GamePlayDialogSlot::Info), {2, true, 0});
    EXPECT_EQ(services.playerScripts.back().first, 0x01290002u);

    // The answer code picks the script argument: 0x100034C3 gives 146 and the other code gives
    // 147. Each answer also empties the Countdown slot, which is what lets the second round open
    // its message.
    for (std::uint32_t answer : {0x100034C3u, 0x12345678u}) {
        root->ShowTimedMessage(nullptr, 10.0f);
        root->OnDialogAnswer(root->GetDialogNumber(GamePlayDialogSlot::Countdown), {0x10000002, false, answer});
        EXPECT_EQ(services.scripts.back(),
                  (std::pair<std::uint32_t, std::int64_t>{0x01260001, answer == 0x100034C3u ? 146 : 147}));
        EXPECT_EQ(root->GetDialogNumber(GamePlayDialogSlot::Countdown), 0u);
    }

    // The number is put in the slot by hand, so no logout dialog has to be opened. The accepted
    // answer marks the root as quitting at once, and the session end is read after the next
    // periodic update.
    root->SetDialogNumber(GamePlayDialogSlot::LogoutPrompt, 77);
    root->OnDialogAnswer(77, {2, true, 0});
    EXPECT_TRUE(root->IsQuitting());
    root->Update(7, 0);
    EXPECT_TRUE(root->IsSessionEnding());
}

TEST_F(GamePlayCommands, theIdleLimitIsNeverBelowTwoMinutesAndMissingOrNonFiniteValuesDisableIt)
{
    struct Case {
        float minutes;
        bool present;
        double idleSeconds;
        bool warned;
    };
    // A setting of 1 minute is raised to the floor of 2, so the limit is 120 seconds: 121 warns
    // and 119 does not. With 5 minutes the limit is 300 and 301 warns. Zero, a missing value and
    // NaN give no limit, however long the player is idle.
    const Case cases[] = {{1.0f, true, 121.0, true},     {1.0f, true, 119.0, false},
                          {5.0f, true, 301.0, true},     {0.0f, true, 10000.0, false},
                          {0.0f, false, 10000.0, false}, {std::numeric_limits<float>::quiet_NaN(), true, 1e6, false}};
    for (const Case& c : cases) {
        services.floats.clear();
        if (c.present) services.floats[1739] = c.minutes;
        // Puts the idle time at 2 seconds, below every limit in the table, so a warning left by
        // the previous case is cleared and each case starts unwarned.
        services.lastInput = services.now;
        services.now += 2.0;
        root->Update(7, 0); // clears the warning
        services.now += c.idleSeconds;
        // Computed back from the new time, so the idle time is exactly the case's value and does
        // not include the 2 seconds added above.
        services.lastInput = services.now - c.idleSeconds;
        // The handler list grows across the cases, so the warning is measured as a difference: one
        // more entry when warned, none otherwise.
        const std::size_t before = services.handlers.size();
        root->Update(7, 0);
        EXPECT_EQ(root->IsIdleWarned(), c.warned) << c.minutes << " " << c.idleSeconds;
        EXPECT_EQ(services.handlers.size() - before, c.warned ? 1u : 0u);
    }
}

TEST_F(GamePlayCommands, theAwayCheckMarksThePlayerOnceAndClearsTheMarkItSetWhenInputReturns)
{
    services.floats[0x10001714] = 1.0f; // at most 2: one minute
    // 61 seconds is just over the one minute that applies here, so a single periodic update sets
    // the mark.
    services.lastInput = services.now - 61.0;
    root->Update(7, 0);
    EXPECT_TRUE(root->IsAwayMarked());
    EXPECT_TRUE(services.bools[0x10001715]);
    services.bools[0x100016EA] = true;
    services.now += 2.0;
    // Input at the current time makes the idle time zero, and the next periodic update takes back
    // both the root's mark and the player's flag.
    services.lastInput = services.now;
    root->Update(7, 0);
    EXPECT_FALSE(root->IsAwayMarked());
    EXPECT_FALSE(services.bools[0x10001715]);
}

namespace gameplaycommands_test {

// Records the switch calls and leaves its own shown state alone, so the list holds what the root
// asked for and nothing else.
class SwitchableTargetWindow : public UIMessageHandler, public SwitchablePanel {
public:
    explicit SwitchableTargetWindow(UIMessageHandlerBase* host) : UIMessageHandler(host) {}
    void SetWindowVisible(bool visible) override { windowShown.push_back(visible); }
    std::vector<bool> windowShown;
};

// The target panel's row gets a window the test watches.
class TargetWindowServices : public CommandServices {
public:
    std::unique_ptr<UIMessageHandler> CreatePanel(const GamePlayPanelRow& row, UIMessageHandlerBase* host) override
    {
        if (row.key != 0x1000000B) return CommandServices::CreatePanel(row, host);
        auto window = std::make_unique<SwitchableTargetWindow>(host);
        target = window.get();
        return window;
    }
    // This name hides the base class's target number. PlayerTarget still answers from the base
    // field, which stays 0, while a test using this class reaches the window pointer.
    SwitchableTargetWindow* target = nullptr;
};

} // namespace gameplaycommands_test

// The root hears the plug-ins' element switch and hides or shows the keyed panel's window; an id
// that keys no panel is heard and changes nothing.
TEST(GamePlayElementSwitch, theRootHidesAndShowsTheKeyedPanelsWindow)
{
    NoticeTestSources sources;
    TargetWindowServices services;
    SetGamePlayUIServices(&services);
    {
        gmGamePlayUI root;
        ASSERT_NE(services.target, nullptr);
        services.target->SetState(true);
        EXPECT_TRUE(ECM_Plugin::SendNotice_000000CB(0x1000000B, 0));
        // The return value tells whether somebody listens, not whether a panel changed: it is true
        // here too, yet this id adds no entry to windowShown, which ends as one hide and one show.
        EXPECT_TRUE(ECM_Plugin::SendNotice_000000CB(0x1000000A, 0));
        EXPECT_TRUE(ECM_Plugin::SendNotice_000000CB(0x1000000B, 1));
        EXPECT_EQ(services.target->windowShown, (std::vector<bool>{false, true}));
    }
    // The root has left its scope and with it the one listener, so the send reports false. The
    // window pointer must not be used from here on.
    EXPECT_FALSE(ECM_Plugin::SendNotice_000000CB(0x1000000B, 0));
    SetGamePlayUIServices(nullptr);
}
