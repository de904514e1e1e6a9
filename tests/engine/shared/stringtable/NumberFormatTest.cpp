/*
 * Checks how numbers become text under the installed language grammar, which supplies the
 * separators, group size and padding. The fixture tests run with an English grammar and change its
 * fields where a case needs it. Later tests remove the grammar to show that formatting then gives
 * empty text, and cover the negative format and the power function, which need no fixture.
 */
#include "engine/shared/stringtable/NumberFormat.h"

#include <climits>

#include "StringTableFixture.h"

namespace {

using namespace stringtable_test;

class NumberFormat : public TextFixture {};

struct FloatCase {
    double value;
    std::uint16_t decimals;
    std::uint32_t flags;
    const char16_t* expected;
};

TEST_F(NumberFormat, formatsFloatsByTheLanguageRules)
{
    // Flag 1 groups the digits and flag 2 drops trailing zeros, so 1234.5 with two decimals is
    // "1,234.50" under 1 and "1,234.5" under 3. Halves round away from zero: 2.5 gives 3 and
    // -12.25 gives -12.3. A count of 21 decimals is refused with empty text.
    const FloatCase cases[] = {
        {1234.5, 2, 1, u"1,234.50"},   {1234.5, 2, 3, u"1,234.5"}, {2.5, 0, 1, u"3"},
        {0.4999, 0, 0, u"1"},          {0.4, 0, 1, u"0"},          {-0.4, 0, 1, u"-0"},
        {7, 2, 3, u"7"},               {0.5, 2, 1, u"0.50"},       {1234567.0, 0, 1, u"1,234,567"},
        {1234567.0, 0, 0, u"1234567"}, {-12.25, 1, 0, u"-12.3"},   {1, 21, 0, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(W(FormatFloat(c.value, c.decimals, 0xFFFF, c.flags)), std::u16string(c.expected))
            << c.value << " decimals " << c.decimals << " flags " << c.flags;
    }
}

struct NumberIntCase {
    std::uint64_t value;
    bool isSigned;
    std::uint16_t radix;
    std::uint32_t flags;
    const char16_t* expected;
};

TEST_F(NumberFormat, formatsIntegersByTheLanguageRules)
{
    // The 0x prefix appears on 255 but not on -255. INT64_MIN matters because its magnitude does
    // not fit a signed 64-bit integer. A radix of 0xFFFF comes out as decimal here.
    const NumberIntCase cases[] = {
        {255, true, 16, 0, u"0xFF"},
        {static_cast<std::uint64_t>(-255), true, 16, 0, u"-FF"},
        {0, true, 10, 1, u"0"},
        {static_cast<std::uint64_t>(INT64_MIN), true, 10, 0, u"-9223372036854775808"},
        {UINT64_MAX, false, 10, 0, u"18446744073709551615"},
        {UINT64_MAX, false, 10, 1, u"18,446,744,073,709,551,615"},
        {1000, true, 0xFFFF, 1, u"1,000"},
        {5, true, 1, 0, u""},  // radix below 2
        {5, true, 17, 0, u""}, // fewer digit characters than the radix
        {5, true, 2, 0, u"101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(W(FormatInteger(c.value, c.isSigned, c.radix, c.flags)), std::u16string(c.expected))
            << c.value << " radix " << c.radix;
    }
}

TEST_F(NumberFormat, padsToTheMinimumDigitCount)
{
    english.padToMinimum = true;
    english.minimumDigits = 4;
    EXPECT_EQ(W(FormatInteger(7, true, 10, 0)), u"0007");
    // The padding zeros count as digits for grouping, so the separator falls among them.
    EXPECT_EQ(W(FormatInteger(7, true, 10, 1)), u"0,007");
}

TEST_F(NumberFormat, givesTheEmptyTextWhenTheWorkAreaOverflows)
{
    // With a group size of 1, the 20 digits need 19 separators of five characters, 115 characters
    // in all, which is more than the work area holds.
    english.groupSeparator = u"<sep>";
    english.groupSize = 1;
    EXPECT_EQ(W(FormatInteger(UINT64_MAX, false, 10, 1)), u"");
    EXPECT_EQ(W(FormatInteger(UINT64_MAX, false, 2, 0)), u""); // 64 binary digits do not fit in 62
    // This value is 62 one bits, the longest binary text that still fits.
    EXPECT_EQ(W(FormatInteger(0x3FFFFFFFFFFFFFFFull, false, 2, 0)).size(), 62u);
}

TEST_F(NumberFormat, infiniteAndNanValuesStayInsideTheWorkArea)
{
    // An infinite value never completes and runs out of room; NaN compares false against the
    // ceiling of 1 and its digits convert to the x86 "indefinite" value, whose low word is 0.
    EXPECT_EQ(W(FormatFloat(1.0 / 0.0, 2, 0xFFFF, 1)), u"");
    EXPECT_EQ(W(FormatFloat(0.0 / 0.0, 2, 0xFFFF, 1)), u"0.00");
}

TEST(NumberFormatWithoutGrammar, givesTheEmptyText)
{
    LanguageGrammar::Uninstall();
    EXPECT_EQ(W(FormatInteger(5, true, 10, 0)), u"");
    EXPECT_EQ(W(FormatFloat(5, 0, 0xFFFF, 0)), u"");
    LanguageGrammar::Install(nullptr); // holder set, no record: every accessor fails
    EXPECT_EQ(W(FormatInteger(5, true, 10, 0)), u"");
    // The grammar is global, so it is removed again before other tests run.
    LanguageGrammar::Uninstall();
}

struct NegativeCase {
    const char16_t* format;
    const char16_t* expected;
};

// The negative format is archive data: anything but one string conversion (and "%%") falls
// back to a plain minus sign instead of reaching a printf.
TEST(NegativeFormat, acceptsOnlyOneStringConversion)
{
    const NegativeCase cases[] = {
        {u"-%s", u"-42"},  {u"(%ls)", u"(42)"}, {u"%s%%", u"42%"}, {u"%s %s", u"-42"}, {u"%d", u"-42"},
        {u"%n%s", u"-42"}, {u"", u"-42"},       {u"%", u"-42"},    {u"%l", u"-42"},    {u"x%sy", u"x42y"},
    };
    // The element must be taken by reference, since the index in the message comes from its
    // address within the array.
    for (const auto& c : cases) {
        EXPECT_EQ(W(ApplyNegativeFormat(RefWString(c.format), u"42", 2)), std::u16string(c.expected))
            << "format index " << (&c - cases);
    }
}

TEST(RaiseToPower, handlesNegativeAndZeroExponents)
{
    EXPECT_DOUBLE_EQ(RaiseToPower(10, 0), 1);
    EXPECT_DOUBLE_EQ(RaiseToPower(10, 3), 1000);
    // A negative exponent gives the reciprocal: 2 to the power -2 is 1/4.
    EXPECT_DOUBLE_EQ(RaiseToPower(2, -2), 0.25);
    EXPECT_DOUBLE_EQ(RaiseToPower(16, 5), 1048576);
}

} // namespace
