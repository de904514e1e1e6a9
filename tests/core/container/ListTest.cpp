/*
 * Exercises two doubly linked lists: one that allocates nodes holding copies of its values, and
 * one that threads links stored inside the caller's own items. The helpers flatten a list into a
 * vector by walking it forwards, so order can be compared in one step. Backward links are checked
 * separately at the ends and around insertions, because a forward walk would not notice a wrong
 * previous pointer. Reference counts of a shared string show when nodes take and release their
 * values.
 */
#include "core/container/List.h"
#include "core/container/IntrusiveList.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/string/RefString.h"

namespace {

std::vector<std::string> Texts(const List<RefString>& list)
{
    std::vector<std::string> out;
    for (const RefString& s : list) {
        out.emplace_back(s.CStr());
    }
    return out;
}

TEST(List, pushBackAppendsInOrderAndHoldsOneReferencePerNode)
{
    RefString shared("alpha");
    List<RefString> list;
    EXPECT_TRUE(list.PushBack(shared));
    EXPECT_TRUE(list.PushBack(RefString("beta")));
    EXPECT_TRUE(list.PushBack(shared));
    EXPECT_EQ(list.Count(), 3u);
    // Three holders: the local string and the two nodes that copied it. The "beta" node has a
    // block of its own.
    EXPECT_EQ(shared.RefCount(), 3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"alpha", "beta", "alpha"}));
    EXPECT_EQ(list.Head()->previous, nullptr);
    EXPECT_EQ(list.Tail()->next, nullptr);
}

TEST(List, clearReleasesOneReferencePerNodeAndLeavesOtherHoldersIntact)
{
    RefString shared("kept");
    {
        List<RefString> list;
        list.PushBack(shared);
        list.PushBack(shared);
        list.Clear();
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(list.Head(), nullptr);
        EXPECT_EQ(list.Tail(), nullptr);
        EXPECT_EQ(shared.RefCount(), 1);
        // Refills the cleared list so that its destructor has a node to release; the count of 1
        // after the block then covers destruction as well as Clear.
        list.PushBack(shared);
    }
    EXPECT_EQ(shared.RefCount(), 1);
    EXPECT_STREQ(shared.CStr(), "kept");
}

TEST(List, pushBackOfAnEmptyStringSharesTheEmptyBlock)
{
    RefString empty;
    List<RefString> list;
    list.PushBack(empty);
    // Compares addresses, not text: copying an empty string must not allocate a new block.
    EXPECT_EQ(list.Head()->value.CStr(), empty.CStr());
}

TEST(List, nodesCanBeInsertedFoundAndRemovedAnywhere)
{
    List<int> list;
    list.PushBack(2);
    list.PushFront(1);
    list.PushBack(4);
    // The list is 1, 2, 4 here, so index 1 names the node holding 2 and the new 3 lands before 4.
    // The next insertion goes before the head and must move Head to the new node.
    list.InsertAfter(list.NodeAt(1), 3);
    list.InsertBefore(list.Head(), 0);
    std::vector<int> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.IndexOf(3), 3);
    EXPECT_EQ(list.IndexOf(9), -1);
    // These two removals take the head and the tail, where the list's end pointers have to follow;
    // the repeated removal of 4 finds nothing and reports false.
    EXPECT_TRUE(list.RemoveValue(0));
    EXPECT_TRUE(list.RemoveValue(4));
    EXPECT_FALSE(list.RemoveValue(4));
    int first = -1;
    EXPECT_TRUE(list.PopFront(first));
    EXPECT_EQ(first, 1);
    seen.assign(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(list.Head()->previous, nullptr);
    EXPECT_EQ(list.Tail()->next, nullptr);
    List<int> copy(list);
    EXPECT_EQ(copy.Count(), 2u);
}

TEST(List, removeLastValueTakesTheLastEqualNodeAndEraseRefusesNothing)
{
    // Equality ignores the tag, so the tag reveals which of several equal nodes an operation
    // picked.
    struct Tagged {
        int key = 0;
        int tag = 0;
        bool operator==(const Tagged& other) const { return key == other.key; }
    };
    List<Tagged> list;
    for (const Tagged& t : {Tagged{1, 10}, Tagged{2, 20}, Tagged{1, 30}, Tagged{3, 40}}) {
        list.PushBack(t);
    }
    // Serves as search key and as output. Key 1 matches the nodes tagged 10 and 30; the later one
    // is taken and its whole value overwrites this variable.
    Tagged wanted{1, 0};
    EXPECT_TRUE(list.RemoveLastValue(wanted));
    EXPECT_EQ(wanted.tag, 30) << "the last equal node's value is copied out";
    EXPECT_EQ(list.Count(), 3u);
    // The nodes tagged 10, 20 and 40 remain, so index 2 is now the tail.
    EXPECT_EQ(list.NodeAt(2)->value.key, 3);
    EXPECT_EQ(list.Tail()->value.key, 3);
    Tagged absent{9, 0};
    EXPECT_FALSE(list.RemoveValue(absent));
    EXPECT_FALSE(list.RemoveLastValue(absent));
    EXPECT_EQ(list.NodeAt(3), nullptr) << "an index at the count names nothing";
    EXPECT_FALSE(list.EraseNode(nullptr));
    EXPECT_TRUE(list.EraseNode(list.Tail()));
    EXPECT_EQ(list.Tail()->value.key, 2);
    EXPECT_EQ(list.Tail()->next, nullptr);
    List<Tagged> empty;
    EXPECT_EQ(empty.NodeAt(0), nullptr);
    EXPECT_EQ(empty.IndexOf(Tagged{}), -1);
}

// The links live in the item itself, so the list allocates no nodes and an item must stay alive
// while it is linked.
struct Item {
    int id = 0;
    IntrusiveListLink<Item> listLink;
};

std::vector<int> Ids(const IntrusiveList<Item>& list)
{
    std::vector<int> ids;
    for (const Item& item : list) {
        ids.push_back(item.id);
    }
    return ids;
}

TEST(IntrusiveList, insertAfterWithoutPositionOnAnEmptyListMakesHeadAndTail)
{
    IntrusiveList<Item> list;
    Item a{1, {}};
    // A null position means insertion at the front, which on an empty list makes the item both
    // ends.
    list.InsertAfter(&a, nullptr);
    EXPECT_EQ(list.Head(), &a);
    EXPECT_EQ(list.Tail(), &a);
    EXPECT_EQ(a.listLink.next, nullptr);
    EXPECT_EQ(a.listLink.previous, nullptr);
}

TEST(IntrusiveList, removingTheOnlyElementClearsHeadTailAndLinks)
{
    IntrusiveList<Item> list;
    Item a{1, {}};
    list.PushBack(&a);
    list.Remove(&a);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    // Remove also clears the item's own links, so no stale neighbour stays behind when the item is
    // inserted again.
    EXPECT_EQ(a.listLink.next, nullptr);
    EXPECT_EQ(a.listLink.previous, nullptr);
}

TEST(IntrusiveList, insertionsAndRemovalsKeepBothDirectionsConsistent)
{
    IntrusiveList<Item> list;
    Item a{1, {}}, b{2, {}}, c{3, {}}, d{4, {}};
    // The order grows as 2, then 2 4, then 2 3 4, and the last call without a position puts 1 in
    // front.
    list.InsertAfter(&b, nullptr);
    list.InsertAfter(&d, &b); // after the tail: new tail
    list.InsertAfter(&c, &b); // in the middle
    list.InsertAfter(&a, nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.Tail(), &d);
    EXPECT_EQ(c.listLink.previous, &b);
    list.Remove(&a); // head
    list.Remove(&d); // tail
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.Head(), &b);
    EXPECT_EQ(list.Tail(), &c);
    EXPECT_EQ(b.listLink.previous, nullptr);
    EXPECT_EQ(c.listLink.next, nullptr);
    // Reuses the item removed above; it goes between b and c and gives 2, 1, 3.
    list.InsertBefore(&a, &c);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 1, 3}));
}

} // namespace
