/*
 * Checks a pixel format descriptor in both directions: from a format code to its masks, shifts and
 * bit counts, and from those back to a code. Identification works through rules in order and takes
 * the first that fits, so some layouts report an earlier code. Pixel conversion is tested between
 * descriptors built from codes, with the descriptor it is called on as the destination.
 */
#include "engine/client/render/core/format/PixelFormatDescriptor.h"

#include <gtest/gtest.h>

namespace {

// A shift is the place of the mask's lowest bit, and a maximum is what the channel's bits can
// hold: 5 bits give 31, 6 bits give 63. A missing channel has zero throughout.
TEST(PixelFormatDescriptor, r5g6b5HasItsShiftsCountsAndMaxima)
{
    PixelFormatDescriptor d;
    ASSERT_TRUE(d.InitFromFormat(23));
    EXPECT_EQ(d.bitsPerPixel, 16u);
    EXPECT_EQ(d.flags, 1u);
    EXPECT_EQ(d.redShift, 11);
    EXPECT_EQ(d.greenShift, 5);
    EXPECT_EQ(d.blueShift, 0);
    EXPECT_EQ(d.alphaShift, 0);
    EXPECT_EQ(d.redBits, 5);
    EXPECT_EQ(d.greenBits, 6);
    EXPECT_EQ(d.blueBits, 5);
    EXPECT_EQ(d.alphaBits, 0);
    EXPECT_EQ(d.redMax, 31u);
    EXPECT_EQ(d.greenMax, 63u);
    EXPECT_EQ(d.blueMax, 31u);
    EXPECT_EQ(d.alphaMax, 0u);
}

TEST(PixelFormatDescriptor, unknownCodeFailsAndKeepsTheCode)
{
    PixelFormatDescriptor d(21);
    EXPECT_FALSE(d.InitFromFormat(99));
    // The unknown code replaces 21 although the call fails, while flags and masks are cleared, so
    // callers must go by the return value.
    EXPECT_EQ(d.format, 99u);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.redMask | d.greenMask | d.blueMask | d.alphaMask, 0u);
    EXPECT_FALSE(d.InitFromFormat(0x36545844)); // 'DXT6'
}

// The code holds the letters with 'D' in the lowest byte. A DXT1 block spends 8 bytes on 16
// pixels, hence 4 bits each; DXT3 spends 16 bytes.
TEST(PixelFormatDescriptor, blockCodesCarryTheirFourCharacterCode)
{
    PixelFormatDescriptor dxt1(0x31545844), dxt3(0x33545844);
    EXPECT_EQ(dxt1.flags, 4u);
    EXPECT_EQ(dxt1.fourCC, 0x31545844u);
    EXPECT_EQ(dxt1.bitsPerPixel, 4u);
    EXPECT_EQ(dxt3.bitsPerPixel, 8u);
}

struct IdentifyCase {
    std::uint32_t flags, bits, red, green, blue, alpha;
    bool found;
    std::uint32_t format;
};

class PixelFormatIdentifyTest : public testing::TestWithParam<IdentifyCase> {};

TEST_P(PixelFormatIdentifyTest, findsTheFirstMatchingRule)
{
    const IdentifyCase& c = GetParam();
    PixelFormatDescriptor d;
    // A value no case expects, so a failed search must be seen to set the format to 0.
    d.format = 12345;
    d.flags = c.flags;
    d.bitsPerPixel = c.bits;
    d.redMask = c.red;
    d.greenMask = c.green;
    d.blueMask = c.blue;
    d.alphaMask = c.alpha;
    EXPECT_EQ(d.IdentifyFormat(), c.found);
    EXPECT_EQ(d.format, c.format);
}

// Masks have to match exactly: 0x1E in place of 0x1F for blue finds nothing.
INSTANTIATE_TEST_SUITE_P(Rules, PixelFormatIdentifyTest,
                         testing::Values(IdentifyCase{1, 24, 0xFF0000, 0xFF00, 0xFF, 0, true, 20},
                                         IdentifyCase{3, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, true, 21},
                                         // The masks of 241 are met first by rule 11.
                                         IdentifyCase{3, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, true, 32},
                                         IdentifyCase{1, 24, 0xFF, 0xFF00, 0xFF0000, 0, true, 242},
                                         IdentifyCase{2, 8, 0, 0, 0, 0xFF, true, 28},
                                         IdentifyCase{9, 16, 0xFF00, 0xFF, 0, 0, true, 60},
                                         IdentifyCase{3, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, true, 240},
                                         // No alpha flag but an alpha mask: the colour-only rules ignore it.
                                         IdentifyCase{1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, true, 22},
                                         // Bits compared as an 8-bit value.
                                         IdentifyCase{1, 256 + 16, 0xF800, 0x7E0, 0x1F, 0, true, 23},
                                         IdentifyCase{1, 16, 0xF800, 0x7E0, 0x1E, 0, false, 0},
                                         IdentifyCase{4, 4, 0, 0, 0, 0, false, 0}));

TEST(PixelFormatDescriptor, identifiesBlockFormatsByFourCharacterCode)
{
    PixelFormatDescriptor d;
    d.flags = 4;
    d.fourCC = 0x35545844;
    EXPECT_TRUE(d.IdentifyFormat());
    EXPECT_EQ(d.format, 0x35545844u);
    // The match also fills in the bits per pixel, which the test never set.
    EXPECT_EQ(d.bitsPerPixel, 8u);
    d.flags = 4;
    d.fourCC = 0x32595559; // 'YUY2'
    EXPECT_FALSE(d.IdentifyFormat());
}

// Channels are moved by shift and mask alone. Going to 5-6-5, red 0xFF keeps 0x1F, green 0x43
// keeps 0x03 and blue 0x21 keeps 0x01.
TEST(PixelFormatDescriptor, convertPixelMovesChannelsWithoutRescaling)
{
    PixelFormatDescriptor argb(21), abgr(32), xrgb(22), rgb565(23), dxt1(0x31545844);
    EXPECT_EQ(abgr.ConvertPixel(0x80102030u, argb), 0x80302010u);
    EXPECT_EQ(argb.ConvertPixel(0x00102030u, xrgb), 0x00102030u); // no source alpha gives alpha 0
    EXPECT_EQ(xrgb.ConvertPixel(0xFF102030u, argb), 0x00102030u);
    // Low bits of each 8-bit channel land in the 5/6-bit fields.
    EXPECT_EQ(rgb565.ConvertPixel(0x00FF4321u, argb), (0x1Fu << 11) | (0x03u << 5) | 0x01u);
    // A compressed block has no channel masks for a single pixel, so either direction gives 0.
    EXPECT_EQ(argb.ConvertPixel(0x1234u, dxt1), 0u);
    EXPECT_EQ(dxt1.ConvertPixel(0x1234u, argb), 0u);
}

} // namespace
