/*
 * Pins the colour conversions and comparisons: packing to a 32-bit word and back, the validity
 * range, HSV input and approximate equality. Components are floats from 0 to 1, and the packed
 * word holds alpha in the top byte, then red, green and blue. Packing loses precision, so the
 * read-back test expects byte values over 255.
 */
#include "core/math/Color.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Color, packedFormShouldTruncateEachComponent)
{
    // 0.5 * 255 is 127.5, which truncates to 127, or 0x7F. Rounding would give 0x80.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToPacked(), 0xFFFF7F00u);
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.0f).ToPacked(), 0x00336699u);
    // Not a number has no byte value: it packs as 0, never as undefined behaviour.
    EXPECT_EQ(Color(NAN, 0.0f, 0.0f, 1.0f).ToPacked(), 0xFF000000u);
}

TEST(Color, packedFormShouldReadBackAsBytesOver255)
{
    const Color c = Color::FromPacked(0xFFFF7F00u);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.4980392f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(Color, isValidShouldAllowTheTolerance)
{
    // The tolerance applies below 0 as well as above 1 and ends between 0.0002 and 0.0003.
    EXPECT_TRUE(Color(1.0002f, -0.0002f, 0.5f, 1.0f).IsValid());
    EXPECT_FALSE(Color(1.0003f, 0.0f, 0.0f, 1.0f).IsValid());
    EXPECT_FALSE(Color(0.0f, 0.0f, 0.0f, -0.001f).IsValid());
    EXPECT_FALSE(Color(NAN, 0.0f, 0.0f, 1.0f).IsValid());
}

TEST(Color, setFromHSVShouldPickTheSector)
{
    // Hue runs in sectors of one unit, not in degrees. For h 0.5, s 1, v 0.8 red is v, green is
    // 0.8 * 0.5 = 0.4 and blue is 0.8 * (1 - 1) = 0.
    const struct {
        float h, s, v;
        Color expected;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}}, {2.0f, 1.0f, 1.0f, {0.0f, 1.0f, 0.0f}},
        {4.0f, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f}}, {1.0f, 0.5f, 1.0f, {1.0f, 1.0f, 0.5f}},
        {0.5f, 1.0f, 0.8f, {0.8f, 0.4f, 0.0f}}, {2.5f, 1.0f, 1.0f, {0.0f, 1.0f, 0.5f}},
        {3.5f, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f}}, {4.5f, 1.0f, 1.0f, {0.5f, 0.0f, 1.0f}},
        {5.5f, 1.0f, 1.0f, {1.0f, 0.0f, 0.5f}}, {3.0f, 0.0f, 0.3f, {0.3f, 0.3f, 0.3f}},
        {3.0f, 1.0f, 1.5f, {0.0f, 1.0f, 1.0f}}, // g and b clamped from 1.5
    };
    for (const auto& c : cases) {
        // Alpha starts at 0, so the last check proves that SetFromHSV sets it to 1.
        Color col(0.0f, 0.0f, 0.0f, 0.0f);
        col.SetFromHSV(c.h, c.s, c.v);
        EXPECT_FLOAT_EQ(col.r, c.expected.r) << c.h;
        EXPECT_FLOAT_EQ(col.g, c.expected.g) << c.h;
        EXPECT_FLOAT_EQ(col.b, c.expected.b) << c.h;
        EXPECT_EQ(col.a, 1.0f);
    }
}

TEST(Color, approxEqualsShouldHoldEachComponentIncludingAlphaToTheTolerance)
{
    const Color base(0.5f, 0.25f, 0.75f, 1.0f);
    EXPECT_TRUE(base.ApproxEquals(Color(0.5001f, 0.2499f, 0.75f, 1.0f)));
    EXPECT_FALSE(base.ApproxEquals(Color(0.501f, 0.25f, 0.75f, 1.0f)));
    EXPECT_FALSE(base.ApproxEquals(Color(0.5f, 0.25f, 0.75f, 0.5f))) << "alpha counts";
    EXPECT_TRUE(base.ApproxEquals(Color(0.6f, 0.25f, 0.75f, 1.0f), 0.2f));
}

} // namespace
