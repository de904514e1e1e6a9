// Straight-line reach between two objects: eye heights, the instance rule, the 150-unit cap
// and the answers that need no query.

#include "game/client/targeting/ReachQuery.h"

#include <gtest/gtest.h>

#include "game/client/targeting/ReachQueryRequest.h"

namespace reach_query_test {

constexpr InstanceID kReachPlayer = 0x0200000000000005ull;
constexpr InstanceID kReachDoor = 0x0100000000000009ull;

// Both ends share one cell and y, so x alone sets the distance along the ground. The default
// height of 1 puts a non-player's eye at 0.9.
ReachQueryEndpoint ReachAt(InstanceID id, float x, std::int32_t instance = 0, float height = 1.0f)
{
    ReachQueryEndpoint end;
    end.id = id;
    EXPECT_TRUE(end.shape.position.SetOutside(1, 10, 20, instance));
    end.shape.position.SetOffset(Vec3{x, 5.0f, 0.0f});
    end.shape.height = height;
    return end;
}

// Stands in for the collision service: it notes the last ray and filter word, then replays the
// hits a test has set up. The obstacle is reported before the target, whose hit comes at distance
// 3.
struct RecordingCollision final : ReachCollisionService {
    std::int32_t QuerySync(const ReachRay& r, const Position&, std::uint32_t filter,
                           ReachQueryRequest& request) override
    {
        ++queries;
        ray = r;
        filterWord = filter;
        if (blockAt > 0.0f) {
            Position where = request.start;
            request.OnHit(0x0100000000000077ull, blockAt, where);
        }
        if (hitTarget) request.OnHit(request.target, 3.0f, request.end);
        return status;
    }
    // Counts the call but never invokes the callback, so a test that waited for an answer would
    // not get one.
    std::int32_t QueryAsync(const ReachRay&, const Position&, std::uint32_t, ReachQueryRequest&,
                            ReachQueryCallback&) override
    {
        ++queries;
        return status;
    }
    int queries = 0;
    ReachRay ray;
    std::uint32_t filterWord = 0;
    float blockAt = 0.0f;
    bool hitTarget = false;
    std::int32_t status = 0;
};

// The registered service is a member of the fixture, so TearDown must clear the global pointer
// before that member is destroyed.
class ReachQueryTestFixture : public ::testing::Test {
protected:
    void SetUp() override { SetReachCollisionService(&collision); }
    void TearDown() override { SetReachCollisionService(nullptr); }
    RecordingCollision collision;
};

} // namespace reach_query_test

using namespace reach_query_test;

// A positive requested height wins; 0 and -1 both count as not given. A player then gets a fixed
// 2.0, anything else nine tenths of its shape: 3.0 * 0.9 = 2.7.
TEST(ReachEyeHeight, RequestedThenPlayerThenShape)
{
    PlacedObject shape;
    shape.height = 3.0f;
    EXPECT_FLOAT_EQ(ReachEyeHeight(kReachDoor, 1.5f, shape), 1.5f);
    EXPECT_FLOAT_EQ(ReachEyeHeight(kReachPlayer, 0.0f, shape), 2.0f) << "a player's eye ignores the shape";
    EXPECT_FLOAT_EQ(ReachEyeHeight(kReachDoor, -1.0f, shape), 2.7f);
}

TEST_F(ReachQueryTestFixture, DifferentInstancesAndBadEndpointsAreFalseWithoutAQuery)
{
    EXPECT_FALSE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f, 0), ReachAt(kReachDoor, 4.0f, 1)));
    EXPECT_FALSE(ReachQueryTest(ReachAt(kInvalidEntityInstanceID, 0.0f), ReachAt(kReachDoor, 4.0f)));
    ReachQueryEndpoint nowhere;
    nowhere.id = kReachDoor;
    EXPECT_FALSE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), nowhere));
    EXPECT_EQ(collision.queries, 0);
}

// Neither id is a player's, so both eyes are at 0.9 and the ray has no length. With a player at
// one end, the eyes would be 2.0 and 0.9 and a ray would remain.
TEST_F(ReachQueryTestFixture, TheSamePlaceIsReachedWithoutAQuery)
{
    // Same spot and same eye height.
    EXPECT_TRUE(ReachQueryTest(ReachAt(kReachDoor, 4.0f), ReachAt(kReachDoor + 1, 4.0f)));
    EXPECT_EQ(collision.queries, 0);
}

TEST_F(ReachQueryTestFixture, LongDistancesAreTestedOverTheirFirst150Units)
{
    // A height of 2.0 / 0.9 puts the door's eye at 2.0, level with the player's, so the ray runs
    // flat along x. Of the 180 units only 150 are queried, and no hit there counts as reached.
    EXPECT_TRUE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 180.0f, 0, 2.0f / 0.9f)));
    ASSERT_EQ(collision.queries, 1);
    EXPECT_EQ(collision.filterWord, kReachFilterWord);
    EXPECT_NEAR(collision.ray.length, kReachMaxDistance, 1e-3f);
    EXPECT_NEAR(collision.ray.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(collision.ray.origin.z, 2.0f, 1e-5f) << "from the player's eye";
}

TEST_F(ReachQueryTestFixture, ABlockingHitMakesItUnreachableUnlessItIsTheTarget)
{
    collision.blockAt = 2.0f;
    EXPECT_FALSE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 10.0f)));
    // The obstacle at 2 is still reported, nearer than the target at 3, and the target's hit wins.
    collision.hitTarget = true;
    EXPECT_TRUE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 10.0f)));
    // Status 1 voids the answer although the target was hit, whereas 0 and 2 let the hits decide.
    collision.status = 1;
    EXPECT_FALSE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 10.0f))) << "a refused query";
    collision.status = 2;
    EXPECT_TRUE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 10.0f)));
    SetReachCollisionService(nullptr);
    EXPECT_FALSE(ReachQueryTest(ReachAt(kReachPlayer, 0.0f), ReachAt(kReachDoor, 10.0f))) << "no collision service";
}
