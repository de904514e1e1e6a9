/*
 * Checks the linked lists: their saved form, handle remapping, index rules and sorted insertion.
 * Most tests change a list through its methods and then compare a head-to-tail copy of its values
 * with the expected order. The lists of 64-bit words store raw bits, and the method called decides
 * whether these are ordered as doubles or as signed integers.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/containers/InterpList.h"

namespace {

using namespace container_test;

// Returns the nodes from head to tail. They remain the list's own and are good only until it
// removes them.
template <class List> std::vector<typename List::Node*> Nodes(const List& list)
{
    std::vector<typename List::Node*> out;
    for (auto* n = list.Head(); n != nullptr; n = n->next)
        out.push_back(n);
    return out;
}

// Copies the values from head to tail, so the result stays good after the list changes.
template <class T, bool H> std::vector<T> Values(const InterpList<T, H>& list)
{
    std::vector<T> out;
    for (auto* n = list.Head(); n != nullptr; n = n->next)
        out.push_back(n->value);
    return out;
}

// Copies the bit pattern, which is what InsertSortedDouble takes. A cast would convert the number
// instead and turn 0.5 into 0.
std::uint64_t Bits(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(InterpList, savedFormShouldHoldTheCountThenTheValuesFromTheHead)
{
    InterpWordList empty;
    EXPECT_EQ(Save(empty), Words({0}));
    EXPECT_EQ(empty.SerializedSize(), 4u);

    InterpLongWordList wide;
    wide.PushBack(0x0000000100000002ull);
    // One element, written low word first: 2, then 1.
    EXPECT_EQ(Save(wide), Words({1, 2, 1}));
    EXPECT_EQ(wide.SerializedSize(), 12u);

    InterpWordList words;
    words.PushBack(3);
    words.PushBack(4);
    InterpWordList back;
    ASSERT_TRUE(Load(back, Save(words)));
    EXPECT_EQ(Values(back), (std::vector<std::uint32_t>{3, 4}));
}

TEST(InterpList, damagedCountsShouldFailAsTheyAreFound)
{
    InterpWordList list;
    list.PushBack(9);
    // The two damaged counts end differently. Twenty values over two words leave the list empty,
    // with the old 9 gone as well, while three over two words keep the 1 and 2 read before the
    // data ran out.
    EXPECT_FALSE(Load(list, Words({20, 1, 2})));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(Load(list, Words({3, 1, 2})));
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{1, 2}));
}

TEST(InterpList, remapShouldRewriteHandlesInPlace)
{
    InterpHandleList list;
    list.PushBack(4);
    list.PushBack(kNullScriptHandle);
    list.PushBack(6);
    ReferenceHandleMap handles;
    // Only 6 has a new handle. The unknown 4 becomes null, and the null entry stays null and is
    // still visited.
    handles.Add(6, 16);
    list.RemapReferences(handles);
    EXPECT_EQ(Values(list), (std::vector<ScriptHandle>{kNullScriptHandle, kNullScriptHandle, 16}));
    CollectingVisitor visitor;
    list.ForEachReference(visitor);
    EXPECT_EQ(visitor.seen.size(), 3u);
}

TEST(InterpList, operationsShouldFollowTheirIndexAndOrderRules)
{
    InterpWordList list;
    // An index equal to the count appends. Index 4 on a list of three is refused and leaves it
    // unchanged.
    EXPECT_TRUE(list.InsertAt(0, 1));
    EXPECT_TRUE(list.InsertAt(1, 3));
    EXPECT_TRUE(list.InsertAt(1, 2));
    EXPECT_FALSE(list.InsertAt(4, 9));
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{1, 2, 3}));
    std::uint32_t out = 0;
    EXPECT_TRUE(list.PopBack(out));
    EXPECT_EQ(out, 3u);
    EXPECT_TRUE(list.PopFront(out));
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(list.IndexOf(2), 0);
    EXPECT_EQ(list.IndexOf(7), -1);

    // Assigning a list to itself must not clear it before copying.
    list.Assign(list);
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{2}));
    InterpWordList copy(list);
    EXPECT_EQ(Values(copy), (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(copy.PopFront(out));
    EXPECT_FALSE(copy.PopFront(out));
    EXPECT_FALSE(copy.PopBack(out));

    InterpLongWordList doubles;
    for (double d : {1.0, 3.0, 2.0})
        doubles.InsertSortedDouble(Bits(d));
    const std::uint64_t secondTwo = Bits(2.0);
    doubles.InsertSortedDouble(secondTwo);
    // NaN compares false with every number, so it needs a place of its own: it goes last, and the
    // later 0.5 still finds the front.
    doubles.InsertSortedDouble(Bits(std::nan("")));
    doubles.InsertSortedDouble(Bits(0.5));
    const auto nodes = Nodes(doubles);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0]->value, Bits(0.5));
    EXPECT_EQ(nodes[1]->value, Bits(1.0));
    EXPECT_EQ(nodes[4]->value, Bits(3.0));
    EXPECT_EQ(nodes[5]->value, Bits(std::nan("")));

    InterpLongWordList ints;
    ints.InsertSortedInt64(0);
    // As an unsigned word -1 would be the largest value; the signed comparison puts it before 0.
    ints.InsertSortedInt64(static_cast<std::uint64_t>(-1));
    EXPECT_EQ(Values(ints), (std::vector<std::uint64_t>{static_cast<std::uint64_t>(-1), 0}));
    EXPECT_EQ(ints.IndexOf(0), 1);
}

} // namespace
