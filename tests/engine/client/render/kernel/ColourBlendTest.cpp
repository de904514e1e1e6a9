/*
 * Checks the step of ApplyPixelOps that blends one flat colour, optionally through a mask, into a
 * row of pixels. Each table row is run with the SSE and the integer kernel, unless it names one of
 * them, and at widths 1 to 7. RunColourStep builds the mask and the arguments, and the test
 * compares each pixel and the byte behind the row. The kernel choice is global state, so it is set
 * before each run and reset after each test.
 */
#include "engine/client/render/kernel/PixelOps.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The mask fields describe a uniform mask, so one expected pixel holds for the whole row whatever
// its width.
struct ColourCase {
    const char* name;
    std::uint32_t mode;
    Argb colour;
    std::uint32_t maskKind;
    int maskAlpha; // the mask's value for every pixel
    std::uint32_t destFormat;
    Argb dest, expected;
    // Left out by rows on which both kernels agree; set where their rounding differs and each
    // needs its own expected value.
    Kernels kernels = Kernels::Both;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes.
void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the colour step alone (the image record has no source) over `width` pixels.
void RunColourStep(const ColourCase& c, PixelRow& dst, int width)
{
    // Sized for four bytes a pixel plus spare bytes, which covers both layouts. Bytes that are not
    // mask values stay 0xEE, so a kernel that reads the wrong byte of a four-byte pixel gives a
    // visibly wrong result.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * 4 + 8, 0xEE);
    for (int i = 0; i < width; ++i) {
        if (c.maskKind == kPixelMaskA8)
            mask[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.maskAlpha);
        else
            mask[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(c.maskAlpha);
    }
    PixelOpArgs image;
    // Only the destination is filled in; with no source bits the image step has nothing to draw
    // and the colour step supplies the size.
    image.mode = kPixelOpNormal;
    image.destFormat = c.destFormat;
    image.destBits = dst.At(0);
    ColourOpArgs colour;
    colour.mode = c.mode;
    // The colour is passed as bytes in the order blue, green, red, alpha.
    colour.colour[0] = static_cast<std::uint8_t>(c.colour.b);
    colour.colour[1] = static_cast<std::uint8_t>(c.colour.g);
    colour.colour[2] = static_cast<std::uint8_t>(c.colour.r);
    colour.colour[3] = static_cast<std::uint8_t>(c.colour.a);
    colour.maskKind = c.maskKind;
    colour.maskBits = c.maskKind == kPixelMaskNone ? nullptr : mask.data();
    colour.width = static_cast<std::uint32_t>(width);
    colour.height = 1;
    ApplyPixelOps(image, &colour);
}

class ColourBlendKernel : public testing::TestWithParam<ColourCase> {
protected:
    // Runs even when an assertion has failed, so a forced integer kernel cannot leak into later
    // tests.
    void TearDown() override { ForceIntegerPixelOps(false); }
};

TEST_P(ColourBlendKernel, givesThePixelOfTheTableAtEveryWidth)
{
    const ColourCase& c = GetParam();
    for (bool integer : {false, true}) {
        if ((c.kernels == Kernels::Sse && integer) || (c.kernels == Kernels::Integer && !integer)) continue;
        ForceIntegerPixelOps(integer);
        // Widths 1 to 7 cover the groups of four mask bytes and the remainder.
        for (int width = 1; width <= 7; ++width) {
            // A fresh row for each run, because blending overwrites the destination.
            PixelRow dst(c.destFormat, width, c.dest);
            RunColourStep(c, dst, width);
            for (int i = 0; i < width; ++i)
                EXPECT_EQ(dst.Get(i), c.expected) << "pixel " << i << " of " << width << (integer ? " (integer)" : "");
            // The byte right after the last pixel must keep its 0xEE fill; this catches a group of
            // four written where only a remainder was left.
            EXPECT_EQ(dst.bytes[static_cast<std::size_t>(width * BytesPerPixel(c.destFormat))], 0xEE);
        }
    }
}

// Normal mode writes the mask value as alpha, even 0, and ignores the colour's own alpha. Overlay
// multiplies both: 128 and 128 leave about a quarter, so 200 over 100 gives 125. Grayscale takes
// the largest channel, 200 of (10, 200, 30), and half a mask moves 10 to 105. Alpha blending over
// a clear pixel takes the colour unmixed. In the 32-bit mask rows the step from 100 towards 200 is
// 100 * 129 / 193 = 66.8: the SSE kernel rounds to 167, the integer one gives 166.
INSTANTIATE_TEST_SUITE_P(
    Modes, ColourBlendKernel,
    testing::Values(
        ColourCase{"normalMask", kPixelOpNormal, {10, 1, 2, 3}, M1, 77, F0, {0, 0, 0, 0}, {77, 1, 2, 3}},
        ColourCase{"normalMaskClearColour", kPixelOpNormal, {0, 1, 2, 3}, M1, 77, F0, {0, 0, 0, 0}, {77, 1, 2, 3}},
        ColourCase{"normalNoMask", kPixelOpNormal, {10, 1, 2, 3}, M0, 0, F0, {0, 0, 0, 0}, {10, 1, 2, 3}},
        ColourCase{"normalMaskZeroStillWrites", kPixelOpNormal, {10, 1, 2, 3}, M1, 0, F3, {9, 9, 9, 9}, {0, 1, 2, 3}},
        ColourCase{"normalRgbDest", kPixelOpNormal, {10, 1, 2, 3}, M2, 50, F2, {0, 0, 0, 0}, {-1, 1, 2, 3}},
        ColourCase{
            "overlayNoMask", kPixelOpOverlay, {128, 200, 10, 0}, M0, 0, F0, {77, 100, 100, 100}, {77, 150, 55, 50}},
        ColourCase{
            "overlayMask", kPixelOpOverlay, {255, 200, 10, 0}, M1, 128, F0, {77, 100, 100, 100}, {77, 150, 55, 50}},
        ColourCase{"overlayMaskHalfColour",
                   kPixelOpOverlay,
                   {128, 200, 10, 0},
                   M1,
                   128,
                   F1,
                   {77, 100, 100, 100},
                   {77, 125, 77, 75}},
        ColourCase{
            "overlayMaskZero", kPixelOpOverlay, {255, 200, 10, 0}, M1, 0, F0, {77, 100, 100, 100}, {77, 100, 100, 100}},
        ColourCase{
            "grayscaleNoMask", kPixelOpGrayscale, {255, 1, 2, 3}, M0, 0, F0, {40, 10, 200, 30}, {40, 200, 200, 200}},
        ColourCase{
            "grayscaleMask", kPixelOpGrayscale, {255, 1, 2, 3}, M1, 128, F0, {40, 10, 200, 30}, {40, 105, 200, 115}},
        ColourCase{
            "grayscaleMaskZero", kPixelOpGrayscale, {255, 1, 2, 3}, M2, 0, F3, {40, 10, 200, 30}, {40, 10, 200, 30}},
        ColourCase{"alphaBlendClearNoMask",
                   kPixelOpAlphaBlend,
                   {128, 200, 10, 0},
                   M0,
                   0,
                   F0,
                   {0, 100, 100, 100},
                   {128, 200, 10, 0}},
        ColourCase{"alphaBlendClearMask",
                   kPixelOpAlphaBlend,
                   {128, 200, 10, 0},
                   M1,
                   255,
                   F0,
                   {0, 100, 100, 100},
                   {255, 200, 10, 0}},
        ColourCase{"alphaBlendMask32Sse",
                   kPixelOpAlphaBlend,
                   {255, 200, 10, 0},
                   M2,
                   128,
                   F0,
                   {128, 100, 100, 100},
                   {192, 167, 40, 33},
                   Kernels::Sse},
        ColourCase{"alphaBlendMask32Integer",
                   kPixelOpAlphaBlend,
                   {255, 200, 10, 0},
                   M2,
                   128,
                   F0,
                   {128, 100, 100, 100},
                   {192, 166, 40, 34},
                   Kernels::Integer},
        ColourCase{"alphaBlendMaskZero",
                   kPixelOpAlphaBlend,
                   {255, 200, 10, 0},
                   M1,
                   0,
                   F0,
                   {128, 100, 100, 100},
                   {128, 100, 100, 100}},
        ColourCase{"colorNoMask", kPixelOpColor, {255, 30, 200, 90}, M0, 0, F0, {9, 200, 50, 20}, {9, 31, 200, 91}},
        ColourCase{"colorMask", kPixelOpColor, {255, 30, 200, 90}, M1, 128, F0, {9, 200, 50, 20}, {9, 115, 125, 55}},
        ColourCase{
            "multiplyNoMask", kPixelOpMultiply, {255, 255, 128, 0}, M0, 0, F0, {5, 200, 200, 200}, {5, 200, 100, 0}},
        ColourCase{"multiplyMaskZero",
                   kPixelOpMultiply,
                   {255, 255, 128, 0},
                   M1,
                   0,
                   F0,
                   {5, 200, 200, 200},
                   {5, 200, 200, 200}},
        ColourCase{
            "screenMask32", kPixelOpScreen, {255, 128, 0, 255}, M2, 255, F3, {5, 128, 128, 128}, {5, 192, 128, 255}},
        ColourCase{"screenClearColourNoMask",
                   kPixelOpScreen,
                   {0, 128, 0, 255},
                   M0,
                   0,
                   F0,
                   {5, 128, 128, 128},
                   {5, 128, 128, 128}}));

} // namespace
