// Formatting into strings and conversion between the two widths.

#include <string>

#include <gtest/gtest.h>

#include "core/string/RefString.h"

namespace {

// Takes the text through GetView, so a comparison covers exactly the stored length and keeps
// non-ASCII bytes such as E9 unchanged.
std::string RefStringBytes(const RefString& s)
{
    return std::string(s.GetView());
}

} // namespace

// ---- Narrow formatting ----

TEST(RefStringFormat, fromFormatShouldGiveAnExactSizeBlock)
{
    RefString s = RefString::FromFormat("%d", 7);
    EXPECT_EQ(RefStringBytes(s), "7");
    // One digit plus the terminator makes 2; the growth rule would have given 4 for one character.
    EXPECT_EQ(s.Capacity(), 2u);
}

TEST(RefStringFormat, emptyResultShouldShareTheEmptyBlock)
{
    RefString s = "old";
    EXPECT_EQ(s.Format(""), 0);
    // Pointers are compared here, not texts: an empty result has to let go of the old block and
    // take the shared one, not keep a private block of length 0.
    EXPECT_EQ(s.CStr(), RefString().CStr());
    EXPECT_EQ(RefString::FromFormat("%s", "").CStr(), RefString().CStr());
}

TEST(RefStringFormat, formatShouldReplaceTheTextAndReturnItsLength)
{
    RefString s = "old";
    // The second reference forbids Format to write into the old block, so holder must still read
    // "old" at the end.
    RefString holder = s;
    // 2.5 with "%05.1f" is padded to the five characters 002.5, and 2^40 has 13 digits, so the
    // length is 1 + 1 + 5 + 1 + 13 = 21.
    EXPECT_EQ(s.Format("%hs-%05.1f-%I64u", "x", 2.5, static_cast<unsigned long long>(1) << 40), 21);
    EXPECT_EQ(RefStringBytes(s), "x-002.5-1099511627776");
    EXPECT_EQ(RefStringBytes(holder), "old");
}

TEST(RefStringFormat, appendFormatShouldAppendTheFormattedText)
{
    RefString s = "n=";
    s.AppendFormat("%d,%s", 42, "y");
    EXPECT_EQ(RefStringBytes(s), "n=42,y");
    // Appending to a default string starts from the shared empty block, which must not be written
    // to.
    RefString empty;
    empty.AppendFormat("%c", 'q');
    EXPECT_EQ(RefStringBytes(empty), "q");
}

TEST(RefStringFormat, wideArgumentInTheAnsiCodePageShouldStayNarrow)
{
    // U+00E9 exists in Windows-1252: no detour, the byte E9.
    EXPECT_EQ(RefStringBytes(RefString::FromFormat("%ls", u"caf\u00E9")), "caf\xE9");
}

TEST(RefStringFormat, wideArgumentOutsideTheAnsiCodePageShouldComeOutAsUtf8)
{
    EXPECT_EQ(RefStringBytes(RefString::FromFormat("%ls", u"\u4E2D")), "\xE4\xB8\xAD");
}

TEST(RefStringFormat, wideDetourShouldKeepEscapedPercentAndNarrowArguments)
{
    RefString s;
    // One character outside Windows-1252 switches the whole result to UTF-8, so U+00E9 comes out
    // as C3 A9 here and not as E9. The "%%" has to survive the detour without consuming an
    // argument. The return value counts bytes: 10 for "%s narrow " plus 3 plus 2 gives 15.
    int n = s.Format("%%s %s %ls", "narrow", u"\u4E2D\u00E9");
    EXPECT_EQ(RefStringBytes(s), "%s narrow \xE4\xB8\xAD\xC3\xA9");
    EXPECT_EQ(n, static_cast<int>(s.Length()));
}

TEST(RefStringFormat, wideDetourShouldReadEveryNarrowConversionAsNarrow)
{
    // Width, precision and "%S" keep their narrow meaning on the way through the wide
    // formatter (8-bit arguments are never read as UTF-16).
    RefString s = RefString::FromFormat("[%-4s|%.2s|%*s|%S|%c|%ls]", "ab", "xyz", 3, "q", u"w", 'k', u"\u20AC\u4E2D");
    // The "*" consumes the 3 before "q" is read, which pads it to "  q"; "%S" is the one
    // conversion besides "%ls" that takes a UTF-16 argument. The euro sign has a Windows-1252
    // byte, yet appears as E2 82 AC because U+4E2D sends the whole text through UTF-8.
    EXPECT_EQ(RefStringBytes(s), "[ab  |xy|  q|w|k|\xE2\x82\xAC\xE4\xB8\xAD]");
}

TEST(RefStringFormat, nullFormatShouldGiveTheEmptyString)
{
    // Starting from a non-empty text shows that a null format clears the string and does not leave
    // it alone.
    RefString s = "x";
    EXPECT_EQ(s.Format(nullptr), 0);
    EXPECT_TRUE(s.IsEmpty());
}

// ---- Wide formatting ----

TEST(RefWStringFormat, formatShouldTakeWideStringsForPercentS)
{
    RefWString s = RefWString::FromFormat(u"%s=%d %hs", u"k\u4E2D", 5, "n");
    EXPECT_EQ(s.GetView(), u"k\u4E2D=5 n");
    // Six units plus the terminator: the wide formatter allocates an exact block as well.
    EXPECT_EQ(s.Capacity(), s.Length() + 1);
}

TEST(RefWStringFormat, unprintableFormatShouldGiveEmptyAndZero)
{
    RefWString s = u"old";
    // A refused format also discards the old text, so a caller cannot count on the previous value
    // after a result of 0.
    EXPECT_EQ(s.Format(u"%n", nullptr), 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Format(u""), 0);
}

// ---- Wide to narrow ----

struct WideToNarrowCase {
    const char* name;
    const char16_t* text;
    std::uint16_t codePage;
    std::string expected;
    // The expected return value. False means that the hexadecimal fallback was used; the target
    // still receives a complete text.
    bool exact;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const WideToNarrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefStringConvertFromWide : public ::testing::TestWithParam<WideToNarrowCase> {};

TEST_P(RefStringConvertFromWide, shouldConvertOrFallBackToHexUnits)
{
    const WideToNarrowCase& c = GetParam();
    // The old text must vanish in every case, including those that return false and the null text.
    RefString target = "previous";
    EXPECT_EQ(RefString::ConvertFromWide(c.text, target, c.codePage), c.exact);
    EXPECT_EQ(RefStringBytes(target), c.expected);
}

// The euro sign is byte 80 in Windows-1252, and code page 0 selects the same table. EF BF BD is
// U+FFFD, the replacement character that stands in for the lone surrogate.
INSTANTIATE_TEST_SUITE_P(Table, RefStringConvertFromWide,
                         ::testing::ValuesIn(std::vector<WideToNarrowCase>{
                             {"Ansi1252", u"a\u00E9\u20AC", 1252, "a\xE9\x80", true},
                             {"AnsiZeroIs1252", u"a\u00E9\u20AC", 0, "a\xE9\x80", true},
                             // 437 has no euro sign: the default character would be used, so every non-ASCII
                             // unit is shown as its value (U+00E9 too, although 437 has it).
                             {"Oem437Fallback", u"a\u00E9\u20AC", 437, "a<0x00E9><0x20AC>", false},
                             {"Utf8", u"a\u00E9\u20AC", 65001, "a\xC3\xA9\xE2\x82\xAC", true},
                             // UTF-8 takes no default character, so a lone surrogate never takes the fallback.
                             {"Utf8LoneSurrogate", u"a\xD800z", 65001, "a\xEF\xBF\xBDz", true},
                             {"UnknownCodePage", u"ab\u00E9", 12345, "ab<0x00E9>", false},
                             {"Empty", u"", 1252, "", true},
                             {"NullText", nullptr, 65001, "", true},
                         }),
                         [](const ::testing::TestParamInfo<WideToNarrowCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, hence the separate name field.
                             return std::string(info.param.name);
                         });

TEST(RefStringConvertFromWide, emptyResultShouldShareTheEmptyBlock)
{
    RefString target = "x";
    EXPECT_TRUE(RefString::ConvertFromWide(u"", target, 65001));
    EXPECT_EQ(target.CStr(), RefString().CStr());
}

TEST(RefStringConvertFromWide, appendFromWideShouldShareTheConvertedBlockWhenEmpty)
{
    RefString s;
    EXPECT_TRUE(s.AppendFromWide(RefWString(u"abc"), 65001));
    EXPECT_EQ(RefStringBytes(s), "abc");
    // False reports the fallback, not a refusal: the hexadecimal form is appended all the same.
    EXPECT_FALSE(s.AppendFromWide(RefWString(u"\u20AC"), 437));
    EXPECT_EQ(RefStringBytes(s), "abc<0x20AC>");
    EXPECT_EQ(RefStringBytes(RefString::FromWide(RefWString(u"\u00FC"), 65001)), "\xC3\xBC");
}

TEST(RefStringConvertFromWide, ansiFormsShouldUseWindows1252)
{
    RefString s = "x";
    EXPECT_TRUE(s.AssignFromWide(u"\u00FC\u20AC"));
    EXPECT_EQ(RefStringBytes(s), "\xFC\x80");
    EXPECT_EQ(RefStringBytes(RefString::FromWideAnsi(u"ok")), "ok");
    // The newline is added only where the text does not already end with one, so an empty text
    // becomes a single newline.
    EXPECT_EQ(RefStringBytes(RefString::FromWideAnsiLine(u"ok")), "ok\n");
    EXPECT_EQ(RefStringBytes(RefString::FromWideAnsiLine(u"ok\n")), "ok\n");
    EXPECT_EQ(RefStringBytes(RefString::FromWideAnsiLine(u"")), "\n");
}

// ---- Narrow to wide ----

TEST(RefWStringConvertFromNarrow, shouldConvertFromTheGivenCodePage)
{
    RefWString target;
    EXPECT_TRUE(RefWString::ConvertFromNarrow("caf\xE9 \x80", target, 1252));
    EXPECT_EQ(target.GetView(), u"caf\u00E9 \u20AC");
    EXPECT_TRUE(RefWString::ConvertFromNarrow("\xC3\xA9", target, 65001));
    EXPECT_EQ(target.GetView(), u"\u00E9");
    // The same letter is reached from three encodings: E9 in Windows-1252, C3 A9 in UTF-8 and 82
    // in code page 437.
    EXPECT_TRUE(RefWString::ConvertFromNarrow("\x82", target, 437));
    EXPECT_EQ(target.GetView(), u"\u00E9");
}

TEST(RefWStringConvertFromNarrow, emptyOrNullShouldGiveTheEmptyString)
{
    RefWString target = u"x";
    EXPECT_TRUE(RefWString::ConvertFromNarrow(nullptr, target, 65001));
    EXPECT_EQ(target.CStr(), RefWString().CStr());
    // Filled again so that the second call has something to clear.
    target = u"x";
    EXPECT_TRUE(RefWString::ConvertFromNarrow("", target, 1252));
    EXPECT_TRUE(target.IsEmpty());
}

TEST(RefWStringConvertFromNarrow, failureShouldLeaveAnErrorTextAndStillReturnTrue)
{
    RefWString target;
    // The return value does not tell failure from success here; the message in the target is the
    // only sign. Error 87 is 57 in hexadecimal, as the text shows.
    EXPECT_TRUE(RefWString::ConvertFromNarrow("abc", target, 12345));
    EXPECT_EQ(target.GetView(),
              u"Could not determine number of bytes needed to convert from codepage 12345! GetLastError 87 "
              u"(0x00000057)\n");
}

TEST(RefWStringConvertFromNarrow, appendAndFromFormsShouldConvert)
{
    RefWString s = u"<";
    EXPECT_TRUE(s.AppendFromNarrow(RefString("\xE9"), 1252));
    EXPECT_TRUE(s.AppendFromCString(">", 1252));
    // A null text counts as empty: nothing is appended and the call succeeds.
    EXPECT_TRUE(s.AppendFromCString(nullptr, 1252));
    EXPECT_EQ(s.GetView(), u"<\u00E9>");

    RefWString shared;
    RefWString converted = RefWString::FromNarrowCString("abc", 65001);
    EXPECT_EQ(converted.GetView(), u"abc");
    EXPECT_EQ(RefWString::FromNarrow(RefString("\xE2\x82\xAC"), 65001).GetView(), u"\u20AC");
    EXPECT_EQ(RefWString::FromAnsi("\x80").GetView(), u"\u20AC");
    EXPECT_TRUE(shared.AssignFromAnsi("\xFC"));
    EXPECT_EQ(shared.GetView(), u"\u00FC");
}
