// Position, location and location-with-offset natives (classes 160 to 164, 2811): what each
// passes to the position layer and returns, the location tests by table, and the parser's
// messages for texts a player typed.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cmath>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/natives/math/PositionNatives.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;

// Builds an outdoor position in region 1, which the region size table below finds valid while 0, 2
// and 16 are refused. The origin is relative to the block, so origin x 10 in block 5 lies at 5 *
// 160 + 10 = 810 globally.
Position Outside(std::uint8_t bx, std::uint8_t by, Vec3 origin = Vec3())
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.frame.origin = origin;
    return p;
}

// Wraps plain values in script objects of the matching type and hands back their handles, so a
// test passes a native the same kind of argument a script would. Payload reads the object behind a
// handle again after the call.
class PositionNatives : public ScriptNativeFixture {
protected:
    void TearDown() override
    {
        // The region mask and the region service are global and outlive a single test. The map
        // coordinate test installs a service that is a local object, so a pointer left in place
        // would dangle when the next test used it.
        ValidRegionMask = 1;
        SetRegionService(nullptr);
        ScriptNativeFixture::TearDown();
    }
    ScriptHandle NewPosition(const Position& p) { return NewValue(kPositionType, p); }
    ScriptHandle NewLocation(const CellLocation& l) { return NewValue(kCellLocationType, l); }
    ScriptHandle NewVec(const Vec3& v) { return NewValue(kVec3Type, v); }
    // Returns a reference into the script object, not a copy. Tests use it to see what a native
    // wrote in place, and also to change an input between two calls.
    static Position& PositionOf(ScriptHandle h) { return Payload<Position>(h); }
    // Reads the result of the last Call, so it must be used before another native runs. Non-zero
    // counts as true.
    bool BoolResult() const { return Result().value != 0; }
};

// A failed test of a location is an ordinary answer: the native still returns Done and puts false
// in the result. Error is kept for arguments of the wrong kind.
TEST_F(PositionNatives, locationTestsFollowValidityCellAndInstance)
{
    CellLocation valid;
    valid.region = 1;
    valid.blockX = 3;
    valid.blockY = 4;
    valid.cell = CellOutside;
    // The three locations share region and blocks and differ in the cell alone, so a changed
    // answer can come from nothing else.
    CellLocation inside = valid;
    inside.cell = 0x0105;
    CellLocation noCell = valid;
    noCell.cell = CellInvalid;
    auto withInstance = [&](std::uint16_t i) {
        CellLocation l = valid;
        l.instance = i;
        return l;
    };
    // Member 7 asks for validity, 10 for an outdoor cell and 11 for an indoor one; a location
    // without a cell fails all three. Members 19, 20 and 21 split the instance numbers: 0, then 1
    // to 2047, then 2048 to 4095. The rows sit on both sides of each border, and 4096 belongs to
    // neither 20 nor 21.
    const struct {
        std::uint32_t member;
        CellLocation location;
        bool expected;
    } cases[] = {
        {7, valid, true},          {7, noCell, false},         {7, CellLocation(), false},
        {10, valid, true},         {10, inside, false},        {10, noCell, false},
        {11, inside, true},        {11, valid, false},         {11, noCell, false},
        {19, withInstance(0), true}, {19, withInstance(1), false},
        {20, withInstance(1), true}, {20, withInstance(2047), true}, {20, withInstance(2048), false},
        {21, withInstance(2048), true}, {21, withInstance(4095), true}, {21, withInstance(4096), false},
        {20, withInstance(4096), false}, {20, withInstance(0), false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, c.member), {Handle(NewLocation(c.location))}));
        EXPECT_EQ(c.expected, BoolResult()) << c.member << " cell " << c.location.cell << " instance "
                                            << c.location.instance;
    }
}

// The class 161 natives take a plain location, a position or an offset location. Member 17 reads
// the instance, 18 sets it and 22 puts it back to 0; the last two change the object behind the
// handle.
TEST_F(PositionNatives, locationNativesServePositionsAndOffsetLocationsToo)
{
    const ScriptHandle position = NewPosition(Outside(10, 20));
    CellPoint point;
    point.CopyLocation(Outside(10, 20));
    point.instance = 3000;
    const ScriptHandle offsetLocation = NewValue(kCellPointType, point);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 17), {Handle(offsetLocation)}));
    EXPECT_EQ(3000, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 18), {Handle(position), Int(7)}));
    EXPECT_EQ(7, PositionOf(position).instance);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 22), {Handle(position)}));
    EXPECT_EQ(0, PositionOf(position).instance);
    // A vector is not a location.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(161, 7), {Handle(NewVec(Vec3()))}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PositionNatives, sameBlockComparisonsHonourTheInstanceFlag)
{
    Position a = Outside(5, 6);
    // Same block as a but 30 units along x, so the comparisons also show that the place inside the
    // block does not count.
    Position b = Outside(5, 6, Vec3(30.0f, 0.0f, 0.0f));
    b.instance = 9;
    const ScriptHandle ha = NewPosition(a);
    const ScriptHandle hb = NewPosition(b);
    // The third argument says whether instances may differ. With a left at its own instance and b
    // at 9, member 6 answers false without the flag and true with it.
    const struct {
        std::uint32_t member;
        bool anyInstance;
        bool expected;
    } cases[] = {{6, false, false}, {6, true, true}, {23, true, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, c.member), {Handle(ha), Handle(hb), Int(c.anyInstance)}));
        EXPECT_EQ(c.expected, BoolResult()) << c.member;
    }
    // The order matters from here. Member 2 must see the differing instances first, because member
    // 1 then copies b's location into a, instance 9 included, and the comparison by member 28
    // holds only after that copy.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 2), {Handle(ha), Handle(hb)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 1), {Handle(ha), Handle(hb)}));
    EXPECT_EQ(9, PositionOf(ha).instance);
    EXPECT_EQ(Vec3(), PositionOf(ha).frame.origin); // the offset is not part of the location
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 28), {Handle(ha), Handle(hb)}));
    EXPECT_TRUE(BoolResult());
}

// A block is 160 units wide, so a lies at x = 5 * 160 + 10 = 810 and b at 6 * 160 = 960. The
// distance is 150 and its square 22500.
TEST_F(PositionNatives, distancesCountWholeBlocks)
{
    const ScriptHandle a = NewPosition(Outside(5, 5, Vec3(10.0f, 0.0f, 0.0f)));
    const ScriptHandle b = NewPosition(Outside(6, 5, Vec3(0.0f, 0.0f, 0.0f)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 8), {Handle(a), Handle(b)}));
    EXPECT_FLOAT_EQ(150.0f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 9), {Handle(a), Handle(b)}));
    EXPECT_FLOAT_EQ(22500.0f, Result().AsFloat());
    // The offset runs from the first argument to the second, which makes x positive here. The
    // result slot holds the handle of a vector object, hence the lookup through Payload.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 3), {Handle(a), Handle(b)}));
    EXPECT_EQ(Vec3(150.0f, 0.0f, 0.0f), Payload<Vec3>(Result().AsInt()));
}

TEST_F(PositionNatives, blockReferencesAndRegionSizesAreWrittenThroughReferences)
{
    // -7 can be neither a block coordinate nor a size, so a slot that still holds it was not
    // written.
    StackSlot(0) = Int(-7);
    StackSlot(1) = Int(-7);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 15), Slots{Handle(NewPosition(Outside(12, 34)))} + StackRef(0) + StackRef(1)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(12, StackSlot(0).AsInt());
    EXPECT_EQ(34, StackSlot(1).AsInt());

    // For a position with no valid location, member 15 answers false and leaves the slots alone,
    // so a script keeps whatever its variables held before.
    StackSlot(0) = Int(-7);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 15), Slots{Handle(NewPosition(Position()))} + StackRef(0) + StackRef(1)));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(-7, StackSlot(0).AsInt());

    // The size query behaves differently on failure: it writes 0 to both references. Region 1
    // comes first and leaves 255 in the slots, so the zeros expected for region 2 must come from
    // that call.
    const struct {
        std::int32_t region;
        bool ok;
        std::int32_t size;
    } regions[] = {{1, true, 255}, {2, false, 0}, {0, false, 0}, {16, false, 0}};
    for (const auto& r : regions) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(2811, 1), Slots{Int(r.region)} + StackRef(2) + StackRef(3)));
        EXPECT_EQ(r.ok, BoolResult()) << r.region;
        EXPECT_EQ(r.size, StackSlot(2).AsInt());
        EXPECT_EQ(r.size, StackSlot(3).AsInt());
    }
    // A reference beyond the native's own frame is refused before anything is written.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(2811, 1), Slots{Int(1)} + StackRef(4000) + StackRef(3)));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PositionNatives, setOutsideRefusesBadRegionsAndBlocks)
{
    const ScriptHandle h = NewLocation(CellLocation());
    // With 255 blocks to a side, the valid coordinates are 0 to 254. That makes 254 the last one
    // accepted and 255 the first refused. -1 must be refused as an integer, before it could be
    // narrowed to a byte.
    const struct {
        std::int32_t region, x, y;
        bool ok;
    } cases[] = {{1, 0, 254, true}, {1, 255, 0, false}, {2, 1, 1, false}, {1, -1, 3, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 16), {Handle(h), Int(c.region), Int(c.x), Int(c.y)}));
        EXPECT_EQ(c.ok, BoolResult()) << c.x;
    }
    // All rows share one location object. The values of the first row, 0 and 254, must survive the
    // three refused calls after it, which shows that a refusal changes nothing.
    const CellLocation& l = Payload<CellLocation>(h);
    EXPECT_EQ(0, l.blockX);
    EXPECT_EQ(254, l.blockY);
    EXPECT_EQ(CellOutside, l.cell);
}

TEST_F(PositionNatives, octantCodeNamesSideFrontAndHeightBand)
{
    const ScriptHandle self = NewPosition(Outside(5, 5, Vec3(50.0f, 50.0f, 0.0f)));
    // The code combines one bit from each of three groups. For a self facing +y, 16 means x at or
    // above its own and 8 below; 32 means ahead or level and 64 behind. The height bits fit thirds
    // of the 3.0 passed in: 2.5 gives 1, 1.5 gives 2, and 0.5 or anything lower gives 4. The first
    // row shows that a zero difference in x and y falls to 16 and 32.
    const struct {
        Vec3 other;
        std::int32_t expected;
    } cases[] = {
        {Vec3(50.0f, 50.0f, 2.5f), 16 | 32 | 1}, {Vec3(40.0f, 60.0f, 0.5f), 8 | 32 | 4},
        {Vec3(60.0f, 40.0f, 1.5f), 16 | 64 | 2}, {Vec3(40.0f, 40.0f, -3.0f), 8 | 64 | 4},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done,
                  Call(MakeNativeId(160, 5), {Handle(self), Float(3.0f), Handle(NewPosition(Outside(5, 5, c.other)))}));
        EXPECT_EQ(c.expected, Result().AsInt()) << c.other.x << "," << c.other.y << "," << c.other.z;
    }
}

// One position is carried through all the steps, so each expected origin builds on the one before:
// (1, 2, 3), then (2, 2, 3), then (3, 3, 4), then (7, 8, 9). Moving or removing a step changes the
// numbers after it.
TEST_F(PositionNatives, framesHeadingsAndOriginsAreSetAndCombined)
{
    const ScriptHandle h = NewPosition(Outside(5, 5, Vec3(1.0f, 2.0f, 3.0f)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 17), {Handle(h), Handle(NewValue(kHeadingType, Heading(90.0f)))}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 7), {Handle(h)}));
    EXPECT_NEAR(90.0f, Payload<Heading>(Result().AsInt()).GetDegrees(), 1e-3f);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 18), {Handle(h)}));
    EXPECT_NEAR(90.0f, Payload<Heading>(Result().AsInt()).GetDegrees(), 1e-3f);
    // Facing east, the local forward axis is global +x.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 15), {Handle(h)}));
    EXPECT_TRUE(Payload<Vec3>(Result().AsInt()).ApproxEquals(Vec3(1.0f, 0.0f, 0.0f)));

    const ScriptHandle v = NewVec(Vec3(0.0f, 10.0f, 0.0f));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 9), {Handle(h), Handle(v)}));
    // Member 9 turns a local point into a global one and overwrites the vector it was given.
    // Facing east, 10 units forward become +10 in x, so the result is x = 800 + 1 + 10 = 811 and y
    // = 802.
    EXPECT_TRUE(Payload<Vec3>(v).ApproxEquals(Vec3(5 * 160 + 1 + 10, 5 * 160 + 2, 3.0f))) << Payload<Vec3>(v).x;

    // Combining with a frame one unit ahead moves the origin along the facing.
    const Frame step(Vec3(0.0f, 1.0f, 0.0f), Quaternion::Identity());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 10), {Handle(h), Handle(NewValue(kFrameType, step))}));
    EXPECT_TRUE(PositionOf(h).frame.origin.ApproxEquals(Vec3(2.0f, 2.0f, 3.0f)));

    // Member 16 adds the vector along the global axes. Had it been turned by the east facing
    // first, (1, 1, 1) would have become (1, -1, 1) and y would have ended at 1 instead of 3.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 16), {Handle(h), Handle(NewVec(Vec3(1.0f, 1.0f, 1.0f)))}));
    EXPECT_TRUE(PositionOf(h).frame.origin.ApproxEquals(Vec3(3.0f, 3.0f, 4.0f)));
    // The first three components of the colour become x, y and z of the origin. The fourth has no
    // place in it.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(163, 2), {Handle(h), Handle(NewValue(kColorType, Color(7, 8, 9, 1)))}));
    EXPECT_EQ(Vec3(7.0f, 8.0f, 9.0f), PositionOf(h).frame.origin);

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 13), {Handle(h), Handle(NewValue(kQuaternionType, Quaternion()))}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 19), {Handle(h), Handle(NewValue(kHeadingType, Heading(180.0f)))}));
    EXPECT_NEAR(180.0f, PositionOf(h).frame.GetHeading().GetDegrees(), 1e-3f);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 4), {Handle(h)}));
    // Compared exactly rather than with a tolerance, since the native returns the stored frame and
    // not a computed one.
    EXPECT_EQ(PositionOf(h).frame, Payload<Frame>(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 14), {Handle(h)}));
    EXPECT_EQ(PositionOf(h).frame.rotation, Payload<Quaternion>(Result().AsInt()));
}

TEST_F(PositionNatives, bearingIsRelativeToTheFacing)
{
    const ScriptHandle self = NewPosition(Outside(5, 5, Vec3(80.0f, 80.0f, 0.0f)));
    // Bearings grow clockwise from the facing: ahead is 0, east 90 and west 270. Height plays no
    // part, so a point straight above gives 0. The third row crosses a block border: x = 960
    // against 880, 80 units to the east.
    const struct {
        Position other;
        float degrees;
    } cases[] = {
        {Outside(5, 5, Vec3(80.0f, 80.0f, 9.0f)), 0.0f}, // the same point
        {Outside(5, 5, Vec3(80.0f, 90.0f, 0.0f)), 0.0f},
        {Outside(6, 5, Vec3(0.0f, 80.0f, 0.0f)), 90.0f},
        {Outside(5, 5, Vec3(70.0f, 80.0f, 0.0f)), 270.0f},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 6), {Handle(self), Handle(NewPosition(c.other))}));
        EXPECT_NEAR(c.degrees, Payload<Heading>(Result().AsInt()).GetDegrees(), 1e-3f);
    }
    // Turned to face east, a point to the east lies straight ahead.
    PositionOf(self).frame.SetHeading(Heading(90.0f));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 6), {Handle(self), Handle(NewPosition(cases[2].other))}));
    const float d = Payload<Heading>(Result().AsInt()).GetDegrees();
    // 90 - 90 may round to slightly below zero, which wraps to just under 360. Both ends of the
    // circle therefore count as straight ahead.
    EXPECT_TRUE(d < 1e-3f || d > 360.0f - 1e-3f) << d;
}

TEST_F(PositionNatives, relativeFrameAndLocalVectors)
{
    Position self = Outside(5, 5, Vec3(10.0f, 10.0f, 0.0f));
    self.frame.SetHeading(Heading(90.0f));
    const ScriptHandle h = NewPosition(self);
    const Position other = Outside(6, 5, Vec3(10.0f, 10.0f, 5.0f));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 12), {Handle(h), Handle(NewPosition(other))}));
    const Frame& relative = Payload<Frame>(Result().AsInt());
    // In global terms other lies at (970, 810, 5) and self at (810, 810, 0), a difference of (160,
    // 0, 5). Seen by someone facing east, those 160 units are straight ahead, so they move from x
    // to y.
    EXPECT_TRUE(relative.origin.ApproxEquals(Vec3(0.0f, 160.0f, 5.0f))) << relative.origin.x << " " << relative.origin.y;
    // Member 8 turns a global direction into a local one: global +x is forward, or local +y, for a
    // position that faces east. Being a direction, it is not shifted by the origin.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 8), {Handle(h), Handle(NewVec(Vec3(1.0f, 0.0f, 0.0f)))}));
    EXPECT_TRUE(Payload<Vec3>(Result().AsInt()).ApproxEquals(Vec3(0.0f, 1.0f, 0.0f)));
}

TEST_F(PositionNatives, defaultsAndLocationParts)
{
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 11), Slots(1, Int(0)), 0));
    // A new position has no valid location, yet its rotation is the identity, so its frame can be
    // used for rotations at once.
    EXPECT_FALSE(PositionOf(Result().AsInt()).IsLocationValid());
    EXPECT_EQ(Quaternion::Identity(), PositionOf(Result().AsInt()).frame.rotation);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 12), {}));
    EXPECT_FALSE(Payload<CellLocation>(Result().AsInt()).IsLocationValid());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(162, 3), {}));
    EXPECT_EQ(Vec3(), Payload<CellPoint>(Result().AsInt()).offset);

    Position p = Outside(7, 8, Vec3(1.0f, 2.0f, 3.0f));
    p.instance = 2;
    const ScriptHandle h = NewPosition(p);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 13), {Handle(h)}));
    const CellLocation& part = Payload<CellLocation>(Result().AsInt());
    EXPECT_EQ(7, part.blockX);
    EXPECT_EQ(2, part.instance);
    // Member 13 keeps the block and the instance but drops the cell, so its result names a block
    // and not a place inside it.
    EXPECT_EQ(CellInvalid, part.cell);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 5), {Handle(h)}));
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), Payload<Vec3>(Result().AsInt()));
    // The second word: block x, block y, then the cell in the high half.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 4), {Handle(h)}));
    // Block x 7 is the low byte and block y 8 the next, which gives 0x0807. The cell is widened to
    // 32 unsigned bits before the shift, so a high cell value cannot overflow a signed int.
    EXPECT_EQ(static_cast<std::int32_t>(0x00000807u | std::uint32_t{p.cell} << 16), Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(161, 14), {Handle(h)}));
    RefWString expected;
    p.ToWString(expected);
    EXPECT_EQ(std::u16string(expected.GetView()), ResultText());
}

TEST_F(PositionNatives, offsetLocationsCompareWithTolerance)
{
    // b differs from a by 0.0001 and c by 0.001 in x. The first counts as equal and the second
    // does not, so the tolerance must lie between the two.
    CellPoint a;
    a.CopyLocation(Outside(1, 1));
    a.offset = Vec3(1.0f, 1.0f, 1.0f);
    CellPoint b = a;
    b.offset = Vec3(1.0001f, 1.0f, 1.0f);
    CellPoint c = a;
    c.offset = Vec3(1.001f, 1.0f, 1.0f);
    const ScriptHandle ha = NewValue(kCellPointType, a);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(162, 2), {Handle(ha), Handle(NewValue(kCellPointType, b))}));
    EXPECT_TRUE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(162, 2), {Handle(ha), Handle(NewValue(kCellPointType, c))}));
    EXPECT_FALSE(BoolResult());
    // Unlike the plain location copy of class 161, this assignment carries the offset along.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(162, 1), {Handle(ha), Handle(NewValue(kCellPointType, c))}));
    EXPECT_EQ(c.offset, Payload<CellPoint>(ha).offset);
}

TEST_F(PositionNatives, positionsCopyCompareAndNormalize)
{
    // An origin x of 170 reaches past the 160 units of block 5. Normalizing moves the position to
    // block 6 and leaves 170 - 160 = 10, so the global point stays the same.
    const ScriptHandle a = NewPosition(Outside(5, 5, Vec3(170.0f, 10.0f, 0.0f)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(163, 1), {Handle(a)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(6, PositionOf(a).blockX);
    EXPECT_NEAR(10.0f, PositionOf(a).frame.origin.x, 1e-4f);

    const ScriptHandle b = NewPosition(Position());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 1), {Handle(b), Handle(a)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 2), {Handle(b), Handle(a)}));
    EXPECT_TRUE(BoolResult());
    // A height difference of 0.001 is enough to make two positions unequal. The copy by class 155
    // that follows must then bring the origins back together.
    PositionOf(b).frame.origin.z += 0.001f;
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 2), {Handle(b), Handle(a)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(155, 2), {Handle(b), Handle(a)}));
    EXPECT_EQ(PositionOf(a).frame.origin, PositionOf(b).frame.origin);
    const Frame f(Vec3(4.0f, 5.0f, 6.0f), Quaternion());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(160, 3), {Handle(b), Handle(NewValue(kFrameType, f))}));
    EXPECT_EQ(f, PositionOf(b).frame);
}

// The same target and message objects serve all rows. The first row moves the target to block 10,
// 20; the failing rows after it must leave it there, which the check after the loop confirms.
TEST_F(PositionNatives, typedPositionTextsParseOrComeBackWithTheParsersMessage)
{
    const ScriptHandle target = NewPosition(Outside(1, 1));
    const ScriptHandle message = NewString(u"");
    const struct {
        const char16_t* text;
        bool ok;
        const char16_t* message;
    } cases[] = {
        {u"bx10 by20 ox1.5", true, u""},
        {u"bx255 by0", false, u"Block coordinates [XFF] [Y00] are out of bounds for region 1!"},
        {u"q5 bx1", false, u"Unknown position member 'q'!"},
        {u"bx10 by20 c[", false, u"Unterminated member 'c'!"},
        {u"\u00e9\u4e2d bx1", false, nullptr}, // characters outside the ANSI code page
        {u"", false, u"Did not specify both X and Y block coordinates!"},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so a message left by an earlier row cannot pass for the one
        // expected now.
        Text(message) = RefWString(u"");
        const Position before = PositionOf(target);
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 2), {Handle(NewString(c.text)), Handle(target), Handle(message)}));
        EXPECT_EQ(c.ok, BoolResult());
        if (!c.ok) {
            EXPECT_TRUE(before == PositionOf(target));
            EXPECT_EQ(before.blockX, PositionOf(target).blockX);
        }
        if (c.message != nullptr) {
            EXPECT_EQ(std::u16string(c.message), TextOf(message)) << c.ok;
        } else {
            EXPECT_FALSE(TextOf(message).empty());
        }
    }
    EXPECT_EQ(10, PositionOf(target).blockX);

    // The text form reads back through the parser.
    const ScriptHandle text = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 7), {Handle(target), Handle(text)}));
    EXPECT_TRUE(BoolResult());
    // Starts from a default position, so whatever matches the target afterwards must have come
    // from the text and not from the copy's earlier state.
    const ScriptHandle copy = NewPosition(Position());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 2), {Handle(text), Handle(copy), Handle(message)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_TRUE(PositionOf(copy) == PositionOf(target));
}

// A region service with fixed numbers. GetMapProjection fills its outputs for any region but
// reports success for region 1 alone, so a caller has to go by the return value.
class OneProjection final : public RegionService {
public:
    bool GetLandcellSize(std::int32_t, float& size) override
    {
        size = 20.0f;
        return true;
    }
    bool GetMapProjection(std::int32_t region, std::uint32_t& ox, std::uint32_t& oy, float& vx, float& vy,
                          float& scale) override
    {
        ox = oy = 1000;
        vx = vy = 0.0f;
        scale = 0.1f;
        return region == 1;
    }
};

TEST_F(PositionNatives, mapCoordinatesFillBothStringInfos)
{
    const ScriptHandle ns = NewEmpty(kStringInfoType);
    const ScriptHandle ew = NewEmpty(kStringInfoType);
    const ScriptHandle p = NewPosition(Outside(100, 150));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 1), {Handle(p), Handle(ns), Handle(ew)}));
    // With no service installed, the native still finishes with Done and reports false. The same
    // objects are used again below, so the later success shows that the failed call did not spoil
    // them.
    EXPECT_FALSE(BoolResult()); // no projection for the region
    OneProjection regions;
    // The service is handed over as a plain pointer, so the local object has to outlive the calls
    // below. TearDown clears the pointer.
    SetRegionService(&regions);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 1), {Handle(p), Handle(ns), Handle(ew)}));
    EXPECT_TRUE(BoolResult());
    for (const ScriptHandle h : {ns, ew}) {
        const StringInfo& info = Payload<StringInfo>(h);
        EXPECT_EQ(0x08D46694u, info.GetToken());
        ASSERT_NE(nullptr, info.FindVariable(21405));
        ASSERT_NE(nullptr, info.FindVariable(18658));
    }
    // The last argument is a position where a string info is needed, and the wrong type ends in
    // Error instead of a false result.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(164, 1), {Handle(p), Handle(ns), Handle(p)}));
    EXPECT_TRUE(FrameUntouched());
}

// Walks the registered rows themselves, so a native added to the table is covered without a change
// here.
TEST_F(PositionNatives, everyRowRefusesDeadHandles)
{
    for (const NativeRow& row : PositionNativeRows()) {
        const std::uint32_t cls = NativeClassOf(row.id);
        // These natives take no object: three create default values and class 2811 works on a
        // region number, so a dead handle means nothing to them. A new native without a handle
        // argument has to be added to this list, or the loop will expect an Error from it.
        const bool isStatic = row.id == MakeNativeId(160, 11) || row.id == MakeNativeId(161, 12) ||
                              row.id == MakeNativeId(162, 3) || cls == 2811;
        if (isStatic) continue;
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(8, Handle(-1)))) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(8, Handle(-1)), 0)) << std::hex << row.id;
    }
}

} // namespace
