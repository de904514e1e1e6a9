/*
 * Pins down the byte layout of a record that mixes an object id, words, a text, two tables, a list
 * and two values. FilledRecord and the literal bytes describe the same content, so writing and
 * reading are each checked against a fixed form and not just against each other. One word is never
 * saved, and the tests follow it through reading and copying.
 */
#include "game/client/records/plain/LinkedObjectRecord.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// Words 3 to 9 each hold their own number, so two fields swapped in the saved form show up. word8
// is set as well, to show that it is left out.
LinkedObjectRecord FilledRecord()
{
    LinkedObjectRecord record;
    record.object = 0x0200000000000001ull;
    record.word1 = 0x11;
    record.word2 = 0x22;
    record.word3 = 3;
    record.word4 = 4;
    record.word5 = 5;
    record.word6 = 6;
    record.word7 = 7;
    record.word8 = 8;
    record.word9 = 9;
    record.tableA.Set(1, 5);
    record.list.PushBack(7);
    record.list.PushBack(8);
    return record;
}

// object, word1, name, word2, tableA {1: 5}, tableB empty, list {7, 8}, value1, words 3, 4, 5,
// 7, 6, value2, word9; word8 has no place.
const Bytes kLinkedRecordBytes = Join({"01000000 00000002", "11000000", kEmptyText, "22000000", "01 01 01000000 05000000",
                            "01 00", "02000000 07000000 08000000", "00000000",
                            "03000000 04000000 05000000 07000000 06000000", "00000000", "09000000"});

TEST(LinkedObjectRecord, writesItsFieldsInTheStoredOrderWithWord7BeforeWord6AndNoWord8)
{
    LinkedObjectRecord record = FilledRecord();
    EXPECT_BYTES_EQ(kLinkedRecordBytes, WriteRecord(record));
}

TEST(LinkedObjectRecord, readsBackEveryStoredFieldAndLeavesWord8AsItWas)
{
    LinkedObjectRecord back;
    back.word8 = 44;
    back.tableB.Set(2, 2);
    // Starts at 1 so that the 0 below has to come from the read, which must use up every byte.
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(kLinkedRecordBytes, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(0x0200000000000001ull, back.object);
    EXPECT_EQ(0x11u, back.word1);
    EXPECT_EQ(6u, back.word6);
    EXPECT_EQ(7u, back.word7);
    EXPECT_EQ(9u, back.word9);
    EXPECT_EQ(44u, back.word8);
    EXPECT_EQ(0u, back.tableB.Count());
    std::uint32_t value = 0;
    EXPECT_TRUE(back.tableA.Get(1, value));
    EXPECT_EQ(5u, value);
    EXPECT_EQ(2u, back.list.Count());
    EXPECT_FALSE(back.value1.IsBound());
    EXPECT_BYTES_EQ(kLinkedRecordBytes, WriteRecord(back));
}

TEST(LinkedObjectRecord, aDefaultRecordRoundTripsWithEmptyTablesListAndValues)
{
    LinkedObjectRecord record;
    const Bytes written = WriteRecord(record);
    EXPECT_EQ(8u + 4 + 15 + 4 + 2 + 2 + 4 + 4 + 20 + 4 + 4, written.size());
    // Starts from a filled record, so the read has to empty the table and the list itself.
    LinkedObjectRecord back = FilledRecord();
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0u, back.tableA.Count());
    EXPECT_EQ(0u, back.list.Count());
    EXPECT_EQ(written, WriteRecord(back));
}

TEST(LinkedObjectRecord, aListCountBeyondTheBytesLeftFailsWithAnEmptyListAndReadsNoFurther)
{
    Bytes bad = kLinkedRecordBytes;
    // The list count sits after object, word1, name, word2 and both tables.
    const std::size_t listAt = 8 + 4 + 15 + 4 + 10 + 2;
    bad[listAt] = 0xFF;
    LinkedObjectRecord back;
    back.list.PushBack(1);
    back.word3 = 33;
    EXPECT_EQ(E_FAIL, ReadRecord(bad, back));
    EXPECT_EQ(0u, back.list.Count());
    // word3 is stored after the list, so its old value shows that reading stopped there.
    EXPECT_EQ(33u, back.word3);
}

TEST(LinkedObjectRecord, aShortRecordFails)
{
    // Two bytes short cuts the last field, word9, in half.
    const Bytes cut(kLinkedRecordBytes.begin(), kLinkedRecordBytes.end() - 2);
    LinkedObjectRecord back;
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(LinkedObjectRecord, aCopyIsIndependentOfItsSource)
{
    LinkedObjectRecord source = FilledRecord();
    LinkedObjectRecord copy = source;
    // Changing the source after the copy shows that the table and list are not shared. The copy
    // also carries word8, which a save would lose.
    source.tableA.Set(1, 99);
    source.list.PushBack(3);
    std::uint32_t value = 0;
    copy.tableA.Get(1, value);
    EXPECT_EQ(5u, value);
    EXPECT_EQ(2u, copy.list.Count());
    EXPECT_EQ(8u, copy.word8);
}

} // namespace
} // namespace records_test
