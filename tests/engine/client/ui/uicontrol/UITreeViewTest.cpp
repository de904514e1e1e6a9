/*
 * Builds small trees of rows and checks which rows the tree view shows, in what order and how far
 * indented. Rows receive rising ids as they are created, so expected orders can be written as id
 * lists. Tests change the tree by choosing, removing, filtering or sorting rows, then force a
 * layout and read the shown list, since that list is what layout produces. Sorting is separate
 * from layout: a new layout alone does not compare the rows again.
 */
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlTestSupport.h"

namespace {

class TreeViewTest : public controltest::ControlTest {
protected:
    TreeViewTest()
    {
        m_tree = Make<UIElement_TreeView>(200, 400);
        // Set before any row is added, so the trees start fully open and each test sees all its
        // rows at first.
        m_tree->SetBoolProperty(treeprop::kStartExpanded, true);
        m_tree->SetIntProperty(treeprop::kIndent, 8);
    }
    // Adds a top-level row, or a child when a parent is given. No sibling is named for a child, so
    // it goes behind the children already there. Ids start at 0x400 and follow the order of the
    // calls, which the sorting tests depend on.
    UIElement* Row(UIElement* parent = nullptr)
    {
        UIElement* row = Plain(50, 10, m_next++);
        if (parent == nullptr)
            EXPECT_TRUE(m_tree->AppendItem(row));
        else
            EXPECT_TRUE(m_tree->InsertItemBefore(row, parent));
        return row;
    }
    std::vector<UIElementID> ShownIds()
    {
        // Layout is requested explicitly, so that the shown rows are worked out again even if the
        // last change did not ask for it.
        m_tree->MarkLayoutNeeded();
        m_tree->Layout();
        std::vector<UIElementID> ids;
        for (std::int32_t i = 0; i < m_tree->GetShownCount(); ++i)
            ids.push_back(m_tree->GetShownItem(i)->GetElementID());
        return ids;
    }

    UIElement_TreeView* m_tree = nullptr;
    UIElementID m_next = 0x400;
};

TEST_F(TreeViewTest, rowsGoUnderTheirParentsInDepthFirstOrderAndIndent)
{
    // The rows are created as a, b, a1, a1x, a2 on purpose, so creation order differs from the
    // depth-first order expected below.
    UIElement* a = Row();
    UIElement* b = Row();
    UIElement* a1 = Row(a);
    UIElement* a1x = Row(a1);
    UIElement* a2 = Row(a);
    EXPECT_EQ(m_tree->GetClassNumber(), 10u);
    EXPECT_NE(m_tree->IsA(7), nullptr);
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{a->GetElementID(), a1->GetElementID(), a1x->GetElementID(),
                                                    a2->GetElementID(), b->GetElementID()}));
    // Grandchildren count too: a1, a1x and a2.
    EXPECT_EQ(m_tree->DescendantCount(a), 3);
    // The width takes one indent for each level including the top one, 24 + 50 = 74, although the
    // row itself starts at 16.
    EXPECT_EQ(m_tree->ItemWidth(a1x), 3 * 8 + 50);
    EXPECT_EQ(a1x->GetLayoutRect().left, 16) << "two indents under a row at 0";
    EXPECT_FALSE(m_tree->InsertItemBefore(Plain(5, 5, 0x4FF), Plain(5, 5, 0x4FE))) << "the parent is not in the tree";
    EXPECT_EQ(m_tree->RemoveItem(Plain(5, 5, 0x4FD)), nullptr);
}

TEST_F(TreeViewTest, choosingALeafChangesNothingAndChoosingAnExpandedParentCollapsesIt)
{
    UIElement* a = Row();
    UIElement* a1 = Row(a);
    Row(a1);
    UIElement* b = Row();
    ASSERT_EQ(ShownIds().size(), 4u);
    // A row without children has nothing to fold, so the shown rows stay the same.
    m_tree->SetCurrentItem(b, true);
    EXPECT_EQ(ShownIds().size(), 4u);
    // Folding a hides its child and grandchild together, leaving two of the four rows.
    m_tree->SetCurrentItem(a, true);
    EXPECT_FALSE(m_tree->IsExpanded(a));
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{a->GetElementID(), b->GetElementID()}));
    // The current row moves to b first, so that choosing a is again a change of the current row;
    // this time it unfolds.
    m_tree->SetCurrentItem(b, true);
    m_tree->SetCurrentItem(a, true);
    EXPECT_TRUE(m_tree->IsExpanded(a));
    EXPECT_EQ(ShownIds().size(), 4u) << "the grandchild's own node stayed expanded";
}

TEST_F(TreeViewTest, removingTheOnlyChildRemovesEmptyParentsUpToTheTop)
{
    m_tree->SetBoolProperty(treeprop::kRemoveEmptyParents, true);
    UIElement* keep = Row();
    UIElement* a = Row();
    UIElement* b = Row(a);
    UIElement* c = Row(b);
    // Removing c leaves b without children, and removing b then does the same to a. The row keep
    // has no children either but stays, because it is not an ancestor of the removed row.
    EXPECT_EQ(m_tree->RemoveItem(c), c);
    EXPECT_FALSE(m_tree->ContainsItem(b));
    EXPECT_FALSE(m_tree->ContainsItem(a));
    EXPECT_TRUE(m_tree->ContainsItem(keep));
    EXPECT_EQ(m_tree->GetItemCount(), 1);
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{keep->GetElementID()}));

    // Without the property the parent stays.
    m_tree->SetBoolProperty(treeprop::kRemoveEmptyParents, false);
    UIElement* p = Row();
    UIElement* q = Row(p);
    m_tree->RemoveItem(q);
    EXPECT_TRUE(m_tree->ContainsItem(p));
}

TEST_F(TreeViewTest, aFilterRejectingEveryLeafHidesTheirParentsWithTheProperty)
{
    for (bool hideEmpty : {true, false}) {
        // Starts each round with an empty tree, so the counts of three and six rows hold both
        // times.
        m_tree->ClearItems();
        m_tree->SetBoolProperty(treeprop::kHideEmptyParents, hideEmpty);
        UIElement* p1 = Row();
        Row(p1);
        Row(p1);
        UIElement* p2 = Row();
        Row(p2);
        UIElement* lone = Row();
        std::vector<UIElement*> parents{p1, p2, lone};
        // Accepts the two parents and the lone row but none of the children. The list is captured
        // by value, so the stored filter carries its own copy.
        m_tree->SetFilter([parents](const UIElement* row) {
            return std::find(parents.begin(), parents.end(), row) != parents.end();
        });
        const std::vector<UIElementID> shown = ShownIds();
        // The lone row never had children, so it does not count as an emptied parent and remains
        // visible.
        if (hideEmpty)
            EXPECT_EQ(shown, (std::vector<UIElementID>{lone->GetElementID()}));
        else
            EXPECT_EQ(shown.size(), 3u);
        m_tree->SetFilter(nullptr);
        EXPECT_EQ(ShownIds().size(), 6u) << "no filter shows every expanded row";
    }
}

TEST_F(TreeViewTest, aLevelZeroComparatorOrdersEveryLevelAndVisitingFollowsTheOrder)
{
    UIElement* a = Row();
    Row(a);
    Row(a);
    Row(a);
    Row();
    // Larger ids come first. The comparator is given for level 0 only, yet the children of a are
    // expected in its order as well.
    m_tree->SetSortFunction(
        [](const UIElement* x, const UIElement* y) {
            return static_cast<int>(y->GetElementID()) - static_cast<int>(x->GetElementID());
        },
        0);
    // The lowest bit is set while a new comparator still has to be applied.
    EXPECT_NE(m_tree->GetDirty() & 1u, 0u);
    const std::vector<UIElementID> shown = ShownIds();
    EXPECT_EQ(shown, (std::vector<UIElementID>{0x404, 0x400, 0x403, 0x402, 0x401}));

    // Writes "<" and the row's number on entering and ">" on leaving, so nesting shows in the
    // text: the children of row 0 appear before its closing sign. Returning true continues the
    // walk.
    struct Recorder final : UITreeVisitor {
        bool Enter(UIElement& row) override
        {
            text += "<" + std::to_string(row.GetElementID() - 0x400);
            return true;
        }
        bool Leave(UIElement&) override
        {
            text += ">";
            return true;
        }
        std::string text;
    } recorder;
    EXPECT_TRUE(m_tree->VisitTree(recorder));
    EXPECT_EQ(recorder.text, "<4><0<3><2><1>>");
    m_tree->SetSortFunction(nullptr, 0);
    EXPECT_EQ(m_tree->GetDirty() & 1u, 0u);
}


// A row's sort key may change while no row comes or goes: the order follows it once asked to.
TEST_F(TreeViewTest, aResortOrdersTheRowsByTheirKeysAsTheyAreNow)
{
    std::map<UIElementID, int> keys;
    UIElement* a = Row();
    UIElement* b = Row();
    keys = {{a->GetElementID(), 1}, {b->GetElementID(), 2}};
    // The map is captured by reference, so the comparator sees keys changed after it was
    // installed.
    m_tree->SetSortFunction([&keys](const UIElement* x, const UIElement* y) {
        return keys[x->GetElementID()] - keys[y->GetElementID()];
    }, 0);
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{a->GetElementID(), b->GetElementID()}));
    // Row a moves from key 1 to 3, behind b with 2, but the new layout keeps the old order until
    // Resort is called.
    keys[a->GetElementID()] = 3;
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{a->GetElementID(), b->GetElementID()})) << "sorted once only";
    m_tree->Resort();
    EXPECT_EQ(ShownIds(), (std::vector<UIElementID>{b->GetElementID(), a->GetElementID()}));
}

} // namespace
