// A software raster of the small part of GDI the keyboard LCD pages draw with: an 8-bit
// top-down device-independent bitmap with a palette, a memory device context, solid brushes,
// a one-pixel solid or dotted pen, lines, rectangle fill, frame and inversion, clipping to
// one rectangle, a viewport origin, and DrawTextExW over a built-in bitmap font.
//
// The font is our own 5 x 7 cell font scaled to the requested height; every face name draws
// with it, and weights of 600 and above are drawn bold. Text metrics therefore differ from
// those of the Windows fonts the pages name. Colours map to the nearest
// palette entry when they are selected; InvertRect inverts palette indices as GDI does on an
// 8-bit bitmap. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gdi {

using COLORREF = std::uint32_t;
constexpr COLORREF Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
};
struct Point {
    std::int32_t x = 0, y = 0;
};

// Background modes.
inline constexpr std::int32_t kTransparent = 1, kOpaque = 2;
// Map mode of plain pixels.
inline constexpr std::int32_t kMapModeText = 1;

// DrawTextExW format bits used here.
inline constexpr std::uint32_t DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                               DT_NOPREFIX = 0x800;

struct DrawTextParams {
    std::uint32_t cbSize = 20;
    std::int32_t iTabLength = 0;
    std::int32_t iLeftMargin = 0;
    std::int32_t iRightMargin = 0;
    std::uint32_t uiLengthDrawn = 0;
};

struct LogFont {
    std::int32_t height = 0; // negative: character height in pixels
    std::int32_t weight = 400;
    std::u16string faceName;
};

// A font made from a LogFont: the cell font at an integer scale.
class Font {
public:
    explicit Font(const LogFont& logFont);
    const LogFont& Description() const { return m_logFont; }
    std::int32_t Scale() const { return m_scale; }
    bool Bold() const { return m_logFont.weight >= 600; }
    std::int32_t LineHeight() const { return m_lineHeight; }
    std::int32_t CharWidth(char16_t c) const;
    std::int32_t TextWidth(const char16_t* text, std::size_t length) const;

private:
    LogFont m_logFont;
    std::int32_t m_scale = 1;
    std::int32_t m_lineHeight = 8;
};
// The default GUI font at the point size (96 pixels per inch).
LogFont DefaultGuiFont(std::int32_t pointSize);
std::int32_t PointsToHeight(std::int32_t points);

struct RgbQuad {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// A top-down 8-bit bitmap with its palette.
class DibSection {
public:
    DibSection(std::uint32_t width, std::uint32_t height, const std::array<RgbQuad, 256>& palette);
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    std::uint8_t* Bits() { return m_bits.data(); }
    const std::uint8_t* Bits() const { return m_bits.data(); }
    std::uint8_t At(std::int32_t x, std::int32_t y) const { return m_bits[static_cast<std::size_t>(y) * m_width + x]; }
    const std::array<RgbQuad, 256>& Palette() const { return m_palette; }
    std::uint8_t NearestIndex(COLORREF colour) const;

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::vector<std::uint8_t> m_bits;
    std::array<RgbQuad, 256> m_palette;
};

struct Brush {
    COLORREF colour = 0;
};
inline constexpr Brush kBlackBrush{Rgb(0, 0, 0)};
inline constexpr Brush kWhiteBrush{Rgb(255, 255, 255)};

inline constexpr std::int32_t PS_SOLID = 0, PS_DOT = 2;
struct Pen {
    std::int32_t style = PS_SOLID;
    std::int32_t width = 1;
    COLORREF colour = 0;
};

// A memory device context. Coordinates given to drawing calls are logical: the viewport
// origin is added to reach the bitmap's pixels; the clip rectangle is kept in pixels.
class MemoryDC {
public:
    // Returns the previous bitmap (null at first).
    DibSection* SelectBitmap(DibSection* bitmap);
    const Font* SelectFont(const Font* font);
    Pen SelectPen(const Pen& pen);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    std::int32_t SetBkMode(std::int32_t mode);
    std::int32_t GetBkMode() const { return m_bkMode; }
    std::int32_t SetMapMode(std::int32_t mode);
    Point SetViewportOrg(Point origin);
    Point OffsetViewportOrg(std::int32_t dx, std::int32_t dy);
    Point GetViewportOrg() const { return m_viewport; }
    // Narrows the clip to the rectangle (logical); ClearClip removes the clip.
    void IntersectClipRect(const Rect& rect);
    void ClearClip() { m_clip.reset(); }

    void FillRect(const Rect& rect, const Brush& brush);
    void FrameRect(const Rect& rect, const Brush& brush);
    void InvertRect(const Rect& rect);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // The height of the text drawn (or measured with DT_CALCRECT, which also sets the
    // rectangle's right and bottom edges); 0 without a bitmap or font.
    std::int32_t DrawTextEx(const char16_t* text, std::int32_t length, Rect& rect, std::uint32_t format,
                            DrawTextParams* params);

private:
    void Plot(std::int32_t x, std::int32_t y, std::uint8_t index);
    void FillPixels(Rect pixels, std::uint8_t index);
    Rect ToPixels(const Rect& rect) const;
    Rect Clipped(Rect pixels) const;
    void DrawGlyph(char16_t c, std::int32_t x, std::int32_t y, std::uint8_t index, const Rect& clip);

    DibSection* m_bitmap = nullptr;
    const Font* m_font = nullptr;
    Pen m_pen;
    COLORREF m_textColour = 0;
    COLORREF m_bkColour = Rgb(255, 255, 255);
    std::int32_t m_bkMode = kOpaque;
    std::int32_t m_mapMode = kMapModeText;
    Point m_viewport;
    Point m_position;
    std::optional<Rect> m_clip;
};

// Waits for drawing to finish; drawing here is immediate.
inline void GdiFlush() {}

} // namespace platform::gdi
