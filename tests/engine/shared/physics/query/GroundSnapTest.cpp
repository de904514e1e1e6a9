// Ground snapping through real Bullet landblock worlds.
#include "engine/shared/physics/query/GroundSnap.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "platform/physkit/PhysKit.h"

using physicstest::PhysicsTestWorld;

namespace {

// Snaps positions onto flat grounds and tilted plates and checks the result code together with the
// position, which SnapToGround changes in place. Load adds a landblock world whose ground's top is
// z = 0, and AddPlate puts a slope into it. The snapper remembers its last answer, so a test that
// needs a fresh query calls ForgetCache first or asks from a clearly different place.
class GroundSnap : public testing::Test {
protected:
    GroundSnap()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
    }
    ~GroundSnap() override
    {
        worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    PhysicsWorld& Load(int bx, int by)
    {
        // The vector holds pointers, so a returned reference stays good while more worlds are
        // loaded and ends with worlds.clear().
        worlds.push_back(physicstest::MakeGroundedLandblock(bx, by, &tag));
        return *worlds.back();
    }
    // A 20 by 20 plate around (x, y, z) tilted about the x axis by the angle whose half
    // has the given cosine and sine.
    void AddPlate(PhysicsWorld& world, const Vec3& centre, float halfCos, float halfSin)
    {
        // KitVector holds half extents: 10 gives a side of 20, and 0.5 a thickness of 1.
        platform::physkit::KitShape* shape =
            platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{10, 10, 0.5f});
        auto* plate = CreateLandscapeBody(&tag, shape, BodyPose{centre, Quaternion(halfCos, halfSin, 0, 0)}, false);
        shape->RemoveReference();
        world.AddBody(plate);
        plate->RemoveReference();
    }
    int tag = 0;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    PhysicsGroundSnapper snapper;
};

TEST_F(GroundSnap, dropsAPositionOntoTheGroundBelowAndRaisesOneJustUnderIt)
{
    Load(10, 10);
    Position above = PhysicsTestWorld::Outdoor(10, 10, 50, 50, 3);
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(above, 10.0f, 0));
    EXPECT_NEAR(0.0f, above.frame.origin.z, 1e-3f);
    EXPECT_FLOAT_EQ(50.0f, above.frame.origin.x);

    snapper.ForgetCache();
    Position sunk = PhysicsTestWorld::Outdoor(10, 10, 60, 60, -0.5f);
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(sunk, 10.0f, 0));
    EXPECT_NEAR(0.0f, sunk.frame.origin.z, 1e-3f);
}

TEST_F(GroundSnap, groundBeyondTheDepthIsNotReachedAndNoLoadedWorldIsAFailedQuery)
{
    Load(10, 10);
    Position high = PhysicsTestWorld::Outdoor(10, 10, 50, 50, 30);
    // From z = 30 a depth of 10 ends far above the ground at 0. The world was there to ask, so
    // this is "not snapped" and not a failed query, and the position stays as it was.
    EXPECT_EQ(kGroundNotSnapped, snapper.SnapToGround(high, 10.0f, 0));
    EXPECT_FLOAT_EQ(30.0f, high.frame.origin.z);

    Position elsewhere = PhysicsTestWorld::Outdoor(20, 20, 50, 50, 3);
    EXPECT_EQ(kGroundQueryFailed, snapper.SnapToGround(elsewhere, 10.0f, 0));
    EXPECT_FLOAT_EQ(3.0f, elsewhere.frame.origin.z);
}

TEST_F(GroundSnap, refusesInvalidPlacesAndOffsetsFarOutsideAnyBlock)
{
    Load(10, 10);
    Position nowhere = PhysicsTestWorld::Outdoor(10, 10, 50, 50, 3);
    nowhere.cell = CellInvalid;
    EXPECT_EQ(kGroundNotSnapped, snapper.SnapToGround(nowhere, 10.0f, 0));
    Position far = PhysicsTestWorld::Outdoor(10, 10, 2000, 2000, 3); // 2000² · 2 > 7,593,750
    EXPECT_EQ(kGroundNotSnapped, snapper.SnapToGround(far, 10.0f, 0));
    // A refused position is not carried over into the block its offset would reach.
    EXPECT_FLOAT_EQ(2000.0f, far.frame.origin.x);
}

TEST_F(GroundSnap, onlyWalkableGroundCountsWhenAsked)
{
    PhysicsWorld& world = Load(10, 10);
    // Tilted 60 degrees: its normal's z is 0.5, below cos 45 degrees.
    AddPlate(world, Vec3(100, 100, 5), 0.8660254f, 0.5f);
    Position onSlope = PhysicsTestWorld::Outdoor(10, 10, 100, 100, 8);
    // The flat ground at z = 0 also lies within the depth of 20, yet nothing is snapped: a plate
    // that is too steep is not skipped in favour of walkable ground below it.
    EXPECT_EQ(kGroundNotSnapped, snapper.SnapToGround(onSlope, 20.0f, 1));
    EXPECT_FLOAT_EQ(8.0f, onSlope.frame.origin.z);
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(onSlope, 20.0f, 0));
    // Above the plate's centre its top is at 5 + 0.5 / cos 60° = 6, so a height over 1 rules out
    // the ground at 0.
    EXPECT_GT(onSlope.frame.origin.z, 1.0f);

    // Tilted 30 degrees: walkable.
    snapper.ForgetCache();
    // The half angle is 15 degrees, and the normal's z is cos 30° = 0.866, above the limit of
    // about 0.707.
    AddPlate(world, Vec3(40, 120, 5), 0.9659258f, 0.2588190f);
    Position onRamp = PhysicsTestWorld::Outdoor(10, 10, 40, 120, 8);
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(onRamp, 20.0f, 1));
    EXPECT_GT(onRamp.frame.origin.z, 1.0f);
}

TEST_F(GroundSnap, aNearbyRequestInTheSameCellTakesTheCachedHeightWithoutAQuery)
{
    PhysicsWorld& world = Load(10, 10);
    Position first = PhysicsTestWorld::Outdoor(10, 10, 50, 50, 3);
    ASSERT_EQ(kGroundSnapped, snapper.SnapToGround(first, 10.0f, 0));

    // The world goes away: only the cache, kept for the asked position, can answer now.
    worlds.clear();
    (void)world;
    // This is 0.05 from the position asked first, (50, 50, 3), which is near enough for the cache.
    Position close = PhysicsTestWorld::Outdoor(10, 10, 50.05f, 50, 3);
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(close, 10.0f, 0));
    EXPECT_FLOAT_EQ(50.0f, close.frame.origin.x); // the cached position itself
    EXPECT_NEAR(0.0f, close.frame.origin.z, 1e-3f);

    // The snapped position is more than 0.1 below the asked one: a new query.
    EXPECT_EQ(kGroundQueryFailed, snapper.SnapToGround(close, 10.0f, 0));

    Position otherBlock = PhysicsTestWorld::Outdoor(11, 10, 50, 50, 0.0f);
    EXPECT_EQ(kGroundQueryFailed, snapper.SnapToGround(otherBlock, 10.0f, 0));
}

TEST_F(GroundSnap, outdoorsStaysOffTheBlockEdgesSoTheRayStaysInOneWorld)
{
    Load(10, 10);
    Position edge = PhysicsTestWorld::Outdoor(10, 10, 0.01f, 159.99f, 2);
    // The block is 160 wide, and both offsets are pulled in to 0.05 from the edge: 0.01 becomes
    // 0.05 and 159.99 becomes 159.95.
    EXPECT_EQ(kGroundSnapped, snapper.SnapToGround(edge, 10.0f, 0));
    EXPECT_FLOAT_EQ(0.05f, edge.frame.origin.x);
    EXPECT_FLOAT_EQ(159.95f, edge.frame.origin.y);
    EXPECT_EQ(10, edge.blockX);
}

TEST(GroundSnapper, isOneForTheProcessAndClampsTheDepthThroughTheEntityHelper)
{
    EXPECT_EQ(&GetPhysicsGroundSnapper(), &GetPhysicsGroundSnapper());
    Position nowhere;
    // No world is loaded, yet the answer is "not snapped" and not "query failed": a default
    // position is refused before a world is looked for.
    EXPECT_EQ(kGroundNotSnapped, SnapToGroundClamped(GetPhysicsGroundSnapper(), nowhere, 500.0f, 0));
}

} // namespace
