/*
 * Checks that a substitution table is written in key order, finds replacements by DID and refuses
 * damaged counts. The stored form is the table's own DID, the pair count twice, and then pairs of
 * original and replacement DID. Reading needs both counts to agree and enough bytes for all
 * announced pairs.
 */
#include "engine/shared/database/DIDSubstitutionTable.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"
#include "support/DatabaseWriters.h"

namespace {

using testsupport::HexBytes;

TEST(DIDSubstitutionTable, writesSortedPairsAfterTwoCounts)
{
    // The pairs are passed in descending order, so the ascending bytes below show that sorting
    // takes place.
    const auto bytes = dbtest::WriteSubstitutionTable(0x0E100009, {{0x40000002, 0x40000009}, {0x40000001, 0x40000008}});
    EXPECT_BYTES_EQ(HexBytes("0900100E 02000000 02000000"
                             "01000040 08000040"
                             "02000040 09000040"),
                    bytes);
}

TEST(DIDSubstitutionTable, readsAndLooksUp)
{
    const auto bytes = HexBytes("0900100E 02000000 02000000 01000040 08000040 02000040 09000040");
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* table = new DIDSubstitutionTable();
    table->Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(table->Lookup(0x40000002), 0x40000009u);
    // A DID without a substitute gives InvalidDID, not the DID that was asked for.
    EXPECT_EQ(table->Lookup(0x40000003), InvalidDID);
    table->Release();
}

TEST(DIDSubstitutionTable, refusesDamagedCountsBeforeReserving)
{
    // The first count is 0x0FFFFFFF with only one 8-byte pair behind it.
    for (const char* hex : {"0900100E FFFFFF0F FFFFFF0F 01000040 08000040", // gigantic count
                            "0900100E 02000000 01000000 01000040 08000040", // counts disagree
                            "0900100E 02000000 02000000 01000040 08000040"}) { // one pair short
        const auto bytes = HexBytes(hex);
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        auto* table = new DIDSubstitutionTable();
        table->Serialize(archive);
        EXPECT_TRUE(archive.IsInError()) << hex;
        // The table stays empty after a failed read, even in the last case, where the first of the
        // two pairs is complete.
        EXPECT_EQ(table->Count(), 0u);
        table->Release();
    }
}

} // namespace
