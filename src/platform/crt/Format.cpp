// The Microsoft printf dialect over narrow (char) and wide (char16_t) output. One engine,
// instantiated for both widths, walks the format once and writes into a bounded sink that
// keeps counting past its end, so measuring and printing share every rule.
#include "platform/crt/Format.h"

#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {

namespace format_detail {

// Counting stops being useful once the text cannot be reported in an int.
constexpr std::size_t kMaxLength = static_cast<std::size_t>(INT_MAX);

// The bounded output that Engine writes to. Text past the capacity is dropped but still counted:
// with room for 4, writing "abcdef" stores "abcd" and Length() says 6. It adds no terminator;
// Print does that.
template <typename CharT>
class Sink {
public:
    // A null buffer forces the capacity to 0, so a measuring run stores nothing whatever count is
    // passed.
    Sink(CharT* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(buffer != nullptr ? capacity : 0) {}

    void Put(CharT c)
    {
        if (m_length < m_capacity) {
            m_buffer[m_length] = c;
        }
        ++m_length;
    }

    void Write(const CharT* s, std::size_t n)
    {
        // Once the length has passed the capacity, the subtraction below would wrap to a huge
        // number, so this test has to come first.
        if (m_length < m_capacity) {
            std::memcpy(m_buffer + m_length, s, std::min(n, m_capacity - m_length) * sizeof(CharT));
        }
        m_length += n;
    }

    // ASCII text produced by the engine itself (digits, signs, "(null)").
    void WriteAscii(const char* s, std::size_t n)
    {
        if constexpr (std::is_same_v<CharT, char>) {
            Write(s, n);
        } else {
            // Each byte becomes one unit without a code-page lookup, which is right only for
            // ASCII.
            for (std::size_t i = 0; i < n; ++i) {
                Put(static_cast<CharT>(static_cast<unsigned char>(s[i])));
            }
        }
    }

    void Fill(CharT c, std::size_t n)
    {
        if (m_length < m_capacity) {
            // The loop covers only the room left, so a width of two thousand million costs no more
            // than filling the buffer. The full count is still added below.
            const std::size_t k = std::min(n, m_capacity - m_length);
            for (std::size_t i = 0; i < k; ++i) {
                m_buffer[m_length + i] = c;
            }
        }
        m_length += n;
    }

    std::size_t Length() const { return m_length; }
    // A measuring run has capacity 0 and so overflows with its first character. Callers that react
    // to Overflowed() must ask this as well.
    bool Bounded() const { return m_buffer != nullptr; }
    // Text that fills the buffer exactly has not overflowed.
    bool Overflowed() const { return m_length > m_capacity; }

private:
    CharT* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

// Decides both how wide an argument is read from the list and how far it is cut down afterwards.
enum class IntSize { Char, Short, Int32, Int64 };
// Default means that no size letter spoke, and the case of the conversion letter decides.
enum class TextWidth { Default, Narrow, Wide };

// One parsed conversion. The initial values are those of a bare "%d" or "%s", so parsing sets only
// what the format spells out.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    std::size_t width = 0;
    int precision = -1; // -1: not given
    IntSize intSize = IntSize::Int32;
    TextWidth textWidth = TextWidth::Default;
    // Changes only the type read from the argument list; the value is then narrowed to double.
    bool longDouble = false;
};

// The length is also filled in when ok is false, and then it counts only the text up to the
// failure.
struct Result {
    bool ok = true;
    std::size_t length = 0;
};

// Beyond these the exact decimal expansion of a double has only zeros left, which are
// appended by count instead of being converted.
constexpr int kMaxFixedDigits = 1100;
constexpr int kMaxScientificDigits = 800;
// 13 hex digits of 4 bits cover the 52 stored mantissa bits of a double.
constexpr int kDefaultHexDigits = 13;

// The text of one floating-point conversion without sign: `body`, with `extraZeros`
// zeros to be inserted at `zerosAt`.
struct FloatText {
    // The longest case is fixed notation: 309 digits before the point, the point and 1100 after it
    // make 1410 characters. Raising the digit limits means checking this size again.
    char body[1500];
    std::size_t length = 0;
    std::size_t zerosAt = 0;
    std::size_t extraZeros = 0;
    bool finite = true;
};

// Returns the number of characters written, without a terminator, or 0 if the text did not fit.
std::size_t ToChars(char* first, char* last, double v, std::chars_format fmt, int precision)
{
    const std::to_chars_result r = std::to_chars(first, last, v, fmt, precision);
    return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - first) : 0;
}

// Gives n when the mark is absent, so an insertion point taken from it falls at the end of the
// text.
std::size_t FindExponent(const char* s, std::size_t n, char mark)
{
    const void* p = std::memchr(s, mark, n);
    return p != nullptr ? static_cast<std::size_t>(static_cast<const char*>(p) - s) : n;
}

// Inserts one character into text[0..n) at `at` (room is always there).
void InsertChar(char* text, std::size_t& n, std::size_t at, char c)
{
    // The source and target overlap, which memmove allows and memcpy does not.
    std::memmove(text + at + 1, text + at, n - at);
    text[at] = c;
    ++n;
}

// Writes the name without a sign. Float puts the minus in front, so the default NaN of x86 comes
// out as "-nan(ind)".
void FormatNonFinite(double v, char conversion, FloatText& out)
{
    const char* text = "inf";
    if (std::isnan(v)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // The low 52 bits are the mantissa, and the highest of them is the quiet flag.
        const std::uint64_t mantissa = bits & 0x000FFFFFFFFFFFFFull;
        const bool quiet = (mantissa & 0x0008000000000000ull) != 0;
        if (!quiet) {
            text = "nan(snan)";
        } else if (std::signbit(v) && mantissa == 0x0008000000000000ull) {
            text = "nan(ind)"; // the x86 default NaN, which the runtime calls indeterminate
        } else {
            text = "nan";
        }
    }
    out.length = std::strlen(text);
    std::memcpy(out.body, text, out.length);
    out.zerosAt = out.length;
    // Tells Float to leave out zero padding and the "0x" prefix.
    out.finite = false;
    if (conversion >= 'A' && conversion <= 'Z') {
        for (std::size_t i = 0; i < out.length; ++i) {
            out.body[i] = ToUpperAscii(out.body[i]);
        }
    }
}

void FormatFloat(double v, char conversion, const Spec& spec, FloatText& out)
{
    if (!std::isfinite(v)) {
        FormatNonFinite(v, conversion, out);
        return;
    }
    // The sign is dropped here because Float takes it from the original value.
    v = std::fabs(v);
    char* const first = out.body;
    char* const last = out.body + sizeof out.body;
    const char lower = ToLowerAscii(conversion);
    std::size_t n = 0;
    if (lower == 'f') {
        const int precision = spec.precision < 0 ? 6 : spec.precision;
        // "%.1200f" converts 1100 digits and leaves 100 zeros to be added by count, so the text
        // still fits the body.
        const int digits = std::min(precision, kMaxFixedDigits);
        n = ToChars(first, last, v, std::chars_format::fixed, digits);
        out.zerosAt = n;
        out.extraZeros = static_cast<std::size_t>(precision - digits);
        // With '#' the point stays even when no digits follow: 3.0 in "%#.0f" gives "3.".
        if (spec.alt && precision == 0) {
            first[n++] = '.';
            out.zerosAt = n;
        }
    } else if (lower == 'e') {
        const int precision = spec.precision < 0 ? 6 : spec.precision;
        const int digits = std::min(precision, kMaxScientificDigits);
        n = ToChars(first, last, v, std::chars_format::scientific, digits);
        // Added zeros belong to the mantissa and so go before the exponent. "%.900e" gives 800
        // converted digits, 100 zeros and then "e+00" or the like.
        out.zerosAt = FindExponent(first, n, 'e');
        out.extraZeros = static_cast<std::size_t>(precision - digits);
        if (spec.alt && precision == 0) {
            // The point goes in at the old position and the increment moves zerosAt behind it:
            // "2e+00" becomes "2.e+00".
            InsertChar(first, n, out.zerosAt++, '.');
        }
    } else if (lower == 'g') {
        // For 'g' the precision counts significant digits, and 0 is taken as 1.
        const int precision = spec.precision < 0 ? 6 : (spec.precision == 0 ? 1 : spec.precision);
        // The exponent the value has once rounded to `precision` significant digits.
        int exponent = 0;
        // Zero skips the trial conversion. Its exponent stays 0, which selects fixed notation.
        if (v != 0.0) {
            const std::size_t k = ToChars(first, last, v, std::chars_format::scientific,
                                          std::min(precision - 1, kMaxScientificDigits));
            const std::size_t e = FindExponent(first, k, 'e');
            // from_chars accepts a minus but not a plus, so "e+06" is read from behind its plus
            // sign.
            std::from_chars(first + e + 1 + (first[e + 1] == '+' ? 1 : 0), first + k, exponent);
        }
        std::size_t wanted = 0;
        // The exponent after rounding decides, not the one before. 999999.7 with precision 6
        // rounds to 1.00000e+06, so its exponent is 6 and it prints as "1e+06".
        if (exponent < precision && exponent >= -4) {
            // Digits before the point use up part of the precision: 123.456 with precision 6 has
            // exponent 2 and gets 3 decimals. For 0.0001 the exponent is -4, which gives 9
            // decimals before trailing zeros are cut.
            const int digits = precision - 1 - exponent;
            const int done = std::min(digits, kMaxFixedDigits);
            n = ToChars(first, last, v, std::chars_format::fixed, done);
            out.zerosAt = n;
            wanted = static_cast<std::size_t>(digits - done);
        } else {
            const int done = std::min(precision - 1, kMaxScientificDigits);
            n = ToChars(first, last, v, std::chars_format::scientific, done);
            out.zerosAt = FindExponent(first, n, 'e');
            wanted = static_cast<std::size_t>(precision - 1 - done);
        }
        const std::size_t mantissaEnd = out.zerosAt;
        const bool hasPoint = std::memchr(first, '.', mantissaEnd) != nullptr;
        // '#' keeps the trailing zeros, so the count still wanted is passed on. Without it,
        // extraZeros stays 0, as those zeros would be cut anyway.
        if (spec.alt) {
            out.extraZeros = wanted;
            if (!hasPoint) {
                InsertChar(first, n, out.zerosAt++, '.');
            }
        } else if (hasPoint) {
            // "1.50000e+10" has its mantissa end at 7. The cut moves back to 3, the exponent is
            // pulled up behind "1.5", and the length falls from 11 to 7.
            std::size_t cut = mantissaEnd;
            // This runs only when there is a point, which stops the loop before it reaches the
            // digits in front.
            while (first[cut - 1] == '0') {
                --cut;
            }
            if (first[cut - 1] == '.') {
                --cut;
            }
            std::memmove(first + cut, first + mantissaEnd, n - mantissaEnd);
            n -= mantissaEnd - cut;
            out.zerosAt = cut;
        }
    } else { // 'a'
        const int precision = spec.precision < 0 ? kDefaultHexDigits : spec.precision;
        const int digits = std::min(precision, kDefaultHexDigits);
        // to_chars writes no "0x"; Float adds it along with the sign.
        n = ToChars(first, last, v, std::chars_format::hex, digits);
        out.zerosAt = FindExponent(first, n, 'p');
        out.extraZeros = static_cast<std::size_t>(precision - digits);
        if (spec.alt && precision == 0) {
            InsertChar(first, n, out.zerosAt++, '.');
        }
    }
    out.length = n;
    // An upper-case letter also raises the exponent mark and the hex digits: 'e' becomes 'E' and
    // 'p' becomes 'P'.
    if (conversion >= 'A' && conversion <= 'Z') {
        for (std::size_t i = 0; i < n; ++i) {
            out.body[i] = ToUpperAscii(out.body[i]);
        }
    }
}

char16_t WidenAnsi(char c) { return Windows1252ToUnicode(static_cast<unsigned char>(c)); }

// Walks one format and takes arguments from the list in the order the conversions need them:
// width, precision, then value. A method that returns false ends the whole run. One object serves
// one run, since the argument list moves forward as it is read.
template <typename CharT>
class Engine {
public:
    Engine(Sink<CharT>& sink, va_list* args) : m_out(sink), m_args(args) {}

    bool Run(const CharT* format)
    {
        const CharT* p = format;
        for (;;) {
            const CharT* literal = p;
            while (*p != 0 && *p != '%') {
                ++p;
            }
            // Plain text between conversions is written as one block, which may be empty.
            m_out.Write(literal, static_cast<std::size_t>(p - literal));
            if (*p == 0) {
                return m_out.Length() <= kMaxLength;
            }
            ++p;
            if (!Conversion(p)) {
                return false;
            }
            // Checked after each conversion, so a long series of wide fields stops soon after
            // passing INT_MAX.
            if (m_out.Length() > kMaxLength) {
                return false;
            }
            // A bounded print that no longer fits is a failure whatever follows.
            if (m_out.Bounded() && m_out.Overflowed()) {
                // The length is then only a lower bound, and later errors in the format go unseen.
                // Print needs no more than the overflow; ToString measures again without a buffer.
                return true;
            }
        }
    }

private:
    static constexpr bool kWide = std::is_same_v<CharT, char16_t>;

    // Reads a decimal number for a width or precision; false when it exceeds INT_MAX.
    static bool ReadNumber(const CharT*& p, int& value)
    {
        // The check after each digit keeps n at or below INT_MAX before the next multiplication,
        // so a 64-bit value cannot overflow. With no digits the result is 0, which is why "%.f"
        // means precision 0.
        long long n = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p - '0');
            if (n > INT_MAX) {
                return false;
            }
            ++p;
        }
        value = static_cast<int>(n);
        return true;
    }

    // On entry p is just past the '%'. On success it is just past the conversion letter, where Run
    // carries on with plain text.
    bool Conversion(const CharT*& p)
    {
        Spec spec;
        // Flags may come in any order and repeat. Because they are read before the width, the 0 in
        // "%08d" is a flag and the 8 is the width.
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '+') {
                spec.plus = true;
            } else if (*p == ' ') {
                spec.space = true;
            } else if (*p == '#') {
                spec.alt = true;
            } else if (*p == '0') {
                spec.zero = true;
            } else {
                break;
            }
        }
        if (*p == '*') {
            ++p;
            const int w = va_arg(*m_args, int);
            if (w < 0) {
                spec.left = true;
                // A width argument of -5 acts like "%-5d". Widening before the negation keeps
                // INT_MIN from overflowing.
                spec.width = static_cast<std::size_t>(-static_cast<long long>(w));
            } else {
                spec.width = static_cast<std::size_t>(w);
            }
        } else {
            int w = 0;
            if (!ReadNumber(p, w)) {
                return false;
            }
            spec.width = static_cast<std::size_t>(w);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                const int prec = va_arg(*m_args, int);
                // A negative precision argument counts as not given, so the default applies.
                spec.precision = prec < 0 ? -1 : prec;
            } else if (!ReadNumber(p, spec.precision)) {
                return false;
            }
        }
        switch (*p) {
        case 'h':
            ++p;
            // The conversion letter is not known yet, so 'h' sets both the text width and the
            // integer size, and the conversion uses the one it needs.
            spec.textWidth = TextWidth::Narrow;
            spec.intSize = IntSize::Short;
            if (*p == 'h') {
                ++p;
                spec.intSize = IntSize::Char;
            }
            break;
        case 'l':
            ++p;
            if (*p == 'l') {
                ++p;
                spec.intSize = IntSize::Int64;
            } else {
                spec.textWidth = TextWidth::Wide; // `long` is 32 bits, as on Windows
            }
            break;
        case 'w':
            ++p;
            spec.textWidth = TextWidth::Wide;
            break;
        case 'L':
            ++p;
            spec.longDouble = true;
            spec.intSize = IntSize::Int64;
            break;
        case 'I':
            ++p;
            // p[1] is read only after p[0] matched a digit, so the look-ahead does not pass the
            // terminator. "I32" keeps the 32-bit default.
            if (p[0] == '3' && p[1] == '2') {
                p += 2;
            } else if (p[0] == '6' && p[1] == '4') {
                p += 2;
                spec.intSize = IntSize::Int64;
            } else {
                spec.intSize = IntSize::Int64; // pointer-sized
            }
            break;
        case 'z':
        case 'j':
        case 't':
            ++p;
            spec.intSize = IntSize::Int64;
            break;
        default:
            break;
        }
        const CharT conversion = *p;
        // The format ended inside a conversion, as in "100%" or "%5", which fails the whole call.
        if (conversion == 0) {
            return false;
        }
        ++p;
        switch (conversion) {
        case 'd':
        case 'i':
            return Signed(spec);
        case 'u':
            return Unsigned(spec, 10, false);
        case 'o':
            return Unsigned(spec, 8, false);
        case 'x':
            return Unsigned(spec, 16, false);
        case 'X':
            return Unsigned(spec, 16, true);
        case 'p': {
            const auto value = reinterpret_cast<std::uintptr_t>(va_arg(*m_args, void*));
            // Pointers print at full width in upper case: with 8-byte pointers, 0x1F gives 14
            // zeros and then "1F".
            spec.precision = 2 * static_cast<int>(sizeof(void*));
            spec.plus = spec.space = false;
            return Integer(spec, value, false, 16, true);
        }
        case 'c':
        case 'C':
            return Char(spec, IsWideArgument(spec, conversion == 'C'));
        case 's':
        case 'S':
            return String(spec, IsWideArgument(spec, conversion == 'S'));
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return Float(spec, static_cast<char>(conversion));
        case '%':
            // Any flags or width before the second '%' are ignored, though a '*' there has already
            // taken its argument.
            m_out.Put('%');
            return true;
        default:
            return false; // unknown conversions and "%n"
        }
    }

    // Whether a "%s"/"%c" family conversion takes a UTF-16 argument: an explicit size wins,
    // otherwise the lower-case letter takes the function's own width and the upper-case
    // letter the other one.
    static bool IsWideArgument(const Spec& spec, bool upperCase)
    {
        if (spec.textWidth != TextWidth::Default) {
            return spec.textWidth == TextWidth::Wide;
        }
        return upperCase ? !kWide : kWide;
    }

    bool Signed(const Spec& spec)
    {
        long long value = 0;
        switch (spec.intSize) {
        case IntSize::Int64:
            value = va_arg(*m_args, long long);
            break;
        case IntSize::Int32:
            value = va_arg(*m_args, int);
            break;
        case IntSize::Short:
            // Small integers travel through "..." as int, so they are read as int and then cut
            // down: 65535 with "%hd" prints -1.
            value = static_cast<short>(va_arg(*m_args, int));
            break;
        case IntSize::Char:
            value = static_cast<signed char>(va_arg(*m_args, int));
            break;
        }
        const bool negative = value < 0;
        // Subtracting as unsigned also works for the lowest 64-bit value, whose magnitude has no
        // signed counterpart.
        const unsigned long long magnitude =
            negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        return Integer(spec, magnitude, negative, 10, false);
    }

    bool Unsigned(const Spec& spec, unsigned base, bool upper)
    {
        unsigned long long value = 0;
        switch (spec.intSize) {
        case IntSize::Int64:
            value = va_arg(*m_args, unsigned long long);
            break;
        case IntSize::Int32:
            value = va_arg(*m_args, unsigned);
            break;
        case IntSize::Short:
            value = static_cast<unsigned short>(va_arg(*m_args, unsigned));
            break;
        case IntSize::Char:
            value = static_cast<unsigned char>(va_arg(*m_args, unsigned));
            break;
        }
        // '+' and the space flag apply only to signed conversions, so they are cleared in a copy.
        Spec unsignedSpec = spec;
        unsignedSpec.plus = unsignedSpec.space = false;
        return Integer(unsignedSpec, value, false, base, upper);
    }

    bool Integer(const Spec& spec, unsigned long long value, bool negative, unsigned base, bool upper)
    {
        const char* digitChars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        // The longest case is a 64-bit value in octal, which takes 22 digits.
        char digits[24];
        std::size_t n = 0;
        // Digits come out lowest first and are stored from the end of the array backwards. Zero
        // gives none at all.
        for (unsigned long long v = value; v != 0; v /= base) {
            digits[sizeof digits - 1 - n++] = digitChars[v % base];
        }
        // The default precision of 1 is what prints "0" for zero. With "%.0d" a zero prints no
        // digits.
        const std::size_t precision = spec.precision < 0 ? 1 : static_cast<std::size_t>(spec.precision);
        std::size_t leadingZeros = precision > n ? precision - n : 0;

        // Room for one sign and "0x".
        char prefix[3];
        std::size_t prefixLength = 0;
        if (negative) {
            prefix[prefixLength++] = '-';
        } else if (spec.plus) {
            prefix[prefixLength++] = '+';
        } else if (spec.space) {
            prefix[prefixLength++] = ' ';
        }
        if (spec.alt && base == 16 && value != 0) {
            prefix[prefixLength++] = '0';
            prefix[prefixLength++] = upper ? 'X' : 'x';
        }
        // 8 with "%#o" has digits "10" and becomes "010". Where the precision already supplies a
        // leading zero, none is added.
        if (spec.alt && base == 8 && leadingZeros == 0) {
            leadingZeros = 1; // the octal form always starts with 0
        }
        const std::size_t length = prefixLength + leadingZeros + n;
        const std::size_t pad = spec.width > length ? spec.width - length : 0;
        // A given precision turns the '0' flag off: 5 with "%08.3d" prints five blanks and then
        // "005".
        if (!spec.left && !(spec.zero && spec.precision < 0)) {
            m_out.Fill(' ', pad);
        }
        // The sign goes before the zero padding, so -42 with "%06d" gives "-00042".
        m_out.WriteAscii(prefix, prefixLength);
        if (!spec.left && spec.zero && spec.precision < 0) {
            m_out.Fill('0', pad);
        }
        m_out.Fill('0', leadingZeros);
        m_out.WriteAscii(digits + sizeof digits - n, n);
        if (spec.left) {
            m_out.Fill(' ', pad);
        }
        return true;
    }

    // Text obeys the '0' flag too: "ab" with "%05s" gives "000ab". Padding on the right uses
    // blanks.
    void PadBefore(const Spec& spec, std::size_t length)
    {
        if (!spec.left && spec.width > length) {
            m_out.Fill(spec.zero ? '0' : ' ', spec.width - length);
        }
    }

    void PadAfter(const Spec& spec, std::size_t length)
    {
        if (spec.left && spec.width > length) {
            m_out.Fill(' ', spec.width - length);
        }
    }

    // Writes one UTF-16 unit to the output; narrow output takes it through the ANSI code page.
    bool PutWide(char16_t c)
    {
        if constexpr (kWide) {
            m_out.Put(c);
        } else {
            char byte = 0;
            // A unit without a Windows-1252 byte fails the whole format instead of being replaced.
            // Surrogates fail here as well, since each unit is looked up alone.
            if (!UnicodeToWindows1252(c, byte)) {
                return false;
            }
            m_out.Put(byte);
        }
        return true;
    }

    void PutNarrow(char c)
    {
        if constexpr (kWide) {
            m_out.Put(WidenAnsi(c));
        } else {
            m_out.Put(c);
        }
    }

    bool Char(const Spec& spec, bool wideArgument)
    {
        // Characters of either width arrive promoted to int. A zero value is written and counted
        // like any other character.
        const int value = va_arg(*m_args, int);
        PadBefore(spec, 1);
        if (wideArgument) {
            if (!PutWide(static_cast<char16_t>(value))) {
                return false;
            }
        } else {
            PutNarrow(static_cast<char>(value));
        }
        PadAfter(spec, 1);
        return true;
    }

    template <typename SourceT>
    static std::size_t BoundedLength(const SourceT* s, int precision)
    {
        std::size_t n = 0;
        if (precision < 0) {
            while (s[n] != 0) {
                ++n;
            }
        } else {
            // The count is tested before the unit is read, so "%.4s" works on a 4-character array
            // that has no terminator.
            while (n < static_cast<std::size_t>(precision) && s[n] != 0) {
                ++n;
            }
        }
        return n;
    }

    bool String(const Spec& spec, bool wideArgument)
    {
        if (wideArgument) {
            const char16_t* s = va_arg(*m_args, const char16_t*);
            if (s == nullptr) {
                // The substitute obeys width and precision like any other text: "%.3s" of a null
                // pointer prints "(nu".
                s = u"(null)";
            }
            const std::size_t n = BoundedLength(s, spec.precision);
            // Padding can use the source length because each source unit gives exactly one output
            // unit.
            PadBefore(spec, n);
            if constexpr (kWide) {
                m_out.Write(s, n);
            } else {
                for (std::size_t i = 0; i < n; ++i) {
                    if (!PutWide(s[i])) {
                        return false;
                    }
                }
            }
            PadAfter(spec, n);
        } else {
            const char* s = va_arg(*m_args, const char*);
            if (s == nullptr) {
                s = "(null)";
            }
            const std::size_t n = BoundedLength(s, spec.precision);
            PadBefore(spec, n);
            if constexpr (kWide) {
                for (std::size_t i = 0; i < n; ++i) {
                    m_out.Put(WidenAnsi(s[i]));
                }
            } else {
                m_out.Write(s, n);
            }
            PadAfter(spec, n);
        }
        return true;
    }

    bool Float(const Spec& spec, char conversion)
    {
        // The type read must match what the caller passed; a long double and a double are passed
        // differently, so only 'L' selects the wider read.
        const double value =
            spec.longDouble ? static_cast<double>(va_arg(*m_args, long double)) : va_arg(*m_args, double);
        FloatText text;
        FormatFloat(value, conversion, spec, text);

        char prefix[3];
        std::size_t prefixLength = 0;
        // signbit also catches negative zero and negative NaNs, which a comparison with 0 would
        // miss. -0.0 with "%f" prints "-0.000000".
        if (std::signbit(value)) {
            prefix[prefixLength++] = '-';
        } else if (spec.plus) {
            prefix[prefixLength++] = '+';
        } else if (spec.space) {
            prefix[prefixLength++] = ' ';
        }
        if (text.finite && (conversion == 'a' || conversion == 'A')) {
            prefix[prefixLength++] = '0';
            prefix[prefixLength++] = conversion == 'a' ? 'x' : 'X';
        }
        const std::size_t length = prefixLength + text.length + text.extraZeros;
        const std::size_t pad = spec.width > length ? spec.width - length : 0;
        // Infinity and NaN are padded with blanks even under the '0' flag: "%05f" gives "  inf".
        const bool zeroPad = spec.zero && !spec.left && text.finite;
        if (!spec.left && !zeroPad) {
            m_out.Fill(' ', pad);
        }
        m_out.WriteAscii(prefix, prefixLength);
        if (zeroPad) {
            m_out.Fill('0', pad);
        }
        // The body is written in two parts with the counted zeros between them, so they land
        // before an exponent. When zerosAt equals the length, the second part is empty.
        m_out.WriteAscii(text.body, text.zerosAt);
        m_out.Fill('0', text.extraZeros);
        m_out.WriteAscii(text.body + text.zerosAt, text.length - text.zerosAt);
        if (spec.left) {
            m_out.Fill(' ', pad);
        }
        return true;
    }

    Sink<CharT>& m_out;
    // A pointer, so that reads in all the methods advance the same list.
    va_list* m_args;
};

// Runs the engine over a private copy of `args`, so the caller's list is never consumed.
template <typename CharT>
Result Run(CharT* buffer, std::size_t count, const CharT* format, va_list args)
{
    Result result;
    if (format == nullptr) {
        result.ok = false;
        return result;
    }
    // A null buffer makes this a measuring run.
    Sink<CharT> sink(buffer, count);
    va_list copy;
    va_copy(copy, args);
    Engine<CharT> engine(sink, &copy);
    result.ok = engine.Run(format);
    va_end(copy);
    result.length = sink.Length();
    return result;
}

template <typename CharT>
int Count(const CharT* format, va_list args)
{
    const Result r = Run<CharT>(nullptr, 0, format, args);
    // An unbounded run succeeds only up to INT_MAX, so the cast keeps the value.
    return r.ok ? static_cast<int>(r.length) : -1;
}

template <typename CharT>
int Print(CharT* buffer, std::size_t count, const CharT* format, va_list args)
{
    // A null buffer with count 0 is let through. An empty text then returns 0, and a longer one
    // returns -1 below.
    if (buffer == nullptr && count != 0) {
        return -1;
    }
    const Result r = Run<CharT>(buffer, count, format, args);
    // On overflow the buffer still holds the first count characters, without a terminator.
    if (!r.ok || r.length > count) {
        return -1;
    }
    // The terminator is written only if there is room. With count 4, "abcd" returns 4 and is not
    // terminated; with count 5 it is.
    if (r.length < count) {
        buffer[r.length] = 0;
    }
    return static_cast<int>(r.length);
}

// Formats into a string in one pass or three. Repeating a pass is possible because Run works on a
// copy of the arguments, so each pass starts from the first one.
template <typename StringT>
StringT ToString(const typename StringT::value_type* format, va_list args, bool* ok)
{
    using CharT = typename StringT::value_type;
    // Most texts fit a small buffer on the first pass; longer ones are measured first.
    CharT small[256];
    Result r = Run<CharT>(small, sizeof small / sizeof small[0], format, args);
    StringT text;
    // No terminator is needed here, so a text of exactly 256 units still fits the first pass.
    if (r.ok && r.length <= sizeof small / sizeof small[0]) {
        text.assign(small, r.length);
    } else if (r.ok) {
        // The length from the first pass stopped at the overflow, so the full length is measured
        // before the string is sized.
        r = Run<CharT>(nullptr, 0, format, args);
        if (r.ok) {
            text.resize(r.length);
            r = Run<CharT>(text.data(), text.size(), format, args);
        }
        if (!r.ok) {
            text.clear();
        }
    }
    if (ok != nullptr) {
        *ok = r.ok;
    }
    // A failure gives an empty string, the same as an empty text; ok is what tells them apart.
    return text;
}

} // namespace format_detail

int MsFormatCount(const char* format, va_list args) { return format_detail::Count(format, args); }

int MsFormatCountW(const char16_t* format, va_list args) { return format_detail::Count(format, args); }

int MsFormat(char* buffer, std::size_t count, const char* format, va_list args)
{
    return format_detail::Print(buffer, count, format, args);
}

int MsFormatW(char16_t* buffer, std::size_t count, const char16_t* format, va_list args)
{
    return format_detail::Print(buffer, count, format, args);
}

int MsFormatArgs(char* buffer, std::size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = MsFormat(buffer, count, format, args);
    va_end(args);
    return n;
}

std::string MsFormatToString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = MsFormatToStringV(format, args);
    va_end(args);
    return text;
}

std::string MsFormatToStringV(const char* format, va_list args, bool* ok)
{
    return format_detail::ToString<std::string>(format, args, ok);
}

std::u16string MsFormatToWString(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string text = MsFormatToWStringV(format, args);
    va_end(args);
    return text;
}

std::u16string MsFormatToWStringV(const char16_t* format, va_list args, bool* ok)
{
    return format_detail::ToString<std::u16string>(format, args, ok);
}

// Rewrites a narrow format so that the wide functions read the same arguments from it. "%s"
// becomes "%hs" and "%S" becomes "%ls", because a bare letter changes its meaning with the width
// of the function. "%5.2s|%d" turns into "%5.2hs|%d".
std::u16string MsWidenFormat(const char* format)
{
    std::u16string wide;
    if (format == nullptr) {
        return wide;
    }
    for (const char* p = format; *p != 0;) {
        if (*p != '%') {
            wide.push_back(format_detail::WidenAnsi(*p++));
            continue;
        }
        wide.push_back(u'%');
        ++p;
        // Flags, width, precision and size letters are copied as they stand.
        bool sized = false;
        // The test for 0 is needed because strchr also finds the terminator of its own list and
        // would run past the end of the format.
        while (*p != 0 && std::strchr("-+ #0123456789.*", *p) != nullptr) {
            wide.push_back(static_cast<char16_t>(*p++));
        }
        while (*p != 0 && std::strchr("hlwLIjzt0123456789", *p) != nullptr) {
            // Only these three letters settle the text width. The others, and the digits of "I64",
            // are copied without counting as a size.
            sized = sized || *p == 'h' || *p == 'l' || *p == 'w';
            wide.push_back(static_cast<char16_t>(*p++));
        }
        if (*p == 0) {
            // The unfinished conversion stays in the copy, so the engine rejects it just as it
            // would the narrow one.
            break;
        }
        const char conversion = *p++;
        if (!sized && (conversion == 's' || conversion == 'c')) {
            wide.push_back(u'h');
        } else if (!sized && (conversion == 'S' || conversion == 'C')) {
            wide.push_back(u'l');
        }
        // Once 'h' or 'l' is in place, the capital letter has done its work and is lowered. Other
        // conversions, "%%" among them, pass through unchanged.
        wide.push_back(static_cast<char16_t>(!sized && conversion == 'S'   ? 's'
                                             : !sized && conversion == 'C' ? 'c'
                                                                           : conversion));
    }
    return wide;
}

} // namespace platform
