/*
 * Checks BoundingBox: growth from points and boxes, validity, overlap with a margin, distance,
 * corners, scaling, transforms and ray hits. The overlap, distance and ray cases share one
 * constant cube from -1 to 1 on each axis, so their expected numbers can be worked out by hand.
 * The ray cases sit in a table, and one parameterised test runs the same steps on each row. The
 * other tests build their boxes inline.
 */
#include "engine/shared/geometry/BoundingBox.h"

#include <cmath>

#include <gtest/gtest.h>

#include "GeometryTestUtil.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Ray.h"

namespace {

const BoundingBox kUnitCube({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});

TEST(BoundingBox, emptyBoxShouldTakeTheFirstPoint)
{
    BoundingBox box;
    // Reset leaves an invalid box, and the first point then becomes both corners. Growing from a
    // zeroed box would give min (0, -2, 0) and max (3, 0, 1) here, with the origin wrongly inside.
    box.Reset();
    EXPECT_FALSE(box.IsValid());
    box.AddPoint({3.0f, -2.0f, 1.0f});
    EXPECT_EQ(box.min, Vec3(3.0f, -2.0f, 1.0f));
    EXPECT_EQ(box.max, Vec3(3.0f, -2.0f, 1.0f));
    EXPECT_TRUE(box.IsValid());

    BoundingBox empty;
    empty.Reset();
    BoundingBox target = kUnitCube;
    // Union is called on the source and writes to its argument. An empty source must therefore
    // leave the target as it was, instead of spreading its reset bounds into it.
    empty.Union(target);
    EXPECT_EQ(target.min, kUnitCube.min);
    EXPECT_EQ(target.max, kUnitCube.max);

    BoundingBox grown(Vec3(5.0f, 0.0f, 0.0f));
    kUnitCube.Union(grown); // grows the argument
    EXPECT_EQ(grown.min, Vec3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(grown.max, Vec3(5.0f, 1.0f, 1.0f));
    EXPECT_EQ(BoundingBox::Zero.min, Vec3());
}

TEST(BoundingBox, isValidShouldRefuseNonFiniteCorners)
{
    // NaN makes comparisons false, so a check that only looks for min > max would let this box
    // pass. The infinite corner in the next line is correctly ordered and fails only on
    // finiteness.
    EXPECT_FALSE(BoundingBox(Vec3(0.0f, 0.0f, NAN), Vec3(1.0f, 1.0f, 1.0f)).IsValid());
    EXPECT_FALSE(BoundingBox(Vec3(), Vec3(INFINITY, 1.0f, 1.0f)).IsValid());
}

TEST(BoundingBox, overlapsShouldApplyTheMargin)
{
    // The other box overlaps the cube by 1 - otherMinX along x and fully along y and z. The boxes
    // overlap when that depth is at least the margin: at 1.2 the depth is -0.2, which still meets
    // a margin of -0.3.
    const struct {
        float otherMinX;
        float margin;
        bool expected;
    } cases[] = {
        {1.0f, 0.0f, true},   // touching
        {0.9f, 0.1f, true},   // overlap of 0.1 with margin 0.1
        {0.95f, 0.1f, false}, // overlap of 0.05 only
        {1.2f, 0.0f, false},  // gap
        {1.2f, -0.3f, true},  // negative margin accepts the gap
    };
    for (const auto& c : cases) {
        const BoundingBox other({c.otherMinX, -1.0f, -1.0f}, {c.otherMinX + 2.0f, 1.0f, 1.0f});
        EXPECT_EQ(kUnitCube.Overlaps(other, c.margin), c.expected) << c.otherMinX << " " << c.margin;
    }
}

TEST(BoundingBox, distanceSquaredShouldBeZeroInside)
{
    EXPECT_EQ(kUnitCube.DistanceSquared({0.5f, -0.5f, 1.0f}), 0.0f);
    // Only the axes on which the point lies outside add to the sum: 2 along x and 1 along y give 4
    // + 1 = 5, and z = 0.5 adds nothing.
    EXPECT_EQ(kUnitCube.DistanceSquared({3.0f, 2.0f, 0.5f}), 5.0f);
    EXPECT_EQ(kUnitCube.DistanceSquared({-2.0f, -3.0f, -4.0f}), 1.0f + 4.0f + 9.0f);
    // Points on a face count as inside, and there is no tolerance beyond it.
    EXPECT_TRUE(kUnitCube.Contains({1.0f, -1.0f, 0.0f}));
    EXPECT_FALSE(kUnitCube.Contains({1.0001f, 0.0f, 0.0f}));
}

TEST(BoundingBox, cornersShouldFollowTheBitOrder)
{
    const BoundingBox box({0.0f, 10.0f, 20.0f}, {1.0f, 11.0f, 21.0f});
    // The list starts with one point, so corner n ends up at index n + 1. Bits 0, 1 and 2 of n
    // choose max over min for x, y and z: corner 4 takes only max z and is found at index 5.
    std::vector<Vec3> corners{Vec3(9.0f, 9.0f, 9.0f)};
    box.GetCorners(corners);
    ASSERT_EQ(corners.size(), 9u); // appended
    EXPECT_EQ(corners[1], Vec3(0.0f, 10.0f, 20.0f));
    EXPECT_EQ(corners[2], Vec3(1.0f, 10.0f, 20.0f));
    EXPECT_EQ(corners[3], Vec3(0.0f, 11.0f, 20.0f));
    EXPECT_EQ(corners[5], Vec3(0.0f, 10.0f, 21.0f));
    EXPECT_EQ(corners[8], Vec3(1.0f, 11.0f, 21.0f));
}

TEST(BoundingBox, extentsScaleAndTransformShouldKeepTheCentre)
{
    BoundingBox box({-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 5.0f});
    EXPECT_EQ(box.MaxHalfExtent(), 4.0f);
    // The centre is (0, 0, 1) and the half extents are (1, 2, 4). Scaling makes them (2, 2, 2)
    // about the same centre, so z runs from -1 to 3.
    box.ScaleAboutCentre({2.0f, 1.0f, 0.5f});
    EXPECT_EQ(box.min, Vec3(-2.0f, -2.0f, -1.0f));
    EXPECT_EQ(box.max, Vec3(2.0f, 2.0f, 3.0f));

    Frame f;
    f.origin = {10.0f, 0.0f, 0.0f};
    f.SetHeading(Heading(90.0f)); // local y -> world x
    // The turn sends local x to world -y, so the two corners alone would land on (10, 0, 0) and
    // (12, -1, 3). Min and max have to be sorted again on each axis to give y from -1 to 0.
    BoundingBox t({0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f});
    t.Transform(f);
    EXPECT_VEC_NEAR(t.min, Vec3(10.0f, -1.0f, 0.0f));
    EXPECT_VEC_NEAR(t.max, Vec3(12.0f, 0.0f, 3.0f));
}

// Both nearest values are fractions of the ray's length, not distances. A hit must come before
// nearestIn to count, and after a miss nearestOut equals nearestIn.
struct RayBoxCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float length;
    bool stopInside;
    float nearestIn;
    bool hit;
    float nearestOut;
};

class BoundingBoxRay : public ::testing::TestWithParam<RayBoxCase> {};

TEST_P(BoundingBoxRay, intersectRayShouldReportTheFractionOfTheLength)
{
    const RayBoxCase& c = GetParam();
    const Ray ray(c.origin, c.direction.Normalized(), c.length);
    float nearest = c.nearestIn;
    EXPECT_EQ(kUnitCube.IntersectRay(ray, nearest, c.stopInside), c.hit);
    EXPECT_NEAR(nearest, c.nearestOut, 1e-6f);
}

// For frontFace the ray travels 1 unit to x = -1, and 1 / 10 gives 0.1. The diagonal one enters
// after 2 units on x, which is 2.828 along the ray. The ray in passesBeside leaves the y slab
// before it reaches the x slab. With stopInside set, a ray that starts inside reports its exit: 1
// / 4 = 0.25, which is refused when nearestIn is already 0.2.
const RayBoxCase kRayBoxCases[] = {
    {"frontFace", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, false, 1.0f, true, 0.1f},
    {"fromAbove", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 10.0f, false, 1.0f, true, 0.4f},
    {"diagonal", {-3.0f, -2.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 10.0f, false, 1.0f, true, 0.28284273f},
    {"parallelOutsideSlab", {-2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, false, 1.0f, false, 1.0f},
    {"alongFaceTouching", {-2.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, false, 1.0f, true, 0.1f},
    {"pointingAway", {-2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 10.0f, false, 1.0f, false, 1.0f},
    {"passesBeside", {-2.0f, 0.0f, 0.0f}, {1.0f, 1.5f, 0.0f}, 10.0f, false, 1.0f, false, 1.0f},
    {"tooShortForNearest", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, false, 0.05f, false, 0.05f},
    {"zeroLength", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, false, 1.0f, false, 1.0f},
    {"insideHitsAtZero", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, false, 1.0f, true, 0.0f},
    {"insideStopsAtExit", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, true, 1.0f, true, 0.25f},
    {"insideExitBeyondNearest", {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 4.0f, true, 0.2f, false, 0.2f},
    {"insideWithoutDirection", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 4.0f, true, 1.0f, false, 1.0f},
    {"parallelInsideSlabOutsideBox", {-2.0f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f}, 4.0f, false, 1.0f, false, 1.0f},
};

// The name becomes the suffix of the test's name, so gtest needs each one to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingBoxRay, ::testing::ValuesIn(kRayBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
