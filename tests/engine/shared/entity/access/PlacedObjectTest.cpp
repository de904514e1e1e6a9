/*
 * Checks the distance and heading calculations between placed objects, and how a PlacedObject is
 * filled from an entity. The geometric tests build their records by hand, so the expected numbers
 * can be worked out from position, radius and height alone. The entity tests go through a
 * PhysicsTestWorld and the globally registered model metrics, which decide whether a full record
 * or a default one comes back. Two small tests at the end cover the layer weight buffer and the
 * empty name.
 */
#include "engine/shared/entity/access/PlacedObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/Heading.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

// Everything made here stands in block (5, 5), so coordinates of two such objects can be
// subtracted directly.
PlacedObject Cylinder(float x, float y, float z, float radius, float height)
{
    PlacedObject o;
    o.position = PhysicsTestWorld::Outdoor(5, 5, x, y, z);
    o.radius = radius;
    o.height = height;
    return o;
}

// Gives the same size for whatever entity is asked about, so the padding FromEntity adds can be
// read off the result.
class PlacedMetrics final : public EntityModelMetrics {
public:
    bool GetRadiusAndHeight(WorldEntity*, float& radius, float& height) override
    {
        radius = 0.5f;
        height = 2.0f;
        return true;
    }
};

} // namespace

TEST(PlacedObject, objectsInOtherSpacesHaveNoDistance)
{
    PlacedObject a = Cylinder(1, 1, 0, 1, 1);
    PlacedObject b = a;
    b.position.instance = 3;
    PlacedObject invalid;
    // Starts at a value no failure should leave behind: the 0 found afterwards shows that the
    // function clears the output even when it returns false.
    float out = 7.0f;
    for (bool volumes : {false, true}) {
        EXPECT_FALSE(ComputeObjectDistance(a, b, volumes, out));
        EXPECT_EQ(0.0f, out);
        EXPECT_FALSE(ComputeObjectDistance(a, invalid, volumes, out));
    }
}

TEST(PlacedObject, distancesCrossBlocksAndCylindersMeasureBetweenSurfaces)
{
    PlacedObject a = Cylinder(150, 10, 0, 1, 2);
    PlacedObject b;
    // Blocks are 160 units wide here, so x = 10 in block 6 is x = 170 seen from block 5, and 170 -
    // 150 gives 20. Measured between surfaces, both radii come off: 20 - (1 + 1) = 18.
    b.position = PhysicsTestWorld::Outdoor(6, 5, 10, 10, 0);
    b.radius = 1;
    b.height = 2;
    float out = 0;
    ASSERT_TRUE(ComputeObjectDistance(a, b, false, out));
    EXPECT_NEAR(20.0f, out, 1e-3f);
    ASSERT_TRUE(ComputeObjectDistance(a, b, true, out));
    EXPECT_NEAR(18.0f, out, 1e-3f);

    // The centres are 1 apart with radii adding up to 2, and the height ranges 0 to 2 and 1 to 3
    // overlap, so the distance stops at 0 instead of turning negative.
    PlacedObject overlapping = Cylinder(151, 10, 1, 1, 2);
    ASSERT_TRUE(ComputeObjectDistance(a, overlapping, true, out));
    EXPECT_EQ(0.0f, out);
}

TEST(PlacedObject, theVerticalGapUsesTheLowerObjectsHeight)
{
    const PlacedObject low = Cylinder(10, 10, 0, 1, 2);
    const PlacedObject high = Cylinder(10, 10, 5, 1, 1);
    float out = 0;
    ASSERT_TRUE(ComputeObjectDistance(high, low, true, out));
    EXPECT_NEAR(3.0f, out, 1e-4f); // 5 - (0 + 2)
    // Swapping the arguments must not matter: the lower object is found by position, not by
    // argument order. Using the upper one's height of 1 would give 4.
    ASSERT_TRUE(ComputeObjectDistance(low, high, true, out));
    EXPECT_NEAR(3.0f, out, 1e-4f);
}

// The first object's radius counts only when asked for; other spaces give the 10,000 mark.
TEST(PlacedObject, theVolumeDistanceTakesTheFirstRadiusOnlyWithTheFlag)
{
    const PlacedObject a = Cylinder(10, 10, 0, 3, 2);
    const PlacedObject b = Cylinder(20, 10, 0, 1, 2);
    EXPECT_NEAR(6.0f, ComputeVolumeDistance(a, b, true), 1e-3f);  // 10 - (3 + 1)
    EXPECT_NEAR(9.0f, ComputeVolumeDistance(a, b, false), 1e-3f); // 10 - (0 + 1)
    PlacedObject elsewhere = b;
    elsewhere.position.instance = 3;
    EXPECT_EQ(10000.0f, ComputeVolumeDistance(a, elsewhere, true));
    EXPECT_EQ(10000.0f, ComputeVolumeDistance(a, PlacedObject(), false));
}

TEST(PlacedObject, headingToAPointStraightAboveIsZero)
{
    const Position a = PhysicsTestWorld::Outdoor(5, 5, 10, 10, 0);
    Heading h;
    // There is no horizontal direction to a point straight above, yet the call succeeds and gives
    // 0; only another space makes it fail.
    ASSERT_TRUE(GetHeadingTo(a, PhysicsTestWorld::Outdoor(5, 5, 10, 10, 5), h));
    EXPECT_NEAR(0.0f, h.GetDegrees(), 1e-4f);
    ASSERT_TRUE(GetHeadingTo(a, PhysicsTestWorld::Outdoor(5, 5, 20, 10, 0), h));
    EXPECT_NEAR(90.0f, h.GetDegrees(), 1e-3f); // clockwise from +y
    Position elsewhere = a;
    elsewhere.region = 2;
    EXPECT_FALSE(GetHeadingTo(a, elsewhere, h));
}

TEST(PlacedObject, anEntityWithoutAModelGetsTheDefaultRecordWithPaddedSizes)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x31);
    ASSERT_TRUE(SetEntityPositionIgnoringCells(entity, PhysicsTestWorld::Outdoor(5, 5, 1, 1), 0));
    SetEntityModelMetrics(nullptr);
    const PlacedObject o = PlacedObject::FromEntity(entity, false, -1.0);
    // The entity is placed, but without metrics its position is not taken over either. The sizes
    // are zero plus the padding of 0.05 and 0.1, while a null entity gets no padding at all.
    EXPECT_FALSE(o.position.IsLocationValid());
    EXPECT_FLOAT_EQ(0.05f, o.radius);
    EXPECT_FLOAT_EQ(0.1f, o.height);
    EXPECT_EQ(Vec3(), o.centreOffset);
    const PlacedObject none = PlacedObject::FromEntity(nullptr, true, -1.0);
    EXPECT_EQ(0.0f, none.radius);
}

TEST(PlacedObject, aCompleteEntityIsDescribedAtItsCurrentPosition)
{
    PhysicsTestWorld world;
    PlacedMetrics metrics;
    SetEntityModelMetrics(&metrics);
    WorldEntity* entity = world.Make(0x32);
    ASSERT_TRUE(SetEntityPositionIgnoringCells(entity, PhysicsTestWorld::Outdoor(5, 5, 3, 4), 0));
    const PlacedObject o = PlacedObject::FromEntity(entity, true, -1.0);
    // Cleared before the checks because the metrics object is local; the record already holds its
    // sizes, 0.5 + 0.05 and 2.0 + 0.1.
    SetEntityModelMetrics(nullptr);
    EXPECT_TRUE(o.position == GetEntityPosition(entity));
    EXPECT_FLOAT_EQ(0.55f, o.radius);
    EXPECT_FLOAT_EQ(2.1f, o.height);
}

TEST(LayerWeightBuffer, refusesToShrinkBelowItsCountAndResetsDroppedSlots)
{
    LayerWeightBuffer weights;
    ASSERT_TRUE(weights.Resize(3, true));
    weights.Data()[2].weight = 0.25f;
    EXPECT_FALSE(weights.SetCapacity(2));
    EXPECT_EQ(3u, weights.Count());
    // Shrinking drops the slot that held 0.25, and growing again must not bring that old weight
    // back.
    ASSERT_TRUE(weights.Resize(2));
    ASSERT_TRUE(weights.Resize(3));
    EXPECT_FLOAT_EQ(1.0f, weights.Data()[2].weight) << "a dropped slot comes back as the default record";
    EXPECT_EQ(-1, weights.Data()[2].layer);
    weights.Clear();
    EXPECT_EQ(0u, weights.Count());
    // Clear gives up the storage as well as the count, so the buffer no longer owns anything.
    EXPECT_FALSE(weights.IsOwned());
}

TEST(PlacedObject, anEntityBackedObjectIsNamedByTheSharedEmptyText)
{
    // Begins with text, so an empty result shows that the call replaced it.
    RefString name("x");
    GetEmptyName(name, nullptr);
    EXPECT_TRUE(name.IsEmpty());
}
