/*
 * Lets Lua scripts build and show context menus and checks both what reaches the window layer and
 * what comes back to the script. A fake windowing service keeps a copy of the menu it was asked to
 * open, and the tests read that copy as a string of labels. A choice travels the other way, as an
 * element message to the menu's owner, and the item's Click handler then adds its text to a script
 * variable. The count of open menus spans script states, so one state's menu can replace
 * another's.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIServices.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/menus/LuaContextMenu.h"
#include "plugin/bindings/ui/menus/LuaMenuItem.h"

using controltest::ControlTestWorld;

namespace {

// Keeps a copy of the menu the UI was asked to open, as the element manager's window services do.
class MenuWindowing final : public UIWindowing {
public:
    bool ShowContextMenu(const ContextMenu& menu) override
    {
        // The copy stays readable after the caller's menu object is gone, and assigning it drops
        // the copy of the menu shown before.
        open = std::make_unique<ContextMenu>(menu);
        ++shows;
        return true;
    }
    bool HideContextMenu() override
    {
        // The result has to be taken before the reset, which would make it false in every case.
        const bool had = open != nullptr;
        open.reset();
        return had;
    }
    std::unique_ptr<ContextMenu> open;
    int shows = 0;
};

class LuaContextMenuTest : public ControlTestWorld {
protected:
    LuaContextMenuTest()
    {
        // Has to precede the first ShowMenu of a test, since the fake is where the tests look for
        // the menu.
        GetUIElementManager()->SetWindowing(&m_windowing);
        // A fatal assertion needs a function it can return from, which a constructor is not, so a
        // broken helper script is reported here without stopping.
        EXPECT_EQ(Run(kItemMaker), "");
    }
    // Item(text, ...): a MenuItem whose "Click" appends its text to clicks ('?' after it when the
    // arguments are not an empty table).
    static constexpr const char* kItemMaker =
        "UI = Morvane.UI clicks = ''\n"
        "function Item(text, ...) local m = UI.MenuItem(text, ...)\n"
        "  m.Click = function(s, args) clicks = clicks .. s:GetText() .. ((type(args) == 'table' and next(args) == nil) and '' or '?') .. ' ' end\n"
        "  return m end";
    // Runs body with state as the one Run, Eval and Clicks use.
    template <class Body> void InState(ScriptState* state, Body body)
    {
        // Run, Eval and Clicks work on m_state, so swapping it for the length of the body
        // redirects them to the other state.
        ScriptState* own = m_state;
        m_state = state;
        body();
        m_state = own;
    }
    // The windowing member is destroyed before the base fixture, so the manager has to let go of
    // it first.
    ~LuaContextMenuTest() override { GetUIElementManager()->SetWindowing(nullptr); }
    // The labels of the open menu's entries, a sub-menu in brackets.
    static std::string Labels(const ContextMenu& menu)
    {
        // A disabled entry gets '~' after its text: File holding Open and a disabled Gone,
        // followed by Quit, reads "File[Open Gone~] Quit".
        std::string out;
        for (const ContextMenuItem& item : menu.items) {
            if (!out.empty()) out += ' ';
            const RefString text = RefString::FromWide(item.label.GetRawLiteral(), 65001);
            out += text.CStr();
            if (item.enabled == 0) out += '~';
            if (item.GetSubMenu() != nullptr) out += "[" + Labels(*item.GetSubMenu()) + "]";
        }
        return out;
    }
    // The choice of an entry as the framework reports it to the menu's owner.
    void ChooseEntry(const ContextMenuItem& item)
    {
        // The owner comes from the menu on screen, not from the entry passed in, so an entry
        // copied out of an earlier menu is still reported to the present one. A menu must have
        // been shown before.
        auto* owner = static_cast<UIElement*>(m_windowing.open->owner);
        ASSERT_NE(owner, nullptr);
        UIMessage message;
        message.target = owner;
        message.type = LuaContextMenu::kChosenMessage;
        // The data value is all that tells the owner which entry was chosen.
        message.param2 = item.data;
        GetUIElementManager()->DispatchMessage(message);
    }
    std::string Clicks()
    {
        // Read first and cleared second, so a call returns just the clicks since the previous
        // call. Each click leaves a trailing blank, as in "Open ".
        std::string out = Eval("clicks");
        Run("clicks = ''");
        return out;
    }
    MenuWindowing m_windowing;
};

TEST_F(LuaContextMenuTest, itemsTakeTheirConstructorArgumentsOnlyInTheirNumbers)
{
    // The expected state is text, enabled and checked. Four arguments match no accepted number, so
    // even 'a' is dropped and the defaults remain. 'yes' and 1 do not count as true for the
    // enabled argument and give false.
    const struct {
        const char* make;
        const char* state;
    } cases[] = {
        {"UI.MenuItem()", " true false"},
        {"UI.MenuItem('a', true, true, 4)", " true false"},
        {"UI.MenuItem(12.5)", "12.5 true false"},
        {"UI.MenuItem('b', 'yes')", "b false false"},
        {"UI.MenuItem('c', 1)", "c false false"},
        {"UI.MenuItem('d', true, true)", "d true true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("m = ") + c.make), "") << c.make;
        EXPECT_EQ(Eval("m:GetText() .. ' ' .. tostring(m:IsEnabled()) .. ' ' .. tostring(m:IsChecked())"), c.state) << c.make;
    }
    // m is still the item of the last row. A number becomes the text "42", a table empties the
    // text, and the item still reads enabled after SetEnabled(1), although 1 in the constructor
    // gave false.
    EXPECT_EQ(Run("m:SetText(42)"), "");
    EXPECT_EQ(Eval("m:GetText()"), "42");
    EXPECT_EQ(Run("m:SetText({}) m:SetEnabled(1)"), "");
    EXPECT_EQ(Eval("m:GetText() .. tostring(m:IsEnabled())"), "true");
}

TEST_F(LuaContextMenuTest, listsHoldNilEntriesAndClampInsertions)
{
    // Insert clamps its index and a value that is no menu item is stored as nil. The list grows to
    // a, nil; then b, a, nil; then b, a, nil, a; then b, a, nil, a, nil. That gives count 5, the
    // first nil at 3 and the first a at 2.
    EXPECT_EQ(Run("l = UI.MenuItemList() a, b = UI.MenuItem('a'), UI.MenuItem('b')\n"
                  "l:Add(a) l:Add(nil) l:Insert(0, b) l:Insert(99, a) l:Add(UI.Control())"),
              "");
    EXPECT_EQ(Eval("l:GetCount() .. ' ' .. l:IndexOf(nil) .. ' ' .. l:IndexOf(a) .. ' ' .. tostring(l:Get(3))"), "5 3 2 nil");
    // Set makes it b, a, a, a, nil and RemoveAt drops b, so nil is now found at 4.
    EXPECT_EQ(Run("l:Set(3, a) l:RemoveAt(1)"), "");
    EXPECT_EQ(Eval("l:IndexOf(nil) .. ' ' .. tostring(l:Contains(b))"), "4 false");
    // Unlike Insert, Get does not clamp, and removing an item that is not listed raises the same
    // index error.
    EXPECT_THAT(Run("l:Get(0)"), ::testing::HasSubstr("Index out of range."));
    EXPECT_THAT(Run("l:Remove(b)"), ::testing::HasSubstr("Index out of range."));
    EXPECT_EQ(Run("l:Clear()"), "");
    EXPECT_EQ(Eval("l:GetCount()"), "0");
}

TEST_F(LuaContextMenuTest, aShownMenuNoScriptHoldsFiresClickOnceAndIsThenFreed)
{
    EXPECT_EQ(Run("do local cm = UI.ContextMenu() local file = Item('File')\n"
                  "  file:GetItems():Add(Item('Open')) file:GetItems():Add(Item('Gone', false))\n"
                  "  cm:GetItems():Add(file) cm:GetItems():Add(nil) cm:GetItems():Add(Item('Quit'))\n"
                  "  cm:ShowMenuAt(10.9, 20.9) end"),
              "");
    // No script variable refers to the menu any more, so it survives only if showing holds it. Two
    // passes are needed because Lua frees an object with a finalizer in a later cycle than the one
    // that runs it.
    Collect();
    Collect();
    ASSERT_NE(m_windowing.open, nullptr);
    EXPECT_EQ(Labels(*m_windowing.open), "File[Open Gone~] Quit") << "the nil entry is skipped";
    // Fractions are cut off, 10.9 to 10 and 20.9 to 20.
    EXPECT_EQ(m_windowing.open->x, 10);
    EXPECT_EQ(m_windowing.open->y, 20);
    EXPECT_NE(m_windowing.open->flag, 0) << "disabled entries are shown";
    EXPECT_EQ(GetOpenContextMenuCount(), 1u);
    const ContextMenuItem open = m_windowing.open->items[0].GetSubMenu()->items[0];
    ChooseEntry(open);
    EXPECT_EQ(Clicks(), "Open ") << "the item and an empty table";
    EXPECT_EQ(GetOpenContextMenuCount(), 0u);
    // Relies on the fake still keeping its copy, from which ChooseEntry takes the owner.
    ChooseEntry(open);
    EXPECT_EQ(Clicks(), "") << "a menu that was chosen from takes no second choice";
    Collect();
    Collect();
}

TEST_F(LuaContextMenuTest, closeEndsOnlyTheActiveMenuAndShowingAnotherReleasesTheFirst)
{
    EXPECT_EQ(Run("a = UI.ContextMenu() a:GetItems():Add(Item('A')) b = UI.ContextMenu() b:GetItems():Add(Item('B'))"), "");
    EXPECT_EQ(Run("a:Close()"), "") << "never shown";
    // Showing the same menu twice replaces its own entry, so the count stays at one.
    EXPECT_EQ(Run("a:ShowMenu() a:ShowMenu()"), "");
    EXPECT_EQ(GetOpenContextMenuCount(), 1u);
    // Copied out now, because showing b replaces the menu this entry lives in.
    const ContextMenuItem entryA = m_windowing.open->items[0];
    EXPECT_EQ(Run("b:ShowMenuAt(-1, 200)"), "");
    EXPECT_EQ(m_windowing.open->x, -1) << "a negative coordinate opens at the pointer";
    EXPECT_EQ(GetOpenContextMenuCount(), 1u) << "a was released";
    EXPECT_EQ(Run("a:Close()"), "");
    EXPECT_NE(m_windowing.open, nullptr) << "a is not the active menu";
    const ContextMenuItem entryB = m_windowing.open->items[0];
    // The data of a's first entry selects b's first entry, so it has a meaning only within the
    // menu that is active.
    ChooseEntry(entryA);
    EXPECT_EQ(Clicks(), "B ") << "the choice belongs to the menu on screen";
    // Changing the text while b is up and closing it prepares the next show, which reads the items
    // afresh and gives "B2".
    EXPECT_EQ(Run("b:ShowMenu() b:GetItems():Get(1):SetText('B2') b:Close()"), "");
    EXPECT_EQ(m_windowing.open, nullptr);
    EXPECT_EQ(GetOpenContextMenuCount(), 0u);
    EXPECT_EQ(Run("b:ShowMenu()"), "");
    EXPECT_EQ(Labels(*m_windowing.open), "B2");
    (void)entryB;
}

TEST_F(LuaContextMenuTest, aMenuThatContainsItselfIsShownFinitely)
{
    EXPECT_EQ(Run("cm = UI.ContextMenu() loop = Item('Loop') loop:GetItems():Add(loop) loop:GetItems():Add(Item('Leaf'))\n"
                  "cm:GetItems():Add(loop) cm:GetItems():Add(loop) cm:ShowMenu()"),
              "");
    ASSERT_NE(m_windowing.open, nullptr);
    // An item met again inside its own branch appears as a plain entry without a sub-menu, which
    // ends the recursion. The same item twice side by side is expanded both times.
    EXPECT_EQ(Labels(*m_windowing.open), "Loop[Loop Leaf] Loop[Loop Leaf]");
    ChooseEntry(m_windowing.open->items[1].GetSubMenu()->items[0]);
    EXPECT_EQ(Clicks(), "Loop ");
    // The item holds its list and the list holds the item; the state's end lets both go.
    LuaMenuItem* loop = GetNativeImplementation<MenuItemClass>(m_state->GetGlobals().Index(LuaValue("loop")).GetRef());
    ASSERT_NE(loop, nullptr);
    // Taken before the state ends, so that the item can still be asked for its count afterwards. A
    // count above 1 would mean the cycle of item and list survived.
    loop->AddRef();
    m_state->Release();
    m_state = nullptr;
    EXPECT_EQ(loop->GetRefCount(), 1) << "only the test still holds the item";
    loop->Release();
}

TEST_F(LuaContextMenuTest, aMenuShownByAnotherStateReleasesTheOneOnScreenWhoseCloseThenLeavesItOpen)
{
    EXPECT_EQ(Run("a = UI.ContextMenu() a:GetItems():Add(Item('A')) a:ShowMenu()"), "");
    ScriptState* other = m_manager.CreatePluginState();
    InState(other, [&] {
        // The new state has its own globals, so it needs the imports and its own UI, clicks and
        // Item.
        EXPECT_EQ(Run(std::string("import 'Morvane' import 'Morvane.UI' ") + kItemMaker), "");
        EXPECT_EQ(Run("b = UI.ContextMenu() b:GetItems():Add(Item('B')) b:ShowMenu()"), "");
    });
    ASSERT_NE(m_windowing.open, nullptr);
    EXPECT_EQ(Labels(*m_windowing.open), "B");
    EXPECT_EQ(GetOpenContextMenuCount(), 1u) << "the first state's menu was released";
    EXPECT_EQ(Run("a:Close()"), "");
    ASSERT_NE(m_windowing.open, nullptr) << "the first state has no active menu left to close";
    ChooseEntry(m_windowing.open->items[0]);
    // Both states have a variable named clicks; the choice must reach only the state that owns the
    // shown menu.
    EXPECT_EQ(Clicks(), "");
    InState(other, [&] {
        EXPECT_EQ(Clicks(), "B ");
        EXPECT_EQ(Run("b:ShowMenu()"), "");
    });
    // The first state's menu replaces the other's; the other state's end leaves it on screen.
    EXPECT_EQ(Run("a:ShowMenu()"), "");
    other->Release();
    ASSERT_NE(m_windowing.open, nullptr);
    EXPECT_EQ(Labels(*m_windowing.open), "A");
    EXPECT_EQ(GetOpenContextMenuCount(), 1u);
    ChooseEntry(m_windowing.open->items[0]);
    EXPECT_EQ(Clicks(), "A ");
    EXPECT_EQ(GetOpenContextMenuCount(), 0u);
}

TEST_F(LuaContextMenuTest, aStateClosedWithItsMenuOpenClosesTheMenu)
{
    EXPECT_EQ(Run("do local cm = UI.ContextMenu() cm:GetItems():Add(Item('X')) cm:ShowMenu() end"), "");
    ASSERT_NE(m_windowing.open, nullptr);
    EXPECT_EQ(GetOpenContextMenuCount(), 1u);
    // No script variable holds this menu, so it is the state's end that must hide it and take it
    // off the count.
    m_state->Release();
    m_state = nullptr;
    EXPECT_EQ(m_windowing.open, nullptr);
    EXPECT_EQ(GetOpenContextMenuCount(), 0u);
}

} // namespace
