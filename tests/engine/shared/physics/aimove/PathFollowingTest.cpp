/*
 * Steers a PathFollowing by hand: a snapshot is queued, Update is called with a step, a time and a
 * position, and the heading and speed it puts out are checked. The fixture sets the request and
 * activates the follower first, because an inactive one drops snapshots and refuses to update.
 * Angles are in radians.
 */
#include "engine/shared/physics/aimove/PathFollowing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Position Spot(float x, float y)
{
    Position p;
    p.SetOutside(1, 4, 4, 0);
    p.frame.origin = Vec3(x, y, 0);
    return p;
}

PathMovementSnapshot Waypoints(double time, std::initializer_list<Position> points)
{
    PathMovementSnapshot s;
    s.time = time;
    s.flags = PathMovementSnapshot::kHasWaypoints;
    s.waypoints.assign(points.begin(), points.end());
    return s;
}

} // namespace

class PathFollowingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PathFollowingParams params;
        // With a rate of 1 rad/s a step of 0.1 s turns at most 0.1 rad, and a turn of more than 1
        // rad counts as large.
        params.turnRate = 1.0f;
        params.largeTurnLimit = 1.0f;
        params.slowDownDistance = 2.0f;
        follow.SetRequest(params);
        follow.SetActive(true);
    }
    PathFollowing follow;
};

TEST(PathFollowingHeading, headingsRunClockwiseFromNorth)
{
    EXPECT_NEAR(0.0f, HeadingOfVector(0, 1), 1e-6f);
    EXPECT_NEAR(1.5707963f, HeadingOfVector(1, 0), 1e-6f);
    EXPECT_EQ(0.0f, HeadingOfVector(0, 1e-7f));
    // The difference takes the short way across north: 6.2 - 0.1166 = 6.0834, less a full turn of
    // 6.2832, gives about -0.2.
    EXPECT_NEAR(-0.2f, HeadingDifference(6.2f, 0.1166f), 1e-3f);
}

TEST_F(PathFollowingTest, turnsNoFasterThanTheTurnRateAndHoldsSpeedInALargeTurn)
{
    follow.AddSnapshot(Waypoints(1.0, {Spot(10, 0)})); // due east: a quarter turn from north
    PathFollowingOutput out;
    ASSERT_TRUE(follow.Update(0.1f, 1.0, Spot(0, 0), 0.0f, out));
    EXPECT_NEAR(0.1f, out.heading, 1e-4f); // 1 rad/s for 0.1 s, turn factor 1 at start
    // The quarter turn of 1.57 rad is over the limit of 1, so the follower turns on the spot
    // before it gains speed.
    EXPECT_EQ(0.0f, out.forwardSpeed);
}

TEST_F(PathFollowingTest, speedsUpTowardsAWaypointAheadAndPassesItWithinReach)
{
    follow.AddSnapshot(Waypoints(1.0, {Spot(0, 10), Spot(0, 20)}));
    PathFollowingOutput out;
    ASSERT_TRUE(follow.Update(0.1f, 1.0, Spot(0, 0), 0.0f, out));
    // The position is the same as in the first update; what has changed is the time, now two
    // seconds after the snapshot.
    ASSERT_TRUE(follow.Update(0.1f, 3.0, Spot(0, 0), 0.0f, out));
    EXPECT_GT(out.forwardSpeed, 0.9f);
    EXPECT_EQ(0u, follow.WaypointIndex());
    // A point 0.05 short of the waypoint counts as reached, so the index moves on without an exact
    // hit.
    ASSERT_TRUE(follow.Update(0.1f, 3.1, Spot(0, 9.95f), 0.0f, out));
    EXPECT_EQ(1u, follow.WaypointIndex());
}

TEST_F(PathFollowingTest, aHeadingOnlySnapshotTurnsInPlaceAndSmallTurnsAreIgnored)
{
    PathMovementSnapshot s;
    s.time = 1.0;
    s.flags = PathMovementSnapshot::kHasHeading;
    // The rate would allow 0.1 rad in this step, so it is the threshold that holds the heading
    // still.
    s.heading = 0.005f;
    follow.AddSnapshot(s);
    PathFollowingOutput out;
    ASSERT_TRUE(follow.Update(0.1f, 1.0, Spot(0, 0), 0.0f, out));
    EXPECT_EQ(0.0f, out.heading); // below the turn threshold
}

TEST_F(PathFollowingTest, anInactiveFollowerQueuesNothingAndDoesNotSteer)
{
    follow.SetActive(false);
    follow.AddSnapshot(Waypoints(1.0, {Spot(0, 10)}));
    EXPECT_EQ(0u, follow.Queue().Size());
    PathFollowingOutput out;
    EXPECT_FALSE(follow.Update(0.1f, 1.0, Spot(0, 0), 0.0f, out));
}
