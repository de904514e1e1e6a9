/*
 * Serialized environment tables come either from the database writers or from hand-written hex,
 * and are read back through DeserializeObject to check lookups, defaults and layout.
 * ReadEnvironment is the shared reading step: the data version passed to it selects the layout,
 * and success comes back through a reference. The caller owns the returned table even after a
 * failed read, so the tests that read end with Release.
 */
#include "engine/shared/environment/EnvironmentTable.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "support/Bytes.h"

namespace {

using testsupport::HexBytes;

EnvironmentRecord RecordEnvironment(std::uint32_t key, std::uint32_t enabled = 1)
{
    EnvironmentRecord record;
    record.key = key;
    record.body.range.enabled = enabled;
    return record;
}

// Returns the table also when ok is false, because the damaged-input test still inspects its
// records. Release it in both cases.
EnvironmentTable* ReadEnvironment(const dbtest::Bytes& bytes, std::uint32_t dataVersion, bool& ok)
{
    DBFileData data;
    data.dataVersion = dataVersion;
    data.data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    auto* table = new EnvironmentTable();
    ok = DeserializeObject(*table, data);
    return table;
}

TEST(EnvironmentTable, findFallsBackToTheDefaultRecord)
{
    dbtest::EnsureEngineRegistry();
    const EnvironmentRecord fallback = RecordEnvironment(0);
    for (const bool withDefault : {true, false}) {
        // Key 3 is left out on purpose: a lookup of it can succeed only through the default
        // record. Key 2 is present but disabled.
        const auto bytes = dbtest::WriteEnvironmentTable(0x17000001, 1, 2, {RecordEnvironment(1), RecordEnvironment(2, 0)},
                                                         withDefault ? &fallback : nullptr);
        ASSERT_FALSE(bytes.empty());
        bool ok = false;
        EnvironmentTable* table = ReadEnvironment(bytes, 38, ok);
        ASSERT_TRUE(ok);
        // Find ignores the enabled flag: the disabled record 2 is still returned, and IsEnabled is
        // what tells the two apart.
        EXPECT_EQ(table->Find(2)->key, 2u);
        EXPECT_EQ(table->Find(3) != nullptr, withDefault);
        EXPECT_TRUE(table->IsEnabled(1));
        EXPECT_FALSE(table->IsEnabled(2));
        EnvironmentBody body;
        EXPECT_EQ(table->CopyBody(body, 3), withDefault);
        EXPECT_EQ(table->secondWord, 2u);
        table->Release();
    }
}

TEST(EnvironmentTable, lightBlockEndsWithTheFlagWhenTheDIDIsZero)
{
    EnvironmentRecord record = RecordEnvironment(9);
    record.body.flag = true;
    record.body.trailing = 5;
    const auto bytes = dbtest::WriteEnvironmentTable(0x17000001, 0, 0, {record}, nullptr, 38);
    // The writer answers with an empty buffer when it refuses, and end() - 10 on a shorter buffer
    // would be undefined.
    ASSERT_GE(bytes.size(), 10u);
    const dbtest::Bytes tail(bytes.end() - 10, bytes.end());
    EXPECT_BYTES_EQ(HexBytes("FFFFFFFF 00000000 01 05"), tail); // colour 5, DID 0, flag, trailing
}

TEST(EnvironmentTable, writingBelowLightVersion4IsRefused)
{
    EXPECT_TRUE(dbtest::WriteEnvironmentTable(0x17000001, 0, 0, {RecordEnvironment(1)}, nullptr, 22).empty()); // "FLVT" 3
}

TEST(EnvironmentTable, oldLightBlockDerivesColour4)
{
    // Data version 15: no "FLVT", so colour 2 is copied and colour 4 derived.
    dbtest::Bytes bytes = HexBytes("01000017 00000000 00000000 00 01 07000000");
    // Seven layers of nine bytes each, one byte followed by two zero words.
    for (int i = 0; i < 7; ++i) {
        const auto layer = HexBytes("03 00000000 00000000");
        bytes.insert(bytes.end(), layer.begin(), layer.end());
    }
    const auto rest = HexBytes("00000000 00401C46 00000000 CDCCCC3E 01 FFFFFFFF" // range
                               "0000803F FF00FF00"                               // intensity 1, colour 1
                               "0000003F 00FFFF00"                               // intensity 2 0.5, colour 3 (1,1,0)
                               "FFFFFFFF"                                        // colour 5
                               "00 00");
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    bool ok = false;
    EnvironmentTable* table = ReadEnvironment(bytes, 15, ok);
    ASSERT_TRUE(ok) << bytes.size();
    const EnvironmentRecord* record = table->Find(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->body.light.color2, record->body.light.color1);
    // Twice intensity 0.5 times 2/3, the mean of colour 3's (1, 1, 0), gives about 0.667.
    EXPECT_NEAR(record->body.light.color4.r, 2.0f * 0.5f * 2.0f / 3.0f, 0.01f);
    EXPECT_EQ(record->body.light.color4.a, 1.0f);
    // 00401C46 is the little-endian float 10000, the second value of the range.
    EXPECT_EQ(record->body.range.value2, 10000.0f);
    table->Release();
}

TEST(EnvironmentTable, damagedCountsAreRefused)
{
    bool ok = true;
    // After the cleared default-record flag, the count bytes read as 0x3FFFFFFF, over a billion
    // records with no data behind them. ok starts out true, so the false has to come from the
    // read.
    EnvironmentTable* table = ReadEnvironment(HexBytes("01000017 00000000 00000000 00 FF FF FF 3F"), 38, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(table->records.empty());
    table->Release();
    table = ReadEnvironment(HexBytes("01000017 00000000 00000000 02"), 38, ok); // not a bool
    EXPECT_FALSE(ok);
    table->Release();
}

} // namespace
