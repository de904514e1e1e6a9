#include "game/client/records/ProfessionInfo.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "game/client/records/GameNoneIds.h"

namespace records_test {
namespace {

constexpr std::uint32_t kNone = 0xAAAAAAA1;
constexpr std::uint32_t kEntryNone = 0xBBBBBBB2;

class ProfessionInfoRecords : public ::testing::Test {
protected:
    void SetUp() override { SetScriptRecordNoneIds(kNone, kEntryNone); }
    void TearDown() override { SetScriptRecordNoneIds(0, 0); }

    static Recipe RecordWithId(std::uint32_t id, std::uint32_t marker)
    {
        Recipe record;
        record.id = id;
        record.number5 = marker;
        return record;
    }
};

TEST_F(ProfessionInfoRecords, entryWritesItsTextThenFourNumbers)
{
    RecipeIngredient entry;
    EXPECT_EQ(kEntryNone, entry.id);
    EXPECT_EQ(kEntryNone, entry.current);
    entry.id = 0x11;
    entry.total = 2;
    entry.current = 1;
    entry.extra = 3;
    const Bytes expected = Join({kEmptyText, "11000000 02000000 01000000 03000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(entry));

    RecipeIngredient back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(0x11u, back.GetId());
    EXPECT_EQ(2u, back.total);
    EXPECT_EQ(1u, back.current);
    EXPECT_EQ(3u, back.extra);
}

TEST_F(ProfessionInfoRecords, recordWritesItsTwentySevenFieldsInWireOrder)
{
    Recipe record;
    record.flag1 = true;
    record.number5 = 5;
    RecipeIngredient entry;
    entry.id = 9;
    record.entries2.Add(entry);
    record.amount1 = 1.0f;
    record.AddToIds1(7);
    record.AddToIds1(7);
    record.flag5 = true;
    record.unsavedWords[0] = 0x55; // never saved

    const Bytes expected = Join({
        "A1AAAAAA",                   // id
        kEmptyText,                   // text1
        "A1AAAAAA A1AAAAAA A1AAAAAA", // number1..3
        kEmptyText,                   // text2
        "A1AAAAAA",                   // number4
        "01",                         // flag1
        "05000000 00000000",          // number5, number6
        "00000000",                   // entries1
        "01000000", kEmptyText, "09000000 00000000 B2BBBBBB 00000000", // entries2
        "00000000",                   // number7
        kEmptyText, "00",             // text3, flag2
        kEmptyText, "00",             // text4, flag3
        "0000803F 00000000",          // amount1, amount2
        "00 00000000",                // flag4, number8
        kEmptyText, "A1AAAAAA 00000000 00000000 00000000", // progress
        "A1AAAAAA A1AAAAAA",          // number9, number10
        "01000000 07000000",          // ids1 (the second 7 was not added)
        "00000000",                   // ids2
        "01",                         // flag5
    });
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    Recipe back;
    std::uint32_t left = 99;
    ASSERT_EQ(S_OK, ReadRecord(expected, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(expected, WriteRecord(back));
    EXPECT_EQ(0u, back.unsavedWords[0]);
}

TEST_F(ProfessionInfoRecords, titledListWritesNumber4BeforeNumber3AndAnEmptyRecordCount)
{
    ProfessionInfo list;
    list.values[5] = 6;
    list.number3 = 3;
    list.number4 = 4;
    list.flag = true;
    const Bytes expected = Join({kEmptyText, "A1AAAAAA", "00000000", "00000000 00000000 00000000 00000000 00000000 06000000",
                                 kEmptyText, kEmptyText, "A1AAAAAA 04000000 03000000 01"});
    EXPECT_BYTES_EQ(expected, WriteRecord(list));

    ProfessionInfo back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(3u, back.number3);
    EXPECT_EQ(4u, back.number4);
    EXPECT_EQ(6u, back.values[5]);
    EXPECT_TRUE(back.flag);
}

TEST_F(ProfessionInfoRecords, titledListRoundTripsItsRecordsByteForByte)
{
    ProfessionInfo list;
    list.title.SetRawLiteral(RefWString(u"T"));
    list.AppendRecord(RecordWithId(1, 10));
    list.AppendRecord(RecordWithId(2, 20));
    list.records[1].AddToIds2(3);
    const Bytes written = WriteRecord(list);

    ProfessionInfo back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(2u, back.records.Count());
    EXPECT_EQ(20u, back.RecordAt(1).number5);
    EXPECT_EQ(written, WriteRecord(back));
}

TEST_F(ProfessionInfoRecords, removingAnIdThatTwoRecordsCarryMovesTheLastIntoTheFirstMatch)
{
    ProfessionInfo list;
    list.AppendRecord(RecordWithId(5, 1));
    list.AppendRecord(RecordWithId(7, 2));
    list.AppendRecord(RecordWithId(5, 3));
    list.AppendRecord(RecordWithId(8, 4));
    EXPECT_TRUE(list.RemoveRecord(5));
    ASSERT_EQ(3u, list.records.Count());
    EXPECT_EQ(8u, list.records[0].id);
    EXPECT_EQ(7u, list.records[1].id);
    EXPECT_EQ(3u, list.records[2].number5);
    // The vacated slot is back at its defaults.
    EXPECT_EQ(kNone, list.records.Data()[3].id);
    EXPECT_FALSE(list.RemoveRecord(99));
    EXPECT_EQ(3u, list.records.Count());
}

TEST_F(ProfessionInfoRecords, removingTheOnlyRecordKeepsTheStorage)
{
    ProfessionInfo list;
    list.AppendRecord(RecordWithId(5, 1));
    const Recipe* storage = list.records.Data();
    EXPECT_TRUE(list.RemoveRecord(5));
    EXPECT_EQ(0u, list.records.Count());
    EXPECT_EQ(storage, list.records.Data());
    EXPECT_NE(0u, list.records.Capacity());
}

TEST_F(ProfessionInfoRecords, aListCountBeyondTheBytesLeftFailsAndKeepsTheList)
{
    Recipe source;
    Bytes bytes = WriteRecord(source);
    // Cut after entries1's count and make that count impossible.
    const std::size_t countAt = 4 + 15 + 12 + 15 + 4 + 1 + 8;
    bytes.resize(countAt + 4 + 4);
    bytes[countAt] = 0x00;
    bytes[countAt + 1] = 0x10;

    Recipe target;
    target.entries1.Add(RecipeIngredient());
    target.entries1[0].extra = 42;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, target));
    ASSERT_EQ(1u, target.entries1.Count());
    EXPECT_EQ(42u, target.entries1[0].extra);
}

TEST_F(ProfessionInfoRecords, copiesAreDeepAndSelfAssignmentChangesNothing)
{
    ProfessionInfo list;
    list.AppendRecord(RecordWithId(1, 10));
    list.records[0].entries1.Add(RecipeIngredient());
    ProfessionInfo copy;
    copy = list;
    copy.records[0].entries1[0].total = 77;
    copy.records[0].id = 2;
    EXPECT_EQ(0u, list.records[0].entries1[0].total);
    EXPECT_EQ(1u, list.records[0].id);

    const ProfessionInfo& same = list;
    list = same;
    EXPECT_EQ(1u, list.records.Count());
}

TEST_F(ProfessionInfoRecords, resetRestoresDefaultsAndKeepsRecordStorage)
{
    ProfessionInfo list;
    list.number1 = 1;
    list.number3 = 3;
    list.AppendRecord(RecordWithId(1, 10));
    list.Reset();
    EXPECT_EQ(kNone, list.GetNumber1());
    EXPECT_EQ(0u, list.number3);
    EXPECT_EQ(0u, list.records.Count());
    EXPECT_NE(nullptr, list.records.Data());

    Recipe record = RecordWithId(1, 10);
    record.progress.total = 4;
    record.Reset();
    EXPECT_EQ(kNone, record.id);
    EXPECT_EQ(kNone, record.progress.id);
    EXPECT_EQ(0u, record.progress.current);
    EXPECT_EQ(0u, record.number5);
}

TEST_F(ProfessionInfoRecords, aBadBoolByteFailsTheRead)
{
    ProfessionInfo list;
    Bytes bytes = WriteRecord(list);
    bytes.back() = 2;
    ProfessionInfo back;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, back));
}

} // namespace
} // namespace records_test
