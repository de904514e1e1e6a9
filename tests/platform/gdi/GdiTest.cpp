// The software raster: text measured and wrapped, a glyph drawn against a hand-made picture,
// clipping with a viewport origin, and inversion of palette indices.
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdi = platform::gdi;

namespace {

std::array<gdi::RgbQuad, 256> TwoTone()
{
    std::array<gdi::RgbQuad, 256> palette{};
    for (std::size_t i = 129; i < palette.size(); ++i)
        palette[i] = {255, 255, 255, 0};
    return palette;
}

std::vector<std::string> Rows(const gdi::DibSection& bitmap)
{
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < bitmap.Width(); ++x)
            row += bitmap.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) > 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Gdi, textIsMeasuredPerLineAndWrappedAtWordsWithinTheWidth)
{
    gdi::MemoryDC dc;
    const gdi::Font font(gdi::DefaultGuiFont(8));
    dc.SelectFont(&font);
    EXPECT_EQ(-10, gdi::PointsToHeight(8));
    gdi::Rect one{0, 0, 100, 50};
    EXPECT_EQ(10, dc.DrawTextEx(u"Hello", -1, one, gdi::DT_CALCRECT, nullptr));
    EXPECT_EQ(30, one.Width()) << "six pixels a character";
    gdi::Rect wrapped{0, 0, 30, 50};
    EXPECT_EQ(20, dc.DrawTextEx(u"aaa bbb", -1, wrapped, gdi::DT_CALCRECT | gdi::DT_WORDBREAK, nullptr));
    EXPECT_EQ(18, wrapped.Width());
    gdi::Rect lines{0, 0, 100, 50};
    EXPECT_EQ(30, dc.DrawTextEx(u"a\r\nb\nc", -1, lines, gdi::DT_CALCRECT, nullptr));
    gdi::Rect single{0, 0, 100, 50};
    EXPECT_EQ(10, dc.DrawTextEx(u"a\nb", -1, single, gdi::DT_CALCRECT | gdi::DT_SINGLELINE, nullptr));
    const gdi::Font large(gdi::LogFont{gdi::PointsToHeight(12), 700, u"Microsoft Sans Serif"});
    EXPECT_EQ(2, large.Scale());
    EXPECT_EQ(13, large.CharWidth(u'W')) << "twice the cell, one more for bold";
}

TEST(Gdi, aGlyphIsDrawnInTheTextColourInsideTheClipAtTheViewport)
{
    gdi::DibSection bitmap(7, 8, TwoTone());
    gdi::MemoryDC dc;
    dc.SelectBitmap(&bitmap);
    const gdi::Font font(gdi::DefaultGuiFont(7));
    dc.SelectFont(&font);
    dc.SetTextColor(gdi::Rgb(255, 255, 255));
    dc.SetBkMode(gdi::kTransparent);
    dc.SetViewportOrg({1, 0});
    dc.IntersectClipRect({0, 0, 10, 6}); // the bottom row of the glyph is clipped
    gdi::Rect rect{0, 0, 6, 8};
    dc.DrawTextEx(u"I", 1, rect, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"..###..", "...#...", "...#...", "...#...", "...#...", "...#...", ".......",
                                        "......."}),
              Rows(bitmap));
    dc.ClearClip();
    dc.SetViewportOrg({0, 0});
    dc.InvertRect({0, 6, 7, 8});
    EXPECT_EQ("#######", Rows(bitmap)[7]);
    EXPECT_EQ(0xFF, bitmap.At(0, 7)) << "index 0 inverted";
}

TEST(Gdi, anOpaqueBackgroundFillsTheLineAndCharactersOutsideTheFontDrawAsQuestionMarks)
{
    gdi::DibSection bitmap(12, 8, TwoTone());
    gdi::MemoryDC dc;
    dc.SelectBitmap(&bitmap);
    dc.FillRect({0, 0, 12, 8}, gdi::kWhiteBrush);
    const gdi::Font font(gdi::DefaultGuiFont(7));
    dc.SelectFont(&font);
    dc.SetTextColor(gdi::Rgb(255, 255, 255));
    dc.SetBkColor(gdi::Rgb(0, 0, 0));
    dc.SetBkMode(gdi::kOpaque);
    gdi::Rect rect{0, 0, 12, 8};
    const char16_t text[] = {0x00E9, 0};
    dc.DrawTextEx(text, -1, rect, 0, nullptr);
    // '?': its first column is dark, the second lit at the top.
    EXPECT_EQ(".#", Rows(bitmap)[0].substr(0, 2));
    EXPECT_EQ('.', Rows(bitmap)[8 - 1][0]) << "the background of the line is black";
    EXPECT_EQ("######", Rows(bitmap)[0].substr(6)) << "beyond the text the white stays";
}

} // namespace
