/*
 * Formats, parses, compares and hashes script texts, and edits paths held in them. Numbers go out
 * through fixed format strings and come in through two families: lenient parsers that take a
 * number from the start of a text, and tests that demand that the whole text is one number.
 * Durations and dates share a small scanner that moves the caller's position only on success. The
 * path functions agree on where a file name begins through one helper. Functions that return a
 * bool and fill an output parameter write it only when they succeed.
 */
#include "engine/shared/interp/natives/text/ScriptText.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <string_view>

#include "core/file/FileSystem.h"
#include "core/object/GuidText.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace script_text {

namespace {

std::uint32_t LoadWord(const InterpCallId& id, std::size_t at)
{
    // The lowest address holds the lowest byte: 01 02 00 00 gives 0x0201, or 513. Each byte is
    // widened to unsigned before its shift, since a shift by 24 could overflow a signed int. The
    // caller must leave four readable bytes from "at".
    return std::uint32_t{id.bytes[at]} | (std::uint32_t{id.bytes[at + 1]} << 8) |
           (std::uint32_t{id.bytes[at + 2]} << 16) | (std::uint32_t{id.bytes[at + 3]} << 24);
}

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// A colon ends a drive prefix and so bounds a file name, but it is no separator, and
// SetPathSeparators must not rewrite it.
bool IsPathBreak(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

// Index just after the last "\", "/" or ":"; 0 when there is none.
std::uint32_t FileNameStart(const RefWString& path)
{
    // Counting from the length down to 1 keeps the unsigned index from wrapping. For
    // "C:\dir\a.txt" the last break is at index 6, so the result is 7.
    for (std::uint32_t i = path.Length(); i > 0; --i) {
        if (IsPathBreak(path[i - 1])) return i;
    }
    return 0;
}

template <class T, T (*Parse)(const char16_t*, const char16_t**, int)> bool IsWholeInteger(const RefWString& text)
{
    if (text.IsEmpty()) return false;
    const char16_t* end = nullptr;
    // Cleared first because a range error left by an earlier call would otherwise reject a good
    // number.
    errno = 0;
    Parse(text.CStr(), &end, 0);
    // Three conditions must hold: the value fitted, at least one character was used, and nothing
    // follows the number. So "12" passes, while "12x" and "x" fail.
    return errno != ERANGE && end != text.CStr() && *end == u'\0';
}

// The number at the start of the text, base from its prefix; the range indicator is reset
// first, and nothing reports a text without a number (it gives 0).
template <class T, T (*Parse)(const char16_t*, const char16_t**, int)> T ParseFromStart(const RefWString& text)
{
    errno = 0;
    return Parse(text.CStr(), nullptr, 0);
}

// scanf's "%d"/"%u": white space, a sign, decimal digits (at least one). The value wraps
// modulo 2^32 as the 32-bit conversions do; false without a digit.
bool ScanNumber(const char16_t*& p, std::uint32_t& value)
{
    // Works on a copy of the position, so a failed scan leaves the caller's pointer where it was.
    const char16_t* q = p;
    while (platform::IsSpaceW(*q)) ++q;
    bool negative = false;
    if (*q == u'+' || *q == u'-') {
        negative = *q == u'-';
        ++q;
    }
    if (*q < u'0' || *q > u'9') return false;
    std::uint32_t v = 0;
    // Unsigned arithmetic makes the wrap well defined: "4294967297" gives 1.
    for (; *q >= u'0' && *q <= u'9'; ++q) v = v * 10u + static_cast<std::uint32_t>(*q - u'0');
    // A negative number is stored as its two's complement bits: "-1" becomes 0xFFFFFFFF, which a
    // later cast to a signed 32-bit integer turns back into -1.
    value = negative ? 0u - v : v;
    p = q;
    return true;
}

} // namespace

RefWString FormatNumber(std::int32_t value) { return RefWString::FromFormat(u"%ld", value); }
RefWString FormatNumber(std::uint32_t value) { return RefWString::FromFormat(u"%lu", value); }
RefWString FormatNumber(float value) { return RefWString::FromFormat(u"%f", static_cast<double>(value)); }
RefWString FormatNumber(std::int64_t value) { return RefWString::FromFormat(u"%I64d", value); }
RefWString FormatNumber(std::uint64_t value) { return RefWString::FromFormat(u"%I64u", value); }
RefWString FormatNumber(double value) { return RefWString::FromFormat(u"%lf", value); }

// Pads to eight digits, so 255 becomes "0x000000FF".
RefWString FormatHex32(std::uint32_t value) { return RefWString::FromFormat(u"0x%08X", value); }

RefWString FormatHex64(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return RefWString::FromFormat(u"0x%016I64X", (std::uint64_t{high} << 32) | low);
}

RefWString FormatId64(std::uint32_t low, std::uint32_t high)
{
    // Groups run from the highest 16 bits to the lowest: high 0x00010002 and low 0x00030004 give
    // "0001:0002:0003:0004".
    return RefWString::FromFormat(u"%04X:%04X:%04X:%04X", high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu);
}

// Builds "{guid}:number:0xplace" from fixed offsets: the GUID from bytes 16 to 31, the number from
// bytes 0 to 3 and the place from bytes 8 to 15. Bytes 4 to 7 do not appear, so two ids that
// differ only there give the same text.
RefWString FormatCallId(const InterpCallId& callId)
{
    GUID guid;
    guid.Data1 = LoadWord(callId, 16);
    guid.Data2 = static_cast<std::uint16_t>(callId.bytes[20] | (callId.bytes[21] << 8));
    guid.Data3 = static_cast<std::uint16_t>(callId.bytes[22] | (callId.bytes[23] << 8));
    // The last eight GUID bytes are a plain byte array, so they are copied in order, unlike the
    // multi-byte fields above.
    for (std::size_t i = 0; i < 8; ++i) guid.Data4[i] = callId.bytes[24 + i];
    RefWString text(u"{");
    text.AppendString(FormatGuidWide(guid));
    text.Append(u"}:", 2);
    const std::uint64_t place = (std::uint64_t{LoadWord(callId, 12)} << 32) | LoadWord(callId, 8);
    text.AppendString(RefWString::FromFormat(u"%d:0x%016I64X", static_cast<std::int32_t>(LoadWord(callId, 0)), place));
    return text;
}

const RefWString& BlankCharacters()
{
    static const RefWString blanks(u" \n\r\t\f");
    return blanks;
}

std::uint32_t ScriptTextHash(const RefWString& text)
{
    std::uint32_t h = 0;
    for (const char16_t* p = text.CStr(); p != nullptr && *p != u'\0'; ++p) {
        h = h * 16u + *p;
        // Folds the top four bits into bits 4 to 7 and then clears them, so each step starts below
        // 2^28 and the multiplication by 16 loses no bits. "AB" needs no fold: 65 * 16 + 66 =
        // 1106.
        if (h >= 0x10000000u) h = (h ^ ((h >> 28) * 16u)) & 0x0FFFFFFFu;
    }
    return h;
}

std::int32_t CompareTexts(const RefWString& a, const RefWString& b, bool exact)
{
    const char16_t* p = a.CStr();
    const char16_t* q = b.CStr();
    if (!exact) return platform::WcsICmp(p, q);
    for (;; ++p, ++q) {
        // Orders by UTF-16 code unit, not by language rules, so "Z" (90) comes before "a" (97). A
        // shorter text meets its terminator first and sorts lower: "ab" against "abc" gives -1.
        if (*p != *q) return *p < *q ? -1 : 1;
        if (*p == u'\0') return 0;
    }
}

std::int32_t FindText(const RefWString& text, const RefWString& what)
{
    const std::size_t at = text.GetView().find(what.GetView());
    return at == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

// The four integer parsers ignore what follows the number, and base 0 lets a prefix decide:
// "12abc" gives 12 and "0x1F" gives 31.
std::int32_t ParseInt32(const RefWString& text) { return ParseFromStart<std::int32_t, &platform::StrToL32W>(text); }
std::uint32_t ParseUInt32(const RefWString& text) { return ParseFromStart<std::uint32_t, &platform::StrToUL32W>(text); }
std::int64_t ParseInt64(const RefWString& text) { return ParseFromStart<std::int64_t, &platform::StrToI64W>(text); }
std::uint64_t ParseUInt64(const RefWString& text) { return ParseFromStart<std::uint64_t, &platform::StrToUI64W>(text); }
double ParseDouble(const RefWString& text)
{
    errno = 0;
    return platform::StrToDW(text.CStr(), nullptr);
}

bool IsInt32Text(const RefWString& text) { return IsWholeInteger<std::int32_t, &platform::StrToL32W>(text); }
bool IsUInt32Text(const RefWString& text) { return IsWholeInteger<std::uint32_t, &platform::StrToUL32W>(text); }
bool IsInt64Text(const RefWString& text) { return IsWholeInteger<std::int64_t, &platform::StrToI64W>(text); }
bool IsUInt64Text(const RefWString& text) { return IsWholeInteger<std::uint64_t, &platform::StrToUI64W>(text); }

// Applies the rules of IsWholeInteger; it is written out because the floating-point conversion
// takes no base argument.
bool IsDoubleText(const RefWString& text)
{
    if (text.IsEmpty()) return false;
    const char16_t* end = nullptr;
    errno = 0;
    platform::StrToDW(text.CStr(), &end);
    return errno != ERANGE && end != text.CStr() && *end == u'\0';
}

void SetRecordText(RefString& field, const RefWString& text)
{
    const RefString narrow = RefString::FromWideAnsi(text.CStr());
    // Compares buffer addresses, not characters. The assignment is skipped only when both already
    // share one buffer; equal texts in different buffers are still assigned.
    if (field.CStr() != narrow.CStr()) field = narrow;
}

std::int32_t InterpTextId(const RefWString& text)
{
    // The text is converted as the original did before it answered; no text has an id.
    (void)RefString::FromWideAnsi(text.CStr());
    return -1;
}

RefWString InterpDefaultText() { return RefWString::FromAnsi(""); }
RefWString InterpObjectClassText(std::int32_t) { return InterpDefaultText(); }

bool GetCurrentDirectoryText(RefWString& out) { return GetCurrentDirectoryPath(out, true); }

void SetPathSeparators(RefWString& path, bool backslash)
{
    // An empty path stays empty. This also keeps the index of the last character, used at the end,
    // from wrapping.
    if (path.IsEmpty()) return;
    const char16_t separator = backslash ? u'\\' : u'/';
    // The buffer may be shared with other strings, so it must be made private before characters
    // are overwritten; if that fails, the path is left as it was.
    if (!path.MakeUnique()) return;
    char16_t* p = path.GetBuffer();
    for (; *p != u'\0'; ++p) {
        if (IsPathSeparator(*p)) *p = separator;
    }
    // Guarantees a trailing separator: "a/b" with backslash set becomes "a\b\".
    if (path[path.Length() - 1] != separator) path.Append(&separator, 1);
}

void RemovePathExtension(RefWString& path)
{
    // Limits the search to the file name, so the dot in "a.b/c" is not taken for an extension.
    const std::uint32_t start = FileNameStart(path);
    for (std::uint32_t i = path.Length(); i > start; --i) {
        if (path[i - 1] == u'.') {
            // Mid's second argument is the last index to keep. For "a.txt" the dot is found at i =
            // 2, and Mid(0, 0) leaves "a". With i = 1 the subtraction would wrap, so a name such
            // as ".txt" is emptied separately.
            path = i == 1 ? RefWString() : path.Mid(0, i - 2);
            return;
        }
    }
}

bool ReplacePathExtension(RefWString& path, const RefWString& extension)
{
    RemovePathExtension(path);
    // Without a file name there is nothing to extend. The old extension is already gone by then:
    // "dir/.txt" has become "dir/" when false is returned.
    if (path.IsEmpty() || IsPathBreak(path[path.Length() - 1])) return false;
    if (extension.IsEmpty() || extension[0] != u'.') path.Append(u".", 1);
    path.AppendString(extension);
    return true;
}

void RemovePathFileName(RefWString& path)
{
    const std::uint32_t keep = FileNameStart(path);
    // Covers an empty path as well as one that already ends in a separator or colon.
    if (keep == path.Length()) return;
    // The separator itself is kept: "C:\dir\a.txt" becomes "C:\dir\", and a bare file name becomes
    // empty.
    path = keep == 0 ? RefWString() : path.Mid(0, keep - 1);
}

RefWString FormatDurationText(double seconds)
{
    // Out-of-range and NaN convert as the 32-bit truncation does: to the lowest value.
    const std::int32_t n = (seconds > -2147483649.0 && seconds < 2147483648.0) ? static_cast<std::int32_t>(seconds)
                                                                               : INT32_MIN;
    // A month counts as 30 days of 86400 seconds. 93784 seconds gives "1d 2h 3m 4s"; larger units
    // that are zero are left out.
    const std::int32_t months = n / 2592000;
    const std::int32_t days = (n % 2592000) / 86400;
    const std::int32_t hours = (n % 86400) / 3600;
    const std::int32_t minutes = (n % 3600) / 60;
    RefWString text;
    if (months > 0) text.AppendString(RefWString::FromFormat(u"%dmo ", months));
    if (days > 0) text.AppendString(RefWString::FromFormat(u"%dd ", days));
    if (hours > 0) text.AppendString(RefWString::FromFormat(u"%dh ", hours));
    if (minutes > 0) text.AppendString(RefWString::FromFormat(u"%dm ", minutes));
    // The seconds are written even when zero, so the result is never empty: 0 gives "0s".
    text.AppendString(RefWString::FromFormat(u"%ds", n % 60));
    return text;
}

bool ParseDurationText(const RefWString& text, double& seconds)
{
    RefWString work = text;
    // Commas become blanks, so "1h,30m" and "1h 30m" are read alike, both as 5400 seconds. The
    // work is done on a copy, and the caller's text stays as it was.
    work.Replace(u",", u" ");
    const char16_t* const begin = work.CStr();
    const std::uint32_t length = work.Length();
    std::uint32_t values[5] = {}; // mo, d, h, m, s
    static constexpr std::u16string_view kUnits[5] = {u"mo", u"d", u"h", u"m", u"s"};
    std::uint32_t start = 0;
    for (;;) {
        const char16_t* p = begin + start;
        std::uint32_t value = 0;
        if (!ScanNumber(p, value)) return false;
        while (platform::IsSpaceW(*p)) ++p;
        const char16_t* unitStart = p;
        while (*p != u'\0' && !platform::IsSpaceW(*p)) ++p;
        const std::u16string_view unit(unitStart, static_cast<std::size_t>(p - unitStart));
        bool known = false;
        for (std::size_t u = 0; u < 5 && !known; ++u) {
            if (unit == kUnits[u]) {
                // A repeated unit replaces the earlier value and does not add to it: "1m 2m" gives
                // 120 seconds.
                values[u] = value;
                known = true;
            }
        }
        if (!known) return false;
        // After the first pass, start rests on a blank. Looking from two characters on keeps that
        // blank from being found again, so the loop moves forward.
        std::uint32_t next = start + 2;
        while (next < length && begin[next] != u' ') ++next;
        if (next >= length) break;
        start = next;
    }
    // The sum is formed in double, so large counts of months or days do not overflow 32 bits.
    seconds = static_cast<double>(values[4]) + 60.0 * values[3] + 3600.0 * values[2] + 86400.0 * values[1] +
              2592000.0 * values[0];
    return true;
}

bool FormatCTime32(std::int32_t time, RefWString& out)
{
    if (time < 0) return false;
    static const char16_t* const kDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    static const char16_t* const kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const std::time_t t = time;
    std::tm local{};
    // The range checks protect the two name tables, which are indexed directly with these fields.
    if (localtime_r(&t, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
        return false;
    out = RefWString::FromFormat(u"%s %s %02d %02d:%02d:%02d %d\n", kDays[local.tm_wday], kMonths[local.tm_mon],
                                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return true;
}

bool ParseDateText(const RefWString& text, std::int32_t& time)
{
    // "%d/%d/%d %d:%d:%d": a literal must follow at once; the blank matches any white space.
    static constexpr char16_t kAfter[6] = {u'/', u'/', u' ', u':', u':', 0};
    std::uint32_t fields[6] = {};
    int count = 0;
    const char16_t* p = text.CStr();
    while (count < 6 && ScanNumber(p, fields[count])) {
        ++count;
        // Picks what must follow the field just read. A wrong or missing literal ends the scan,
        // and the count reached decides below whether the text is accepted.
        const char16_t literal = kAfter[count - 1];
        if (literal == 0) break;
        if (literal == u' ') {
            while (platform::IsSpaceW(*p)) ++p;
        } else if (*p == literal) {
            ++p;
        } else {
            break;
        }
    }
    // Accepts a date alone, a date with hours and minutes, or one with seconds too. Hours alone (a
    // count of 4) are refused. Fields not given stay 0, so a bare date means midnight.
    if (count != 3 && count != 5 && count != 6) return false;
    std::tm parts{};
    // The text gives month, day, year; the tm fields count months from 0 and years from 1900, so
    // "3/4/2021" is stored as month 2, day 4, year 121.
    parts.tm_mon = static_cast<std::int32_t>(fields[0] - 1u);
    parts.tm_mday = static_cast<std::int32_t>(fields[1]);
    parts.tm_year = static_cast<std::int32_t>(fields[2] - 1900u);
    parts.tm_hour = static_cast<std::int32_t>(fields[3]);
    parts.tm_min = static_cast<std::int32_t>(fields[4]);
    parts.tm_sec = static_cast<std::int32_t>(fields[5]);
    // A negative value lets mktime work out whether daylight saving applies to that local time.
    parts.tm_isdst = -1;
    const std::time_t result = std::mktime(&parts);
    // Keeps the result within what a non-negative 32-bit time can hold, so dates before 1970 or
    // past early 2038 are refused.
    if (result == static_cast<std::time_t>(-1) || result < 0 || result > INT32_MAX) return false;
    time = static_cast<std::int32_t>(result);
    return true;
}

} // namespace script_text
