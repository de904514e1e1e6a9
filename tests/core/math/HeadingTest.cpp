/*
 * Checks an angle type that is held in degrees and normally kept from 0 up to but not including
 * 360. Construction, SetDegrees and the arithmetic wrap into that range, while Set stores its
 * argument as it is. The other tests cover what is derived from the angle: signed values,
 * interpolation, comparison, compass names and the one-byte form.
 */
#include "core/math/Heading.h"

#include <gtest/gtest.h>

namespace {

struct NormalizeCase {
    float input;
    int unit;
    float expected;
};

TEST(Heading, constructionShouldWrapIntoZeroTo360)
{
    const NormalizeCase cases[] = {
        {-90.0f, Heading::Degrees, 270.0f},
        {720.5f, Heading::Degrees, 0.5f},
        {360.0f, Heading::Degrees, 0.0f},
        {-360.0f, Heading::Degrees, 0.0f},
        // -0.00001 + 360 rounds to 360 in float, which must become 0 rather than stay 360.
        {-0.00001f, Heading::Degrees, 0.0f},
        {359.5f, 7, 359.5f}, // any unit but 1 means degrees
        {-1.5707964f, Heading::Radians, 270.0f},
    };
    for (const auto& c : cases) {
        const Heading h(c.input, c.unit);
        EXPECT_NEAR(h.GetDegrees(), c.expected, 1e-4f) << c.input;
        // The exact range check is needed beside EXPECT_NEAR, whose tolerance would accept
        // -0.00001 where 0 is expected.
        EXPECT_GE(h.GetDegrees(), 0.0f);
        EXPECT_LT(h.GetDegrees(), 360.0f);
    }
}

TEST(Heading, setShouldStoreTheRawValue)
{
    Heading h;
    h.Set(400.0f);
    EXPECT_EQ(h.GetDegrees(), 400.0f);
    h.SetDegrees(400.0f);
    EXPECT_EQ(h.GetDegrees(), 40.0f);
}

TEST(Heading, getSignedShouldKeep180AndFlipAboveIt)
{
    // The signed range includes +180 but not -180. Just above it a full turn comes off: 180.5 -
    // 360 = -179.5.
    EXPECT_EQ(Heading(180.0f).GetSigned(), 180.0f);
    EXPECT_EQ(Heading(180.5f).GetSigned(), -179.5f);
    EXPECT_EQ(Heading(90.0f).GetSigned(), 90.0f);
}

TEST(Heading, signedRadiansShouldSubtractAFullTurnAbovePi)
{
    EXPECT_FLOAT_EQ(Heading(90.0f).ToSignedRadians(), 90.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(Heading(270.0f).ToSignedRadians(), 270.0f * 0.017453292f - 6.2831855f);
}

TEST(Heading, arithmeticShouldNormalise)
{
    EXPECT_EQ((Heading(350.0f) + 20.0f).GetDegrees(), 10.0f);
    EXPECT_EQ((Heading(10.0f) - 20.0f).GetDegrees(), 350.0f);
    EXPECT_EQ((Heading(200.0f) + Heading(200.0f)).GetDegrees(), 40.0f);
    // 10 - 200 = -190, and adding a full turn gives 170.
    EXPECT_EQ((Heading(10.0f) - Heading(200.0f)).GetDegrees(), 170.0f);

    Heading h(270.0f);
    h.Scale(0.5f); // signed -90 halved
    EXPECT_EQ(h.GetDegrees(), 315.0f);
    // 90 * -2 = -180, which wraps to 180.
    h.SetScaled(Heading(90.0f), -2.0f);
    EXPECT_EQ(h.GetDegrees(), 180.0f);
    EXPECT_EQ(Heading(270.0f).AbsSigned().GetDegrees(), 90.0f);
}

TEST(Heading, lerpShouldTakeTheShorterArc)
{
    // From 350 to 10 the short way is +20, so halfway is 360, stored as 0.
    EXPECT_EQ(Heading::Lerp(Heading(350.0f), Heading(10.0f), 0.5f).GetDegrees(), 0.0f);
    EXPECT_EQ(Heading::Lerp(Heading(10.0f), Heading(350.0f), 0.25f).GetDegrees(), 5.0f);
    // 270 is reached by going back 90, so halfway is -45, stored as 315.
    EXPECT_EQ(Heading::Lerp(Heading(0.0f), Heading(270.0f), 0.5f).GetDegrees(), 315.0f);
}

TEST(Heading, approxEqualsShouldWrapAndBeStrict)
{
    EXPECT_TRUE(Heading(359.999f).ApproxEquals(Heading(0.001f)));
    // The difference must be less than the tolerance, so with a tolerance of 0 a heading does not
    // even match itself.
    EXPECT_FALSE(Heading(10.0f).ApproxEquals(Heading(10.0f), 0.0f));
    EXPECT_FALSE(Heading(0.0f).ApproxEquals(Heading(1.0f), 1.0f));
    EXPECT_TRUE(Heading(0.0f).ApproxEquals(Heading(359.0f), 1.01f));
    // The default tolerance of about 0.0115 degrees lies between these two inputs.
    EXPECT_TRUE(Heading(0.01f).IsZero());
    EXPECT_FALSE(Heading(0.02f).IsZero());
    EXPECT_FLOAT_EQ(Heading::DefaultTolerance(), 0.011459156f);
}

TEST(Heading, compassTextShouldNameSixteenPoints)
{
    // Points are 22.5 degrees apart, so each reaches about 11.25 degrees to either side. Borders
    // do not all fall the same way: 11.25 and 33.75 go to the next point, while 56.25 stays with
    // NE.
    const struct {
        float degrees;
        const char* text;
    } cases[] = {
        {0.0f, "N"},     {11.25f, "NNE"}, {45.0f, "NE"},  {56.25f, "NE"},  {56.3f, "ENE"},  {100.0f, "E"},
        {200.0f, "SSW"}, {350.0f, "N"},   {11.2f, "N"},   {135.0f, "SE"},  {120.0f, "ESE"}, {150.0f, "SSE"},
        {180.0f, "S"},   {240.0f, "WSW"}, {260.0f, "W"},  {290.0f, "WNW"}, {315.0f, "NW"},  {330.0f, "NNW"},
        {33.75f, "NE"},  {33.7f, "NNE"},  {225.0f, "SW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Heading(c.degrees).ToCompassText().GetView(), c.text) << c.degrees;
}

TEST(Heading, byteFormShouldRoundAndWrap)
{
    const struct {
        // A turn has 256 steps. 0.7 * 256 / 360 is 0.498 and rounds to 0, while 0.71 gives 0.505
        // and rounds to 1. 359.5 gives 255.6, which rounds to 256 and wraps to 0.
        float degrees;
        int byte;
    } cases[] = {{0.0f, 0}, {90.0f, 64}, {359.0f, 255}, {359.9f, 0}, {359.5f, 0}, {0.7f, 0}, {0.71f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Heading(c.degrees).ToByte(), c.byte) << c.degrees;

    EXPECT_EQ(Heading::FromByte(64).GetDegrees(), 90.0f);
    EXPECT_EQ(Heading::FromByte(255).GetDegrees(), 358.59375f);
}

} // namespace
