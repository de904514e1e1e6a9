#include "core/string/text/TextUtil.h"

#include <array>
#include <cstring>
#include <cwctype>

#include "core/string/text/SplitAtAnyOf.h"
#include "platform/crt/Utf16.h"

namespace textutil_detail {

struct DiacriticPair {
    std::uint16_t from;
    std::uint16_t to;
};

#include "core/string/text/DiacriticTables.inc"

constexpr std::uint32_t kTableABase = 0x0000;
constexpr std::uint32_t kTableASize = 0x2000;
constexpr std::uint32_t kTableBBase = 0x3000;
constexpr std::uint32_t kTableBSize = 0x100;

template <std::uint32_t Base, std::uint32_t Size, std::size_t N>
constexpr std::array<char16_t, Size> BuildTable(const DiacriticPair (&pairs)[N])
{
    std::array<char16_t, Size> table{};
    for (std::uint32_t i = 0; i < Size; ++i)
        table[i] = static_cast<char16_t>(Base + i);
    for (const DiacriticPair& p : pairs)
        table[p.from - Base] = static_cast<char16_t>(p.to);
    return table;
}

constexpr auto kTableA = BuildTable<kTableABase, kTableASize>(kDiacriticPairsA);
constexpr auto kTableB = BuildTable<kTableBBase, kTableBSize>(kDiacriticPairsB);

char16_t FoldDiacritic(char16_t c)
{
    if (c < kTableABase + kTableASize) return kTableA[c - kTableABase];
    if (c >= kTableBBase && c < kTableBBase + kTableBSize) return kTableB[c - kTableBBase];
    return c;
}

// The value of a hexadecimal digit, -1 for anything else.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// isspace in the "C" locale, whatever the process locale is.
bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class S> S Piece(const S& text, std::uint32_t from, std::uint32_t to)
{
    return to > from ? S::FromChars(text.CStr() + from, to - from) : S();
}

template <class S, class Char> bool SplitStringAt(const S& text, Char separator, List<S>& list)
{
    if (text.IsEmpty()) return false;
    const std::uint32_t length = text.Length();
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (text[i] == separator) {
            list.PushBack(Piece(text, start, i));
            start = i + 1;
        }
    }
    if (start < length) list.PushBack(Piece(text, start, length));
    return true;
}

template <class S> std::int32_t FindAnyOfSet(const S& text, const char* set, bool fromEnd)
{
    if (set == nullptr || *set == '\0') return -1;
    auto inSet = [set](auto c) {
        for (const char* s = set; *s != '\0'; ++s) {
            if constexpr (sizeof(c) == 1) {
                if (c == *s) return true;
            } else if (c == static_cast<unsigned char>(*s)) {
                return true;
            }
        }
        return false;
    };
    const std::uint32_t length = text.Length();
    if (fromEnd) {
        for (std::uint32_t i = length; i > 0; --i) {
            if (inSet(text[i - 1])) return static_cast<std::int32_t>(i - 1);
        }
    } else {
        for (std::uint32_t i = 0; i < length; ++i) {
            if (inSet(text[i])) return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace textutil_detail

using namespace textutil_detail;

// ---- Searching and splitting ----

bool SplitString(const RefString& text, char separator, List<RefString>& list)
{
    return SplitStringAt(text, separator, list);
}

bool SplitString(const RefWString& text, char16_t separator, List<RefWString>& list)
{
    return SplitStringAt(text, separator, list);
}

std::int32_t FindAnyOf(const RefString& text, const char* set, bool fromEnd)
{
    return FindAnyOfSet(text, set, fromEnd);
}

std::int32_t FindAnyOf(const RefWString& text, const char* set, bool fromEnd)
{
    return FindAnyOfSet(text, set, fromEnd);
}

const char16_t* FindUnescapedChar(const char16_t* text, char16_t c, char16_t escape)
{
    if (text == nullptr || c == u'\0') return nullptr;
    for (const char16_t* p = text; *p != u'\0'; ++p) {
        if (*p == c && (p == text || p[-1] != escape)) return p;
    }
    return nullptr;
}

bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

int CompareNoCase(const RefWString& a, const RefWString& b)
{
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    if (x == nullptr) x = u"";
    if (y == nullptr) y = u"";
    for (;; ++x, ++y) {
        const auto cx = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*x)));
        const auto cy = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*y)));
        if (cx != cy) return cx < cy ? -1 : 1;
        if (*x == 0) return 0;
    }
}

bool WildcardMatch(const char* text, const char* pattern)
{
    // Patterns come from data too (a text file's include names): one way back, to the last '*',
    // keeps a pattern of many stars from taking exponential time. A '?' takes one character, or
    // none once the text has ended.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    for (;;) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
            continue;
        }
        if (*pattern == '\0') {
            if (*text == '\0') return true;
        } else if (*pattern == '?') {
            if (*text != '\0') ++text;
            ++pattern;
            continue;
        } else if (*text != '\0' && platform::ToLowerAscii(*text) == platform::ToLowerAscii(*pattern)) {
            ++text;
            ++pattern;
            continue;
        }
        // The part after the last star, tried one character further on.
        if (starPattern == nullptr || *starText == '\0') return false;
        pattern = starPattern;
        text = ++starText;
    }
}

// ---- Hexadecimal ----

RefString FormatHex64(std::uint64_t value)
{
    return RefString::FromFormat("0x%016I64X", static_cast<unsigned long long>(value));
}

RefString HexEncode(const BufferSlice& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    RefString result;
    const std::uint32_t n = bytes.GetLength();
    if (n == 0 || n > (UINT32_MAX - 1) / 2 || !result.PrepareBuffer(2 * n)) return result;
    const std::uint8_t* data = bytes.GetData();
    char* out = result.GetBuffer();
    for (std::uint32_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 15];
    }
    result.SetLengthWord(2 * n + 1);
    return result;
}

bool HexDecode(const char* text, BufferSlice& out, std::uint32_t length)
{
    if (text == nullptr) return false;
    if (length == 0) {
        std::size_t n = std::strlen(text);
        length = n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
    }
    const std::uint32_t room = length / 2;
    if (room > 0 && !out.Reserve(room, 0)) return false;
    std::uint8_t* data = out.GetData();

    std::uint32_t pos = 0;
    auto ended = [&] { return pos >= length || text[pos] == '\0'; };
    auto skipSpace = [&] {
        while (!ended() && IsAsciiSpace(text[pos]))
            ++pos;
    };

    std::uint32_t written = 0;
    bool digitsOnly = true;
    skipSpace();
    while (written < room && !ended()) {
        if (pos + 1 >= length || text[pos + 1] == '\0') break; // a lone final digit is left over
        const int high = HexDigitValue(text[pos]);
        const int low = HexDigitValue(text[pos + 1]);
        if (high < 0 || low < 0) {
            digitsOnly = false;
            break;
        }
        data[written++] = static_cast<std::uint8_t>(high << 4 | low);
        pos += 2;
        skipSpace();
    }
    out.Reserve(written, BufferSlice::kReserveExactLength);
    return digitsOnly && ended();
}

BufferSlice HexDecodeString(const RefString& text)
{
    BufferSlice bytes;
    if (!HexDecode(text.CStr(), bytes, text.Length())) return BufferSlice();
    return bytes;
}

// ---- Lines ----

void WrapLines(RefString& text, std::uint32_t width)
{
    const std::uint32_t length = text.Length();
    if (width == 0 || length <= width) return;
    RefString wrapped;
    const std::uint32_t breaks = (length - 1) / width;
    if (static_cast<std::uint64_t>(length) + breaks >= UINT32_MAX || !wrapped.Reserve(length + breaks)) return;
    for (std::uint32_t from = 0; from < length; from += width) {
        if (from != 0) wrapped.Append("\n", 1);
        wrapped.Append(text.CStr() + from, length - from < width ? length - from : width);
    }
    text = wrapped;
}

void RemoveNewlines(RefString& text)
{
    if (text.IsEmpty() || std::strchr(text.CStr(), '\n') == nullptr || !text.MakeUnique()) return;
    char* chars = text.GetBuffer();
    const std::uint32_t length = text.Length();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (chars[i] != '\n') chars[kept++] = chars[i];
    }
    if (kept == 0)
        text = RefString();
    else
        text.SetLengthWord(kept + 1);
}

void EnsureTrailingNewline(RefString& text)
{
    if (text.IsEmpty() || text[text.Length() - 1] != '\n') text.Append("\n", 1);
}

void PrefixLines(RefString& text, const RefString& prefix)
{
    List<RefString> lines;
    SplitAtAnyOf(text, RefString("\n"), lines);
    RefString rebuilt;
    for (const RefString& line : lines) {
        if (!prefix.IsEmpty()) rebuilt.AppendString(prefix);
        rebuilt.AppendString(line);
        rebuilt.Append("\n", 1);
    }
    text = rebuilt;
}

// ---- Diacritics ----

void StripDiacritics(RefWString& text)
{
    const std::uint32_t length = text.Length();
    bool unique = false;
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t folded = FoldDiacritic(text[i]);
        if (folded == text[i]) continue;
        if (!unique) {
            if (!text.MakeUnique()) return;
            unique = true;
        }
        text.GetBuffer()[i] = folded;
    }
}

// ---- Conversions ----

void ToNarrowArray(const Buffer<RefWString>& in, Buffer<RefString>& out)
{
    out.Clear();
    for (const RefWString& s : in)
        out.Add(RefString::FromWideAnsi(s.CStr()));
}

void ToWideArray(const Buffer<RefString>& in, Buffer<RefWString>& out)
{
    out.Clear();
    for (const RefString& s : in)
        out.Add(RefWString::FromAnsi(s.CStr()));
}

bool SplitMultiString(const char* block, std::uint32_t lengthInBytes, Buffer<RefString>& out)
{
    if (block == nullptr) return true;
    std::uint64_t pos = 0;
    while (pos < lengthInBytes) {
        const auto left = static_cast<std::uint32_t>(lengthInBytes - pos);
        const void* end = std::memchr(block + pos, '\0', left);
        const std::uint32_t n =
            end != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(end) - (block + pos)) : left;
        out.Add(RefString::FromChars(block + pos, n));
        pos += std::uint64_t{n} + 1;
    }
    return true;
}
