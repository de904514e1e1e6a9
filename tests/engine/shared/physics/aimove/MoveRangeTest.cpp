/*
 * Checks the distance band of a move: how a distance is classified against it, how a step is cut
 * at its edges, and how it is written as text and to an archive. It also covers the tracker that
 * decides whether a mover or target has moved far enough to matter, and the area lookup for a
 * position. At supplies the points, which differ in their frame origin alone, so the distances can
 * be read straight from the arguments.
 */
#include "engine/shared/physics/aimove/MoveRange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"

namespace {

TargetDescriptor At(float x, float y = 0.0f)
{
    Position p;
    p.SetOutside(1, 10, 10, 0);
    p.frame.origin = Vec3(x, y, 0);
    TargetDescriptor d(p);
    return d;
}

} // namespace

struct RangeCase {
    float distance;
    std::uint32_t code;
};

class MoveRangeCheck : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MoveRangeCheck, classifiesWithSlackAtTheBandsEdges)
{
    const MoveToParams range(2.0f, 5.0f);
    std::uint32_t code = 0;
    const bool in = range.CheckRange(At(0), At(GetParam().distance), code);
    EXPECT_EQ(GetParam().code, code);
    // The return value has to agree with the code: true exactly when the code is kInRange.
    EXPECT_EQ(GetParam().code == MoveToParams::kInRange, in);
}

// The band 2 to 5 is widened by a little over 0.0002 at both ends. 1.9998 and 5.0002 still count
// as inside, while 1.9997 gives 3 (too near) and 5.0003 gives 2 (too far).
INSTANTIATE_TEST_SUITE_P(Distances, MoveRangeCheck,
                         ::testing::Values(RangeCase{1.9998f, 1}, RangeCase{5.0002f, 1}, RangeCase{1.9997f, 3},
                                           RangeCase{5.0003f, 2}, RangeCase{3.0f, 1}));

TEST(MoveRange, radiiAndOffsetCountInTheCheck)
{
    MoveToParams range(0.0f, 1.0f);
    TargetDescriptor mover = At(0);
    TargetDescriptor target = At(3);
    target.radius = 1.5f;
    mover.radius = 0.6f;
    std::uint32_t code = 0;
    EXPECT_TRUE(range.CheckRange(mover, target, code)); // 3 - 1.5 - 0.6 = 0.9
    // The offset shifts the target 2 units further away: 5 - 1.5 - 0.6 = 2.9, beyond the maximum
    // of 1.
    range.offset = Vec3(2, 0, 0);
    EXPECT_FALSE(range.CheckRange(mover, target, code));
    EXPECT_EQ(2u, code);
}

TEST(MoveRange, clipStepStopsAnApproachAtTheFarEdge)
{
    const MoveToParams range(0.0f, 5.0f);
    // The full step would end at distance 4, inside the band. It is scaled to 5 units so that the
    // mover stops on the far edge at 5.
    Vec3 step(6, 0, 0);
    range.ClipStep(At(0), At(10), false, step);
    EXPECT_NEAR(6.0f * 5.0f / 6.0f, step.x, 1e-4f);
    Vec3 shortStep(1, 0, 0); // ends at 9: still outside, untouched
    range.ClipStep(At(0), At(10), false, shortStep);
    EXPECT_FLOAT_EQ(1.0f, shortStep.x);
}

TEST(MoveRange, clipStepKeepsAMoverInsideTheBand)
{
    // At distance 4 the mover has 2 units of room towards the near edge and 1 towards the far
    // edge, and a longer step is cut to that.
    const MoveToParams range(2.0f, 5.0f);
    Vec3 closer(3, 0, 0); // from 4 to 1: stops at 2
    range.ClipStep(At(0), At(4), true, closer);
    EXPECT_NEAR(2.0f, closer.x, 1e-4f);
    Vec3 away(-3, 0, 0); // from 4 to 7: stops at 5
    range.ClipStep(At(0), At(4), true, away);
    EXPECT_NEAR(-1.0f, away.x, 1e-4f);
}

TEST(MoveRange, textFormNamesEveryField)
{
    MoveToParams range(1.0f, 2.0f);
    range.isRandom = 1;
    const RefString text = range.ToText();
    EXPECT_NE(nullptr, std::strstr(text.CStr(), "MinRange 1.000000, MaxRange 2.000000"));
    EXPECT_NE(nullptr, std::strstr(text.CStr(), "IsRelativeToTarget TRUE, OffsetIsLocal FALSE, IsRandom TRUE"));
}

TEST(MoveRange, archiveRoundTripsAndDefaultsAreTheBuiltInBand)
{
    MoveToParams range(1.5f, 4.0f);
    range.offset = Vec3(1, 2, 3);
    range.offsetIsLocal = 1;
    range.position = At(7).position;
    MemoryArchive out;
    out.InitForWrite();
    range.Serialize(out);
    const BufferSlice s = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(s.GetData(), s.GetData() + s.GetLength());
    MoveToParams copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(1.5f, copy.minRange);
    EXPECT_EQ(Vec3(1, 2, 3), copy.offset);
    EXPECT_EQ(1, copy.offsetIsLocal);
    EXPECT_TRUE(copy.position == range.position);
    // The default band runs from 0 to 0.1.
    EXPECT_EQ(0.1f, MoveToParams::Default().maxRange);
    EXPECT_EQ(0.0f, MoveToParams::Default().minRange);
}

TEST(MoveTargetTracker, ignoresMovesOfAUnitOrLess)
{
    MoveTargetTracker t;
    EXPECT_TRUE(t.UpdateTarget(5, At(0).position));
    EXPECT_FALSE(t.UpdateTarget(5, At(0.9f).position));
    // This is just 0.2 from the previous call but 1.1 from the last accepted position. A refused
    // update therefore leaves the reference where it was, and slow drift still adds up to a
    // change.
    EXPECT_TRUE(t.UpdateTarget(5, At(1.1f).position));
    // A new target id counts as a change even at the same position.
    EXPECT_TRUE(t.UpdateTarget(6, At(1.1f).position));
    EXPECT_TRUE(t.UpdateMover(At(0).position));
    // Exactly one unit is not enough; the distance must exceed it.
    EXPECT_FALSE(t.UpdateMover(At(1.0f).position));
    EXPECT_TRUE(t.UpdateMover(At(1.2f).position));
}

TEST(MoveRegionValueAt, aPositionWithoutRegionDataHasAreaZero)
{
    EXPECT_EQ(0u, MoveRegionValueAt(Position()));
    EXPECT_EQ(0u, MoveRegionValueAt(At(3).position));
}
