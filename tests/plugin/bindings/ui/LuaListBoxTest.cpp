// ListBox through a plug-in state: items at 1-based positions with "Index out of range.", the
// events of additions, removals and selection, and sorting with comparisons that answer anything,
// raise, or try to change the list.
#include <string>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/LuaLabel.h"
#include "plugin/bindings/ui/lists/LuaListBox.h"

using controltest::ControlTestWorld;

namespace {

// Defines the properties needed by the list tests. An id the table already has is skipped, so the
// function can run once per fixture without defining it twice.
void AddListProperties()
{
    MasterProperty* table = MasterProperty::Get();
    // In a helper an ASSERT leaves just the helper: the constructor goes on after a failure here.
    ASSERT_NE(table, nullptr);
    const struct {
        PropertyID id;
        PropertyType type;
    } entries[] = {{441, PropertyType::Bool},  {514, PropertyType::Int},   {590, PropertyType::Int},
                   {2851, PropertyType::Int},  {1059, PropertyType::Bool}, {2850, PropertyType::Bool},
                   {2852, PropertyType::Bool}, {1763, PropertyType::Bool}, {112, PropertyType::StringInfo},
                   {843, PropertyType::Bool},  {675, PropertyType::Int},   {844, PropertyType::Int}};
    for (const auto& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

} // namespace

// Gives every test a list box with three labels and a log of its events. The labels stay reachable
// as the globals a, b and c, so a test can take them out and put them back. The tests compare two
// views of the order, texts() through the script methods and Shown() through the native element,
// because a change has to reach both.
class LuaListBoxTest : public ControlTestWorld {
protected:
    LuaListBoxTest()
    {
        // Properties and element classes are registered before the script makes the list box and
        // its labels, which are built from them.
        AddListProperties();
        RegisterTextElementClasses(*GetUIElementManager());
        RegisterControlElementClasses(*GetUIElementManager());
        // list with items a, b, c (labels with those texts) and a record of its events.
        EXPECT_EQ(Run("events = {} list = Morvane.UI.ListBox()\n"
                      "list.ItemAdded = function(s, a) events[#events + 1] = '+' .. a.Item:GetText() end\n"
                      "list.ItemRemoved = function(s, a) events[#events + 1] = '-' .. a.Item:GetText() end\n"
                      "list.SelectedIndexChanged = function(s, a) events[#events + 1] = 'sel' end\n"
                      "function item(text) local l = Morvane.UI.Label() l:SetText(text) return l end\n"
                      "a, b, c = item('a'), item('b'), item('c')\n"
                      "list:AddItem(a) list:AddItem(b) list:AddItem(c) events = {}\n"
                      "function texts() local t = {} for i = 1, list:GetItemCount() do t[i] = list:GetItem(i):GetText() end "
                      "return table.concat(t) end"),
                  "");
    }
    // Unchecked cast: the global list must still name the list box.
    LuaListBox* List() { return static_cast<LuaListBox*>(ControlOf("list")); }
    // The texts of the list element's items in its order.
    std::string Shown()
    {
        // Walks the native element from position 0 and maps every child back to its control, so
        // the result does not rest on the order kept by the script side. An element without a
        // control appears as a question mark.
        std::string out;
        UIElement_ListBox* list = List()->GetListElement();
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            LuaControl* control = FindControlForElement(list->GetItem(i));
            // The cast is valid because the tests that call this put nothing but labels into the
            // list. It is done before the null check, which is fine because casting a null pointer
            // gives null.
            auto* label = static_cast<LuaLabel*>(control);
            if (label == nullptr) {
                out += "?";
                continue;
            }
            // The items' texts are ASCII.
            const RefWString text = label->GetText();
            for (std::uint32_t c = 0; c < text.Length(); ++c) out += static_cast<char>(text.CStr()[c]);
        }
        return out;
    }
};

TEST_F(LuaListBoxTest, itemsStandAtOneBasedPositionsInTheListAndItsElement)
{
    ASSERT_NE(List()->GetListElement(), nullptr);
    // Reads as the texts abc, the count 3, position 2 for b, and -1 for a control that is not an
    // item.
    EXPECT_EQ(Eval("texts() .. list:GetItemCount() .. list:IndexOfItem(b) .. list:IndexOfItem(list)"), "abc32-1");
    EXPECT_EQ(Shown(), "abc");
    // Insert positions are clamped: 0 and -5 mean the front, 100 the end, and 2 puts the new item
    // before the old second one. Replacing reports the removal before the addition, even when an
    // item replaces itself. In the last row c already belongs to the list, so it moves from third
    // to first and takes the place of a, leaving cb with a single removal event.
    const struct {
        const char* calls;
        const char* order;
        const char* events;
    } cases[] = {
        {"list:InsertItem(0, item('x'))", "xabc", "+x"},
        {"list:InsertItem(-5, item('x'))", "xabc", "+x"},
        {"list:InsertItem(100, item('x'))", "abcx", "+x"},
        {"list:InsertItem(2, item('x'))", "axbc", "+x"},
        {"list:RemoveItemAt(2)", "ac", "-b"},
        {"list:RemoveItem(a) list:AddItem(a)", "bca", "-a+a"},
        {"list:SetItem(2, item('x'))", "axc", "-b+x"},
        {"list:SetItem(2, nil)", "ac", "-b"},
        {"list:SetItem(2, b)", "abc", "-b+b"},
        {"list:ClearItems()", "", "-a-b-c"},
        // Inserting an item of this list moves it, without events.
        {"list:InsertItem(1, c)", "cab", ""},
        {"list:AddItem(a)", "bca", ""},
        {"list:SetItem(1, c)", "cb", "-a"},
    };
    for (const auto& c : cases) {
        // Rebuilds the same three items for every row and then empties the log, so that it holds
        // the events of the row's own calls and not those of the setup.
        ASSERT_EQ(Run("list:ClearItems() list:AddItem(a) list:AddItem(b) list:AddItem(c) events = {} " +
                      std::string(c.calls)),
                  "")
            << c.calls;
        EXPECT_EQ(Eval("texts()"), c.order) << c.calls;
        EXPECT_EQ(Shown(), c.order) << c.calls;
        EXPECT_EQ(Eval("table.concat(events)"), c.events) << c.calls;
    }
}

TEST_F(LuaListBoxTest, positionsOutsideTheItemsRaiseAndChangeNothing)
{
    // Position 4 is one past the last item, and SetItem refuses it as well, so replacing cannot be
    // used to append. Removing something that is not an item, or nil, gives the same message as a
    // bad position.
    for (const char* call : {"list:GetItem(0)", "list:GetItem(4)", "list:RemoveItemAt(0)", "list:RemoveItemAt(4)",
                             "list:SetItem(4, item('x'))", "list:RemoveItem(item('x'))", "list:RemoveItem(nil)"}) {
        EXPECT_NE(Run(call).find("Index out of range."), std::string::npos) << call;
        EXPECT_EQ(Eval("texts()"), "abc") << call;
    }
    EXPECT_EQ(Eval("list:ContainsItem(b) and not list:ContainsItem(item('x'))"), "true");
    // An item of another list box stays there: the other list does not let it go by SetParent.
    ASSERT_EQ(Run("other = Morvane.UI.ListBox() other:AddItem(item('y')) y = other:GetItem(1)"), "");
    // AddItem and SetItem both have to refuse before they touch this list. In the SetItem case the
    // item at position 1 must neither leave nor raise a removal event.
    EXPECT_NE(Run("list:AddItem(y)").find("Index out of range."), std::string::npos);
    EXPECT_NE(Run("list:SetItem(1, y)").find("Index out of range."), std::string::npos);
    // The log adds nothing to the joined string, so abc1 means three unchanged items here, one
    // item still in the other list, and no events.
    EXPECT_EQ(Eval("texts() .. other:GetItemCount() .. table.concat(events)"), "abc1");
}

TEST_F(LuaListBoxTest, aListBoxOrAControlHoldingItIsNoItem)
{
    EXPECT_NE(Run("list:AddItem(list)").find("Cannot parent a control to itself."), std::string::npos);
    ASSERT_EQ(Run("holder = Morvane.UI.Control() list:SetParent(holder)"), "");
    // The holder is the parent of the list, so taking it as an item would close a loop in the
    // control tree.
    EXPECT_NE(Run("list:AddItem(holder)").find("Cannot parent a control to one of its descendants."),
              std::string::npos);
    EXPECT_NE(Run("list:SetItem(1, holder)").find("Cannot parent a control to one of its descendants."),
              std::string::npos);
    EXPECT_EQ(Eval("texts()"), "abc");
}

TEST_F(LuaListBoxTest, itemsLiveWhileTheyAreItems)
{
    // The item named kept never had a global, and the other three lose theirs, so after this line
    // nothing but the list keeps the labels alive.
    ASSERT_EQ(Run("list:AddItem(item('kept')) a, b, c = nil, nil, nil"), "");
    // Collecting twice matters because Lua runs an object's finalizer in one cycle and releases
    // its memory in a later one.
    Collect();
    Collect();
    EXPECT_EQ(Eval("texts()"), "abckept");
    EXPECT_EQ(Eval("list:GetItem(1):GetParent() == list"), "true");
}

TEST_F(LuaListBoxTest, selectionChangesAreReportedOnce)
{
    // Position 0 stands for no selection, which is free to use because items count from 1.
    EXPECT_EQ(Eval("list:GetSelectedIndex()"), "0");
    ASSERT_EQ(Run("list:SetSelectedIndex(2)"), "");
    EXPECT_EQ(Eval("list:GetSelectedIndex() .. list:GetSelectedItem():GetText()"), "2b");
    ASSERT_EQ(Run("list:SetSelectedItem(b)"), "");
    EXPECT_EQ(Eval("table.concat(events)"), "sel") << "re-selecting raises nothing";
    ASSERT_EQ(Run("list:SetSelectedIndex(0)"), "");
    // The log is never emptied in this test, so it grows: one entry for selecting b, none for
    // selecting it again, and a second for clearing the selection.
    EXPECT_EQ(Eval("list:GetSelectedIndex() .. tostring(list:GetSelectedItem()) .. table.concat(events)"), "0nilselsel");
    ASSERT_EQ(Run("list:SetSelectedItem(c) list:SetSelectedItem(nil)"), "");
    // Selecting c and then nil are two more changes, which makes four entries in total.
    EXPECT_EQ(Eval("list:GetSelectedIndex() .. '|' .. table.concat(events)"), "0|selselselsel");
}

TEST_F(LuaListBoxTest, layoutSettingsGoToTheListElement)
{
    // An orientation of 5 is stored as 1, so the getter returns a normalised value and not the
    // argument.
    EXPECT_EQ(Eval("(function() list:SetOrientation(5) return list:GetOrientation() end)()"), "1");
    EXPECT_EQ(Eval("(function() list:SetOrientation(0) return list:GetOrientation() end)()"), "0");
    EXPECT_EQ(Eval("(function() list:SetMaxItemsPerLine(3) return list:GetMaxItemsPerLine() end)()"), "3");
    std::int32_t mirror = 0;
    // The setting is also written to a property of the control's own element, which is read here
    // apart from the list element.
    ASSERT_TRUE(List()->GetElement()->GetIntProperty(LuaListBox::kPerLineMirrorProperty, mirror));
    EXPECT_EQ(mirror, 3);
    // The amount is read back as an unsigned 32-bit number, so -1 becomes 4294967295.
    EXPECT_EQ(Eval("(function() list:SetWrapIndentAmount(-1) return list:GetWrapIndentAmount() end)()"), "4294967295");
    // The third value was not set and must stay false, which shows that the two setters do not
    // spill over into it.
    EXPECT_EQ(Eval("(function() list:SetReverseFill(true) list:SetFlippedLayout(true) "
                   "return tostring(list:GetReverseFill()) .. tostring(list:GetFlippedLayout()) .. "
                   "tostring(list:GetIgnoreCellAlignment()) end)()"),
              "truetruefalse");
}

TEST_F(LuaListBoxTest, sortingFollowsTheComparisonInTheListAndItsElement)
{
    // A true answer means that x goes before y, so comparing with > gives descending order.
    ASSERT_EQ(Run("list:Sort(function(x, y) return x:GetText() > y:GetText() end)"), "");
    EXPECT_EQ(Eval("texts()"), "cba");
    EXPECT_EQ(Shown(), "cba");
    EXPECT_EQ(Eval("list:IndexOfItem(c)"), "1");
    // An argument that is no function leaves the order alone and raises no error.
    ASSERT_EQ(Run("list:Sort(nil) list:Sort(5) list:Sort('x')"), "");
    EXPECT_EQ(Eval("texts()"), "cba");
    // A table answers true, a function false.
    ASSERT_EQ(Run("list:Sort(function(x, y) return x:GetText() < y:GetText() and {} or false end)"), "");
    EXPECT_EQ(Eval("texts()"), "abc");
    // print is a function value, and returning it must not count as true, although Lua itself
    // treats every function as true.
    ASSERT_EQ(Run("list:Sort(function(x, y) return print end)"), "");
    EXPECT_EQ(Eval("texts()"), "abc") << "a function answers false: a stable sort keeps the order";
}

// Whatever the comparison answers or does, every item stays once, in the list and its element
// alike, and the list cannot be changed while the sort runs.
TEST_F(LuaListBoxTest, anyComparisonLeavesEveryItemOnce)
{
    // Together with a, b and c this makes 43 items. The remainder runs through 20 values twice, so
    // the letters d to w appear in pairs and the sort meets equal texts. The fixed seed makes the
    // random comparisons repeatable.
    ASSERT_EQ(Run("for i = 1, 40 do list:AddItem(item(string.char(100 + i % 20))) end math.randomseed(3)"), "");
    // The list mixes answers that contradict each other, numbers from -1 to 1 in place of
    // booleans, an error, and attempts to remove, add, clear or sort again from inside the
    // comparison.
    const char* comparisons[] = {
        "function() return true end",
        "function() return false end",
        "function() return math.random() < 0.5 end",
        "function() return math.random(3) - 2 end",
        "function() error('no order') end",
        "function(x, y) list:RemoveItemAt(1) return true end",
        "function(x, y) list:AddItem(item('z')) return true end",
        "function(x, y) list:Sort(function() return true end) return false end",
        "function(x, y) list:ClearItems() return false end",
    };
    for (const char* comparison : comparisons) {
        // Run must report no error even for the comparison that raises: Sort does not pass errors
        // from its comparison on to the caller.
        ASSERT_EQ(Run(std::string("list:Sort(") + comparison + ")"), "") << comparison;
        EXPECT_EQ(Eval("list:GetItemCount()"), "43") << comparison;
        EXPECT_EQ(List()->GetListElement()->GetItemCount(), 43) << comparison;
        // Equal counts are not enough: the script's order and the element's order must also match
        // after a sort with no sensible result.
        EXPECT_EQ(Eval("texts()"), Shown()) << comparison;
        // Items are told apart by identity and not by text, because the texts repeat. With 43
        // positions and no object seen twice, no item can have been lost or doubled.
        EXPECT_EQ(Eval("(function() local seen = {} for i = 1, list:GetItemCount() do local it = list:GetItem(i) "
                       "if seen[it] then return 'twice' end seen[it] = true end return 'once' end)()"),
                  "once")
            << comparison;
    }
    // The flag must be down after the comparisons that raised as well, otherwise the list would
    // refuse every later change.
    EXPECT_FALSE(List()->IsSorting());
    // The refusal itself, seen from inside the comparison.
    ASSERT_EQ(Run("refusal = nil list:Sort(function() local ok, e = pcall(list.RemoveItemAt, list, 1) refusal = e "
                  "return false end)"),
              "");
    // pcall has to catch the error inside the comparison, since Sort would otherwise swallow it
    // and the message could not be read.
    EXPECT_NE(Eval("refusal").find("The list cannot be changed while it is being sorted."), std::string::npos);
}

TEST_F(LuaListBoxTest, anItemThatReplacesItsElementKeepsItsPlace)
{
    LuaControl* second = ControlOf("b");
    ASSERT_NE(second, nullptr);
    // Kept for comparing addresses only; it must not be dereferenced once the element has been
    // replaced.
    const UIElement* before = second->GetElement();
    second->RecreateElement();
    ASSERT_NE(second->GetElement(), before);
    // The new element has a text of its own.
    ASSERT_EQ(Run("b:SetText('b')"), "");
    EXPECT_EQ(Shown(), "abc");
    // The native element counts from 0, so its item 1 is the script's item 2, and the new element
    // has taken the old one's place.
    EXPECT_EQ(List()->GetListElement()->GetItem(1), second->GetElement());
    // The comparisons still find the item by its new element.
    ASSERT_EQ(Run("list:Sort(function(x, y) return x:GetText() > y:GetText() end)"), "");
    EXPECT_EQ(Eval("texts()"), "cba");
    EXPECT_EQ(Shown(), "cba");
}

// A list box whose every lookup raises (its metatable's __index), so finding the removal
// event's handler raises after the item has left: the item is let go all the same, and is
// freed once no script holds it.
TEST_F(LuaListBoxTest, anItemLeavingIsFreedWhenTheRemovalEventRaises)
{
    // The two ways an item can leave: removed outright, or pushed out by a replacement. Both are
    // called through saved functions.
    const char* removals[] = {"remove(raising, 1)", "set(raising, 1, item('new'))"};
    for (const char* removal : removals) {
        // The methods are fetched before __index is replaced, because looking them up as
        // raising.RemoveItemAt afterwards would itself raise and the removal would never start.
        ASSERT_EQ(Run("raising = Morvane.UI.ListBox() leaving = item('leaving') raising:AddItem(leaving)\n"
                      "remove, set = raising.RemoveItemAt, raising.SetItem\n"
                      "getmetatable(raising).__index = function() error('no lookups') end"),
                  "")
            << removal;
        // The address is taken while the label still exists. Later it serves only as a key for the
        // lookup and is not dereferenced.
        UIElement* element = ElementOf("leaving");
        ASSERT_NE(element, nullptr) << removal;
        // The error from the handler lookup reaches the caller, which proves that the removal got
        // as far as raising its event.
        EXPECT_NE(Run(removal).find("no lookups"), std::string::npos) << removal;
        // This drops the last script reference, so the label can survive the collections only if
        // the list still holds it.
        ASSERT_EQ(Run("leaving = nil"), "") << removal;
        Collect();
        Collect();
        EXPECT_EQ(FindControlForElement(element), nullptr) << removal << ": the item's native still lives";
    }
}
