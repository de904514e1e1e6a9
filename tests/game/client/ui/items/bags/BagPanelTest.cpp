/*
 * Drives BagPanel against a fake window that records what the panel asks for, so columns, block
 * entries, button states and visibility can be read back without real elements. Most tests
 * construct a panel on a window, give it slots and a bag index with Init, open the block view
 * where entries matter, and then call the panel directly or hand it a UIMessage. Block numbers are
 * slot positions divided by the block size. The column count can also live in a console variable,
 * and visibility changes go out as notices, so those tests set up the console or a recorder before
 * the panel.
 */
#include "game/client/ui/items/bags/BagPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/console/Console.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "support/gameui/FakeBagWindow.h"

using gameuitest::FakeBlockEntry;
using gameuitest::FakeBagWindow;

namespace {

// Consecutive slot numbers: Numbers(20, 3) gives 20, 21, 22. A slot's number is therefore not its
// position, which starts at 0.
std::vector<std::uint32_t> Numbers(std::uint32_t first, std::uint32_t count)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

// Block states used as colours. They only have to differ from one another, so that an entry shows
// which block it was given to.
constexpr std::uint32_t kA = 0x100, kB = 0x200, kC = 0x300;

} // namespace

TEST(BagPanels, ANewPanelIsHiddenAndInitLaysOutItsSlots)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    EXPECT_FALSE(window.visible);

    panel.Init(Numbers(1, 12), 2);
    EXPECT_EQ(panel.GetBagIndex(), 2);
    EXPECT_EQ(panel.SlotCount(), 12u);
    EXPECT_EQ(panel.BagId(), 0x77u);
    EXPECT_EQ(window.columns, BagPanel::kDefaultColumns);
    EXPECT_EQ(window.blockListColumns, BagPanel::kDefaultColumns);
    // All slots in one row: 32 x 12 + 2 x 2 + 1.
    EXPECT_EQ(window.maxWidth, 389);
    EXPECT_TRUE(window.shown[BagPanel::kFilledMark]);
    EXPECT_TRUE(window.shown[BagPanel::kWideDecoration]);
    EXPECT_FALSE(window.shown[BagPanel::kNarrowDecoration]);
}

TEST(BagPanels, BlockEntriesAreNumberedAndColouredInTurn)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA, kB, kC}, 8);
    panel.Init(Numbers(1, 20), 1);
    panel.EnterBlockView();

    ASSERT_EQ(window.entries.size(), 20u);
    for (std::uint32_t i = 0; i < 20; ++i) {
        // Twenty slots in blocks of eight make positions 0 to 7 block 0, 8 to 15 block 1 and 16 to
        // 19 a last block of only four. Position 15 thus still has kB and position 16 is the first
        // with kC.
        EXPECT_EQ(window.entries[i].block, i / 8) << i;
        EXPECT_EQ(window.entries[i].bag, 1) << i;
        EXPECT_EQ(window.entries[i].state, (std::vector<std::uint32_t>{kA, kB, kC})[i / 8]) << i;
    }
    EXPECT_TRUE(window.visible);
    // The block view takes away the close button and disables the other two; leaving it has to
    // undo this as well as clear the entries.
    EXPECT_FALSE(window.shown[BagPanel::kCloseButton]);
    EXPECT_TRUE(window.disabled[BagPanel::kModeButton]);
    EXPECT_TRUE(window.disabled[BagPanel::kSecondButton]);

    panel.LeaveBlockView();
    EXPECT_TRUE(window.entries.empty());
    EXPECT_FALSE(window.blockListVisible);
    EXPECT_TRUE(window.shown[BagPanel::kCloseButton]);
    EXPECT_FALSE(window.disabled[BagPanel::kModeButton]);
}

// Bad block data from the scripts or the layout: no entries instead of a division by zero.
TEST(BagPanels, ABlockSizeBelowOneOrNoBlockStatesAddsNoEntries)
{
    struct Case {
        std::int32_t blockSize;
        std::vector<std::uint32_t> states;
    };
    for (const Case& c : {Case{0, {kA}}, Case{-3, {kA}}, Case{8, {}}}) {
        FakeBagWindow window;
        BagPanel panel(window, c.states, c.blockSize);
        panel.Init(Numbers(1, 10), 0);
        panel.EnterBlockView();
        EXPECT_TRUE(window.entries.empty()) << c.blockSize;
        // The page size depends on the block size alone: it is still 8 in the case without states,
        // and 0 for a size of 0 or -3.
        EXPECT_EQ(panel.PageSize(), c.blockSize > 0 ? 8u : 0u);
        std::vector<std::uint32_t> out;
        // Without a usable block size no block can be located, so collecting fails. With a size of
        // 8 block 0 is found even though it has no entry.
        EXPECT_EQ(panel.CollectBlockSlots(0, out), c.blockSize > 0);
        // These two have no result to check; they must simply return although there are no entries
        // to change.
        panel.SetBlockState(11, 0);
        panel.HighlightBlock(true, 0);
    }
}

TEST(BagPanels, BagOneKeepsItsLastBlock)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    // Index 0 is the first bag. Its eight slots are exactly one block, so that block is the last
    // one and may not be dragged away.
    panel.Init(Numbers(1, 8), 0);
    panel.EnterBlockView();
    for (const FakeBlockEntry& e : window.entries) {
        EXPECT_FALSE(e.draggable);
        EXPECT_EQ(e.state, BagPanel::kFixedState);
    }
    // The ninth slot begins a second block, so either block can now leave. The entries that were
    // already there have to change too, not just the new one.
    panel.AddSlots({9});
    ASSERT_EQ(window.entries.size(), 9u);
    for (const FakeBlockEntry& e : window.entries) {
        EXPECT_TRUE(e.draggable);
        EXPECT_EQ(e.state, BagPanel::kDraggableState);
    }

    FakeBagWindow other;
    BagPanel second(other, {kA}, 8);
    // At index 1 the rule does not apply: with two blocks the entries still show their own colour
    // and are not made draggable.
    second.Init(Numbers(20, 9), 1);
    second.EnterBlockView();
    for (const FakeBlockEntry& e : other.entries) {
        EXPECT_FALSE(e.draggable);
        EXPECT_EQ(e.state, kA);
    }
}

TEST(BagPanels, ColumnsFollowTheResizedAreaAndNeverDropBelowOne)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    panel.Init(Numbers(1, 10), 1);

    // In whole numbers 32 * 59 / 10 is 188, and 188 / 32 gives 5: a column that does not fit
    // completely is dropped.
    panel.OnColumnsAreaResized(32 * 59 / 10);  // 5.9 slot widths
    EXPECT_EQ(panel.GetColumns(), 5);
    panel.OnColumnsAreaResized(32 * 3);
    EXPECT_EQ(window.columns, 3);
    EXPECT_TRUE(window.shown[BagPanel::kNarrowDecoration]);
    EXPECT_FALSE(window.shown[BagPanel::kWideDecoration]);

    // Narrower than one slot, or a saved value of zero or less: one column.
    panel.OnColumnsAreaResized(10);
    // 10 / 32 is 0 in whole numbers, which is raised to 1.
    EXPECT_EQ(window.columns, 1);
    for (std::int32_t saved : {0, -4}) {
        // SetColumns takes the value as it is saved; the check is on what ApplyColumns passes to
        // the window.
        panel.SetColumns(saved);
        panel.ApplyColumns();
        EXPECT_EQ(window.columns, 1) << saved;
    }

    // A first slot without a positive width leaves the columns alone.
    window.slotWidth = 0;
    panel.OnColumnsAreaResized(500);
    EXPECT_EQ(panel.GetColumns(), 1);
}

TEST(BagPanels, TheColumnsAreTheConsoleVariableTheGridNames)
{
    // The console goes when only saved values are left; in the program other variables keep it.
    struct ConsoleScope {
        // The console is given this variable's address, so it has to live as long as the
        // registration does.
        std::int32_t other = 0;
        ConsoleScope() { Keep(); }
        // Resetting here drops the pointer to other before it dangles. The scope is declared first
        // in the test and so is destroyed last, after every panel.
        ~ConsoleScope() { Console::ResetForTesting(); }
        void Keep()
        {
            // The reset clears variables and saved values of earlier steps; registering other
            // straight afterwards keeps the console alive.
            Console::ResetForTesting();
            Console::RegisterVariable(&other, ConsoleValueType::Int32, RefString("Bags.TestOther"), RefString());
        }
    } scope;
    const RefString name("Bags.TestColumns");
    {
        // A count saved earlier replaces the default; a saved count below one gives one column.
        struct Case {
            const char* saved;
            std::int32_t columns;
        };
        for (const Case c : {Case{"3", 3}, Case{"0", 1}, Case{"-2", 1}}) {
            // The value is saved before the panel exists, so the panel has to pick it up by itself
            // when it takes on the variable.
            Console::ApplyPreference(name, RefString(c.saved));
            FakeBagWindow window;
            window.columnsVariable = "Bags.TestColumns";
            BagPanel panel(window, {kA}, 8);
            panel.Init(Numbers(1, 10), 1);
            EXPECT_EQ(window.columns, c.columns) << c.saved;
        }
    }
    // Clears the counts saved in the loop above; otherwise the next window would not start with
    // the default.
    scope.Keep();
    {
        FakeBagWindow window;
        window.columnsVariable = "Bags.TestColumns";
        // Held by pointer so that the panel can be destroyed further down while its window, which
        // it refers to, is still there.
        auto panel = std::make_unique<BagPanel>(window, std::vector<std::uint32_t>{kA}, 8);
        panel->Init(Numbers(1, 10), 1);
        EXPECT_EQ(window.columns, BagPanel::kDefaultColumns);
        ConsoleEntry* entry = nullptr;
        // Fatal, because the entry is dereferenced on the next line.
        ASSERT_TRUE(Console::FindVariable(name, entry) && entry != nullptr);
        EXPECT_EQ(std::string(entry->GetDescription().GetView()), "How many item slots does the player want in each row?");

        // Resizing writes the variable; a second window naming it keeps its own count and leaves
        // the first one's registration in place when it goes.
        panel->OnColumnsAreaResized(32 * 3);
        std::int32_t value = 0;
        EXPECT_TRUE(Console::GetVariable(name, value));
        EXPECT_EQ(value, 3);
        {
            FakeBagWindow other;
            other.columnsVariable = "Bags.TestColumns";
            BagPanel second(other, {kA}, 8);
            second.Init(Numbers(1, 10), 2);
            // This gives the second window two columns. The variable must still read 3 afterwards,
            // both because that resize is not written to it and because the second panel's end
            // does not unregister it.
            second.OnColumnsAreaResized(32 * 2);
        }
        EXPECT_TRUE(Console::GetVariable(name, value));
        EXPECT_EQ(value, 3);
        // The owner of the registration goes here, before its window does. What the next panel
        // reads can then only be the value kept by the console.
        panel.reset();
    }
    // The count outlives its window for the next one of that name.
    FakeBagWindow window;
    window.columnsVariable = "Bags.TestColumns";
    BagPanel panel(window, {kA}, 8);
    panel.Init(Numbers(1, 10), 1);
    // Three is the first panel's count; neither the second panel's 2 nor the default has replaced
    // it.
    EXPECT_EQ(window.columns, 3);

    // A grid naming no variable registers none.
    FakeBagWindow unnamed;
    BagPanel plain(unnamed, {kA}, 8);
    plain.Init(Numbers(1, 10), 3);
    ConsoleEntry* none = nullptr;
    EXPECT_FALSE(Console::FindVariable(RefString(""), none));
}

TEST(BagPanels, BlocksAreCollectedHighlightedAndMoved)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 4);
    panel.Init(Numbers(1, 10), 1);
    panel.EnterBlockView();

    std::vector<std::uint32_t> out;
    // Block 2 starts at position 2 * 4 = 8, so of the ten slots only 9 and 10 are left for it.
    EXPECT_TRUE(panel.CollectBlockSlots(2, out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{9, 10}));
    out.clear();
    // Block 3 would start at position 12, beyond the ten slots, and is refused.
    EXPECT_FALSE(panel.CollectBlockSlots(3, out));
    // Exactly at the end: true, nothing collected.
    FakeBagWindow exact;
    BagPanel full(exact, {kA}, 4);
    full.Init(Numbers(1, 8), 1);
    // With eight slots block 2 starts at position 8, which equals the count and is still accepted.
    // A true result therefore does not promise that any slots were collected.
    EXPECT_TRUE(full.CollectBlockSlots(2, out));
    EXPECT_TRUE(out.empty());

    panel.SetBlockState(BagPanel::kDraggableState, 1);
    panel.HighlightBlock(true, 1);
    // Block 1 covers entries 4 to 7. Entry 3 is the last of block 0 and shows that the highlight
    // does not spill over.
    EXPECT_EQ(window.entries[4].state, BagPanel::kHighlightState);
    EXPECT_EQ(window.entries[3].state, kA);
    panel.HighlightBlock(false, 1);
    // Taking the highlight off leaves the draggable state, not the block's colour kA.
    EXPECT_EQ(window.entries[7].state, BagPanel::kDraggableState);

    // The arguments are slot numbers, not positions. The entries shrink with the slots because the
    // block view is still open.
    const std::vector<InventorySlot*> removed = panel.RemoveSlots({5, 6});
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(window.entries.size(), 8u);
    EXPECT_EQ(panel.SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 3, 4, 7, 8, 9, 10}));

    FakeBagWindow target;
    BagPanel to(target, {kA}, 4);
    // A panel may start without slots. With its block view already open, the appended slots get
    // their entries at once.
    to.Init({}, 2);
    to.EnterBlockView();
    // Moving a block is this pair of steps: RemoveSlots hands out the slot pointers and
    // AppendSlots takes them in, with their numbers unchanged.
    to.AppendSlots(removed);
    EXPECT_EQ(to.SlotNumbers(), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(target.entries.size(), 2u);
}

TEST(BagPanels, AWindowWithoutGridOrBlockListStaysInert)
{
    FakeBagWindow window;
    // Both parts are switched off before the panel is built. Each call below must then do nothing,
    // and the count and the bag id read as 0.
    window.grid = false;
    window.blockList = false;
    BagPanel panel(window, {kA}, 8);
    panel.Init(Numbers(1, 5), 1);
    panel.AddSlots({6});
    EXPECT_EQ(panel.SlotCount(), 0u);
    EXPECT_EQ(panel.BagId(), 0u);
    EXPECT_TRUE(panel.RemoveSlots({1}).empty());
    panel.EnterBlockView();
    panel.LeaveBlockView();
    EXPECT_EQ(window.maxWidth, 0);
}

TEST(BagPanels, TheManagerDrivesThePanelsAsItsBags)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    panel.Init(Numbers(1, 4), 0);
    panel.SetChildState(InventoryUIManager::kOpenState);
    EXPECT_EQ(window.states[BagPanel::kModeButton], 7u);
    // Showing the panel as its own window fills in the block entries, just as EnterBlockView does,
    // and switching it off removes them.
    panel.ShowAsOwnWindow(true);
    EXPECT_EQ(window.entries.size(), 4u);
    panel.ShowAsOwnWindow(false);
    EXPECT_TRUE(window.entries.empty());
    // The new list replaces the old one: slots 1 and 2 go, and 3 and 4 are not doubled.
    panel.SetSlotNumbers({3, 4});
    EXPECT_EQ(panel.SlotNumbers(), (std::vector<std::uint32_t>{3, 4}));
}

namespace {

class BagNoticeSource final : public GlobalNoticeSource {};

// What the panel tells the rest of the interface: its visibility changes and the notice button.
struct BagNoticeRecorder final : ECM_Game82, ECM_Game05 {
    // As a member, the source exists before the constructor body subscribes and is destroyed only
    // after the destructor body has detached.
    BagNoticeSource source;
    std::vector<bool> visibility;
    int noticeButton = 0;
    BagNoticeRecorder()
    {
        ECM_Game82::Subscribe(ECM_Game82::kId_100000E7, this);
        ECM_Game05::Subscribe(ECM_Game05::kId_100004DC, this);
    }
    ~BagNoticeRecorder() override { DetachAll(); }
    void RecvNotice_100000E7(bool shown) override { visibility.push_back(shown); }
    void RecvNotice_100004DC() override { ++noticeButton; }
};

// Stand-ins for elements: the fake window compares their addresses only.
const UIElement* FakeElement(std::uintptr_t n)
{
    // The factor keeps the made-up addresses apart and aligned: 5 becomes address 80. No object
    // lives there, so they must never be dereferenced, and n should not be 0, which would give
    // null.
    return reinterpret_cast<const UIElement*>(n * 16);
}

UIMessage Message(std::uint32_t type, std::uint32_t targetId = 0, const UIElement* target = nullptr,
                  std::uintptr_t param1 = 0, std::uintptr_t param2 = 0)
{
    UIMessage message;
    message.type = type;
    message.targetId = targetId;
    // The message field is not const; the cast only makes the types fit, as nothing is written
    // through the pointer.
    message.target = const_cast<UIElement*>(target);
    message.param1 = param1;
    message.param2 = param2;
    return message;
}

} // namespace

TEST(BagPanels, ThePanelsStateShowsTheWindowAndTellsOnlyOfChanges)
{
    // The recorder comes first so that it is already listening when the panel's constructor hides
    // the window.
    BagNoticeRecorder heard;
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    // A new handler's state is on: building the panel hides it and says so once.
    EXPECT_FALSE(panel.IsActive());
    EXPECT_EQ(heard.visibility, (std::vector<bool>{false}));

    panel.SetState(true);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.frontMoves, 1);
    // Showing twice is deliberate: the notice goes out on a change only, while the move to the
    // front happens on every show.
    panel.SetState(true);
    EXPECT_EQ(heard.visibility, (std::vector<bool>{false, true})) << "a second show changes nothing";
    EXPECT_EQ(window.frontMoves, 2) << "a show still brings the window forward";

    // The close notice closes the panel whose window it names, and only that one.
    ECM_Game06::SendNotice_1000004D(0x10003A9D, 0);
    EXPECT_TRUE(panel.IsActive());
    // The notice carries the window's element id as a signed number, hence the cast.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(window.ElementId()), 0);
    EXPECT_FALSE(panel.IsActive());
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(heard.visibility, (std::vector<bool>{false, true, false}));
}

TEST(BagPanels, ButtonMessagesCloseTheWindowAndFireTheNoticeButton)
{
    BagNoticeRecorder heard;
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    panel.SetState(true);

    // The buttons of another bag's window (the six windows share their ids) do nothing here.
    const UIElement* ownNotice = FakeElement(5);
    const UIElement* ownClose = FakeElement(6);
    // Elements in this list count as part of the window. Targets 7 and 8 are left out, so their
    // messages carry the right button ids but come from elsewhere.
    window.inside = {ownNotice, ownClose};
    UIMessage otherNotice = Message(53, BagPanel::kNoticeButton, FakeElement(7));
    UIMessage otherClose = Message(53, BagPanel::kCloseButton, FakeElement(8));
    panel.HandleMessage(otherNotice);
    panel.HandleMessage(otherClose);
    EXPECT_EQ(heard.noticeButton, 0);
    EXPECT_TRUE(panel.IsActive());

    UIMessage notice = Message(53, BagPanel::kNoticeButton, ownNotice);
    panel.HandleMessage(notice);
    EXPECT_EQ(heard.noticeButton, 1);
    // The notice button only sends its notice; the panel stays open until the close button's
    // message arrives.
    EXPECT_TRUE(panel.IsActive());
    UIMessage close = Message(53, BagPanel::kCloseButton, ownClose);
    panel.HandleMessage(close);
    EXPECT_FALSE(panel.IsActive());

    // A window without its close button is not driven at all.
    panel.SetState(true);
    // The missing close button stops all handling, the notice button included, which is why the
    // count below stays at 1.
    window.present[BagPanel::kCloseButton] = false;
    EXPECT_EQ(panel.HandleMessage(close), kUINotHandled);
    panel.HandleMessage(notice);
    EXPECT_TRUE(panel.IsActive());
    EXPECT_EQ(heard.noticeButton, 1);
}

TEST(BagPanels, DragMessagesMarkTheDropAreaAndTheDraggedBlock)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 4);
    panel.Init(Numbers(1, 12), 1);
    panel.EnterBlockView();
    const UIElement* ownEntry = FakeElement(1);
    const UIElement* otherEntry = FakeElement(2);
    const UIElement* plain = FakeElement(3);
    // The other bag's entry is left out on purpose: it can be dropped here although it is not part
    // of this window.
    window.inside = {ownEntry, plain};
    // The pair is the block and the bag: block 2 of bag 1, which is the index given to Init. The
    // other entry stands for block 0 of bag 3.
    window.blocks[ownEntry] = {2, 1};
    window.blocks[otherEntry] = {0, 3};

    EXPECT_TRUE(panel.AcceptsBlockDrop(ownEntry));
    EXPECT_TRUE(panel.AcceptsBlockDrop(otherEntry));
    EXPECT_FALSE(panel.AcceptsBlockDrop(plain)) << "only block background entries are taken";

    // Hovering the drop area with a drag and leaving it again; another window's area is not this one.
    window.states[BagPanel::kDropArea] = BagPanel::kDropIdleState;
    const UIElement* area = FakeElement(4);
    window.inside.push_back(area);
    // The first parameter tells entering with a drag (1) from leaving (0). This one has the right
    // id and parameter, but its target is outside the window.
    UIMessage otherArea = Message(7, BagPanel::kDropArea, FakeElement(9), 1);
    panel.HandleMessage(otherArea);
    EXPECT_EQ(window.states[BagPanel::kDropArea], BagPanel::kDropIdleState);
    UIMessage enter = Message(7, BagPanel::kDropArea, area, 1);
    panel.HandleMessage(enter);
    EXPECT_EQ(window.states[BagPanel::kDropArea], BagPanel::kDropHoverState);
    UIMessage leave = Message(7, BagPanel::kDropArea, area, 0);
    panel.HandleMessage(leave);
    EXPECT_EQ(window.states[BagPanel::kDropArea], BagPanel::kDropIdleState);

    // Pressing one of this bag's blocks marks it; another bag's block marks the drop area.
    UIMessage press = Message(33, 0, ownEntry);
    panel.HandleMessage(press);
    // Block 2 with a size of 4 covers entries 8 to 11, and entry 7 just before it keeps its
    // colour.
    for (std::uint32_t i = 8; i < 12; ++i) EXPECT_EQ(window.entries[i].state, BagPanel::kBlockPressedState) << i;
    EXPECT_EQ(window.entries[7].state, kA);
    // Cleared so that the idle state below can only come from the press on the other bag's block.
    window.states[BagPanel::kDropArea] = 0;
    UIMessage pressOther = Message(33, 0, otherEntry);
    panel.HandleMessage(pressOther);
    EXPECT_EQ(window.states[BagPanel::kDropArea], BagPanel::kDropIdleState);

    // Hovering the block highlights it; a block past the slots changes nothing.
    panel.SetBlockState(BagPanel::kDraggableState, 2);
    UIMessage hover = Message(10, 0, ownEntry, 1);
    panel.HandleMessage(hover);
    EXPECT_EQ(window.entries[9].state, BagPanel::kHighlightState);
    // Block 7 would start at position 28 of 12 slots. The hover must return without touching an
    // entry.
    window.blocks[ownEntry] = {7, 1};
    panel.HandleMessage(hover);

    // Dropping a block on its own bag only resets its state and moves nothing.
    window.blocks[ownEntry] = {2, 1};
    // The record is passed by address in the message, so it has to stay alive until HandleMessage
    // returns.
    UIDropRecord record{const_cast<UIElement*>(ownEntry), nullptr, const_cast<UIElement*>(plain), false};
    UIMessage drop = Message(15, 0, plain, reinterpret_cast<std::uintptr_t>(&record));
    EXPECT_EQ(panel.HandleMessage(drop), kUINotHandled);
    // A drop on the own bag ends in the draggable state both for the drop area and for the dragged
    // block's entries, replacing the highlight.
    EXPECT_EQ(window.states[BagPanel::kDropArea], BagPanel::kDraggableState);
    for (std::uint32_t i = 8; i < 12; ++i) EXPECT_EQ(window.entries[i].state, BagPanel::kDraggableState) << i;
    EXPECT_EQ(panel.SlotCount(), 12u);
}

TEST(BagPanels, ResizingTheColumnsAreaSetsTheColumnsThatFit)
{
    FakeBagWindow window;
    BagPanel panel(window, {kA}, 8);
    UIMessage resized = Message(19, BagPanel::kColumnsArea);
    // The area is wide enough for five columns, but Init has not run and there is no slot to
    // measure, so the resize is ignored.
    window.widths[BagPanel::kColumnsArea] = 32 * 59 / 10;
    panel.HandleMessage(resized);
    EXPECT_EQ(panel.GetColumns(), BagPanel::kDefaultColumns) << "an empty grid keeps its columns";
    // Nothing recorded here means that the panel left before touching the size report, so the
    // entry checked further down comes from the second resize.
    EXPECT_TRUE(window.sizeReported.empty());

    panel.Init(Numbers(1, 10), 1);
    // One pixel short of a fourth column: 127 / 32 is 3.
    window.widths[BagPanel::kColumnsArea] = 32 * 3 + 31;
    panel.HandleMessage(resized);
    EXPECT_EQ(panel.GetColumns(), 3);
    EXPECT_EQ(window.columns, 3);
    EXPECT_TRUE(window.shown[BagPanel::kNarrowDecoration]);
    EXPECT_TRUE(window.sizeReported[BagPanel::kColumnsArea]) << "the size report is on again afterwards";
    // A resize of the window itself reads the area the same way.
    window.widths[BagPanel::kColumnsArea] = 32 * 6;
    UIMessage windowResized = Message(19, window.ElementId());
    panel.HandleMessage(windowResized);
    EXPECT_EQ(panel.GetColumns(), 6);
}
