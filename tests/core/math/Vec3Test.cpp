/*
 * Covers the text form, products, normalising and spherical construction of Vec3, together with
 * two smaller types, Vec2 and IntPair. Directions follow the compass: heading 0 points along +y
 * and 90 along +x, in Vec3 and Vec2 alike.
 */
#include "core/math/Vec3.h"

#include "core/math/Heading.h"
#include "core/math/IntPair.h"
#include "core/math/Vec2.h"

#include <gtest/gtest.h>

namespace {

TEST(Vec3, textShouldPrintThreeDecimalsWithAPoint)
{
    // Three decimals are always written, also for whole numbers. In the next case -0.0001 rounds
    // to zero but keeps its minus sign.
    EXPECT_EQ(Vec3(1.0f, -2.5f, 0.0f).ToText().GetView(), "(1.000, -2.500, 0.000)");
    // 0.0005f is slightly above 0.0005, so it rounds up; 1234.5678 keeps its float error.
    EXPECT_EQ(Vec3(0.0005f, 1234.5678f, -0.0001f).ToText().GetView(), "(0.001, 1234.568, -0.000)");
    EXPECT_EQ(Vec3(0.25f, 0.5f, 1.0f).ToWText().GetView(), u"(0.250, 0.500, 1.000)");
}

TEST(Vec3, crossAndDotShouldFollowTheRightHandRule)
{
    const Vec3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(x.Cross(y), Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(y.Cross(x), Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f).Dot(Vec3(4.0f, -5.0f, 6.0f)), 12.0f);
    Vec3 zero;
    // A zero vector has no direction, so Normalize refuses it.
    EXPECT_FALSE(zero.Normalize());
    EXPECT_EQ(Vec3(0.0f, 3.0f, 4.0f).Normalized(), Vec3(0.0f, 0.6f, 0.8f));
}

TEST(Vec3, fromSphericalShouldMeasureHeadingFromPlusY)
{
    // Elevation shortens the horizontal part first. For length 2, heading 45 and elevation 60 that
    // part is 2 * cos 60 = 1, split into 0.707 each for x and y, while z is 2 * sin 60 = 1.732.
    const struct {
        float length, heading, elevation;
        Vec3 expected;
    } cases[] = {
        {2.0f, 0.0f, 0.0f, {0.0f, 2.0f, 0.0f}},
        {2.0f, 90.0f, 0.0f, {2.0f, 0.0f, 0.0f}},
        {1.0f, 180.0f, 0.0f, {0.0f, -1.0f, 0.0f}},
        {1.0f, 0.0f, 90.0f, {0.0f, 0.0f, 1.0f}},
        {2.0f, 45.0f, 60.0f, {0.70710677f, 0.70710677f, 1.7320508f}},
    };
    for (const auto& c : cases) {
        const Vec3 v = Vec3::FromSpherical(c.length, c.heading, c.elevation);
        EXPECT_TRUE(v.ApproxEquals(c.expected, 1e-6f)) << v.ToText().CStr();
    }
}

TEST(Vec2, setDirectionShouldKeepTheLength)
{
    // The length is 5, so heading 90 gives (5, 0) and heading 180 gives (0, -5).
    Vec2 v(3.0f, 4.0f);
    v.SetDirection(Heading(90.0f));
    EXPECT_NEAR(v.x, 5.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    v.SetDirection(Heading(180.0f));
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.y, -5.0f, 1e-5f);
}

TEST(IntPair, orderShouldCompareFirstThenSecond)
{
    // The first member decides even though 9 is greater than 0; the second matters when the first
    // ones are equal.
    EXPECT_LT(IntPair(1, 9), IntPair(2, 0));
    EXPECT_LT(IntPair(-1, 0), IntPair(-1, 1));
    EXPECT_FALSE(IntPair(3, 3) < IntPair(3, 3));
    EXPECT_EQ(IntPair(3, 4), IntPair(3, 4));
}

} // namespace
