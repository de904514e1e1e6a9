/*
 * Checks how an element keeps its children in order, how lookups walk the tree, and what
 * reparenting and destruction do to it. Siblings form a list with higher draw orders first; among
 * equals a lower tie key comes first, and then the earlier insertion. The fixture builds children
 * under one shared panel and writes the sibling list as text, so an expected order reads as a row
 * of ids.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestWorld.h"

using namespace uitest;

namespace uielementtree_test {

class ElementTree : public ::testing::Test {
protected:
    UIWorld world;

    UIElement* Panel()
    {
        // Built on first use and then kept, so each call within a test answers the same element.
        if (m_panel == nullptr) m_panel = world.Build(MakeDesc(0x1000, 14, 0, 0, 500, 500));
        return m_panel;
    }
    UIElement* Child(UIElementID id, std::int32_t drawOrder, std::uint32_t key = 0, UIElement* parent = nullptr)
    {
        // A null parent means the shared panel, which is built here if the test has not asked for
        // it yet.
        return world.Build(MakeDesc(id, 14, 0, 0, 10, 10, drawOrder, key), parent != nullptr ? parent : Panel());
    }
    static std::string Order(const UIElement* parent)
    {
        std::string text;
        // Follows the sibling links from the first child, so the text shows the list itself and
        // not the order in which the children were built.
        for (UIElement* e = parent->GetFirstChild(); e != nullptr; e = e->GetNextSibling()) {
            if (!text.empty()) text += ",";
            text += std::to_string(e->GetElementID());
        }
        return text;
    }

private:
    UIElement* m_panel = nullptr;
};

} // namespace uielementtree_test

using namespace uielementtree_test;

TEST_F(ElementTree, newcomersShouldGoBetweenHigherAndLowerDrawOrdersAndAfterLowerTieKeys)
{
    Child(1, 5);       // A
    Child(2, 1);       // B
    Child(3, 3, 10);   // C
    EXPECT_EQ(Order(Panel()), "1,3,2");
    // Draw order 3 puts it between 5 and 1, and key 20 puts it behind the key 10 of element 3.
    Child(4, 3, 20);   // D: higher tie key than C
    EXPECT_EQ(Order(Panel()), "1,3,4,2");
    EXPECT_EQ(Panel()->GetChildCount(), 4u);
}

TEST_F(ElementTree, equalDrawOrdersAndTieKeysShouldKeepInsertionOrder)
{
    Child(1, 2, 5);
    Child(2, 2, 5);
    Child(3, 2, 5);
    EXPECT_EQ(Order(Panel()), "1,2,3");
}

TEST_F(ElementTree, addingAChildTwiceOrNullShouldChangeNothing)
{
    // Child() has already put the element under the panel, so the AddChild below is the second
    // time.
    UIElement* a = Child(1, 0);
    Panel()->AddChild(a);
    Panel()->AddChild(nullptr);
    EXPECT_EQ(Panel()->GetChildCount(), 1u);
}

TEST_F(ElementTree, resortingTheHeadOfAGroupShouldMoveItBehindItsEqualsAndBeforeLowerOnes)
{
    Child(1, 2);
    Child(2, 2);
    Child(3, 2);
    Child(4, 1);
    Panel()->ResortChild(Panel()->FindChild(1));
    EXPECT_EQ(Order(Panel()), "2,3,1,4");
    // Element 1 is already the last of its group, so sorting it again changes nothing.
    Panel()->ResortChild(Panel()->FindChild(1));
    EXPECT_EQ(Order(Panel()), "2,3,1,4");
}

TEST_F(ElementTree, setDrawOrderWithTheCurrentValueShouldNotMoveTheElement)
{
    Child(1, 2, 1);
    UIElement* b = Child(2, 2, 9);
    // Resorting goes by draw order alone: element 1 lands behind element 2 although its tie key 1
    // is lower than 9.
    Panel()->ResortChild(Panel()->FindChild(1));
    EXPECT_EQ(Order(Panel()), "2,1");
    // If this sorted again, element 2 would move behind element 1 and the text would read "1,2".
    b->SetDrawOrder(2);
    EXPECT_EQ(Order(Panel()), "2,1");
    b->SetDrawOrder(0);
    EXPECT_EQ(Order(Panel()), "1,2");
    // The front is the end of the list. Element 2 stands there with draw order 0, so element 1
    // drops from 2 to 0.
    Panel()->MatchFrontDrawOrder(Panel()->FindChild(1));
    EXPECT_EQ(Panel()->FindChild(1)->GetDrawOrder(), 0);
}

TEST_F(ElementTree, findChildShouldAnswerTheFirstOfTwoChildrenSharingAnId)
{
    // Draw order 3 places this one ahead of the other element 7, which has 1, so the list reaches
    // it first.
    UIElement* first = Child(7, 3);
    Child(8, 2);
    Child(7, 1);
    EXPECT_EQ(Panel()->FindChild(7), first);
    EXPECT_EQ(Panel()->FindChild(99), nullptr);
}

TEST_F(ElementTree, findDescendantShouldPreferADirectChildOverAnEarlierGrandchild)
{
    // Draw order 5 puts this child first, so a plain depth-first walk would meet its child 9
    // before the direct one. The direct children are compared before any of them is descended
    // into.
    UIElement* early = Child(1, 5);
    Child(9, 0, 0, early);
    UIElement* direct = Child(9, 1);
    EXPECT_EQ(Panel()->FindDescendant(9), direct);
    EXPECT_EQ(Panel()->FindDescendant(1234), nullptr);
}

TEST_F(ElementTree, findRelativeShouldFindACousinInTheWindowButNeverInAnotherWindow)
{
    UIElement* window = Panel();
    // The top-level flag bounds the search. From element 3 it reaches the window, and through it
    // element 4 on the other side, but not element 5 under the second window.
    window->SetFlags1(UIElement::kF1TopLevel, true);
    UIElement* left = Child(1, 0, 0, window);
    UIElement* right = Child(2, 0, 0, window);
    UIElement* deep = Child(3, 0, 0, left);
    UIElement* cousin = Child(4, 0, 0, right);
    UIElement* other = world.Build(MakeDesc(0x2000, 14, 0, 0, 10, 10));
    other->SetFlags1(UIElement::kF1TopLevel, true);
    Child(5, 0, 0, other);
    EXPECT_EQ(deep->FindRelative(4), cousin);
    EXPECT_EQ(deep->FindRelative(5), nullptr);
    EXPECT_EQ(deep->FindRelative(0x1000), window);
}

TEST_F(ElementTree, ancestorLookupsShouldNeverAnswerTheElementItself)
{
    UIElement* outer = Child(6, 0);
    // Shares its parent's id on purpose: a search that began at the element itself would answer
    // inner and not outer.
    UIElement* inner = Child(6, 0, 0, outer);
    EXPECT_EQ(inner->FindAncestorByID(6), outer);
    EXPECT_EQ(outer->FindAncestorByID(6), nullptr);
    EXPECT_TRUE(inner->IsDescendantOf(Panel()));
    EXPECT_FALSE(Panel()->IsDescendantOf(inner));
}

TEST_F(ElementTree, destroyingAParentShouldDestroyItsChildrenAndLeaveTheRegistry)
{
    UIElement* parent = Child(1, 0);
    Child(2, 0, 0, parent);
    Child(3, 0, 0, parent);
    ASSERT_NE(world.Manager().FindElementById(2), nullptr);
    // The children go with the parent, so pointers to them are dead after this line and the checks
    // ask the registry by id. The parent also leaves the panel's child list.
    delete parent;
    EXPECT_EQ(world.Manager().FindElementById(1), nullptr);
    EXPECT_EQ(world.Manager().FindElementById(2), nullptr);
    EXPECT_EQ(world.Manager().FindElementById(3), nullptr);
    EXPECT_EQ(Panel()->GetChildCount(), 0u);
}

TEST_F(ElementTree, setParentToTheCurrentParentShouldDoNothing)
{
    UIElement* a = Child(1, 0);
    // Runs an update first so that the tree-changed mark is down; otherwise the second check could
    // not tell what SetParent did.
    world.Manager().Update();
    EXPECT_FALSE(world.Manager().IsTreeChanged());
    a->SetParent(Panel());
    EXPECT_FALSE(world.Manager().IsTreeChanged());
    // A local element without a parent. It is destroyed at the end of the test, while the
    // fixture's world still exists.
    UIElement loose(world.Layout(), MakeDesc(0x77, 14, 0, 0, 1, 1));
    loose.SetParent(nullptr);
    EXPECT_EQ(loose.GetParent(), nullptr);
}
