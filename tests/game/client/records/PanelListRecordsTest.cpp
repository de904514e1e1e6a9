/*
 * Covers the small panel records and the arrays that hold them, mostly by comparing saved bytes
 * with a hand-written layout and reading those bytes back. Lookups past the end of an array are
 * checked to leave the caller's value alone or to give 0. Where a full layout would be long, the
 * test compares the two ends of the bytes or saves the read record again.
 */
#include "game/client/records/PanelListRecords.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"

namespace records_test {
namespace {

TEST(PanelListRecords, timedEntryRecordWritesTheTimesBeforeB)
{
    TimedEntryRecord record;
    record.a = 1;
    record.b = 2;
    record.t1 = 1.0;
    record.f2 = true;
    // In order: a, t1 as the eight bytes of 1.0, a zero time, b, two zero words, another zero time
    // and two flag bytes with f2 last. That makes 42 bytes.
    const Bytes expected = Hex("01000000 000000000000F03F 0000000000000000 02000000 00000000 00000000"
                               " 0000000000000000 00 01");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    TimedEntryRecord back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(2u, back.b);
    EXPECT_EQ(1.0, back.t1);
    EXPECT_TRUE(back.f2);
}

TEST(PanelListRecords, namedListsWriteTheTitleThenTheItems)
{
    NamedTripleList list;
    NamedTriple triple;
    triple.key = 4;
    triple.third = 3;
    list.Append(triple);
    const Bytes expected = Join({kEmptyText, "01000000", kEmptyText, "04000000 00000000 00000000 03000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(list));
    NamedTripleList back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(4u, back.At(0)->key);
    back.Reset();
    EXPECT_EQ(0u, back.Count());

    NamedValueArray values;
    NamedValue value;
    value.value = 8;
    values.Append(value);
    EXPECT_BYTES_EQ(Join({"01000000", kEmptyText, "08000000"}), WriteRecord(values));
    StringInfo name(0x55);
    values.SetName(5, name); // past the count: nothing
    EXPECT_EQ(8u, values.GetValue(0));
    EXPECT_EQ(0u, values.GetValue(5));
}

TEST(PanelListRecords, valuePairsAndPropertyEntries)
{
    ValuePairArray pairs;
    pairs.Append(ValuePair(1, 2));
    pairs.Append(ValuePair(3, 4));
    // The 9s are sentinels: the failed Get(3) must leave them in place, while Get(1) overwrites
    // them with 3 and 4.
    ValuePair out(9, 9);
    EXPECT_FALSE(pairs.Get(3, out));
    EXPECT_EQ(9u, out.first);
    EXPECT_TRUE(pairs.Get(1, out));
    EXPECT_EQ(4u, out.second);
    EXPECT_BYTES_EQ(Hex("02000000 01000000 02000000 03000000 04000000"), WriteRecord(pairs));
    const std::uint32_t capacity = pairs.items.Capacity();
    pairs.Clear();
    // Clear empties the array but must not release its storage, so the capacity taken before the
    // call still holds.
    EXPECT_EQ(capacity, pairs.items.Capacity());

    PropertyEntry entry;
    // The two halves differ so that their order shows: the low half 2 is saved before the high
    // half 1.
    entry.sourceId = 0x0000000100000002ull;
    entry.targetId = 7;
    const Bytes written = WriteRecord(entry);
    ASSERT_GE(written.size(), 8u + 16u);
    EXPECT_EQ(Hex("02000000 01000000"), Bytes(written.begin(), written.begin() + 8));
    EXPECT_EQ(Hex("0000000000000000 07000000 00000000"), Bytes(written.end() - 16, written.end()));
    PropertyEntryArray entries;
    entries.Append(entry);
    PropertyEntryArray back;
    ASSERT_EQ(S_OK, ReadRecord(WriteRecord(entries), back));
    EXPECT_TRUE(back.At(0)->HasTarget(7));
}

TEST(PanelListRecords, counterTablesSortTheirKeysAndListUnderATitle)
{
    NamedCounterTable table;
    table.counts.Set(7, 1);
    table.counts.Set(2, 5);
    // A count of 0 still makes a key. The table lists 2, 7, 9 in sorted order, although they were
    // set as 7, 2, 9.
    table.counts.Set(9, 0);
    const List<std::uint32_t> keys = table.SortedKeys();
    ASSERT_EQ(3u, keys.Count());
    EXPECT_EQ(2u, keys.Head()->value);
    EXPECT_EQ(9u, keys.Tail()->value);

    NamedCounterTableList list;
    list.Append(table);
    NamedCounterTableList back;
    const Bytes written = WriteRecord(list);
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    // Saving the list that was read must give the same bytes, which compares titles, keys and
    // counts in one step.
    EXPECT_EQ(written, WriteRecord(back));
}

} // namespace
} // namespace records_test
