/*
 * Tests rotations stored as w, x, y, z: building them from Euler angles, axis and angle or three
 * axes, and applying, combining and interpolating them. A quaternion and its negation describe the
 * same rotation, so several tests compare without regard to sign. Results that pass through sines
 * and square roots are compared within small tolerances, and exact equality is kept for values
 * that must come out unchanged.
 */
#include "core/math/Quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr float kHalfPi = 1.5707964f;

// Compares by component, because a quarter turn leaves tiny remainders where the exact result is
// 0.
void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tol = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Quaternion, eulerAnglesShouldRoundTrip)
{
    // The third angle stays within a quarter turn either way, since it comes back through an
    // arcsine. The first two may use the full range up to pi, as -2.9 does.
    const struct {
        float yaw, pitch, roll;
    } cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.3f, -0.2f, 0.1f}, {1.0f, 0.5f, -0.7f}, {-2.5f, 1.2f, 0.4f}, {3.0f, -2.9f, 1.3f},
    };
    for (const auto& c : cases) {
        Quaternion q;
        q.SetFromEuler(c.yaw, c.pitch, c.roll);
        EXPECT_TRUE(q.IsValid());
        float p, r, s;
        q.ToEuler(p, r, s);
        EXPECT_NEAR(p, c.yaw, 1e-5f);
        EXPECT_NEAR(r, c.pitch, 1e-5f);
        EXPECT_NEAR(s, c.roll, 1e-5f);
        EXPECT_FLOAT_EQ(q.GetYaw(), p);
        // GetRoll returns the second angle and GetPitch the third, so the accessor names are
        // crossed against the pitch and roll labels of the table.
        EXPECT_FLOAT_EQ(q.GetRoll(), r);
        EXPECT_FLOAT_EQ(q.GetPitch(), s);
    }
}

TEST(Quaternion, setFromEulerShouldFollowTheHalfAngleFormulas)
{
    // yaw only: (cos a/2, 0, 0, sin a/2)
    Quaternion q;
    q.SetFromEuler(kHalfPi, 0.0f, 0.0f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);
    EXPECT_NEAR(q.z, 0.70710677f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    // pitch only turns about x, roll only about y
    q.SetFromEuler(0.0f, kHalfPi, 0.0f);
    EXPECT_NEAR(q.x, 0.70710677f, 1e-6f);
    q.SetFromEuler(0.0f, 0.0f, kHalfPi);
    EXPECT_NEAR(q.y, 0.70710677f, 1e-6f);
}

TEST(Quaternion, eulerSplitAtThePoleShouldStayFinite)
{
    // 2(wy - xz) rounds slightly above 1 for this rotation; the split must not give NaN.
    Quaternion q(0.70710683f, 0.0f, 0.70710683f, 0.0f);
    float p, r, s;
    q.ToEuler(p, r, s);
    EXPECT_TRUE(std::isfinite(s));
    // The arcsine is very steep near 1, so a rounding error in its argument grows; hence the wider
    // tolerance.
    EXPECT_NEAR(s, kHalfPi, 1e-3f);
}

TEST(Quaternion, rotateShouldTurnAxesCounterClockwiseAboutZ)
{
    Quaternion q;
    q.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, kHalfPi);
    ExpectVecNear(q.Rotate({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
    ExpectVecNear(q.Rotate({0.0f, 1.0f, 0.0f}), {-1.0f, 0.0f, 0.0f});
    // A vector on the axis keeps its direction, and its length of 2 shows that rotation does not
    // scale.
    ExpectVecNear(q.Rotate({0.0f, 0.0f, 2.0f}), {0.0f, 0.0f, 2.0f});
    Vec3 X, Y, Z;
    // The axes are the images of the unit vectors, so X and Y repeat the two rotations above.
    q.GetAxes(X, Y, Z);
    ExpectVecNear(X, {0.0f, 1.0f, 0.0f});
    ExpectVecNear(Y, {-1.0f, 0.0f, 0.0f});
    ExpectVecNear(Z, {0.0f, 0.0f, 1.0f});
}

TEST(Quaternion, setFromAxesShouldRecoverTheRotationInEveryBranch)
{
    // A half turn about x leaves X.x at 1 and turns Y.y and Z.z to -1. The trace is then -1, and
    // the largest diagonal element chooses the branch.
    const Quaternion cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, // trace 3
        {0.0f, 1.0f, 0.0f, 0.0f}, // half turn about x: X.x branch
        {0.0f, 0.0f, 1.0f, 0.0f}, // Y.y branch
        {0.0f, 0.0f, 0.0f, 1.0f}, // Z.z branch
        Quaternion(0.1f, 0.7f, -0.5f, 0.3f).Normalized(),
        Quaternion(-0.2f, 0.1f, 0.9f, -0.3f).Normalized(),
    };
    for (const auto& q : cases) {
        Vec3 X, Y, Z;
        q.GetAxes(X, Y, Z);
        Quaternion back;
        back.SetFromAxes(X, Y, Z);
        // The axes are the same for q and -q, so either sign is a correct answer.
        EXPECT_TRUE(Quaternion::ApproxEqual(back, q)) << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST(Quaternion, normalizeShouldRefuseNearZero)
{
    Quaternion q(2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(q.Normalize());
    EXPECT_EQ(q, Quaternion::Identity());
    Quaternion tiny(1e-4f, 0.0f, 0.0f, 0.0f);
    // A refused call reports false and leaves the components as they were.
    EXPECT_FALSE(tiny.Normalize());
    EXPECT_EQ(tiny.w, 1e-4f);
}

TEST(Quaternion, rotateByVectorShouldApplyAfterTheCurrentRotation)
{
    Quaternion q;
    // The vector's length is the angle in radians. About 0.00014 is too small to give an axis, so
    // the rotation stays as it was.
    EXPECT_FALSE(q.RotateByVector({1e-4f, 1e-4f, 0.0f}));
    EXPECT_EQ(q, Quaternion::Identity());

    q.SetFromAxisAngle({1.0f, 0.0f, 0.0f}, kHalfPi);      // y -> z
    ASSERT_TRUE(q.RotateByVector({0.0f, 0.0f, kHalfPi})); // then about z: x -> y
    // x: about x unchanged, then about z to y.
    ExpectVecNear(q.Rotate({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
    // y: about x to z, then about z unchanged.
    ExpectVecNear(q.Rotate({0.0f, 1.0f, 0.0f}), {0.0f, 0.0f, 1.0f});
}

TEST(Quaternion, validityShouldAllowSquaredLengthWithin0_0002)
{
    // The square root makes the squared length, which is what the limit applies to, come out at
    // 1.0001.
    EXPECT_TRUE(Quaternion(std::sqrt(1.0001f), 0.0f, 0.0f, 0.0f).IsValid());
    EXPECT_FALSE(Quaternion(std::sqrt(1.0003f), 0.0f, 0.0f, 0.0f).IsValid());
    EXPECT_FALSE(Quaternion(NAN, 0.0f, 0.0f, 0.0f).IsValid());
}

TEST(Quaternion, slerpShouldInterpolateAlongTheShorterArc)
{
    Quaternion q;
    q.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, 1.0f);
    // The same rotation with the opposite sign. Slerp has to stay at q for every t, and even t = 1
    // returns q rather than the negated form.
    const Quaternion minusQ = Quaternion::Scale(q, -1.0f);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const Quaternion s = Quaternion::Slerp(q, minusQ, t);
        EXPECT_TRUE(s.ComponentsWithin(q, 1e-6f)) << t;
    }

    Quaternion quarter;
    quarter.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, kHalfPi);
    Quaternion eighth;
    eighth.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, kHalfPi / 2.0f);
    EXPECT_TRUE(Quaternion::Slerp(Quaternion::Identity(), quarter, 0.5f).ComponentsWithin(eighth, 1e-6f));
}

TEST(Quaternion, approxEqualShouldIgnoreTheHemisphere)
{
    const Quaternion q = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(Quaternion::ApproxEqual(q, Quaternion::Scale(q, -1.0f)));
    EXPECT_TRUE(Quaternion::ApproxEqual(q, Quaternion(0.5001f, 0.5f, 0.4999f, 0.5f)));
    // A component may differ by 0.0001 but not by 0.0003.
    EXPECT_FALSE(Quaternion::ApproxEqual(q, Quaternion(0.5003f, 0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Quaternion::IsIdentity(Quaternion(1.0f, 0.0001f, 0.0f, -0.0001f)));
    // Unlike ApproxEqual, IsIdentity does not accept the negated form, although it is the same
    // rotation.
    EXPECT_FALSE(Quaternion::IsIdentity(Quaternion(-1.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Quaternion::MultiplyConjugate(q, q).w, 1.0f);
}

} // namespace
