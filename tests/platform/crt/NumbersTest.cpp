/*
 * Checks the number parsers against C library behaviour with fixed widths: 32-bit and 64-bit
 * integers, doubles, and their UTF-16 variants. Most tests watch three results together: the
 * value, the end pointer and errno. As errno is shared by the whole thread, the tests clear it
 * before the calls whose effect on it they check. The last fixture switches the process to a
 * locale with a decimal comma and puts the "C" locale back afterwards.
 */
#include "platform/crt/Numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace platform;

namespace {

// One row serves both the signed and the unsigned parser, so the value is held in a long long,
// which is wide enough for INT32_MIN and UINT32_MAX alike.
struct IntCase {
    const char* text;
    int base;
    long long value;
    int consumed; // characters up to *end
    bool range;   // errno == ERANGE
};

} // namespace

TEST(StrToL32, shouldParseWithTheRangeOfA32BitLong)
{
    // The consumed count includes skipped white space and the sign: two spaces, a tab, '-' and
    // "42" make 6. On overflow the value clamps, but the remaining digits are still consumed,
    // hence 23 for the long row of nines.
    const IntCase cases[] = {
        {"123", 10, 123, 3, false},
        {"  \t-42xyz", 10, -42, 6, false},
        {"+7", 10, 7, 2, false},
        {"2147483647", 10, INT32_MAX, 10, false},
        {"2147483648", 10, INT32_MAX, 10, true},
        {"-2147483648", 10, INT32_MIN, 11, false},
        {"-2147483649", 10, INT32_MIN, 11, true},
        {"99999999999999999999999", 10, INT32_MAX, 23, true},
        {"0x1F", 0, 31, 4, false},
        {"0X1f", 16, 31, 4, false},
        {"1f", 16, 31, 2, false},
        {"017", 0, 15, 3, false},
        {"08", 0, 0, 1, false},   // octal stops at 8
        {"0x", 16, 0, 1, false},  // the "0" is the number, "x" is left
        {"0xg", 0, 0, 1, false},
        {"zZ", 36, 35 * 36 + 35, 2, false},
        {"101", 2, 5, 3, false},
        {"-0x80000000", 16, INT32_MIN, 11, false},
        {"", 10, 0, 0, false},
        {"   ", 10, 0, 0, false}, // no digits: end stays at the start
        {"-", 10, 0, 0, false},
        {"+-1", 10, 0, 0, false},
        {"\xA0" "1", 10, 0, 0, false}, // only C-locale white space is skipped
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each row, or an ERANGE left by an earlier overflow would be counted against
        // this one.
        errno = 0;
        char* end = nullptr;
        EXPECT_EQ(StrToL32(c.text, &end, c.base), c.value);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
}

TEST(StrToUL32, shouldParseWithTheRangeOfA32BitUnsignedLong)
{
    // A minus sign is accepted, and the range check applies to the magnitude before negation. So
    // "-4294967295" fits and gives 2^32 - 4294967295 = 1, while "-4294967296" is already too large
    // and clamps to UINT32_MAX.
    const IntCase cases[] = {
        {"4294967295", 10, UINT32_MAX, 10, false},
        {"4294967296", 10, UINT32_MAX, 10, true},
        {"0xFFFFFFFF", 0, UINT32_MAX, 10, false},
        {"0x100000000", 0, UINT32_MAX, 11, true},
        {"-1", 10, UINT32_MAX, 2, false}, // negated modulo 2^32, as the C function does
        {"-4294967295", 10, 1, 11, false},
        {"-4294967296", 10, UINT32_MAX, 11, true},
        {" 12ab", 10, 12, 3, false},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        errno = 0;
        char* end = nullptr;
        EXPECT_EQ(StrToUL32(c.text, &end, c.base), static_cast<std::uint32_t>(c.value));
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
}

TEST(StrToI64, shouldParseSixtyFourBitValues)
{
    // Both limits are parsed before errno is looked at, which proves that reaching a limit exactly
    // is not reported as overflow.
    errno = 0;
    EXPECT_EQ(StrToI64("9223372036854775807", nullptr, 10), INT64_MAX);
    EXPECT_EQ(StrToI64("-9223372036854775808", nullptr, 10), INT64_MIN);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(StrToI64("9223372036854775808", nullptr, 10), INT64_MAX);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(StrToI64("-9223372036854775809", nullptr, 10), INT64_MIN);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(StrToI64("0x7fffffffffffffff", nullptr, 0), INT64_MAX);
    EXPECT_EQ(StrToUI64("18446744073709551615", nullptr, 10), UINT64_MAX);
    // Negation wraps modulo 2^64 and is no range error, as the errno check that follows confirms.
    EXPECT_EQ(StrToUI64("-1", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(StrToUI64("18446744073709551616", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(errno, ERANGE);
}

TEST(StrToL32, forABadBaseShouldFailWithEinval)
{
    // Valid bases are 0 and 2 to 36, so 1 and 37 lie right next to the allowed range. The end
    // pointer must still be written, and it points at the start of the text.
    for (const int base : {-1, 1, 37}) {
        errno = 0;
        char* end = nullptr;
        const char* text = "12";
        EXPECT_EQ(StrToL32(text, &end, base), 0);
        EXPECT_EQ(end, text);
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(StrToL32W, shouldParseUtf16Text)
{
    const char16_t* text = u"\u3000 -0x1Fz";
    const char16_t* end = nullptr;
    errno = 0;
    EXPECT_EQ(StrToL32W(text, &end, 0), -31);
    // The ideographic space, the plain space, '-', "0x" and "1F" make 7 units; 'z' is not a hex
    // digit and ends the number.
    EXPECT_EQ(end - text, 7);
    EXPECT_EQ(StrToUL32W(u"4294967296", &end, 10), UINT32_MAX);
    EXPECT_EQ(errno, ERANGE);
    const char16_t* fullWidth = u"\uFF11"; // only ASCII digits count
    EXPECT_EQ(StrToL32W(fullWidth, &end, 10), 0);
    EXPECT_EQ(end, fullWidth);
}

TEST(AToI, shouldClampWithoutReportingARangeError)
{
    // Checked once after all the calls: the clamped results must leave errno at 0, unlike
    // StrToL32.
    errno = 0;
    EXPECT_EQ(AToI(" 42abc"), 42);
    EXPECT_EQ(AToI("99999999999"), INT32_MAX);
    EXPECT_EQ(AToI("-99999999999"), INT32_MIN);
    EXPECT_EQ(AToI("0x10"), 0); // always base 10
    EXPECT_EQ(AToI("junk"), 0);
    EXPECT_EQ(errno, 0);
}

TEST(StrToD, shouldReadADotAsTheDecimalMark)
{
    struct Case {
        const char* text;
        double value;
        int consumed;
    };
    // An incomplete tail is given back: in "1e" the exponent has no digits, so only the "1" is
    // consumed. "0x1p3" is a hexadecimal float, 1 * 2^3 = 8. "+.e1" has no digit before the
    // exponent, so nothing is consumed at all.
    const Case cases[] = {
        {"1.5", 1.5, 3},
        {"1,5", 1.0, 1},
        {"  -2.5e3x", -2500.0, 8},
        {".25", 0.25, 3},
        {"5.", 5.0, 2},
        {"1e", 1.0, 1},
        {"0x1p3", 8.0, 5},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"+.e1", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char* end = nullptr;
        // Exact comparison works here because each value in the table has an exact binary
        // representation.
        EXPECT_EQ(StrToD(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.consumed);
    }
    EXPECT_EQ(AToF("3.75 m"), 3.75);
    EXPECT_TRUE(std::isinf(StrToD("inf", nullptr)));
    EXPECT_TRUE(std::isnan(StrToD("nan", nullptr)));
}

TEST(StrToD, forOverflowShouldReturnHugeValWithErange)
{
    errno = 0;
    // The largest double is about 1.8e308, so 1e400 overflows; the sign survives in the negative
    // case below.
    EXPECT_EQ(StrToD("1e400", nullptr), HUGE_VAL);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(StrToD("-1e400", nullptr), -HUGE_VAL);
    EXPECT_EQ(errno, ERANGE);
}

TEST(StrToDW, shouldParseUtf16TextUpToTheFirstForeignCharacter)
{
    const char16_t* text = u"\u00A0 3.25\u20AC";
    const char16_t* end = nullptr;
    EXPECT_EQ(StrToDW(text, &end), 3.25);
    // The no-break space, the plain space and the four characters of "3.25" make 6 units.
    EXPECT_EQ(end - text, 6);
    const char16_t* none = u"\u20AC1";
    EXPECT_EQ(StrToDW(none, &end), 0.0);
    EXPECT_EQ(end, none);
}

// The player's language may bring a locale with a decimal comma; parsing must not follow it.
class StrToDUnderACommaLocale : public testing::Test {
protected:
    void SetUp() override
    {
        // Locale names differ between systems. A failed setlocale returns null and changes
        // nothing, so the loop can simply try the next name.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                return;
            }
        }
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The locale is process-wide, so it would leak into later tests if it were not reset. This
    // also runs after a skipped SetUp.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(StrToDUnderACommaLocale, shouldStillReadADot)
{
    // Without a real decimal comma in force the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    char* end = nullptr;
    const char* text = "1.5";
    EXPECT_EQ(StrToD(text, &end), 1.5);
    // All three characters must be consumed; a parser that followed the locale would stop after
    // the "1".
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(AToF("2.75"), 2.75);
    EXPECT_EQ(StrToDW(u"0.5", nullptr), 0.5);
}
