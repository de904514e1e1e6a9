/*
 * Checks small record structs byte by byte: a test fills a record, compares its written bytes with
 * hex worked out by hand, then reads them back into another object. Multi-byte values are
 * little-endian, so a changed field order or width shows up as a byte mismatch. The value rules of
 * the target and progress types are tested on live objects.
 */
#include "game/client/records/plain/SmallValueRecords.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

TEST(SmallValueRecords, idFlagRecordWritesTheFlagFirst)
{
    IdFlagRecord record;
    record.flag = true;
    record.w1 = 1;
    record.id = 0x0000000300000002ull;
    record.w3 = 4;
    // The id's low half comes first, so 0x0000000300000002 gives 02000000 03000000. The zero word
    // after it is w2, left unset.
    const Bytes expected = Hex("01 01000000 02000000 03000000 00000000 04000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    IdFlagRecord back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back == record);
    back.w2 = 9;
    EXPECT_FALSE(back == record);
}

TEST(SmallValueRecords, targetReferenceHoldsAnIdOrANumber)
{
    TargetReference target;
    EXPECT_TRUE(target.SetNumber(7));
    // Once a number is held, an id is refused and the field stays invalid until Reset.
    EXPECT_FALSE(target.SetId(5));
    EXPECT_EQ(kInvalidEntityInstanceID, target.id);
    target.Reset();
    EXPECT_TRUE(target.SetId(5));
    EXPECT_FALSE(target.SetNumber(1));
    EXPECT_BYTES_EQ(Hex("05000000 00000000 00000000"), WriteRecord(target));
}

TEST(SmallValueRecords, timedProgressWritesFloatsIdsAndStamp)
{
    TimedProgress progress;
    // True for an empty list as well as for two ids; false only while 3 is the single entry.
    EXPECT_TRUE(progress.IsNotSoleId(3));
    progress.ids.Add(3);
    EXPECT_FALSE(progress.IsNotSoleId(3));
    progress.ids.Add(4);
    EXPECT_TRUE(progress.IsNotSoleId(3));
    EXPECT_EQ(1, progress.FindId(4));
    progress.rate = 2.0f;
    const Bytes expected = Hex("00000040 00000000 00000000 02000000 03000000 00000000 04000000 00000000"
                               " 000000000000F0BF");
    EXPECT_BYTES_EQ(expected, WriteRecord(progress));
    TimedProgress back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(2u, back.ids.Count());
    // The count claims nine ids but four bytes follow. The failed read leaves the two earlier ids
    // in place.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("00000040 00000000 00000000 09000000 03000000"), back));
    EXPECT_EQ(2u, back.ids.Count());
}

TEST(SmallValueRecords, timedProgressRemainingIsTheSpanOverTheRateLessTheTimeGone)
{
    TimedProgress progress;
    progress.Start(2.0f, 0.0f, 10.0f, Buffer<InstanceID>(), 100.0);
    // (10 - 0) / 2 = 5, less the 3 elapsed, leaves 2.
    EXPECT_FLOAT_EQ(2.0f, progress.Remaining(103.0));
    progress.Start(0.0001f, 0.0f, 10.0f, Buffer<InstanceID>(), 100.0);
    EXPECT_EQ(0.0f, progress.Remaining(103.0)) << "a rate this small gives 0 whatever the rest";
    // The cut-off works on magnitude: (1 - 5) / -0.0001 is about 40000, yet the result is 0.
    progress.Start(-0.0001f, 5.0f, 1.0f, Buffer<InstanceID>(), 0.0);
    EXPECT_EQ(0.0f, progress.Remaining(1.0));
}

TEST(SmallValueRecords, dualAndColoredTextRecordsRoundTrip)
{
    DualTextRecord dual;
    dual.text2 = RefWString(u"b");
    dual.f3 = true;
    const Bytes expected = Hex("00000000 00000000 00000000 00 00 00 01 6200 00000000"
                               " 000000000000F0BF 000000000000F0BF 00000000 00000000 00000000 01 00");
    EXPECT_BYTES_EQ(expected, WriteRecord(dual));
    DualTextRecord back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back.f3);

    ColoredTextRecord colored;
    colored.w1 = 6;
    const Bytes coloredBytes = WriteRecord(colored);
    ColoredTextRecord coloredBack;
    // Spoiled beforehand, so the 1.0 checked below must come from the bytes.
    coloredBack.x3 = 5.0f;
    ASSERT_EQ(S_OK, ReadRecord(coloredBytes, coloredBack));
    EXPECT_EQ(1.0f, coloredBack.x3);
    EXPECT_EQ(6u, coloredBack.w1);
    coloredBack.Reset();
    EXPECT_EQ(-1.0f, coloredBack.x1);

    NamedIdRecord named(StringInfo(0x20));
    named.flag = 2;
    NamedIdRecord namedBack;
    const Bytes namedBytes = WriteRecord(named);
    ASSERT_EQ(S_OK, ReadRecord(namedBytes, namedBack));
    EXPECT_EQ(2u, namedBack.flag);
    EXPECT_EQ(namedBytes, WriteRecord(namedBack));
}

} // namespace
} // namespace records_test
