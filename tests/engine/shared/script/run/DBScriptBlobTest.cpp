/*
 * Writes a script blob through a memory archive, reads it back and compares both the bytes and the
 * fields, then damages single bytes and checks that reading reports an error and leaves no bytes
 * in the blob.
 */
#include "engine/shared/script/run/DBScriptBlob.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"

namespace {

// Returns a copy of the stored form, which outlives the local writer. The blob is not const
// because the same Serialize both reads and writes.
std::vector<std::uint8_t> WrittenBlob(DBScriptBlob& blob)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    blob.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

TEST(ScriptBlobForm, roundTripsItsBytesAndFlagAndRecordsTheStoredSize)
{
    DBScriptBlob blob(0x44000001);
    const std::uint8_t raw[] = {9, 8, 7};
    blob.bytes = BufferSlice(raw, sizeof(raw)).Clone();
    blob.flag = true;
    const std::vector<std::uint8_t> bytes = WrittenBlob(blob);
    // The id, the length, the bytes, the flag.
    ASSERT_GE(bytes.size(), 4u + 4u + 3u + 1u);
    // Compared from the end: the length 3 as four little-endian bytes, the three bytes, then the
    // flag, eight in all.
    EXPECT_EQ((std::vector<std::uint8_t>{3, 0, 0, 0, 9, 8, 7, 1}),
              std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()));

    DBScriptBlob back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(DID(0x44000001), back.GetDID());
    ASSERT_EQ(3u, back.bytes.GetLength());
    EXPECT_EQ(7, back.bytes.GetData()[2]);
    EXPECT_TRUE(back.flag);
    // The stored size covers the whole input, id included, not just the blob's three bytes.
    EXPECT_EQ(bytes.size(), back.storedSize);
}

TEST(ScriptBlobForm, damagedFormsKeepNothing)
{
    DBScriptBlob blob(0x44000001);
    const std::uint8_t raw[] = {9, 8, 7};
    blob.bytes = BufferSlice(raw, sizeof(raw)).Clone();
    const std::vector<std::uint8_t> good = WrittenBlob(blob);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets count back from the end of the form. The length starts at size - 8, so size - 6 is
    // its third byte, and 0x7F there turns 3 into 8,323,075.
    const Case cases[] = {
        {"a length beyond the bytes left", good.size() - 6, 0x7F},
        {"a flag byte of 2", good.size() - 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        bad[c.at] = c.value;
        DBScriptBlob back;
        MemoryArchive reader(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
        back.Serialize(reader);
        EXPECT_EQ(E_FAIL, reader.GetError()) << c.what;
        // The flag comes after the bytes, so in the second case they were readable and must still
        // be dropped.
        EXPECT_EQ(0u, back.bytes.GetLength()) << c.what;
    }
}

} // namespace
