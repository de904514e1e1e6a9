/*
 * Checks the geometry volumes, the ray and the scalar helpers against shapes simple enough to work
 * out by hand. Tests with several inputs keep them in a local table and print the failing point,
 * since a bare mismatch would not say which row broke. Results that floats hold exactly are
 * compared with EXPECT_EQ, while those that pass through a rotation or an inexact fraction get a
 * tolerance. The tests share no state, so their order does not matter.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "GeometryTestUtil.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/geometry/Scalars.h"
#include "engine/shared/geometry/ScaledTransform.h"
#include "engine/shared/geometry/VerticalCylinder.h"

namespace {

TEST(BoundingSphere, intersectRayShouldGiveTheNearCrossingOrTheExit)
{
    // The sphere spans x from 4 to 6 and the rays are 10 long. The fraction is distance over
    // length: entering at 4 gives 0.4, and leaving from the centre after 1 gives 0.1.
    const BoundingSphere s({5.0f, 0.0f, 0.0f}, 1.0f);
    const struct {
        Vec3 origin, direction;
        bool hit;
        float fraction;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 0.4f},  // enters at 4
        {{5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 0.1f},  // inside: leaves at 1
        {{0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f}, // misses
        {{9.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f}, // sphere behind
    };
    for (const auto& c : cases) {
        float f = -1.0f;
        EXPECT_EQ(s.IntersectRay(Ray(c.origin, c.direction, 10.0f), f), c.hit) << c.origin.ToText().CStr();
        // The fraction is compared on a hit only, so a miss leaves its value unspecified here.
        if (c.hit) {
            EXPECT_NEAR(f, c.fraction, 1e-6f);
        }
    }
}

TEST(BoundingSphere, containsPointShouldBeStrict)
{
    BoundingSphere s({0.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_TRUE(s.ContainsPoint({1.9f, 0.0f, 0.0f}));
    EXPECT_FALSE(s.ContainsPoint({2.0f, 0.0f, 0.0f}));
    s.Translate({1.0f, 1.0f, 1.0f});
    BoundingBox box;
    // The box is reset first so that AddToBox yields the sphere's extents alone: centre 1 and
    // radius 2 give -1 to 3 on each axis.
    box.Reset();
    s.AddToBox(box);
    EXPECT_EQ(box.min, Vec3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(box.max, Vec3(3.0f, 3.0f, 3.0f));
}

TEST(VerticalCylinder, sphereTestShouldClampToTheCylindersHeight)
{
    // The axis runs from z = 0 to z = 10 with radius 1. For the sphere at z = 12 the gap to the
    // top is 2: radius 2.5 reaches it and 1.5 does not, but the approximate form compares 2 with
    // 1.5 + 1 and reports a hit.
    const VerticalCylinder cyl({0.0f, 0.0f, 0.0f}, 10.0f, 1.0f);
    const struct {
        Vec3 centre;
        float radius;
        bool exact, approx;
    } cases[] = {
        {{1.5f, 0.0f, 5.0f}, 0.6f, true, true},   {{1.5f, 0.0f, 5.0f}, 0.4f, false, false},
        {{0.0f, 0.0f, 12.0f}, 2.5f, true, true},  // above the top, reaches down
        {{0.0f, 0.0f, 12.0f}, 1.5f, false, true}, // approximate form adds the radii
        {{0.5f, 0.0f, -0.5f}, 0.6f, true, true},  // below, under the disc
    };
    for (const auto& c : cases) {
        const BoundingSphere s(c.centre, c.radius);
        EXPECT_EQ(cyl.IntersectsSphere(s, true), c.exact) << c.centre.ToText().CStr() << " r " << c.radius;
        EXPECT_EQ(cyl.IntersectsSphere(s, false), c.approx) << c.centre.ToText().CStr() << " r " << c.radius;
    }
}

TEST(Ray, closestPointShouldClampToTheSegment)
{
    const Ray r({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f);
    const struct {
        Vec3 p;
        int code;
        Vec3 closest;
    } cases[] = {
        {{5.0f, 3.0f, 0.0f}, 1, {5.0f, 0.0f, 0.0f}},     {{-2.0f, 1.0f, 0.0f}, 0, {0.0f, 0.0f, 0.0f}},
        {{0.0001f, 1.0f, 0.0f}, 0, {0.0f, 0.0f, 0.0f}},  {{12.0f, 0.0f, 1.0f}, 0, {10.0f, 0.0f, 0.0f}},
        {{9.9999f, 0.0f, 1.0f}, 0, {10.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        Vec3 closest;
        // The code is 1 only when the closest point lies inside the segment. A point projecting
        // within about 0.0001 of an end snaps to that end and gives 0, as one beyond it does.
        EXPECT_EQ(r.ClosestPoint(c.p, closest), c.code) << c.p.ToText().CStr();
        EXPECT_EQ(closest, c.closest);
    }
    EXPECT_EQ(r.DistanceSquaredToPoint({5.0f, 3.0f, 4.0f}), 25.0f);
    EXPECT_EQ(r.Midpoint(), Vec3(5.0f, 0.0f, 0.0f));
    // PointAt takes a fraction of the length (0.25 * 10 = 2.5), whereas ProjectionParameter below
    // gives a distance along the ray, 3 and not 0.3.
    EXPECT_EQ(r.PointAt(0.25f), Vec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(r.ProjectionParameter({3.0f, 9.0f, 0.0f}), 3.0f);
    // A direction of length 0.01 counts as too short to project on and gives 0.
    EXPECT_EQ(Ray({}, {0.01f, 0.0f, 0.0f}, 1.0f).ProjectionParameter({3.0f, 0.0f, 0.0f}), 0.0f);
}

TEST(Ray, isValidShouldNeedLengthAndDirection)
{
    EXPECT_TRUE(Ray({}, {0.0f, 0.0f, 1.0f}, 1.0f).IsValid());
    EXPECT_FALSE(Ray({}, {0.0f, 0.0f, 1.0f}, 0.0f).IsValid());
    // Components of 0.0002 are not zero, yet they are too small to count as a direction.
    EXPECT_FALSE(Ray({}, {0.0002f, -0.0002f, 0.0f}, 1.0f).IsValid());
}

TEST(OrientedBox, setFromCentredBoxShouldKeepTheOrigin)
{
    Frame f;
    f.origin = {4.0f, 5.0f, 6.0f};
    OrientedBox ob;
    ob.SetFromBox(BoundingBox({-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}), f);
    EXPECT_EQ(ob.halfExtents, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(ob.frame.origin, f.origin);
}

TEST(OrientedBox, setFromOffsetBoxShouldMoveTheOriginToTheCentre)
{
    Frame f;
    f.origin = {10.0f, 0.0f, 0.0f};
    f.rotation.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, 1.5707964f);
    const BoundingBox box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    OrientedBox ob;
    ob.SetFromBox(box, f);
    EXPECT_EQ(ob.halfExtents, Vec3(1.0f, 1.0f, 1.0f));
    // The box centre (1, 1, 1) turns by 90 degrees about z to (-1, 1, 1), and adding the origin
    // (10, 0, 0) gives (9, 1, 1).
    EXPECT_VEC_NEAR(ob.frame.origin, Vec3(9.0f, 1.0f, 1.0f)); // centre turned

    ScaledTransform t(f);
    t.scale = {2.0f, 2.0f, 2.0f};
    ob.SetFromBox(box, t);
    EXPECT_EQ(ob.halfExtents, Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(ob.frame.origin, Vec3(12.0f, 2.0f, 2.0f)); // centre scaled, not turned

    std::vector<Vec3> corners;
    ob.GetCorners(corners);
    ASSERT_EQ(corners.size(), 8u);
    // The corners do use the rotation: (-2, -2, -2) turns to (2, -2, -2), and the centre (12, 2,
    // 2) brings it to (14, 0, 0).
    EXPECT_VEC_NEAR(corners[0], Vec3(14.0f, 0.0f, 0.0f)); // (-2, -2, -2) turned by 90 degrees
    EXPECT_VEC_NEAR(corners[7], Vec3(10.0f, 4.0f, 4.0f));
}

TEST(Scalars, tiesShouldGoToTheFirstArgument)
{
    EXPECT_EQ(LargerOf(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(SmallerOf(1.0f, 2.0f), 1.0f);
    // The two zeros compare equal, so only the sign bit shows which argument came back.
    EXPECT_TRUE(std::signbit(LargerOf(-0.0f, 0.0f)));
    EXPECT_FALSE(std::signbit(SmallerOf(0.0f, -0.0f)));
}

} // namespace
