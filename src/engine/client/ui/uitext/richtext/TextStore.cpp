/*
 * Holds styled characters in one flat array and keeps a table of lines that index into it. Glyph
 * sizes are measured once, when a character is made, and Layout adds up those cached widths to
 * break lines. Edits record the lowest changed index or invalidate the layout, which tells Layout
 * how much it can keep. The position queries read the line table of the last Layout, so after an
 * edit they answer for the old lines until Layout runs again.
 */
#include "engine/client/ui/uitext/richtext/TextStore.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/font/Font.h"

// Each non-null FontRef owns one reference. The copy constructor comes through here and adds its
// own, while a move leaves the source null, so its destructor releases nothing.
FontRef::FontRef(Font* font) : m_font(font)
{
    if (m_font != nullptr) m_font->AddRef();
}

FontRef::~FontRef()
{
    if (m_font != nullptr) m_font->Release();
}

namespace {

std::uint32_t Channel(float value)
{
    // Written as a negated test so that NaN also gives 0. In range, the product is truncated: 0.5
    // gives 127.5 and so 127.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint32_t>(value * 255.0f);
}

std::uint8_t ClampByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

std::uint32_t PackTextColour(const FloatColour& c)
{
    // Alpha goes in the top byte, so opaque red packs to 0xFFFF0000.
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

FloatColour UnpackTextColour(std::uint32_t p)
{
    // The fields are filled in the order red, green, blue, alpha, though alpha is the top byte of
    // the packed value.
    return FloatColour{((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f,
                       (p >> 24) / 255.0f};
}

void TextStyle::SetColours(const FloatColour& top, const FloatColour& bottom)
{
    SetColours(PackTextColour(top), PackTextColour(bottom));
}

void TextStyle::SetColour(const FloatColour& colour)
{
    SetColour(PackTextColour(colour));
}

// Measuring comes last because it reads the style's font and the code. Code that later changes
// either has to call MeasureGlyph again, or layout goes on using the old width and height.
TextChar TextChar::Make(const TextStyle& style, char16_t code, TextLink* link, const RefWString& tag)
{
    TextChar c;
    c.style = style;
    c.code = code;
    c.link = TextLinkRef(link);
    c.tag = tag;
    c.MeasureGlyph();
    return c;
}

void TextChar::MeasureGlyph()
{
    // Everything is zeroed first, so measuring again without a font, or with a code the font
    // lacks, leaves no old metrics behind.
    advance = 0;
    leftBearing = rightBearing = 0;
    width = height = 0;
    Font* font = style.font.Get();
    if (font == nullptr) return;
    // The height is set before the test for holders and line breaks, so a line made up of nothing
    // but those still gets the font's height.
    height = ClampByte(static_cast<std::int32_t>(std::min<std::uint32_t>(font->lineHeight, 255)));
    if (code == 0 || code == u'\n') return;
    if (const GlyphRecord* glyph = font->FindGlyph(code)) {
        advance = glyph->width;
        leftBearing = glyph->leftBearing;
        rightBearing = glyph->rightBearing;
        // Bearings can be negative: a glyph width of 10 with bearings -2 and 1 gives 9. A sum
        // below zero becomes 0.
        width = ClampByte(std::int32_t{glyph->width} + glyph->leftBearing + glyph->rightBearing);
    }
}

std::int32_t TextChar::Ascent() const
{
    return style.font ? style.font->baseline : 0;
}

bool IsTextWhitespace(char16_t c)
{
    // Tab, carriage return and space. The line feed is left out because Layout ends a line on it
    // separately; as a result the word moves do not treat it as a gap either.
    return c == 9 || c == 13 || c == 32;
}

bool IsIdeographic(char16_t c)
{
    // Kana and Bopomofo, Kanbun marks, the unified ideographs and the compatibility ideographs.
    // Layout may break on either side of these without a space. Hangul syllables lie outside the
    // ranges and so wrap at spaces.
    return (c >= 0x3040 && c <= 0x312F) || (c >= 0x3190 && c <= 0x319F) || (c >= 0x4E00 && c <= 0x9FBF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

bool IsNoBreakBefore(char16_t c)
{
    // Closing punctuation, the long-vowel marks and the half-width voicing marks, which must not
    // begin a line.
    switch (c) {
    case u'!':
    case u')':
    case u',':
    case u'.':
    case u'?':
    case 0x3001:
    case 0x3002:
    case 0x30FC:
    case 0xFF01:
    case 0xFF09:
    case 0xFF1F:
    case 0xFF70:
    case 0xFF9E:
    case 0xFF9F: return true;
    default: return false;
    }
}

bool IsNoBreakAfter(char16_t c)
{
    return c == u'(' || c == 0xFF08;
}

// ---------------------------------------------------------------- editing the store

void TextStore::DissolveLink(const TextLink* link)
{
    // Characters without a link also compare as null, so a null argument has nothing to clear.
    if (link == nullptr) return;
    for (TextChar& c : m_chars)
        if (c.link.Get() == link) c.link = TextLinkRef();
}

std::uint32_t TextStore::Insert(std::uint32_t position, const std::vector<TextChar>& characters)
{
    if (characters.empty()) return 0;
    position = std::min(position, Count());
    MarkChanged(position);
    // Text put between two characters of the same link splits it, so the whole link is removed and
    // its characters stay as plain text. Inserting at either edge of a link leaves it intact.
    if (position > 0 && position < Count()) {
        const TextLink* before = m_chars[position - 1].link.Get();
        if (before != nullptr && before == m_chars[position].link.Get()) DissolveLink(before);
    }
    m_chars.insert(m_chars.begin() + position, characters.begin(), characters.end());
    const auto inserted = static_cast<std::uint32_t>(characters.size());
    std::uint32_t removed = 0;
    if (Count() > m_maxLength) {
        // With a maximum of 10 and 8 characters held, inserting 5 at the end gives an excess of 3.
        // Refusing removes [10, 13), the tail of the new text; trimming the oldest removes [0, 3).
        // Both return 2. The excess is capped at the inserted count, so the result cannot drop
        // below zero.
        const std::uint32_t excess = std::min(inserted, Count() - m_maxLength);
        removed = m_trimOldest ? Remove(0, excess) : Remove(position + inserted - excess, position + inserted);
    }
    return inserted - removed;
}

std::uint32_t TextStore::Remove(std::uint32_t from, std::uint32_t to)
{
    // An empty store has no character to clamp to: the range is empty.
    if (m_chars.empty()) return 0;
    // A start past the end is pulled back to the last character, not to an empty range.
    from = std::min(from, Count() - 1);
    to = std::min(to, Count());
    if (from >= to) return 0;
    MarkChanged(from);
    // The links touched by the range are collected before the erase, since afterwards the removed
    // characters can no longer name them. Cutting any part of a link dissolves what remains of it.
    std::vector<TextLinkRef> links;
    for (std::uint32_t i = from; i < to; ++i)
        if (m_chars[i].link && std::find(links.begin(), links.end(), m_chars[i].link) == links.end())
            links.push_back(m_chars[i].link);
    m_chars.erase(m_chars.begin() + from, m_chars.begin() + to);
    for (const TextLinkRef& link : links)
        DissolveLink(link.Get());
    // Forces a full layout. After removing the tail, the first changed index equals the new count,
    // which Layout would otherwise read as nothing changed.
    m_layoutWidth = -1;
    return to - from;
}

void TextStore::SetMaxLength(std::uint32_t length)
{
    // A smaller limit takes effect at once, cutting from the same side that Insert would.
    m_maxLength = length;
    if (Count() <= length) return;
    if (m_trimOldest)
        Remove(0, Count() - length);
    else
        Remove(length, Count());
}

void TextStore::Clear()
{
    m_chars.clear();
    m_lines.clear();
    m_firstChanged = 0;
    m_layoutWidth = -1;
}

void TextStore::ResetLayout()
{
    // With no lines, LineOfChar and the queries built on it report failure or their fallback until
    // the next Layout.
    m_lines.clear();
    m_layoutWidth = -1;
    m_firstChanged = 0;
}

RefWString TextStore::GetTextRange(std::uint32_t from, std::uint32_t to, std::uint32_t flags,
                                   const TextLink* link) const
{
    if (m_chars.empty()) return RefWString();
    from = std::min(from, Count() - 1);
    to = std::min(to, Count());
    std::u16string text;
    for (std::uint32_t i = from; i < to; ++i) {
        const TextChar& c = m_chars[i];
        if (link != nullptr && c.link.Get() != link) continue;
        // A tag, when raw text is asked for, replaces the character's own code. Otherwise holders
        // and composition characters are skipped unless kEverything is set, in which case a holder
        // adds a zero code unit.
        if ((flags & kRaw) != 0 && !c.tag.IsEmpty())
            text.append(c.tag.CStr(), c.tag.Length());
        else if ((c.code != 0 && !c.IsComposition()) || (flags & kEverything) != 0)
            text.push_back(c.code);
    }
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

// ---------------------------------------------------------------- positions

bool TextStore::LineOfChar(std::uint32_t index, std::uint32_t& line) const
{
    if (index > Count() || m_lines.empty()) return false;
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), index,
                               [](std::uint32_t i, const TextLine& l) { return i < l.firstIndex; });
    line = it == m_lines.begin() ? 0 : static_cast<std::uint32_t>(it - m_lines.begin() - 1);
    return true;
}

std::uint32_t TextStore::LineAtY(std::int32_t y) const
{
    if (y <= 0 || m_lines.empty()) return 0;
    std::int64_t bottom = 0;
    for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
        bottom += m_lines[i].height + m_lines[i].spacing;
        if (bottom >= y) return i;
    }
    return LineCount() - 1;
}

bool TextStore::LastLineAbove(std::int32_t y, std::uint32_t& line) const
{
    if (m_lines.empty() || m_lines[0].height + m_lines[0].spacing > y) return false;
    std::int64_t bottom = 0;
    for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
        bottom += m_lines[i].height + m_lines[i].spacing;
        if (bottom > y) {
            line = i - 1;
            return true;
        }
    }
    line = LineCount();
    return true;
}

std::uint32_t TextStore::NextLineStart(std::uint32_t index) const
{
    std::uint32_t line = 0;
    if (!LineOfChar(index, line)) return Count();
    // On the last line this gives that line's own start, not the end of the text.
    return m_lines[std::min(line + 1, LineCount() - 1)].firstIndex;
}

std::uint32_t TextStore::PreviousLineStart(std::uint32_t index) const
{
    std::uint32_t line = 0;
    if (!LineOfChar(index, line)) return 0;
    return m_lines[line == 0 ? 0 : line - 1].firstIndex;
}

std::uint32_t TextStore::LineEnd(std::uint32_t line) const
{
    return line + 1 < m_lines.size() ? m_lines[line + 1].firstIndex : Count();
}

bool TextStore::XOfChar(std::uint32_t index, std::int32_t& x) const
{
    std::uint32_t line = 0;
    if (!LineOfChar(index, line)) return false;
    // Starts from the leading offset that Layout stored, so positions agree with CharAtX, which
    // subtracts the same offset.
    std::int32_t sum = m_lines[line].leadingOffset;
    for (std::uint32_t i = m_lines[line].firstIndex; i < index && i < Count(); ++i)
        sum += m_chars[i].width;
    x = sum;
    return true;
}

std::int32_t TextStore::LineTop(std::uint32_t line) const
{
    std::int32_t y = 0;
    for (std::uint32_t i = 0; i < line && i < m_lines.size(); ++i)
        y += m_lines[i].height + m_lines[i].spacing;
    return y;
}

bool TextStore::PositionOfChar(std::uint32_t index, std::int32_t& x, std::int32_t& y) const
{
    std::uint32_t line = 0;
    if (!LineOfChar(index, line) || !XOfChar(index, x)) return false;
    y = LineTop(line);
    return true;
}

std::uint32_t TextStore::CharAtX(std::uint32_t line, std::int32_t x, bool caretRule) const
{
    if (line >= m_lines.size()) return Count();
    const std::uint32_t first = m_lines[line].firstIndex, end = LineEnd(line);
    // The empty line after a final line break has no characters, so its own start is the answer.
    if (first >= end) return first;
    x -= m_lines[line].leadingOffset;
    for (std::uint32_t i = first; i < end; ++i) {
        const std::int32_t w = m_chars[i].width;
        // The caret goes before a character when the point lies in its first half; a cut
        // keeps the characters that fit whole.
        const bool stop = caretRule ? w / 2 >= x : w > x;
        if (stop) return i;
        x -= w;
    }
    const bool lastLine = line + 1 == m_lines.size();
    // Past the end of a line, the index one after it would already belong to the next line, so the
    // last character is returned. The final line has no successor and gives Count(), unless it
    // ends in a line break.
    if (lastLine && m_chars[end - 1].code != u'\n') return Count();
    return end - 1;
}

bool TextStore::WordRight(std::uint32_t index, std::uint32_t& out) const
{
    if (index > Count()) return false;
    // Starting at 1 or later keeps the look at the previous character in range. In "ab cd", index
    // 0 moves to 3 and index 3 moves to 5, the end.
    for (std::uint32_t i = std::max(index, 1u); i < Count(); ++i)
        if (!IsTextWhitespace(m_chars[i].code) && IsTextWhitespace(m_chars[i - 1].code) && i > index) {
            out = i;
            return true;
        }
    out = Count();
    return true;
}

bool TextStore::WordLeft(std::uint32_t index, std::uint32_t& out) const
{
    if (index > Count()) return false;
    // The decrement happens in the test, so the unsigned index can reach 0 without wrapping. In
    // "ab cd", index 4 moves to 3 and index 3 moves to 0.
    for (std::uint32_t i = index; i-- > 0;) {
        const bool starts = !IsTextWhitespace(m_chars[i].code) && (i == 0 || IsTextWhitespace(m_chars[i - 1].code));
        if (starts && i < index) {
            out = i;
            return true;
        }
    }
    out = 0;
    return true;
}

// ---------------------------------------------------------------- layout

void TextStore::FinishLine(std::uint32_t first, std::uint32_t end, std::int32_t width, std::int32_t leading,
                           float spacing)
{
    TextLine line;
    line.firstIndex = first;
    line.width = width;
    line.leadingOffset = leading;
    for (std::uint32_t i = first; i < end; ++i) {
        line.height = std::max<std::int32_t>(line.height, m_chars[i].height);
        line.ascent = std::max(line.ascent, m_chars[i].Ascent());
    }
    // The factor applies to the line's tallest character and the result is truncated: height 20
    // with 0.25 adds 5.
    line.spacing = static_cast<std::int32_t>(static_cast<float>(line.height) * spacing);
    m_lines.push_back(line);
    ++m_linesRedone;
}

TextLayoutResult TextStore::Layout(std::int32_t width, bool noWrap, float spacing, bool keepTrailing)
{
    m_linesRedone = 0;
    std::uint32_t startLine = 0;
    // Earlier lines can be kept only if all four parameters match the last run. Remove, Clear and
    // ResetLayout set the stored width to -1 to make this fail.
    const bool same = width == m_layoutWidth && noWrap == m_layoutNoWrap && spacing == m_layoutSpacing &&
                      keepTrailing == m_layoutKeepTrailing && !m_lines.empty();
    // Characters changed since the last layout (an append leaves first changed at the old end).
    const bool redo = m_firstChanged < Count();
    if (same && redo) {
        std::uint32_t line = 0;
        // Backs up one line because an edit at the start of a line can let part of it move up. A
        // space inserted into a long first word may leave a piece short enough for the line above.
        if (m_firstChanged > 0 && LineOfChar(m_firstChanged, line)) startLine = line > 0 ? line - 1 : 0;
    }
    if (same && !redo) {
        TextLayoutResult result;
        for (const TextLine& l : m_lines) {
            result.widest = std::max(result.widest, l.width);
            result.total += l.height + l.spacing;
        }
        return result;
    }
    // The start index is read before the resize drops the line that holds it.
    const std::uint32_t startIndex = startLine < m_lines.size() ? m_lines[startLine].firstIndex : 0;
    m_lines.resize(std::min<std::size_t>(startLine, m_lines.size()));
    for (TextLine& l : m_lines)
        l.spacing = static_cast<std::int32_t>(static_cast<float>(l.height) * spacing);

    const std::uint32_t count = Count();
    std::uint32_t lineStart = startIndex;
    std::uint32_t i = startIndex;
    std::int32_t run = 0, leading = 0;
    bool lineHasText = false;
    std::int64_t candidate = -1; // index before which the line may end
    std::int32_t candidateWidth = 0;
    while (i < count) {
        const TextChar& c = m_chars[i];
        std::int32_t w = c.width;
        if ((c.style.flags & TextStyle::kIndented) != 0) w += c.style.indent;
        if (i == lineStart) {
            leading = 0;
            if (c.leftBearing < 0) {
                // A first glyph reaching left of its origin would stick out of the line. With a
                // bearing of -3 the line starts 4 to the right, and its width grows by the same 4.
                leading = 1 - c.leftBearing;
                w += 1 - c.leftBearing;
            }
        }
        // Breaks are considered only after a line's first character. A character wider than the
        // whole width therefore still gets placed, and the loop always moves forward.
        if (!noWrap && i > lineStart) {
            const char16_t p = m_chars[i - 1].code;
            // Holders before a paragraph's first character do not make a line of their own.
            if ((c.style.flags & TextStyle::kParagraph) != 0 && lineHasText) {
                FinishLine(lineStart, i, run, leading, spacing);
                lineStart = i;
                lineHasText = false;
                run = 0;
                candidate = -1;
                // The index stays put, so the same character is taken again as the first of the
                // new line.
                continue;
            }
            const bool opportunity =
                (IsTextWhitespace(c.code) || p == u'-' || IsIdeographic(p) || IsIdeographic(c.code)) &&
                !IsNoBreakBefore(c.code) && !IsNoBreakAfter(p);
            if (opportunity) {
                // Remembers the latest place to break and the width before it, since the overflow
                // may show up several characters later.
                candidate = i;
                candidateWidth = run;
            }
            // With characters 10 wide and a width of 50, "abc defg" overflows at the "e". The line
            // ends after the space with width 30, and scanning goes back to "d". Without a
            // candidate the break falls directly before the overflowing character.
            if (run + w > width) {
                std::uint32_t next = i;
                std::int32_t lineWidth = run;
                std::uint32_t end = i;
                if (candidate > lineStart) {
                    end = static_cast<std::uint32_t>(candidate);
                    lineWidth = candidateWidth;
                    next = end;
                    // A whitespace break keeps the space at the end of the ending line, without its width.
                    if (IsTextWhitespace(m_chars[end].code)) {
                        ++end;
                        next = end;
                    }
                }
                FinishLine(lineStart, end, lineWidth, leading, spacing);
                lineStart = next;
                lineHasText = false;
                i = next;
                run = 0;
                candidate = -1;
                continue;
            }
        }
        run += w;
        // Holders have code 0 and do not count as text, which is what the paragraph test above
        // relies on.
        if (c.code != 0) lineHasText = true;
        ++i;
        if (!noWrap && c.code == u'\n') {
            FinishLine(lineStart, i, run, leading, spacing);
            lineStart = i;
            lineHasText = false;
            run = 0;
            candidate = -1;
        }
    }
    // Adds the unfinished last line. An empty store also gets one line, of height 0, so LineOfChar
    // has something to find.
    if (lineStart < count || m_lines.empty()) FinishLine(lineStart, count, run, leading, spacing);
    // After a final line break the caret needs a line of its own. It starts at Count() and borrows
    // the height and ascent of the break character.
    if (count > 0 && m_chars[count - 1].code == u'\n' && !noWrap && m_lines.back().firstIndex != count) {
        TextLine empty;
        empty.firstIndex = count;
        empty.height = m_chars[count - 1].height;
        empty.ascent = m_chars[count - 1].Ascent();
        m_lines.push_back(empty);
        ++m_linesRedone;
    }

    TextLayoutResult result;
    for (const TextLine& l : m_lines) {
        result.widest = std::max(result.widest, l.width);
        result.total += l.height + l.spacing;
    }
    if (!keepTrailing && !m_lines.empty()) {
        result.total -= m_lines.back().spacing;
        // The spacing is cleared in the table as well as in the total, so the early return for an
        // unchanged layout adds up to the same total.
        m_lines.back().spacing = 0;
    }
    m_layoutWidth = width;
    m_layoutNoWrap = noWrap;
    m_layoutSpacing = spacing;
    m_layoutKeepTrailing = keepTrailing;
    // Marks all characters as laid out. A later append records this index, which is then below the
    // new count and triggers a partial layout.
    m_firstChanged = count;
    return result;
}
