/*
 * Feeds hand-built move samples to a MoveProgressCheck and checks the verdict that comes back. The
 * check remembers earlier calls, its start time and its distance samples, so each test makes its
 * own and the order of calls matters. Approaching builds a moving request, and the tests then
 * change single fields to reach the other endings.
 */
#include "engine/shared/physics/aimove/MoveProgressCheck.h"

#include <gtest/gtest.h>

#include "engine/shared/physics/aimove/MoveStatus.h"

namespace {

MoveProgressInput Approaching(std::uint32_t rangeState, double now, double distance)
{
    MoveProgressInput in;
    in.flags = move_flags::kMove | move_flags::kTurn | move_flags::kObeyFreezes | move_flags::kFailWithoutProgress;
    in.rangeState = rangeState;
    in.status = move_status::kMoving;
    in.now = now;
    in.distance = distance;
    return in;
}

} // namespace

struct FlatCase {
    std::uint32_t rangeState;
    std::uint32_t status;
};

class MoveProgressFlat : public ::testing::TestWithParam<FlatCase> {};

TEST_P(MoveProgressFlat, decidesOnlyAtTwentySamples)
{
    MoveProgressCheck check;
    // Nineteen samples at 0.0 to 1.8 s with the distance stuck at 5 give no status; the twentieth,
    // at 1.9 s, brings the decision.
    for (int i = 0; i < 19; ++i) {
        const MoveProgressVerdict v = check.Check(Approaching(GetParam().rangeState, i * 0.1, 5.0));
        EXPECT_TRUE(v.moving);
        EXPECT_EQ(MoveProgressVerdict::kNoStatus, v.status) << i;
    }
    const MoveProgressVerdict v = check.Check(Approaching(GetParam().rangeState, 1.9, 5.0));
    EXPECT_EQ(GetParam().status, v.status);
}

// The distance is equally flat in all four rows, so the range state alone decides between stuck
// (2, 6) and arrived (4, 5).
INSTANTIATE_TEST_SUITE_P(RangeStates, MoveProgressFlat,
                         ::testing::Values(FlatCase{2, move_status::kStuck}, FlatCase{6, move_status::kStuck},
                                           FlatCase{4, move_status::kArrived}, FlatCase{5, move_status::kArrived}));

TEST(MoveProgressCheck, closingInKeepsTheMoveGoing)
{
    MoveProgressCheck check;
    MoveProgressVerdict v;
    // The distance falls 0.5 every 0.1 s, from 20 to 5.5. The verdict kept is that of the
    // thirtieth sample, well past the twenty at which a flat distance is judged.
    for (int i = 0; i < 30; ++i)
        v = check.Check(Approaching(2, i * 0.1, 20.0 - i * 0.5));
    EXPECT_TRUE(v.moving);
    EXPECT_EQ(MoveProgressVerdict::kNoStatus, v.status);
}

TEST(MoveProgressCheck, aTwoSecondLimitEndsTheMoveTwoSecondsAfterTheFirstCheck)
{
    MoveProgressCheck check;
    MoveProgressInput in = Approaching(2, 10.0, 50.0);
    // Clearing this flag keeps the constant distance of 50 out of the result.
    in.flags &= ~move_flags::kFailWithoutProgress;
    in.timeLimit = 2.0f;
    EXPECT_EQ(MoveProgressVerdict::kNoStatus, check.Check(in).status);
    // Time runs from the first check at 10.0, so 12.0 is exactly the limit and still passes, while
    // 12.05 is over it.
    in.now = 12.0;
    EXPECT_EQ(MoveProgressVerdict::kNoStatus, check.Check(in).status);
    in.now = 12.05;
    EXPECT_EQ(move_status::kTimedOut, check.Check(in).status);
}

TEST(MoveProgressCheck, freezesRefuseOrPauseDependingOnTheRequest)
{
    MoveProgressCheck check;
    MoveProgressInput in = Approaching(2, 1.0, 5.0);
    in.freezeMoving = true;
    EXPECT_EQ(move_status::kRefused, check.Check(in).status);
    // Without this flag the same freeze pauses the move instead of ending it, and the tracker gets
    // no sample, so frozen time can't count as lack of progress.
    in.flags &= ~move_flags::kObeyFreezes;
    const MoveProgressVerdict v = check.Check(in);
    EXPECT_TRUE(v.moving);
    EXPECT_EQ(MoveProgressVerdict::kNoStatus, v.status);
    EXPECT_EQ(0u, check.Tracker().Count());
}

TEST(MoveProgressCheck, inRangeArrivesOrReportsApproachingAndWaitingIsLeftAlone)
{
    MoveProgressCheck check;
    MoveProgressInput in = Approaching(1, 1.0, 0.0);
    EXPECT_EQ(move_status::kApproaching, check.Check(in).status);
    // Range state 1 gives kApproaching to a move in kMoving but kArrived to one in kBegun.
    in.status = move_status::kBegun;
    EXPECT_EQ(move_status::kArrived, check.Check(in).status);
    in.flags |= move_flags::kPersistent;
    in.rangeState = 4;
    EXPECT_EQ(move_status::kArrived, check.Check(in).status);
    in.status = move_status::kWaitingForTarget;
    const MoveProgressVerdict v = check.Check(in);
    // Not moving doesn't mean ended: a waiting move has moving false and still no status.
    EXPECT_FALSE(v.moving);
    EXPECT_EQ(MoveProgressVerdict::kNoStatus, v.status);
}
