/*
 * Draws rectangles, lines and text into an 8-bit palette bitmap. A drawing call takes logical
 * coordinates, adds the viewport origin, turns its colour into a palette index and ends in
 * FillPixels or Plot, which cut the result to the bitmap and the clip rectangle; InvertRect does
 * its own cutting and changes the indices in place. Text is first split into lines by BreakLines,
 * then measured or drawn glyph by glyph. The context holds plain pointers to the selected bitmap
 * and font, so both must outlive their selection.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace platform::gdi {

namespace {

#include "platform/gdi/GdiFont.inc"

// Ink fills 5 by 7 units of a 6 by 8 cell; the spare column and row keep neighbouring characters
// and lines apart.
constexpr std::int32_t kCellColumns = 5;
constexpr std::int32_t kCellRows = 7;
constexpr std::int32_t kCellAdvance = 6;
constexpr std::int32_t kCellHeight = 8;

const std::uint8_t* GlyphOf(char16_t c)
{
    // Anything outside the cell font draws as '?'.
    if (c < 0x20 || c > 0x7E) c = u'?';
    // The table starts at the space character, so "A" (0x41) is entry 33.
    return kCellFont[c - 0x20];
}

// A slice of the caller's text, counted in UTF-16 units, with its width in pixels. It holds no
// copy, so the text must stay in place until drawing ends.
struct TextLine {
    std::size_t start = 0;
    std::size_t length = 0;
    std::int32_t width = 0;
};

bool IsBreakSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Lines of the text: at line ends unless single-line; with word breaks, also before a word
// that would pass `width` (a word wider than the line is broken where it overflows).
std::vector<TextLine> BreakLines(const Font& font, const char16_t* text, std::size_t length, std::uint32_t format,
                                 std::int32_t width)
{
    std::vector<TextLine> lines;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    std::size_t start = 0;
    // The test includes start == length so that an empty text, or one ending in a line end, still
    // yields a last empty line: "a\n" gives two lines.
    while (start <= length) {
        std::size_t end = start;
        while (end < length && (single || (text[end] != u'\n' && text[end] != u'\r')))
            ++end;
        // One paragraph [start, end).
        std::size_t lineStart = start;
        // The body runs at least once, which turns an empty paragraph into an empty line instead
        // of dropping it.
        do {
            std::size_t lineEnd = end;
            if (wrap) {
                std::int32_t used = 0;
                // The largest value stands for "no space seen yet on this line".
                std::size_t lastBreak = std::numeric_limits<std::size_t>::max();
                std::size_t i = lineStart;
                for (; i < end; ++i) {
                    if (IsBreakSpace(text[i])) lastBreak = i;
                    const std::int32_t next = used + font.CharWidth(text[i]);
                    // A space may pass the edge, since trailing spaces are cut below. The test i >
                    // lineStart lets at least one character onto each line, without which a very
                    // narrow width would loop forever.
                    if (next > width && i > lineStart && !IsBreakSpace(text[i])) break;
                    used = next;
                }
                // Goes back to the last space, or cuts inside the word if there was none. With
                // 6-pixel characters and a width of 30, "ab cdef" overflows at "e" (36), so the
                // line ends at the space after "ab" and "cdef" starts the next.
                if (i < end) lineEnd = lastBreak != std::numeric_limits<std::size_t>::max() ? lastBreak : i;
            }
            std::size_t shown = lineEnd;
            // Trailing spaces are left out of the line so that they do not shift centred or
            // right-aligned text.
            while (wrap && shown > lineStart && IsBreakSpace(text[shown - 1]))
                --shown;
            lines.push_back({lineStart, shown - lineStart, font.TextWidth(text + lineStart, shown - lineStart)});
            lineStart = lineEnd;
            // The spaces at the break belong to neither line. Skipping them also moves the loop on
            // when the break was the line's very first character.
            while (wrap && lineStart < end && IsBreakSpace(text[lineStart]))
                ++lineStart;
        } while (lineStart < end);
        // A "\r\n" pair counts as one line end; a lone "\r" or "\n" counts as one too.
        if (end >= length) break;
        start = end + (text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

} // namespace

// --- fonts ---------------------------------------------------------------------------------------

std::int32_t PointsToHeight(std::int32_t points)
{
    // The negative sign marks a character height. The division drops the fraction: 9 points give
    // -12, and 10 points give -13 (960 / 72 = 13.3).
    return -(points * 96 / 72);
}

LogFont DefaultGuiFont(std::int32_t pointSize)
{
    LogFont font;
    font.height = PointsToHeight(pointSize);
    font.faceName = u"MS Shell Dlg";
    return font;
}

Font::Font(const LogFont& logFont) : m_logFont(logFont)
{
    const std::int32_t pixels = std::abs(logFont.height);
    // Only whole multiples of the cell are used, and never less than one. A height of 13 gives
    // scale 1 with 13-pixel lines, 16 gives scale 2, and 5 still gives scale 1 with 8-pixel lines.
    m_scale = std::max(1, pixels / kCellHeight);
    m_lineHeight = std::max(pixels, kCellHeight * m_scale);
}

std::int32_t Font::CharWidth(char16_t) const
{
    // Every character is equally wide. Bold adds one pixel for the second stroke that DrawGlyph
    // sets one pixel to the right: at scale 2 a character takes 12 pixels, or 13 in bold.
    return kCellAdvance * m_scale + (Bold() ? 1 : 0);
}

std::int32_t Font::TextWidth(const char16_t* text, std::size_t length) const
{
    std::int32_t width = 0;
    for (std::size_t i = 0; i < length; ++i)
        width += CharWidth(text[i]);
    return width;
}

// --- bitmaps -------------------------------------------------------------------------------------

DibSection::DibSection(std::uint32_t width, std::uint32_t height, const std::array<RgbQuad, 256>& palette)
    : m_width(width), m_height(height), m_bits(static_cast<std::size_t>(width) * height, 0), m_palette(palette)
{
}

std::uint8_t DibSection::NearestIndex(COLORREF colour) const
{
    // A COLORREF keeps red in its lowest byte, while the palette entries store blue first.
    const std::int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const std::int32_t dr = r - m_palette[i].red, dg = g - m_palette[i].green, db = b - m_palette[i].blue;
        const std::int32_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives equal distances to the lowest index, so a colour that
        // appears twice in the palette maps to its first entry.
        if (distance < best) {
            best = distance;
            index = static_cast<std::uint8_t>(i);
        }
    }
    return index;
}

// --- the device context --------------------------------------------------------------------------

DibSection* MemoryDC::SelectBitmap(DibSection* bitmap)
{
    // Like the other setters, this returns the old value so that the caller can put it back
    // afterwards.
    return std::exchange(m_bitmap, bitmap);
}

const Font* MemoryDC::SelectFont(const Font* font)
{
    return std::exchange(m_font, font);
}

Pen MemoryDC::SelectPen(const Pen& pen)
{
    return std::exchange(m_pen, pen);
}

COLORREF MemoryDC::SetTextColor(COLORREF colour)
{
    return std::exchange(m_textColour, colour);
}

COLORREF MemoryDC::SetBkColor(COLORREF colour)
{
    return std::exchange(m_bkColour, colour);
}

std::int32_t MemoryDC::SetBkMode(std::int32_t mode)
{
    return std::exchange(m_bkMode, mode);
}

std::int32_t MemoryDC::SetMapMode(std::int32_t mode)
{
    return std::exchange(m_mapMode, mode);
}

Point MemoryDC::SetViewportOrg(Point origin)
{
    // The pen position is stored in logical units, so moving the origin between MoveTo and LineTo
    // moves the line's start as well.
    return std::exchange(m_viewport, origin);
}

Point MemoryDC::OffsetViewportOrg(std::int32_t dx, std::int32_t dy)
{
    const Point previous = m_viewport;
    m_viewport.x += dx;
    m_viewport.y += dy;
    return previous;
}

Rect MemoryDC::ToPixels(const Rect& rect) const
{
    return {rect.left + m_viewport.x, rect.top + m_viewport.y, rect.right + m_viewport.x, rect.bottom + m_viewport.y};
}

Rect MemoryDC::Clipped(Rect pixels) const
{
    // Without a bitmap the limit stays empty, so nothing is left to draw and FillPixels never
    // reaches the null bitmap.
    Rect limit{0, 0, 0, 0};
    if (m_bitmap != nullptr)
        limit = {0, 0, static_cast<std::int32_t>(m_bitmap->Width()), static_cast<std::int32_t>(m_bitmap->Height())};
    if (m_clip) {
        limit.left = std::max(limit.left, m_clip->left);
        limit.top = std::max(limit.top, m_clip->top);
        limit.right = std::min(limit.right, m_clip->right);
        limit.bottom = std::min(limit.bottom, m_clip->bottom);
    }
    pixels.left = std::max(pixels.left, limit.left);
    pixels.top = std::max(pixels.top, limit.top);
    pixels.right = std::min(pixels.right, limit.right);
    pixels.bottom = std::min(pixels.bottom, limit.bottom);
    // Rectangles that do not meet come back with right below left or bottom below top; callers
    // must treat that as empty.
    return pixels;
}

void MemoryDC::IntersectClipRect(const Rect& rect)
{
    Rect pixels = ToPixels(rect);
    if (m_clip) {
        pixels.left = std::max(pixels.left, m_clip->left);
        pixels.top = std::max(pixels.top, m_clip->top);
        pixels.right = std::min(pixels.right, m_clip->right);
        pixels.bottom = std::min(pixels.bottom, m_clip->bottom);
    }
    // Stored in pixels, so a later change of the viewport origin does not move the clip. Repeated
    // calls can only shrink it until ClearClip.
    m_clip = pixels;
}

void MemoryDC::FillPixels(Rect pixels, std::uint8_t index)
{
    // Clipping comes first because the row arithmetic below has no bounds checks of its own.
    pixels = Clipped(pixels);
    for (std::int32_t y = pixels.top; y < pixels.bottom; ++y)
        std::fill_n(m_bitmap->Bits() + static_cast<std::size_t>(y) * m_bitmap->Width() + pixels.left,
                    std::max(0, pixels.right - pixels.left), index);
}

void MemoryDC::Plot(std::int32_t x, std::int32_t y, std::uint8_t index)
{
    // The pixel is clipped as a 1 by 1 rectangle, so it obeys the same limits as a fill.
    const Rect clip = Clipped({x, y, x + 1, y + 1});
    if (clip.left < clip.right && clip.top < clip.bottom)
        m_bitmap->Bits()[static_cast<std::size_t>(y) * m_bitmap->Width() + x] = index;
}

void MemoryDC::FillRect(const Rect& rect, const Brush& brush)
{
    if (m_bitmap == nullptr) return;
    FillPixels(ToPixels(rect), m_bitmap->NearestIndex(brush.colour));
}

void MemoryDC::FrameRect(const Rect& rect, const Brush& brush)
{
    if (m_bitmap == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const Rect p = ToPixels(rect);
    const std::uint8_t index = m_bitmap->NearestIndex(brush.colour);
    // Right and bottom are exclusive, so the frame lies inside the rectangle: for 0, 0, 10, 5 the
    // last row is 4 and the last column 9. The corners are written twice with the same index.
    FillPixels({p.left, p.top, p.right, p.top + 1}, index);
    FillPixels({p.left, p.bottom - 1, p.right, p.bottom}, index);
    FillPixels({p.left, p.top, p.left + 1, p.bottom}, index);
    FillPixels({p.right - 1, p.top, p.right, p.bottom}, index);
}

void MemoryDC::InvertRect(const Rect& rect)
{
    if (m_bitmap == nullptr) return;
    const Rect p = Clipped(ToPixels(rect));
    for (std::int32_t y = p.top; y < p.bottom; ++y)
        for (std::int32_t x = p.left; x < p.right; ++x) {
            std::uint8_t& pixel = m_bitmap->Bits()[static_cast<std::size_t>(y) * m_bitmap->Width() + x];
            // Index i becomes 255 - i, whatever colours the palette holds there; inverting the
            // same area again restores it.
            pixel = static_cast<std::uint8_t>(~pixel);
        }
}

void MemoryDC::MoveTo(std::int32_t x, std::int32_t y)
{
    m_position = {x, y};
}

void MemoryDC::LineTo(std::int32_t x, std::int32_t y)
{
    // The position moves even when there is nothing to draw on, so a following LineTo starts where
    // it would have with a bitmap.
    if (m_bitmap == nullptr) {
        m_position = {x, y};
        return;
    }
    const std::uint8_t index = m_bitmap->NearestIndex(m_pen.colour);
    // Bresenham, leaving out the end point as GDI does; a dotted pen lights every other pixel.
    std::int32_t x0 = m_position.x + m_viewport.x, y0 = m_position.y + m_viewport.y;
    const std::int32_t x1 = x + m_viewport.x, y1 = y + m_viewport.y;
    // dy is kept negative so that one error term serves both axes and all directions. From (0,0)
    // to (4,2), dx is 4, dy is -2 and the error starts at 2; the pixels are (0,0), (1,1), (2,1)
    // and (3,2).
    const std::int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const std::int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int32_t error = dx + dy;
    std::uint32_t step = 0;
    while (x0 != x1 || y0 != y1) {
        // The count starts again with each LineTo, so a dotted line always begins with a lit
        // pixel; the line traced above keeps (0,0) and (2,1).
        if (m_pen.style != PS_DOT || step % 2 == 0) Plot(x0, y0, index);
        ++step;
        const std::int32_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    m_position = {x, y};
}

// Takes pixel coordinates and needs a selected font and bitmap, which DrawTextEx has checked by
// then.
void MemoryDC::DrawGlyph(char16_t c, std::int32_t x, std::int32_t y, std::uint8_t index, const Rect& clip)
{
    const std::uint8_t* glyph = GlyphOf(c);
    const std::int32_t scale = m_font->Scale();
    const std::int32_t strokes = m_font->Bold() ? 2 : 1;
    for (std::int32_t column = 0; column < kCellColumns; ++column)
        for (std::int32_t row = 0; row < kCellRows; ++row) {
            // Each glyph byte is one column, with bit 0 as the top row.
            if ((glyph[column] & (1u << row)) == 0) continue;
            for (std::int32_t stroke = 0; stroke < strokes; ++stroke) {
                // One font dot becomes a square of scale by scale pixels. At scale 2, column 1,
                // row 3 covers x + 2 to x + 4 and y + 6 to y + 8, ends excluded; the bold stroke
                // repeats it one pixel to the right.
                Rect cell{x + column * scale + stroke, y + row * scale, x + (column + 1) * scale + stroke,
                          y + (row + 1) * scale};
                cell.left = std::max(cell.left, clip.left);
                cell.top = std::max(cell.top, clip.top);
                cell.right = std::min(cell.right, clip.right);
                cell.bottom = std::min(cell.bottom, clip.bottom);
                if (cell.left < cell.right && cell.top < cell.bottom) FillPixels(cell, index);
            }
        }
}

std::int32_t MemoryDC::DrawTextEx(const char16_t* text, std::int32_t length, Rect& rect, std::uint32_t format,
                                  DrawTextParams* params)
{
    if (m_font == nullptr || text == nullptr) return 0;
    std::size_t count = 0;
    // A negative length means that the text ends at a zero unit.
    if (length < 0)
        while (text[count] != 0)
            ++count;
    else
        count = static_cast<std::size_t>(length);
    const std::int32_t leftMargin = params != nullptr ? params->iLeftMargin : 0;
    const std::int32_t rightMargin = params != nullptr ? params->iRightMargin : 0;
    const std::int32_t width = rect.Width() - leftMargin - rightMargin;
    const std::vector<TextLine> lines = BreakLines(*m_font, text, count, format, width);
    const std::int32_t lineHeight = m_font->LineHeight();
    const std::int32_t height = static_cast<std::int32_t>(lines.size()) * lineHeight;
    if (params != nullptr) params->uiLengthDrawn = static_cast<std::uint32_t>(count);
    // Measuring needs only a font, so it returns before the bitmap is looked at. The margins are
    // added back, so the resulting rectangle has room for the same text and margins.
    if ((format & DT_CALCRECT) != 0) {
        std::int32_t widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect.right = rect.left + widest + leftMargin + rightMargin;
        rect.bottom = rect.top + height;
        return height;
    }
    if (m_bitmap == nullptr) return height;
    std::int32_t top = rect.top;
    // Vertical placement applies to single-line text only: an 8-pixel line centred in a height of
    // 20 starts 6 pixels down.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0)
            top = rect.top + (rect.Height() - lineHeight) / 2;
        else if ((format & DT_BOTTOM) != 0)
            top = rect.bottom - lineHeight;
    }
    // Without clipping to the rectangle, text may run past it but still stops at the bitmap's edge
    // and the context's clip, which Clipped applies next.
    Rect clip = (format & DT_NOCLIP) != 0
                    ? Rect{std::numeric_limits<std::int32_t>::min() / 2, std::numeric_limits<std::int32_t>::min() / 2,
                           std::numeric_limits<std::int32_t>::max() / 2, std::numeric_limits<std::int32_t>::max() / 2}
                    : ToPixels(rect);
    clip = Clipped(clip);
    const std::uint8_t ink = m_bitmap->NearestIndex(m_textColour);
    const std::uint8_t paper = m_bitmap->NearestIndex(m_bkColour);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        std::int32_t x = rect.left + leftMargin;
        // Centring uses the space between the margins: a 30-pixel line in a width of 100 starts 35
        // pixels after the left margin.
        if ((format & DT_CENTER) != 0)
            x = rect.left + leftMargin + (width - line.width) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = rect.right - rightMargin - line.width;
        const std::int32_t y = top + static_cast<std::int32_t>(i) * lineHeight;
        const std::int32_t px = x + m_viewport.x, py = y + m_viewport.y;
        // The background covers just the line's own width, not the whole rectangle, and must be
        // painted before the glyphs or it would hide them.
        if (m_bkMode == kOpaque) {
            Rect back{std::max(px, clip.left), std::max(py, clip.top), std::min(px + line.width, clip.right),
                      std::min(py + lineHeight, clip.bottom)};
            if (back.left < back.right && back.top < back.bottom) FillPixels(back, paper);
        }
        std::int32_t at = px;
        for (std::size_t k = 0; k < line.length; ++k) {
            const char16_t c = text[line.start + k];
            // Spaces and tabs only advance, by one character width each. Without this test a tab
            // would be drawn as "?", because it lies outside the cell font.
            if (!IsBreakSpace(c)) DrawGlyph(c, at, py, ink, clip);
            at += m_font->CharWidth(c);
        }
    }
    return height;
}

} // namespace platform::gdi
