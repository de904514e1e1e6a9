/*
 * Checks text conversion between code pages and UTF-16 in both directions. Windows-1252 is
 * compared byte by byte against a table, and the other code pages against short known texts. The
 * failure tests rely on shared state: the conversions report errors through the last error, so it
 * is reset before the calls whose code is checked, and output strings start with old content where
 * the test must show that they are emptied. The final test asks iconv itself whether it knows the
 * names that the code page table hands out.
 */
#include "platform/crt/CodePage.h"

#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

using namespace platform;

TEST(CodePage, shouldMapWindows1252LikeWindowsForEveryByte)
{
    // The bytes 0x80..0x9F are where Windows-1252 differs from Latin-1.
    const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Collects all 256 bytes in order, so that the string functions below can be checked on the
    // same full set as the single-character ones.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        // Outside 0x80..0x9F a byte and its character have the same number. Inside it five bytes,
        // such as 0x81, also map to themselves, which is why each of the 256 bytes can make the
        // round trip.
        const char16_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : static_cast<char16_t>(b);
        EXPECT_EQ(Windows1252ToUnicode(static_cast<unsigned char>(b)), expected) << b;
        char back = 0;
        EXPECT_TRUE(UnicodeToWindows1252(expected, back));
        EXPECT_EQ(static_cast<unsigned char>(back), b);
    }
    // Code page 0 stands for the ANSI code page and has to behave exactly like 1252.
    for (const std::uint32_t cp : {0u, 1252u}) {
        std::u16string wide;
        ASSERT_TRUE(MultiByteToWide(cp, all, wide, true));
        ASSERT_EQ(wide.size(), 256u);
        std::string narrow;
        // Starts as true so that the check below proves the call writes false when no default was
        // needed.
        bool used = true;
        ASSERT_TRUE(WideToMultiByte(cp, wide, narrow, "?", &used));
        EXPECT_EQ(narrow, all);
        EXPECT_FALSE(used);
    }
    char byte = 0;
    EXPECT_FALSE(UnicodeToWindows1252(u'\u0080', byte)); // 0x80 is the euro sign, not U+0080
    EXPECT_FALSE(UnicodeToWindows1252(u'\u0100', byte));
}

TEST(CodePage, shouldRoundTripThroughIconvCodePages)
{
    struct Case {
        std::uint32_t codePage;
        std::u16string wide;
        std::string bytes;
    };
    const Case cases[] = {
        {437, u"a\u00E9\u00A3\u2591", "a\x82\x9C\xB0"},
        {932, u"\u65E5\u672C\uFF71a", "\x93\xFA\x96\x7B\xB1" "a"},
        {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        {1251, u"\u0416\u0436", "\xC6\xE6"},
        {28591, u"\u00FF", "\xFF"},
        {50220, u"a\u65E5\u672Cb", "a\x1B$BF|K\\\x1B(Bb"}, // stateful: ends back in ASCII
        {1200, u"A\u20AC", std::string("A\0\xAC\x20", 4)},
        {65001, u"\u00E9\U0001D11E", "\xC3\xA9\xF0\x9D\x84\x9E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::string narrow;
        // These code pages fail when given a default character or a place to report its use, so
        // they have to be called with neither.
        if (CodePageRefusesDefaultChar(c.codePage)) {
            ASSERT_TRUE(WideToMultiByte(c.codePage, c.wide, narrow));
        } else {
            bool used = true;
            ASSERT_TRUE(WideToMultiByte(c.codePage, c.wide, narrow, "?", &used));
            EXPECT_FALSE(used);
        }
        EXPECT_EQ(narrow, c.bytes);
        std::u16string wide;
        ASSERT_TRUE(MultiByteToWide(c.codePage, c.bytes, wide, true));
        EXPECT_EQ(wide, c.wide);
    }
}

TEST(CodePage, shouldReplaceUnconvertibleCharactersOnlyWhenGivenADefault)
{
    struct Case {
        std::uint32_t codePage;
        std::u16string wide;
        std::string replaced; // with "?" as the default character
    };
    const Case cases[] = {
        {1252, u"a\u00E9\u20AC\u0100", "a\xE9\x80?"},
        {437, u"a\u00E9\u20AC", "a\x82?"},
        {1252, u"x\U0001D11Ey", "x?y"}, // one default for a surrogate pair
        {932, u"\u65E5\u00E9", "\x93\xFA?"},
        {1252, u"a\xD800" u"b", "a?b"}, // an unpaired surrogate cannot be converted either
        {437, u"a\xDC00", "a?"},
        {932, u"\u65E5\xD800", "\x93\xFA?"}, // a high surrogate that ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::string narrow;
        // Starts as false, the opposite of what the call has to report.
        bool used = false;
        ASSERT_TRUE(WideToMultiByte(c.codePage, c.wide, narrow, "?", &used));
        EXPECT_TRUE(used);
        EXPECT_EQ(narrow, c.replaced);

        SetLastError(0);
        narrow = "stale";
        // The same text without a default fails as a whole: the part converted before the bad
        // character is not kept, and the old content is removed as well.
        EXPECT_FALSE(WideToMultiByte(c.codePage, c.wide, narrow));
        EXPECT_EQ(GetLastError(), kErrorNoUnicodeTranslation);
        EXPECT_TRUE(narrow.empty());
    }
    // A longer default character is written whole.
    std::string narrow;
    ASSERT_TRUE(WideToMultiByte(437, u"\u20AC", narrow, "<?>"));
    EXPECT_EQ(narrow, "<?>");
}

TEST(CodePage, forCodePagesThatRefuseADefaultShouldReplaceSilently)
{
    const std::uint32_t refusing[] = {42, 50220, 50221, 50222, 50225, 50227, 50229, 52936, 54936,
                                      57002, 57011, 65000, 65001};
    for (const std::uint32_t cp : refusing) {
        EXPECT_TRUE(CodePageRefusesDefaultChar(cp)) << cp;
    }
    // 57001 and 57012 lie just outside the refusing range 57002 to 57011 and pin down both of its
    // ends.
    for (const std::uint32_t cp : {0u, 437u, 932u, 1252u, 28591u, 57001u, 57012u}) {
        EXPECT_FALSE(CodePageRefusesDefaultChar(cp)) << cp;
    }

    std::string narrow;
    bool used = false;
    SetLastError(0);
    // Either extra argument is enough for a refusal: first the default alone, then the flag alone,
    // then both.
    EXPECT_FALSE(WideToMultiByte(65001, u"a", narrow, "?", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WideToMultiByte(65001, u"a", narrow, nullptr, &used));
    EXPECT_FALSE(WideToMultiByte(50220, u"a", narrow, "?", &used));

    // With no default allowed the conversion succeeds and substitutes by itself: UTF-8 gets the
    // three bytes of U+FFFD, and code page 50220 gets a question mark.
    ASSERT_TRUE(WideToMultiByte(65001, u"a\xD800z", narrow));
    EXPECT_EQ(narrow, "a\xEF\xBF\xBDz");
    ASSERT_TRUE(WideToMultiByte(50220, u"\u65E5\u20AC", narrow));
    EXPECT_EQ(narrow, "\x1B$BF|\x1B(B?"); // shifted back to ASCII before the "?"
}

TEST(CodePage, forInvalidBytesShouldReplaceOrFailWhenStrict)
{
    struct Case {
        std::uint32_t codePage;
        std::string bytes;
        std::u16string lenient;
    };
    const Case cases[] = {
        {932, "a\x93", u"a\uFFFD"},                  // lead byte without its trail byte
        {932, "\x93 \x93\xFA", u"\uFFFD \u65E5"},       // bad trail byte, then a good pair
        {65001, "a\xC0\xAF", u"a\uFFFD\uFFFD"},         // overlong
        {65001, "\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"}, // encoded surrogate
        {20127, "a\xE9", u"a\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::u16string wide;
        // The lenient form replaces only what is broken. In code page 932 the space after a lone
        // 0x93 survives, and in UTF-8 the two bytes of an overlong form give two replacement
        // characters.
        ASSERT_TRUE(MultiByteToWide(c.codePage, c.bytes, wide));
        EXPECT_EQ(wide, c.lenient);
        SetLastError(0);
        // The same bytes in strict mode fail and leave nothing in the output, which still held the
        // lenient result.
        EXPECT_FALSE(MultiByteToWide(c.codePage, c.bytes, wide, true));
        EXPECT_EQ(GetLastError(), kErrorNoUnicodeTranslation);
        EXPECT_TRUE(wide.empty());
    }
}

TEST(CodePage, forUnknownCodePagesShouldFailWithInvalidParameter)
{
    // 42 is on the list that refuses a default and still has no conversion. 0x10000 + 1252 would
    // pass for 1252 if the number were cut to 16 bits.
    for (const std::uint32_t cp : {1u, 42u, 12345u, 65002u, 0x10000u + 1252u}) {
        SCOPED_TRACE(cp);
        std::string narrow;
        std::u16string wide;
        SetLastError(0);
        EXPECT_FALSE(WideToMultiByte(cp, u"a", narrow));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(0);
        EXPECT_FALSE(MultiByteToWide(cp, "a", wide));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(CodePage, shouldConvertEmptyTextToEmptyText)
{
    for (const std::uint32_t cp : {0u, 437u, 932u, 65001u}) {
        // Empty input counts as success, and the old content shows that the output is cleared even
        // with nothing to convert.
        std::string narrow = "x";
        std::u16string wide = u"x";
        EXPECT_TRUE(WideToMultiByte(cp, u"", narrow));
        EXPECT_TRUE(MultiByteToWide(cp, "", wide));
        EXPECT_TRUE(narrow.empty());
        EXPECT_TRUE(wide.empty());
    }
}

TEST(CodePage, everyMappedNameShouldBeKnownToIconv)
{
    for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
        const char* name = CodePageToIconvName(cp);
        // A null name means that the number has no iconv name, so there is nothing to open.
        if (name == nullptr) {
            continue;
        }
        // iconv_open takes the target first, so this asks for the direction from UTF-16 to the
        // code page.
        const iconv_t cd = iconv_open(name, "UTF-16LE");
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << cp << " " << name;
        // iconv_open reports failure as -1 cast to iconv_t, and only a descriptor that was really
        // opened may be closed.
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
    }
}
