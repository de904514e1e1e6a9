/*
 * Checks the UTF-16 string helpers, the ASCII-only helpers for narrow names, and the conversions
 * between UTF-8 and UTF-16. Comparisons are tested by sign and in both directions, while case
 * mapping and classification are tested with samples from many scripts. Each conversion has a
 * strict form, which returns false at the first malformed sequence and keeps the output made so
 * far, and a lossy form, which puts U+FFFD in place of the bad part and carries on. The
 * malformed-input tests run both forms on the same data.
 */
#include "platform/crt/Utf16.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tables don't depend on its magnitude: 7 gives
// 1 - 0 = 1 and -7 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(Utf16, shouldMeasureAndCompareByCodeUnit)
{
    // A null pointer is accepted and counts as an empty string.
    EXPECT_EQ(WcsLen(nullptr), 0u);
    EXPECT_EQ(WcsLen(u""), 0u);
    // U+1D11E lies outside the basic plane and takes a surrogate pair, so three characters make 4
    // units.
    EXPECT_EQ(WcsLen(u"a\u00E9\U0001D11E"), 4u);

    struct Case {
        const char16_t* a;
        const char16_t* b;
        int cmp;
    };
    const Case cases[] = {
        {u"abc", u"abc", 0},
        {u"abc", u"abd", -1},
        {u"abc", u"ab", 1},
        {u"", u"a", -1},
        {u"\uFFFF", u"a", 1}, // units compare unsigned
        {u"\u00E9", u"e", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(WcsCmp(c.a, c.b)), c.cmp);
        // Swapping the arguments must flip the sign, which catches a comparison that handles only
        // one side correctly.
        EXPECT_EQ(Sign(WcsCmp(c.b, c.a)), -c.cmp);
    }
    EXPECT_EQ(WcsNCmp(u"abcX", u"abcY", 3), 0);
    EXPECT_LT(WcsNCmp(u"abcX", u"abcY", 4), 0);
    EXPECT_EQ(WcsNCmp(u"ab", u"ab", 10), 0); // stops at the terminator
}

TEST(Utf16, shouldCompareIgnoringCaseWithFixedTables)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int cmp;
    };
    // The last two rows fix the direction of folding. '[' (0x5B) and '_' (0x5F) lie between 'A'
    // (0x41) and 'a' (0x61), so folding to upper case instead would reverse both results.
    const Case cases[] = {
        {u"Hello", u"hELLO", 0},
        {u"\u00C4rger", u"\u00E4RGER", 0},                   // Latin-1
        {u"\u0141\u00F3d\u017A", u"\u0142\u00D3D\u0179", 0}, // Latin Extended-A
        {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u043F\u0420\u0418\u0412\u0415\u0422", 0}, // Cyrillic
        {u"\u0391\u0392\u0393", u"\u03B1\u03B2\u03B3", 0},   // Greek
        {u"\uFF21\uFF22", u"\uFF41\uFF42", 0},               // full-width Latin
        {u"Stra\u00DFe", u"STRASSE", 1},                      // no multi-character folding
        {u"[", u"a", -1},                                     // lower-cased: '[' (0x5B) < 'a'
        {u"_", u"A", -1},                                     // compared as 'a'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(WcsICmp(c.a, c.b)), c.cmp);
        EXPECT_EQ(Sign(WcsICmp(c.b, c.a)), -c.cmp);
    }
    EXPECT_EQ(WcsNICmp(u"ABCx", u"abcy", 3), 0);
    EXPECT_NE(WcsNICmp(u"ABCx", u"abcy", 4), 0);
}

TEST(Utf16, shouldMapCaseOverTheWholeTable)
{
    struct Case {
        char16_t lower;
        char16_t upper;
    };
    // The distance between the two cases varies: 0x20 for 'a', 1 for U+0101, 0x50 for U+0451, and
    // U+00FF even leaves Latin-1 for U+0178. A single fixed offset can't replace the table.
    const Case pairs[] = {
        {u'a', u'A'},           {u'z', u'Z'},           {u'\u00E0', u'\u00C0'}, {u'\u00FE', u'\u00DE'},
        {u'\u00FF', u'\u0178'}, {u'\u0101', u'\u0100'}, {u'\u017E', u'\u017D'}, {u'\u01C6', u'\u01C4'},
        {u'\u0180', u'\u0243'}, {u'\u0253', u'\u0181'}, {u'\u03C3', u'\u03A3'}, {u'\u03AC', u'\u0386'},
        {u'\u0430', u'\u0410'}, {u'\u0451', u'\u0401'}, {u'\u045F', u'\u040F'}, {u'\u0561', u'\u0531'},
        {u'\u0586', u'\u0556'}, {u'\uFF41', u'\uFF21'}, {u'\uFF5A', u'\uFF3A'}, {u'\u1E01', u'\u1E00'},
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(ToUpperW(c.lower), c.upper) << std::hex << int(c.lower);
        EXPECT_EQ(ToLowerW(c.upper), c.lower) << std::hex << int(c.upper);
        // A character already in the wanted case must come back unchanged.
        EXPECT_EQ(ToUpperW(c.upper), c.upper) << std::hex << int(c.upper);
        EXPECT_EQ(ToLowerW(c.lower), c.lower) << std::hex << int(c.lower);
    }
    // One-way mappings.
    EXPECT_EQ(ToUpperW(u'\u03C2'), u'\u03A3'); // final sigma
    // These mappings don't survive a round trip. Final sigma U+03C2, for instance, goes up to
    // U+03A3, which comes back down as U+03C3.
    EXPECT_EQ(ToUpperW(u'\u0131'), u'I');      // dotless i
    EXPECT_EQ(ToLowerW(u'\u0130'), u'i');      // dotted capital I
    EXPECT_EQ(ToUpperW(u'\u00B5'), u'\u039C'); // micro sign
    // The title-case form sits between its two partners and moves in both directions: up to
    // U+01C4, down to U+01C6.
    EXPECT_EQ(ToUpperW(u'\u01C5'), u'\u01C4'); // title case
    EXPECT_EQ(ToLowerW(u'\u01C5'), u'\u01C6');
    // No mapping.
    for (const char16_t c : {u'\u00DF', u'0', u'@', u'\u00D7', u'\u00F7', u'\u4E00', char16_t{0xD800}, u'\uFFFF'}) {
        // U+00D7 and U+00F7 are 0x20 apart in the middle of the Latin-1 letters, so shifting whole
        // ranges would wrongly turn one sign into the other. A lone surrogate passes through as it
        // is.
        EXPECT_EQ(ToUpperW(c), c) << std::hex << int(c);
        EXPECT_EQ(ToLowerW(c), c) << std::hex << int(c);
    }
}

TEST(Utf16, shouldClassifyWithFixedTables)
{
    struct Case {
        char16_t c;
        bool space, digit, alpha, upper, lower, punct, xdigit;
    };
    // U+4E00 is alphabetic without being upper or lower case, so neither case flag may be derived
    // from the alphabetic one. The terminator belongs to no class.
    const Case cases[] = {
        //        space  digit  alpha  upper  lower  punct  xdigit
        {u' ', true, false, false, false, false, false, false},
        {u'\t', true, false, false, false, false, false, false},
        {u'\u00A0', true, false, false, false, false, false, false},
        {u'\u3000', true, false, false, false, false, false, false},
        {u'7', false, true, false, false, false, false, true},
        {u'\u0663', false, false, false, false, false, false, false}, // Arabic-Indic three: not iswdigit
        {u'f', false, false, true, false, true, false, true},
        {u'G', false, false, true, true, false, false, false},
        {u'\u00E9', false, false, true, false, true, false, false},
        {u'\u0416', false, false, true, true, false, false, false},
        {u'\u4E00', false, false, true, false, false, false, false},
        {u'!', false, false, false, false, false, true, false},
        {u'$', false, false, false, false, false, true, false},
        {u'\u00BF', false, false, false, false, false, true, false},
        {u'\u20AC', false, false, false, false, false, true, false},
        {u'\u3002', false, false, false, false, false, true, false},
        {u'\0', false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.c));
        EXPECT_EQ(IsSpaceW(c.c), c.space);
        EXPECT_EQ(IsDigitW(c.c), c.digit);
        EXPECT_EQ(IsAlphaW(c.c), c.alpha);
        // Has no column of its own because it must equal the union of the letter and digit
        // classes.
        EXPECT_EQ(IsAlnumW(c.c), c.alpha || c.digit);
        EXPECT_EQ(IsUpperW(c.c), c.upper);
        EXPECT_EQ(IsLowerW(c.c), c.lower);
        EXPECT_EQ(IsPunctW(c.c), c.punct);
        EXPECT_EQ(IsXDigitW(c.c), c.xdigit);
    }
}

TEST(Utf16, shouldFoldOnlyAsciiInNarrowNames)
{
    EXPECT_EQ(ToLowerAscii('Q'), 'q');
    EXPECT_EQ(ToUpperAscii('q'), 'Q');
    EXPECT_EQ(ToLowerAscii('\xC9'), '\xC9');
    EXPECT_EQ(StrICmp("D3D9.DLL", "d3d9.dll"), 0);
    EXPECT_NE(StrICmp("\xC9", "\xE9"), 0);  // É and é in 1252 stay different
    // 0xE9 is 233 and 'z' is 122. As signed chars the first would be -23 and the order would turn
    // round.
    EXPECT_GT(StrICmp("\xE9", "z"), 0);     // bytes compare unsigned
    EXPECT_LT(StrICmp("_", "A"), 0);        // compared as 'a'
    EXPECT_EQ(StrNICmp("abcX", "ABCy", 3), 0);
    EXPECT_LT(StrNICmp("abcX", "ABCy", 4), 0);
}

TEST(Utf8, shouldRoundTripEveryPlane)
{
    // Covers encodings of one to four bytes. U+FFFD is included as genuine text: the strict forms
    // must not mistake it for a failure.
    const std::u16string wide = u"a\u00E9\u20AC\uFFFD\U0001D11E\U0010FFFF";
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF";
    std::string narrow;
    ASSERT_TRUE(Utf16ToUtf8(wide, narrow));
    EXPECT_EQ(narrow, utf8);
    std::u16string back;
    ASSERT_TRUE(Utf8ToUtf16(utf8, back));
    EXPECT_EQ(back, wide);
    EXPECT_EQ(Utf8ToUtf16Lossy(utf8), wide);
    EXPECT_EQ(Utf16ToUtf8Lossy(wide), utf8);
    // The explicit length keeps the embedded zero, which must not end the conversion. The output
    // string still holds the earlier text and has to be replaced, not appended to.
    ASSERT_TRUE(Utf8ToUtf16(std::string("a\0b", 3), back));
    EXPECT_EQ(back, std::u16string(u"a\0b", 3));
}

TEST(Utf8, forMalformedInputShouldFailOrReplaceEachBadStretch)
{
    struct Case {
        const char* what;
        std::string in;
        std::u16string lossy;
    };
    // The number of replacements depends on how far a sequence was valid. After E0 the next byte
    // must be A0 to BF, so E0 80 AF breaks at once and gives three. E2 82 is a proper beginning
    // that is cut short and gives just one, and a following 'z' is kept.
    const Case cases[] = {
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5 lead byte", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated before ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"FF byte", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u16string out;
        EXPECT_FALSE(Utf8ToUtf16(c.in, out)) << c.what;
        EXPECT_EQ(Utf8ToUtf16Lossy(c.in), c.lossy) << c.what;
    }
    // What came before the bad sequence is kept.
    std::u16string out;
    EXPECT_FALSE(Utf8ToUtf16("ok\xC0\xAF", out));
    EXPECT_EQ(out, u"ok");
}

TEST(Utf8, forUnpairedSurrogatesShouldFailOrReplace)
{
    struct Case {
        std::u16string in;
        std::string lossy;
        // What the strict conversion leaves in the output when it fails.
        std::string kept;
    };
    // In the last row the first 0xD834 is followed by another high surrogate and is replaced
    // alone; the second still pairs with 0xDD1E into U+1D11E. The strict form stops before that
    // pair and keeps only "x".
    const Case cases[] = {
        {u"a\xD800", "a\xEF\xBF\xBD", "a"},
        {u"a\xDC00z", "a\xEF\xBF\xBDz", "a"},
        {std::u16string{u'x', 0xD834, 0xD834, 0xDD1E}, "x\xEF\xBF\xBD\xF0\x9D\x84\x9E", "x"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(Utf16ToUtf8(c.in, out));
        EXPECT_EQ(out, c.kept);
        EXPECT_EQ(Utf16ToUtf8Lossy(c.in), c.lossy);
    }
}
