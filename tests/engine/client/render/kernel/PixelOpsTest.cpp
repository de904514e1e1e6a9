/*
 * Runs the pixel kernels on images a few pixels in size, then compares the destination bytes with
 * worked-out values. Most cases wrap one-row PixelRow images in argument records and pass them to
 * ApplyPixelOps; the pitch and alpha copy cases build raw buffers pre-filled with 0xEE, so that a
 * write into the gap after a row shows up. Some cases look past the pixels at shared state: the
 * PixelOpColour registers that a colour step leaves behind, the kernel tables, and the switch set
 * through ForceIntegerPixelOps, which is turned off again before the next test.
 */
#include "engine/client/render/kernel/PixelOps.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The record borrows the rows' bytes, so both rows must outlive it. The pitches are left unset,
// which is enough for a height of 1.
PixelOpArgs ImageArgs(std::uint32_t mode, PixelRow& src, PixelRow& dst, int width)
{
    PixelOpArgs args;
    args.mode = mode;
    args.sourceFormat = src.format;
    args.sourceBits = src.At(0);
    args.destFormat = dst.format;
    args.destBits = dst.At(0);
    args.width = static_cast<std::uint32_t>(width);
    args.height = 1;
    return args;
}

TEST(ApplyPixelOps, nullSourceSkipsTheImageStepButNotTheColourStep)
{
    PixelRow src(kPixelFormatBgra, 1, {255, 1, 2, 3}), dst(kPixelFormatBgra, 1, {9, 9, 9, 9});
    PixelOpArgs image = ImageArgs(kPixelOpNormal, src, dst, 1);
    image.sourceBits = nullptr;
    ColourOpArgs colour;
    colour.mode = kPixelOpNormal;
    // The bytes go in blue, green, red, alpha order, so 3, 2, 1, 40 reads back as Argb{40, 1, 2,
    // 3}. The source has the same red, green and blue, so the alpha of 40 is what proves that the
    // colour step wrote the pixel.
    colour.colour[0] = 3, colour.colour[1] = 2, colour.colour[2] = 1, colour.colour[3] = 40;
    colour.width = colour.height = 1;
    ApplyPixelOps(image, &colour);
    EXPECT_EQ(dst.Get(0), (Argb{40, 1, 2, 3}));
    // The colour step got no mask: the registers carry the colour's alpha.
    EXPECT_EQ(PixelOpColour.alpha, 40);
}

TEST(ApplyPixelOps, maskedColourStepMovesTheAlphaIntoTheOpacity)
{
    PixelRow dst(kPixelFormatBgra, 1, {9, 9, 9, 9});
    std::uint8_t mask = 200;
    PixelOpArgs image;
    // The colour record names no target of its own; the destination comes from the image record
    // even when there is no image to draw.
    image.destBits = dst.At(0);
    ColourOpArgs colour;
    colour.mode = kPixelOpOverlay;
    colour.colour[3] = 99;
    colour.maskKind = kPixelMaskA8;
    colour.maskBits = &mask;
    colour.width = colour.height = 1;
    ApplyPixelOps(image, &colour);
    EXPECT_EQ(PixelOpColour.alpha, 0);
}

TEST(ApplyPixelOps, imageThenColourOnTheSameDestination)
{
    PixelRow src(kPixelFormatBgra, 2, {255, 10, 200, 30}), dst(kPixelFormatBgra, 2, {40, 0, 0, 0});
    PixelOpArgs image = ImageArgs(kPixelOpNormal, src, dst, 2);
    ColourOpArgs colour;
    colour.mode = kPixelOpGrayscale;
    colour.colour[3] = 255;
    colour.width = 1; // the colour record's own size wins
    colour.height = 1;
    ApplyPixelOps(image, &colour);
    // Pixel 0 went through both steps, and its grey is 200, the largest of 10, 200 and 30; their
    // average would be 80. Pixel 1 lies outside the colour record's width of 1 and keeps the
    // copied source.
    EXPECT_EQ(dst.Get(0), (Argb{255, 200, 200, 200}));
    EXPECT_EQ(dst.Get(1), (Argb{255, 10, 200, 30}));
}

TEST(ApplyPixelOps, formatOneMatchesFormatZeroInEveryModeButAlphaBlend)
{
    const Argb source{140, 30, 200, 90}, dest{100, 200, 50, 20};
    for (std::uint32_t mode = kPixelOpNormal; mode <= kPixelOpNone; ++mode) {
        // Fresh rows for each mode, because the kernels write in place and would otherwise blend
        // onto the previous mode's result.
        PixelRow src(kPixelFormatBgra, 1, source), d0(kPixelFormatBgra, 1, dest), d1(kPixelFormatBgrx, 1, dest);
        ApplyPixelOps(ImageArgs(mode, src, d0, 1), nullptr);
        ApplyPixelOps(ImageArgs(mode, src, d1, 1), nullptr);
        if (mode == kPixelOpAlphaBlend)
            EXPECT_EQ(d1.Get(0).a, 255);
        else
            EXPECT_EQ(d0.Get(0), d1.Get(0)) << "mode " << mode;
    }
}

TEST(ApplyPixelOps, overlappingRowsAreTakenRightToLeft)
{
    // Source starts one pixel left of the destination on the same row: going right to left
    // every pixel receives its left neighbour's original value.
    PixelRow row(kPixelFormatBgra, 4, {255, 0, 0, 0});
    for (int i = 0; i < 4; ++i)
        PutPixel(row.At(i), kPixelFormatBgra, {255, i + 1, 0, 0});
    PixelOpArgs args;
    args.mode = kPixelOpNormal;
    args.sourceBits = row.At(0);
    args.destBits = row.At(1);
    args.width = 3;
    args.height = 1;
    ApplyPixelOps(args, nullptr);
    // The reds start as 1, 2, 3, 4 and end as 1, 1, 2, 3. Copying one pixel at a time from the
    // left would carry the first value along and end as 1, 1, 1, 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row.Get(i).r, i == 0 ? 1 : i);
}

TEST(ApplyPixelOps, rowsFollowThePitchesAndLeaveTheGap)
{
    // Two rows of 2 pixels with a 3-byte gap after each; R8G8B8 source into A8B8G8R8.
    std::vector<std::uint8_t> src(2 * 9, 0), dst(2 * 11, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            PutPixel(src.data() + y * 9 + x * 3, kPixelFormatBgr, {0, 10 * y + x, 1, 2});
    PixelOpArgs args;
    args.mode = kPixelOpNormal;
    args.sourceFormat = kPixelFormatBgr;
    args.sourceBits = src.data();
    args.sourcePitch = 9;
    args.destFormat = kPixelFormatRgba;
    args.destBits = dst.data();
    args.destPitch = 11;
    args.width = 2;
    args.height = 2;
    ApplyPixelOps(args, nullptr);
    // Offset 11 + 4 is row 1, pixel 1, whose red was set to 10 * 1 + 1 = 11. The three-byte source
    // has no alpha, so the destination gets 255.
    EXPECT_EQ(GetPixel(dst.data() + 11 + 4, kPixelFormatRgba), (Argb{255, 11, 1, 2}));
    for (int y = 0; y < 2; ++y)
        for (int g = 8; g < 11; ++g)
            EXPECT_EQ(dst[static_cast<std::size_t>(y * 11 + g)], 0xEE);
}

TEST(ApplyPixelOps, tablesLeaveExactlyTheDocumentedSlotsEmpty)
{
    // Each mode takes 16 slots with the destination format as the last index term, so 96 filled
    // slots are six modes.
    for (std::size_t i = 0; i < ImageBlendTable.size(); ++i)
        EXPECT_EQ(ImageBlendTable[i] == nullptr, i >= 96) << i;
    for (std::size_t i = 0; i < ColourBlendTable.size(); ++i)
        EXPECT_EQ(ColourBlendTable[i] == nullptr, i >= 84) << i;
    for (std::size_t i = 0; i < AlphaCopyTable.size(); ++i)
        EXPECT_EQ(AlphaCopyTable[i] == nullptr, i % 3 == 0) << i;
    // Destination formats 0 and 1 share one kernel outside AlphaBlend.
    EXPECT_EQ(ImageBlendTable[1 * 16 + 2 * 4 + 0], ImageBlendTable[1 * 16 + 2 * 4 + 1]);
    EXPECT_NE(ImageBlendTable[2 * 16 + 0], ImageBlendTable[2 * 16 + 1]);
}

TEST(ProbeSse, answersTrueOnX86_64AndStaysTheSame)
{
    EXPECT_TRUE(ProbeSse());
    EXPECT_TRUE(ProbeSse());
    ForceIntegerPixelOps(true);
    EXPECT_FALSE(PixelOpsUseSse());
    // The switch is shared state that outlives this test; left on, it would keep later tests in
    // the process off the SSE kernels.
    ForceIntegerPixelOps(false);
    EXPECT_TRUE(PixelOpsUseSse());
}

struct AlphaCopyCase {
    std::uint32_t sourceKind, destKind;
    std::vector<std::uint8_t> expectedRow0; // destination bytes of row 0 (width 7) and its gap
};

TEST(CopyAlphaChannel, eachKernelWritesOnlyAlphaWithinTheRow)
{
    const int width = 7, height = 2;
    const AlphaCopyCase cases[] = {{0, 1, {}}, {0, 2, {}}, {1, 1, {}}, {1, 2, {}}, {2, 1, {}}, {2, 2, {}}};
    for (const AlphaCopyCase& c : cases) {
        const int srcBpp = c.sourceKind == 2 ? 4 : 1, dstBpp = c.destKind == 2 ? 4 : 1;
        // Each pitch is five bytes longer than its row, and a width of 7 leaves a remainder for a
        // kernel that works in groups of four or eight.
        const int srcPitch = width * srcBpp + 5, dstPitch = width * dstBpp + 5;
        std::vector<std::uint8_t> src(static_cast<std::size_t>(srcPitch * height)),
            dst(static_cast<std::size_t>(dstPitch * height), 0xEE);
        // The largest source is 66 bytes, so no value repeats and a read from a wrong index is
        // noticed.
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<std::uint8_t>(i);
        AlphaCopyArgs args{c.sourceKind, src.data(), srcPitch, c.destKind, dst.data(), dstPitch, width, height};
        CopyAlphaChannel(args);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Kind 0 spreads the row's first byte over the whole row, kind 1 has one byte per
                // pixel, and kind 2 uses the fourth byte of each pixel. For x = 2, y = 1 the
                // indices are 12, 14 and 44.
                const int srcIndex = c.sourceKind == 0   ? y * srcPitch
                                     : c.sourceKind == 1 ? y * srcPitch + x
                                                         : y * srcPitch + x * 4 + 3;
                const std::uint8_t* px = dst.data() + y * dstPitch + x * dstBpp;
                EXPECT_EQ(px[dstBpp - 1], src[static_cast<std::size_t>(srcIndex)])
                    << c.sourceKind << "->" << c.destKind;
                for (int k = 0; k + 1 < dstBpp; ++k)
                    EXPECT_EQ(px[k], 0xEE);
            }
            for (int g = width * dstBpp; g < dstPitch; ++g)
                EXPECT_EQ(dst[static_cast<std::size_t>(y * dstPitch + g)], 0xEE) << "pitch gap touched";
        }
    }
}

TEST(CopyAlphaChannel, destinationKindZeroAndEmptySizesDoNothing)
{
    std::uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8}, dst[8] = {};
    // Each call has one reason to do nothing: destination kind 0, then height 0, then width -3.
    // The source bytes are non-zero, so a copied byte would show in the zeroed destination.
    CopyAlphaChannel({1, src, 8, 0, dst, 8, 8, 1});
    CopyAlphaChannel({1, src, 8, 1, dst, 8, 8, 0});
    CopyAlphaChannel({1, src, 8, 1, dst, 8, -3, 1});
    for (std::uint8_t b : dst)
        EXPECT_EQ(b, 0);
}

} // namespace

namespace {

TEST(PixelOpModes, pluginBlendModesMapToPixelOperationModes)
{
    // The mapping is a lookup, not a cast: 1 gives 3 and 3 gives 4. Values past 8, here 9 and
    // 0xFFFFFFFF, fall back to mode 0.
    const struct {
        std::uint32_t plugin;
        std::uint32_t mode;
    } table[] = {{0, 0}, {1, 3}, {2, 0}, {3, 4}, {4, 2}, {5, 1}, {6, 6}, {7, 5}, {8, 7}, {9, 0}, {0xFFFFFFFF, 0}};
    for (const auto& row : table)
        EXPECT_EQ(static_cast<std::uint32_t>(PixelOpModeFromPluginBlendMode(row.plugin)), row.mode) << row.plugin;
}

} // namespace

