/*
 * Drives a list box through its public calls and checks the cells, messages, scroll offsets and
 * highlights that come out. Most tests follow one path: set properties, append items, call Layout,
 * then read back positions or counts, because columns, rows and content size are known only after
 * a layout. Messages are caught by a log that a test adds as an observer and takes off again
 * before the log goes out of scope. A second fixture adds an input router with a fake pointer, for
 * behaviour that depends on hit testing, capture and dragging.
 */
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

#include <functional>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "engine/client/ui/uiinput/StillRouterInput.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

namespace {

using controltest::MessageLog;

class ListBoxTest : public controltest::ControlTest {
protected:
    UIElement_ListBox* MakeList(std::int32_t width = 300, std::int32_t height = 200)
    {
        return Make<UIElement_ListBox>(width, height);
    }
    // Items get consecutive ids from 0x200, so id order equals insertion order; the descending
    // sort test relies on this. The returned vector keeps the original order, which lets a test
    // compare it with the list after sorting or removing. The ids start over on each call, so two
    // lists filled in one test hold items with equal ids.
    std::vector<UIElement*> Fill(UIElement_ListBox& list, int count, std::int32_t width = 10, std::int32_t height = 20)
    {
        std::vector<UIElement*> items;
        for (int i = 0; i < count; ++i) {
            UIElement* item = Plain(width, height, 0x200 + static_cast<UIElementID>(i));
            // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does
            // not compile in a function that returns a vector.
            EXPECT_TRUE(list.AppendItem(item));
            items.push_back(item);
        }
        return items;
    }
};

TEST_F(ListBoxTest, theFactoryMakesAScrollableListBox)
{
    UIElement_ListBox* list = MakeList();
    ASSERT_NE(list, nullptr);
    // A list box answers to its own class number 7 and to 3, but not to 16, the number that text
    // elements answer to in the menu tests.
    EXPECT_EQ(list->GetClassNumber(), 7u);
    EXPECT_NE(list->IsA(3), nullptr);
    EXPECT_EQ(list->IsA(16), nullptr);
    EXPECT_EQ(list->GetListFlags(), UIElement_ListBox::kInitialFlags);
}

// The asked count fixes one axis and the other follows by rounding up. With row flow, 7 items in 3
// columns need 3 rows; without it, 7 items in 2 rows need 4 columns.
TEST_F(ListBoxTest, rowAndColumnCountsFollowTheAskedCount)
{
    struct Case {
        bool rowFlow;
        std::int32_t asked;
        int items;
        std::int32_t columns, rows;
    };
    // The edge cases: zero or a negative count means no limit, so all 7 items share one row, or 5
    // items one column without row flow. Asking for 10 columns with 3 items gives 3, so there are
    // no empty columns, and an empty list has 0 columns and 0 rows.
    const Case cases[] = {
        {true, 3, 7, 3, 3}, {true, 0, 7, 7, 1},  {true, -4, 7, 7, 1}, {true, 10, 3, 3, 1},
        {true, 3, 0, 0, 0}, {false, 3, 7, 3, 3}, {false, 2, 7, 4, 2}, {false, 0, 5, 1, 5},
    };
    for (const Case& c : cases) {
        UIElement_ListBox* list = MakeList();
        ASSERT_NE(list, nullptr);
        list->SetBoolProperty(listprop::kRowFlow, c.rowFlow);
        // The asked count goes to the property of the axis that the flow fills first: columns with
        // row flow, rows without.
        list->SetIntProperty(c.rowFlow ? listprop::kColumns : listprop::kRows, c.asked);
        Fill(*list, c.items);
        list->Layout();
        EXPECT_EQ(list->GetColumnCount(), c.columns) << c.rowFlow << " " << c.asked << " " << c.items;
        EXPECT_EQ(list->GetRowCount(), c.rows) << c.rowFlow << " " << c.asked << " " << c.items;
        list->DestroyLater();
    }
}

// A column is as wide as its widest item and a row as high as its highest, so one larger item
// moves everything to its right and below it.
TEST_F(ListBoxTest, sevenItemsInThreeColumnsLeaveOneInTheLastRowAndSizeTheContent)
{
    UIElement_ListBox* list = MakeList();
    list->SetBoolProperty(listprop::kRowFlow, true);
    list->SetIntProperty(listprop::kColumns, 3);
    std::vector<UIElement*> items = Fill(*list, 7);
    // Item 4 sits in column 1 of row 1 (4 = 1 * 3 + 1). Its 15 x 25 widens that column from 10 to
    // 15 and that row from 20 to 25, which gives a content of 10 + 15 + 10 = 35 by 20 + 25 + 20 =
    // 65.
    items[4]->SetSize(15, 25);
    list->Layout();
    EXPECT_EQ(list->GetColumnWidths(), (std::vector<std::int32_t>{10, 15, 10}));
    EXPECT_EQ(list->GetRowHeights(), (std::vector<std::int32_t>{20, 25, 20}));
    EXPECT_EQ(list->GetContentWidth(), 35);
    EXPECT_EQ(list->GetContentHeight(), 65);
    // Item 6 is alone in row 2, so it starts at the left edge, below the rows of 20 and 25: top
    // 45. Item 5, in column 2, starts after 10 + 15 = 25.
    EXPECT_EQ(items[6]->GetLayoutRect().left, 0);
    EXPECT_EQ(items[6]->GetLayoutRect().top, 45);
    EXPECT_EQ(items[5]->GetLayoutRect().left, 25);
    EXPECT_EQ(list->ColumnOfItem(6), 0);
    EXPECT_EQ(list->RowOfItem(6), 2);
    // A finished layout clears the mark, so the list is not placed again until something changes.
    EXPECT_FALSE(list->IsLayoutNeeded());
}

// Reversing and flipping place the cells from the far edges of the 100 x 100 list, while the gap
// pushes a later row sideways and does not spread the columns.
TEST_F(ListBoxTest, placementRunsReversedFlippedAndWithAGap)
{
    struct Case {
        bool reversed, flipped;
        std::int32_t gap;
        // positions of items 0, 1 and 2 (two columns)
        std::int32_t x[3], y[3];
    };
    // List 100 x 100, items 10 x 20.
    const Case cases[] = {
        {false, false, 0, {0, 10, 0}, {0, 0, 20}},
        {false, false, 5, {0, 10, 5}, {0, 0, 20}},
        {true, false, 0, {90, 80, 90}, {80, 80, 60}},
        {false, true, 0, {0, 10, 0}, {80, 80, 60}},
        // Both: rows start at the top and go down, columns start at the right.
        {true, true, 0, {90, 80, 90}, {0, 0, 20}},
    };
    for (const Case& c : cases) {
        UIElement_ListBox* list = MakeList(100, 100);
        list->SetBoolProperty(listprop::kRowFlow, true);
        list->SetIntProperty(listprop::kColumns, 2);
        list->SetBoolProperty(listprop::kReversed, c.reversed);
        list->SetBoolProperty(listprop::kVerticalFlip, c.flipped);
        list->SetIntProperty(listprop::kGap, c.gap);
        std::vector<UIElement*> items = Fill(*list, 3);
        list->Layout();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(items[static_cast<std::size_t>(i)]->GetLayoutRect().left, c.x[i])
                << c.reversed << c.flipped << c.gap << " item " << i;
            EXPECT_EQ(items[static_cast<std::size_t>(i)]->GetLayoutRect().top, c.y[i])
                << c.reversed << c.flipped << c.gap << " item " << i;
        }
        list->DestroyLater();
    }
}

// Seven items in three columns leave item 6 alone in the last row, which makes the wrapping of the
// moves visible in both directions.
TEST_F(ListBoxTest, choosingTheCurrentItemAgainSendsFourAndMovesWrap)
{
    UIElement_ListBox* list = MakeList();
    list->SetBoolProperty(listprop::kRowFlow, true);
    list->SetIntProperty(listprop::kColumns, 3);
    std::vector<UIElement*> items = Fill(*list, 7);
    list->Layout();
    MessageLog log;
    list->AddObserver(&log);
    list->SetCurrentItem(items[6], true);
    ASSERT_EQ(log.Count(listmsg::kCurrentChanged), 1u);
    // The message carries the index of the new current item, here 6.
    EXPECT_EQ(log.params.back(), 6u);
    // Choosing the same item a second time must not look like a change: the count of change
    // messages stays at 1 and the other message is sent in its place.
    list->SetCurrentItem(items[6], true);
    EXPECT_EQ(log.Count(listmsg::kCurrentChanged), 1u);
    EXPECT_EQ(log.Count(listmsg::kChosenAgain), 1u);
    // Moving right from the last index wraps to 0, and moving left from there wraps back to 6.
    list->MoveRight();
    EXPECT_EQ(list->GetCurrentItem(), items[0]);
    list->MoveLeft();
    EXPECT_EQ(list->GetCurrentItem(), items[6]);
    list->SetCurrentItem(items[1], false);
    // Down and up move by one row, which is three indices: 1 to 4 and back to 1. The second move
    // up has no row above it.
    list->MoveDown();
    EXPECT_EQ(list->GetCurrentItem(), items[4]);
    list->MoveUp();
    list->MoveUp();
    EXPECT_EQ(list->GetCurrentItem(), items[6]) << "up from the first row wraps to the last item";
    // An index past the end clears the selection and does not keep the old one. The message then
    // carries -1, which the log holds as an unsigned value; hence the cast.
    list->SelectIndex(99, true);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    EXPECT_EQ(static_cast<std::int32_t>(log.params.back()), -1);
    list->RemoveObserver(&log);
}

// No column count is set, so the shown items share one row and the column count equals their
// number: 3 before the hiding, 2 after it.
TEST_F(ListBoxTest, withVisibleItemsOnlyAHiddenItemTakesNoCellAndIsDeselected)
{
    UIElement_ListBox* list = MakeList();
    list->SetBoolProperty(listprop::kVisibleOnly, true);
    list->SetBoolProperty(listprop::kRowFlow, true);
    std::vector<UIElement*> items = Fill(*list, 3);
    list->Layout();
    list->SetCurrentItem(items[1], false);
    MessageLog log;
    // The log joins only after the first selection, so the single change message it counts is the
    // one for the deselection.
    list->AddObserver(&log);
    items[1]->SetVisible(false);
    // The layout is marked by hand here, then run; after it the hidden item has lost both its cell
    // and its place as current item.
    list->MarkLayoutNeeded();
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    ASSERT_EQ(log.Count(listmsg::kCurrentChanged), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(log.params.back()), -1);
    list->SetCurrentItem(items[0], false);
    // The step goes from item 0 to item 2, since item 1 is still in the list but not shown.
    list->MoveRight();
    EXPECT_EQ(list->GetCurrentItem(), items[2]) << "the hidden item is skipped";
    list->RemoveObserver(&log);
}

// Both notifications are switched on by property before the first insertion, so the counts below
// cover all insertions that succeed.
TEST_F(ListBoxTest, insertingAndRemovingReportsAndRefusesNull)
{
    UIElement_ListBox* list = MakeList();
    list->SetBoolProperty(listprop::kNotifyAdded, true);
    list->SetBoolProperty(listprop::kNotifyRemoved, true);
    MessageLog log;
    list->AddObserver(&log);
    EXPECT_FALSE(list->AppendItem(nullptr));
    // Without an item to insert before, the call fails; it does not fall back to appending.
    EXPECT_FALSE(list->InsertItemBefore(Plain(5, 5, 0x300), nullptr));
    std::vector<UIElement*> items = Fill(*list, 2);
    UIElement* first = Plain(5, 5, 0x301);
    EXPECT_TRUE(list->InsertItemBefore(first, items[0]));
    EXPECT_EQ(list->GetItem(0), first);
    // Appending an item that the list already holds succeeds but changes nothing: there are still
    // 3 items and 3 added messages, two from Fill and one from the insertion.
    EXPECT_TRUE(list->AppendItem(first)) << "already an item";
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(log.Count(listmsg::kItemAdded), 3u);
    list->SetCurrentItem(first, false);
    // Removing hands the item back without a parent and drops it as current item. It is no longer
    // the list's to clean up, so the test destroys it itself below.
    EXPECT_EQ(list->RemoveItem(first), first);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    EXPECT_EQ(log.Count(listmsg::kItemRemoved), 1u);
    EXPECT_EQ(list->RemoveItemAt(7), nullptr);
    // The item still exists but is no longer in the list, so this gives null, as the index past
    // the end does. The call has to come before the item is given up for destruction.
    EXPECT_EQ(list->RemoveItem(first), nullptr);
    first->DestroyLater();
    EXPECT_TRUE(list->ClearItems());
    EXPECT_EQ(list->GetItemCount(), 0);
    list->RemoveObserver(&log);
}

// Cells exist only after a layout. Until then even a valid index gives -1, and afterwards an index
// equal to the item count still does.
TEST_F(ListBoxTest, queriesBeforeTheFirstLayoutAnswerMinusOne)
{
    UIElement_ListBox* list = MakeList();
    Fill(*list, 3);
    EXPECT_EQ(list->ColumnOfItem(0), -1);
    EXPECT_EQ(list->RowOfItem(0), -1);
    list->Layout();
    EXPECT_EQ(list->ColumnOfItem(0), 0);
    EXPECT_EQ(list->ColumnOfItem(3), -1);
}

// A comparator that breaks strict ordering is undefined behaviour for std::sort, so the list's
// sort must not depend on a consistent answer. Here each third call says no, whatever the items
// are.
TEST_F(ListBoxTest, anInconsistentComparatorSortsWithinTheItems)
{
    UIElement_ListBox* list = MakeList();
    std::vector<UIElement*> items = Fill(*list, 40);
    int calls = 0;
    list->SortItems([&calls](const UIElement*, const UIElement*) { return (++calls % 3) != 0; });
    EXPECT_EQ(list->GetItemCount(), 40);
    for (UIElement* item : items)
        EXPECT_GE(list->IndexOfItem(item), 0);
    // With a proper comparator the order does count: ids rise in Fill's order, so sorting by
    // descending id brings the last item to the front.
    list->SortItems([](const UIElement* a, const UIElement* b) { return a->GetElementID() > b->GetElementID(); });
    EXPECT_EQ(list->GetItem(0), items.back());
    EXPECT_TRUE(list->IsLayoutNeeded());
}

// Whatever a comparator answers (always, never, at random), every item stays in the list once:
// the sort reads and writes only inside the items.
TEST_F(ListBoxTest, anyComparatorAnswersLeaveEveryItemInTheListOnce)
{
    // The fixed seed makes a failing run repeatable. The generator is captured by reference and so
    // has to outlive the comparators.
    std::mt19937 random(7);
    const std::function<bool(const UIElement*, const UIElement*)> comparators[] = {
        [](const UIElement*, const UIElement*) { return true; },
        [](const UIElement*, const UIElement*) { return false; },
        [&random](const UIElement*, const UIElement*) { return (random() & 1) != 0; },
    };
    // The counts include 0, 1 and 2, where a sort has nothing or a single pair to compare.
    for (int count : {0, 1, 2, 17, 64}) {
        for (const auto& comparator : comparators) {
            UIElement_ListBox* list = MakeList();
            std::vector<UIElement*> items = Fill(*list, count);
            list->SortItems(comparator);
            ASSERT_EQ(list->GetItemCount(), count);
            std::set<const UIElement*> seen;
            for (int i = 0; i < count; ++i) seen.insert(list->GetItem(i));
            // The set alone would hide duplicates. Together with the item count checked above it
            // shows that each item is there exactly once: count entries that cover count different
            // items.
            EXPECT_EQ(seen, std::set<const UIElement*>(items.begin(), items.end())) << count;
        }
    }
}

// A comparator that takes an item out of the list while the sort runs: the sort reads only its own
// copy, and the list keeps what the comparator left.
TEST_F(ListBoxTest, aComparatorThatChangesTheItemsLeavesThemAsItMadeThem)
{
    UIElement_ListBox* list = MakeList();
    std::vector<UIElement*> items = Fill(*list, 20);
    bool removed = false;
    list->SortItems([&](const UIElement*, const UIElement*) {
        // The first comparison takes out item 0 and later ones leave the list alone. The 19 items
        // left keep their old order, so position i holds the former item i + 1, and the result of
        // the sort is not written over them.
        if (!removed) list->RemoveItemAt(0);
        removed = true;
        return true;
    });
    ASSERT_EQ(list->GetItemCount(), 19);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(list->GetItem(i), items[static_cast<std::size_t>(i) + 1]);
}

// No Layout call comes before the queries, so the lookup itself has to place items that are still
// waiting for a layout.
TEST_F(ListBoxTest, theItemAtAPointIsTheFirstWhoseRectangleHoldsIt)
{
    UIElement_ListBox* list = MakeList(100, 100);
    list->SetBoolProperty(listprop::kRowFlow, true);
    list->SetIntProperty(listprop::kColumns, 2);
    std::vector<UIElement*> items = Fill(*list, 3);
    // Item 1 covers x 10 to 20 in the first row, and item 2 covers x 0 to 10 and y 20 to 40, so
    // (9, 39) is its last point. (50, 50) is inside the list but on no item; (150, 5) is outside
    // the list.
    EXPECT_EQ(list->ItemAtPoint(15, 5), items[1]);
    EXPECT_EQ(list->ItemAtPoint(9, 39), items[2]);
    EXPECT_EQ(list->ItemAtPoint(50, 50), nullptr);
    EXPECT_EQ(list->ItemAtPoint(150, 5), nullptr);
}

// A list that chooses on a press chooses the row the press fell on, also when the press comes
// up from an item that takes the pointer itself (in the item's own coordinates).
TEST_F(ListBoxTest, aPressOnAnItemThatTakesThePointerChoosesThatItem)
{
    UIElement_ListBox* list = MakeList(100, 100);
    list->SetBoolProperty(listprop::kSelectOnPress, true);
    std::vector<UIElement*> items = Fill(*list, 4);
    list->Layout();
    MessageLog log;
    list->AddObserver(&log);
    // Neither row is 0: if the small offset inside the item were read as a position in the list,
    // it would fall on item 0 and the check would fail.
    for (std::size_t row : {std::size_t{3}, std::size_t{1}}) {
        UIElement* item = items[row];
        item->SetMouseEnabled(true);
        item->OnInputDown(item->GetScreenX() + 2, item->GetScreenY() + 5, uiaction::kSelect);
        EXPECT_EQ(list->GetCurrentItem(), item) << "row " << row;
    }
    EXPECT_EQ(log.Count(listmsg::kCurrentChanged), 2u);
    list->RemoveObserver(&log);
}

// Six rows of 20 make a content of 120 in a view of 40, so the scroll offset can go from 0 to 80.
TEST_F(ListBoxTest, scrollingToAnItemGoesToItsCell)
{
    UIElement_ListBox* list = MakeList(10, 40);
    std::vector<UIElement*> items = Fill(*list, 6);
    list->SetBoolProperty(listprop::kRowFlow, true);
    list->SetIntProperty(listprop::kColumns, 1);
    list->Layout();
    EXPECT_EQ(list->GetContentHeight(), 120);
    // Scrolling to an item puts its top at the top of the view: 3 * 20 = 60.
    list->ScrollToItem(3);
    EXPECT_EQ(list->GetScrollY(), 60);
    // Making an item visible moves no further than needed. Item 5 covers 100 to 120, so its bottom
    // reaches the bottom of the view at 120 - 40 = 80.
    list->EnsureItemVisible(5);
    EXPECT_EQ(list->GetScrollY(), 80);
    list->EnsureItemVisible(0);
    EXPECT_EQ(list->GetScrollY(), 0);
    list->ScrollToRow(2);
    EXPECT_EQ(list->GetScrollY(), 40);
    // The one step equals a row height of 20; the other equals the view height of 40, negative for
    // the opposite direction.
    EXPECT_EQ(list->GetScrollStep(false, true, false), 20);
    EXPECT_EQ(list->GetScrollStep(false, false, true), -40);
}

TEST_F(ListBoxTest, theCurrentIndexAndScrollingAnItemIntoViewCountShownItemsOnly)
{
    UIElement_ListBox* list = MakeList(100, 30);
    EXPECT_EQ(list->GetCurrentIndex(), -1);
    // Null has to be accepted, here on a list that has no items yet.
    list->ScrollItemIntoView(nullptr);
    std::vector<UIElement*> items = Fill(*list, 6);
    list->Layout();
    EXPECT_EQ(list->GetCurrentIndex(), -1);
    list->SetCurrentItem(items[4], false);
    EXPECT_EQ(list->GetCurrentIndex(), 4);
    UIElement* stranger = Plain(10, 20, 0x2FF);
    // An element that is not in the list must not move it, even though it is as large as the
    // items.
    list->ScrollItemIntoView(stranger);
    EXPECT_EQ(list->GetScrollX() + list->GetScrollY(), 0);
    list->ScrollItemIntoView(items[5]);
    // The test sets no flow, so it adds both offsets and asks only that the list scrolled, not
    // along which axis.
    EXPECT_GT(list->GetScrollX() + list->GetScrollY(), 0);
}

} // namespace

namespace listboxdrag_test {

// The router's view of an input manager whose pointer the test moves and whose select is held.
class HeldPointer : public uitest::StillRouterInput {
public:
    // Reports the position that the fixture's MoveTo wrote last, so a router that asks for the
    // pointer gets the same place it was told about.
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = cx;
        y = cy;
    }
    bool IsSelectHeld() const override { return true; }
    std::int32_t cx = 0, cy = 0;
};

// Puts a router between the test and the manager, so that presses and moves go through real hit
// testing, hovering and dragging.
class ListBoxDragTest : public controltest::ControlTest {
protected:
    ListBoxDragTest() : m_router(m_world.Manager(), m_input) { m_world.Manager().SetWindowing(&m_router); }
    // The manager outlives the router, since it belongs to the base class, so it has to let go of
    // the router before the members are destroyed.
    ~ListBoxDragTest() override { m_world.Manager().SetWindowing(nullptr); }
    void MoveTo(std::int32_t x, std::int32_t y)
    {
        // The input is updated first, so its answer already agrees when the router handles the
        // move.
        m_input.cx = x;
        m_input.cy = y;
        m_router.OnCursorMove(x, y);
    }
    // Presses on a draggable element at (5, 5) and moves far enough for the drag to start.
    void DragFromTheCorner()
    {
        UIElement* source = Plain(20, 20, 0x300);
        source->SetMouseEnabled(true);
        source->SetFlags1(UIElement::kF1Draggable, true);
        MoveTo(5, 5);
        // A select action with active set is the press; the same event with active cleared is the
        // release.
        ActionEvent press;
        press.groupCategory = UIInputRouter::kUiGroupCategory;
        press.groupId = UIInputRouter::kSelectAction;
        press.active = true;
        press.weight = 1.0f;
        press.value[0] = 1.0f;
        m_router.OnGroupValue(press);
        MoveTo(40, 40);
    }

    // Declared before the router, which is constructed with it; members are also destroyed in
    // reverse order, so the input outlives its user.
    HeldPointer m_input;
    UIInputRouter m_router;
};

} // namespace listboxdrag_test

using listboxdrag_test::ListBoxDragTest;

// A list box away from the screen's corner highlights the item under a dragged object (the
// pointer comes in screen coordinates): state 16 when it would take the object, 12 when not; an
// item it leaves gets its own state back. Without a drag nothing is highlighted.
TEST_F(ListBoxDragTest, theItemUnderADraggedObjectShouldBeHighlightedWhereverTheListSits)
{
    UIElement_ListBox* list = Make<UIElement_ListBox>(100, 100, 0x310);
    // Off the corner on purpose: if screen coordinates were used unchanged, (210, 125) would lie
    // outside the 100 x 100 list and highlight nothing.
    list->SetPosition(200, 100);
    list->SetBoolProperty(uiprop::kDropTarget, true);
    list->SetBoolProperty(listprop::kDropHighlight, true);
    std::vector<UIElement*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(Stated(100, 20, 0x320 + static_cast<UIElementID>(i), nullptr, {12, 16}));
        ASSERT_TRUE(list->AppendItem(items.back()));
    }
    list->Layout();
    // The items are made alike, so this one state also serves as the expected resting state of
    // item 2 at the end.
    const StateID own = items[1]->GetState();

    list->SetHovered(true);
    list->OnPointerMove(210, 125);
    EXPECT_EQ(items[1]->GetState(), own) << "no drag: no highlight";
    list->SetHovered(false);

    DragFromTheCorner();
    ASSERT_TRUE(m_router.IsDragging());
    ASSERT_NE(m_router.GetDragProxy(), nullptr);
    list->SetHovered(true);
    // Minus the list's position this is (10, 25), which lies in row 1.
    list->OnPointerMove(210, 125);
    EXPECT_EQ(items[1]->GetState(), 16u) << "the second row lies 20 to 40 below the list's top";
    // The predicate now refuses the object, so the next item under the pointer should show 12 and
    // no longer 16.
    list->SetDropPredicate([](const void*, const UIElement&) { return false; });
    // In the list this is y 45, in row 2. The move must restore item 1 as well as mark item 2.
    list->OnPointerMove(212, 145);
    EXPECT_EQ(items[1]->GetState(), own);
    EXPECT_EQ(items[2]->GetState(), 12u);
    // Leaving the list while the drag goes on has to clear the highlight too, since no further
    // move reaches the list to do it.
    list->SetHovered(false);
    EXPECT_EQ(items[2]->GetState(), own);
}

// The router finds what is under the pointer by the items' places. Items a list box gained or
// moved since it was last drawn have not been placed yet (new ones all lie at their layout's place,
// over each other): the hit test places them first, so a pointer that reaches the list before the
// next frame finds the item that frame shows there, and a press goes to it.
using ListBoxPointerTest = ListBoxDragTest;

TEST_F(ListBoxPointerTest, aPressBeforeTheNextFrameShouldLandOnTheItemThatFrameShowsUnderThePointer)
{
    struct Case {
        const char* what;
        bool laidOutBefore;
        bool lastMovedToTheFront;
        std::size_t underFirstCell, underSecondCell;
    };
    // In the first case the items have never been placed. In the second they have places from an
    // earlier layout, but these are out of date: item 1 now belongs in the first cell.
    const Case cases[] = {
        {"two items just added", false, false, 0, 1},
        {"the second item moved to the front after a frame", true, true, 1, 0},
    };
    UIElementID next = 0x400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIElement_ListBox* list = Make<UIElement_ListBox>(192, 16, next++);
        ASSERT_NE(list, nullptr);
        list->SetPosition(24, 300);
        list->SetBoolProperty(listprop::kRowFlow, true);
        list->SetIntProperty(listprop::kColumns, 2);
        std::vector<UIElement*> items;
        for (int i = 0; i < 2; ++i) {
            items.push_back(Plain(96, 16, next++));
            items.back()->SetMouseEnabled(true);
            ASSERT_TRUE(list->AppendItem(items.back()));
        }
        if (c.laidOutBefore) list->Layout();
        if (c.lastMovedToTheFront) {
            ASSERT_EQ(list->RemoveItem(items[1]), items[1]);
            ASSERT_TRUE(list->InsertItemAt(items[1], 0));
        }
        // Guards the premise: with a layout already done, the hits below would say nothing about
        // placing items on demand.
        ASSERT_TRUE(list->IsLayoutNeeded()) << "no frame has placed the items";

        // The cells are 96 wide from x 24, so their middles are at 168 and 72, and y 308 is half
        // the height of 16. This first move is the one that meets the pending layout.
        MoveTo(24 + 96 + 48, 308);
        EXPECT_EQ(m_router.GetHoveredElement(), items[c.underSecondCell]);
        MoveTo(24 + 48, 308);
        EXPECT_EQ(m_router.GetHoveredElement(), items[c.underFirstCell]);
        ActionEvent press;
        press.groupCategory = UIInputRouter::kUiGroupCategory;
        press.groupId = UIInputRouter::kSelectAction;
        press.active = true;
        press.weight = 1.0f;
        press.value[0] = 1.0f;
        m_router.OnGroupValue(press);
        // The press goes to the item under the pointer, which holds the capture until the release.
        EXPECT_EQ(m_router.GetCaptureElement(), items[c.underFirstCell]);
        press.active = false;
        m_router.OnGroupValue(press);
        EXPECT_EQ(m_router.GetCaptureElement(), nullptr);
        // The next case puts its list at the same place, so this one must not be hit any more.
        list->SetVisible(false);
    }
}
