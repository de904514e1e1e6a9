/*
 * Checks the Lua tree view and its nodes through what a user would see and what a script would
 * hear. The fixture builds the tree tv with the nodes a (children a1 and a2) and b, then each test
 * changes it by script. Shown lays the tree element out and turns its rows back into node names,
 * so that expansion, moves, filters and sorting all come down to comparing one string. Selection
 * events are gathered in the global log, which Log reads and empties.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/lists/LuaTreeNode.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"

using controltest::ControlTestWorld;

namespace {

class LuaTreeViewTest : public ControlTestWorld {
protected:
    // Properties and element classes are installed before the script makes the first tree view. In
    // the log, "a1+ " means a1 was selected, "a1- " that it was deselected, and "tree " that the
    // view raised its own event.
    LuaTreeViewTest()
    {
        controltest::AddControlProperties();
        RegisterControlElementClasses(*GetUIElementManager());
        // tv with nodes a (children a1, a2) and b; log gathers the selection events in order.
        EXPECT_EQ(Run("UI = Morvane.UI log = ''\n"
                      "function Node(name) local n = UI.TreeNode() n.name = name\n"
                      "  n.SelectedChanged = function(s) log = log .. name .. (s:IsSelected() and '+' or '-') .. ' ' end\n"
                      "  return n end\n"
                      "tv = UI.TreeView() tv.SelectedNodeChanged = function() log = log .. 'tree ' end\n"
                      "a, a1, a2, b = Node('a'), Node('a1'), Node('a2'), Node('b')\n"
                      "a:GetChildNodes():Add(a1) a:GetChildNodes():Add(a2)\n"
                      "tv:GetNodes():Add(a) tv:GetNodes():Add(b)"),
                  "");
    }
    UIElement_TreeView* Tree()
    {
        // The cast is unchecked, so tv must name a tree view whenever this is called.
        auto* view = static_cast<LuaTreeView*>(ControlOf("tv"));
        return view != nullptr ? view->GetTreeElement() : nullptr;
    }
    // The names of the shown rows after a layout, in order.
    std::string Shown()
    {
        UIElement_TreeView* tree = Tree();
        // The rows come from a layout, so one is asked for on each call; otherwise they could
        // still show the state before the last script change.
        tree->MarkLayoutNeeded();
        tree->Layout();
        std::string out;
        for (std::int32_t i = 0; i < tree->GetShownCount(); ++i) {
            LuaTreeNode* node = FindTreeNodeForElement(tree->GetShownItem(i));
            if (!out.empty()) out += ' ';
            // A row without a node prints as "?", so it breaks the comparison instead of going
            // unnoticed.
            out += node != nullptr ? LuaValue(node->GetScriptObject().Index(LuaValue("name")).GetRef()).ToString().CStr() : "?";
        }
        return out;
    }
    std::string Log()
    {
        // Emptying the log after the read means each expected string covers only the events since
        // the last call.
        std::string out = Eval("log");
        Run("log = ''");
        return out;
    }
};

TEST_F(LuaTreeViewTest, aNewNodeIsUnselectedWithoutParentOrChildrenAndNotExpandable)
{
    EXPECT_EQ(Run("n = UI.TreeNode()"), "");
    EXPECT_EQ(Eval("n:IsSelected()"), "false");
    EXPECT_EQ(Eval("n:GetParentNode()"), "nil");
    EXPECT_EQ(Eval("n:GetChildNodes():GetCount()"), "0");
    // With no children there is nothing to expand, so the call raises no error and the node stays
    // collapsed.
    EXPECT_EQ(Run("n:Expand()"), "");
    EXPECT_EQ(Eval("n:IsExpanded()"), "false");
    ASSERT_NE(Tree(), nullptr) << "a tree element";
    EXPECT_EQ(Eval("tv:GetItemAt(-5, -5)"), "nil");
}

TEST_F(LuaTreeViewTest, nodesShowInTheTreeWithTheirDescendantsAndLeaveItWithThem)
{
    EXPECT_EQ(Run("tv:ExpandAll()"), "");
    EXPECT_EQ(Shown(), "a a1 a2 b");
    EXPECT_EQ(Eval("a1:GetParentNode() == a"), "true");
    EXPECT_EQ(Eval("a:GetParentNode()"), "nil");
    // A grandchild added under a node already in the tree shows under it.
    EXPECT_EQ(Run("a1x = Node('a1x') a1:GetChildNodes():Add(a1x) a1:Expand()"), "");
    EXPECT_EQ(Shown(), "a a1 a1x a2 b");
    // Collapses a1 along with a. That is why the next step, expanding from a1x, has two ancestors
    // to open before all five rows show again.
    EXPECT_EQ(Run("a:CollapseAll()"), "");
    EXPECT_EQ(Shown(), "a b");
    EXPECT_EQ(Run("a1x:ExpandAll()"), "") << "expanding a node expands its ancestors";
    EXPECT_EQ(Shown(), "a a1 a1x a2 b");
    EXPECT_EQ(Run("tv:CollapseAll()"), "");
    EXPECT_EQ(Eval("a:IsExpanded()"), "false");
    // List indices start at 1, so this removes a and leaves b.
    EXPECT_EQ(Run("tv:GetNodes():RemoveAt(1)"), "");
    EXPECT_EQ(Shown(), "b");
    EXPECT_EQ(Tree()->ContainsItem(ElementOf("a1x")), false) << "descendants left with their node";
    EXPECT_EQ(Eval("a:GetParentNode()"), "nil");
    EXPECT_EQ(Eval("a1:GetParentNode() == a"), "true") << "the subtree stays whole";
    EXPECT_EQ(Run("tv:GetNodes():Clear()"), "");
    EXPECT_EQ(Shown(), "");
}

TEST_F(LuaTreeViewTest, aNodeIsInOneListAtATimeAndNeverInItsOwnSubtree)
{
    // Moving a2 from a's children to the top level.
    EXPECT_EQ(Run("tv:GetNodes():Add(a2) tv:ExpandAll()"), "");
    // Adding a node to a list takes it out of the one it was in. The top level becomes a, b, a2,
    // which puts a2 at index 3, and its parent node is nil because top-level nodes have none.
    EXPECT_EQ(Eval("a:GetChildNodes():Contains(a2)"), "false");
    EXPECT_EQ(Eval("tv:GetNodes():IndexOf(a2)"), "3");
    EXPECT_EQ(Eval("a2:GetParentNode()"), "nil");
    EXPECT_EQ(Shown(), "a a1 b a2");
    // A script-made list holds no tree: the node leaves the tree for it.
    EXPECT_EQ(Run("free = UI.TreeNodeList() free:Add(b)"), "");
    EXPECT_EQ(Shown(), "a a1 a2");
    EXPECT_EQ(Eval("free:GetCount() .. ' ' .. tv:GetNodes():GetCount()"), "1 2");
    // Cycles are refused and change nothing.
    for (const char* code : {"a:GetChildNodes():Add(a)", "a1:GetChildNodes():Add(a)"}) {
        // The refusal has to come before a is taken from its old list, or the failed call would
        // lose the node from the tree.
        EXPECT_THAT(Run(code), ::testing::HasSubstr("Cannot add a tree node to its own subtree.")) << code;
        EXPECT_EQ(Shown(), "a a1 a2") << code;
        EXPECT_EQ(Eval("tv:GetNodes():Contains(a)"), "true") << code;
    }
    // Parenting a top-level node to a control takes it out of the tree view's list.
    EXPECT_EQ(Run("host = UI.Control() a2:SetParent(host)"), "");
    EXPECT_EQ(Eval("tv:GetNodes():Contains(a2)"), "false");
    EXPECT_EQ(Shown(), "a a1");
    // And back: a node with a control parent leaves that parent's list.
    EXPECT_EQ(Run("a:GetChildNodes():Add(a2)"), "");
    EXPECT_EQ(Eval("host:GetControls():GetCount() .. ' ' .. tostring(a2:GetParent())"), "0 nil");
    EXPECT_EQ(Run("a:Expand()"), "");
    EXPECT_EQ(Shown(), "a a1 a2");
    // Bad indices and strangers.
    EXPECT_THAT(Run("tv:GetNodes():RemoveAt(9)"), ::testing::HasSubstr("Index out of range."));
    // b is in the list free by now, so removing it here fails with the same error as a bad index.
    // Adding something that is not a tree node is ignored without an error, and IndexOf answers -1
    // for what it does not find.
    EXPECT_THAT(Run("tv:GetNodes():Remove(b)"), ::testing::HasSubstr("Index out of range."));
    EXPECT_EQ(Run("tv:GetNodes():Add(UI.Control()) tv:GetNodes():Add(42)"), "");
    EXPECT_EQ(Eval("tv:GetNodes():GetCount() .. ' ' .. tv:GetNodes():IndexOf(42)"), "1 -1");
}

// The order is fixed: the old node hears that it is deselected, then the new one that it is
// selected, then the tree raises its event. A value that is not a node counts as nil, so 'x'
// changes nothing when nothing is selected. When the tree view is destroyed, only the node's event
// comes.
TEST_F(LuaTreeViewTest, selectionEventsComeInOrderAndOnlyOnChange)
{
    EXPECT_EQ(Run("tv:ExpandAll() tv:SetSelectedNode(a1)"), "");
    EXPECT_EQ(Log(), "a1+ tree ");
    EXPECT_EQ(Eval("tv:GetSelectedNode() == a1"), "true");
    EXPECT_EQ(Run("tv:SetSelectedNode(a1)"), "");
    EXPECT_EQ(Log(), "") << "the same node again raises nothing";
    EXPECT_EQ(Run("tv:SetSelectedNode(b)"), "");
    EXPECT_EQ(Log(), "a1- b+ tree ");
    EXPECT_EQ(Run("tv:SetSelectedNode(nil)"), "");
    EXPECT_EQ(Log(), "b- tree ");
    EXPECT_EQ(Eval("tv:GetSelectedNode()"), "nil");
    EXPECT_EQ(Run("tv:SetSelectedNode(nil) tv:SetSelectedNode('x')"), "");
    EXPECT_EQ(Log(), "");
    // Destroying the tree view deselects its node.
    EXPECT_EQ(Run("tv:SetSelectedNode(b) log = '' tv = nil"), "");
    Collect();
    Collect();
    EXPECT_EQ(Log(), "b- ");
    EXPECT_EQ(Eval("b:GetParentNode()"), "nil");
}

TEST_F(LuaTreeViewTest, filterAnswersHideOnlyForTrueAndObjectsAndBadFiltersHideNothing)
{
    EXPECT_EQ(Run("tv:ExpandAll()"), "");
    // The answer is not judged by Lua's own truth rules: true, a table or a coroutine hides the
    // node, while the number 1 and the string 'true' do not, though Lua takes both as true. A
    // filter that raises hides nothing, and its error does not reach the script that set it.
    const struct {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"n == a2", "a a1 b"},
        {"n == b and {} or false", "a a1 a2"},
        {"n == b and coroutine.create(function() end) or nil", "a a1 a2"},
        {"n == b and 1 or nil", "a a1 a2 b"},
        {"n == b and 'true' or nil", "a a1 a2 b"},
        {"error('broken filter')", "a a1 a2 b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("tv:SetFilter(function(n) return ") + c.answer + " end)"), "") << c.answer;
        EXPECT_EQ(Shown(), c.shown) << c.answer;
    }
    // Had the first filter stayed in place, only b would show. A value that is not a function
    // removes the filter instead of being stored.
    EXPECT_EQ(Run("tv:SetFilter(function(n) return n == a end) tv:SetFilter(42)"), "");
    EXPECT_EQ(Shown(), "a a1 a2 b");
    EXPECT_EQ(Eval("tv:GetFilter()"), "nil");
}

TEST_F(LuaTreeViewTest, sortOrdersSiblingsByNumberAnswersOnly)
{
    // Sorting compares siblings only: b (1) comes before a (2), and under a, a2 (3) comes before
    // a1 (5).
    EXPECT_EQ(Run("a.key, b.key, a1.key, a2.key = 2, 1, 5, 3 tv:ExpandAll()"), "");
    EXPECT_EQ(Run("tv:SetSortMethod(function(x, y) return x.key - y.key end) tv:Refresh()"), "");
    EXPECT_EQ(Shown(), "b a a2 a1");
    EXPECT_EQ(Run("tv:SetSortMethod(nil) tv:GetNodes():Clear()"
                  "tv:GetNodes():Add(a) tv:GetNodes():Add(b) tv:ExpandAll()"),
              "");
    for (const char* answer : {"true", "'-1'", "{}", "error('broken sort')"}) {
        EXPECT_EQ(Run(std::string("tv:SetSortMethod(function(x, y) return ") + answer + " end) tv:Refresh()"), "")
            << answer;
        const std::string shown = Shown();
        // Only the length is compared, because an answer that is not a number promises no order.
        // It is enough to show that no row was lost or doubled.
        EXPECT_EQ(shown.size(), std::string("a a1 a2 b").size()) << answer;
    }
    EXPECT_NE(Eval("tv:GetSortMethod()"), "nil");
    EXPECT_EQ(Run("tv:SetSortMethod('no')"), "");
    EXPECT_EQ(Eval("tv:GetSortMethod()"), "nil");
}

TEST_F(LuaTreeViewTest, indentationWidthGoesToTheTreeElementAndWrongCallsAreRefused)
{
    EXPECT_EQ(Run("tv:SetIndentationWidth(12)"), "");
    EXPECT_EQ(Eval("tv:GetIndentationWidth()"), "12");
    // Each call passes the other class's object as self, and any error text will do.
    EXPECT_NE(Run("tv.GetNodes(a)"), "");
    EXPECT_NE(Run("a.IsSelected(tv)"), "");
}

} // namespace
