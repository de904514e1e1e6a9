/*
 * Runs the path search against a fake world that counts accepted destinations, releases and polls.
 * The search asks the world to accept the destination, creates a query, polls it until it stops
 * running or the budget is spent, and then releases the destination. Requests with an unknown
 * target or a segment list must fail before the world is asked.
 */
#include "engine/shared/physics/aimove/MovePathQuery.h"

#include <gtest/gtest.h>

namespace {

// A query that finishes after a set number of polls (never, for 0).
class ScriptedPathQuery final : public PathQuery {
public:
    // The poll counter belongs to the world, so the count can still be read after the query is
    // destroyed.
    ScriptedPathQuery(std::uint32_t finishAfter, std::uint32_t finalState, int* polls)
        : m_finishAfter(finishAfter), m_final(finalState), m_polls(polls)
    {
    }
    void Setup(const Position&, const Vec3&) override {}
    void Start(const MoveToParams&, const Position&, float, bool lineOfSight) override { sawLineOfSight = lineOfSight; }
    std::uint32_t Poll(void*) override
    {
        ++*m_polls;
        // With finishAfter 3, polls 1 and 2 report running and poll 3 gives the final state. Zero
        // needs its own test, as any count is at least 0 and the query would finish on the first
        // poll.
        return (m_finishAfter != 0 && static_cast<std::uint32_t>(*m_polls) >= m_finishAfter) ? m_final : kRunning;
    }
    bool sawLineOfSight = false;

private:
    std::uint32_t m_finishAfter;
    std::uint32_t m_final;
    int* m_polls;
};

class CountingPathfindingWorld final : public PathfindingWorld {
public:
    bool AcceptDestination(const Position&) override
    {
        // Counts refusals too, so a zero here means the world was never asked.
        ++accepted;
        return accept;
    }
    void ReleaseDestination(const Position&) override { ++released; }
    std::unique_ptr<PathQuery> CreateQuery() override
    {
        return std::make_unique<ScriptedPathQuery>(finishAfter, finalState, &polls);
    }
    bool accept = true;
    std::uint32_t finishAfter = 3;
    std::uint32_t finalState = PathQuery::kFound;
    int accepted = 0;
    int released = 0;
    int polls = 0;
};

AIMoveRequest ToSomewhere()
{
    AIMoveRequest r;
    r.targetKind = kMoveTargetPosition;
    return r;
}

} // namespace

struct PathQueryCase {
    const char* name;
    std::uint32_t finishAfter;
    std::uint32_t finalState;
    bool accept;
    bool found;
    int polls;
};

class MovePathQueryTest : public ::testing::TestWithParam<PathQueryCase> {
protected:
    // The world is a local of the test body, so the global pointer is cleared before another test
    // could use it.
    ~MovePathQueryTest() override { SetPathfindingWorld(nullptr); }
};

TEST_P(MovePathQueryTest, pollsWithinTheBudgetAndReleasesTheDestination)
{
    const PathQueryCase& c = GetParam();
    CountingPathfindingWorld world;
    // Set before the search starts, because a query copies these values when it is created.
    world.accept = c.accept;
    world.finishAfter = c.finishAfter;
    world.finalState = c.finalState;
    SetPathfindingWorld(&world);
    EXPECT_EQ(c.found, FindPathForMoveRequest(Vec3(), ToSomewhere(), nullptr)) << c.name;
    EXPECT_EQ(c.polls, world.polls) << c.name;
    // An accepted destination is released exactly once, even when the search fails or runs out of
    // polls; a refused one is not released.
    EXPECT_EQ(c.accept ? 1 : 0, world.released) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    MovePathQuery, MovePathQueryTest,
    ::testing::Values(PathQueryCase{"found", 3, PathQuery::kFound, true, true, 3},
                      PathQueryCase{"no path", 2, PathQuery::kFailed, true, false, 2},
                      PathQueryCase{"never finishes", 0, 0, true, false, static_cast<int>(kPathQueryPollBudget)},
                      PathQueryCase{"destination not served", 3, PathQuery::kFound, false, false, 0}));

TEST(MovePathQuery, unknownTargetsAndSegmentListsNeverReachTheWorld)
{
    CountingPathfindingWorld world;
    SetPathfindingWorld(&world);
    AIMoveRequest r;
    r.targetKind = kMoveTargetObject;
    r.targetId = 0x7777;
    EXPECT_FALSE(FindPathForMoveRequest(Vec3(), r, nullptr));
    r.targetKind = kMoveTargetSegments;
    EXPECT_FALSE(FindPathForMoveRequest(Vec3(), r, nullptr));
    EXPECT_EQ(0, world.accepted);
    SetPathfindingWorld(nullptr);
    // With no world set, even a plain position request must answer false.
    EXPECT_FALSE(FindPathForMoveRequest(Vec3(), ToSomewhere(), nullptr));
}
