// The render distance table's stored form and the distances a component takes from it.
#include "engine/client/entity/component/render/RenderDistanceTable.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Serialize takes the table by non-const reference because the same method reads and writes. The
// written bytes are copied out before the local archive is destroyed.
Bytes WriteRenderDistance(RenderDistanceTable& table)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    table.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    // EXPECT is used because an ASSERT macro can only stand in a function that returns void.
    EXPECT_FALSE(archive.IsInError());
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// The table belongs to the caller, so a test can look at its contents even after a failed read.
bool ReadRenderDistance(const Bytes& bytes, RenderDistanceTable& table)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    table.Serialize(archive);
    return !archive.IsInError();
}

// Header (data id 0x3B000001), one record under key 7: 200, 60, 16, 80, 1000, 1000, then d7 = 2
// before d6 = 1.
const char* const kOneRecord = "01 00 00 3B  01 00 00 00  07 00 00 00"
                               "00 00 48 43  00 00 70 42  00 00 80 41  00 00 A0 42"
                               "00 00 7A 44  00 00 7A 44  00 00 00 40  00 00 80 3F";

TEST(RenderDistanceTable, writesD7BeforeD6AndReadsBackUnchanged)
{
    RenderDistanceTable table;
    table.SetDID(0x3B000001);
    RenderDistances record;
    // Only d6 and d7 are set here. The 200, 60, 16, 80, 1000 and 1000 in the expected bytes are
    // the defaults of a fresh RenderDistances, so this test pins them too.
    record.d[6] = 1.0f;
    record.d[7] = 2.0f;
    table.records[7] = record;
    EXPECT_BYTES_EQ(HexBytes(kOneRecord), WriteRenderDistance(table));

    RenderDistanceTable read;
    ASSERT_TRUE(ReadRenderDistance(HexBytes(kOneRecord), read));
    const RenderDistances* found = read.Find(7);
    ASSERT_NE(nullptr, found);
    EXPECT_FLOAT_EQ(200.0f, found->d[0]);
    EXPECT_FLOAT_EQ(1.0f, found->d[6]);
    EXPECT_FLOAT_EQ(2.0f, found->d[7]);
    EXPECT_EQ(nullptr, read.Find(8));
}

TEST(RenderDistanceTable, aCountBeyondTheBytesLeftFailsBeforeReadingAndKeepsWhatWasRead)
{
    RenderDistanceTable table;
    Bytes two = HexBytes(kOneRecord);
    // Byte 4 is the low byte of the little-endian count, which follows the four id bytes.
    two[4] = 2;
    const Bytes second = HexBytes("08 00 00 00  00 00 48 43  00 00 70 42  00 00 80 41  00 00 A0 42"
                                  "00 00 7A 44  00 00 7A 44  00 00 00 40  00 00 80 3F");
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(ReadRenderDistance(two, table));
    EXPECT_EQ(2u, table.records.size());
    // Three records announced, two present: nothing more is read and the two stay.
    Bytes bytes = HexBytes(kOneRecord);
    bytes[4] = 3;
    // The table still holds the two records of the read above, so a size of 2 afterwards shows
    // that the failed read did not clear it.
    EXPECT_FALSE(ReadRenderDistance(bytes, table));
    EXPECT_EQ(2u, table.records.size());
    // A stream that ends inside the header or the count.
    RenderDistanceTable empty;
    // Six bytes hold the whole id but only half of the count.
    EXPECT_FALSE(ReadRenderDistance(HexBytes("01 00 00 3B  01 00"), empty));
    EXPECT_TRUE(empty.records.empty());
}

} // namespace
