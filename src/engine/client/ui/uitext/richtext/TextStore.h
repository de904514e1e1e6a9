// Rich text: characters that each carry their own style, glyph metrics and optional link, the
// store that holds them with the line table of its last layout, and the mark-up that turns a
// wide string into such characters.
//
// The store caps its length (65,535 by default) and either refuses the excess at the insertion
// point or drops the oldest characters. Layout is incremental: only lines from the one before
// the first changed character are redone, and widths and heights are cached per character at
// insertion, so layout never asks the font again. Positions count UTF-16 code units. Main
// thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"

class Font;
struct FloatColour;

// A reference on a font (data type 76); null = no font.
class FontRef {
public:
    FontRef() = default;
    explicit FontRef(Font* font);
    FontRef(const FontRef& other) : FontRef(other.m_font) {}
    FontRef(FontRef&& other) noexcept : m_font(other.m_font) { other.m_font = nullptr; }
    FontRef& operator=(FontRef other) noexcept
    {
        std::swap(m_font, other.m_font);
        return *this;
    }
    ~FontRef();
    Font* Get() const { return m_font; }
    Font* operator->() const { return m_font; }
    explicit operator bool() const { return m_font != nullptr; }
    bool operator==(const FontRef& other) const { return m_font == other.m_font; }

private:
    Font* m_font = nullptr;
};

// A, R, G, B bytes from the top down, each truncate(channel x 255) of the clamped channel.
std::uint32_t PackTextColour(const FloatColour& colour);
FloatColour UnpackTextColour(std::uint32_t packed);

struct TextStyle {
    enum Flags : std::uint32_t {
        kUnderline = 0x1,
        kListItem = 0x2,
        kBold = 0x4,
        kItalic = 0x8,
        kParagraph = 0x10,
        kColourTag = 0x20,
        kIndented = 0x40,
        kComposition = 0x80,
    };

    std::uint32_t topColour = 0xFFFFFFFF;    // glyph fill
    std::uint32_t bottomColour = 0xFFFFFFFF; // underline
    std::uint32_t flags = 0;
    std::int32_t indent = 0;
    FontRef font;

    void SetColours(const FloatColour& top, const FloatColour& bottom);
    void SetColours(std::uint32_t top, std::uint32_t bottom)
    {
        topColour = top;
        bottomColour = bottom;
    }
    void SetColour(const FloatColour& colour);
    void SetColour(std::uint32_t colour) { SetColours(colour, colour); }
};

struct TextChar {
    TextStyle style;
    std::uint8_t advance = 0;
    std::int8_t leftBearing = 0, rightBearing = 0;
    TextLinkRef link;
    RefWString tag; // the mark-up a code-0 holder (or a paragraph's line break) stands for
    char16_t code = 0;
    std::uint8_t width = 0;  // advance + bearings, 0..255
    std::uint8_t height = 0; // the font's height, 0..255

    // Takes a font reference and the glyph's metrics (none for holders and line breaks, which
    // keep the font's height).
    static TextChar Make(const TextStyle& style, char16_t code, TextLink* link, const RefWString& tag);
    // The metrics of the code in the style's font.
    void MeasureGlyph();
    std::int32_t Ascent() const;
    bool IsComposition() const { return (style.flags & TextStyle::kComposition) != 0; }
};

struct TextLine {
    std::uint32_t firstIndex = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t leadingOffset = 0;
    std::int32_t spacing = 0;
};

struct TextLayoutResult {
    std::int32_t widest = 0;
    std::int32_t total = 0;
};

// Break classes of the line layout.
bool IsTextWhitespace(char16_t c);
bool IsIdeographic(char16_t c);
bool IsNoBreakBefore(char16_t c);
bool IsNoBreakAfter(char16_t c);

class TextStore {
public:
    static constexpr std::uint32_t kDefaultMaxLength = 65535;
    enum RangeFlags : std::uint32_t { kRaw = 1, kEverything = 2 };

    // Net count inserted.
    std::uint32_t Insert(std::uint32_t position, const std::vector<TextChar>& characters);
    std::uint32_t Remove(std::uint32_t from, std::uint32_t to);
    void SetMaxLength(std::uint32_t length);
    std::uint32_t GetMaxLength() const { return m_maxLength; }
    void SetTrimOldest(bool on) { m_trimOldest = on; }
    bool GetTrimOldest() const { return m_trimOldest; }
    void Clear();
    // Forgets the last layout, so the next one redoes every line.
    void ResetLayout();

    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_chars.size()); }
    RefWString GetTextRange(std::uint32_t from, std::uint32_t to, std::uint32_t flags, const TextLink* link) const;
    const TextChar* CharAt(std::uint32_t index) const { return index < m_chars.size() ? &m_chars[index] : nullptr; }
    TextChar* CharAt(std::uint32_t index) { return index < m_chars.size() ? &m_chars[index] : nullptr; }
    const std::vector<TextLine>& GetLines() const { return m_lines; }
    std::uint32_t LineCount() const { return static_cast<std::uint32_t>(m_lines.size()); }

    bool LineOfChar(std::uint32_t index, std::uint32_t& line) const;
    std::uint32_t LineAtY(std::int32_t y) const;
    bool LastLineAbove(std::int32_t y, std::uint32_t& line) const;
    std::uint32_t NextLineStart(std::uint32_t index) const;
    std::uint32_t PreviousLineStart(std::uint32_t index) const;
    std::uint32_t LineEnd(std::uint32_t line) const; // one past the line's last character
    bool XOfChar(std::uint32_t index, std::int32_t& x) const;
    bool PositionOfChar(std::uint32_t index, std::int32_t& x, std::int32_t& y) const;
    std::int32_t LineTop(std::uint32_t line) const;
    std::uint32_t CharAtX(std::uint32_t line, std::int32_t x, bool caretRule) const;
    bool WordRight(std::uint32_t index, std::uint32_t& out) const;
    bool WordLeft(std::uint32_t index, std::uint32_t& out) const;

    TextLayoutResult Layout(std::int32_t width, bool noWrap, float spacing, bool keepTrailing);
    // Lines the last Layout call (re)built; the rest were kept.
    std::uint32_t GetLinesRedone() const { return m_linesRedone; }

private:
    void DissolveLink(const TextLink* link);
    void MarkChanged(std::uint32_t index)
    {
        if (index < m_firstChanged) m_firstChanged = index;
    }
    // Finishes a line over [first, end) with the given committed width.
    void FinishLine(std::uint32_t first, std::uint32_t end, std::int32_t width, std::int32_t leading, float spacing);

    std::vector<TextChar> m_chars;
    std::vector<TextLine> m_lines;
    std::uint32_t m_maxLength = kDefaultMaxLength;
    bool m_trimOldest = false;
    std::int32_t m_layoutWidth = -1;
    std::uint32_t m_firstChanged = 0;
    bool m_layoutNoWrap = false;
    float m_layoutSpacing = 0.0f;
    bool m_layoutKeepTrailing = false;
    std::uint32_t m_linesRedone = 0;
};

// What the mark-up needs of the element: whether format tags are read (property 443) and the
// indent of list items (the bullet's width plus property 290).
struct MarkupOptions {
    bool markup = true;
    std::int32_t listIndent = 0;
};

// Turns text into characters: format tags (b, i, u, p, li, rgb=), "<<>" for '<', and links
// through the registered TextTagHandler. Unknown or malformed tags show as text. hasLinks is
// set when a link wants hover notices.
void ParseMarkup(std::u16string_view text, const TextStyle& format0, const TextStyle& format1,
                 const MarkupOptions& options, std::vector<TextChar>& out, bool& hasLinks);
