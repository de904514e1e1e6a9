/*
 * Checks the DXT block codec from two sides. Hand-written blocks go through Decode and are
 * compared with exact colours, which pins down the bit layout and the interpolation. Encoders may
 * choose different end points for the same pixels, so they are judged by a round trip instead: a
 * gradient is encoded, decoded and measured against error limits per format. Two single-block
 * tests cover transparent DXT1 pixels and premultiplied alpha.
 */
#include "platform/d9x/Dxt.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "support/Bytes.h"

namespace {

using namespace platform::d9;
using platform::d9x::DecodeDxtBlock;
using platform::d9x::DecodeDxtImage;
using platform::d9x::EncodeDxtImage;
using testsupport::HexBytes;

// Decodes one block given as hex text into 16 pixels, row by row, so pixel (x, y) is at 4 * y + x.
// The text must hold a whole block: 8 bytes for DXT1, 16 for DXT3 and DXT5.
std::vector<D3DCOLOR> Decode(D3DFORMAT format, const std::string& hex)
{
    const auto block = HexBytes(hex);
    std::vector<D3DCOLOR> out(16);
    DecodeDxtBlock(format, block.data(), out.data());
    return out;
}

// Colour 0 red (F800), colour 1 blue (001F); every row holds indices 0, 1, 2, 3 (0xE4).
TEST(Dxt, dxt1FourColourBlockInterpolatesThirds)
{
    // End points are stored low byte first, so 00 F8 is 0xF800. In 0xE4 the lowest two bits belong
    // to the leftmost pixel.
    const auto pixels = Decode(D3DFMT_DXT1, "00 F8 1F 00 E4 E4 E4 E4");
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(pixels[4 * row + 0], 0xFFFF0000u);
        EXPECT_EQ(pixels[4 * row + 1], 0xFF0000FFu);
        // Index 2 is two thirds colour 0 and one third colour 1: red 2 * 255 / 3 = 170 (0xAA),
        // blue 255 / 3 = 85 (0x55). Index 3 swaps the weights.
        EXPECT_EQ(pixels[4 * row + 2], 0xFFAA0055u);
        EXPECT_EQ(pixels[4 * row + 3], 0xFF5500AAu);
    }
}

// Colour 0 blue below colour 1 red: three colours, index 2 the midpoint, index 3 transparent.
TEST(Dxt, dxt1ThreeColourBlockHasTransparentBlack)
{
    // The order of the end points selects the mode: 0x001F is not above 0xF800, so the block has
    // three colours. The four index bytes are one row each, here 0 1 2 3, all 0, all 0 and all 3.
    const auto pixels = Decode(D3DFMT_DXT1, "1F 00 00 F8 E4 00 00 FF");
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    // The midpoint is rounded down: 255 / 2 gives 127, or 0x7F.
    EXPECT_EQ(pixels[2], 0xFF7F007Fu);
    EXPECT_EQ(pixels[3], 0x00000000u);
    EXPECT_EQ(pixels[4], 0xFF0000FFu) << "second row, index 0";
    EXPECT_EQ(pixels[15], 0x00000000u) << "last row all index 3";
}

// Explicit alpha: pixel 0 = 15, pixel 1 = 0, pixel 2 = 8, pixel 3 = 4 (low nibble first).
// The colour block is black-to-white with colour 0 below colour 1, which DXT3 still reads
// as four colours: index 2 is a third of the way, not the midpoint.
TEST(Dxt, dxt3ExplicitAlphaAndAlwaysFourColours)
{
    // Alpha nibbles widen by 17, so 8 becomes 136 (0x88) and 4 becomes 68 (0x44). Index byte 0x24
    // gives indices 0, 1, 2, 0, and index 2 is (2 * 0 + 255) / 3 = 85 (0x55).
    const auto pixels = Decode(D3DFMT_DXT3, "0F 48 00 00 00 00 00 00  00 00 FF FF 24 00 00 00");
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0x00FFFFFFu);
    EXPECT_EQ(pixels[2], 0x88555555u);
    EXPECT_EQ(pixels[3], 0x44000000u);
    EXPECT_EQ(pixels[4] >> 24, 0u);
}

// Alpha 70 and 0 give eight steps of 10; indices of pixels 0..3 are 0, 1, 2, 7.
TEST(Dxt, dxt5InterpolatedAlphaInBothModes)
{
    // Three-bit indices are packed from the low end: 88 0E read as 0x0E88 yields 0, 1, 2, 7. As 70
    // is above 0, index 2 is 6 * 70 / 7 = 60 and index 7 is 70 / 7 = 10. The colour half is plain
    // white, so pixel 0 shows that alpha leaves colour alone.
    auto pixels = Decode(D3DFMT_DXT5, "46 00 88 0E 00 00 00 00  FF FF 00 00 00 00 00 00");
    EXPECT_EQ(pixels[0], 0x46FFFFFFu);
    EXPECT_EQ(pixels[1] >> 24, 0u);
    EXPECT_EQ(pixels[2] >> 24, 60u);
    EXPECT_EQ(pixels[3] >> 24, 10u);
    EXPECT_EQ(pixels[4] >> 24, 70u);
    // Alpha 0 then 100: six steps of 20 plus the fixed 0 (index 6) and 255 (index 7).
    // Indices of pixels 0..3: 6, 7, 2, 5.
    pixels = Decode(D3DFMT_DXT5, "00 64 BE 0A 00 00 00 00  FF FF 00 00 00 00 00 00");
    // The first alpha is now the smaller one, which selects the other mode. Index 2 is 100 / 5 =
    // 20 and index 5 is 4 * 100 / 5 = 80.
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[1] >> 24, 255u);
    EXPECT_EQ(pixels[2] >> 24, 20u);
    EXPECT_EQ(pixels[3] >> 24, 80u);
    EXPECT_EQ(pixels[4] >> 24, 0u);
}

// Red grows to the right, green downwards and blue along the diagonal, so blocks contain colours
// that do not lie on one line. Width and height must both be at least 2, or the divisions are by
// zero.
std::vector<D3DCOLOR> Gradient(std::uint32_t width, std::uint32_t height, bool opaque)
{
    std::vector<D3DCOLOR> pixels(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t r = x * 255 / (width - 1), g = y * 255 / (height - 1),
                                b = (x + y) * 255 / (width + height - 2);
            // Alpha falls from 255 at the left edge to 0 at the right, against the direction of
            // red.
            const std::uint32_t a = opaque ? 255 : 255 - (x * 255 / (width - 1));
            pixels[std::size_t{y} * width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

// Error limits for one format, in steps of 0 to 255. The mean is taken over the three colour
// channels of all pixels; the alpha limit has no effect for DXT1, whose alpha is not measured.
struct RoundTripCase {
    D3DFORMAT format;
    int maxColourError;
    double meanColourError;
    int maxAlphaError;
};

class DxtRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DxtRoundTrip, encodeThenDecodeStaysWithinTheStatedError)
{
    const RoundTripCase c = GetParam();
    const std::uint32_t w = 30, h = 18; // edge blocks are partial
    // DXT1 gets an opaque image, because pixels under its alpha threshold would decode to black
    // and swamp the colour error.
    const auto source = Gradient(w, h, c.format == D3DFMT_DXT1);
    const std::uint32_t blockBytes = platform::d9x::DxtBlockBytes(c.format);
    // Partial blocks count as whole ones: 30 pixels need (30 + 3) / 4 = 8 blocks and 18 rows need
    // 5. That makes a pitch of 64 bytes for DXT1 and 128 for the others.
    const std::uint32_t pitch = (w + 3) / 4 * blockBytes;
    std::vector<std::uint8_t> blocks(std::size_t{pitch} * ((h + 3) / 4));
    // The pixel side is measured in pixels per row (w), while the block side uses bytes per row of
    // blocks (pitch). Mixing them up would run past the buffers.
    EncodeDxtImage(c.format, source.data(), w, w, h, blocks.data(), pitch);
    std::vector<D3DCOLOR> decoded(source.size());
    DecodeDxtImage(c.format, blocks.data(), pitch, w, h, decoded.data(), w);
    int maxColour = 0, maxAlpha = 0;
    double total = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Shifts 0, 8 and 16 visit blue, green and red; alpha is compared separately below.
        for (int shift = 0; shift < 24; shift += 8) {
            const int d =
                std::abs(static_cast<int>(source[i] >> shift & 0xFF) - static_cast<int>(decoded[i] >> shift & 0xFF));
            maxColour = std::max(maxColour, d);
            total += d;
        }
        if (c.format != D3DFMT_DXT1)
            maxAlpha =
                std::max(maxAlpha, std::abs(static_cast<int>(source[i] >> 24) - static_cast<int>(decoded[i] >> 24)));
    }
    EXPECT_LE(maxColour, c.maxColourError);
    EXPECT_LE(total / (3.0 * static_cast<double>(source.size())), c.meanColourError);
    EXPECT_LE(maxAlpha, c.maxAlphaError);
}

// Colour through 5:6:5 end points and four steps: within 24 per channel, under 6 on
// average; alpha within 9 (4-bit steps of 17) and 10 (eight steps over the block's range).
INSTANTIATE_TEST_SUITE_P(Formats, DxtRoundTrip,
                         ::testing::Values(RoundTripCase{D3DFMT_DXT1, 24, 6.0, 0},
                                           RoundTripCase{D3DFMT_DXT3, 24, 6.0, 9},
                                           RoundTripCase{D3DFMT_DXT5, 24, 6.0, 10}));

TEST(Dxt, dxt1EncoderMarksTransparentPixels)
{
    std::vector<D3DCOLOR> block(16, 0xFF20C040u);
    // Alpha 16 lies below the threshold, so this pixel must come back as 0, while its opaque
    // neighbours keep alpha 255 and their colour.
    block[5] = 0x10000000u;
    std::uint8_t bytes[8];
    platform::d9x::EncodeDxtBlock(D3DFMT_DXT1, block.data(), bytes);
    D3DCOLOR out[16];
    DecodeDxtBlock(D3DFMT_DXT1, bytes, out);
    EXPECT_EQ(out[5], 0u);
    EXPECT_EQ(out[0] >> 24, 0xFFu);
    // The nearest six-bit green to 192 is 47 of 63, which expands to about 190.
    EXPECT_NEAR(static_cast<int>(out[0] >> 8 & 0xFF), 0xC0, 4);
}

TEST(Dxt, premultipliedFormatsDivideAlphaOutAgain)
{
    // DXT4 stores colour multiplied by alpha: at alpha 128, red 255 is stored as about 128 and
    // green 128 as about 64. Decoding divides by alpha, which roughly doubles any rounding error,
    // hence the wider tolerance of 8.
    std::vector<D3DCOLOR> block(16, 0x80FF8000u);
    std::uint8_t bytes[16];
    platform::d9x::EncodeDxtBlock(D3DFMT_DXT4, block.data(), bytes);
    D3DCOLOR out[16];
    DecodeDxtBlock(D3DFMT_DXT4, bytes, out);
    // Alpha is exact because the block keeps its alpha end points in 8 bits.
    EXPECT_EQ(out[0] >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>(out[0] >> 16 & 0xFF), 0xFF, 8);
    EXPECT_NEAR(static_cast<int>(out[0] >> 8 & 0xFF), 0x80, 8);
}

} // namespace
