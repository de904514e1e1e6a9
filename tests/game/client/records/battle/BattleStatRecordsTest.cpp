/*
 * Combines, merges, copies and saves per-player battle statistics. A BattleStatData maps statistic
 * ids to property values, and a BattleStatUpdateBlob holds a list of players, each with such a
 * map. The typed combines need property definitions, so their tests run in a fixture that installs
 * a global property table and resets it afterwards; the save tests store empty values and do
 * without it. The blob tests share one hand-written byte string for both writing and reading.
 */
#include "game/client/records/battle/BattleStatRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// The value stays empty, so it saves as four zero bytes and needs no property table.
BattleStatData StatsWith(std::uint32_t statId)
{
    BattleStatData stats;
    stats.stats.Set(statId, PropertyValue());
    return stats;
}

// Two entries: player 3 with statistic 7 (an empty value), player 4 with no statistics.
const Bytes kTwoEntries = Join({"02000000", "03000000 00000002", "01 01 07000000 00000000", "04000000 00000002", "01 00"});

TEST(BattleStatData, savesItsMapInThePrimeIndexedFormAndEmptiesItBeforeReading)
{
    BattleStatData stats = StatsWith(7);
    EXPECT_BYTES_EQ(Hex("01 01 07000000 00000000"), WriteRecord(stats));
    // Statistic 9 must be gone after the read: a count of 1 with id 7 present proves the map was
    // replaced, not added to.
    BattleStatData back = StatsWith(9);
    ASSERT_EQ(S_OK, ReadRecord(Hex("01 01 07000000 00000000"), back));
    EXPECT_EQ(1u, back.stats.Count());
    EXPECT_TRUE(back.stats.Contains(7));
    // The first byte picks a prime by index, and 0x17 is 23, one past the last index. The map was
    // emptied before the failure, so the old statistic 7 does not survive it.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("17 00"), back)); // no 24th prime
    EXPECT_TRUE(back.IsEmpty());
}

// Installs a property table that defines the three properties the typed combines wrap their values
// in, and offers one statistics map for the test body.
class BattleStatCombines : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(BattleStatData::kIntStat, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(BattleStatData::kFloatStat, PropertyType::Float));
        // Not a text: the text combine keeps the property's default.
        table->AddDefinition(proptest::MakeDefinition(BattleStatData::kTextStat, PropertyType::Int));
        MasterProperty::Install(table);
        // Drops the reference held since new; the table is reached through the global from here
        // on.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    std::int32_t IntAt(std::uint32_t statId) const
    {
        // The start value -999 is used by no test as a statistic, so getting it back means GetInt
        // wrote nothing.
        std::int32_t v = -999;
        stats.GetInt(statId, v);
        return v;
    }
    BattleStatData stats;
};

TEST_F(BattleStatCombines, typedCombinesFollowTheOpsAndANewStatisticTakesTheValue)
{
    // The arguments are statistic id, op and value. Op 3 takes a value only if it is lower and op
    // 4 only if it is higher, so 7 is refused against 5 under op 3 and accepted under op 4.
    EXPECT_TRUE(stats.CombineInt(1, 3, 5));
    EXPECT_FALSE(stats.CombineInt(1, 3, 7));
    EXPECT_EQ(5, IntAt(1));
    EXPECT_TRUE(stats.CombineInt(1, 4, 7));
    EXPECT_EQ(7, IntAt(1));
    // Op 2 adds. The first call stores 3 because the statistic is new, and the second makes it 3 +
    // 3 = 6.
    EXPECT_TRUE(stats.CombineInt(2, 2, 3));
    EXPECT_TRUE(stats.CombineInt(2, 2, 3));
    EXPECT_EQ(6, IntAt(2));
    // An unknown op on a statistic that exists answers false and leaves the 6 alone.
    EXPECT_FALSE(stats.CombineInt(2, 9, 1));
    EXPECT_EQ(6, IntAt(2));
    EXPECT_TRUE(stats.CombineInt(3, 9, 1)) << "a new statistic takes the value whatever the op";

    EXPECT_TRUE(stats.CombineFloat(4, 2, 1.5f));
    EXPECT_TRUE(stats.CombineFloat(4, 2, 1.0f));
    float f = 0.0f;
    ASSERT_TRUE(stats.GetFloat(4, f));
    EXPECT_EQ(2.5f, f);
    EXPECT_EQ(-999, IntAt(4)) << "a float is not read as an int";

    // The text property is defined as an Int in this fixture, so what gets stored is that
    // property's default, an int 0. The call still answers true, GetText refuses the value, and
    // GetInt reads the 0.
    EXPECT_TRUE(stats.CombineText(5, 1, StringInfo()));
    StringInfo text;
    EXPECT_FALSE(stats.GetText(5, text));
    EXPECT_EQ(0, IntAt(5));
}

TEST_F(BattleStatCombines, mergeOverwritesAndAddsAndTheIdsAreExactlyTheMapsOwn)
{
    stats.CombineInt(1, 1, 10);
    stats.CombineInt(2, 1, 20);
    BattleStatData other;
    other.CombineInt(2, 1, 200);
    other.CombineInt(3, 1, 300);
    // For statistic 2 the other map wins, 200 over 20, with no adding up; statistic 3 is new. The
    // merge with itself that follows must change nothing.
    stats.MergeFrom(other);
    stats.MergeFrom(stats);
    EXPECT_EQ(10, IntAt(1));
    EXPECT_EQ(200, IntAt(2));
    EXPECT_EQ(300, IntAt(3));

    Buffer<std::uint32_t> ids;
    // The 99 is a leftover that GetStatIDs has to clear out of the buffer.
    ids.Add(99);
    stats.GetStatIDs(ids);
    ASSERT_EQ(3u, ids.Count());
    // Ids are checked by their sum, 1 + 2 + 3 = 6, so the test does not depend on the order in
    // which the map yields them.
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < ids.Count(); ++i) sum += ids[i];
    EXPECT_EQ(6u, sum);

    BattleStatData picked;
    // Id 8 is not in the map and is skipped without an entry, which leaves two.
    const std::uint32_t wanted[] = {3, 8, 1};
    stats.CopySelectedTo(wanted, picked);
    EXPECT_EQ(2u, picked.stats.Count());
    EXPECT_EQ(300, [&] {
        std::int32_t v = 0;
        picked.GetInt(3, v);
        return v;
    }());
    EXPECT_TRUE(stats.GetDebugText().IsEmpty());
}

TEST(BattleStatUpdateBlob, writesTheEntryCountThenEachPlayerAndItsStatistics)
{
    BattleStatUpdateBlob blob;
    ASSERT_TRUE(blob.Add(0x0200000000000003ull, StatsWith(7)));
    ASSERT_TRUE(blob.Add(0x0200000000000004ull, BattleStatData()));
    EXPECT_BYTES_EQ(kTwoEntries, WriteRecord(blob));
}

TEST(BattleStatUpdateBlob, readingHoldsExactlyTheStoredEntries)
{
    BattleStatUpdateBlob back;
    for (std::uint64_t i = 0; i < 3; ++i) back.Add(i, StatsWith(1));
    // Starts at 1 so that the 0 checked below has to come from the read, which must use up the
    // whole input.
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(kTwoEntries, back, &left));
    EXPECT_EQ(0u, left);
    ASSERT_EQ(2u, back.entries.Count());
    EXPECT_EQ(0x0200000000000003ull, back.entries[0].player);
    EXPECT_TRUE(back.entries[0].stats.stats.Contains(7));
    EXPECT_EQ(0x0200000000000004ull, back.entries[1].player);
    EXPECT_TRUE(back.entries[1].stats.IsEmpty());
    EXPECT_BYTES_EQ(kTwoEntries, WriteRecord(back));
}

TEST(BattleStatUpdateBlob, aCountBeyondTheBytesLeftFailsAndLeavesTheEntriesAsTheyWere)
{
    // Both counts must be refused before the old entries are touched. The first claims 0x7FFFFFFF
    // entries. The second passes a test of one byte per entry and fails only when the real minimum
    // is used: 8 bytes of player and 2 of empty map, so 10 each.
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"count far beyond the bytes", Join({"FFFFFF7F", "03000000 00000002 01 00"})},
        // 2 entries need at least 20 bytes; 12 are there, more than one byte per entry.
        {"count beyond the smallest entries", Join({"02000000", "03000000 00000002 01 00 0000"})},
    };
    for (const Case& c : cases) {
        BattleStatUpdateBlob back;
        back.Add(5, StatsWith(1));
        EXPECT_EQ(E_FAIL, ReadRecord(c.bytes, back)) << c.name;
        ASSERT_EQ(1u, back.entries.Count()) << c.name;
        EXPECT_EQ(5u, back.entries[0].player) << c.name;
    }
}

TEST(BattleStatUpdateBlob, aShortEntryFails)
{
    // Drops the last byte, the size of the second player's empty map. The 27 bytes after the count
    // still exceed the 20 that two entries need at least, so the failure comes from reading the
    // entry and not from the count check.
    const Bytes cut(kTwoEntries.begin(), kTwoEntries.end() - 1);
    BattleStatUpdateBlob back;
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(BattleStatUpdateBlob, debugTextListsEachPlayerOrSaysEmpty)
{
    BattleStatUpdateBlob blob;
    EXPECT_TRUE(blob.IsEmpty());
    EXPECT_EQ(u"BattleStatUpdateBlob: <empty>", std::u16string(blob.GetDebugText().GetView()));
    blob.Add(0x020000000000ABCDull, StatsWith(7));
    EXPECT_FALSE(blob.IsEmpty());
    // Nothing follows "Stat Data:" although statistic 7 is set, because the debug text of the
    // statistics is itself empty.
    EXPECT_EQ(u"BattleStatUpdateBlob:\nPlayer: 0x020000000000ABCD\nStat Data:\n\n",
              std::u16string(blob.GetDebugText().GetView()));
}

TEST(BattleStatUpdateBlob, aCopyKeepsItsOwnStatistics)
{
    BattleStatUpdateBlob source;
    source.Add(1, StatsWith(7));
    const BattleStatUpdateBlob copy = source;
    // Changes the map inside the source entry, not the entry list, so a copy that shared its maps
    // would show two statistics.
    source.entries[0].stats.stats.Set(8, PropertyValue());
    EXPECT_EQ(1u, copy.entries[0].stats.stats.Count());
}

} // namespace
} // namespace records_test
