#include "game/client/records/battle/MedalRecords.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

TEST(BigBattleMedalRecord, countsAddUpPerQuestAndTheHighestPositiveMedalWins)
{
    BigBattleMedalRecord record;
    WordHashTable counts;
    counts.Set(1, 2);
    counts.Set(4, 0);
    record.AddMedalCounts(0x70000001, counts);
    EXPECT_EQ(1u, record.GetHighestMedal(0x70000001)) << "medal 4 has no positive count";
    record.AddMedalCounts(0x70000001, counts);
    EXPECT_EQ(4u, *record.GetMedalCounts(0x70000001)->FindValue(1));
    EXPECT_EQ(0u, record.GetHighestMedal(0x70000009));
    WordHashTable zeros;
    zeros.Set(3, 0);
    record.AddMedalCounts(0x70000002, zeros);
    EXPECT_EQ(0u, record.GetHighestMedal(0x70000002));
}

TEST(BigBattleMedalRecord, savesNestedCountTablesAndRefusesCountsBeyondTheBytesLeft)
{
    BigBattleMedalRecord record;
    WordHashTable counts;
    counts.Set(2, 3);
    record.AddMedalCounts(0x70000001, counts);
    const Bytes expected = Hex("01 01 01000070 01 01 02000000 03000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    BigBattleMedalRecord back;
    back.AddMedalCounts(9, counts);
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_FALSE(back.medalsByQuest.Contains(9));
    EXPECT_BYTES_EQ(expected, WriteRecord(back));
    Bytes tooMany = expected;
    tooMany[7] = 0x7F;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
}

TEST(MedalAwardRecord, savesTheQuestMedalsThenTheAwardsWithOneByteFlags)
{
    MedalAwardRecord record;
    record.medalByQuest.Set(0x70000001, 2);
    record.AddAward(2, true);
    record.AddAward(3, false);
    const Bytes expected = Hex("01 01 01000070 02000000 02000000 02000000 01 03000000 00");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    MedalAwardRecord back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    ASSERT_EQ(2u, back.awards.Count());
    EXPECT_TRUE(back.awards[0].cashedOut);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    badFlag[18] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
    Bytes tooMany = expected;
    tooMany[10] = 0x40;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
}

} // namespace
} // namespace records_test
