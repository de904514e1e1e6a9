/*
 * Checks the step of ApplyPixelOps that blends a source image into a destination, one pixel at a
 * time. A table covers modes, opacities and pixel formats with fixed results for the SSE and
 * integer kernels. A separate sweep compares the SSE alpha blend with a formula computed in the
 * test and allows the integer kernel a difference of one per channel. Both switch kernels through
 * a global setting that has to be put back afterwards.
 */
#include "engine/client/render/kernel/PixelOps.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct ImageCase {
    const char* name;
    std::uint32_t mode;
    int opacity;
    std::uint32_t sourceFormat, destFormat;
    Argb source, dest, expected; // expected alpha -1: no fourth byte to compare
    // A mode whose kernels round differently has one row for each; the default runs the row on
    // both.
    Kernels kernels = Kernels::Both;
};

void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageBlendKernel : public testing::TestWithParam<ImageCase> {
protected:
    // The forced kernel outlives a test, so it is reset here even if the test failed.
    void TearDown() override { ForceIntegerPixelOps(false); }
};

TEST_P(ImageBlendKernel, givesThePixelOfTheTable)
{
    const ImageCase& c = GetParam();
    for (bool integer : {false, true}) {
        // Skips the kernel the row does not apply to; its expected pixel would be off by one
        // there.
        if ((c.kernels == Kernels::Sse && integer) || (c.kernels == Kernels::Integer && !integer)) continue;
        ForceIntegerPixelOps(integer);
        // Both rows are rebuilt for each kernel, since the first run has already changed the
        // destination.
        PixelRow src(c.sourceFormat, 1, c.source), dst(c.destFormat, 1, c.dest);
        PixelOpArgs args;
        args.mode = c.mode;
        args.sourceFormat = c.sourceFormat;
        args.sourceBits = src.At(0);
        args.destFormat = c.destFormat;
        args.destBits = dst.At(0);
        args.width = args.height = 1;
        args.opacity = static_cast<std::uint8_t>(c.opacity);
        // A null colour argument leaves out the colour step, so the result comes from the image
        // step alone.
        ApplyPixelOps(args, nullptr);
        EXPECT_EQ(dst.Get(0), c.expected) << (integer ? "integer kernel" : "SSE kernel");
        EXPECT_EQ(dst.bytes[static_cast<std::size_t>(BytesPerPixel(c.destFormat))], 0xEE) << "wrote past the pixel";
    }
}

// Normal mode copies the pixel, and opacity acts as a switch there: 1 gives the same as 255, while
// 0 leaves the destination alone. Overlay scales by it: alpha 128 at opacity 128 moves 100 to 125
// instead of 150. A source without alpha counts as opaque, and so does such a destination, whose
// stored 7 becomes 255. Color takes hue from the source but keeps the destination's largest
// channel, so grey 40 over (10, 70, 20) gives 70 in all three. Screen of 128 on 128 is 255 - 127 *
// 127 / 255, about 192.
INSTANTIATE_TEST_SUITE_P(
    Modes, ImageBlendKernel,
    testing::Values(
        ImageCase{
            "overlayOpaque", kPixelOpOverlay, 255, F0, F0, {128, 200, 10, 0}, {77, 100, 100, 100}, {77, 150, 55, 50}},
        ImageCase{
            "overlayHalf", kPixelOpOverlay, 128, F0, F0, {128, 200, 10, 0}, {77, 100, 100, 100}, {77, 125, 77, 75}},
        ImageCase{
            "overlayAbgrBoth", kPixelOpOverlay, 255, F3, F3, {128, 200, 10, 0}, {77, 100, 100, 100}, {77, 150, 55, 50}},
        ImageCase{"overlayFullAlpha", kPixelOpOverlay, 255, F0, F0, {255, 1, 2, 3}, {77, 100, 100, 100}, {77, 1, 2, 3}},
        ImageCase{"alphaBlendSse",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F0,
                  {128, 200, 10, 0},
                  {128, 100, 100, 100},
                  {192, 167, 40, 33},
                  Kernels::Sse},
        ImageCase{"alphaBlendInteger",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F0,
                  {128, 200, 10, 0},
                  {128, 100, 100, 100},
                  {192, 166, 40, 34},
                  Kernels::Integer},
        ImageCase{"alphaBlendAbgrSse",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F3,
                  {128, 200, 10, 0},
                  {128, 100, 100, 100},
                  {192, 167, 40, 33},
                  Kernels::Sse},
        ImageCase{"alphaBlendOntoClear",
                  kPixelOpAlphaBlend,
                  128,
                  F0,
                  F0,
                  {200, 200, 10, 0},
                  {0, 100, 100, 100},
                  {200, 200, 10, 0}},
        ImageCase{"alphaBlendOntoOpaque",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F0,
                  {128, 200, 10, 0},
                  {255, 100, 100, 100},
                  {255, 150, 55, 50}},
        ImageCase{"alphaBlendNoAlphaDest",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F1,
                  {128, 200, 10, 0},
                  {7, 100, 100, 100},
                  {255, 150, 55, 50}},
        ImageCase{"alphaBlendRgbDest",
                  kPixelOpAlphaBlend,
                  255,
                  F0,
                  F2,
                  {128, 200, 10, 0},
                  {0, 100, 100, 100},
                  {-1, 150, 55, 50}},
        ImageCase{
            "alphaBlendFull", kPixelOpAlphaBlend, 255, F0, F0, {255, 1, 2, 3}, {9, 100, 100, 100}, {255, 1, 2, 3}},
        ImageCase{"colorPureRed", kPixelOpColor, 255, F0, F0, {255, 255, 0, 0}, {9, 0, 128, 64}, {9, 128, 0, 0}},
        ImageCase{
            "colorHueOfSource", kPixelOpColor, 255, F0, F0, {255, 30, 200, 90}, {9, 200, 50, 20}, {9, 31, 200, 91}},
        ImageCase{
            "colorHalfAlpha", kPixelOpColor, 255, F0, F0, {128, 30, 200, 90}, {9, 200, 50, 20}, {9, 115, 125, 55}},
        ImageCase{"colorGrey", kPixelOpColor, 255, F0, F0, {255, 40, 40, 40}, {9, 10, 70, 20}, {9, 70, 70, 70}},
        ImageCase{"multiply", kPixelOpMultiply, 255, F0, F0, {255, 255, 128, 0}, {5, 200, 200, 200}, {5, 200, 100, 0}},
        ImageCase{"multiplyClearSource",
                  kPixelOpMultiply,
                  255,
                  F0,
                  F0,
                  {0, 255, 128, 0},
                  {5, 200, 200, 200},
                  {5, 200, 200, 200}},
        ImageCase{"screen", kPixelOpScreen, 255, F0, F0, {255, 128, 0, 255}, {5, 128, 128, 128}, {5, 192, 128, 255}},
        ImageCase{
            "screenRgbSource", kPixelOpScreen, 255, F2, F0, {0, 128, 0, 255}, {5, 128, 128, 128}, {5, 192, 128, 255}},
        ImageCase{"normalConverts", kPixelOpNormal, 255, F0, F3, {10, 1, 2, 3}, {0, 0, 0, 0}, {10, 1, 2, 3}},
        ImageCase{"normalOpacityOne", kPixelOpNormal, 1, F3, F0, {10, 1, 2, 3}, {0, 0, 0, 0}, {10, 1, 2, 3}},
        ImageCase{"normalKeepsOwnAlpha", kPixelOpNormal, 255, F0, F1, {10, 1, 2, 3}, {0, 0, 0, 0}, {10, 1, 2, 3}},
        ImageCase{"normalOpaqueSource", kPixelOpNormal, 255, F1, F0, {10, 1, 2, 3}, {0, 0, 0, 0}, {255, 1, 2, 3}},
        ImageCase{"normalRgbDest", kPixelOpNormal, 255, F0, F2, {10, 1, 2, 3}, {0, 0, 0, 0}, {-1, 1, 2, 3}},
        ImageCase{"opacityZero", kPixelOpNormal, 0, F0, F0, {10, 1, 2, 3}, {4, 5, 6, 7}, {4, 5, 6, 7}},
        ImageCase{"opacityZeroOverlay", kPixelOpOverlay, 0, F0, F0, {255, 1, 2, 3}, {4, 5, 6, 7}, {4, 5, 6, 7}},
        ImageCase{
            "grayscaleDrawsNothing", kPixelOpGrayscale, 255, F0, F0, {255, 1, 2, 3}, {4, 5, 6, 7}, {4, 5, 6, 7}}));

// Source alphas run from 1 to 253 and destination alphas from 1 to 254. The ends 0 and 255 are
// left to the table, where a clear destination or a full source simply yields the source.
TEST(ImageBlendKernel, sseAlphaBlendMatchesSinglePrecisionReferenceAndIntegerWithinOne)
{
    // Every partially covered pair over a grid of alphas: the SSE kernel follows the single-
    // precision formula exactly, and the integer kernel is never more than one away.
    for (int sa = 1; sa < 255; sa += 7)
        for (int da = 1; da < 255; da += 11)
            for (int sv = 0; sv < 256; sv += 51)
                for (int dv = 0; dv < 256; dv += 37) {
                    // The three channels get different values, so a kernel that mixes them up
                    // cannot pass by chance.
                    PixelRow src(F0, 1, {sa, sv, 255 - sv, sv / 2}), sseDst(F0, 1, {da, dv, dv / 3, 255 - dv});
                    // Copied before the first blend, because each kernel works in place and both
                    // must start from the same pixel.
                    PixelRow intDst = sseDst;
                    // Formats and opacity keep their defaults, so those defaults must match the
                    // rows made above and mean full opacity.
                    PixelOpArgs args;
                    args.mode = kPixelOpAlphaBlend;
                    args.sourceBits = src.At(0);
                    args.width = args.height = 1;
                    args.destBits = sseDst.At(0);
                    ApplyPixelOps(args, nullptr);
                    ForceIntegerPixelOps(true);
                    args.destBits = intDst.At(0);
                    ApplyPixelOps(args, nullptr);
                    // Reset before the first ASSERT: a failing one returns at once, and this test
                    // has no TearDown to restore the setting.
                    ForceIntegerPixelOps(false);
                    // Alphas are raised by one so that a shift by 8 can replace a division by 255.
                    // For alphas 127 and 122 this gives 128 + 123 - (15744 >> 8) = 251 - 61 = 190,
                    // and so a result alpha of 189. The divisor is at least 4 here and never zero.
                    const int a1 = sa + 1, c1 = da + 1, den = c1 + a1 - ((c1 * a1) >> 8);
                    // The old destination is written out again from the loop values, since both
                    // rows already hold blended pixels.
                    const Argb s = src.Get(0), d{da, dv, dv / 3, 255 - dv}, got = sseDst.Get(0), other = intDst.Get(0);
                    // Each step is stored as a float and multiplies before dividing; another order
                    // or double precision could round differently and break the exact match. With
                    // a1 = 129 and den = 193, 200 over 100 gives -100 * 129 / 193 = -66.84, then
                    // 166.84, rounded to 167.
                    auto reference = [&](int dc, int sc) {
                        const float diff = static_cast<float>(dc) - static_cast<float>(sc);
                        const float prod = diff * static_cast<float>(a1);
                        const float quot = prod / static_cast<float>(den);
                        // Rounds by the current floating-point mode, which by default sends exact
                        // halves to the even neighbour; std::round would send them away from zero.
                        const float value = std::nearbyint(static_cast<float>(dc) - quot);
                        return std::clamp(static_cast<int>(value), 0, 255);
                    };
                    ASSERT_EQ(got, (Argb{den - 1, reference(d.r, s.r), reference(d.g, s.g), reference(d.b, s.b)}));
                    // The tolerance covers the colour channels only; both kernels must agree
                    // exactly on alpha.
                    ASSERT_EQ(other.a, got.a);
                    ASSERT_LE(std::abs(other.r - got.r), 1);
                    ASSERT_LE(std::abs(other.g - got.g), 1);
                    ASSERT_LE(std::abs(other.b - got.b), 1);
                }
}

} // namespace
