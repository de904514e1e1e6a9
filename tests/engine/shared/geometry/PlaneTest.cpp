/*
 * Checks Plane, stored as a unit normal and d, where the signed distance of a point is normal ·
 * point + d and is positive in front. The tests on the ground plane z = 0 can read that distance
 * directly as z. They cover sorting points and boxes by side, cutting segments and rays, building
 * and transforming planes, and projection. Marker values in some output arguments show whether a
 * refused call leaves them alone.
 */
#include "engine/shared/geometry/Plane.h"

#include <gtest/gtest.h>

#include "GeometryTestUtil.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Ray.h"

namespace {

const Plane kGround(Vec3(0.0f, 0.0f, 1.0f), 0.0f); // z = 0, front is up

TEST(Plane, classifyShouldUseTheEpsilonBand)
{
    // The band includes its edge, so -0.0002 with an epsilon of 0.0002 is still On. The height
    // 0.0005 is On or Front depending only on the epsilon.
    const struct {
        float z;
        float epsilon;
        int side;
    } cases[] = {
        {1.0f, 0.0002f, Plane::Front},  {-1.0f, 0.0002f, Plane::Back}, {0.0001f, 0.0002f, Plane::On},
        {-0.0002f, 0.0002f, Plane::On}, {0.0005f, 0.001f, Plane::On},  {0.0005f, 0.0002f, Plane::Front},
    };
    for (const auto& c : cases) {
        // The distance is written whichever side is returned, so the marker must always be
        // overwritten.
        float distance = 99.0f;
        EXPECT_EQ(kGround.Classify({3.0f, 4.0f, c.z}, c.epsilon, distance), c.side) << c.z;
        EXPECT_EQ(distance, c.z);
    }
}

TEST(Plane, classifyBoxShouldReportTouchingAsStraddling)
{
    // A box is in front or behind only when it clears the plane by more than a small tolerance. A
    // gap of 0.0001 is not enough.
    const struct {
        float minZ, maxZ;
        int side;
    } cases[] = {
        {1.0f, 2.0f, Plane::Front},
        {-2.0f, -1.0f, Plane::Back},
        {-1.0f, 1.0f, Plane::Straddling},
        {0.0001f, 1.0f, Plane::Straddling}, // resting on the plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(kGround.ClassifyBox(BoundingBox({0.0f, 0.0f, c.minZ}, {1.0f, 1.0f, c.maxZ})), c.side) << c.minZ;
}

TEST(Plane, intersectPointsShouldNeedStrictlyOppositeEnds)
{
    Vec3 point(7.0f, 7.0f, 7.0f);
    // The ends lie 1 above and 3 below, so the crossing is at 1 / (1 + 3) of the way and x = 4 ·
    // 0.25 = 1.
    EXPECT_TRUE(kGround.IntersectPoints({0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, -3.0f}, point));
    EXPECT_VEC_NEAR(point, Vec3(1.0f, 0.0f, 0.0f));
    point = {7.0f, 7.0f, 7.0f};
    // An end 0.0005 from the plane counts as lying on it, so the ends are not on opposite sides.
    EXPECT_FALSE(kGround.IntersectPoints({0.0f, 0.0f, 0.0005f}, {0.0f, 0.0f, -3.0f}, point));
    EXPECT_FALSE(kGround.IntersectPoints({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 3.0f}, point));
    EXPECT_EQ(point, Vec3(7.0f, 7.0f, 7.0f));
}

TEST(Plane, intersectRayShouldRefuseParallelAndBackwardRays)
{
    float t = -1.0f;
    EXPECT_TRUE(kGround.IntersectRay(Ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 2.0f), t));
    EXPECT_EQ(t, 5.0f); // the length does not limit a ray
    EXPECT_FALSE(kGround.IntersectRay(Ray({0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, 2.0f), t));
    EXPECT_FALSE(kGround.IntersectRay(Ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, 2.0f), t));

    Vec3 p;
    // IntersectSegment does respect the length: the plane is 5 away and the ray stops at 2. A
    // length of exactly 5 reaches it in the next call.
    EXPECT_FALSE(kGround.IntersectSegment(Ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 2.0f), p));
    EXPECT_TRUE(kGround.IntersectSegment(Ray({1.0f, 2.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 5.0f), p));
    EXPECT_EQ(p, Vec3(1.0f, 2.0f, 0.0f));
}

TEST(Plane, setVerticalThroughShouldContainBothPoints)
{
    // The normal is the horizontal part (x, y) of b - a turned to (-y, x) and made unit length. In
    // the second case (0, 2) gives (-1, 0), and d = -normal · a = 1. Stacked points have no
    // horizontal part, so the normal falls back to +y.
    const struct {
        Vec3 a, b, normal;
        float d;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 1.0f, 0.0f}, 0.0f},
        {{1.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 2.0f}, {-1.0f, 0.0f, 0.0f}, 1.0f},
        {{2.0f, 5.0f, 0.0f}, {2.0f, 5.0f, 9.0f}, {0.0f, 1.0f, 0.0f}, -5.0f}, // stacked points
    };
    for (const auto& c : cases) {
        Plane p;
        p.SetVerticalThrough(c.a, c.b);
        EXPECT_VEC_NEAR(p.normal, c.normal);
        EXPECT_FLOAT_EQ(p.d, c.d);
    }
}

TEST(Plane, transformShouldMoveAndTurnThePlane)
{
    Frame f;
    f.origin = {0.0f, 0.0f, 5.0f};
    Plane p = kGround;
    p.Transform(f);
    EXPECT_VEC_NEAR(p.normal, Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(p.d, -5.0f);

    f.rotation.SetFromAxisAngle({1.0f, 0.0f, 0.0f}, -1.5707964f); // local z -> world +y
    // This constructor takes a point and a normal, unlike the form with a normal and d used for
    // the ground plane.
    p = Plane(Vec3(0.0f, 0.0f, 2.0f), Vec3(0.0f, 0.0f, 1.0f));
    p.Transform(f);
    EXPECT_VEC_NEAR(p.normal, Vec3(0.0f, 1.0f, 0.0f));
    // Instead of checking d itself, this carries a point of the old plane through the same frame:
    // (0, 0, 2) becomes (0, 2, 5), which must lie on the new plane.
    EXPECT_NEAR(p.Distance(f.LocalToGlobalPoint({0.0f, 0.0f, 2.0f})), 0.0f, 1e-5f);
}

TEST(Plane, projectionSphereTestAndTextShouldUseTheSignedDistance)
{
    const Plane p(Vec3(0.0f, 0.0f, 1.0f), -5.0f);
    EXPECT_EQ(p.ProjectPoint({1.0f, 2.0f, 8.0f}), Vec3(1.0f, 2.0f, 5.0f));
    // The centre is 1 in front and the radius is 1.5, so part of the sphere is behind. At a
    // distance of 2 it no longer reaches the plane.
    EXPECT_TRUE(p.SphereReachesBehind(BoundingSphere({0.0f, 0.0f, 6.0f}, 1.5f)));
    EXPECT_FALSE(p.SphereReachesBehind(BoundingSphere({0.0f, 0.0f, 7.0f}, 1.5f)));
    EXPECT_EQ(p.ToString().GetView(), "N = (0.000, 0.000, 1.000), d = -5.000\n");
}

} // namespace
