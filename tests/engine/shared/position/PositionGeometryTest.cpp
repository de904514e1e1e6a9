/*
 * Checks the arithmetic on positions, which consist of a block, an offset inside it and a frame:
 * moving offsets into their block, vectors and distances across blocks, landcell numbers,
 * interpolation, and volumes built on positions. Blocks are 160 units wide, and most expected
 * values follow from that width. Cell resolution also depends on a locator in the process-wide
 * service registry, so its tests run in a fixture that resets the registry before and after.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/position/PositionVolumes.h"

namespace {

// Builds an outside position in region 1, instance 0. The offset is set directly and not
// normalised, so tests can start from one that lies beyond the block.
Position AtPosition(int x, int y, Vec3 offset = Vec3())
{
    Position p;
    EXPECT_TRUE(p.SetOutside(1, x, y, 0));
    p.frame.origin = offset;
    return p;
}

// Offset and block describe the x axis; the test holds y at block 5, offset 20.
struct NormalizeCase {
    float offset;
    int block;
    bool clamp;
    bool ok;
    float expectedOffset;
    int expectedBlock;
};

TEST(PositionGeometry, normalizeShouldMoveTheOffsetIntoItsBlock)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 170 in block 10 is 160 + 10, so it becomes 10 in block 11, and 480 in block 3 is three whole
    // blocks, giving block 6. Block 254 is the last one: without clamping the step is refused and
    // nothing changes, with clamping the offset stops just below 160. At block 0 clamping stops at
    // 0.
    const NormalizeCase cases[] = {
        {170.0f, 10, false, true, 10.0f, 11},
        {-0.5f, 10, false, true, 159.5f, 9},
        {170.0f, 254, false, false, 170.0f, 254},
        {170.0f, 254, true, true, 159.9998f, 254},
        {-1.0f, 0, true, true, 0.0f, 0},
        {-1.0f, 0, false, false, -1.0f, 0},
        {-1e-6f, 10, false, true, 0.0f, 10}, // the remainder rounds to exactly 160
        {480.0f, 3, false, true, 0.0f, 6},
        // Non-finite and huge offsets are no block step: refused, nothing changes.
        {inf, 10, false, false, inf, 10},
        {-inf, 10, true, false, -inf, 10},
        {1e30f, 10, true, false, 1e30f, 10},
    };
    for (const NormalizeCase& c : cases) {
        Position p = AtPosition(c.block, 5, Vec3(c.offset, 20.0f, 7.0f));
        EXPECT_EQ(p.Normalize(c.clamp), c.ok) << c.offset << " in " << c.block;
        // The comparison is exact on purpose: it holds for infinities too, and shows that a
        // refused offset is not altered even slightly.
        EXPECT_EQ(p.frame.origin.x, c.expectedOffset) << c.offset << " in " << c.block;
        EXPECT_EQ(p.blockX, c.expectedBlock) << c.offset << " in " << c.block;
        EXPECT_EQ(p.frame.origin.y, 20.0f);
        EXPECT_EQ(p.frame.origin.z, 7.0f);
    }
}

TEST(PositionGeometry, normalizeShouldLeaveAnInfiniteYWithoutTouchingX)
{
    // The x offset alone would be a valid step to block 11, so both axes must be checked before
    // either is written.
    Position p = AtPosition(10, 10, Vec3(170.0f, std::numeric_limits<float>::infinity(), 0.0f));
    EXPECT_FALSE(p.Normalize(true));
    EXPECT_EQ(p.blockX, 10);
    EXPECT_EQ(p.frame.origin.x, 170.0f);
}

TEST(PositionGeometry, normalizeShouldLeaveUnknownRegionsAlone)
{
    Position p = AtPosition(10, 10, Vec3(170.0f, 0.0f, 0.0f));
    // Region 3 is not a valid region here. Normalize reports success yet leaves the offset of 170
    // beyond the block width, so true does not always mean that the offset was reduced.
    p.region = 3;
    EXPECT_TRUE(p.Normalize(false));
    EXPECT_EQ(p.blockX, 10);
    EXPECT_EQ(p.frame.origin.x, 170.0f);
}

// Lives on the stack: Release just counts down and never deletes. The answer flag switches between
// finding a cell and refusing, and calls counts both outcomes.
class FakeCellLocator final : public CellLocator {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_CellLocator || iid == IID_Base) {
            *out = static_cast<CellLocator*>(this);
            // The caller receives its own reference with the pointer, as COM requires.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    bool FindCell(const Position&, std::uint16_t& cell) override
    {
        ++calls;
        // A refusal leaves the cell argument untouched.
        if (!answer) return false;
        cell = 0x123;
        return true;
    }
    std::uint32_t refs = 1;
    int calls = 0;
    bool answer = true;
};

// The registry is shared by the whole process and may point to a locator on a test's stack, so it
// is emptied even after a test that failed halfway.
class CellResolution : public ::testing::Test {
protected:
    void SetUp() override { ServiceRegistry::ResetForTesting(); }
    void TearDown() override { ServiceRegistry::ResetForTesting(); }
};

TEST_F(CellResolution, anUnresolvedCellShouldAskTheLocator)
{
    Position p = AtPosition(3, 4);
    p.cell = CellUnresolved;
    EXPECT_FALSE(p.Normalize(false)); // no service registered
    EXPECT_EQ(p.cell, CellUnresolved);

    FakeCellLocator locator;
    ASSERT_EQ(ServiceRegistry::Get()->Register(CLSID_CellLocator, &locator), S_OK);
    locator.answer = false;
    EXPECT_FALSE(p.Normalize(false));
    EXPECT_EQ(p.cell, CellUnresolved);
    locator.answer = true;
    EXPECT_TRUE(p.Normalize(false));
    EXPECT_EQ(p.cell, 0x123);

    // The cell already has a number, but ResolveCell asks the locator anyway and overwrites it.
    p.cell = 0x55;
    EXPECT_TRUE(p.ResolveCell());
    EXPECT_EQ(p.cell, 0x123);
    // One refusal, one answer and the ResolveCell call. The first Normalize ran before a locator
    // was registered and is not counted.
    EXPECT_EQ(locator.calls, 3);
    // Must happen before the locator goes out of scope; the count of 1 afterwards shows that the
    // registry gave its reference back.
    ServiceRegistry::Get()->Unregister(CLSID_CellLocator);
    EXPECT_EQ(locator.refs, 1u);
}

TEST(PositionGeometry, vectorsShouldCrossBlocksButNotSpaces)
{
    const Position a = AtPosition(3, 4, Vec3(10.0f, 20.0f, 5.0f));
    const Position b = AtPosition(4, 4, Vec3(5.0f, 20.0f, 5.0f));
    // b is one block further in x, so the difference is 160 + 5 - 10 = 155.
    EXPECT_EQ(a.VectorTo(b), Vec3(155.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.DistanceTo(b), 155.0f);
    EXPECT_EQ(a.HorizontalDistanceTo(b), 155.0f);

    Position other = b;
    other.instance = 2;
    Vec3 d;
    EXPECT_FALSE(a.BlockDisplacement(other, d));
    // In another instance the call fails but still writes -2000 to the three components, so the
    // output must not be used without checking the result. An invalid position, by contrast,
    // succeeds with a zero displacement.
    EXPECT_EQ(d, Vec3(-2000.0f, -2000.0f, -2000.0f));
    EXPECT_TRUE(a.BlockDisplacement(Position(), d));
    EXPECT_EQ(d, Vec3());
    // A bare location contributes no offset.
    CellLocation loc;
    loc.CopyLocation(b);
    // Without b's offset the target is the corner of block 4: 160 - 10 = 150, 0 - 20 = -20 and 0 -
    // 5 = -5.
    EXPECT_EQ(a.VectorTo(loc), Vec3(150.0f, -20.0f, -5.0f));
}

// The same point is one no vector leads away from: the very same fields and offset, whatever
// the orientation; any field or offset that differs is another point.
TEST(PositionGeometry, theSamePointShouldBeOnlyOneWithNoVectorToIt)
{
    const Position a = AtPosition(3, 4, Vec3(10.0f, 20.0f, 5.0f));
    Position turned = a;
    turned.frame.rotation = Quaternion(0.70710678f, 0.0f, 0.0f, 0.70710678f);
    EXPECT_TRUE(a.SamePoint(a));
    EXPECT_TRUE(a.SamePoint(turned));
    Position other = a;
    other.frame.origin.z += 0.001f;
    EXPECT_FALSE(a.SamePoint(other));
    other = a;
    other.instance = 2;
    EXPECT_FALSE(a.SamePoint(other));
    // The same place seen from the next block is another point here, though no vector leads to it.
    Position seenFromNext = AtPosition(4, 4, Vec3(-150.0f, 20.0f, 5.0f));
    // -150 in block 4 is 160 - 150 = 10 in block 3, just where a lies.
    EXPECT_EQ(a.VectorTo(seenFromNext), Vec3());
    EXPECT_FALSE(a.SamePoint(seenFromNext));
}

TEST(PositionGeometry, landcellsShouldFollowBlocksAndOffsets)
{
    Position p = AtPosition(3, 4, Vec3(45.0f, 159.9f, 0.0f));
    std::int32_t x = -1, y = -1;
    ASSERT_TRUE(p.GetLandcellXY(x, y));
    // A block has 8 landcells of 20 units per side: 3 * 8 + 2 = 26 for offset 45, and 4 * 8 + 7 =
    // 39 for offset 159.9.
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 39);
    p.cell = 77;
    ASSERT_TRUE(p.GetLandcellXY(x, y));
    // With an inside cell the offset is left out, which gives the block's first landcell: 3 * 8 =
    // 24 and 4 * 8 = 32.
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 32);
    ASSERT_TRUE(Position().GetLandcellXY(x, y));
    EXPECT_EQ(x, 0);

    Position q;
    q.instance = 5;
    ASSERT_TRUE(q.SetFromLandcell(1, 26, 39));
    EXPECT_EQ(q.blockX, 3);
    EXPECT_EQ(q.blockY, 4);
    // The offset is the landcell's low corner, 2 * 20 = 40 and 7 * 20 = 140, not its centre. The
    // earlier instance is reset to 0 as well.
    EXPECT_EQ(q.frame.origin, Vec3(40.0f, 140.0f, 0.0f));
    EXPECT_EQ(q.cell, CellOutside);
    EXPECT_EQ(q.instance, 0);
    // 255 * 8 is the first landcell past block 254, the last valid one.
    EXPECT_FALSE(q.SetFromLandcell(1, 255 * 8, 0));
}

TEST(PositionGeometry, regionCoordinatesAndMarginsShouldUseTheOffset)
{
    const Position p = AtPosition(2, 3, Vec3(5.0f, 154.9f, 1.0f));
    Vec3 out(9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(p.GetRegionCoordinates(out));
    // 2 * 160 + 5 = 325 and 3 * 160 + 154.9 = 634.9; z is taken over as it is.
    EXPECT_EQ(out, Vec3(325.0f, 634.9f, 1.0f));
    EXPECT_FALSE(Position().GetRegionCoordinates(out));
    // The margin includes its edge: x is exactly 5, and y stays below 160 - 5 = 155. An offset of
    // 4.9 already fails.
    EXPECT_TRUE(p.IsWithinBlockMargin(5.0f));
    EXPECT_FALSE(AtPosition(2, 3, Vec3(4.9f, 100.0f, 0.0f)).IsWithinBlockMargin(5.0f));
    EXPECT_FALSE(Position().IsWithinBlockMargin(0.0f));
}

TEST(PositionGeometry, interpolationShouldWorkInTheFirstPositionsBlock)
{
    const Position a = AtPosition(3, 3, Vec3(150.0f, 10.0f, 0.0f));
    const Position b = AtPosition(4, 3, Vec3(10.0f, 10.0f, 4.0f));
    Position m;
    // An unusual orientation set beforehand shows that Interpolate leaves the target's rotation
    // alone here.
    m.frame.rotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    m.Interpolate(a, b, 0.5f);
    EXPECT_EQ(m.blockX, 3);
    // Seen from block 3, b lies at x = 170, so halfway from 150 is 160. That is the block's width,
    // yet the result stays in block 3 and is not normalised.
    EXPECT_EQ(m.frame.origin, Vec3(160.0f, 10.0f, 2.0f));
    EXPECT_EQ(m.frame.rotation, Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(PositionGeometry, framesShouldTransferBetweenPositions)
{
    Position a = AtPosition(3, 3, Vec3(10.0f, 10.0f, 0.0f));
    Position b = AtPosition(4, 3, Vec3(0.0f, 0.0f, 0.0f));
    b.frame.SetHeading(Heading(90.0f)); // b's +y points along world +x
    const Vec3 q = a.TransformPointFrom(b, Vec3(0.0f, 1.0f, 0.0f));
    // b's origin seen from a is 160 - 10 = 150 in x and 0 - 10 = -10 in y. The turned unit step
    // adds 1 along x, giving 151.
    EXPECT_TRUE(q.ApproxEquals(Vec3(151.0f, -10.0f, 0.0f), 0.001f)) << q.x << " " << q.y;
    const Frame f = a.RelativeFrame(b);
    EXPECT_TRUE(f.origin.ApproxEquals(Vec3(150.0f, -10.0f, 0.0f), 0.001f));
    EXPECT_TRUE(Quaternion::ApproxEqual(f.rotation, b.frame.rotation));
}

TEST(PositionGeometry, cylindersShouldMeasureTheGapBetweenThem)
{
    const Position a = AtPosition(1, 1, Vec3(0.0f, 0.0f, 0.0f));
    float d = -1.0f;
    ASSERT_TRUE(CylinderDistance(a, 1.0f, 2.0f, AtPosition(1, 1, Vec3(1.5f, 0.0f, 1.0f)), 1.0f, 2.0f, d));
    // The centres are 1.5 apart, less than the radii's sum of 2, and the height ranges 0 to 2 and
    // 1 to 3 overlap.
    EXPECT_EQ(d, 0.0f);
    ASSERT_TRUE(CylinderDistance(a, 1.0f, 2.0f, AtPosition(1, 1, Vec3(5.0f, 0.0f, 6.0f)), 1.0f, 2.0f, d));
    EXPECT_FLOAT_EQ(d, 5.0f); // gap 3 across, 4 up
    ASSERT_TRUE(CylinderDistanceWithOffsets(a, Vec3(), 1.0f, 2.0f, a, Vec3(5.0f, 0.0f, 0.0f), 1.0f, 2.0f, d));
    // The heights coincide, so only the gap across counts: 5 - 1 - 1 = 3.
    EXPECT_FLOAT_EQ(d, 3.0f);
    EXPECT_FALSE(CylinderDistance(a, 1.0f, 1.0f, Position(), 1.0f, 1.0f, d));
    // A failed call overwrites the earlier 3 with 0, so the result must be checked before a
    // distance of 0 is read as contact.
    EXPECT_EQ(d, 0.0f);
}

TEST(PositionGeometry, segmentsShouldCollectTheBlocksTheyCross)
{
    CellLocationList diagonal;
    ASSERT_TRUE(
        CollectBlocksAlongSegment(AtPosition(3, 3, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(4, 4, Vec3(80.0f, 80.0f, 0.0f)), diagonal));
    // The line runs exactly through the corner where four blocks meet; the count must be three,
    // not two or four.
    EXPECT_EQ(diagonal.Count(), 3u);

    CellLocationList row;
    ASSERT_TRUE(CollectBlocksAlongSegment(AtPosition(0, 0, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(5, 0, Vec3(80.0f, 80.0f, 0.0f)), row));
    ASSERT_EQ(row.Count(), 6u);
    // Looks for the blocks one by one, so the order in the list is left open. The probes have zero
    // offset, which Find does not compare.
    for (int x = 0; x < 6; ++x)
        EXPECT_GE(row.Find(AtPosition(x, 0)), 0) << x;

    EXPECT_TRUE(SegmentCrossesBlock(AtPosition(0, 0, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(2, 0, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(1, 0)));
    // The segment stays at y = 80 in row 0, so it never reaches row 1.
    EXPECT_FALSE(SegmentCrossesBlock(AtPosition(0, 0, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(2, 0, Vec3(80.0f, 80.0f, 0.0f)), AtPosition(1, 1)));
    CellLocationList none;
    EXPECT_FALSE(CollectBlocksAlongSegment(AtPosition(0, 0), Position(), none));
}

TEST(PositionGeometry, boxesAndPlanesShouldFollowPositions)
{
    const BoundingBox box(Vec3(-1.0f, -1.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f));
    const Position owner = AtPosition(3, 3, Vec3(150.0f, 10.0f, 0.0f));
    const Position other = AtPosition(4, 3, Vec3(3.0f, 10.0f, 0.0f));
    // Seen from the owner's block, the other point is at 160 + 3 = 163, which is 13 from the
    // owner. The box reaches 1 of that, leaving 12, or 144 squared.
    EXPECT_FLOAT_EQ(BoxDistanceSquaredBetween(box, owner, other), 144.0f);
    EXPECT_FLOAT_EQ(BoxDistanceBetween(box, owner, other), 12.0f);

    Position turned = AtPosition(1, 1);
    turned.frame.SetHeading(Heading(90.0f));
    const Plane plane = PlaneInFrameOf(Plane(Vec3(1.0f, 0.0f, 0.0f), 2.0f), turned);
    // The world plane is expressed in the turned frame. Heading 90 points the frame's +y along
    // world +x, so a normal of world +x becomes local +y; the origin is zero, so d stays 2.
    EXPECT_TRUE(plane.normal.ApproxEquals(Vec3(0.0f, 1.0f, 0.0f), 0.001f));
    EXPECT_EQ(plane.d, 2.0f);
}

} // namespace
