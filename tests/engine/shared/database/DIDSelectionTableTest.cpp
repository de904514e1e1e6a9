/*
 * Checks the byte form of a selection table, how a DID is chosen from it, and how damaged input is
 * refused. One sample table is described twice, as objects in SampleEntries and as bytes in
 * kSampleHex, and the two must stay in step. The writing test compares them, while the reading
 * tests start from the bytes. Selection goes from entry key to choice key, then through the
 * override lists to the default.
 */
#include "engine/shared/database/DIDSelectionTable.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "support/Bytes.h"
#include "support/DatabaseWriters.h"

namespace {

using testsupport::HexBytes;

// Gives the second override list key 7 and the first key 5, so a result shows which list it came
// from.
std::vector<DIDSelectionEntry> SampleEntries()
{
    DIDChoice choice;
    choice.key = 6;
    choice.defaultDID = 0x12000001;
    choice.overridesA = {{5, 0x12000002}};
    choice.overridesB = {{7, 0x12000003}};
    DIDSelectionEntry entry;
    entry.key = 5;
    entry.name = RefString("n");
    entry.choices = {choice};
    return {entry};
}

const char* const kSampleHex = "01000014 01000000 02000000 01000000"
                               "05000000 01 6E 01000000"
                               "06000000 01000012 0000803F 01"
                               "01000000 05000000 02000012"
                               "01000000 07000000 03000012";

// The caller owns the returned table and must Release it even when ok is false.
DIDSelectionTable* ReadDIDSelection(const testsupport::Bytes& bytes, bool& ok)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* table = new DIDSelectionTable();
    table->Serialize(archive);
    ok = !archive.IsInError();
    return table;
}

TEST(DIDSelectionTable, writesTheDocumentedForm)
{
    EXPECT_BYTES_EQ(HexBytes(kSampleHex), dbtest::WriteDIDSelectionTable(0x14000001, 1, 2, SampleEntries()));
}

TEST(DIDSelectionTable, selectsOverridesBThenAThenTheDefault)
{
    bool ok = false;
    DIDSelectionTable* table = ReadDIDSelection(HexBytes(kSampleHex), ok);
    ASSERT_TRUE(ok);
    struct Case {
        std::uint32_t keyA;
        bool useB;
        std::uint32_t keyB;
        DID expected;
    };
    // Key 7 hits list B only while useB is set; with it off, key 5 falls to list A. In the last
    // case B has no key 8 and A has no key 6, so the default DID is chosen.
    for (const Case& c : {Case{5, true, 7, 0x12000003}, Case{5, false, 7, 0x12000002}, Case{6, false, 0, 0x12000001},
                          Case{6, true, 8, 0x12000001}}) {
        DID did = 0;
        bool flag = false;
        float weight = 0;
        EXPECT_TRUE(table->Select(5, 6, c.keyA, c.useB, c.keyB, did, flag, weight));
        EXPECT_EQ(did, c.expected);
        EXPECT_TRUE(flag);
        EXPECT_EQ(weight, 1.0f);
    }
    DID untouched = 77;
    bool flag = false;
    float weight = 0;
    // An unknown choice (9) and an unknown entry (4) both fail and leave the DID output as it was.
    EXPECT_FALSE(table->Select(5, 9, 0, false, 0, untouched, flag, weight));
    EXPECT_FALSE(table->Select(4, 6, 0, false, 0, untouched, flag, weight));
    EXPECT_EQ(untouched, 77u);
    DataIDSet set(32);
    table->CollectDependencies(set);
    // The default DID and one override from each list make three dependencies.
    EXPECT_EQ(set.Count(), 3u);
    table->Release();
}

TEST(DIDSelectionTable, refusesCountsBeyondTheData)
{
    testsupport::Bytes bytes = HexBytes("01000014 00000000 00000000 40420F00"); // 1,000,000 entries
    // Pads to 100 bytes, so 84 bytes follow the 16-byte header, far too few for the announced
    // count.
    bytes.resize(100, 0);
    bool ok = true;
    DIDSelectionTable* table = ReadDIDSelection(bytes, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(table->entries.empty());
    table->Release();
    testsupport::Bytes truncated = HexBytes(kSampleHex);
    // Leaves one byte of the last override's DID, so the failure comes at the very end of the
    // data.
    truncated.resize(truncated.size() - 3);
    table = ReadDIDSelection(truncated, ok);
    EXPECT_FALSE(ok);
    table->Release();
}

} // namespace
