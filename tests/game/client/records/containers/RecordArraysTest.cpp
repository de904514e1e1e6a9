/*
 * Checks three record arrays: their bounds and defaults, the bytes they save, and what they hold
 * after a refused read. Expected bytes are spelled out in hex with the low byte first, so a change
 * in field order or width shows up directly. What a failed read leaves behind differs by type: the
 * id and value array keeps its entries, the counter table ends empty.
 */
#include "game/client/records/containers/RecordArrays.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"
#include "game/client/records/containers/MapRecords.h"

namespace records_test {
namespace {

TEST(IdValueArray, resizesExactlyAndRefillsWithDefaults)
{
    IdValueArray array;
    ASSERT_TRUE(array.Resize(2));
    array.Set(1, 7, 0x55);
    array.Set(2, 9, 0x66); // past the count: nothing
    std::uint32_t value = 1;
    InstanceID id = 2;
    // A failed Get must leave both outputs as they were, which is why they start with values no
    // entry holds.
    EXPECT_FALSE(array.Get(2, value, id));
    EXPECT_EQ(1u, value);
    EXPECT_EQ(2u, id);
    ASSERT_TRUE(array.Resize(0));
    EXPECT_EQ(nullptr, array.entries.Data());
    // Resizing to zero dropped the storage, so the 7 set earlier must not reappear in slot 1.
    ASSERT_TRUE(array.Resize(3));
    ASSERT_TRUE(array.Get(1, value, id));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(kInvalidEntityInstanceID, id);
    EXPECT_EQ(3u, array.entries.Capacity());
}

TEST(IdValueArray, writesValueThenTheEightByteId)
{
    IdValueArray array;
    array.Resize(1);
    array.Set(0, 5, 0x0000000200000001ull);
    const Bytes expected = Hex("01000000 05000000 01000000 02000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(array));
    IdValueArray back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(array.entries[0], back.entries[0]);
    // A count of 16 with only four bytes behind it is refused before the entry from the previous
    // read is touched.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("10000000 05000000"), back));
    EXPECT_EQ(1u, back.Count());
}

TEST(KeyedListArray, writesKeyAndListsButNeverTheTag)
{
    Buffer<List<std::uint32_t>> lists;
    lists.Resize(1);
    lists[0].PushBack(3);
    KeyedListArray array;
    ASSERT_TRUE(array.Append(9, 0x77, lists));
    // One entry, key 9, one list, one element, value 3; the tag 0x77 appears nowhere. Reading
    // therefore yields tag 0, while copying in memory keeps it.
    const Bytes expected = Hex("01000000 09000000 01000000 01000000 03000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(array));
    KeyedListArray back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    ASSERT_EQ(1u, back.entries.Count());
    EXPECT_EQ(0u, back.entries[0].tag);
    EXPECT_EQ(3u, back.entries[0].lists[0].Head()->value);
    KeyedListArray copy(array);
    EXPECT_EQ(0x77u, copy.entries[0].tag);
}

TEST(CounterTable, addsWithoutWrappingAndWritesTheEmptyTableAsIndexAndCount)
{
    CounterTable table;
    EXPECT_BYTES_EQ(Hex("01 00"), WriteRecord(table));
    // Adding zero still creates the entry, so the key can be found afterwards.
    ASSERT_TRUE(table.Add(1, 0));
    std::uint32_t count = 9;
    ASSERT_TRUE(table.Find(1, count));
    EXPECT_EQ(0u, count);
    table.counts.Set(2, 4294967294u);
    // 4294967294 plus 5 would pass the 32-bit limit, so the add is refused and the old count
    // stays.
    EXPECT_FALSE(table.Add(2, 5));
    ASSERT_TRUE(table.Find(2, count));
    EXPECT_EQ(4294967294u, count);
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("17 00"), table));
    EXPECT_EQ(0u, table.counts.Count());
}

} // namespace
} // namespace records_test
