/*
 * Builds lists through InsertOrdered and PushBack, then checks them by popping from the front or
 * by comparing saved bytes. The marker word stored in an entry's values tells apart entries whose
 * keys are equal. The read tests fill the target list first, so leftover entries would show up in
 * the count.
 */
#include "game/client/records/OrderedEntryList.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"

namespace records_test {
namespace {

OrderedEntry Entry(std::uint32_t key, std::uint32_t marker)
{
    OrderedEntry entry;
    entry.key = key;
    entry.values.PushBack(marker);
    return entry;
}

TEST(OrderedEntryList, insertsByKeyAndKeepsEqualKeysInArrivalOrder)
{
    OrderedEntryList list;
    for (const auto& [key, marker] : {std::pair{5u, 1u}, {3u, 2u}, {5u, 3u}, {1u, 4u}})
        ASSERT_TRUE(list.InsertOrdered(Entry(key, marker)));
    // Keys arrive as 5, 3, 5, 1 with markers 1 to 4. The second 5 goes behind the first, so the
    // markers come out as 4, 2, 1, 3.
    const std::uint32_t keys[] = {1, 3, 5, 5};
    const std::uint32_t markers[] = {4, 2, 1, 3};
    OrderedEntry out;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(list.PopFront(out));
        EXPECT_EQ(keys[i], out.key);
        EXPECT_EQ(markers[i], out.values.Head()->value);
    }
    EXPECT_FALSE(list.PopFront(out));
    EXPECT_EQ(0u, list.Count());
}

TEST(OrderedEntryList, pushBackIgnoresTheKey)
{
    OrderedEntryList list;
    list.PushBack(Entry(9, 1));
    list.PushBack(Entry(2, 2));
    // The list holds 9, 2 at this point, which is not sorted. Key 3 goes in front of 9, the first
    // larger key, and the later 2 does not pull it further back.
    list.InsertOrdered(Entry(3, 3));
    OrderedEntry out;
    ASSERT_TRUE(list.PopFront(out));
    EXPECT_EQ(3u, out.key);
    ASSERT_TRUE(list.PopFront(out));
    EXPECT_EQ(9u, out.key);
}

TEST(OrderedEntryList, savedFormIsCountThenTextKeyAndWordsPerEntry)
{
    OrderedEntryList list;
    list.PushBack(Entry(5, 0x11));
    const Bytes expected = Join({"01000000", kEmptyText, "05000000 01000000 11000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(list));

    OrderedEntryList back;
    back.PushBack(Entry(1, 1));
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    ASSERT_EQ(1u, back.Count());
    EXPECT_EQ(5u, back.GetEntries().Head()->value.key);

    OrderedEntryList copy;
    copy = list;
    const OrderedEntryList& same = copy;
    copy = same;
    EXPECT_EQ(expected, WriteRecord(copy));
}

TEST(OrderedEntryList, aCountBeyondTheBytesLeftFailsWithAnEmptyList)
{
    OrderedEntryList back;
    back.PushBack(Entry(1, 1));
    // The count is 0x10, so 16 entries are claimed with one byte left.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("10000000 00"), back));
    EXPECT_EQ(0u, back.Count());
    // A word list whose count runs past the end fails too, keeping the entries read before it.
    const Bytes truncated = Join({"02000000", kEmptyText, "05000000 00000000", kEmptyText, "06000000 FF000000"});
    // Entry 6 claims 0xFF words with no bytes behind it, so just entry 5 stays.
    EXPECT_EQ(E_FAIL, ReadRecord(truncated, back));
    EXPECT_EQ(1u, back.Count());
}

} // namespace
} // namespace records_test
