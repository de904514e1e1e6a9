/*
 * Checks the small containers behind the meshes at their edges: requests below the count,
 * shrinking, duplicates, and removal with pointers that match no element. It also pins the axis
 * flag lookup and the slope cosines.
 */
#include <gtest/gtest.h>

#include "engine/client/render/mesh/MeshContainers.h"
#include "engine/client/render/mesh/SlopeThresholds.h"

TEST(MeshContainersTest, capacityRequestsShouldKeepTheElementsInUse)
{
    Buffer<MeshWordPair> pairs;
    for (std::uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(pairs.Add({i, i * 10}));
    const std::uint32_t capacity = pairs.Capacity();
    // 3 is below the 5 elements in use, so the request is refused and nothing is dropped.
    EXPECT_FALSE(pairs.SetCapacity(3));
    EXPECT_EQ(pairs.Count(), 5u);
    EXPECT_TRUE(pairs.SetCapacity(5));
    EXPECT_EQ(pairs.Capacity(), capacity) << "capacity 8 already holds 5";
    EXPECT_EQ(pairs[4], (MeshWordPair{4, 40}));
}

TEST(MeshContainersTest, shrinkingATripleBufferShouldZeroTheDroppedElementsAndKeepTheStorage)
{
    Buffer<MeshWordTriple> triples;
    for (std::uint32_t i = 1; i <= 5; ++i)
        ASSERT_TRUE(triples.Add(MeshWordTriple{{i, i, i}}));
    // Taken before the shrink, to show that the storage does not move and to read the slots beyond
    // the new count, which are no longer reachable as elements.
    const MeshWordTriple* storage = triples.Data();
    ASSERT_TRUE(triples.Resize(2, false));
    EXPECT_EQ(triples.Count(), 2u);
    EXPECT_EQ(triples.Data(), storage);
    for (std::uint32_t i = 2; i < 5; ++i)
        EXPECT_EQ(storage[i], MeshWordTriple{}) << i;
}

TEST(MeshContainersTest, aBonePaletteShouldAddEachBoneOnce)
{
    BonePalette palette;
    EXPECT_TRUE(palette.AddUnique(3));
    EXPECT_TRUE(palette.AddUnique(7));
    EXPECT_FALSE(palette.AddUnique(3));
    EXPECT_EQ(palette.Count(), 2u);
}

TEST(MeshContainersTest, poolRemovalShouldMoveTheLastElementIntoTheGap)
{
    std::uint32_t elements[3] = {11, 22, 33};
    ElementPool pool;
    pool.data = reinterpret_cast<std::uint8_t*>(elements);
    pool.elementSize = 4;
    pool.capacity = pool.count = 3;
    // Two bytes in is no multiple of the element size 4, so the pointer names no element and is
    // ignored, as null is.
    pool.Remove(reinterpret_cast<std::uint8_t*>(elements) + 2); // not a whole element
    pool.Remove(nullptr);
    EXPECT_EQ(pool.count, 3u);
    // The last element leaves no gap to fill, so only the count falls.
    pool.Remove(&elements[2]);
    EXPECT_EQ(pool.count, 2u);
    EXPECT_EQ(elements[0], 11u);
    // The same pointer is now index 2 with a count of 2, so it is refused although it still lies
    // within the capacity.
    pool.Remove(&elements[2]);
    EXPECT_EQ(pool.count, 2u) << "index not below the count";
    pool.count = 3;
    pool.Remove(&elements[0]);
    EXPECT_EQ(pool.count, 2u);
    // Index 2, holding 33, was moved to index 0. Removal does not keep the order, so an index held
    // elsewhere can name another element afterwards.
    EXPECT_EQ(elements[0], 33u);
}

TEST(MeshContainersTest, axisFlagsBeyondTheThirdAxisShouldReadZero)
{
    const std::array<std::uint8_t, 3> flags{1, 2, 3};
    EXPECT_EQ(GetAxisFlag(flags, 2), 3);
    EXPECT_EQ(GetAxisFlag(flags, 3), 0);
}

TEST(MeshContainersTest, slopeThresholdsShouldBeTheCosinesOfTheirAngles)
{
    EXPECT_FLOAT_EQ(kCosine60Degrees, 0.5f);
    EXPECT_FLOAT_EQ(kCosine45Degrees, 0.70710677f);
    EXPECT_FLOAT_EQ(kCosine30Degrees, 0.8660254f);
    // The cosine falls as the angle grows, so the steeper threshold is the smaller number.
    EXPECT_GT(kCosine70Degrees, kCosine85Degrees);
}
