/*
 * Checks the fixed gameplay UI tables and constants against literals kept in the tests. The panel
 * test walks the table row by row: a row listed in kSpecial must match it field by field, and any
 * other row must have no key and no command, must not open by key, and takes its closable flag
 * from InClosableRanges. The later tests go through the lookup functions for roles, bag commands,
 * root commands and dialogs, so they cover the lookups as well as the data behind them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/gameplay/GamePlayUIStaticData.h"

namespace gameplaypaneltable_test {

// The rows with values other than "no key, no command, not closable, not openable", written
// out by hand from the record table so that a slip in the compact table still shows.
struct ExpectedRecord {
    // Counts from one, while the table is indexed from zero: the row with order 40 sits at index
    // 39.
    int order;
    std::uint32_t key, command;
    // The two flags are independent of the key: row 2 has a key and opens by it, while row 77 has
    // a key but may only be closed.
    bool closable, openable;
};
// A row listed here is never checked against InClosableRanges, so it must state its own closable
// value. Rows 40 and 77, for example, are closable although the ranges leave them out.
constexpr ExpectedRecord kSpecial[] = {
    {2, 0x10000009, 0, false, true},           {3, 0x1000000B, 0, false, true},
    {7, 0, 0x10000090, false, false},          {8, 0x10000002, 0, false, true},
    {40, 0, 0x10000242, true, false},          {43, 0x10000003, 0x10000016, true, false},
    {44, 0x10000004, 0x1000001E, true, false}, {45, 0x10000005, 0x10000025, true, false},
    {46, 0x10000006, 0x1000002D, true, false}, {47, 0x10000007, 0x10000039, true, false},
    {48, 0x10000008, 0x1000022F, true, false}, {77, 0x10000001, 0, true, false},
    {79, 0, 0x10000237, true, false},          {82, 0, 0x1000023E, true, false},
};

// Answers only for rows absent from kSpecial; the gaps between the ranges hold both special rows
// and plain rows that are not closable.
bool InClosableRanges(int order)
{
    // Both ends are inclusive. Row 14 falls between 13 and 15 and so must not be closable, while
    // {41, 41} is a range of a single row.
    const int ranges[][2] = {{10, 13}, {15, 39}, {41, 41}, {52, 69}, {72, 74}, {76, 76}, {78, 78}, {80, 81}, {83, 86}};
    for (const auto& range : ranges)
        if (order >= range[0] && order <= range[1]) return true;
    return false;
}

} // namespace gameplaypaneltable_test

using namespace gameplaypaneltable_test;

TEST(GamePlayPanelTable, holdsEightyEightRowsInCreationOrderWithTheRecordValuesOfTheTable)
{
    // This must stop the test on failure, because the loop below indexes up to 87 and would read
    // past the end of a shorter table.
    ASSERT_EQ(std::size(kGamePlayPanels), 88u);
    for (int i = 0; i < 88; ++i) {
        const GamePlayPanelRow& row = kGamePlayPanels[i];
        // Order has to equal position plus one, since other checks reach a row by indexing with
        // its order minus one.
        ASSERT_EQ(row.order, i + 1);
        const ExpectedRecord* special = nullptr;
        // The scan does not stop at a match, so if an order were listed twice the later entry
        // would count; the orders in kSpecial are distinct.
        for (const ExpectedRecord& e : kSpecial)
            if (e.order == row.order) special = &e;
        // Adds the row's order to failures reported below, which otherwise would not tell which of
        // the 88 rows differs.
        SCOPED_TRACE(row.order);
        if (special != nullptr) {
            EXPECT_EQ(row.key, special->key);
            EXPECT_EQ(row.command, special->command);
            EXPECT_EQ(row.closable, special->closable);
            EXPECT_EQ(row.openableByKey, special->openable);
        } else {
            EXPECT_EQ(row.key, 0u);
            EXPECT_EQ(row.command, 0u);
            EXPECT_EQ(row.closable, InClosableRanges(row.order));
            EXPECT_FALSE(row.openableByKey);
        }
    }
}

TEST(GamePlayPanelTable, namesTheClassesAndFixedRolesTheRootReliesOn)
{
    // Pairs a one-based order with the class name expected there.
    struct Named {
        int order;
        const char* name;
    };
    const Named named[] = {
        {4, "gmMessageLinesHandler"}, {6, "gmWorldViewHandler"},       {12, "gmOptionsWindowHandler"},
        {40, "gmMailHandler"},        {42, "gmShortcutKeyMap"},        {77, "gmPluginManagerPanel"},
        {82, "gmItemSearchPanel"},    {83, "gmControlledEntityPanel"}, {88, "ItemRollManager"}};
    for (const Named& n : named) {
        ASSERT_NE(kGamePlayPanels[n.order - 1].className, nullptr) << n.order;
        EXPECT_STREQ(kGamePlayPanels[n.order - 1].className, n.name);
    }
    // Roles resolve to zero-based indexes, one less than the order: the world view handler has
    // order 6 and is found at 5, the plugin manager has order 77 and is found at 76. Inserting a
    // row earlier in the table shifts all the later ones.
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::WorldView), 5u);
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::EscapeOpenA), 6u);
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::EscapeWindow), 13u);
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::PlayerPanel), 26u);
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::PluginManager), 76u);
    EXPECT_EQ(FindGamePlayPanelRole(GamePlayPanelRole::EscapeProbe), 87u);
    // Zero means no key and may repeat, so only other values go into the set; insert reports false
    // in second when the key is already there.
    std::set<std::uint32_t> keys;
    for (const GamePlayPanelRow& row : kGamePlayPanels)
        if (row.key != 0) {
            EXPECT_TRUE(keys.insert(row.key).second) << "key used twice";
        }
    // Starts at a value that is not the expected answer, so the 5 below proves that the call wrote
    // its result.
    std::uint32_t bag = 99;
    EXPECT_TRUE(IsBagWindowCommand(0x1000022F, bag));
    EXPECT_EQ(bag, 5u);
    // This is the command of row 40, a panel with a command of its own that still must not count
    // as a bag window.
    EXPECT_FALSE(IsBagWindowCommand(0x10000242, bag));
}

TEST(GamePlayCommandTable, mapsEachCommandOfTheRootToItsActionAndAnythingElseToPanels)
{
    struct Case {
        std::uint32_t command;
        GamePlayCommand action;
        bool needsPlayer;
        std::uint32_t argument;
    };
    // Thirteen commands are checked with their action, player requirement and argument. Several
    // commands share an action and differ only in the argument, so a swapped argument shows up
    // here and nowhere else.
    const Case cases[] = {
        {145, GamePlayCommand::Escape, false, 0},
        {0x10000072, GamePlayCommand::RequestEndSession, true, 0},
        {0x10000085, GamePlayCommand::PlayerScript, true, 0x01D60005},
        {0x1000023D, GamePlayCommand::PlayerScript, true, 0x01D60049},
        {0x10000234, GamePlayCommand::PlayerScript, true, 0x017A0018},
        {0x100000B7, GamePlayCommand::Script, false, 0x017A0007},
        {0x10000236, GamePlayCommand::Script, false, 0x09590007},
        {0x10000235, GamePlayCommand::Script, false, 0x09590008},
        {0x100001D9, GamePlayCommand::FireNotice, false, 0x1000043D},
        {0x10000233, GamePlayCommand::FireNotice, false, 0x10000452},
        {0x100001D8, GamePlayCommand::TogglePluginManager, false, 0x10000410},
        {0x100001C9, GamePlayCommand::TogglePlayerPanel, false, 0x10000060},
        {0x100000A7, GamePlayCommand::CycleLocalByte, true, 0x1000060A},
    };
    for (const Case& c : cases) {
        const GamePlayCommandRow* row = FindGamePlayCommand(c.command);
        // A command without a row gives null, so the test has to stop here before the row is read.
        ASSERT_NE(row, nullptr) << std::hex << c.command;
        EXPECT_EQ(row->action, c.action);
        EXPECT_EQ(row->needsPlayer, c.needsPlayer);
        EXPECT_EQ(row->argument, c.argument);
    }
    // The cases above cover thirteen rows; the count makes adding or dropping any other row a
    // deliberate change here too.
    EXPECT_EQ(std::size(kGamePlayCommands), 20u);
    EXPECT_EQ(FindGamePlayCommand(0x10000242), nullptr); // the mail panel's command toggles it
}

TEST(GamePlayDialogTable, givesEachOpenerItsTriggerKindAndSlot)
{
    // The result is used without a null check, unlike that of FindGamePlayCommand. Each line pins
    // only the fields named in it, not the whole dialog row.
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowConfirmDialog).trigger, 0x100001CFu);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowTimedMessage).kind, 0x10000002u);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowTimedMessage).slot, GamePlayDialogSlot::Countdown);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowValueDialog).slot, GamePlayDialogSlot::Info);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowCountdownDialog).slot, GamePlayDialogSlot::CountdownAnswer);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowMessageDialog).kind, 3u);
    EXPECT_TRUE(FindGamePlayDialog(GamePlayDialogOpener::ShowMessageDialog).listed);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowNoticeDialog).slot, GamePlayDialogSlot::ListOnly);
    EXPECT_EQ(FindGamePlayDialog(GamePlayDialogOpener::ShowNoticeDialog).trigger, 0x10000040u);
}

TEST(GamePlayUIStaticData, keepsTheUnitsCosinesAndGravity)
{
    // The cosines of 45 and 60 degrees, compared within a few units of the last place rather than
    // bit for bit.
    EXPECT_DOUBLE_EQ(gameplay_static::kCosines[0], 0.70710678118654752);
    EXPECT_DOUBLE_EQ(gameplay_static::kCosines[4], 0.5);
    EXPECT_FLOAT_EQ(gameplay_static::kGravity.gravity, -9.8f);
}
