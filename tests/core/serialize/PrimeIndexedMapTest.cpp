#include "core/serialize/PrimeIndexedMap.h"

#include <vector>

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

void DecodeWordValue(const std::uint8_t* p, std::uint32_t& value)
{
    value = serialize_detail::LoadLE32(p);
}

// The fixed-size form must read exactly what the checked form reads: the same entries in the
// same order, the same refusals.
TEST(SerializeHashMapPrimeIndexedFixed, readsEveryStreamAsTheCheckedFormDoes)
{
    const char* const streams[] = {
        "00 00",                                                                       // empty
        "00 03  01 00 00 00 0a 00 00 00  0c 00 00 00 0b 00 00 00  17 00 00 00 0c 00 00 00", // one bucket
        "02 02  05 00 00 00 00 01 00 00  05 00 00 00 00 02 00 00",                       // a key twice
        "00 03  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00 00",                       // count too large
        "00 02  05 00 00 00 00 01 00 00  1e 00 00 00 00 02 00",                          // cut short
        "17 01  05 00 00 00 00 01 00 00",                                                // index past 22
    };
    std::vector<testsupport::Bytes> cases;
    for (const char* hex : streams) cases.push_back(HexBytes(hex));
    // Past the few entries an index waits for, with one key repeated in among the others.
    testsupport::Bytes many = HexBytes("01 1f");
    for (std::uint8_t k = 0; k < 31; ++k) {
        const std::uint8_t key = k % 4 == 0 ? 5 : k;
        const std::uint8_t entry[8] = {key, 0, 0, 0, k, 0, 0, 0};
        many.insert(many.end(), entry, entry + 8);
    }
    cases.push_back(many);
    for (const testsupport::Bytes& stored : cases) {
        SCOPED_TRACE(testsupport::HexDump(stored));
        // Both start with an entry of their own: a refused stream may leave it or clear it,
        // but alike.
        WordMap checked, fixed;
        checked.Set(77, 1);
        fixed.Set(77, 1);
        MemoryArchive checkedReader(SliceOf(stored)), fixedReader(SliceOf(stored));
        SerializeHashMapPrimeIndexed(checkedReader, checked, SerializeWordValue, 4);
        SerializeHashMapPrimeIndexedFixed(fixedReader, fixed, SerializeWordValue, DecodeWordValue, 4);
        ASSERT_EQ(fixedReader.GetError(), checkedReader.GetError());
        EXPECT_EQ(fixedReader.GetCursor(), checkedReader.GetCursor());
        ASSERT_EQ(fixed.Count(), checked.Count());
        EXPECT_EQ(fixed.BucketCount(), checked.BucketCount());
        EXPECT_EQ(fixed.FindNode(5) == nullptr, checked.FindNode(5) == nullptr);
        if (checked.FindNode(5) != nullptr) {
            EXPECT_EQ(fixed.FindNode(5)->value, checked.FindNode(5)->value);
        }
        MemoryArchive checkedWriter, fixedWriter;
        checkedWriter.InitForWrite();
        fixedWriter.InitForWrite();
        SerializeHashMapPrimeIndexed(checkedWriter, checked, SerializeWordValue, 4);
        SerializeHashMapPrimeIndexedFixed(fixedWriter, fixed, SerializeWordValue, DecodeWordValue, 4);
        EXPECT_BYTES_EQ(WrittenBytes(checkedWriter), WrittenBytes(fixedWriter));
    }
}

} // namespace
