/*
 * Round trips for the score pad and several small state records. Most tests compare the saved
 * bytes with a written layout, read them into a second record and save that one again. Targets are
 * often filled with other values first, to show that a read replaces them. Damaged input is made
 * from good bytes by changing one byte or dropping the last one.
 */
#include "game/client/records/ScriptStateRecords.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "game/client/records/TwoStringInfoRecord.h"

namespace records_test {
namespace {

TEST(ScorePad, aNewPadHasItsFlagSetAndNoDeadline)
{
    TimedTable pad;
    EXPECT_TRUE(pad.flag);
    EXPECT_EQ(-1.0, pad.time);
    EXPECT_TRUE(pad.table.IsEmpty());
}

TEST(ScorePad, theFlagDeadlineAndCountersRoundTripAsStored)
{
    TimedTable pad;
    pad.time = 2.0;
    pad.table.Set(3, 7);
    // The flag byte, 2.0 as eight bytes, then the table: bucket size index 1, entry count 1, key
    // 3, value 7.
    const Bytes expected = Hex("01 0000000000000040 01 01 03000000 07000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(pad));
    TimedTable back;
    back.flag = false;
    // Key 9 is not in the bytes, so it must be gone after the read: the table is replaced, not
    // merged.
    back.table.Set(9, 9);
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(2.0, back.time);
    EXPECT_FALSE(back.table.Contains(9));
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    badFlag[0] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
}

TEST(ScriptStateRecords, wordFlagRecordAndLocalTimeSaveTheirFieldsInOrder)
{
    WordFlagRecord words;
    words.word1 = 1;
    words.word2 = 2;
    words.word3 = 3;
    words.flag = true;
    words.word4 = 4;
    // The flag takes one byte and no padding follows it, so word4 starts at byte 13.
    const Bytes wordBytes = Hex("01000000 02000000 03000000 01 04000000");
    EXPECT_BYTES_EQ(wordBytes, WriteRecord(words));
    WordFlagRecord wordsBack;
    ASSERT_EQ(S_OK, ReadRecord(wordBytes, wordsBack));
    EXPECT_EQ(4u, wordsBack.word4);

    LocalTime time;
    time.seconds = 1;
    time.month = 11;
    time.yearsSince1900 = 124;
    // A negative value checks that the field is signed: it is saved as FFFFFFFF and has to come
    // back as -1.
    time.dayOfYear = -1;
    time.daylightSaving = true;
    // Eight four-byte numbers and one flag byte, 33 bytes in all. Month 11 is 0B, and 124 years is
    // 7C.
    const Bytes timeBytes =
        Hex("01000000 00000000 00000000 00000000 0B000000 7C000000 00000000 FFFFFFFF 01");
    EXPECT_BYTES_EQ(timeBytes, WriteRecord(time));
    LocalTime timeBack;
    ASSERT_EQ(S_OK, ReadRecord(timeBytes, timeBack));
    EXPECT_EQ(-1, timeBack.dayOfYear);
    EXPECT_TRUE(timeBack.daylightSaving);
    // The missing byte is the daylight saving flag, so the eight numbers before it still read well
    // and the error comes from the last field.
    const Bytes cut(timeBytes.begin(), timeBytes.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, timeBack));
}

TEST(ScriptStateRecords, aRecordGroupSavesItsRecordsAndRefusesACountBeyondTheBytesLeft)
{
    RecordGroup group;
    group.recordID = 5;
    ScriptRecord1935 entry;
    entry.recordID = 0x70000001;
    group.records.Add(entry);
    const Bytes written = WriteRecord(group);
    // Compares the first 42 bytes: the group's id, two empty texts, the record count 1 and the id
    // of the first record.
    EXPECT_BYTES_EQ(Join({"05000000", kEmptyText, kEmptyText, "01000000 01000070"}),
                    Bytes(written.begin(), written.begin() + 4 + 15 + 15 + 8));
    RecordGroup back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(1u, back.records.Count());
    EXPECT_EQ(0x70000001u, back.records[0].GetID());
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    Bytes tooMany = written;
    // Byte 34 is the low byte of the record count, after the id and two 15-byte texts. It turns
    // the count from 1 into 64, far more than the bytes of one record can supply.
    tooMany[4 + 15 + 15] = 0x40;
    RecordGroup refused;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, refused));
}

TEST(ScriptStateRecords, instancePropertyRecordsSaveTheIdCollectionAndValue)
{
    ItemSlotRecord record;
    record.owner = 0x0200000000000001ull;
    const Bytes written = WriteRecord(record);
    // Checks just the owner at the front, low half first. The rest of the record is covered by
    // saving it again after the read.
    EXPECT_BYTES_EQ(Hex("01000000 00000002"), Bytes(written.begin(), written.begin() + 8));
    ItemSlotRecord back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0x0200000000000001ull, back.owner);
    EXPECT_BYTES_EQ(written, WriteRecord(back));
    const Bytes cut(written.begin(), written.end() - 1);
    InstancePropertyRecord listing;
    EXPECT_NE(S_OK, ReadRecord(cut, listing));
}

TEST(TwoStringInfoRecord, savesBothTextsInOrder)
{
    TwoStringInfoRecord record;
    record.second.SetRawLiteral(RefWString(u"b"));
    const Bytes written = WriteRecord(record);
    TwoStringInfoRecord back;
    // The source's first text is empty, so this x has to be replaced by the read and not left
    // standing.
    back.first.SetRawLiteral(RefWString(u"x"));
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.first == record.first);
    EXPECT_TRUE(back.second == record.second);
    EXPECT_BYTES_EQ(written, WriteRecord(back));
}

} // namespace
} // namespace records_test
