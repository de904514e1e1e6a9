/*
 * Checks two medal records: one that keeps a count for each medal of each quest, and one that
 * lists a player's quest medals and awards. Counts enter the first either as whole tables, which
 * add up, or as property rows, where faulty and repeated rows are reported through a callback and
 * refused. Rows and medal names depend on the global property table, so those tests set one up
 * first. The save tests change single bytes of a good record to reach the checks on counts and
 * flags.
 */
#include "game/client/records/battle/MedalRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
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
    // Medal 4 is the higher id but its count is 0, so medal 1 is the answer.
    EXPECT_EQ(1u, record.GetHighestMedal(0x70000001)) << "medal 4 has no positive count";
    record.AddMedalCounts(0x70000001, counts);
    // Adding the same table twice gives 2 + 2 = 4 for medal 1.
    EXPECT_EQ(4u, *record.GetMedalCounts(0x70000001)->FindValue(1));
    // Zero stands for no medal, both for a quest that was never added and for one whose counts are
    // all 0.
    EXPECT_EQ(0u, record.GetHighestMedal(0x70000009));
    WordHashTable zeros;
    zeros.Set(3, 0);
    record.AddMedalCounts(0x70000002, zeros);
    EXPECT_EQ(0u, record.GetHighestMedal(0x70000002));
}

// Installs the three properties a medal row is read from and collects what AddRecord reports. The
// record and both report lists last for the whole test, so a row added early is there when a later
// one repeats it.
class MedalRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(BigBattleMedalRecord::kQuestProperty, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(BigBattleMedalRecord::kMedalProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(BigBattleMedalRecord::kCountProperty, PropertyType::Int));
        MasterProperty::Install(table);
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    bool Add(std::uint64_t rowId, std::uint32_t quest, std::uint32_t medal, std::int32_t count, bool withQuest = true)
    {
        PropertyCollection row;
        // Leaving the property out differs from setting it to 0; the test covers both, and both
        // count as an invalid quest.
        if (withQuest) row.SetUInt(BigBattleMedalRecord::kQuestProperty, quest);
        row.SetEnum(BigBattleMedalRecord::kMedalProperty, medal);
        row.SetInt(BigBattleMedalRecord::kCountProperty, count);
        return record.AddRecord(rowId, row, "<where>", [this](std::int32_t level, const std::string& text) {
            // Level and text are stored side by side, so the same index in both lists belongs to
            // one report.
            levels.push_back(level);
            reports.push_back(text);
        });
    }

    BigBattleMedalRecord record;
    std::vector<std::int32_t> levels;
    std::vector<std::string> reports;
};

TEST_F(MedalRows, faultyAndDuplicateRowsAreReportedAtLevelTwoAndSkipped)
{
    // This row stays in the record while the cases run, and the last case counts as a duplicate
    // because of it.
    EXPECT_TRUE(Add(1, 0x70000001, 2, 5));
    EXPECT_TRUE(reports.empty());
    struct Case {
        std::uint32_t quest, medal;
        std::int32_t count;
        bool withQuest;
        const char* expected;
    };
    // The checks run in the order quest, medal, count, duplicate, and each refused row gives
    // exactly one report. Row id 0xAB is printed with 16 hex digits, and the caller's "<where>"
    // text follows on its own line.
    const Case cases[] = {
        {0, 2, 5, false, "BigBattleMedalRecord::AddRecord:33> Invalid Quest passed in from row[0x00000000000000AB]! \n<where>"},
        {0, 2, 5, true, "BigBattleMedalRecord::AddRecord:33> Invalid Quest passed in from row[0x00000000000000AB]! \n<where>"},
        {0x70000001, 0, 5, true, "BigBattleMedalRecord::AddRecord:40> Invalid Medal passed in from row[0x00000000000000AB]! \n<where>"},
        {0x70000001, 3, 0, true, "BigBattleMedalRecord::AddRecord:47> Invalid Count passed in from row[0x00000000000000AB]! \n<where>"},
        {0x70000001, 2, 9, true, "BigBattleMedalRecord::AddRecord:54> Duplicate data from row[0x00000000000000AB]! \n<where>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Reports pile up across calls, so both lists are emptied for the count of 1 below to
        // hold.
        reports.clear();
        levels.clear();
        EXPECT_FALSE(Add(0xAB, c.quest, c.medal, c.count, c.withQuest));
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(c.expected, reports[0]);
        EXPECT_EQ(2, levels[0]);
    }
    // Unlike AddMedalCounts, which sums, a second row for the same quest and medal is refused: the
    // 9 is neither added nor stored.
    EXPECT_EQ(5u, *record.GetMedalCounts(0x70000001)->FindValue(2)) << "the first count stays";
    EXPECT_FALSE(record.GetMedalCounts(0x70000001)->Contains(3));
}

TEST_F(MedalRows, questsWithoutAnEncounterAreNamedFirstAndListedNowhereElse)
{
    Add(1, 0x70000001, 2, 5);
    Add(2, 0x70000002, 2, 1);
    Add(3, 0x70000003, 2, 1);
    // Encounter 0 means none, so only quest 0x70000002 gets the "No encounter found" line; the
    // other two share one encounter.
    const auto encounterOf = [](std::uint32_t quest) { return quest == 0x70000002 ? 0u : 0x78000001u; };
    const std::u16string text(record.DescribeByEncounter(encounterOf).GetView());
    // Valid data ids print as the empty text; no medal enumeration is loaded here.
    EXPECT_EQ(u"No encounter found for quest \n\n--\n--\n", text);
    // A default-constructed lookup is accepted and finds no encounter for any of the three quests.
    EXPECT_EQ(u"No encounter found for quest \nNo encounter found for quest \nNo encounter found for quest \n",
              std::u16string(record.DescribeByEncounter(BigBattleMedalRecord::EncounterOfQuest()).GetView()));
}

TEST(BigBattleMedalRecord, savesNestedCountTablesAndRefusesCountsBeyondTheBytesLeft)
{
    BigBattleMedalRecord record;
    WordHashTable counts;
    counts.Set(2, 3);
    record.AddMedalCounts(0x70000001, counts);
    // The outer table has one quest, 0x70000001, whose value is again a table: two header bytes,
    // medal 2, count 3.
    const Bytes expected = Hex("01 01 01000070 01 01 02000000 03000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    BigBattleMedalRecord back;
    // Quest 9 is there to prove that reading drops what the record held before.
    back.AddMedalCounts(9, counts);
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_FALSE(back.medalsByQuest.Contains(9));
    EXPECT_BYTES_EQ(expected, WriteRecord(back));
    Bytes tooMany = expected;
    // Byte 7 is the size of the inner table. It now claims 127 medals where only 8 bytes, one
    // medal and its count, follow.
    tooMany[7] = 0x7F;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
}

TEST(MedalAwardRecord, savesTheQuestMedalsThenTheAwardsWithOneByteFlags)
{
    MedalAwardRecord record;
    record.medalByQuest.Set(0x70000001, 2);
    record.AddAward(2, true);
    record.AddAward(3, false);
    // The quest table takes bytes 0 to 9, the award count bytes 10 to 13, and each award 5 bytes:
    // a four-byte medal and a one-byte flag. The first flag is therefore byte 18.
    const Bytes expected = Hex("01 01 01000070 02000000 02000000 02000000 01 03000000 00");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    MedalAwardRecord back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    ASSERT_EQ(2u, back.awards.Count());
    EXPECT_TRUE(back.awards[0].cashedOut);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    // A flag is not read as "anything but zero": 2 is refused.
    badFlag[18] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
    Bytes tooMany = expected;
    // Claims 64 awards where the 10 bytes left hold two.
    tooMany[10] = 0x40;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
}

// The medal names come from the medal property's enumeration, the same one the encounter listing
// walks; a medal it does not name, or a table without the property, shows as unknown.
TEST(MedalAwardRecord, describesEachMedalByTheNameItsPropertysEnumerationGivesIt)
{
    proptest::PropertyTestWorld world;
    MedalAwardRecord plain;
    // Described before the medal property is defined below; the order matters, since both halves
    // use the same global table.
    plain.AddAward(1, false);
    EXPECT_EQ(u"\n    Medals Earned for Quests: \n\n    Medal Awards Granted: \n"
              u"      Medal <Unknown value> [0x00000001] : Cashed out? - False\n",
              std::u16string(plain.Describe().GetView()))
        << "the table has no medal property";

    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(MedalAwardRecord::kMedalNames, PropertyType::Enum, proptest::kModeMapperDID));
    MedalAwardRecord record;
    record.medalByQuest.Set(0x70000001, 2);
    record.AddAward(1, true);
    record.AddAward(7, false);
    // The enumeration names 1 and 2 but not 7, which falls back to the unknown text with its
    // number. The quest's own name prints as empty.
    EXPECT_EQ(u"\n    Medals Earned for Quests: \n      Quest  : Medal Run [0x00000002]\n"
              u"\n    Medal Awards Granted: \n      Medal Walk [0x00000001] : Cashed out? - True\n"
              u"      Medal <Unknown value> [0x00000007] : Cashed out? - False\n",
              std::u16string(record.Describe().GetView()));
}

} // namespace
} // namespace records_test
