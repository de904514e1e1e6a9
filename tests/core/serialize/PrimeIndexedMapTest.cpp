#include "core/serialize/PrimeIndexedMap.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"

namespace {

using serialize_test::SliceOf;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

using WordMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

bool SerializeWordValue(Archive& archive, WordMap::NodeType& node)
{
    return archive.SerializeUInt32(node.value) != nullptr;
}

TEST(SerializeHashMapPrimeIndexed, writesThePrimeIndexTheCountAndTheEntriesInBucketOrder)
{
    WordMap map;
    map.Set(30, 0x200); // bucket 30 % 23 = 7
    map.Set(5, 0x100);  // bucket 5
    MemoryArchive archive;
    archive.InitForWrite();
    SerializeHashMapPrimeIndexed(archive, map, SerializeWordValue, 4);
    EXPECT_BYTES_EQ(HexBytes("01 02  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00 00"), WrittenBytes(archive));
}

TEST(SerializeHashMapPrimeIndexed, aRoundTripKeepsTheOrderOfEntriesThatShareABucket)
{
    // 11 buckets: 1, 12 and 23 share bucket 1, stored in that order.
    const testsupport::Bytes stored = HexBytes("00 03  01 00 00 00 0a 00 00 00  0c 00 00 00 0b 00 00 00"
                                               "  17 00 00 00 0c 00 00 00");
    WordMap map;
    MemoryArchive reader(SliceOf(stored));
    SerializeHashMapPrimeIndexed(reader, map, SerializeWordValue, 4);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(map.BucketCount(), 11u);

    MemoryArchive writer;
    writer.InitForWrite();
    SerializeHashMapPrimeIndexed(writer, map, SerializeWordValue, 4);
    EXPECT_BYTES_EQ(stored, WrittenBytes(writer));
}

TEST(SerializeHashMapPrimeIndexed, readsIntoAClearedMapOfTheStoredBucketCount)
{
    WordMap map;
    map.Set(77, 1);
    MemoryArchive archive(SliceOf(HexBytes("02 02  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00 00")));
    SerializeHashMapPrimeIndexed(archive, map, SerializeWordValue, 4);
    ASSERT_FALSE(archive.IsInError());
    EXPECT_EQ(map.BucketCount(), 47u);
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(*map.FindValue(5), 0x100u);
    EXPECT_EQ(*map.FindValue(30), 0x200u);
    EXPECT_FALSE(map.Contains(77));
}

TEST(SerializeHashMapPrimeIndexed, aFailingEntryIsFreedAndRecordsAnError)
{
    WordMap map;
    MemoryArchive archive(SliceOf(HexBytes("00 02  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00 00")));
    int calls = 0;
    SerializeHashMapPrimeIndexed(
        archive, map, [&calls](Archive&, WordMap::NodeType&) { return ++calls < 2; }, 0);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(map.Count(), 1u);
}

TEST(SerializeHashMapPrimeIndexed, anEntryCountBeyondTheBytesLeftIsRefused)
{
    WordMap map;
    MemoryArchive archive(SliceOf(HexBytes("00 03  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00 00")));
    SerializeHashMapPrimeIndexed(archive, map, SerializeWordValue, 4);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_FALSE(map.HasBucketArray());
}

TEST(SerializeHashMapPrimeIndexed, aMapThatGrewLargeAndWasEmptiedStillLoads)
{
    // Maps never shrink: after 200,000 entries and a Clear the table is far beyond what two
    // entries warrant. The image must still load with both entries; only a damaged index
    // byte's huge table is avoided.
    WordMap map;
    for (std::uint32_t k = 0; k < 200000; ++k) map.Set(k, k);
    map.Clear();
    map.Set(5, 0x100);
    map.Set(30, 0x200);
    ASSERT_GT(map.BucketCount(), 49139u);
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeHashMapPrimeIndexed(writer, map, SerializeWordValue, 4);
    const testsupport::Bytes stored = WrittenBytes(writer);

    WordMap back;
    MemoryArchive reader(SliceOf(stored));
    SerializeHashMapPrimeIndexed(reader, back, SerializeWordValue, 4);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(back.BucketCount(), 49139u);
    EXPECT_EQ(back.Count(), 2u);
    EXPECT_EQ(*back.FindValue(5), 0x100u);
    EXPECT_EQ(*back.FindValue(30), 0x200u);
}

} // namespace
