#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "game/client/records/EntityTarget.h"
#include "game/client/records/MapRecords.h"
#include "game/client/records/PlainScriptRecords.h"

namespace records_test {
namespace {

TEST(EntityTarget, writesKindThenTheIdLowHalfFirst)
{
    EntityTarget target(0x10000005, 0x0102030405060708ull);
    const Bytes expected = Hex("05000010 08070605 04030201");
    EXPECT_BYTES_EQ(expected, WriteRecord(target));
    EntityTarget back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back == target);
    EXPECT_FALSE(EntityTarget(1, 7) == EntityTarget(2, 7));
    EXPECT_TRUE(EntityTarget() == EntityTarget());
}

TEST(EntityTarget, aShortReadKeepsTheMissingFields)
{
    EntityTarget back(9, 0xAAAAAAAABBBBBBBBull);
    EXPECT_NE(S_OK, ReadRecord(Hex("01000000 02000000"), back));
    EXPECT_EQ(1u, back.GetKind());
    EXPECT_EQ(0xAAAAAAAA00000002ull, back.GetId());
}

TEST(GameRecord3346, writesAVersionWordTheWordsAndTheTimes)
{
    GameRecord3346 record;
    record.word1 = 2;
    const Bytes expected = Hex("01000000 02000000 00000000 000000000000F0BF 000000000000F0BF");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    // The version word is not checked when reading.
    Bytes other = expected;
    other[0] = 7;
    GameRecord3346 back;
    back.time1 = 5.0;
    ASSERT_EQ(S_OK, ReadRecord(other, back));
    EXPECT_EQ(2u, back.word1);
    EXPECT_EQ(-1.0, back.time1);
}

TEST(GameRecord3103, writesTheTextMapInThePrimeIndexedForm)
{
    GameRecord3103 record;
    record.texts.Set(3, RefWString(u"hi"));
    const Bytes expected = Hex("01 01 03000000 02 6800 6900");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    GameRecord3103 back;
    back.texts.Set(9, RefWString(u"old"));
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(1u, back.texts.Count());
    EXPECT_EQ(u"hi", std::u16string(back.texts.FindValue(3)->GetView()));

    // A copy shares the texts.
    GameRecord3103 copy(record);
    EXPECT_EQ(record.texts.FindValue(3)->GetView().data(), copy.texts.FindValue(3)->GetView().data());
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("17 00"), back));
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 05 03000000"), back));
}

TEST(GameRecord1968, writesTheNameTheIdThenTheTable)
{
    GameRecord1968 record;
    record.id = 0x44;
    record.values.Set(1, 2);
    const Bytes expected = Join({kEmptyText, "44000000 01 01 01000000 02000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    GameRecord1968 copy(record);
    EXPECT_EQ(record.values.BucketCount(), copy.values.BucketCount());
    GameRecord1968 back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(expected, WriteRecord(back));
}

} // namespace
} // namespace records_test
