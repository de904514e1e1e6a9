// UTF-16 helpers: lengths and comparisons, the fixed case and class tables, and the
// UTF-8 ↔ UTF-16 conversions with their validating and lenient forms.
#include "platform/crt/Utf16.h"

#include <algorithm>

namespace platform {

namespace utf16_detail {

// Compares, classifies and converts UTF-16 and UTF-8 text without using any locale. Case mapping
// and most character classes are binary searches over static tables, with ASCII handled directly
// in the case functions. The conversions decode one code point at a time and append it in the
// other encoding; the strict forms stop at the first malformed sequence, the lossy forms put
// U+FFFD in its place. CaseRun and CharRange must stay ahead of the table include, since the
// tables are arrays of them.
struct CaseRun {
    std::uint16_t first;
    std::uint16_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

struct CharRange {
    std::uint16_t first;
    std::uint16_t last;
};

#include "platform/crt/UnicodeTables.inc"

// The table must be sorted by first and have no zero stride. A run covers every stride-th
// character: with first 0x0100, last 0x012E, stride 2 and delta 1, 0x0102 maps to 0x0103, while
// 0x0101 falls between the steps and is returned unchanged.
template <std::size_t N>
char16_t MapCase(const CaseRun (&runs)[N], char16_t c)
{
    // The last run that starts at or before c is the only one that can hold it: runs of
    // one table never interleave.
    const CaseRun* it = std::upper_bound(runs, runs + N, c,
                                         [](char16_t value, const CaseRun& run) { return value < run.first; });
    // c lies before the first run, so there is no entry to step back to.
    if (it == runs) {
        return c;
    }
    --it;
    if (c > it->last || (c - it->first) % it->stride != 0) {
        return c;
    }
    return static_cast<char16_t>(c + it->delta);
}

// Needs ranges sorted by first and not overlapping; both ends are inclusive. Only the last range
// starting at or before c is checked.
template <std::size_t N>
bool InRanges(const CharRange (&ranges)[N], char16_t c)
{
    const CharRange* it = std::upper_bound(ranges, ranges + N, c,
                                           [](char16_t value, const CharRange& range) { return value < range.first; });
    return it != ranges && c <= (it - 1)->last;
}

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Does not check cp: callers must pass neither surrogates nor values above U+10FFFF. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Leaves 20 bits, ten for each half. U+1F600 becomes 0xF600, which splits into D83D and
        // DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at in[pos]. On success returns true with the code point and
// advances pos past it. On failure advances pos past the maximal ill-formed subpart (at
// least one byte), so that each bad stretch yields one replacement character, as Unicode
// recommends and Windows does.
bool DecodeUtf8(std::string_view in, std::size_t& pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(in[pos]);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    int extra = 0;
    // The allowed range for the next continuation byte. Some lead bytes narrow it for the first
    // one, which is enough to refuse overlong forms, surrogates and values beyond U+10FFFF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) {
            lo = 0xA0; // below is overlong
        } else if (b0 == 0xED) {
            hi = 0x9F; // above are surrogates
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) {
            lo = 0x90; // below is overlong
        } else if (b0 == 0xF4) {
            hi = 0x8F; // above is beyond U+10FFFF
        }
    } else {
        ++pos; // stray continuation byte, C0/C1 (always overlong) or F5..FF
        return false;
    }
    std::size_t p = pos + 1;
    for (int i = 0; i < extra; ++i, ++p) {
        if (p >= in.size()) {
            // The input ends inside the sequence: the whole truncated tail counts as one bad
            // stretch.
            pos = p;
            return false;
        }
        const auto b = static_cast<unsigned char>(in[p]);
        if (b < lo || b > hi) {
            // The offending byte is not consumed, since it may start a valid sequence. E2 82 41
            // fails with pos on 41, which then decodes as "A". cp may hold a partial value here
            // and must not be used.
            pos = p;
            return false;
        }
        // Only the first continuation byte has a narrowed range; later ones take the full 80..BF.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    pos = p;
    return true;
}

template <typename CharT>
int CompareUnits(CharT a, CharT b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace utf16_detail

std::size_t WcsLen(const char16_t* s)
{
    // Null counts as empty here; the comparison functions below dereference their arguments
    // unchecked.
    if (s == nullptr) {
        return 0;
    }
    std::size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Orders by code unit, not code point: a surrogate pair sorts before U+E000..U+FFFF although its
// character is higher. The terminator is the smallest unit, so a prefix sorts before the longer
// string.
int WcsCmp(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        if (*a != *b || *a == 0) {
            return utf16_detail::CompareUnits(*a, *b);
        }
    }
}

int WcsNCmp(const char16_t* a, const char16_t* b, std::size_t n)
{
    for (; n > 0; --n, ++a, ++b) {
        if (*a != *b || *a == 0) {
            return utf16_detail::CompareUnits(*a, *b);
        }
    }
    // Reached when the first n units match without a terminator, or when n is 0.
    return 0;
}

// Folding to lower case affects the order as well as equality: "_" (0x5F) sorts before "A", which
// is compared as 0x61.
int WcsICmp(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        const char16_t la = ToLowerW(*a);
        const char16_t lb = ToLowerW(*b);
        if (la != lb || la == 0) {
            return utf16_detail::CompareUnits(la, lb);
        }
    }
}

int WcsNICmp(const char16_t* a, const char16_t* b, std::size_t n)
{
    for (; n > 0; --n, ++a, ++b) {
        const char16_t la = ToLowerW(*a);
        const char16_t lb = ToLowerW(*b);
        if (la != lb || la == 0) {
            return utf16_detail::CompareUnits(la, lb);
        }
    }
    return 0;
}

char16_t ToUpperW(char16_t c)
{
    // ASCII never reaches the table search.
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    return utf16_detail::MapCase(utf16_detail::kUpperRuns, c);
}

char16_t ToLowerW(char16_t c)
{
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    return utf16_detail::MapCase(utf16_detail::kLowerRuns, c);
}

bool IsSpaceW(char16_t c)
{
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
        return true;
    default:
        // U+2000..U+200A are the fixed-width spaces; the zero-width U+200B is not counted as a
        // space.
        return c >= 0x2000 && c <= 0x200A;
    }
}

// ASCII digits only, so IsAlnumW takes other scripts' digits only if the alphabetic table lists
// them.
bool IsDigitW(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAlphaW(char16_t c) { return utf16_detail::InRanges(utf16_detail::kAlphaRanges, c); }
bool IsAlnumW(char16_t c) { return IsDigitW(c) || IsAlphaW(c); }
bool IsUpperW(char16_t c) { return utf16_detail::InRanges(utf16_detail::kUpperRanges, c); }
bool IsLowerW(char16_t c) { return utf16_detail::InRanges(utf16_detail::kLowerRanges, c); }
bool IsPunctW(char16_t c) { return utf16_detail::InRanges(utf16_detail::kPunctRanges, c); }

bool IsXDigitW(char16_t c)
{
    return IsDigitW(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 sequences intact.
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // The cast to unsigned char makes bytes from 0x80 up sort after ASCII even where char is
        // signed.
        const auto la = static_cast<unsigned char>(ToLowerAscii(*a));
        const auto lb = static_cast<unsigned char>(ToLowerAscii(*b));
        if (la != lb || la == 0) {
            return utf16_detail::CompareUnits(la, lb);
        }
    }
}

int StrNICmp(const char* a, const char* b, std::size_t n)
{
    for (; n > 0; --n, ++a, ++b) {
        const auto la = static_cast<unsigned char>(ToLowerAscii(*a));
        const auto lb = static_cast<unsigned char>(ToLowerAscii(*b));
        if (la != lb || la == 0) {
            return utf16_detail::CompareUnits(la, lb);
        }
    }
    return 0;
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out)
{
    out.clear();
    // Enough for any input: one to three bytes yield one unit and four bytes yield two.
    out.reserve(in.size());
    std::size_t pos = 0;
    while (pos < in.size()) {
        char32_t cp = 0;
        if (!utf16_detail::DecodeUtf8(in, pos, cp)) {
            // out keeps what was decoded before the bad sequence, so callers must check the result
            // before using it.
            return false;
        }
        utf16_detail::AppendUtf16(out, cp);
    }
    return true;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out)
{
    out.clear();
    // Only a starting size: a single unit can need up to three bytes, and the string grows as
    // required.
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (utf16_detail::IsHighSurrogate(c)) {
            if (i + 1 >= in.size() || !utf16_detail::IsLowSurrogate(in[i + 1])) {
                return false;
            }
            // Joins the two halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra ++i then steps over the low half, which would otherwise be refused as
            // unpaired.
            utf16_detail::AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (utf16_detail::IsLowSurrogate(c)) {
            return false;
        } else {
            utf16_detail::AppendUtf8(out, c);
        }
    }
    return true;
}

std::u16string Utf8ToUtf16Lossy(std::string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    std::size_t pos = 0;
    while (pos < in.size()) {
        char32_t cp = 0;
        // The decoder runs before cp is read and moves pos forward even on failure, so the loop
        // always ends. ED A0 80, an encoded surrogate, gives three replacement characters because
        // each byte fails on its own.
        utf16_detail::AppendUtf16(out, utf16_detail::DecodeUtf8(in, pos, cp) ? cp : utf16_detail::kReplacement);
    }
    return out;
}

std::string Utf16ToUtf8Lossy(std::u16string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (utf16_detail::IsHighSurrogate(c) && i + 1 < in.size() && utf16_detail::IsLowSurrogate(in[i + 1])) {
            utf16_detail::AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (utf16_detail::IsHighSurrogate(c) || utf16_detail::IsLowSurrogate(c)) {
            // Replaces just the unpaired half; the unit after it is handled normally in the next
            // round.
            utf16_detail::AppendUtf8(out, utf16_detail::kReplacement);
        } else {
            utf16_detail::AppendUtf8(out, c);
        }
    }
    return out;
}

} // namespace platform
