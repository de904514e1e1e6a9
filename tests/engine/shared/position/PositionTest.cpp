/*
 * Checks the basic state of positions and their compact byte form: which fields the flag byte
 * announces, when a position is valid, and how locations, points and spheres compare, convert and
 * list. Two helpers run SerializeCompact over a memory archive, one writing and one reading. The
 * tests share the global ValidRegionMask, which decides the accepted regions and is put back by
 * the fixture after each test.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/position/Position.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// The location is not const because SerializeCompact serves both directions and can also fill the
// object.
Bytes WriteCompact(CellLocation& location, bool compactMode)
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (compactMode) archive.SetFlags(Archive::kFlagCompact);
    location.SerializeCompact(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// On failure the output keeps what was read before the data ran out, so a false result does not
// mean it is unchanged.
template <class T> bool ReadCompact(const Bytes& bytes, T& out, bool compactMode)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (compactMode) archive.SetFlags(Archive::kFlagCompact);
    out.SerializeCompact(archive);
    return !archive.IsInError();
}

Position OutsideAt(int x, int y)
{
    Position p;
    EXPECT_TRUE(p.SetOutside(1, x, y, 0));
    return p;
}

// Some tests enable region 2 through the mask. Without this reset it would stay valid in later
// tests and break those that expect a refusal.
class PositionFixture : public ::testing::Test {
protected:
    void TearDown() override { ValidRegionMask = 1; }
};

TEST_F(PositionFixture, aDefaultPositionShouldBeInvalidWithNoFlags)
{
    Position p;
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetFlags(), 0x00);
    EXPECT_EQ(p.cell, CellInvalid);
    EXPECT_EQ(CellOutside, 0);
    EXPECT_EQ(CellUnresolved, 1);
    // With no field present the whole form is the flag byte alone.
    EXPECT_BYTES_EQ(HexBytes("00"), WriteCompact(p, false));
}

TEST_F(PositionFixture, compactFormShouldWriteOnlyThePresentFields)
{
    Position p = OutsideAt(3, 4);
    EXPECT_EQ(p.GetFlags(), 0xCB);
    EXPECT_BYTES_EQ(HexBytes("cb 01 03 04 00 00"), WriteCompact(p, false));
    // Compact mode leaves out region 1 and the two bytes of the outside cell, so six bytes become
    // three. The flag byte is the same in both forms, so the reader must be put in the mode used
    // for writing.
    const Bytes implied = WriteCompact(p, true);
    EXPECT_BYTES_EQ(HexBytes("cb 03 04"), implied);
    Position back;
    ASSERT_TRUE(ReadCompact(implied, back, true));
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.region, 1);
    EXPECT_EQ(back.cell, CellOutside);
}

TEST_F(PositionFixture, offsetOrientationAndInstanceShouldFollowTheLocation)
{
    ValidRegionMask = 0x3;
    Position p;
    ASSERT_TRUE(p.SetOutside(2, 5, 6, 7));
    p.cell = 0x1234;
    p.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    p.frame.rotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(p.GetFlags(), 0x3F);
    const Bytes bytes = WriteCompact(p, true);
    // Flags, region, X, Y, instance and cell as two little-endian bytes each, then three floats
    // for the offset and four for the orientation. Even in compact mode region and cell are
    // written here, since they are not region 1 and outside.
    EXPECT_BYTES_EQ(HexBytes("3f 02 05 06 07 00 34 12"
                             "0000803f 00000040 00004040"
                             "00000000 00000000 00000000 0000803f"),
                    bytes);
    Position back;
    ASSERT_TRUE(ReadCompact(bytes, back, true));
    EXPECT_TRUE(back == p);
}

TEST_F(PositionFixture, anyOrientationChangeShouldAddSixteenBytes)
{
    Position p = OutsideAt(3, 4);
    // This is the largest float below 1, so the comparison with the identity has no tolerance. The
    // flags gain bit 0x20, and four floats follow.
    p.frame.rotation.w = 0.99999994f;
    EXPECT_EQ(p.GetFlags(), 0xEB);
    EXPECT_EQ(WriteCompact(p, false).size(), 6u + 16u);
}

TEST_F(PositionFixture, aShortReadShouldKeepTheRemainingFields)
{
    Position p;
    p.instance = 9;
    // The flags announce more than the two bytes that follow. X is present but Y is missing, and X
    // still stays unset: the pair is taken together or not at all.
    EXPECT_FALSE(ReadCompact(HexBytes("cf 01 03"), p, false));
    EXPECT_EQ(p.region, 1);
    EXPECT_EQ(p.blockX, kNoBlock);
    EXPECT_EQ(p.instance, 9);
    EXPECT_EQ(p.cell, CellInvalid);
}

TEST_F(PositionFixture, cellPointAndCellSphereShouldWriteTheirOffsetAndRadius)
{
    CellSphere sphere;
    sphere.centre.CopyLocation(OutsideAt(1, 2));
    sphere.centre.offset = Vec3(0.0f, 1.0f, 0.0f);
    sphere.radius = 2.0f;
    MemoryArchive archive;
    archive.InitForWrite();
    sphere.Serialize(archive);
    const BufferSlice w = archive.GetWrittenSlice();
    // Bit 0x10 on top of cb announces the offset, written as three floats. The radius comes last.
    EXPECT_BYTES_EQ(HexBytes("db 01 01 02 00 00 00000000 0000803f 00000000 00000040"),
                    Bytes(w.GetData(), w.GetData() + w.GetLength()));
}

TEST_F(PositionFixture, setOutsideShouldRefuseUnknownRegionsAndBlocksOutOfRange)
{
    Position p;
    EXPECT_FALSE(p.SetOutside(1, 255, 0, 0));
    EXPECT_FALSE(p.SetOutside(1, -1, 0, 0));
    EXPECT_FALSE(p.SetOutside(0, 1, 1, 0));
    EXPECT_FALSE(p.SetOutside(16, 1, 1, 0));
    // The same call succeeds below once bit 0x2 is set: the mask holds region n at bit n - 1.
    EXPECT_FALSE(p.SetOutside(2, 1, 1, 0));
    // The refused calls left the position untouched.
    EXPECT_EQ(p.region, 0);
    ValidRegionMask |= 0x2;
    EXPECT_TRUE(p.SetOutside(2, 1, 1, 0));
    EXPECT_TRUE(p.IsValid());
}

TEST_F(PositionFixture, equalsShouldCompareSpacesNotBlocks)
{
    const Position a = OutsideAt(1, 1);
    Position b = OutsideAt(200, 3);
    // Blocks 1 and 200 still count as equal because region and instance match. Equals is therefore
    // much looser than operator==.
    EXPECT_TRUE(a.Equals(b));
    b.instance = 1;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Position()));
    // An invalid position equals nothing, not even another invalid one.
    EXPECT_FALSE(Position().Equals(Position()));
}

TEST_F(PositionFixture, orientationLengthShouldDecideValidity)
{
    Position p = OutsideAt(1, 1);
    // The square root makes the squared length exactly the number shown: 1.0003 is too far from 1,
    // and 1.0001 is accepted.
    p.frame.rotation = Quaternion(std::sqrt(1.0003f), 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(p.IsValid());
    p.frame.rotation = Quaternion(std::sqrt(1.0001f), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(p.IsValid());
    p.frame.origin.x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(p.IsValid());
}

TEST_F(PositionFixture, assigningFromAPointShouldGiveTheIdentityOrientation)
{
    CellPoint point(OutsideAt(4, 5));
    point.offset = Vec3(1.0f, 2.0f, 3.0f);
    Position p = OutsideAt(1, 1);
    p.frame.rotation = Quaternion(0.0f, 1.0f, 0.0f, 0.0f);
    p.AssignLocation(point);
    EXPECT_EQ(p.blockX, 4);
    EXPECT_EQ(p.frame.origin, Vec3(1.0f, 2.0f, 3.0f));
    // A point has no orientation, so the old one is replaced by the identity and not kept.
    EXPECT_EQ(p.frame.rotation, Quaternion::Identity());

    Position rotated = OutsideAt(2, 2);
    rotated.frame.rotation = Quaternion(0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(CellPoint(rotated).GetRotation(), Quaternion::Identity());
}

TEST_F(PositionFixture, blockXYAndListShouldUseAllFiveFields)
{
    std::int32_t x = -1, y = -1;
    EXPECT_FALSE(Position().GetBlockXY(x, y));
    // A failed call leaves its outputs alone.
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(OutsideAt(7, 8).GetBlockXY(x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);

    CellLocationList list;
    EXPECT_EQ(list.Find(OutsideAt(1, 1)), -1);
    ASSERT_TRUE(list.Add(OutsideAt(1, 1)));
    ASSERT_TRUE(list.Add(OutsideAt(1, 2)));
    EXPECT_EQ(list.Find(OutsideAt(1, 2)), 1);
    Position inside = OutsideAt(1, 2);
    inside.cell = 5;
    // The blocks match, but the cell is part of the comparison too, so this is another location.
    EXPECT_EQ(list.Find(inside), -1);
}

TEST_F(PositionFixture, spheresShouldOverlapWhenCentresAreWithinBothRadii)
{
    CellSphere a, b;
    a.centre.CopyLocation(OutsideAt(1, 1));
    b.centre.CopyLocation(OutsideAt(2, 1));
    a.centre.offset = Vec3(150.0f, 0.0f, 0.0f);
    b.centre.offset = Vec3(5.0f, 0.0f, 0.0f);
    a.radius = 10.0f;
    b.radius = 5.0f;
    // Across the block border the centres are 160 + 5 - 150 = 15 apart, equal to 10 + 5. Touching
    // counts as overlap; with 4.9 the sum of 14.9 falls short.
    EXPECT_TRUE(a.Overlaps(b));
    b.radius = 4.9f;
    EXPECT_FALSE(a.Overlaps(b));
}

} // namespace
