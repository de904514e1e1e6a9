/*
 * Turns integers and doubles into text by producing digits from the lowest place upward and
 * storing them from the end of a fixed work area towards its start. A formatter first takes a
 * snapshot of the language rules, then loops over the digits, putting in separators and the
 * decimal point as it passes their places. The finished stretch goes to a common last step that
 * adds the hexadecimal prefix or the negative form. Unusable rules, or a text that outgrows the
 * area, give an empty text and not a cut one.
 */
#include "engine/shared/stringtable/NumberFormat.h"

#include <cmath>

#include "engine/shared/stringtable/LanguageGrammar.h"

namespace numberformat_detail {

constexpr std::uint32_t kWorkSize = 63;
// Writing starts at this index and moves down; index 0 is never written, which leaves room for 62
// characters.
constexpr std::uint32_t kLast = 62;

// One call's copy of the record's rules. A getter that fails leaves its field at the default given
// here.
struct Rules {
    std::uint16_t radix = 0;
    std::uint16_t minimumDigits = 0;
    bool pad = false;
    std::uint16_t groupSize = 0;
    RefWString digits;
    RefWString decimalPoint;
    RefWString separator;
    RefWString negativeFormat;
};

// The common checks; false gives the empty text.
bool LoadRules(Rules& rules, std::uint16_t radix)
{
    if (!LanguageGrammar::IsLoaded()) return false;
    rules.radix = radix;
    if (radix == 0xFFFF) LanguageGrammar::GetDefaultRadix(rules.radix);
    LanguageGrammar::GetMinimumDigits(rules.minimumDigits);
    LanguageGrammar::GetPadToMinimum(rules.pad);
    LanguageGrammar::GetGroupSize(rules.groupSize);
    LanguageGrammar::GetDigits(rules.digits);
    LanguageGrammar::GetDecimalPoint(rules.decimalPoint);
    LanguageGrammar::GetGroupSeparator(rules.separator);
    LanguageGrammar::GetNegativeFormat(rules.negativeFormat);
    // Radix 0 would divide by zero and radix 1 would never use up a value. 0xFFFF is still here
    // when the default radix could not be read or is itself 0xFFFF.
    if (rules.radix < 2 || rules.radix == 0xFFFF) return false;
    // A digit value serves as an index into digits, so there must be a character for every value
    // below the radix.
    return rules.digits.Length() >= rules.radix;
}

// Writes text right to left below position; false when it does not fit (position 0 is
// never written).
bool WriteBackwards(char16_t* work, std::uint32_t& position, const RefWString& text)
{
    for (std::uint32_t k = text.Length(); k > 0; --k) {
        if (position == 0) return false;
        work[position--] = text[k - 1];
    }
    return true;
}

RefWString Finish(const Rules& rules, const char16_t* work, std::uint32_t position, bool negative)
{
    // position is the next free slot: after three digits it is 59, and the text is the 3
    // characters from 60 to 62.
    const char16_t* digits = work + position + 1;
    const std::uint32_t length = kLast - position;
    if (negative) return ApplyNegativeFormat(rules.negativeFormat, digits, length);
    if (rules.radix == 16) {
        RefWString out(u"0x");
        out.Append(digits, length);
        return out;
    }
    return RefWString::FromChars(digits, length);
}

} // namespace numberformat_detail

using namespace numberformat_detail;

double RaiseToPower(double base, int exponent)
{
    // The unsigned subtraction also gives the magnitude of INT_MIN, which no int can hold.
    std::uint32_t bits = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
    double result = 1.0;
    double square = base;
    // The loop walks the bits of the exponent: for 5, binary 101, the result takes in base and
    // then base to the 4th.
    while (bits != 0) {
        if ((bits & 1) != 0) result *= square;
        square *= square;
        bits >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

RefWString ApplyNegativeFormat(const RefWString& format, const char16_t* digits, std::uint32_t length)
{
    // The format comes from data: only "%s"/"%ls" (exactly once) and "%%" are accepted, and
    // the substitution is done here, never by a printf that would trust the format.
    const char16_t* f = format.CStr();
    const std::uint32_t n = format.Length();
    int stringCount = 0;
    bool valid = true;
    for (std::uint32_t i = 0; i < n && valid; ++i) {
        if (f[i] != u'%') continue;
        if (i + 1 < n && f[i + 1] == u'%') {
            ++i;
        } else if (i + 1 < n && f[i + 1] == u's') {
            ++stringCount;
            ++i;
        } else if (i + 2 < n && f[i + 1] == u'l' && f[i + 2] == u's') {
            ++stringCount;
            i += 2;
        } else {
            valid = false;
        }
    }
    RefWString out;
    if (!valid || stringCount != 1) {
        out = u"-";
        out.Append(digits, length);
        return out;
    }
    // The pass above proved that each "%" is followed by "%", "s" or "ls", so reading f[i + 1]
    // stays inside the format. "(%s)" with the digits 12 gives "(12)".
    for (std::uint32_t i = 0; i < n; ++i) {
        if (f[i] != u'%') {
            std::uint32_t start = i;
            while (i < n && f[i] != u'%') ++i;
            out.Append(f + start, i - start);
            // The loop's own ++i then lands on the "%" that ended the run.
            --i;
            continue;
        }
        if (f[i + 1] == u'%') {
            out.Append(u"%", 1);
            ++i;
        } else {
            out.Append(digits, length);
            i += f[i + 1] == u'l' ? 2 : 1;
        }
    }
    return out;
}

RefWString FormatFloat(double value, std::uint16_t decimals, std::uint16_t radix, std::uint32_t formatFlags)
{
    Rules rules;
    if (!LoadRules(rules, radix) || decimals > 20) return RefWString();
    const double base = rules.radix;
    const double x = std::fabs(value);
    const double unit = RaiseToPower(base, -static_cast<int>(decimals));
    // Half a unit of the last place makes the later truncation round: 2.678 with 2 decimals
    // becomes 2.6832 and prints as 2.68.
    double r = x + unit / 2 + static_cast<double>(0.0002f);
    // At least 1, so that a value such as 0.25 still gets its digit before the point. A NaN fails
    // the comparison and takes 1 too, which lets the loop end.
    const double ceiling = r > 1.0 ? r : 1.0;
    int j = -static_cast<int>(decimals);
    double place = RaiseToPower(base, j);
    std::uint32_t count = 0;
    std::uint32_t position = kLast;
    char16_t work[kWorkSize];
    bool written = false;
    for (;;) {
        const double scaled = RaiseToPower(base, -j) * r;
        // Out-of-range conversions give the x86 "integer indefinite" value.
        const std::int64_t p = (scaled > -9.2233720368547758e18 && scaled < 9.2233720368547758e18)
                                   ? static_cast<std::int64_t>(scaled)
                                   : INT64_MIN;
        const std::uint32_t digit = static_cast<std::uint32_t>(p) % rules.radix;
        r -= digit * place;
        place *= base;
        ++j;
        ++count;
        const char16_t c = rules.digits[digit];
        // A dropped zero also skips the decimal point step below: 2.00 loses both zeros and the
        // point and prints as 2. Digits before the point have j above 0 here, so 10 keeps its
        // zero.
        if ((formatFlags & kFormatDropTrailingZeros) != 0 && j <= 0 && !written && c == u'0') continue;
        work[position--] = c;
        written = true;
        // Tested before a separator is written, so none can stand in front of the highest digit.
        if (place > ceiling && (!rules.pad || count >= rules.minimumDigits)) break;
        if (position == 0) return RefWString();
        if ((formatFlags & kFormatGroupDigits) != 0 && j > 0 && rules.groupSize >= 1 && j % rules.groupSize == 0) {
            if (!WriteBackwards(work, position, rules.separator)) return RefWString();
        }
        if (j == 0 && !WriteBackwards(work, position, rules.decimalPoint)) return RefWString();
        if (position == 0) return RefWString();
    }
    return Finish(rules, work, position, value < 0);
}

RefWString FormatInteger(std::uint64_t value, bool isSigned, std::uint16_t radix, std::uint32_t formatFlags)
{
    Rules rules;
    if (!LoadRules(rules, radix)) return RefWString();
    bool negative = false;
    if (isSigned && static_cast<std::int64_t>(value) < 0) {
        negative = true;
        // Unsigned negation also holds for the lowest int64, whose magnitude does not fit an
        // int64.
        value = 0 - value;
    }
    std::uint32_t j = 0;
    std::uint32_t count = 0;
    std::uint32_t position = kLast;
    char16_t work[kWorkSize];
    // A digit is written before the test, so 0 gives one digit. With groups of 3, 1234567 gets a
    // separator after 7, 6, 5 and another after 4, 3, 2; with padding to 3 digits, 7 becomes 007.
    for (;;) {
        const std::uint32_t digit = static_cast<std::uint32_t>(value % rules.radix);
        value /= rules.radix;
        ++count;
        ++j;
        work[position--] = rules.digits[digit];
        if (value == 0 && (!rules.pad || count >= rules.minimumDigits)) break;
        if (position == 0) return RefWString();
        if ((formatFlags & kFormatGroupDigits) != 0 && rules.groupSize >= 1 && j % rules.groupSize == 0) {
            if (!WriteBackwards(work, position, rules.separator)) return RefWString();
            // The separator may have used slot 1, which leaves none for the digit still to come.
            if (position == 0) return RefWString();
        }
    }
    return Finish(rules, work, position, negative);
}
