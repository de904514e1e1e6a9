/*
 * Checks Frame, an origin with a quaternion rotation, and ScaledTransform, which adds a scale per
 * axis, along with the inverse of a singular Matrix4. Many tests start from a frame with only a
 * heading, where 90 degrees turns local y onto world x; the expected vectors follow from that.
 * Conversions are tested as round trips through a matrix, a relative frame or a global point.
 * Exact comparison is kept for results that need no rounding, such as the identity or an output
 * that must stay untouched.
 */
#include "engine/shared/geometry/Frame.h"

#include <cmath>

#include <gtest/gtest.h>

#include "GeometryTestUtil.h"
#include "engine/shared/geometry/ScaledTransform.h"

namespace {

// Starts from the default identity frame, so pitch and roll stay at zero. Positive degrees turn
// clockwise seen from above.
Frame FrameWithHeading(float degrees, const Vec3& origin = {})
{
    Frame f;
    f.origin = origin;
    f.SetHeading(Heading(degrees));
    return f;
}

TEST(Frame, identityShouldRoundTripThroughTheMatrix)
{
    const Frame f;
    const Matrix4 m = f.ToMatrix();
    EXPECT_EQ(m, Matrix4::Identity());
    // Starts with another origin and a half turn about x, so the test passes only if SetFromMatrix
    // replaces both parts.
    Frame back(Vec3(1.0f, 2.0f, 3.0f), Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
    back.SetFromMatrix(m);
    EXPECT_EQ(back.origin, Vec3());
    EXPECT_EQ(back.rotation, Quaternion::Identity());
}

TEST(Frame, matrixShouldHoldTheAxesAsRowsAndTheOriginLast)
{
    const Frame f = FrameWithHeading(90.0f, {5.0f, 6.0f, 7.0f});
    const Matrix4 m = f.ToMatrix();
    EXPECT_VEC_NEAR(m.Row(0), f.GetAxisX());
    EXPECT_VEC_NEAR(m.Row(1), f.GetAxisY());
    EXPECT_EQ(m.Row(3), Vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);

    Frame back;
    back.SetFromMatrix(m);
    EXPECT_TRUE(Quaternion::ApproxEqual(back.rotation, f.rotation));

    // A scaled matrix still gives a unit rotation: rows are normalised first.
    Matrix4 scaled = m;
    // Stretches only the first row, the x axis, so that the rows have unequal lengths.
    for (int j = 0; j < 3; ++j)
        scaled.m[0][j] *= 3.0f;
    back.SetFromMatrix(scaled);
    EXPECT_TRUE(Quaternion::ApproxEqual(back.rotation, f.rotation));

    Matrix4 shift;
    shift.SetRow(3, {1.0f, 0.0f, 0.0f}, 1.0f);
    back = f;
    // The shift is applied after the frame, along world axes, so x goes from 5 to 6. Applied
    // before the frame it would be turned by the heading and give (5, 5, 7).
    back.MultiplyMatrix(shift);
    EXPECT_VEC_NEAR(back.origin, Vec3(6.0f, 6.0f, 7.0f));
}

TEST(Frame, headingShouldTurnTheLocalYAxisClockwiseFromNorth)
{
    // The angles cover different signs of sine and cosine, so a GetHeading that lost the quadrant
    // would fail at 200 or 315. The factor below converts degrees to radians.
    for (float degrees : {0.0f, 30.0f, 90.0f, 200.0f, 315.0f}) {
        const Frame f = FrameWithHeading(degrees);
        const float r = degrees * 0.017453292f;
        EXPECT_VEC_NEAR(f.GetAxisY(), Vec3(std::sin(r), std::cos(r), 0.0f));
        EXPECT_TRUE(f.GetHeading().ApproxEquals(Heading(degrees))) << degrees;
    }
}

TEST(Frame, settingOneAngleShouldKeepTheOthers)
{
    Frame f = FrameWithHeading(40.0f);
    f.SetPitch(Heading(20.0f));
    f.SetRoll(Heading(-10.0f));
    EXPECT_TRUE(f.GetHeading().ApproxEquals(Heading(40.0f)));
    EXPECT_TRUE(f.GetPitch().ApproxEquals(Heading(20.0f)));
    EXPECT_TRUE(f.GetRoll().ApproxEquals(Heading(350.0f)));
    // The heading is set again on a frame that is already pitched and rolled, because a setter
    // that rebuilt the rotation from the heading alone would lose the other two angles. A roll of
    // -10 degrees is the same as 350.
    f.SetHeading(Heading(100.0f));
    EXPECT_TRUE(f.GetPitch().ApproxEquals(Heading(20.0f)));
    EXPECT_TRUE(f.GetRoll().ApproxEquals(Heading(350.0f)));
}

TEST(Frame, vectorsShouldMapBothWays)
{
    const Frame f = FrameWithHeading(90.0f, {10.0f, 0.0f, 0.0f});
    EXPECT_VEC_NEAR(f.LocalToGlobalVector({0.0f, 1.0f, 0.0f}), Vec3(1.0f, 0.0f, 0.0f));
    // The point is turned to (2, 0, 3) and then moved by the origin to (12, 0, 3). The vector
    // forms leave the origin out.
    EXPECT_VEC_NEAR(f.LocalToGlobalPoint({0.0f, 2.0f, 3.0f}), Vec3(12.0f, 0.0f, 3.0f));
    EXPECT_VEC_NEAR(f.GlobalToLocalVector({1.0f, 0.0f, 0.0f}), Vec3(0.0f, 1.0f, 0.0f));
}

TEST(Frame, headingFromDirectionShouldMeasureFromPlusY)
{
    // Only x and y decide the heading, so (2, 2, 9) gives 45 degrees. A vector with almost no
    // horizontal part has no heading: the last one is about 0.00028 long in the plane and is
    // refused.
    const struct {
        Vec3 v;
        bool ok;
        float degrees;
    } cases[] = {
        {{0.0f, 1.0f, 0.0f}, true, 0.0f},         {{1.0f, 0.0f, 0.0f}, true, 90.0f},
        {{0.0f, -1.0f, 0.0f}, true, 180.0f},      {{-1.0f, 0.0f, 0.0f}, true, 270.0f},
        {{2.0f, 2.0f, 9.0f}, true, 45.0f},        {{0.0f, 0.0f, 5.0f}, false, 0.0f},
        {{0.0002f, -0.0002f, 1.0f}, false, 0.0f},
    };
    for (const auto& c : cases) {
        // A marker value: a refused direction must leave the caller's heading as it was.
        Heading h(123.0f);
        EXPECT_EQ(HeadingFromDirection(c.v, h), c.ok) << c.v.ToText().CStr();
        if (c.ok) {
            EXPECT_TRUE(h.ApproxEquals(Heading(c.degrees))) << c.v.ToText().CStr() << " gave " << h.GetDegrees();
        } else {
            EXPECT_EQ(h.GetDegrees(), 123.0f);
        }
    }
}

TEST(Frame, lookAlongStraightUpShouldTakeZFromTheWorldYAxis)
{
    Frame f;
    // Looking straight up, world z is parallel to the view and cannot serve as the up direction,
    // so local z takes world y instead. Local x is then y cross z, which is (-1, 0, 0).
    f.LookAlong({0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(f.rotation.IsValid());
    EXPECT_VEC_NEAR(f.GetAxisY(), Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_VEC_NEAR(f.rotation.Rotate({0.0f, 0.0f, 1.0f}), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_VEC_NEAR(f.GetAxisX(), Vec3(-1.0f, 0.0f, 0.0f));

    f.LookAlong({3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(f.GetHeading().ApproxEquals(Heading(90.0f)));
    EXPECT_VEC_NEAR(f.rotation.Rotate({0.0f, 0.0f, 1.0f}), Vec3(0.0f, 0.0f, 1.0f));

    // A vector this short gives no direction. The rotation goes back to the identity and does not
    // keep the 90 degrees set just before.
    f.LookAlong({0.0f, 0.0f, 1e-5f});
    EXPECT_EQ(f.rotation, Quaternion::Identity());
}

TEST(Frame, setFromDirectionShouldPointTheLocalZAxis)
{
    Frame f;
    f.SetFromDirection({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(f.rotation, Quaternion::Identity());
    // This aims local z along the vector, whereas LookAlong aims local y.
    f.SetFromDirection({1.0f, 0.0f, 0.0f});
    EXPECT_VEC_NEAR(f.rotation.Rotate({0.0f, 0.0f, 1.0f}), Vec3(1.0f, 0.0f, 0.0f));
    f.SetFromDirection({0.0f, 0.6f, 0.8f});
    EXPECT_VEC_NEAR(f.rotation.Rotate({0.0f, 0.0f, 1.0f}), Vec3(0.0f, 0.6f, 0.8f));
}

TEST(Frame, composeShouldUndoRelativeTo)
{
    const Frame a = FrameWithHeading(30.0f, {4.0f, -2.0f, 1.0f});
    Frame b = FrameWithHeading(250.0f, {-1.0f, 7.0f, 3.0f});
    // Two pure headings turn about the same axis and could be combined in either order. The pitch
    // makes the order matter, so swapped operands show up.
    b.SetPitch(Heading(15.0f));
    Frame rel;
    rel.RelativeTo(a, b);
    Frame back;
    // Compose takes the outer frame first and the inner one second. Here rel is the motion that
    // carries b onto a, so applying it to b must give a again.
    back.Compose(rel, b, {1.0f, 1.0f, 1.0f});
    EXPECT_VEC_NEAR(back.origin, a.origin);
    EXPECT_TRUE(Quaternion::ApproxEqual(back.rotation, a.rotation));

    // The scale applies to the inner frame's origin before it is turned.
    const Frame inner(Vec3(0.0f, 1.0f, 0.0f), Quaternion::Identity());
    // The inner origin (0, 1, 0) is scaled to (0, 4, 0), and the heading of 90 degrees then turns
    // it to (4, 0, 0). Scaling after the turn would leave (1, 0, 0).
    back.Compose(FrameWithHeading(90.0f), inner, {1.0f, 4.0f, 1.0f});
    EXPECT_VEC_NEAR(back.origin, Vec3(4.0f, 0.0f, 0.0f));
}

TEST(Frame, lerpShouldMoveAndTurnHalfway)
{
    const Frame a = FrameWithHeading(0.0f, {0.0f, 0.0f, 0.0f});
    const Frame b = FrameWithHeading(90.0f, {10.0f, 20.0f, 0.0f});
    Frame f;
    f.Lerp(a, b, 0.5f);
    EXPECT_VEC_NEAR(f.origin, Vec3(5.0f, 10.0f, 0.0f));
    EXPECT_TRUE(f.GetHeading().ApproxEquals(Heading(45.0f)));
    // Averaging the two quaternions component by component would give a length of about 0.92, so
    // the blend has to end with a unit rotation.
    EXPECT_TRUE(f.rotation.IsValid());
}

TEST(Frame, rotateByVectorShouldRefuseATinyVector)
{
    Frame f;
    // The vector is a rotation axis whose length is the angle in radians. This one is about 1.4e-4
    // long and is refused without touching the frame; the next is a quarter turn about -z,
    // clockwise from above.
    EXPECT_FALSE(f.RotateByVector({1e-4f, 0.0f, 1e-4f}));
    EXPECT_EQ(f.rotation, Quaternion::Identity());
    ASSERT_TRUE(f.RotateByVector({0.0f, 0.0f, -1.5707964f}));
    EXPECT_TRUE(f.GetHeading().ApproxEquals(Heading(90.0f)));
}

TEST(Frame, isValidShouldCheckFinitenessAndUnitRotation)
{
    Frame f;
    EXPECT_TRUE(f.IsValid());
    // An error of 0.001 in the quaternion's length is already too much.
    f.rotation = Quaternion(1.001f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(f.IsValid());
    f.rotation = Quaternion::Identity();
    f.origin.y = INFINITY;
    EXPECT_FALSE(f.IsValid());
}

TEST(ScaledTransform, globalToLocalShouldInvertTheTransform)
{
    const Frame f = FrameWithHeading(60.0f, {3.0f, -4.0f, 2.0f});
    const Vec3 local(1.0f, 2.0f, -3.0f);
    // The third scale is nearly one. Ignoring it would move the point by at most 0.0003, which the
    // tolerance of 1e-3 below allows.
    const Vec3 scales[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 0.5f}, {1.0001f, 1.0f, 0.9999f}};
    for (const Vec3& s : scales) {
        ScaledTransform t(f);
        t.scale = s;
        Matrix4 m;
        t.ToMatrix(m, true);
        // The point goes out through the scaled matrix and comes back through GlobalToLocalPoint,
        // so the two must agree on the order of scale, turn and move.
        const Vec3 global = m.TransformPointProjective(local);
        Vec3 back;
        ASSERT_TRUE(t.GlobalToLocalPoint(global, back));
        EXPECT_TRUE(back.ApproxEquals(local, 1e-3f)) << s.ToText().CStr() << " gave " << back.ToText().CStr();
    }
}

TEST(ScaledTransform, zeroScaleShouldOnlyMapTheOrigin)
{
    ScaledTransform t(FrameWithHeading(10.0f, {1.0f, 1.0f, 1.0f}));
    // With zero scale every local point lands on the origin, so there is no inverse. A global
    // point about 0.0001 from the origin is still accepted and is handed back unchanged, in global
    // coordinates.
    t.scale = {0.0f, 0.0f, 0.0f};
    Vec3 out;
    EXPECT_FALSE(t.GlobalToLocalPoint({2.0f, 1.0f, 1.0f}, out));
    ASSERT_TRUE(t.GlobalToLocalPoint({1.0001f, 1.0f, 1.0f}, out));
    EXPECT_EQ(out, Vec3(1.0001f, 1.0f, 1.0f));
}

TEST(ScaledTransform, matrixWithoutScaleShouldBeTheFramesMatrix)
{
    const Frame f = FrameWithHeading(33.0f, {1.0f, 2.0f, 3.0f});
    ScaledTransform t(f);
    t.scale = {5.0f, 5.0f, 5.0f};
    Matrix4 m;
    t.ToMatrix(m, false);
    EXPECT_EQ(m, f.ToMatrix());
}

TEST(Matrix4, singularInverseShouldBeTheIdentity)
{
    Matrix4 flat;
    // Zeroing one diagonal entry of the default identity matrix makes the determinant zero.
    // Inverse answers with the identity, so callers get finite numbers but no sign of failure.
    flat.m[2][2] = 0.0f;
    EXPECT_EQ(flat.Inverse(), Matrix4::Identity());
}

} // namespace
