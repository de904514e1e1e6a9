/*
 * Checks a printf-style formatter that follows the rules of the Microsoft runtime, for narrow and
 * UTF-16 text. Most tests are tables of calls with their expected text, and two large ones compare
 * against the C library where both dialects agree. Small variadic helpers pass one argument list
 * to several formatter calls in turn, so they also depend on the formatter leaving that list as it
 * was. The last tests cover the path a narrow caller takes when a UTF-16 argument has no 8-bit
 * form: widen the format, then print wide with the same arguments.
 */
#include "platform/crt/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Holds the source text of a call beside its result. The formatting has already run when the table
// is built, so the later loop only compares.
struct NarrowCase {
    const char* call;
    std::string actual;
    std::string expected;
};

struct WideCase {
    const char* call;
    std::u16string actual;
    std::u16string expected;
};

// The expected text comes first so that everything after it can be both passed on and turned into
// text. The # operator keeps the spelling of the arguments, so a failure shows INT_MIN and not its
// value.
#define NARROW(expected, ...) NarrowCase{#__VA_ARGS__, MsFormatToString(__VA_ARGS__), expected}
#define WIDE(expected, ...) WideCase{#__VA_ARGS__, MsFormatToWString(__VA_ARGS__), expected}

// Uses EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
void ExpectCases(const std::vector<NarrowCase>& cases)
{
    for (const NarrowCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.call;
    }
}

void ExpectCases(const std::vector<WideCase>& cases)
{
    for (const WideCase& c : cases) {
        // Compares by hand inside EXPECT_TRUE, so a failure names the call but does not print the
        // two strings.
        EXPECT_TRUE(c.actual == c.expected) << c.call;
    }
}

// Whether the narrow format fails as a whole (count and print both report -1).
bool NarrowFails(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = MsFormatCount(format, args);
    char buffer[64];
    const int printed = MsFormat(buffer, sizeof buffer, format, args);
    // Starts as true so that a failure has to be written by the call itself.
    bool ok = true;
    const std::string text = MsFormatToStringV(format, args, &ok);
    va_end(args);
    // All entry points have to agree: the count, the print into a buffer, the flag and an empty
    // string. One that still returned partial text would fail here.
    return count == -1 && printed == -1 && !ok && text.empty();
}

// The wide counterpart checks the count and the string form only, without printing into a buffer.
bool WideFails(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = MsFormatCountW(format, args);
    bool ok = true;
    const std::u16string text = MsFormatToWStringV(format, args, &ok);
    va_end(args);
    return count == -1 && !ok && text.empty();
}

// Measures without printing, so a width of about two billion can be tested without a buffer of
// that size.
int MsFormatArgsCount(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = MsFormatCount(format, args);
    va_end(args);
    return count;
}

// Builds a double from its exact bits, which is the way to get a chosen NaN sign and payload here.
double DoubleFromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

} // namespace

TEST(MsFormat, shouldPrintIntegersWithEverySizePrefix)
{
    // The size prefix cuts the argument before it is printed: 70000 as 16 bits is 70000 - 65536 =
    // 4464, 65535 as a signed 16-bit value is -1, and so is 255 as a signed char.
    ExpectCases({
        NARROW("42 -42 42", "%d %i %u", 42, -42, 42u),
        NARROW("-2147483648 2147483647", "%d %d", INT_MIN, INT_MAX),
        NARROW("4294967295", "%u", UINT_MAX),
        NARROW("4464 -1", "%hd %hd", 70000, 65535),
        NARROW("65535", "%hu", -1),
        NARROW("-1 255", "%hhd %hhu", 255, 255),
        NARROW("-5", "%ld", -5), // long is 32 bits in this dialect
        NARROW("-9223372036854775808", "%I64d", INT64_MIN),
        NARROW("18446744073709551615", "%I64u", UINT64_MAX),
        NARROW("FFFFFFFFFFFFFFFF ffffffffffffffff", "%I64X %I64x", UINT64_MAX, UINT64_MAX),
        NARROW("123456789012 -7", "%lld %lli", 123456789012LL, -7LL),
        NARROW("-1", "%I32d", -1),
        NARROW("18446744073709551615 1 2 3", "%Iu %zu %td %jd", SIZE_MAX, std::size_t{1}, std::ptrdiff_t{2},
               std::intmax_t{3}),
        NARROW("17 ff FF", "%o %x %X", 15u, 255u, 255u),
        NARROW("1 2", "%I64d %d", 1LL, 2), // the 64-bit argument is consumed whole
    });
}

TEST(MsFormat, shouldApplyFlagsWidthAndPrecisionToIntegers)
{
    // Precision sets the digits and width pads around them: "%5.3d" of 7 makes 007 and then adds
    // two spaces. A precision of 0 prints no digit at all for the value 0, and the 0x prefix
    // counts toward the width, so "%#07x" leaves five places for 1f.
    ExpectCases({
        NARROW("   42|42   |00042", "%5d|%-5d|%05d", 42, 42, 42),
        NARROW("+42 -42 | 42", "%+d %+d |% d", 42, -42, 42),
        NARROW("-0042", "%05d", -42),
        NARROW("  007|-007", "%5.3d|%.3d", 7, -7),
        NARROW("   42", "%05.0d", 42), // a precision turns the 0 flag off
        NARROW("|    |", "|%.0d%4.0d|", 0, 0),
        NARROW("0x1f 0X1F 0", "%#x %#X %#x", 31u, 31u, 0u),
        NARROW("017 0 00", "%#o %#o %#.2o", 15u, 0u, 0u),
        NARROW("0x0001f", "%#07x", 31u),
        NARROW("42 42", "%u %x", 42u, 0x42u),
        NARROW("+7", "%++d", 7),
        NARROW("42   |", "%-05d|", 42),
    });
}

TEST(MsFormat, shouldTakeWidthAndPrecisionFromArguments)
{
    // Each star takes an int from the arguments before the value itself, the width first and then
    // the precision.
    ExpectCases({
        NARROW("   42", "%*d", 5, 42),
        NARROW("42   |", "%*d|", -5, 42), // a negative width means left-justified
        NARROW("1.50", "%.*f", 2, 1.5),
        NARROW("1.500000", "%.*f", -1, 1.5), // a negative precision counts as none
        NARROW("  abc|", "%*.*s|", 5, 3, "abcdef"),
        NARROW("  007", "%*.*d", 5, 3, 7),
    });
}

TEST(MsFormat, shouldPrintPointersAsSixteenUpperCaseDigits)
{
    // The sixteen digits come from the conversion and not from padding, so a width of 20 adds four
    // spaces.
    ExpectCases({
        NARROW("0000000000001234", "%p", reinterpret_cast<void*>(0x1234)),
        NARROW("0000000000000000", "%p", static_cast<void*>(nullptr)),
        NARROW("00007FFFDEADBEEF", "%p", reinterpret_cast<void*>(0x7FFFDEADBEEFull)),
        NARROW("    000000000000ABCD|", "%20p|", reinterpret_cast<void*>(0xABCD)),
        NARROW("0000000000000001    |", "%-20p|", reinterpret_cast<void*>(1)),
    });
}

TEST(MsFormat, shouldPrintNarrowStringsAndCharacters)
{
    // A null string prints as "(null)", and a precision cuts that text as it would any other:
    // "%.3s" gives "(nu".
    ExpectCases({
        NARROW("abc|abc", "%s|%hs", "abc", "abc"),
        NARROW("  abc|abc  |ab", "%5s|%-5s|%.2s", "abc", "abc", "abc"),
        NARROW("00abc", "%05s", "abc"), // this runtime pads strings with zeros too
        NARROW("(null)|(nu", "%s|%.3s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
        NARROW("x|  y|z  ", "%c|%3c|%-3c", 'x', 'y', 'z'),
        NARROW("\xE9", "%hc", 0xE9),
        NARROW("100%|%s", "%d%%|%%s", 100),
        NARROW("", ""),
    });
    // A precision bounds the read: the argument need not be terminated.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(MsFormatToString("%.3s", unterminated), "abc");
    // "%c" of 0 writes a zero byte and counts it.
    EXPECT_EQ(MsFormatToString("a%cb", 0), std::string("a\0b", 3));
}

TEST(MsFormat, shouldConvertUtf16ArgumentsToTheAnsiCodePage)
{
    // The 8-bit text comes from Windows-1252, where the euro sign is 0x80. Width and precision
    // work as for narrow strings, so "%3.1S" of "abc" is two spaces and an a.
    ExpectCases({
        NARROW("a\xE9\x80", "%ls", u"a\u00E9\u20AC"),
        NARROW("a\xE9\x80", "%S", u"a\u00E9\u20AC"),
        NARROW("a\xE9\x80", "%ws", u"a\u00E9\u20AC"),
        NARROW("  \x9F|\x8A", "%3lc|%C", u'\u0178', u'\u0160'),
        NARROW("ab  |  a", "%-4.2ls|%3.1S", u"abc", u"abc"),
        NARROW("(null)", "%ls", static_cast<const char16_t*>(nullptr)),
        NARROW("\x81", "%ls", u"\u0081"), // undefined in the code page, yet Windows keeps it
    });
}

TEST(MsFormat, shouldFailWhenAUtf16ArgumentHasNoAnsiCharacter)
{
    // One character without an 8-bit form fails the whole call, including the plain text around
    // it; no question mark is put in its place.
    EXPECT_TRUE(NarrowFails("%ls", u"A\u0100"));
    EXPECT_TRUE(NarrowFails("x %S y", u"\u65E5"));
    EXPECT_TRUE(NarrowFails("%lc", u'\u0100'));
    EXPECT_TRUE(NarrowFails("%ls", u"\U0001D11E")); // a surrogate pair has no 8-bit form either
    // Only the characters printed count: a precision that stops before the character succeeds.
    EXPECT_EQ(MsFormatToString("%.1ls", u"A\u0100"), "A");
}

TEST(MsFormatW, shouldPrintWideAndNarrowArguments)
{
    // In a wide format %s and %c take UTF-16 while %S and %C take narrow text, the reverse of the
    // narrow formatter. Narrow arguments are widened through the ANSI code page, so 0x80 becomes
    // the euro sign.
    ExpectCases({
        WIDE(u"abc|abc|abc", u"%s|%ls|%ws", u"abc", u"abc", u"abc"),
        WIDE(u"a\u00E9\u20AC|a\u00E9\u20AC", u"%hs|%S", "a\xE9\x80", "a\xE9\x80"),
        WIDE(u"\u65E5\U0001D11E", u"%s", u"\u65E5\U0001D11E"),
        WIDE(u"  \u65E5|\u20AC|x|\u0100", u"%3c|%hc|%C|%lc", u'\u65E5', 0x80, 'x', u'\u0100'),
        WIDE(u"(null)|(null)", u"%s|%hs", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
        WIDE(u"  ab|ab  ", u"%4.2s|%-4.2hs", u"abc", "abc"),
        WIDE(u"-0042 0x1f FFFFFFFFFFFFFFFF", u"%05d %#x %I64X", -42, 31u, UINT64_MAX),
        WIDE(u"1.500000e+00 0000000000001234", u"%e %p", 1.5, reinterpret_cast<void*>(0x1234)),
        WIDE(u"\u00E9t\u00E9 100%", u"\u00E9t\u00E9 %d%%", 100),
    });
}

TEST(MsFormat, shouldPrintFloatingPointLikeTheMicrosoftRuntime)
{
    // Rounding works on the stored binary value: 2.675 is slightly less than it looks and gives
    // 2.67, while 2.5 is an exact tie and goes to the even 2. For %g the exponent counts after
    // rounding, so 9.9999996 becomes 10. Without a precision %a prints all thirteen hexadecimal
    // digits, even when they are zeros.
    ExpectCases({
        NARROW("1.500000 -1.500000 0.000000", "%f %f %f", 1.5, -1.5, 0.0),
        NARROW("2.67 2 2", "%.2f %.0f %.0f", 2.675, 2.5, 1.5), // the exact binary value, ties to even
        NARROW("1.", "%#.0f", 1.0),
        NARROW("-0.000000", "%f", -0.0),
        NARROW("1.500000e+00 1.5E-10 1e+300", "%e %.1E %.0e", 1.5, 1.5e-10, 1e300),
        NARROW("1.e+00", "%#.0e", 1.0),
        NARROW("1e+15 0.1 100000 1e+06", "%.14g %g %g %g", 1e15, 0.1, 100000.0, 1000000.0),
        NARROW("0.0001 1e-05 1.5E-05", "%g %g %G", 0.0001, 0.00001, 0.000015),
        NARROW("0 10 1.00000", "%g %g %#g", 0.0, 9.9999996, 1.0),
        NARROW("3.14159 3.1 3.141592653589793", "%g %.2g %.16g", std::numbers::pi, std::numbers::pi, std::numbers::pi),
        NARROW("1. 1.e+10", "%#.1g %#.1g", 1.0, 1e10),
        NARROW("0.3333333333", "%.10g", 1.0 / 3.0),
        NARROW("0x1.0000000000000p+0 0X1.8P+1", "%a %.1A", 1.0, 3.0),
        NARROW("0x0.0000000000000p+0 -0x1.00p-1", "%a %.2a", 0.0, -0.5),
        NARROW("0x1.p+0", "%#.0a", 1.0),
        NARROW("+1.50| 1.50|-00001.500|1.5   |", "%+.2f|% .2f|%010.3f|%-6.1f|", 1.5, 1.5, -1.5, 1.5),
        NARROW("1.250000", "%Lf", 1.25L),
        NARROW("1.250000", "%lf", 1.25),
    });
}

TEST(MsFormat, shouldSpellInfinitiesAndNaNsAsTheMicrosoftRuntime)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = DoubleFromBits(0x7FF8000000000000ull);
    const double indeterminate = DoubleFromBits(0xFFF8000000000000ull); // x86's 0/0
    // The top mantissa bit is clear, which marks a signaling NaN; a zero mantissa would make it an
    // infinity, hence the lowest bit.
    const double signaling = DoubleFromBits(0x7FF0000000000001ull);
    // The sign and the quiet bit pick the spelling, and an upper-case conversion raises all of it,
    // so %E of a signaling NaN gives NAN(SNAN).
    ExpectCases({
        NARROW("inf -inf INF +inf", "%f %f %F %+e", inf, -inf, inf, inf),
        NARROW("nan -nan(ind) NAN(SNAN)", "%g %f %E", nan, indeterminate, signaling),
        NARROW("  inf|-inf  |  inf", "%5f|%-6f|%05f", inf, -inf, inf), // no zero padding for words
        NARROW("inf", "%.1f", inf),
    });
}

TEST(MsFormat, shouldNeverUseTheLocaleDecimalMark)
{
    // Locale names differ between systems, so several spellings are tried and the first one
    // installed is used.
    const char* const locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"};
    const char* found = nullptr;
    for (const char* name : locales) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            found = name;
            break;
        }
    }
    // When no name was accepted the locale has not changed, so skipping here leaves nothing to
    // restore.
    if (found == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const std::string text = MsFormatToString("%.2f %g %e", 1.5, 2.5, 3.5);
    // The locale belongs to the whole process. It goes back to "C" before the comparison, so that
    // neither a failure message nor a later test runs with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1.50 2.5 3.500000e+00") << found;
}

// The exact decimal expansion is checked against the C library, which has the same rules
// for finite values; thousands of values cover rounding paths a table would miss.
TEST(MsFormat, forFiniteDoublesShouldMatchTheCLibraryInTheCLocale)
{
    // The fixed seed gives the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(12345);
    std::vector<double> values = {0.0, 0.5, 1.0, 9.5, 99.5, 0.05, 0.15, 1e-5, 123456789.0, DBL_MAX, DBL_MIN,
                                  DBL_TRUE_MIN, 5e-324, 1e22, 1e23, 0.1 + 0.2};
    for (int i = 0; i < 2000; ++i) {
        // Random bits spread the values over the whole exponent range. Infinities and NaNs are
        // dropped because the two libraries spell them differently.
        double v = DoubleFromBits(random());
        if (std::isfinite(v)) {
            values.push_back(v);
        }
        // Bit patterns seldom give everyday numbers, so this adds thousandths from -1000 to 1000:
        // a remainder of 1001500 becomes 1500 and then 1.5.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1000.0);
    }
    const char* const formats[] = {"%f", "%.0f", "%.3f", "%#.0f", "%e", "%.0e", "%.12E", "%g",
                                   "%.1g", "%.14g", "%.17g", "%#g", "%G", "%+12.4f", "%-14.3e|", "%012.5g"};
    // Large enough for the longest text: %f of a value near DBL_MAX has 309 digits before the
    // point.
    char expected[2048];
    int mismatches = 0;
    for (const double v : values) {
        for (const char* format : formats) {
            std::snprintf(expected, sizeof expected, format, v);
            const std::string actual = MsFormatToString(format, v);
            // Only the first ten mismatches are printed, but all are counted, so the final check
            // still fails with the full number.
            if (actual != expected && ++mismatches <= 10) {
                ADD_FAILURE() << format << " of " << std::hexfloat << v << ": " << actual << " != " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(MsFormat, forIntegerFlagCombinationsShouldMatchTheCLibrary)
{
    // 11 flag sets, 3 widths, 3 precisions, 5 conversions and 8 values make 3960 comparisons.
    const char* const flags[] = {"", "-", "+", " ", "#", "0", "-+", "+0", " 0", "#0", "-#"};
    const char* const sizes[] = {"", "7", "12"};
    const char* const precisions[] = {"", ".0", ".4"};
    const char conversions[] = {'d', 'u', 'o', 'x', 'X'};
    const long long values[] = {0, 1, -1, 42, -42, 123456, INT_MIN, INT_MAX};
    char format[32];
    char expected[64];
    for (const char* flag : flags) {
        for (const char* width : sizes) {
            for (const char* precision : precisions) {
                for (const char conversion : conversions) {
                    // Builds the format itself: "%%" leaves one percent sign, so "-", "7", ".4"
                    // and 'd' give "[%-7.4d]". The brackets make leading and trailing spaces
                    // visible in a failure.
                    std::snprintf(format, sizeof format, "[%%%s%s%s%c]", flag, width, precision, conversion);
                    for (const long long value : values) {
                        // Both formatters have to receive an int, because none of the formats has
                        // a size prefix; each listed value fits in one.
                        const int v = static_cast<int>(value);
                        std::snprintf(expected, sizeof expected, format, v);
                        EXPECT_EQ(MsFormatToString(format, v), expected) << format << " " << v;
                    }
                }
            }
        }
    }
}

TEST(MsFormat, shouldPadHugePrecisionsWithZeros)
{
    const std::string text = MsFormatToString("%.3000f", 1.0);
    // One digit, the point and 3000 decimals make 3002 characters.
    ASSERT_EQ(text.size(), 3002u);
    EXPECT_EQ(text.substr(0, 4), "1.00");
    // The search starts at index 2, behind "1.", so finding nothing means that each decimal is a
    // zero.
    EXPECT_EQ(text.find_first_not_of('0', 2), std::string::npos);
    // The smallest double is 2^-1074, which has exactly 1074 decimals, so this precision shows its
    // last digit without rounding.
    const std::string exact = MsFormatToString("%.1074f", DBL_TRUE_MIN);
    EXPECT_EQ(exact.substr(exact.size() - 5), "65625"); // 2^-1074 ends in ...65625
    const std::string scientific = MsFormatToString("%.1200e", 1.0);
    // "1." and 1200 decimals and "e+00" make 2 + 1200 + 4 = 1206 characters; the last ten are
    // checked below.
    ASSERT_EQ(scientific.size(), 1206u);
    EXPECT_EQ(scientific.substr(1196), "000000e+00");
    // A double has thirteen hexadecimal digits after the point, and the seven more asked for are
    // filled with zeros.
    EXPECT_EQ(MsFormatToString("%.20a", 1.0), "0x1.00000000000000000000p+0");
}

TEST(MsFormat, shouldRejectFormatsItCannotPrint)
{
    int written = 0;
    EXPECT_TRUE(NarrowFails("%n", &written));
    // Besides failing, %n must not store a count through the pointer.
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(NarrowFails("%y", 1));
    EXPECT_TRUE(NarrowFails("abc%"));
    EXPECT_TRUE(NarrowFails("abc%5"));
    // 2147483648 is one more than an int can hold, so the width is refused and does not wrap to a
    // negative number.
    EXPECT_TRUE(NarrowFails("%2147483648d", 1));
    EXPECT_TRUE(NarrowFails("%.2147483648d", 1));
    EXPECT_TRUE(NarrowFails("%2147483647d%2147483647d", 1, 2)); // longer than an int can report
    EXPECT_TRUE(WideFails(u"%n", &written));
    EXPECT_TRUE(WideFails(u"%"));
    // A length just under the int limit is still reported, which shows that the refusals above
    // come from overflow and not from a smaller cap.
    EXPECT_EQ(MsFormatArgsCount("%2147483646d", 1), 2147483646);
}

TEST(MsFormat, shouldReportTruncationLikeVsnprintf)
{
    // The count given to the call can be smaller than the real buffer, so writing past it would
    // show up as a missing '#'.
    struct Case {
        std::size_t count;
        int result;
        std::string buffer; // what the call leaves, the sentinel '#' marking untouched bytes
    };
    // The terminator is added only when there is room: a count of 6 holds "hello" and its zero, a
    // count of 5 holds the letters alone and still returns 5. Below that the call returns -1 but
    // keeps the characters that fitted.
    const Case cases[] = {
        {10, 5, std::string("hello\0####", 10)}, // fits with room for the terminator
        {6, 5, std::string("hello\0####", 10)},
        {5, 5, "hello#####"}, // fits exactly: no terminator
        {4, -1, "hell######"},
        {0, -1, "##########"},
    };
    for (const Case& c : cases) {
        char buffer[10];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(MsFormatArgs(buffer, c.count, "%s", "hello"), c.result) << c.count;
        EXPECT_EQ(std::string(buffer, sizeof buffer), c.buffer) << c.count;
    }
    // Empty text needs no room, so a null buffer with a count of 0 is a success and not a
    // truncation.
    EXPECT_EQ(MsFormatArgs(nullptr, 0, ""), 0);
}

TEST(MsFormatW, shouldReportTruncationLikeVsnwprintf)
{
    // MsFormatW takes a va_list, so this variadic lambda collects the arguments for it.
    auto print = [](char16_t* buffer, std::size_t count, const char16_t* format, ...) {
        va_list args;
        va_start(args, format);
        const int n = MsFormatW(buffer, count, format, args);
        va_end(args);
        return n;
    };
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(print(buffer, 8, u"%d-%s", 12, u"ab"), 5);
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"12-ab\0##", 8));
    // The buffer is deliberately not refilled. Only "98-" is written, and "ab", the zero and the
    // two marks stay from the first call, which shows that a truncated print adds no terminator.
    EXPECT_EQ(print(buffer, 3, u"%d-%s", 98, u"cd"), -1);
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"98-ab\0##", 8));
}

TEST(MsFormat, shouldMeasureTheTextItPrints)
{
    const char* const long_text = "0123456789012345678901234567890123456789012345678901234567890123456789"
                                  "0123456789012345678901234567890123456789012345678901234567890123456789"
                                  "0123456789012345678901234567890123456789012345678901234567890123456789"
                                  "0123456789012345678901234567890123456789012345678901234567890123456789";
    // Longer than the first-pass buffer of the string conveniences.
    const std::string text = MsFormatToString("%s|%s|%d", long_text, long_text, 7);
    EXPECT_EQ(text, std::string(long_text) + "|" + long_text + "|7");
    EXPECT_EQ(MsFormatToString("%300d", 1).size(), 300u);
    // The width fills 300 characters and the bar after it makes 301.
    EXPECT_EQ(MsFormatToWString(u"%-300d|", 1).size(), 301u);
}

namespace {

// Measures, then prints with the same va_list and no va_copy: the formatter must leave
// the caller's list untouched.
std::string MeasureThenPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = MsFormatCount(format, args);
    // A failed count of -1 must not be cast to a size, where it would become a huge length, so it
    // is turned into 0.
    std::string text(static_cast<std::size_t>(count < 0 ? 0 : count), '\0');
    // The extra 1 is for the terminator, which lands on the zero that std::string already keeps
    // behind its last character.
    const int printed = MsFormat(text.data(), text.size() + 1, format, args);
    va_end(args);
    return printed == count ? text : "mismatch";
}

// The detour a narrow caller takes when a UTF-16 argument has no 8-bit form: print wide
// with the widened format and the same arguments.
std::u16string Detour(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string text;
    // The narrow count works as the test for whether the detour is needed. When the narrow format
    // would succeed, the result stays empty, so a caller that expects text also proves that the
    // narrow form failed.
    if (MsFormatCount(format, args) < 0) {
        // The format has to be widened first, because a plain %s would otherwise read the narrow
        // argument as UTF-16.
        text = MsFormatToWStringV(MsWidenFormat(format).c_str(), args);
    }
    va_end(args);
    return text;
}

} // namespace

TEST(MsFormat, shouldLeaveTheCallersArgumentListUnconsumed)
{
    // A pointer, an int, a 64-bit integer and a double are mixed so that a second pass starting at
    // the wrong argument could not print the same text. 0.25 is an exact tie and rounds to the
    // even 0.2.
    EXPECT_EQ(MeasureThenPrint("%s=%d %I64u %.1f", "key", 5, 6ULL, 0.25), "key=5 6 0.2");
}

TEST(MsWidenFormat, shouldGiveStringConversionsAnExplicitSize)
{
    // Plain conversions get the size they have in a narrow format: %s becomes %hs and %S becomes
    // %ls, with the same for characters. Flags, width and precision are kept, and conversions that
    // already name a size stay as they are.
    EXPECT_EQ(MsWidenFormat("%%s %s %-5S %c %.2C %ls %hs %ws %I64d %5.1f %%"),
              u"%%s %hs %-5ls %hc %.2lc %ls %hs %ws %I64d %5.1f %%");
    // Literal text goes through the ANSI code page, so the byte 0xE9 becomes U+00E9.
    EXPECT_EQ(MsWidenFormat("caf\xE9 %d"), u"caf\u00E9 %d");
    EXPECT_EQ(MsWidenFormat(""), u"");
}

TEST(MsWidenFormat, shouldLetTheWideDetourPrintTheSameArguments)
{
    // U+0100 has no 8-bit form, which makes the narrow count fail and sends this call down the
    // wide path. "%-4S" still pads there, to one character and three spaces.
    EXPECT_EQ(Detour("%%s %s %-4S| %c %ls", "x\xE9", u"\u0100", 'c', u"\u65E5"),
              u"%s x\u00E9 \u0100   | c \u65E5");
}
