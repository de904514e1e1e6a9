/*
 * Pins the byte layout of the serialised geometry types and the outcome of reading damaged data.
 * One Serialize method per type serves both directions, with the archive deciding whether it reads
 * or writes. The write helper turns an object into bytes, which are compared with hex text and, in
 * the round trips, fed to a reader again. The failure tests start from bytes that are cut short,
 * announce too much or are absent.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/geometry/ScaledTransform.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Takes a non-const reference because Serialize can also fill the object. The bytes are copied
// into the result, since the archive is gone once the function returns.
template <typename T> Bytes WriteObject(T& object)
{
    MemoryArchive archive;
    archive.InitForWrite();
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// The slice is made from a raw pointer and a length, so each caller keeps the bytes in a named
// variable that outlives the reader.
BufferSlice SliceOfGeometry(const Bytes& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TEST(GeometrySerialize, frameShouldWriteOriginThenRotation)
{
    Frame f(Vec3(1.0f, 2.0f, 3.0f), Quaternion::Identity());
    EXPECT_BYTES_EQ(HexBytes("0000803f 00000040 00004040  0000803f 00000000 00000000 00000000"), WriteObject(f));

    // The scale goes between origin and rotation, so a ScaledTransform takes 40 bytes where a
    // Frame takes 28.
    ScaledTransform t(f);
    t.scale = {2.0f, 1.0f, 1.0f};
    EXPECT_BYTES_EQ(HexBytes("0000803f 00000040 00004040  00000040 0000803f 0000803f"
                             "0000803f 00000000 00000000 00000000"),
                    WriteObject(t));
}

TEST(GeometrySerialize, orientedBoxShouldWriteCornersAndAUnitScale)
{
    OrientedBox ob;
    // In memory the box holds half extents, but it writes the corners -h and +h. They are relative
    // to the box's own frame, so the origin at x = 4 does not shift them.
    ob.halfExtents = {1.0f, 2.0f, 3.0f};
    ob.frame.origin = {4.0f, 0.0f, 0.0f};
    const Bytes bytes = WriteObject(ob);
    EXPECT_BYTES_EQ(HexBytes("000080bf 000000c0 000040c0" // min
                             "0000803f 00000040 00004040" // max
                             "00008040 00000000 00000000" // origin
                             "0000803f 0000803f 0000803f" // scale
                             "0000803f 00000000 00000000 00000000"),
                    bytes);

    // A stored scale of 2 applies to the half extents when read.
    Bytes scaled = bytes;
    // The two corners take 24 bytes and the origin 12, so the scale starts at byte 36. The low two
    // bytes of each float are zero for both 1 and 2 and need no change.
    for (std::size_t at : {36u, 40u, 44u}) { // scale = (2, 2, 2): bytes 00 00 00 40
        scaled[at + 2] = 0x00;
        scaled[at + 3] = 0x40;
    }
    MemoryArchive reader(SliceOfGeometry(scaled));
    OrientedBox back;
    back.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back.halfExtents, Vec3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(back.frame.origin, Vec3(4.0f, 0.0f, 0.0f));
}

TEST(GeometrySerialize, polygonShouldRoundTripAndRecomputeItsPlane)
{
    TaggedPolygon tp;
    tp.kind = 5;
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)})
        tp.polygon.Append(v);
    // The layout is one byte of kind, a four-byte count and then the points. Neither the id nor
    // the plane is written.
    const Bytes bytes = WriteObject(tp);
    EXPECT_BYTES_EQ(HexBytes("05 03000000"
                             "00000000 00000000 00000000"
                             "0000803f 00000000 00000000"
                             "0000803f 0000803f 00000000"),
                    bytes);

    MemoryArchive reader(SliceOfGeometry(bytes));
    TaggedPolygon back;
    back.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back.kind, 5);
    EXPECT_EQ(back.polygon.Points(), tp.polygon.Points());
    // The plane is not in the stream, so reading has to work it out from the points. This loop
    // runs counter-clockwise seen from above, which gives a normal pointing down.
    EXPECT_EQ(back.polygon.plane.normal, Vec3(0.0f, 0.0f, -1.0f));
}

TEST(GeometrySerialize, countBeyondTheBytesLeftShouldFailBeforeAllocating)
{
    const Bytes huge = HexBytes("ffffff7f 0000803f 00000000 00000000");
    MemoryArchive reader(SliceOfGeometry(huge));
    PointList list;
    // An old point is put in first, so a count of zero shows that a failed read empties the list
    // and does not keep its former contents.
    list.Append({5, 5, 5});
    list.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(reader.GetError(), E_FAIL);
    EXPECT_EQ(list.Count(), 0u);

    // Two points announced, one and a half present.
    const Bytes cut = HexBytes("02000000 0000803f 00000000 00000000 0000803f 00000000");
    MemoryArchive reader2(SliceOfGeometry(cut));
    list.Serialize(reader2);
    EXPECT_TRUE(reader2.IsInError());
    EXPECT_EQ(list.Count(), 0u);
}

TEST(GeometrySerialize, taggedPolygonKindShouldStayOnAnEmptyStream)
{
    MemoryArchive reader(BufferSlice{});
    TaggedPolygon tp;
    tp.kind = 9;
    // There is no byte to read the kind from, so the old value stays and only the archive's error
    // tells the caller.
    tp.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(tp.kind, 9);
}

} // namespace
