/*
 * Checks region behaviour against exact pixel values and byte offsets: clipping, locking, drawing,
 * pixel queries, copies between formats and glyph drawing. The surface tests build small CPU
 * surfaces with MakeSurface, act on them through a SurfaceRegion, usually the surface's own whole
 * region, and read the result back with Pixel32 or from the raw bytes. Expected pixels are
 * little-endian words, so in format 21 the top byte is alpha and the low byte is blue. Rectangles
 * are half-open: right and bottom name the first column and row outside.
 */
#include "engine/client/render/core/texture/SurfaceRegion.h"

#include "engine/client/render/core/texture/Surface.h"

#include <gtest/gtest.h>

#include "SurfaceTestSupport.h"

namespace {

// Non-fatal checks, so one run reports each edge that differs. The failure names a line in here
// and not the calling test.
void ExpectRect(const SurfaceRect& r, std::int32_t l, std::int32_t t, std::int32_t rr, std::int32_t b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

TEST(SurfaceRegion, setRectClampsToTheSurfaceAndKeepsOnePixel)
{
    SurfacePtr s = MakeSurface(64, 32, 21);
    SurfaceRegion r;
    r.SetRect(s.get(), {-5, -5, 1000, 1000});
    ExpectRect(r.GetRect(), 0, 0, 64, 32);
    // Wholly outside a 64 x 32 surface. The result is not empty but collapses to the last pixel,
    // 63..64 by 31..32, so a region set this way still has one pixel to address.
    r.SetRect(s.get(), {70, 40, 80, 50});
    ExpectRect(r.GetRect(), 63, 31, 64, 32);
    // The inclusive form takes the last column and row themselves, so right 3 and bottom 4 are
    // stored as 4 and 5.
    r.SetRectInclusive(s.get(), 1, 2, 3, 4);
    ExpectRect(r.GetRect(), 1, 2, 4, 5);
    SurfaceRegion child;
    // A child rectangle is given relative to its parent but stored in surface coordinates: the
    // parent starts at (1, 2), so {1, 1, 2, 2} becomes {2, 3, 3, 4}.
    child.SetSubRect(&r, {1, 1, 2, 2});
    ExpectRect(child.GetRect(), 2, 3, 3, 4);
}

TEST(SurfaceRegion, childLocksItsParentAndKeepsOneMode)
{
    SurfacePtr s = MakeSurface(8, 8, 21);
    SurfaceRegion parent, child;
    parent.SetRect(s.get(), {2, 2, 8, 8});
    child.SetSubRect(&parent, {1, 1, 3, 3});
    ASSERT_TRUE(child.Lock(true));
    EXPECT_TRUE(parent.IsLocked());
    // The two origins add up: 2 + 1 = 3 in x and y. With 8 pixels of 4 bytes a row is 32 bytes, so
    // the child's bits start 3 * 32 + 3 * 4 = 108 bytes in.
    EXPECT_EQ(child.Bits(), s->GetPixels() + 3 * 32 + 3 * 4);
    // While a region is locked, a lock in the other mode is refused, but one in the same mode
    // nests. That leaves two successful locks, hence the two Unlock calls before parent and
    // surface are free again.
    EXPECT_FALSE(child.Lock(false));
    EXPECT_TRUE(child.Lock(true));
    child.Unlock();
    child.Unlock();
    EXPECT_FALSE(parent.IsLocked());
    EXPECT_FALSE(s->IsLocked());
    // Both locks were taken with true, the read-only mode, so the surface must not count as
    // changed.
    EXPECT_FALSE(s->IsModified());
    // A root region fails while someone else holds the surface.
    std::int32_t pitch;
    std::uint8_t* bits;
    ASSERT_TRUE(s->Lock(nullptr, 0, &pitch, &bits));
    EXPECT_FALSE(parent.Lock(true));
    s->Unlock();
}

TEST(SurfaceRegion, fillRectWritesPackedColoursNarrowAndWide)
{
    // One narrow and one wide row, so that a fill which treats long runs differently has to give
    // the same pixels. The rectangle covers row 1 from column 1 to width - 2, leaving a border to
    // check for overruns.
    for (std::uint32_t width : {4u, 300u}) {
        SurfacePtr s = MakeSurface(width, 3, 32);
        SurfaceRegion& whole = s->GetWholeRegion();
        const SurfaceRect rect{1, 1, static_cast<std::int32_t>(width) - 1, 2};
        ASSERT_TRUE(whole.FillRect({1.0f, 0.5f, 0.0f, 1.0f}, &rect));
        // Format 32 keeps red in the low byte. Red 1.0 gives 0xFF, green 0.5 gives 127.5 cut down
        // to 0x7F, blue gives 0 and alpha 0xFF, together 0xFF007FFF.
        EXPECT_EQ(Pixel32(*s, 1, 1), 0xFF007FFFu) << width;
        EXPECT_EQ(Pixel32(*s, width - 2, 1), 0xFF007FFFu);
        EXPECT_EQ(Pixel32(*s, 0, 1), 0u);
        EXPECT_EQ(Pixel32(*s, width - 1, 1), 0u);
        EXPECT_EQ(Pixel32(*s, 1, 0), 0u);
    }
    SurfacePtr a8 = MakeSurface(3, 1, 28);
    // Without a rectangle the whole region is filled. An A8 pixel takes just the alpha, and 0.5 is
    // again cut down to 127.
    ASSERT_TRUE(a8->GetWholeRegion().FillRect({0, 0, 0, 0.5f}));
    EXPECT_EQ(a8->GetPixels()[2], 127);
    SurfacePtr dxt = MakeSurface(4, 4, 0x31545844);
    // A block-compressed surface has no separately stored pixels to write, so the fill reports
    // failure.
    EXPECT_FALSE(dxt->GetWholeRegion().FillRect({}));
}

TEST(SurfaceRegion, drawLineClipsAndRefusesLinesWhollyOutside)
{
    SurfacePtr s = MakeSurface(16, 8, 21);
    SurfaceRegion& r = s->GetWholeRegion();
    const FloatColour white{1, 1, 1, 1};
    // The line ends at x = -1, one pixel short of the surface. Nothing would be drawn, and that is
    // reported as false.
    EXPECT_FALSE(r.DrawLine(white, -10, 5, -1, 5));
    ASSERT_TRUE(r.DrawLine(white, -10, 5, 10, 5));
    // The clipped line starts at column 0 and includes its end point, so columns 0 to 10 are white
    // and 11 to 15 stay zero.
    for (std::uint32_t x = 0; x < 16; ++x)
        EXPECT_EQ(Pixel32(*s, x, 5), x <= 10 ? 0xFFFFFFFFu : 0u) << x;
    // The corners are inclusive and just the outline is drawn: column 3 is the right edge, while
    // (1, 1) lies inside and stays empty.
    ASSERT_TRUE(r.DrawRect(white, 0, 0, 3, 2));
    EXPECT_EQ(Pixel32(*s, 3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel32(*s, 1, 1), 0u);
    // Diagonal: Bresenham reaches the end point exactly.
    ASSERT_TRUE(r.DrawLine(white, 15, 7, 9, 4));
    EXPECT_EQ(Pixel32(*s, 9, 4), 0xFFFFFFFFu);
}

TEST(SurfaceRegion, pixelQueriesSearchAndBounds)
{
    SurfacePtr s = MakeSurface(4, 4, 21);
    SetPixel32(*s, 2, 1, 0x80FF0000);
    SetPixel32(*s, 1, 3, 0x00F00000);
    SurfaceRegion& r = s->GetWholeRegion();
    EXPECT_TRUE(r.IsPixelSet(2, 1));
    EXPECT_TRUE(r.IsPixelSet(1, 3)); // colour bits without alpha still count
    EXPECT_FALSE(r.IsPixelSet(0, 0));
    // A position outside the surface answers false instead of reading past the row.
    EXPECT_FALSE(r.IsPixelSet(9, 0));
    EXPECT_EQ(r.GetPixelAlpha(2, 1), 0x80u);
    FloatColour c;
    ASSERT_TRUE(r.GetPixel(c, 2, 1));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.502f, 0.001f);
    std::int32_t x = -1, y = -1;
    // The pixel at (2, 1) has alpha 0x80 while the wanted colour has alpha 0, so the match goes by
    // colour alone.
    ASSERT_TRUE(r.FindColour(x, y, {1, 0, 0, 0}, false));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    // 0.93 is about 237 of 255, which no pixel holds exactly. With the last argument true the
    // closest is found: red 240 at (1, 3) is 3 away, red 255 at (2, 1) is 18 away.
    ASSERT_TRUE(r.FindColour(x, y, {0.93f, 0, 0, 0}, true));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 3);
    SurfaceRect bounds;
    // Bounds go by alpha. The pixel at (1, 3) has colour but zero alpha, so it does not widen the
    // box around (2, 1).
    r.GetOpaqueBounds(bounds);
    ExpectRect(bounds, 2, 1, 3, 2);
    // Covers rows 0 and 1. The colour bits flip and alpha stays: 0x80FF0000 becomes 0x8000FFFF,
    // and row 2 is untouched.
    ASSERT_TRUE(r.InvertColours({0, 0, 4, 2}));
    EXPECT_EQ(Pixel32(*s, 2, 1), 0x8000FFFFu);
    EXPECT_EQ(Pixel32(*s, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Pixel32(*s, 0, 2), 0u);
}

TEST(SurfaceRegion, copyRegionConvertsThroughTheKernels)
{
    SurfacePtr rgb = MakeSurface(2, 2, 20), argb = MakeSurface(3, 3, 21);
    // Format 20 stores blue, green, red in three bytes, so 1, 2, 3 reads as 0x030201. The missing
    // alpha is filled in as opaque.
    rgb->GetPixels()[0] = 1, rgb->GetPixels()[1] = 2, rgb->GetPixels()[2] = 3;
    ASSERT_TRUE(SurfaceRegion::CopyRegion(argb->GetWholeRegion(), rgb->GetWholeRegion()));
    EXPECT_EQ(Pixel32(*argb, 0, 0), 0xFF030201u);
    EXPECT_EQ(Pixel32(*argb, 2, 2), 0u); // outside the common size
    // A8 into a colour format: opaque black under the copied alpha.
    SurfacePtr a8 = MakeSurface(2, 1, 28), target = MakeSurface(2, 1, 21);
    a8->GetPixels()[1] = 0x44;
    // A colour is put there beforehand to show that the copy replaces it with black and does not
    // merely set the alpha.
    SetPixel32(*target, 1, 0, 0x00ABCDEF);
    ASSERT_TRUE(SurfaceRegion::CopyRegion(target->GetWholeRegion(), a8->GetWholeRegion()));
    EXPECT_EQ(Pixel32(*target, 1, 0), 0x44000000u);
}

TEST(SurfaceRegion, compositeWithTransparentSourceLeavesTheDestination)
{
    SurfacePtr src = MakeSurface(1, 1, 21), dst = MakeSurface(1, 1, 21);
    SetPixel32(*src, 0, 0, 0x00FFFFFF);
    SetPixel32(*dst, 0, 0, 0xFF102030);
    ImageBlitParams params;
    params.region = &src->GetWholeRegion();
    // The source is white with zero alpha. A plain copy would leave 0x00FFFFFF, so an unchanged
    // destination shows that this mode weighs the source by its alpha.
    params.mode = 2;
    ASSERT_TRUE(SurfaceRegion::CompositeSource(dst->GetWholeRegion(), params));
    EXPECT_EQ(Pixel32(*dst, 0, 0), 0xFF102030u);
}

TEST(SurfaceRegion, generalCompositorConvertsFormats)
{
    SurfacePtr src = MakeSurface(1, 1, 21), dst = MakeSurface(1, 1, 23);
    SetPixel32(*src, 0, 0, 0xFFFF8000);
    ASSERT_TRUE(SurfaceRegion::CopyRegion(dst->GetWholeRegion(), src->GetWholeRegion()));
    const std::uint32_t v = dst->GetPixels()[0] | dst->GetPixels()[1] << 8;
    // Green is scaled and cut down: 128 * 63 / 255 is 31.6, so 31. Dropping the two low bits
    // instead would give 32 and fail here.
    EXPECT_EQ(v, (31u << 11) | (31u << 5)); // 0x80 of 255 in six bits is 31
}

TEST(GlyphFont, findsRecordsThroughTheIndexAndFallsBackToQuestionMark)
{
    GlyphFont font;
    // The records are deliberately out of character order, so the lookup cannot rely on their
    // position. The sixth field is the character.
    font.glyphs = {{3, 4, 0, 0, 0, 'A', 0, 0}, {2, 2, 0, 0, 0, '?', 8, 0}, {1, 1, 0, 0, 0, 'z', 12, 0}};
    EXPECT_EQ(font.FindGlyph('A'), &font.glyphs[0]);
    // This lookup runs before BuildGlyphIndex, so both the search and the fallback must work
    // without an index.
    EXPECT_EQ(font.FindGlyph('#'), &font.glyphs[1]);
    font.BuildGlyphIndex();
    EXPECT_EQ(font.lowest, '?');
    EXPECT_EQ(font.highest, 'z');
    EXPECT_EQ(font.FindGlyph('z'), &font.glyphs[2]);
    // Far above the highest indexed character, so the lookup has to check the range before it uses
    // the index.
    EXPECT_EQ(font.FindGlyph(0x4E00), &font.glyphs[1]);
    // Removes 'z' and '?', leaving just 'A'. The index is rebuilt because the records it was built
    // from have moved or gone. With no question mark left, an unknown character yields null.
    font.glyphs.pop_back();
    font.glyphs.erase(font.glyphs.begin() + 1);
    font.BuildGlyphIndex();
    EXPECT_EQ(font.FindGlyph('b'), nullptr);
}

TEST(SurfaceRegion, drawGlyphClipsTheSourceToThePage)
{
    // An A8 page of 4×2 whose glyph record claims more than the page holds.
    SurfacePtr page = MakeSurface(4, 2, 28), dst = MakeSurface(8, 8, 21);
    for (int i = 0; i < 8; ++i)
        page->GetPixels()[i] = 0xFF;
    GlyphFont font;
    font.page = page.get();
    // The glyph claims 6 x 5 pixels from page column 1, but the page has just 3 columns and 2 rows
    // from there. The advance stays at the full 6, so clipping does not shift the text that
    // follows.
    font.glyphs = {{6, 5, 0, 0, 0, 'x', 1, 0}};
    const std::int32_t advance = SurfaceRegion::DrawGlyph(dst->GetWholeRegion(), 2, 3, font, 'x', 0xFF00FF00, 0, 0);
    EXPECT_EQ(advance, 6);
    // Page columns 1..3 and rows 0..1 land at x 2..4, y 3..4; nothing else is drawn.
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 4;
            EXPECT_EQ(Pixel32(*dst, x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    // Drawing must give back the lock on the glyph page, or the next glyph from it could not be
    // drawn.
    EXPECT_FALSE(page->IsLocked());
}

} // namespace
