/*
 * Checks the launch solver by flying its answer forward under gravity until it draws level with
 * the moving target, where the remaining gap must be small. Other tests cover targets that can't
 * be reached or caught, and a NaN distance. Positions are relative to the launch point, with z up.
 */
#include "engine/shared/physics/aimove/BallisticLaunch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where a projectile launched with v is, relative to the target, when it passes the
// target's horizontal distance.
float MissAtArrival(const Vec3& d, const Vec3& u, const Vec3& v)
{
    // Solve the horizontal meeting time along x (the tests keep y motion zero).
    const float t = d.x / (v.x - u.x);
    const Vec3 at = v * t + kProjectileGravity * (0.5f * t * t);
    const Vec3 target = d + u * t;
    return (at - target).Length();
}

} // namespace

struct BallisticCase {
    Vec3 d;
    Vec3 u;
    float speed;
};

class BallisticLaunchHits : public ::testing::TestWithParam<BallisticCase> {};

TEST_P(BallisticLaunchHits, launchesAtTheGivenSpeedAndMeetsTheTarget)
{
    const BallisticCase c = GetParam();
    // Starts false, so the assertion passes only if the solver writes true.
    bool solved = false;
    const Vec3 v = SolveBallisticLaunch(c.d, c.u, c.speed, &solved);
    ASSERT_TRUE(solved);
    // The speed may be off by 5 percent, which is 1.0 either way at speed 20.
    EXPECT_NEAR(c.speed, v.Length(), 0.05f * c.speed);
    EXPECT_LT(MissAtArrival(c.d, c.u, v), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Targets, BallisticLaunchHits,
                         ::testing::Values(BallisticCase{Vec3(20, 0, 0), Vec3(), 20.0f},
                                           BallisticCase{Vec3(30, 0, 5), Vec3(), 25.0f},
                                           BallisticCase{Vec3(15, 0, -10), Vec3(), 15.0f},
                                           BallisticCase{Vec3(20, 0, 0), Vec3(2, 0, 0), 22.0f}));

TEST(BallisticLaunch, aTargetOutOfReachFallsBackToA45DegreeLob)
{
    // Starts true, so the check below proves that the solver writes false.
    bool solved = true;
    const Vec3 v = SolveBallisticLaunch(Vec3(0, 500, 0), Vec3(), 10.0f, &solved);
    EXPECT_FALSE(solved);
    EXPECT_NEAR(10.0f, v.Length(), 1e-3f);
    // At 45 degrees a speed of 10 splits evenly into y and z, about 7.07 each.
    EXPECT_NEAR(v.z, v.y, 1e-3f);
    EXPECT_NEAR(0.0f, v.x, 1e-3f);
}

TEST(BallisticLaunch, aTargetOutrunningTheProjectileHasNoWindow)
{
    // The target flees at 12 while the projectile covers at most 10, so the gap only grows; the
    // next line mirrors this along negative x.
    EXPECT_FALSE(FindBallisticWindow(Vec3(10, 0, 0), Vec3(12, 0, 0), 10.0f).found);
    EXPECT_FALSE(FindBallisticWindow(Vec3(-10, 0, 0), Vec3(-12, 0, 0), 10.0f).found);
    EXPECT_TRUE(FindBallisticWindow(Vec3(10, 0, 0), Vec3(), 20.0f).found);
}

TEST(BallisticLaunch, nonFiniteInputEndsWithoutHanging)
{
    // NaN compares false with everything, so a loop waiting on a comparison might never end;
    // returning at all is the result tested.
    const Vec3 v = SolveBallisticLaunch(Vec3(NAN, 0, 0), Vec3(), 10.0f);
    (void)v;
    SUCCEED();
}
