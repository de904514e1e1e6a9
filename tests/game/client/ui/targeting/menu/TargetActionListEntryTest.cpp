/*
 * Checks the entries that turn one definition into several rows, often under sub-list headers. The
 * large test is a table: for each case the fake is reset, OpenWith builds the definitions, applies
 * the case's setup and opens a menu, and the rows the fake was shown are compared as strings. The
 * other tests look at countdowns, at choosing a row, at when a lone row may run by itself and at
 * an entry that adds none. Definitions and the fake's lists must be in place before the menu
 * opens.
 */
#include "game/client/ui/targeting/menu/TargetActionEntry.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/client/ui/targeting/menu/TargetActionMenu.h"
#include "TargetMenuFake.h"

namespace targetmenu_test {
using ListIds = TargetActionEntry;

namespace {

// A row as "header:text", its header 0 when it sits directly in the menu's group.
std::string Describe(const TargetActionRow& row)
{
    std::string text(row.text.begin(), row.text.end());
    char header[16];
    std::snprintf(header, sizeof header, "%X", row.subListHeader);
    return std::string(header) + ":" + text;
}

struct ListCase {
    const char* name;
    std::vector<std::int32_t> types; // entries in menu order, with kItemValue as row property
    std::function<void(FakeMenuServices&)> setup;
    std::vector<std::string> rows;
};

} // namespace

class TargetActionListEntries : public ::testing::Test, public MenuWorld {
protected:
    std::vector<std::string> OpenWith(const ListCase& c)
    {
        fake.shownRows.clear();
        std::vector<PropertyValue> definitions;
        PropertyValue list(0x10003B75);
        for (std::int32_t type : c.types)
            list.Append(Definition(type, {Enum(ListIds::kRowProperty, kItemValue), Enum(ListIds::kPresenceProperty, kHas),
                                          Text(ListIds::kLabel, 5)}));
        fake.definitions = list;
        c.setup(fake);
        TargetActionMenu menu(nullptr);
        menu.Open(kTarget);
        std::vector<std::string> out;
        for (const TargetActionRow& row : fake.shownRows) out.push_back(Describe(row));
        return out;
    }
};

TEST_F(TargetActionListEntries, eachListKindFillsItsSubListsOrTheGroupFromItsScript)
{
    Put(kTarget, Int(kHas, 1));
    // Each case expects no row or at least two, because a lone row would normally run at once
    // instead of being shown.
    const ListCase cases[] = {
        {"type 1: a sub-list of the record names", {1},
         [](FakeMenuServices& f) {
             // Rows keep the script's order: 11 gives T3 and 12 gives T1, with no sorting by text.
             f.idLists[0x011C0001] = {11, 12};
             f.dbTokens = {{11, 3}, {12, 1}};
         },
         {"100004C3:T3", "100004C3:T1"}},
        {"type 1 after a type 9 that filled its second sub-list adds nothing", {9, 1},
         [](FakeMenuServices& f) {
             // This would give a T3 row, as in the case above, had type 9 not filled its second
             // sub-list first.
             f.idLists[0x011C0001] = {11};
             f.firstX = {22, 21};
             f.itemInts[{0x09E80012, 21}] = 1; // ready: state 3, second sub-list
             f.itemInts[{0x09E80012, 22}] = 1;
             f.dbTokens = {{11, 3}, {21, 2}, {22, 4}};
         },
         {"100004BE:T2", "100004BE:T4"}},
        {"type 9: states route to their sub-lists, each ordered by text, empty ones unseen", {9},
         [](FakeMenuServices& f) {
             f.firstX = {31, 32, 33, 34};
             // Item 35 has no state value here and still joins 31 in the first sub-list, where T1
             // sorts before T8.
             f.firstY = {35};
             f.itemInts[{0x011F0012, 31}] = 0x10000000; // state 2: first sub-list
             f.itemInts[{0x09E80012, 33}] = 1;          // state 3: second
             // 32 and 34: state 5, third sub-list
             f.dbTokens = {{31, 8}, {32, 6}, {33, 4}, {34, 2}, {35, 1}};
         },
         {"100004BD:T1", "100004BD:T8", "100004BE:T4", "1000270F:T2", "1000270F:T6"}},
        {"type 9: second and third passes; a usable item gets its own sub-list", {9},
         [](FakeMenuServices& f) {
             f.idLists[0x011F0064] = {41};
             // Item 42 gets the waiting sub-list, its text wrapped as F1(T2); 43, marked usable
             // below, moves to 100034EB.
             f.idLists[0x011F0048] = {42, 43};
             f.itemInts[{0x011F00DA, 43}] = 1;
             f.dbTokens = {{41, 1}, {42, 2}, {43, 3}};
         },
         {"10001B98:T1", "1000101D:F1(T2)", "100034EB:T3"}},
        {"type 22: the label around each item's text, none for the null id", {22},
         [](FakeMenuServices& f) {
             f.itemInts[{0x084E000B, kTarget}] = 1;
             // Id 0 gives a row with empty text. 51 has no token, so the label is wrapped around
             // nothing: F5().
             f.idLists[0x084E000A] = {0, 51};
         },
         {"0:", "0:F5()"}},
        {"type 23: a sub-list of script texts", {23}, [](FakeMenuServices& f) { f.idLists[0x08CC0002] = {61, 62}; },
         {"10001887:", "10001887:"}},
        {"type 29: one level row each", {29}, [](FakeMenuServices& f) { f.levels = {3, 12}; },
         {"0:F0(3)", "0:F0(12)"}},
        {"types 5 and 24 leave out the record named with the list", {5, 24},
         [](FakeMenuServices& f) {
             // With 71 left out, each type shows 72 alone, as T2 in its own wrapping: F6 for type
             // 5, F2 for type 24.
             f.recordListId = 71;
             f.records = {{71, StringInfo(1)}, {72, StringInfo(2)}};
         },
         {"0:F6(T2)", "0:F2(T2)"}},
        {"a sub-list whose element is no list takes no row", {1},
         [](FakeMenuServices& f) {
             f.idLists[0x011C0001] = {11};
             f.dbTokens = {{11, 3}};
             // The rows of type 1 go into this element, under header 100004C3; without a list
             // there, item 11 gives nothing.
             f.notLists = {0x100004C4};
         },
         {}},
    };
    for (const ListCase& c : cases) {
        // Assignment resets the contents but keeps the object's address, so a pointer to the fake
        // stays valid. The properties of player and target go with the reset and are put back
        // below.
        fake = FakeMenuServices{};
        fake.entities[kPlayer];
        Put(kTarget, Int(kHas, 1));
        // The target's name: without it a menu builds its rows but stays hidden.
        Put(kTarget, Text(0x354, 9));
        EXPECT_EQ(OpenWith(c), c.rows) << c.name;
    }
}

TEST_F(TargetActionListEntries, aNonEmptyThirdPassShowsASingleRowInsteadOfRunningIt)
{
    Put(kTarget, Text(0x354, 9));
    // A third pass that finds items turns automatic running off even though 42 and 43 get no row;
    // item 11 from type 1 supplies the lone row.
    fake.idLists[0x011F0048] = {42, 43};
    fake.notLists = {0x100004BF}; // no row could be built for them
    fake.idLists[0x011C0001] = {11};
    fake.dbTokens = {{11, 3}};
    PropertyValue list(0x10003B75);
    list.Append(Definition(9, {}));
    list.Append(Definition(1, {}));
    fake.definitions = list;
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_EQ(menu.GetRowCount(), 1u);
    EXPECT_TRUE(menu.NoAutoRun());
    EXPECT_EQ(fake.Count("runAction"), 0u);
    EXPECT_TRUE(fake.shown);
}

TEST_F(TargetActionListEntries, itemStatesDecorateTheirCountdownsAndUsableItemsGoThroughTheItemNotice)
{
    Put(kTarget, Text(0x354, 9));
    fake.firstX = {81, 82};
    fake.itemInts[{0x09E80012, 81}] = 1; // state 3, recharge time below 1: hidden
    fake.itemInts[{0x09E80012, 82}] = 1;
    fake.itemInts[{0x011F00C0, 82}] = 40;
    fake.idLists[0x011F0048] = {83};     // state 1: waiting, disabled
    fake.itemInts[{0x011F0049, 83}] = 25;
    fake.dbTokens = {{81, 1}, {82, 2}, {83, 3}};
    PropertyValue list(0x10003B75);
    list.Append(Definition(9, {Enum(ListIds::kRowProperty, kItemValue)}));
    fake.definitions = list;
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    ASSERT_EQ(fake.shownRows.size(), 3u);
    EXPECT_TRUE(fake.shownRows[0].countdownHidden);
    EXPECT_FALSE(fake.shownRows[1].countdownHidden);
    EXPECT_EQ(fake.shownRows[1].countdownEnd, 40.0f);
    EXPECT_EQ(fake.shownRows[2].countdown, 0x10001014u);
    EXPECT_EQ(fake.shownRows[2].textElement, 0x1000111Fu);
    EXPECT_TRUE(fake.shownRows[2].disabled);
    EXPECT_EQ(fake.shownRows[2].countdownEnd, 25.0f);

    // Set while the menu is open, with no new opening before the choice, so the choice itself has
    // to look up whether the item is usable.
    fake.itemInts[{0x011F00DA, 82}] = 1;
    fake.blockingMessage = 7;
    menu.ChooseRow(1);
    EXPECT_EQ(fake.Count("message 7"), 1u) << "the game's reason, no notice";
    EXPECT_TRUE(fake.uses.empty());
    menu.Open(kTarget);
    fake.blockingMessage = 0;
    menu.ChooseRow(1);
    ASSERT_EQ(fake.uses.size(), 1u);
    PropertyValue item;
    std::uint32_t id = 0;
    ASSERT_TRUE(fake.uses[0].Get(0x10005E35, item));
    item.GetUInt(id);
    EXPECT_EQ(id, 82u);
    menu.ChooseRow(0); // a closed menu: nothing
    menu.Open(kTarget);
    menu.ChooseRow(0);
    EXPECT_EQ(fake.Count("runAction"), 1u) << "an item not usable at once runs the plain action";
}

TEST_F(TargetActionListEntries, aStateRowNeedsAMatchingValueAndStillHasAText)
{
    // The menu is not opened here; AddRows gets it just as the place for its rows.
    auto entry = CreateTargetActionEntry(Definition(7, {}));
    TargetActionMenu menu(nullptr);
    EXPECT_FALSE(entry->AddRows(kTarget, &menu)) << "no owned record and no matching value";
    std::u16string text;
    EXPECT_TRUE(entry->GetText(kTarget, text));
}

} // namespace targetmenu_test
