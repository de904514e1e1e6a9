/*
 * Checks the byte layout of bit sets and ordered hash maps and what reading does with damaged
 * counts. Each round trip writes into one archive and reads the bytes back through a second one. A
 * count that the remaining bytes cannot hold must put the archive in error and leave the container
 * empty.
 */
#include "core/serialize/SerializeContainers.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"

namespace {

using serialize_test::SliceOf;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

BitSet ReadBitSet(const testsupport::Bytes& bytes, bool* error)
{
    // SliceOf clones the bytes, so the reader does not depend on the vector, which is a temporary
    // in several calls.
    MemoryArchive reader(SliceOf(bytes));
    BitSet set;
    set.Serialize(reader);
    *error = reader.IsInError();
    return set;
}

TEST(SerializeBitSet, writesTheCountThenWholeWordsThenTheTailBytes)
{
    BitSet set;
    // Bits 0 and 31 give the word 0x80000001, stored as 01 00 00 80. Bits 32 and 40 lie in the 9
    // bits left over, which round up to two bytes, 01 01.
    set.Resize(41);
    set.SetBit(0, true);
    set.SetBit(31, true);
    set.SetBit(32, true);
    set.SetBit(40, true);
    MemoryArchive archive;
    archive.InitForWrite();
    set.Serialize(archive);
    // 41 bits: var-uint 0x29, one word, then two bytes of the partial word.
    EXPECT_BYTES_EQ(HexBytes("29  01 00 00 80  01 01"), WrittenBytes(archive));

    // Starts as true so that the check below passes only if the read reports success; the failing
    // case further down starts from false for the same reason.
    bool error = true;
    BitSet read = ReadBitSet(WrittenBytes(archive), &error);
    ASSERT_FALSE(error);
    ASSERT_EQ(read.BitCount(), 41u);
    for (std::uint32_t bit : {0u, 31u, 32u, 40u})
        EXPECT_TRUE(read.Test(bit)) << bit;
    EXPECT_FALSE(read.Test(1));
    EXPECT_FALSE(read.Test(39));
}

TEST(SerializeBitSet, readingClearsBitsADamagedTailSetsBeyondTheCount)
{
    bool error = true;
    // Three bits need one tail byte, here with all eight bits set. Only the low three may survive,
    // so the word is 0x7.
    BitSet read = ReadBitSet(HexBytes("03 ff"), &error);
    ASSERT_FALSE(error);
    EXPECT_EQ(read.BitCount(), 3u);
    EXPECT_EQ(read.Words()[0], 0x7u);
}

TEST(SerializeBitSet, aCountBeyondTheBytesLeftFailsWithoutGrowing)
{
    bool error = false;
    // 0x3FFFFFFF bits claimed (128 MiB of words), two bytes present.
    BitSet read = ReadBitSet(HexBytes("ff ff ff ff 00 00"), &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(read.BitCount(), 0u);
}

struct Entry {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t value = 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Low 1 and high 2 give 0x200000001.
    std::uint64_t OrderedKey() const { return std::uint64_t{high} << 32 | low; }
    // The field order fixes the 12-byte payload seen in the expected bytes. The key is not stored
    // beside it, so a reader must rebuild it from low and high.
    void Serialize(Archive& archive)
    {
        archive.SerializeUInt32(low);
        archive.SerializeUInt32(high);
        archive.SerializeUInt32(value);
    }
};

TEST(SerializeOrderedHashMap, writesTheCountThenThePayloadsInListOrderAndReadsThemBackByTheirKeys)
{
    OrderedHashMap<Entry> map;
    // The keys go in unsorted, as 5, then 0x200000001, then 3, so the expected bytes tell
    // insertion order from key order.
    map.Set(Entry{5, 0, 50}.OrderedKey(), Entry{5, 0, 50});
    map.Set(Entry{1, 2, 12}.OrderedKey(), Entry{1, 2, 12});
    map.Set(Entry{3, 0, 30}.OrderedKey(), Entry{3, 0, 30});
    MemoryArchive archive;
    archive.InitForWrite();
    map.Serialize(archive);
    EXPECT_BYTES_EQ(HexBytes("03 00 00 00"
                             "05 00 00 00 00 00 00 00 32 00 00 00"
                             "01 00 00 00 02 00 00 00 0c 00 00 00"
                             "03 00 00 00 00 00 00 00 1e 00 00 00"),
                    WrittenBytes(archive));

    const testsupport::Bytes bytes = WrittenBytes(archive);
    MemoryArchive reader(SliceOf(bytes));
    OrderedHashMap<Entry> read;
    read.Set(99, Entry{99, 0, 0}); // replaced: reading starts from an empty map
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(read.Count(), 3u);
    // Finding the entry under its 64-bit key shows that the key was rebuilt from both halves, and
    // the head being 50 shows that the list order survived.
    ASSERT_NE(read.FindNode(std::uint64_t{2} << 32 | 1), nullptr);
    EXPECT_EQ(read.FindNode(std::uint64_t{2} << 32 | 1)->payload->value, 12u);
    EXPECT_EQ(read.Head()->payload->value, 50u);
    EXPECT_EQ(read.FindNode(99), nullptr);
}

TEST(SerializeOrderedHashMap, aCountBeyondTheBytesLeftFails)
{
    // Claims 0x7FFFFFFF entries with four bytes left, less than a single 12-byte payload.
    const testsupport::Bytes bytes = HexBytes("ff ff ff 7f 01 00 00 00");
    MemoryArchive reader(SliceOf(bytes));
    OrderedHashMap<Entry> read;
    read.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(read.Count(), 0u);
}

} // namespace
