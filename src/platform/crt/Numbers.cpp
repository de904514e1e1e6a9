// Number parsing with the C runtime's rules but none of its locale: integers by our own
// parser (so the range is that of a 32-bit `long` whatever this platform's is), floating
// point by strtod_l in the "C" locale.
#include "platform/crt/Numbers.h"

#include "platform/crt/Utf16.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <locale.h>

namespace platform {

namespace numbers_detail {

// Turns narrow and UTF-16 text into integers and doubles. The integer functions all run through
// ParseInteger, which collects a sign, a magnitude and an overflow flag; ToSigned or ToUnsigned
// then clamps or negates that to the requested width. Doubles go through strtod_l, with wide text
// first narrowed to ASCII. The integer parser writes errno only on failure and never clears it, so
// a caller that wants to detect a range error must zero it before the call.
bool IsSpaceA(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsSpaceCh(char c) { return IsSpaceA(c); }
// Wide text may also start with Unicode spaces such as U+00A0 or U+3000, which the narrow overload
// does not skip.
bool IsSpaceCh(char16_t c) { return IsSpaceW(c); }

template <typename CharT>
int DigitValue(CharT c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // Larger than the highest base (36), so the caller's "digit >= base" test stops at the
    // terminator and at any other character that is no digit.
    return 99;
}

struct ParsedInteger {
    std::uint64_t magnitude = 0; // saturated at `limit` + 1 when it overflows
    bool negative = false;
    bool overflow = false;
    // Tells "0" from text without digits; both leave magnitude at 0.
    bool any = false;
};

// Reads [space][sign][prefix]digits. `limit` is the largest magnitude the caller can take;
// anything above it sets `overflow`. `*end` gets the character after the last digit, or
// `text` when there is none.
template <typename CharT>
ParsedInteger ParseInteger(const CharT* text, const CharT** end, int base, std::uint64_t limit)
{
    ParsedInteger result;
    const CharT* p = text;
    if (end != nullptr) {
        *end = text;
    }
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return result;
    }
    while (IsSpaceCh(*p)) {
        ++p;
    }
    if (*p == '-' || *p == '+') {
        result.negative = *p == '-';
        ++p;
    }
    // The prefix counts only when a hexadecimal digit follows. "0xg" therefore parses as plain "0"
    // and ends at the "x". p[2] is read only after p[1] matched, so the read never passes the
    // terminator.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading "0" is not skipped: it counts as a digit, so "0" alone is a valid number.
        // "08" gives 0 and ends at the "8".
        base = p[0] == '0' ? 8 : 10;
    }
    for (;; ++p) {
        const int digit = DigitValue(*p);
        if (digit >= base) {
            break;
        }
        result.any = true;
        // After an overflow the loop still consumes digits, so the end position lands behind the
        // whole number, but magnitude no longer changes. Callers must test overflow before using
        // it.
        if (!result.overflow) {
            // Tests magnitude * base + digit > limit without computing the product, which could
            // wrap in 64 bits. With limit 4294967295 and base 10, magnitude 429496729 accepts the
            // digit 5 and refuses 6.
            if (result.magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
                result.overflow = true;
            } else {
                result.magnitude = result.magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            }
        }
    }
    if (result.any && end != nullptr) {
        *end = p;
    }
    return result;
}

template <typename SignedT, typename CharT>
SignedT ToSigned(const CharT* text, const CharT** end, int base)
{
    using UnsignedT = std::make_unsigned_t<SignedT>;
    // One more than the positive maximum, because the negative side reaches one further:
    // 2147483648 is allowed for 32 bits, but only with a minus sign.
    const auto maxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<SignedT>::max()) + 1;
    ParsedInteger r = ParseInteger(text, end, base, maxMagnitude);
    if (!r.any) {
        return 0;
    }
    if (r.overflow || (!r.negative && r.magnitude == maxMagnitude)) {
        errno = ERANGE;
        return r.negative ? std::numeric_limits<SignedT>::min() : std::numeric_limits<SignedT>::max();
    }
    const auto magnitude = static_cast<UnsignedT>(r.magnitude);
    // Negating in the unsigned type avoids signed overflow for the minimum: magnitude 0x80000000
    // negates to itself and becomes INT32_MIN.
    return static_cast<SignedT>(r.negative ? static_cast<UnsignedT>(0u - magnitude) : magnitude);
}

template <typename UnsignedT, typename CharT>
UnsignedT ToUnsigned(const CharT* text, const CharT** end, int base)
{
    ParsedInteger r = ParseInteger(text, end, base, std::numeric_limits<UnsignedT>::max());
    if (!r.any) {
        return 0;
    }
    if (r.overflow) {
        errno = ERANGE;
        return std::numeric_limits<UnsignedT>::max();
    }
    const auto magnitude = static_cast<UnsignedT>(r.magnitude);
    // "-1" gives the type's maximum. The limit applies to the magnitude before negation, so
    // "-4294967296" is out of range for 32 bits.
    return r.negative ? static_cast<UnsignedT>(0u - magnitude) : magnitude;
}

// The "C" locale as an object, so strtod_l never sees the process locale.
locale_t CLocale()
{
    // Created once on the first call and kept for the life of the process; nothing frees it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace numbers_detail

std::int32_t StrToL32(const char* text, char** end, int base)
{
    // The parser works on const pointers while the C-style signature hands out char*, so the end
    // position goes through a local and is cast back.
    const char* e = nullptr;
    const auto value = numbers_detail::ToSigned<std::int32_t>(text, &e, base);
    if (end != nullptr) {
        *end = const_cast<char*>(e);
    }
    return value;
}

std::uint32_t StrToUL32(const char* text, char** end, int base)
{
    const char* e = nullptr;
    const auto value = numbers_detail::ToUnsigned<std::uint32_t>(text, &e, base);
    if (end != nullptr) {
        *end = const_cast<char*>(e);
    }
    return value;
}

std::int64_t StrToI64(const char* text, char** end, int base)
{
    const char* e = nullptr;
    const auto value = numbers_detail::ToSigned<std::int64_t>(text, &e, base);
    if (end != nullptr) {
        *end = const_cast<char*>(e);
    }
    return value;
}

std::uint64_t StrToUI64(const char* text, char** end, int base)
{
    const char* e = nullptr;
    const auto value = numbers_detail::ToUnsigned<std::uint64_t>(text, &e, base);
    if (end != nullptr) {
        *end = const_cast<char*>(e);
    }
    return value;
}

std::int32_t StrToL32W(const char16_t* text, const char16_t** end, int base)
{
    return numbers_detail::ToSigned<std::int32_t>(text, end, base);
}

std::uint32_t StrToUL32W(const char16_t* text, const char16_t** end, int base)
{
    return numbers_detail::ToUnsigned<std::uint32_t>(text, end, base);
}

std::int64_t StrToI64W(const char16_t* text, const char16_t** end, int base)
{
    return numbers_detail::ToSigned<std::int64_t>(text, end, base);
}

std::uint64_t StrToUI64W(const char16_t* text, const char16_t** end, int base)
{
    return numbers_detail::ToUnsigned<std::uint64_t>(text, end, base);
}

double StrToD(const char* text, char** end)
{
    return strtod_l(text, end, numbers_detail::CLocale());
}

double StrToDW(const char16_t* text, const char16_t** end)
{
    // Only ASCII characters can belong to a number: copy the leading run of them and map
    // the end position back one to one.
    const char16_t* p = text;
    while (IsSpaceW(*p)) {
        ++p;
    }
    std::string ascii;
    for (const char16_t* q = p; *q != 0 && *q < 0x80; ++q) {
        ascii.push_back(static_cast<char>(*q));
    }
    char* e = ascii.data();
    const double value = StrToD(ascii.c_str(), &e);
    // With u" 1.5x", p is text + 1 and strtod_l stops 3 characters into the copy, so the end is
    // text + 4. When nothing was parsed the end is the original text, before the skipped spaces.
    if (end != nullptr) {
        *end = e == ascii.data() ? text : p + (e - ascii.data());
    }
    return value;
}

double AToF(const char* text) { return StrToD(text, nullptr); }

std::int32_t AToI(const char* text)
{
    // StrToL32 may set ERANGE; putting errno back hides that, while the clamped value is still
    // returned.
    const int saved = errno;
    const std::int32_t value = StrToL32(text, nullptr, 10);
    errno = saved;
    return value;
}

} // namespace platform
