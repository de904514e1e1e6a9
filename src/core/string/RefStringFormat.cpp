// Formatting into RefString/RefWString and conversion between the two widths.

#include <cstring>
#include <string>

#include "core/string/RefString.h"
#include "platform/base/Result.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace refstring_format_detail {

constexpr std::uint16_t kAnsiCodePage = 0;

bool IsFlagOrWidth(char16_t c)
{
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0' || c == u'*' || c == u'.' ||
           (c >= u'0' && c <= u'9');
}

// Length of a size prefix at text (0 when there is none).
std::size_t SizePrefixLength(std::u16string_view text)
{
    static constexpr std::u16string_view kPrefixes[] = {u"I64", u"I32", u"hh", u"ll", u"I", u"h",
                                                        u"l",   u"L",   u"w",  u"z",  u"j", u"t"};
    for (std::u16string_view p : kPrefixes) {
        if (text.substr(0, p.size()) == p) return p.size();
    }
    return 0;
}

// Rewrites a narrow-dialect format (already widened) so that the wide formatter reads every
// argument as the narrow one would: in the wide dialect "%s"/"%c" take wide arguments and
// "%S"/"%C" narrow ones, the reverse of the narrow dialect. Conversions without a size prefix
// therefore get an explicit one ("%s" -> "%hs", "%-8s" -> "%-8hs", "%S" -> "%ls"); "%%" stays
// an escaped percent sign. Matching only the literal "%s" would leave "%-8s" or "%.*s" reading
// an 8-bit argument as UTF-16, past the end of its buffer.
std::u16string NarrowFormatForWide(std::u16string_view format)
{
    std::u16string out;
    out.reserve(format.size() + 8);
    std::size_t i = 0;
    while (i < format.size()) {
        char16_t c = format[i++];
        out.push_back(c);
        if (c != u'%' || i >= format.size()) continue;
        if (format[i] == u'%') {
            out.push_back(format[i++]);
            continue;
        }
        while (i < format.size() && IsFlagOrWidth(format[i]))
            out.push_back(format[i++]);
        std::size_t prefix = SizePrefixLength(format.substr(i));
        out.append(format.substr(i, prefix));
        i += prefix;
        if (i >= format.size()) break;
        char16_t conversion = format[i++];
        if (prefix == 0 && (conversion == u's' || conversion == u'c')) {
            out.push_back(u'h');
            out.push_back(conversion);
        } else if (prefix == 0 && (conversion == u'S' || conversion == u'C')) {
            out.push_back(u'l');
            out.push_back(conversion == u'S' ? u's' : u'c');
        } else {
            out.push_back(conversion);
        }
    }
    return out;
}

void AppendHexUnit(RefString& target, char16_t unit)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[8] = {'<',
                    '0',
                    'x',
                    kDigits[(unit >> 12) & 15],
                    kDigits[(unit >> 8) & 15],
                    kDigits[(unit >> 4) & 15],
                    kDigits[unit & 15],
                    '>'};
    target.Append(text, 8);
}

} // namespace refstring_format_detail

using namespace refstring_format_detail;

// ---- RefString formatting ----

int RefString::FormatV(const char* format, va_list args, std::uint16_t fallbackCodePage)
{
    RefString result;
    if (format == nullptr) format = "";
    va_list measure;
    va_copy(measure, args);
    int n = platform::MsFormatCount(format, measure);
    va_end(measure);
    if (n > 0) {
        char* old = result.m_text;
        if (result.AllocBuffer(static_cast<std::uint32_t>(n), true)) {
            va_list print;
            va_copy(print, args);
            platform::MsFormat(result.m_text, static_cast<std::size_t>(n) + 1, format, print);
            va_end(print);
            result.m_text[n] = '\0';
            ReleaseBlock(old);
        }
    } else if (n < 0) {
        // The narrow formatter cannot print this (an argument outside the ANSI code page):
        // format wide and convert to the fallback code page instead.
        std::u16string wideFormat;
        platform::MultiByteToWide(kAnsiCodePage, format, wideFormat);
        std::u16string rewritten = NarrowFormatForWide(wideFormat);
        RefWString wide;
        va_list print;
        va_copy(print, args);
        wide.FormatV(rewritten.c_str(), print);
        va_end(print);
        result.AppendFromWide(wide, fallbackCodePage);
    }
    Swap(result);
    return static_cast<int>(Length());
}

int RefString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = FormatV(format, args);
    va_end(args);
    return n;
}

RefString RefString::FromFormat(const char* format, ...)
{
    RefString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

void RefString::AppendFormat(const char* format, ...)
{
    RefString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    AppendString(text);
}

// ---- RefWString formatting ----

int RefWString::FormatV(const char16_t* format, va_list args)
{
    RefWString result;
    if (format != nullptr) {
        va_list measure;
        va_copy(measure, args);
        int n = platform::MsFormatCountW(format, measure);
        va_end(measure);
        if (n > 0) {
            char16_t* old = result.m_text;
            if (result.AllocBuffer(static_cast<std::uint32_t>(n), true)) {
                va_list print;
                va_copy(print, args);
                int written = platform::MsFormatW(result.m_text, static_cast<std::size_t>(n) + 1, format, print);
                va_end(print);
                result.m_text[n] = u'\0';
                ReleaseBlock(old);
                if (written < 0) result = RefWString();
            }
        }
    }
    Swap(result);
    return static_cast<int>(Length());
}

int RefWString::Format(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = FormatV(format, args);
    va_end(args);
    return n;
}

RefWString RefWString::FromFormat(const char16_t* format, ...)
{
    RefWString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

// ---- Conversions ----

bool RefString::ConvertFromWide(const char16_t* text, RefString& target, std::uint16_t codePage)
{
    if (text == nullptr || *text == u'\0') {
        target.SetEmpty();
        return true;
    }
    const std::size_t units = platform::WcsLen(text);
    // Windows refuses a default character (and the "was it used" flag) for some code
    // pages, UTF-8 among them; those conversions fail outright instead.
    const bool useDefault = !platform::CodePageRefusesDefaultChar(codePage);
    bool usedDefault = false;
    std::string converted;
    bool ok = platform::WideToMultiByte(codePage, std::u16string_view(text, units), converted,
                                        useDefault ? "?" : nullptr, useDefault ? &usedDefault : nullptr);
    if (ok && !usedDefault && converted.size() < UINT32_MAX - 1) {
        const auto bytes = static_cast<std::uint32_t>(converted.size() + 1); // terminator included
        if (!target.PrepareBuffer(bytes)) {
            std::uint32_t error = ERROR_NOT_ENOUGH_MEMORY;
            target.Format("Failed conversion to codepage %hu! GetLastError %d (0x%08x)\n", codePage,
                          static_cast<int>(error), error);
            return false;
        }
        std::memcpy(target.m_text, converted.data(), converted.size());
        target.SetLengthWord(bytes);
        return true;
    }

    // The code page cannot hold the text (or does not exist): keep ASCII and show every
    // other unit as its hexadecimal value, so nothing is silently lost.
    if (units >= UINT32_MAX || !target.PrepareBuffer(static_cast<std::uint32_t>(units))) {
        target.SetEmpty();
        return false;
    }
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit = text[i];
        if (unit < 128) {
            char c = static_cast<char>(unit);
            target.Append(&c, 1);
        } else {
            AppendHexUnit(target, unit);
        }
    }
    return false;
}

bool RefString::AppendFromWide(const RefWString& text, std::uint16_t codePage)
{
    RefString converted;
    bool ok = ConvertFromWide(text.CStr(), converted, codePage);
    AppendString(converted);
    return ok;
}

RefString RefString::FromWide(const RefWString& text, std::uint16_t codePage)
{
    RefString result;
    result.AppendFromWide(text, codePage);
    return result;
}

bool RefString::AssignFromWide(const char16_t* text)
{
    return ConvertFromWide(text, *this, kAnsiCodePage);
}

RefString RefString::FromWideAnsi(const char16_t* text)
{
    RefString result;
    ConvertFromWide(text, result, kAnsiCodePage);
    return result;
}

RefString RefString::FromWideAnsiLine(const char16_t* text)
{
    RefString result = FromWideAnsi(text);
    if (result.IsEmpty() || result[result.Length() - 1] != '\n') result.Append("\n", 1);
    return result;
}

bool RefWString::ConvertFromNarrow(const char* text, RefWString& target, std::uint16_t codePage)
{
    if (text == nullptr || *text == '\0') {
        target.SetEmpty();
        return true;
    }
    std::u16string converted;
    if (!platform::MultiByteToWide(codePage, text, converted)) {
        std::uint32_t error = platform::GetLastError();
        target.Format(u"Could not determine number of bytes needed to convert from codepage %hu! GetLastError %d "
                      u"(0x%08x)\n",
                      codePage, static_cast<int>(error), error);
        return true;
    }
    if (converted.size() >= UINT32_MAX - 1) return true;
    const auto units = static_cast<std::uint32_t>(converted.size() + 1);
    if (!target.PrepareBuffer(units)) {
        std::uint32_t error = ERROR_NOT_ENOUGH_MEMORY;
        target.Format(u"Failed conversion from codepage %hu! GetLastError %d (0x%08x)\n", codePage,
                      static_cast<int>(error), error);
        return true;
    }
    std::memcpy(target.m_text, converted.data(), converted.size() * sizeof(char16_t));
    target.SetLengthWord(units);
    return true;
}

bool RefWString::AppendFromNarrow(const RefString& text, std::uint16_t codePage)
{
    return AppendFromCString(text.CStr(), codePage);
}

bool RefWString::AppendFromCString(const char* text, std::uint16_t codePage)
{
    RefWString converted;
    bool ok = ConvertFromNarrow(text, converted, codePage);
    AppendString(converted);
    return ok;
}

RefWString RefWString::FromNarrow(const RefString& text, std::uint16_t codePage)
{
    RefWString result;
    result.AppendFromNarrow(text, codePage);
    return result;
}

RefWString RefWString::FromNarrowCString(const char* text, std::uint16_t codePage)
{
    RefWString result;
    result.AppendFromCString(text, codePage);
    return result;
}

bool RefWString::AssignFromAnsi(const char* text)
{
    return ConvertFromNarrow(text, *this, kAnsiCodePage);
}

RefWString RefWString::FromAnsi(const char* text)
{
    RefWString result;
    ConvertFromNarrow(text, result, kAnsiCodePage);
    return result;
}

void RefWString::Trim(const RefWString& set, bool leading, bool trailing)
{
    const char16_t* characters = set.CStr();
    const std::uint32_t setLength = set.Length();
    const auto inSet = [&](char16_t c) {
        for (std::uint32_t i = 0; i < setLength; ++i) {
            if (characters[i] == c) return true;
        }
        return false;
    };
    const std::uint32_t n = Length();
    std::uint32_t start = 0;
    std::uint32_t end = n;
    if (leading) {
        while (start < end && inSet(m_text[start])) ++start;
    }
    if (trailing) {
        while (end > start && inSet(m_text[end - 1])) --end;
    }
    if (start == 0 && end == n) return;
    *this = FromChars(m_text + start, end - start);
}

namespace {

template <char16_t (*Map)(char16_t)> const char16_t* MapCharacters(RefWString& text)
{
    if (text.IsEmpty()) return text.CStr();
    if (!text.MakeUnique()) return nullptr;
    char16_t* p = text.GetBuffer();
    for (; *p != u'\0'; ++p) *p = Map(*p);
    return text.CStr();
}

} // namespace

const char16_t* RefWString::ToLower() { return MapCharacters<&platform::ToLowerW>(*this); }
const char16_t* RefWString::ToUpper() { return MapCharacters<&platform::ToUpperW>(*this); }

void RefWString::AppendHex32(std::uint32_t value)
{
    AppendString(FromFormat(u"0x%08X", value));
}

void RefWString::AppendHex64(std::uint32_t low, std::uint32_t high)
{
    AppendString(FromFormat(u"0x%016I64X", (std::uint64_t{high} << 32) | low));
}
