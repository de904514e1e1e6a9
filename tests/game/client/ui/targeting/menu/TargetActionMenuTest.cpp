/*
 * Follows a TargetActionMenu from request to close. A notice stores its target and asks for an
 * update, and the update opens the last one stored. Opening builds rows for the applicable entries
 * and then shows the menu, leaves it hidden or closes it again. Choosing a row closes it without
 * the closing script, while the close triggers run that script.
 */
#include "game/client/ui/targeting/menu/TargetActionMenu.h"

#include <gtest/gtest.h>

#include "TargetMenuFake.h"

namespace targetmenu_test {
using MenuIds = TargetActionEntry;

class TargetActionMenus : public ::testing::Test, public MenuWorld {
protected:
    TargetActionMenus()
    {
        Put(kTarget, Int(kHas, 1));
        Put(kTarget, Text(0x354, 9));
        // Two of the three apply: the target has kHas but not the 0x20000006 that type 41 asks
        // for. With two rows the menu is shown, where a lone row would run at once.
        SetDefinitions({Definition(40, {Enum(MenuIds::kPresenceProperty, kHas), Text(MenuIds::kLabel, 1)}),
                        Definition(41, {Enum(MenuIds::kPresenceProperty, 0x20000006), Text(MenuIds::kLabel, 2)}),
                        Definition(42, {Enum(MenuIds::kPresenceProperty, kHas), Text(MenuIds::kLabel, 3)})});
    }
};

TEST_F(TargetActionMenus, requestsOfOneFrameOpenTheLastTargetAtTheUpdate)
{
    // The other entity has kHas too, so the second request wins by coming last, not because the
    // first had nothing to show.
    Put(kOther, Int(kHas, 1));
    TargetActionMenu menu(nullptr);
    EXPECT_EQ(menu.GetEntryCount(), 3u);
    menu.RecvNotice_1000009B(nullptr, kInvalidEntityInstanceID);
    EXPECT_EQ(fake.updates, 0) << "an invalid id asks nothing";
    menu.RecvNotice_1000009B(nullptr, kOther);
    menu.RecvNotice_1000009B(nullptr, kTarget);
    EXPECT_FALSE(menu.IsOpen()) << "not opened from the notice";
    // Called by hand in place of the frame's update.
    menu.OnUpdateRequest(TargetActionMenu::kOpenUpdate, 0);
    EXPECT_EQ(menu.GetTarget(), kTarget);
    EXPECT_EQ(menu.GetPendingTarget(), kInvalidEntityInstanceID);
}

TEST_F(TargetActionMenus, severalRowsShowTheMenuWithTheTargetsNameAsTitle)
{
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    ASSERT_EQ(fake.shownRows.size(), 2u);
    EXPECT_EQ(fake.shownRows[0].type, 40);
    EXPECT_EQ(fake.shownRows[0].text, u"T1");
    // Type 41 has no row, so row 1 is the third entry, not the second.
    EXPECT_EQ(fake.shownRows[1].type, 42);
    EXPECT_TRUE(fake.shown);
    EXPECT_TRUE(menu.IsShownNow());
    EXPECT_EQ(fake.title, u"T9");
    // Choosing a row runs its entry and closes without the closing script.
    menu.ChooseRow(1);
    EXPECT_EQ(fake.Count("runAction"), 1u);
    EXPECT_EQ(fake.Count("closed"), 0u);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(fake.shown);
}

TEST_F(TargetActionMenus, noRowTellsTheGameAndClosesUnseen)
{
    // Both entries that would apply depend on this property.
    fake.entities[kTarget].erase(kHas);
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_EQ(fake.Count("noActions"), 1u);
    EXPECT_EQ(fake.Count("closed"), 1u);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(fake.shown);
}

TEST_F(TargetActionMenus, aTargetWithoutItsNameGetsRowsButStaysHidden)
{
    fake.entities[kTarget].erase(0x354);
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_EQ(menu.GetRowCount(), 2u);
    EXPECT_FALSE(fake.shown);
    EXPECT_TRUE(menu.IsOpen()) << "the range watch keeps running";
    EXPECT_EQ(fake.Count("unwatch"), 0u);
}

TEST_F(TargetActionMenus, theCloseTriggersCloseWithTheClosingScriptAndOthersDoNot)
{
    struct Case {
        const char* name;
        void (*fire)(TargetActionMenu&);
        bool closes;
    } cases[] = {
        {"close button", [](TargetActionMenu& m) { m.PressClose(); }, true},
        {"range", [](TargetActionMenu& m) { m.OnOutOfRange(kTarget); }, true},
        {"range of another", [](TargetActionMenu& m) { m.OnOutOfRange(kOther); }, false},
        {"player 3", [](TargetActionMenu& m) { m.RecvNotice_10000213(nullptr, 3); }, true},
        {"player 5", [](TargetActionMenu& m) { m.RecvNotice_10000213(nullptr, 5); }, true},
        {"player 4", [](TargetActionMenu& m) { m.RecvNotice_10000213(nullptr, 4); }, false},
        {"close all", [](TargetActionMenu& m) { m.RecvNotice_1000004D(0, 0); }, true},
        {"close root", [](TargetActionMenu& m) { m.RecvNotice_1000004D(TargetActionMenu::kRoot, 0); }, true},
        {"close another", [](TargetActionMenu& m) { m.RecvNotice_1000004D(0x10000001, 0); }, false},
    };
    for (const Case& c : cases) {
        // A case that does not close leaves its menu open to the end of the loop body; whatever
        // its end records must not count for the next case.
        fake.calls.clear();
        TargetActionMenu menu(nullptr);
        menu.Open(kTarget);
        // A menu that did not open would pass as closed below.
        ASSERT_TRUE(menu.IsShownNow()) << c.name;
        c.fire(menu);
        EXPECT_EQ(!menu.IsOpen(), c.closes) << c.name;
        EXPECT_EQ(fake.Count("closed"), c.closes ? 1u : 0u) << c.name;
    }
}

TEST_F(TargetActionMenus, withoutItsElementsTheMenuOpensNothing)
{
    // Set before the menu is made; with no elements, even the no-actions call is missing from the
    // log.
    fake.hasMenu = false;
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_TRUE(fake.calls.empty());
}
} // namespace targetmenu_test
