/*
 * Builds DID map objects as bytes or in memory, reads them back through an archive, and checks the
 * layout, the limits on damaged input and the lookups. The expected bytes come from a writer
 * helper or from hex text, and ReadMap turns them into a live object plus a success flag. A map
 * holds two DID tables and two text tables, stored in the order DIDs 1, texts 1, DIDs 2, texts 2.
 * Maps are reference counted, so the tests end their use with Release instead of delete.
 */
#include "engine/shared/database/DIDMap.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "support/Bytes.h"
#include "support/DatabaseWriters.h"
#include "support/MemoryFileStore.h"

namespace {

using testsupport::HexBytes;

// Returns the map even when reading failed, so the caller has to Release it in both cases. Failure
// shows only through ok, which is taken from the archive's error state after Serialize.
DIDMap* ReadMap(const dbtest::Bytes& bytes, std::uint32_t flags = 0, bool* ok = nullptr)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    auto* map = new DIDMap();
    map->Serialize(archive);
    if (ok != nullptr) *ok = !archive.IsInError();
    return map;
}

TEST(DIDMap, writesTheFourMapsAfterTheHeader)
{
    dbtest::DIDMapContent content;
    content.dids1 = {{5, 0x12000001}};
    content.texts2 = {{9, "ab"}};
    const auto bytes = dbtest::WriteDIDMap(0x28000001, content);
    // Numbers are little-endian, so DID 0x28000001 opens as 01 00 00 28. A table is one bucket
    // index byte, one count byte and its entries; a text entry is a 4-byte key, a length byte (02)
    // and the characters.
    EXPECT_BYTES_EQ(HexBytes("01 00 00 28"
                             "01 01 05000000 01000012" // DID map 1: 23 buckets, one entry
                             "01 00"                   // text map 1
                             "01 00"                   // DID map 2
                             "01 01 09000000 02 61 62"), // text map 2
                    bytes);
}

TEST(DIDMap, readsBackInStoredChainOrder)
{
    dbtest::DIDMapContent content;
    content.dids1 = {{1, 0x12000001}, {24, 0x12000002}, {47, 0x12000003}, {2, 0x12000004}}; // 1, 24, 47 share a bucket
    content.texts1 = {{3, "x"}, {26, "y"}};
    const auto bytes = dbtest::WriteDIDMap(0x28000001, content);
    bool ok = false;
    DIDMap* map = ReadMap(bytes, 0, &ok);
    ASSERT_TRUE(ok);
    // Writing the object again must give the same bytes, which holds only if reading keeps the
    // order inside a bucket chain. Keys 1, 24 and 47 all leave 1 modulo 23, so a reader that
    // reversed chains would fail here.
    EXPECT_EQ(dbtest::WriteObject(*map), bytes);
    DID did = 0;
    EXPECT_TRUE(map->Lookup(24, did));
    EXPECT_EQ(did, 0x12000002u);
    map->Release();
}

TEST(DIDMap, refusesBadBucketIndexesAndCounts)
{
    struct Case {
        const char* name;
        const char* hex;
        std::uint32_t flags;
        bool ok;
    };
    // The byte after the DID is the bucket index: 0x17 is 23, 0x0C is 12 and 0x0D is 13. In the
    // count case 5 entries are announced but 8 bytes follow, enough for a single entry of key and
    // DID.
    const Case cases[] = {
        {"index 23", "01000028 17 00 0100 0100 0100", 0, false},
        {"index 12 compact", "01000028 0C 00 0100 0100 0100", Archive::kFlagCompact, true},
        {"index 13 compact", "01000028 0D 00 0100 0100 0100", Archive::kFlagCompact, false},
        {"count beyond bytes", "01000028 01 05 01000000 02000000", 0, false},
        {"truncated entry", "01000028 01 01 010000", 0, false},
        {"missing maps", "01000028 01 00", 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so the check cannot pass on a stale
        // value.
        bool ok = !c.ok;
        DIDMap* map = ReadMap(HexBytes(c.hex), c.flags, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        map->Release();
    }
}

TEST(DIDMap, index13ReadsOutsideCompactModeWhenTheEntriesFillIt)
{
    // 98,299 buckets are plausible only for a map large enough to have grown there.
    DIDMap* source = new DIDMap();
    source->SetDID(0x28000001);
    // 24,571 entries in 98,299 buckets is about one entry for four buckets.
    for (std::uint32_t k = 0; k < 24571; ++k) source->DIDs1().Set(k, 0x12000000 + k);
    source->DIDs1().Rehash(98299);
    const auto bytes = dbtest::WriteObject(*source);
    source->Release();
    // Bytes 0 to 3 hold the DID, so byte 4 is the bucket index of the first table.
    ASSERT_EQ(bytes[4], 13);
    bool ok = false;
    DIDMap* map = ReadMap(bytes, 0, &ok);
    EXPECT_TRUE(ok);
    map->Release();
    // The same bytes must fail in compact mode, where 12 is still accepted but 13 is not.
    map = ReadMap(bytes, Archive::kFlagCompact, &ok);
    EXPECT_FALSE(ok);
    map->Release();
}

TEST(DIDMap, lookupsPreferTheFirstMap)
{
    auto* map = new DIDMap();
    map->DIDs1().Set(5, 100);
    map->DIDs2().Set(5, 200);
    map->DIDs2().Set(6, 300);
    map->Texts2().Set(7, RefString("Seven"));
    DID did = 0;
    EXPECT_TRUE(map->Lookup(5, did));
    EXPECT_EQ(did, 100u);
    EXPECT_TRUE(map->Lookup(6, did));
    EXPECT_EQ(did, 300u);
    // The odd starting value shows that a failed lookup leaves the output untouched.
    did = 77;
    EXPECT_FALSE(map->Lookup(8, did));
    EXPECT_EQ(did, 77u);
    std::uint32_t key = 0;
    EXPECT_TRUE(map->FindKeyOfDID(300, key));
    EXPECT_EQ(key, 6u);
    // The text search ignores case and also reaches the second text table.
    EXPECT_TRUE(map->FindKeyOfText(RefString("sEVEN"), key));
    EXPECT_EQ(key, 7u);
    map->Release();
}

TEST(DIDMap, collectsDependenciesWithTheirFlags)
{
    dbtest::EnsureEngineRegistry(); // the ids take their type from the installed registry
    auto* map = new DIDMap();
    map->DIDs1().Set(1, 0x12000001);
    // An entry with the invalid DID is skipped, which is why three entries give a count of two.
    map->DIDs1().Set(2, InvalidDID);
    map->DIDs2().Set(3, 0x12000002);
    DataIDSet set(32);
    map->CollectDependencies(set);
    EXPECT_EQ(set.Count(), 2u);
    // Ids from the first table carry 0x08; those from the second carry 0x02 as well, giving 0x0A.
    EXPECT_EQ(set.GetFlags(DataID::Raw(0x12000001, 28)), 0x08u);
    EXPECT_EQ(set.GetFlags(DataID::Raw(0x12000002, 28)), 0x0Au);
    map->Release();
}

} // namespace
