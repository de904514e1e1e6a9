// The alpha brush over surfaces with a processor copy: the soft edge, the modes, brushes
// reaching in from outside, formats without coverage, smoothing across tiles and one-texel
// noise.
#include "engine/client/entity/component/model/TextureAlphaBrush.h"

#include <gtest/gtest.h>

#include "engine/client/render/core/texture/Surface.h"

namespace texture_alpha_brush_test {

// Paints small surfaces with single brush strokes and reads single bytes back, beside direct
// checks of the falloff and the per-mode arithmetic. The surface holder fills its texels under a
// lock when it is made, takes a fresh read-only lock for each byte read, and releases the surface
// when the test's scope ends. A stroke reports twice, through its return value for success and
// through the changed flag, and the two can differ, so the tests check them apart.
struct SurfaceRef {
    explicit SurfaceRef(std::uint32_t width, std::uint32_t height, std::uint32_t format = 28, std::uint8_t fill = 0)
    {
        EXPECT_TRUE(surface->Init(width, height, format, 0));
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        EXPECT_TRUE(surface->Lock(nullptr, 0, &pitch, &bits));
        // Rows start at multiples of the pitch, which may be wider than the texels. Format 28 has
        // one byte per texel here and any other format counts as four, so a format of another size
        // would need this changed.
        for (std::uint32_t y = 0; y < height; ++y)
            std::fill(bits + y * static_cast<std::uint32_t>(pitch),
                      bits + y * static_cast<std::uint32_t>(pitch) + width * (format == 28 ? 1 : 4), fill);
        surface->Unlock();
    }
    ~SurfaceRef() { surface->Release(); }
    // The defaults suit one byte per texel. For a four-byte format pass texel 4 and the byte
    // within it: At(4, 4, 4, 3) reads byte 4 * 4 + 3 = 19 of row 4.
    std::uint8_t At(std::uint32_t x, std::uint32_t y, std::uint32_t texel = 1, std::uint32_t offset = 0) const
    {
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        EXPECT_TRUE(surface->Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits));
        const std::uint8_t value = bits[y * static_cast<std::uint32_t>(pitch) + x * texel + offset];
        surface->Unlock();
        return value;
    }
    Surface* surface = new Surface();
};

AlphaBrush Brush(float x, float y, AlphaBrushMode mode, float inner, float outer, float strength = 1.0f)
{
    AlphaBrush brush;
    brush.x = x, brush.y = y;
    brush.mode = static_cast<std::int32_t>(mode);
    brush.innerRadius = inner, brush.outerRadius = outer;
    brush.strength = strength;
    return brush;
}

TEST(TextureAlphaBrush, theEdgeFallsOffLinearlyBetweenTheRadii)
{
    // Distance 3 is halfway from 2 to 4, so (4 - 3) / (4 - 2) = 0.5. The inner radius itself still
    // counts as full strength, and 4.5 gives 0 instead of a negative factor.
    EXPECT_FLOAT_EQ(0.5f, AlphaBrushFactor(3.0f, 2.0f, 4.0f));
    EXPECT_FLOAT_EQ(1.0f, AlphaBrushFactor(2.0f, 2.0f, 4.0f));
    EXPECT_FLOAT_EQ(0.0f, AlphaBrushFactor(4.5f, 2.0f, 4.0f));
}

struct ModeCase {
    AlphaBrushMode mode;
    std::uint8_t before;
    float amount;
    std::uint8_t after;
};

TEST(TextureAlphaBrush, eachModeChangesTheValueAsDocumented)
{
    // Adding moves the value by at least one even for a tiny amount, while removing 0.001 (about a
    // quarter step) rounds back to 10. Adding stops at 255. A cap of 0.5 leaves 255 * 0.5 = 127.5,
    // rounded to 128. The number 6 names no mode used here and must leave the value alone.
    for (const ModeCase& c :
         {ModeCase{AlphaBrushMode::kAdd, 10, 0.0001f, 11}, ModeCase{AlphaBrushMode::kAdd, 250, 1.0f, 255},
          ModeCase{AlphaBrushMode::kRemove, 10, 0.001f, 10}, ModeCase{AlphaBrushMode::kRemove, 10, 1.0f, 0},
          ModeCase{AlphaBrushMode::kCap, 200, 1.0f, 0}, ModeCase{AlphaBrushMode::kCap, 200, 0.5f, 128},
          ModeCase{AlphaBrushMode::kScale, 200, 0.5f, 100}, ModeCase{AlphaBrushMode::kNone, 77, 1.0f, 77},
          ModeCase{static_cast<AlphaBrushMode>(6), 77, 1.0f, 77}})
        EXPECT_EQ(c.after, ApplyAlphaBrushMode(static_cast<std::int32_t>(c.mode), c.before, c.amount, 0, 0, 1.0f))
            << static_cast<int>(c.mode) << " " << int(c.before);
    // Adding 1.0 to 10 would reach 255, but the last argument limits it to 60. The extra 1e-4
    // keeps rounding in the float product from landing just under 60.
    EXPECT_EQ(60, ApplyAlphaBrushMode(1, 10, 1.0f, 0, 0, 60.0f / 255.0f + 1e-4f)) << "the limit caps adding";
    // Mode 3 moves the value towards the fourth argument: 10 + 0.5 * (100 - 10) = 55.
    EXPECT_EQ(55, ApplyAlphaBrushMode(3, 10, 0.5f, 100.0f, 0, 1.0f));
}

TEST(TextureAlphaBrush, capsAroundTheCentreWithASoftEdge)
{
    SurfaceRef ref(16, 16, 28, 200);
    bool changed = false;
    ASSERT_TRUE(PaintTextureAlpha(Brush(8.0f, 8.0f, AlphaBrushMode::kCap, 2.0f, 4.0f), *ref.surface, nullptr, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(0, ref.At(7, 7)) << "inside the inner radius";
    EXPECT_EQ(200, ref.At(0, 0)) << "beyond the outer radius";
    // This texel lies at least 3 to the right of the centre, past the inner radius of 2 but within
    // 4, so the cap applies only in part and must not cut it to 0.
    EXPECT_GT(ref.At(11, 8), 0);
}

TEST(TextureAlphaBrush, aBrushCentredOutsideStillPaintsWhatItCovers)
{
    SurfaceRef ref(8, 8, 28, 0);
    bool changed = false;
    // The centre is two texels left of the surface, and the inner radius of 3 reaches x = 1, so
    // column 0 gets the full amount.
    ASSERT_TRUE(
        PaintTextureAlpha(Brush(-2.0f, 4.0f, AlphaBrushMode::kAdd, 3.0f, 4.0f), *ref.surface, nullptr, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(255, ref.At(0, 4));
    // From x = -20 the outer radius ends at -16 and touches nothing. That still counts as success,
    // and the flag, left true by the first stroke, must be written back to false.
    EXPECT_TRUE(
        PaintTextureAlpha(Brush(-20.0f, 4.0f, AlphaBrushMode::kAdd, 3.0f, 4.0f), *ref.surface, nullptr, changed));
    EXPECT_FALSE(changed);
}

TEST(TextureAlphaBrush, otherFormatsReportAChangeWithoutWriting)
{
    SurfaceRef ref(8, 8, 22, 9); // X8R8G8B8: no coverage
    bool changed = false;
    // The changed flag is no proof that bytes differ: here it is set although the fourth byte
    // keeps its 9. The same stroke on format 21 below does write that byte.
    ASSERT_TRUE(PaintTextureAlpha(Brush(4.0f, 4.0f, AlphaBrushMode::kAdd, 2.0f, 3.0f), *ref.surface, nullptr, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(9, ref.At(4, 4, 4, 3));
    SurfaceRef argb(8, 8, 21, 9);
    ASSERT_TRUE(
        PaintTextureAlpha(Brush(4.0f, 4.0f, AlphaBrushMode::kAdd, 2.0f, 3.0f), *argb.surface, nullptr, changed));
    EXPECT_EQ(255, argb.At(4, 4, 4, 3)) << "the alpha byte";
    EXPECT_EQ(9, argb.At(4, 4, 4, 0));
}

TEST(TextureAlphaBrush, smoothingReadsAcrossTheNeighbourAtTheTileBorder)
{
    SurfaceRef centre(4, 4, 28, 0);
    SurfaceRef right(4, 4, 28, 255);
    // Entry 5 is the tile to the right; the other entries stay null.
    AlphaBrushNeighbourhood grid{};
    grid[5] = right.surface;
    bool changed = false;
    // The brush sits on the middle of texel (3, 1) with a reach of 0.6, so the neighbouring texel
    // centres, one away, stay outside it.
    ASSERT_TRUE(
        PaintTextureAlpha(Brush(3.5f, 1.5f, AlphaBrushMode::kSmooth, 0.5f, 0.6f), *centre.surface, &grid, changed));
    // Three of the nine samples are 255 and six are 0: 765 / 9 = 85. Without the neighbour's
    // column the result could not rise above 0.
    EXPECT_EQ(85, centre.At(3, 1)) << "a third of the 3 x 3 lies in the right tile";
}

TEST(TextureAlphaBrush, noiseOnAOneTexelSurfaceNeedsNoDivision)
{
    // With one texel, width - 1 and height - 1 are both zero, so neither can serve as a divisor.
    // Only success and the changed flag are checked, not the noise value.
    SurfaceRef ref(1, 1, 28, 128);
    AlphaBrush brush = Brush(0.5f, 0.5f, AlphaBrushMode::kNoise, 1.0f, 2.0f, 0.5f);
    brush.noiseSeed = 7;
    bool changed = false;
    ASSERT_TRUE(PaintTextureAlpha(brush, *ref.surface, nullptr, changed));
    EXPECT_TRUE(changed);
}

} // namespace texture_alpha_brush_test
