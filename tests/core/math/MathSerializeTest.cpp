/*
 * Fixes the byte layout of the math types and reads it back through the same Serialize calls. Each
 * call writes or reads depending on how its archive was set up, so one method defines both
 * directions. WriteWith collects the bytes for the layout checks, and hand-made bytes serve for
 * short input and for headings out of range.
 */
#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Runs the callback on an archive opened for writing and copies the bytes out while that archive
// still exists. A write error fails the calling test.
template <typename Fn> Bytes WriteWith(Fn&& write)
{
    MemoryArchive archive;
    archive.InitForWrite();
    write(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

TEST(MathSerialize, vectorAndQuaternionShouldWriteLittleEndianFloats)
{
    Vec3 v(1.0f, -2.0f, 0.5f);
    // Negative zero shows in the bytes as 00000080, so its sign must survive. The components go
    // out in the order w, x, y, z.
    Quaternion q(1.0f, 0.0f, -0.0f, 2.0f);
    const Bytes bytes = WriteWith([&](Archive& a) {
        v.Serialize(a);
        q.Serialize(a);
    });
    EXPECT_BYTES_EQ(HexBytes("0000803f 000000c0 0000003f"
                             "0000803f 00000000 00000080 00000040"),
                    bytes);

    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    Vec3 v2;
    // Starts from values that differ from the expected ones, so a read that does nothing cannot
    // pass.
    Quaternion q2(9.0f, 9.0f, 9.0f, 9.0f);
    v2.Serialize(reader);
    q2.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(v2, v);
    EXPECT_EQ(q2, q);
}

TEST(MathSerialize, colourShouldPackIntoOneWord)
{
    Color c(1.0f, 0.5f, 0.0f, 1.0f);
    const Bytes bytes = WriteWith([&](Archive& a) { c.Serialize(a); });
    EXPECT_BYTES_EQ(HexBytes("007fffff"), bytes); // 0xFFFF7F00

    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    Color back;
    back.Serialize(reader);
    EXPECT_EQ(back.r, 1.0f);
    // 0.5 was packed as 127, so it returns as 127 / 255.
    EXPECT_FLOAT_EQ(back.g, 0.4980392f);
    EXPECT_EQ(back.b, 0.0f);
    EXPECT_EQ(back.a, 1.0f);
}

TEST(MathSerialize, shortInputShouldFailAndKeepTheValue)
{
    // One byte less than the packed colour needs, and too short even for the first float of a
    // vector.
    const Bytes three = HexBytes("00 7f ff");
    MemoryArchive reader(BufferSlice(three.data(), 3));
    Color c(0.1f, 0.2f, 0.3f, 0.4f);
    c.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.4f));

    MemoryArchive reader2(BufferSlice(three.data(), 3));
    Vec3 v(7.0f, 8.0f, 9.0f);
    v.Serialize(reader2);
    EXPECT_TRUE(reader2.IsInError());
    EXPECT_EQ(v, Vec3(7.0f, 8.0f, 9.0f));
}

TEST(MathSerialize, headingShouldWriteRawFloatOrOneByte)
{
    // 90.0 is 0x42B40000 as a float, and as a byte it is 90 * 256 / 360 = 64, or 0x40.
    Heading h(90.0f);
    const Bytes bytes = WriteWith([&](Archive& a) {
        h.Serialize(a);
        h.SerializeAsByte(a);
    });
    EXPECT_BYTES_EQ(HexBytes("0000b442 40"), bytes);

    // The raw form is taken as stored; the byte form normalises.
    const Bytes stored = HexBytes("0000c843 ff"); // 400.0, byte 255
    MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    Heading raw, fromByte;
    raw.Serialize(reader);
    fromByte.SerializeAsByte(reader);
    EXPECT_EQ(raw.GetDegrees(), 400.0f);
    EXPECT_EQ(fromByte.GetDegrees(), 358.59375f);
}

} // namespace
