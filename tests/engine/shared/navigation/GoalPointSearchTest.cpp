/*
 * Checks the search for a point that a mover can reach near a target. Starting a search lays out
 * candidate points around the target, called the anchor here, and stepping it tries them against
 * the navigation data until one is accepted or none is left. The first tests look at the candidate
 * layout alone and need no navigation data. The fixture tests supply a manager and a region, then
 * check which point comes out and how the line-of-sight and snapping services are used.
 */
#include "engine/shared/navigation/GoalPointSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NavigationFixture.h"

using namespace navigation_test;

namespace {

MoveTarget TargetAt(const Position& p, float headingDegrees)
{
    MoveTarget t = MoveTarget::FromPosition(p);
    t.position.frame.SetHeading(Heading(headingDegrees));
    return t;
}

// Starts a search with the mover at moverPosition; returns the candidates.
std::vector<GoalPointSearch::Candidate> Candidates(float min, float max, float arc, bool los,
                                                   const Position& moverPosition, float heading = 0.0f)
{
    GoalPointSearch search;
    // The mover is set before Start because the candidates are ordered by their distance from it.
    search.SetMoverTarget(MoveTarget::FromPosition(moverPosition));
    search.Start(MoveGoalRequest(min, max), TargetAt(BlockPosition(80, 80), heading), arc, los);
    return search.Candidates();
}

float AngleFromAnchor(const GoalPointSearch::Candidate& c)
{
    const Vec3 a = GlobalVector(BlockPosition(80, 80));
    // The arguments are swapped from the usual order so that the angle runs from +y towards +x, as
    // headings do: 90 degrees points along +x.
    return std::atan2(c.x - a.x, c.y - a.y);
}

} // namespace

TEST(GoalPointSearchCandidates, NearGoalGivesAPointAheadThenTheAnchor)
{
    // The first point lies half the maximum distance ahead, 4 / 2 = 2, and heading 90 puts it on
    // +x. The anchor follows as second choice with a half width of 2 times the square root of 2.
    const auto c = Candidates(0.5f, 4.0f, 0.0f, false, BlockPosition(10, 10), 90.0f);
    ASSERT_EQ(c.size(), 2u);
    const Vec3 a = GlobalVector(BlockPosition(80, 80));
    EXPECT_NEAR(c[0].x, a.x + 2.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, a.y, 1e-3f);
    EXPECT_NEAR(c[0].halfWidth, 2.0f, 1e-6f);
    EXPECT_NEAR(c[1].x, a.x, 1e-6f);
    EXPECT_NEAR(c[1].halfWidth, 2.828427f, 1e-5f);
}

TEST(GoalPointSearchCandidates, RingOfSevenNearestFirst)
{
    const Position mover = BlockPosition(80, 70);
    const auto c = Candidates(2.0f, 6.0f, 0.0f, false, mover);
    ASSERT_EQ(c.size(), 7u);
    const Vec3 a = GlobalVector(BlockPosition(80, 80));
    const Vec3 m = GlobalVector(mover);
    float last = 0.0f;
    for (const auto& k : c) {
        // The ring runs midway between the limits, (2 + 6) / 2 = 4, and its half width is half the
        // gap, (6 - 2) / 2 = 2.
        EXPECT_NEAR(std::hypot(k.x - a.x, k.y - a.y), 4.0f, 1e-3f);
        EXPECT_EQ(k.halfWidth, 2.0f);
        const float d = std::hypot(k.x - m.x, k.y - m.y);
        // The small allowance covers rounding between points that are almost equally far from the
        // mover.
        EXPECT_GE(d, last - 1e-4f);
        last = d;
    }
}

TEST(GoalPointSearchCandidates, RingCountsArcsAndLineOfSight)
{
    struct Case {
        const char* name;
        float min, max, arc;
        bool los;
        std::size_t count;
    };
    // The number of points is kept between 3 and 64. An arc of 6.4 radians exceeds a full turn of
    // about 6.283 and is treated as a full ring, and asking for line of sight ignores a narrower
    // arc altogether.
    const Case cases[] = {
        {"count 1 becomes 3", 1.0f, 1.5f, 0.0f, false, 3},
        {"count 250 becomes 64", 2.0f, 200.0f, 0.0f, false, 64},
        {"an arc of 1 gives 3", 2.0f, 6.0f, 1.0f, false, 3},
        {"line of sight widens to a full ring", 2.0f, 6.0f, 1.0f, true, 7},
        {"an arc of 6.4 is a full ring", 2.0f, 6.0f, 6.4f, false, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(Candidates(c.min, c.max, c.arc, c.los, BlockPosition(10, 10)).size(), c.count) << c.name;
    GoalPointSearch search;
    search.Start(MoveGoalRequest(2, 6), TargetAt(BlockPosition(80, 80), 0), 6.4f, false);
    EXPECT_EQ(search.GetHalfArc(), kFullHalfArc);
    search.Start(MoveGoalRequest(2, 6), TargetAt(BlockPosition(80, 80), 0), 1.0f, false);
    EXPECT_EQ(search.GetHalfArc(), 0.5f);
}

TEST(GoalPointSearchCandidates, AnArcStartsHalfItsWidthBeforeTheHeading)
{
    const auto c = Candidates(2.0f, 6.0f, 1.0f, false, BlockPosition(10, 10), 90.0f);
    ASSERT_EQ(c.size(), 3u);
    std::vector<float> angles;
    for (const auto& k : c) angles.push_back(AngleFromAnchor(k));
    // Candidates arrive sorted by distance from the mover, so they are put back in angular order
    // first. The arc of 1 radian is cut into three steps of 1/3 starting at its near edge, so the
    // last point lies 1/3 before the far edge.
    std::sort(angles.begin(), angles.end());
    const float h = 3.1415927f / 2.0f;
    EXPECT_NEAR(angles[0], h - 0.5f, 1e-3f);
    EXPECT_NEAR(angles[1], h - 0.5f + 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(angles[2], h - 0.5f + 2.0f / 3.0f, 1e-3f);
}

TEST(GoalPointSearchSteps, IdleAndConstructedSearchesDoNothing)
{
    GoalPointSearch search;
    Position out;
    // Stepping a search that was never started leaves the output position invalid and reports the
    // state it is in. Reset is what moves it from constructed to idle.
    EXPECT_EQ(search.Step(out), GoalPointSearch::kConstructed);
    search.Reset();
    EXPECT_EQ(search.Step(out), GoalPointSearch::kIdle);
    EXPECT_EQ(search.GetIndex(), -1);
    EXPECT_FALSE(out.IsLocationValid());
    // No kit database: every candidate fails.
    search.Start(MoveGoalRequest(2, 6), TargetAt(BlockPosition(80, 80), 0), 0, false);
    // A single step runs through all candidates, so the search is already exhausted when it
    // returns.
    EXPECT_EQ(search.Step(out), GoalPointSearch::kExhausted);
    EXPECT_FALSE(search.NextCandidate());
}

class GoalPointSearchTest : public NavigationFixture {
protected:
    // Brings the search to the point where Start can succeed. The region is acquired first so that
    // SetMoverFromEntity finds a navigation database. EXPECT is used because ASSERT would need a
    // function returning void.
    GoalPointSearch& Prepared()
    {
        CreateManager();
        EXPECT_TRUE(manager->AcquireRegion(entity.position));
        search.SetMoverFromEntity(entity);
        EXPECT_EQ(search.GetState(), GoalPointSearch::kIdle);
        EXPECT_NE(search.GetKitDatabase(), nullptr);
        return search;
    }
    FakeNavEntity entity;
    GoalPointSearch search;
};

TEST_F(GoalPointSearchTest, NoManagerNoDatabase)
{
    search.SetMoverFromEntity(entity);
    EXPECT_EQ(search.GetState(), GoalPointSearch::kConstructed);
    EXPECT_EQ(search.GetKitDatabase(), nullptr);
}

TEST_F(GoalPointSearchTest, FindsAReachablePointNearAnUnreachableTarget)
{
    GoalPointSearch& s = Prepared();
    // Inside the wall below the door: off the navigation data.
    const Position target = BlockPosition(31, 22);
    s.Start(MoveGoalRequest(0.0f, 3.0f), MoveTarget::FromPosition(target), 0.0f, false);
    Position found;
    ASSERT_EQ(s.Step(found), GoalPointSearch::kFound);
    EXPECT_EQ(found.blockX, 10);
    EXPECT_EQ(found.blockY, 20);
    const Vec3 g = GlobalVector(found);
    platform::navkit::PointQueryResult onMesh;
    // The query starts 0.1 above the found point, so a point lying exactly on the mesh is not
    // missed through rounding.
    ASSERT_EQ(s.GetKitDatabase()->PointQuery({g.x, g.y, g.z + 0.1f}, 0, 1, 0, onMesh), 0);
    EXPECT_TRUE(onMesh.IsHit());
    EXPECT_LT(found.DistanceTo(target), 2.2f);
    EXPECT_EQ(services.snaps, 1);
    EXPECT_EQ(services.lastReach, 1.1f);
    Position again;
    // Stepping a finished search repeats its result instead of going on to another candidate.
    EXPECT_EQ(s.Step(again), GoalPointSearch::kFound);
    EXPECT_TRUE(again == found);
}

TEST_F(GoalPointSearchTest, InwardAdjustmentPullsAPointTowardTheAnchor)
{
    GoalPointSearch& s = Prepared();
    // The point 1.5 ahead lands on the floor; it is then moved to 0.3 from the anchor.
    const Position target = BlockPosition(25, 25);
    s.Start(MoveGoalRequest(0.0f, 3.0f), MoveTarget::FromPosition(target), 0.0f, false);
    Position found;
    ASSERT_EQ(s.Step(found), GoalPointSearch::kFound);
    EXPECT_NEAR(found.DistanceTo(target), 0.3f, 0.02f);
}

TEST_F(GoalPointSearchTest, LineOfSightRejectsEveryCandidate)
{
    GoalPointSearch& s = Prepared();
    services.sight = false;
    s.Start(MoveGoalRequest(2.0f, 4.0f), MoveTarget::FromPosition(BlockPosition(25, 25)), 0.0f, true);
    Position found;
    EXPECT_EQ(s.Step(found), GoalPointSearch::kExhausted);
    // One sight check per candidate: none is skipped and none is tried twice.
    EXPECT_EQ(static_cast<std::size_t>(services.sightChecks), s.Candidates().size());
}

TEST_F(GoalPointSearchTest, FixPositionFindsTheFloorNearAStuckMover)
{
    Position out;
    // Without navigation data there is nothing to fix to.
    EXPECT_FALSE(search.FindFixPosition(MoveTarget::FromEntity(entity), 0.0f, out));
    EXPECT_FALSE(out.IsLocationValid());
    // Stuck in the wall below the door: the fix is a point on the floor nearby.
    Prepared();
    // The mover is put into the wall after the region was acquired from its earlier position. The
    // fix search must also leave the state idle, so it doesn't look like a goal search in
    // progress.
    entity.position = BlockPosition(31, 22);
    ASSERT_TRUE(search.FindFixPosition(MoveTarget::FromEntity(entity), 0.0f, out));
    EXPECT_LT(out.DistanceTo(entity.position), 10.0f);
    EXPECT_EQ(search.GetState(), GoalPointSearch::kIdle);
}
