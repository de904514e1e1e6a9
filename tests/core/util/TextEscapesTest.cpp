/*
 * Checks URL escaping of single bytes and whole strings, and the replacement of marked keys
 * through an EscapeMap. SubstituteEscapes edits its text in place, and its result tells whether
 * the marker was usable, not whether anything was replaced.
 */
#include "core/util/TextEscapes.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEscapes, urlEscapingShouldKeepOnlyLettersAndDigits)
{
    struct Case {
        // Unsigned, because 0xE9 and 0x80 would be narrowing errors in the braces with a signed
        // char.
        unsigned char byte;
        const char* out;
    };
    const Case cases[] = {{' ', "%20"}, {'/', "%2f"}, {0xE9, "?"},   {'a', "a"},    {'Z', "Z"}, {'7', "7"},
                          {'%', "%25"}, {'-', "%2d"}, {0x01, "%01"}, {0x7F, "%7f"}, {0x80, "?"}};
    for (const Case& c : cases)
        EXPECT_STREQ(UrlEscapeChar(c.byte).CStr(), c.out) << int(c.byte);
    EXPECT_STREQ(UrlEscape(RefString("a b/c\xE9")).CStr(), "a%20b%2fc?");
    EXPECT_EQ(UrlEscapeWide(RefWString(u"x y\u00e9")).GetView(), u"x%20y?");
}

TEST(TextEscapes, markersShouldBeReplacedOnlyForKnownKeys)
{
    EscapeMap map;
    map.Insert(RefWString(u"b"), RefWString(u"X"));
    map.Insert(RefWString(u"n"), RefWString(u"\n"));
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // In "%%b" the first marker takes the second as its unknown key, so the b after it is not
    // replaced.
    const Case cases[] = {
        {u"a%bc", u"aXc"}, {u"a%zc", u"a%zc"}, {u"ends in %", u"ends in %"},
        {u"%b%b", u"XX"},  {u"%%b", u"%%b"},   {u"line%nnext", u"line\nnext"},
        {u"", u""},        {u"%B", u"%B"},
    };
    for (const Case& c : cases) {
        RefWString text(c.in);
        EXPECT_TRUE(SubstituteEscapes(text, RefWString(u"%"), map));
        EXPECT_EQ(text.GetView(), std::u16string_view(c.out));
    }
    RefWString text(u"a%bc");
    // A marker must be exactly one character: two or none are refused and the text stays as it
    // was.
    EXPECT_FALSE(SubstituteEscapes(text, RefWString(u"%%"), map));
    EXPECT_FALSE(SubstituteEscapes(text, RefWString(u""), map));
    EXPECT_EQ(text.GetView(), u"a%bc");
}

} // namespace
