/*
 * Exercises the text helpers: splitting, searching, wildcard matching, hexadecimal, line handling,
 * diacritics and array conversion. Tables cover the plain cases, and the wildcard matcher is also
 * compared with a slow recursive definition on short inputs. Helpers that edit in place are run
 * with a second holder of the same block where it matters, to show that shared text is copied
 * before it changes. Output arguments start with old content where it matters whether a helper
 * replaces or appends.
 */
#include "core/string/text/TextUtil.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/Bytes.h"

namespace {

template <class S> std::vector<std::basic_string<typename S::Char>> PieceTexts(const List<S>& list)
{
    std::vector<std::basic_string<typename S::Char>> out;
    for (const S& s : list)
        out.emplace_back(s.GetView());
    return out;
}

testsupport::Bytes TextSliceBytes(const BufferSlice& slice)
{
    const std::uint8_t* data = slice.GetData();
    // An empty slice can have a null data pointer, which is turned into empty bytes here without
    // any pointer arithmetic.
    return data == nullptr ? testsupport::Bytes() : testsupport::Bytes(data, data + slice.GetLength());
}

} // namespace

// ---- SplitString ----

struct SplitStringCase {
    const char* text;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitStringCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class SplitStringCases : public ::testing::TestWithParam<SplitStringCase> {};

// Each separator closes a piece, even an empty one, while the rest after the last separator counts
// only when it is not empty. "a,b,," gives "a", "b" and one empty piece; "," gives a single empty
// piece.
TEST_P(SplitStringCases, shouldKeepInnerAndLeadingEmptyPiecesButNoTrailingOne)
{
    List<RefString> list;
    EXPECT_TRUE(SplitString(RefString(GetParam().text), ',', list));
    EXPECT_EQ(PieceTexts(list), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitStringCases,
                         ::testing::ValuesIn(std::vector<SplitStringCase>{
                             {"a,,b", {"a", "", "b"}},
                             {"a,", {"a"}},
                             {",a", {"", "a"}},
                             {",", {""}},
                             {"abc", {"abc"}},
                             {"a,b,,", {"a", "b", ""}},
                         }));

TEST(SplitString, emptyTextShouldGiveFalseAndAddNothing)
{
    List<RefString> list;
    // False means there was no text at all. It differs from a text without a separator, which
    // gives true and one piece.
    EXPECT_FALSE(SplitString(RefString(), ',', list));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(SplitString, wideFormShouldSplitAlike)
{
    List<RefWString> list;
    EXPECT_TRUE(SplitString(RefWString(u"\u00E9,,b,"), u',', list));
    EXPECT_EQ(PieceTexts(list), (std::vector<std::u16string>{u"\u00E9", u"", u"b"}));
}

// ---- FindAnyOf, FindUnescapedChar ----

TEST(FindAnyOf, shouldFindTheFirstOrLastCharacterOfTheSet)
{
    RefString path = "dir/sub\\file.txt";
    EXPECT_EQ(FindAnyOf(path, "/\\", false), 3);
    // The flag asks for the last match: "/" is at index 3 and the backslash at index 7.
    EXPECT_EQ(FindAnyOf(path, "/\\", true), 7);
    EXPECT_EQ(FindAnyOf(path, ":", false), -1);
    EXPECT_EQ(FindAnyOf(path, "", true), -1);
    EXPECT_EQ(FindAnyOf(RefString(), "/", true), -1);
}

TEST(FindAnyOf, wideFormShouldCompareUnitsWithTheSetBytes)
{
    RefWString text = u"x\u00E9y\u0100";
    // The set byte has to be widened without its sign: E9 taken as a negative char would become
    // FFE9 and miss U+00E9.
    EXPECT_EQ(FindAnyOf(text, "\xE9", false), 1);
    EXPECT_EQ(FindAnyOf(text, "y\xE9", true), 2);
    EXPECT_EQ(FindAnyOf(text, "\x01", false), -1); // U+0100 is not byte 0x01
}

TEST(FindUnescapedChar, shouldSkipOccurrencesRightAfterTheEscape)
{
    const char16_t* text = u"a\\;b;c";
    EXPECT_EQ(FindUnescapedChar(text, u';', u'\\'), text + 4);
    const char16_t* first = u";x";
    // A match at the very start has no preceding character, and the function must not look in
    // front of the text for an escape.
    EXPECT_EQ(FindUnescapedChar(first, u';', u'\\'), first);
    // Only the one preceding character counts: an escaped escape still hides the ';'.
    EXPECT_EQ(FindUnescapedChar(u"\\\\;", u';', u'\\'), nullptr);
    EXPECT_EQ(FindUnescapedChar(u"abc", u';', u'\\'), nullptr);
    EXPECT_EQ(FindUnescapedChar(nullptr, u';', u'\\'), nullptr);
}

// ---- WildcardMatch ----

struct WildcardCase {
    const char* text;
    const char* pattern;
    bool matches;
};

void PrintTo(const WildcardCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" with \"" << c.pattern << '"';
}

class WildcardMatchCases : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardMatchCases, shouldMatchIgnoringCase)
{
    EXPECT_EQ(WildcardMatch(GetParam().text, GetParam().pattern), GetParam().matches);
}

// "abcbc" with "*bc" needs a second try: the first "bc" leaves text over, so the star has to grow
// to "abc" before the pattern ends together with the text.
INSTANTIATE_TEST_SUITE_P(Table, WildcardMatchCases,
                         ::testing::ValuesIn(std::vector<WildcardCase>{
                             {"Readme.TXT", "*.txt", true},
                             {"Readme.TXT", "?eadme.*", true},
                             {"Readme.TXT", "*.dat", false},
                             {"", "*", true},
                             {"", "?", true},
                             {"a", "a?", true},
                             {"a", "ab", false},
                             {"", "", true},
                             {"a", "", false},
                             {"abcbc", "*bc", true},
                             {"abc", "a*b", false},
                             {"aXb", "a?b", true},
                             {"ab", "a**b", true},
                             {"abc", "*", true},
                             {"ab", "*?", true},
                             {"a", "*??", true},
                             {"abab", "*ab*ab", true},
                             {"abab", "*ab*ba", false},
                             {"mississippi", "m*iss*ppi", true},
                             {"mississippi", "m*iss*pi*x", false},
                         }));

// The matcher against the plain definition (a '*' takes any run, a '?' one character or none at
// the text's end), over every text and pattern of a few characters.
bool DefinitionMatch(std::string_view text, std::string_view pattern)
{
    // This is the slow yardstick for the real matcher. It is case-sensitive and its work grows
    // exponentially with the stars, so it is fed only short lower-case words.
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*')
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (DefinitionMatch(text.substr(skip), pattern.substr(1))) return true;
    // Every run length, including the whole rest, has been tried above, so a star that gets here
    // cannot match.
    if (pattern[0] == '*') return false;
    // At the end of the text the "?" is used up without taking a character, which is why the empty
    // text is passed on unchanged.
    if (pattern[0] == '?') return DefinitionMatch(text.empty() ? text : text.substr(1), pattern.substr(1));
    return !text.empty() && text[0] == pattern[0] && DefinitionMatch(text.substr(1), pattern.substr(1));
}

std::vector<std::string> AllWords(std::string_view letters, std::size_t longest)
{
    std::vector<std::string> words{""};
    for (std::size_t begin = 0, length = 0; length < longest; ++length) {
        // Fixed before the inner loop, because the vector grows while it is read. The range from
        // begin to end holds just the words of the previous length, each extended by every letter;
        // indices stay valid when push_back reallocates.
        const std::size_t end = words.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char c : letters) words.push_back(words[i] + c);
        begin = end;
    }
    return words;
}

TEST(WildcardMatch, shouldAgreeWithTheDefinitionOnEveryShortTextAndPattern)
{
    // 63 texts times 341 patterns make 21,483 comparisons, few enough for the recursive
    // definition.
    for (const std::string& text : AllWords("ab", 5))
        for (const std::string& pattern : AllWords("ab*?", 4))
            EXPECT_EQ(WildcardMatch(text.c_str(), pattern.c_str()), DefinitionMatch(text, pattern))
                << '"' << text << "\" with \"" << pattern << '"';
}

TEST(WildcardMatch, aPatternOfManyStarsFromDataShouldStillAnswer)
{
    // An include name in a text file is such a pattern; trying each star's every split took
    // exponential time, so a few dozen stars hung the reader.
    const std::string text(60, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*a";
    // The 60 letters satisfy all 40 "*a" pairs in a huge number of ways, but the final "b" never
    // matches, so a matcher that retries every split would go through them all. With a star at the
    // end the same pattern succeeds.
    EXPECT_FALSE(WildcardMatch(text.c_str(), (pattern + "b").c_str()));
    EXPECT_TRUE(WildcardMatch(text.c_str(), (pattern + "*").c_str()));
}

// ---- Hexadecimal ----

TEST(FormatHex64, shouldPrintSixteenUpperCaseDigits)
{
    // The width is fixed: small values are padded with zeros to 16 digits behind the prefix.
    EXPECT_EQ(FormatHex64(255).GetView(), "0x00000000000000FF");
    EXPECT_EQ(FormatHex64(0xFEDCBA9876543210ull).GetView(), "0xFEDCBA9876543210");
}

TEST(HexEncode, shouldGiveTwoUpperCaseDigitsPerByte)
{
    const std::uint8_t bytes[] = {0x0F, 0xA0};
    EXPECT_EQ(HexEncode(BufferSlice(bytes, 2)).GetView(), "0FA0");
    EXPECT_TRUE(HexEncode(BufferSlice()).IsEmpty());
}

struct HexDecodeCase {
    const char* name;
    const char* text;
    // Zero means up to the terminator. Any other value is an upper limit in characters, so 4 takes
    // two pairs from "0102FF".
    std::uint32_t length;
    bool ok;
    // Written as hexadecimal text for the test helper. In refused cases this is what was decoded
    // before the bad character.
    const char* bytes;
};

void PrintTo(const HexDecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HexDecodeCases : public ::testing::TestWithParam<HexDecodeCase> {};

TEST_P(HexDecodeCases, shouldDecodePairsAndRefuseAnythingElse)
{
    BufferSlice out;
    // The result and the output are checked separately, because a failure leaves the earlier pairs
    // in place: "ABC" returns false but still yields AB.
    EXPECT_EQ(HexDecode(GetParam().text, out, GetParam().length), GetParam().ok);
    EXPECT_BYTES_EQ(testsupport::HexBytes(GetParam().bytes), TextSliceBytes(out));
}

// Whitespace may stand between pairs but not inside one. In the last row the literal is split
// after the NUL, since "\00" would otherwise be read as one octal escape and swallow the next
// digit.
INSTANTIATE_TEST_SUITE_P(Table, HexDecodeCases,
                         ::testing::ValuesIn(std::vector<HexDecodeCase>{
                             {"LowerCasePairs", "0f a0", 0, true, "0f a0"},
                             {"LoneDigitLeftOver", "ABC", 0, false, "ab"},
                             {"SpaceAroundPairs", " 0F\tA0 \n", 0, true, "0f a0"},
                             {"Empty", "", 0, true, ""},
                             {"SingleDigit", "A", 0, false, ""},
                             {"LengthLimitsTheText", "0102FF", 4, true, "01 02"},
                             {"SpaceInsideAPair", "0 F", 0, false, ""},
                             // Characters whose low five bits lie outside 0-9/A-F/a-f: refused, never decoded.
                             {"Colon", ":0", 0, false, ""},
                             {"Question", "00?f", 0, false, "00"},
                             {"UpperZ", "Z0", 0, false, ""},
                             {"LowerZ", "0z", 0, false, ""},
                             {"Underscore", "_0", 0, false, ""},
                             {"Brace", "{0", 0, false, ""},
                             {"LetterG", "0G", 0, false, ""},
                             {"HighByte", "\xB0\xB1", 0, false, ""},
                             {"EmbeddedNulEndsTheText",
                              "0A\0"
                              "0B",
                              5, true, "0a"},
                         }),
                         [](const ::testing::TestParamInfo<HexDecodeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HexDecode, nullTextShouldFail)
{
    BufferSlice out;
    // Null is an error, whereas an empty text decodes successfully to no bytes.
    EXPECT_FALSE(HexDecode(nullptr, out, 0));
}

TEST(HexDecodeString, shouldGiveAnEmptySliceForBadText)
{
    EXPECT_BYTES_EQ(testsupport::HexBytes("0f a0"), TextSliceBytes(HexDecodeString(RefString("0FA0"))));
    // Unlike HexDecode, this form throws away what was decoded before the error, so the leading 0F
    // does not appear. Bad text and empty text look the same to the caller.
    EXPECT_EQ(HexDecodeString(RefString("0FZZ")).GetLength(), 0u);
    EXPECT_EQ(HexDecodeString(RefString("0FA")).GetLength(), 0u);
}

TEST(HexDecodeString, shouldRoundTripHexEncode)
{
    std::vector<std::uint8_t> bytes(256);
    // 37 is odd, so i * 37 + 11 modulo 256 takes each byte value exactly once, and the round trip
    // covers all digit pairs in a mixed order.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    RefString text = HexEncode(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(text.Length(), 512u);
    EXPECT_BYTES_EQ(bytes, TextSliceBytes(HexDecodeString(text)));
}

// ---- Lines ----

struct WrapCase {
    const char* text;
    std::uint32_t width;
    const char* wrapped;
};

// A newline goes in only when text follows the full run. Ten characters at width 5 get one break
// after the fifth and none after the tenth.
TEST(WrapLines, shouldBreakAfterEveryFullRunButNotAfterTheLast)
{
    const WrapCase cases[] = {
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"abcdefghij", 5, "abcde\nfghij"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 11, "abcdefghij"},
        {"abc", 1, "a\nb\nc"},
        {"", 3, ""},
    };
    for (const WrapCase& c : cases) {
        RefString text = c.text;
        WrapLines(text, c.width);
        EXPECT_EQ(text.GetView(), c.wrapped) << c.text << " / " << c.width;
    }
}

TEST(RemoveNewlines, shouldRemoveEveryNewlineAndLeaveOtherHoldersAlone)
{
    RefString text = "a\nb\n\nc\n";
    // Shares the block with text, so the removal has to work on a copy.
    RefString holder = text;
    RemoveNewlines(text);
    EXPECT_EQ(text.GetView(), "abc");
    EXPECT_EQ(holder.GetView(), "a\nb\n\nc\n");

    RefString only = "\n\n";
    RemoveNewlines(only);
    // When nothing is left, the result must be the shared empty block and not a private block of
    // length 0.
    EXPECT_EQ(only.CStr(), RefString().CStr());
}

TEST(EnsureTrailingNewline, shouldAppendOnlyWhenMissing)
{
    // An empty text has no newline at its end and therefore gets one. Only the last character
    // matters, so "\n\n" stays unchanged.
    const std::pair<const char*, const char*> cases[] = {{"", "\n"}, {"a", "a\n"}, {"a\n", "a\n"}, {"\n\n", "\n\n"}};
    for (const auto& [before, after] : cases) {
        RefString text = before;
        EnsureTrailingNewline(text);
        EXPECT_EQ(text.GetView(), after);
    }
}

TEST(PrefixLines, shouldPrefixEveryNonEmptyLineAndEndEachWithNewline)
{
    RefString text = "one\ntwo\n\nthree";
    PrefixLines(text, RefString("> "));
    // The blank line disappears altogether; it gets neither a prefix nor a newline of its own. The
    // last line gains the newline it lacked.
    EXPECT_EQ(text.GetView(), "> one\n> two\n> three\n");

    RefString plain = "a\nb";
    // An empty prefix still ends the last line with a newline, so the call is not a no-op.
    PrefixLines(plain, RefString());
    EXPECT_EQ(plain.GetView(), "a\nb\n");

    RefString empty;
    // No lines means no output: unlike EnsureTrailingNewline, this leaves an empty text empty.
    PrefixLines(empty, RefString("# "));
    EXPECT_TRUE(empty.IsEmpty());
}

// ---- Diacritics ----

TEST(StripDiacritics, shouldFoldLettersToTheirBase)
{
    // Each unit is replaced by one unit, so the length never changes in these rows. U+1EA4 carries
    // two marks and still comes down to a plain "A".
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Cr\u00E8me Br\u00FBl\u00E9e", u"Creme Brulee"},
        {u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00E7", u"AAAAAAc"},
        {u"\u0110\u0111\u0126\u0127\u0141\u0142\u0166\u0167", u"DdHhLlTt"}, // letters with stroke
        {u"\u1EA4\u1E00", u"AA"},                                           // full decomposition's first
        {u"\u03AC\u1F00\u0419", u"\u03B1\u03B1\u0418"},                     // Greek, Cyrillic
        {u"\u304C\u3071\u30F4\u30F7\u30FA\u309E\u30FE", u"\u304B\u306F\u30A6\u30EF\u30F2\u309D\u30FD"},
        // Left as they are: letters kept by the table, letters without decomposition, symbols,
        // text above the tables.
        {u"\u01F8\u0218\u021B\u0226\u0231\u00D8\u00C6\u00DF", u"\u01F8\u0218\u021B\u0226\u0231\u00D8\u00C6\u00DF"},
        {u"\u3094\u4E2D\u20AC\u00B4", u"\u3094\u4E2D\u20AC\u00B4"},
    };
    for (const auto& [before, after] : cases) {
        RefWString text = before;
        StripDiacritics(text);
        EXPECT_EQ(text.GetView(), after);
    }
}

TEST(StripDiacritics, shouldCopySharedTextAndKeepUnchangedTextShared)
{
    RefWString text = u"\u00E9t\u00E9";
    RefWString holder = text;
    StripDiacritics(text);
    EXPECT_EQ(text.GetView(), u"ete");
    EXPECT_EQ(holder.GetView(), u"\u00E9t\u00E9");

    RefWString plain = u"plain";
    RefWString plainHolder = plain;
    StripDiacritics(plain);
    // Equal addresses show that the text was not copied, so a private block is made only once a
    // letter really has to change.
    EXPECT_EQ(plain.CStr(), plainHolder.CStr());
}

// ---- Conversions ----

TEST(ToNarrowArray, shouldEmptyTheOutputAndConvertEveryElement)
{
    Buffer<RefWString> wide;
    wide.Add(RefWString(u"caf\u00E9"));
    wide.Add(RefWString());
    wide.Add(RefWString(u"\u20AC"));
    Buffer<RefString> narrow;
    // This old entry must be gone afterwards: the conversion replaces the content of the output
    // array and does not append to it.
    narrow.Add(RefString("stale"));
    ToNarrowArray(wide, narrow);
    ASSERT_EQ(narrow.Count(), 3u);
    // The narrow side uses Windows-1252, where U+00E9 is E9 and the euro sign is 80; converting
    // back restores both.
    EXPECT_EQ(narrow[0].GetView(), "caf\xE9");
    EXPECT_TRUE(narrow[1].IsEmpty());
    EXPECT_EQ(narrow[2].GetView(), "\x80");

    Buffer<RefWString> back;
    back.Add(RefWString(u"stale"));
    ToWideArray(narrow, back);
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(back[0].GetView(), u"caf\u00E9");
    EXPECT_EQ(back[2].GetView(), u"\u20AC");
}

TEST(SplitMultiString, shouldTakeEveryTextIncludingEmptyOnes)
{
    Buffer<RefString> out;
    out.Add(RefString("kept"));
    // The length of 6 covers "a", the empty text and "bc", each with its NUL. The literal's own
    // closing NUL is the seventh and stays outside. Existing entries are kept here, so the new
    // texts begin at index 1.
    EXPECT_TRUE(SplitMultiString("a\0\0bc\0", 6, out));
    ASSERT_EQ(out.Count(), 4u);
    EXPECT_EQ(out[0].GetView(), "kept");
    EXPECT_EQ(out[1].GetView(), "a");
    EXPECT_TRUE(out[2].IsEmpty());
    EXPECT_EQ(out[3].GetView(), "bc");
}

TEST(SplitMultiString, shouldEndAnUnterminatedLastTextAtTheBlockEnd)
{
    Buffer<RefString> out;
    // Built as an array because a string literal would add a terminator. The length alone ends
    // "bc", and nothing behind the fourth character may be read.
    const char block[] = {'a', '\0', 'b', 'c'};
    EXPECT_TRUE(SplitMultiString(block, 4, out));
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out[1].GetView(), "bc");

    Buffer<RefString> none;
    // A length of zero succeeds and adds nothing, not even one empty text.
    EXPECT_TRUE(SplitMultiString(block, 0, none));
    EXPECT_EQ(none.Count(), 0u);
}
