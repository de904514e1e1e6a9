/*
 * Runs the text helpers on fixed inputs and compares the results as std::u16string, which gtest
 * can compare and print. Several helpers write into an object of the caller. The tests fill that
 * object beforehand, so they show whether old content is replaced, extended or left alone.
 */
#include "game/client/text/TextUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace game_text;

std::u16string UtilityText16(const RefWString& s)
{
    return std::u16string(s.GetView());
}

TEST(TextUtilities, namesAreTrimmedFoldedAndRecased)
{
    // In the first case the outer blanks go, the inner run of three spaces becomes one, and only
    // the first letter ends up upper case. The last case shows that this is the first letter, not
    // the first character: the digits are passed over and ä becomes Ä. The flag tells whether the
    // text differs from the input, so an empty name gives false even though out held "old".
    const struct {
        const char16_t* in;
        const char16_t* out;
        bool changed;
    } cases[] = {
        {u"  hELLO   wORLD ", u"Hello world", true},
        {u"Hello world", u"Hello world", false},
        {u"a\t  B\r\n", u"A\tb", true}, // a run keeps its first character
        {u" \t\f", u"", true},
        {u"", u"", false},
        {u"42 äBC", u"42 Äbc", true},
    };
    for (const auto& k : cases) {
        RefWString out(u"old");
        EXPECT_EQ(k.changed, NormalizeNameText(RefWString(k.in), out)) << UtilityText16(RefWString(k.in)).size();
        EXPECT_EQ(k.out, UtilityText16(out));
    }
}

TEST(TextUtilities, repeatingAppendsOrPrepends)
{
    RefWString target(u">");
    ASSERT_TRUE(AppendRepeated(target, 2, RefWString(u"ab")));
    EXPECT_EQ(u">abab", UtilityText16(target));
    ASSERT_TRUE(PrependRepeated(target, 1, RefWString(u"<")));
    EXPECT_EQ(u"<>abab", UtilityText16(target));
    ASSERT_TRUE(PrependRepeated(target, 0, RefWString(u"x")));
    // Zero copies and copies of nothing both count as success and leave the target as it was.
    ASSERT_TRUE(AppendRepeated(target, 5, RefWString()));
    EXPECT_EQ(u"<>abab", UtilityText16(target));
    // This asks for 8,589,934,590 characters, a number that no longer fits in 32 bits. The call
    // has to fail before it touches the target.
    EXPECT_FALSE(AppendRepeated(target, 0xFFFFFFFFu, RefWString(u"ab"))) << "more than memory can hold";
    EXPECT_EQ(u"<>abab", UtilityText16(target));
}

TEST(TextUtilities, findFoldsCaseOnRequest)
{
    EXPECT_EQ(6, FindText(RefWString(u"Hello World"), RefWString(u"world"), false));
    EXPECT_EQ(-1, FindText(RefWString(u"Hello World"), RefWString(u"world"), true));
    EXPECT_EQ(0, FindText(RefWString(u"ÄBC"), RefWString(u"äb"), false));
    EXPECT_EQ(-1, FindText(RefWString(u"abc"), RefWString(u"x"), false));

    const RefWString text(u"abcabc");
    // With a start position the last argument is the direction, not the case rule. From 1 forwards
    // the next "a" is at 3, while from 2 backwards it is the one at 0.
    EXPECT_EQ(3, FindText(text, RefWString(u"a"), 1u, false));
    EXPECT_EQ(0, FindText(text, RefWString(u"a"), 2u, true));
    EXPECT_EQ(3, FindText(text, RefWString(u"abc"), 6u, true));
    EXPECT_EQ(-1, FindText(text, RefWString(u"a"), 4u, false));
    EXPECT_EQ(-1, FindText(text, RefWString(u""), 7u, false)) << "a start past the end searches nothing";
}

TEST(TextUtilities, splitKeepsInnerEmptyPiecesAndDropsATrailingOne)
{
    // Each separator character splits on its own, so " ;" cuts "x y;z" twice. "a,,b," gives a, an
    // empty piece and b; the empty piece after the last comma is dropped, but one before a leading
    // comma stays.
    const struct {
        const char16_t* text;
        const char16_t* separators;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"a,,b,", u",", {u"a", u"", u"b"}},
        {u",a", u",", {u"", u"a"}},
        {u"x y;z", u" ;", {u"x", u"y", u"z"}},
        {u"whole", u"", {u"whole"}},
        {u"", u",", {}},
    };
    for (const auto& k : cases) {
        Buffer<RefWString> out;
        // The old entry must vanish, or the empty text would give one piece instead of none.
        out.Add(RefWString(u"stale"));
        SplitText(RefWString(k.text), RefWString(k.separators), out);
        ASSERT_EQ(k.pieces.size(), out.Count()) << UtilityText16(RefWString(k.text)).size();
        for (std::uint32_t i = 0; i < out.Count(); ++i)
            EXPECT_EQ(k.pieces[i], UtilityText16(out[i]));
    }
    Buffer<RefWString> pieces;
    EXPECT_EQ(u"", UtilityText16(JoinTexts(pieces, RefWString(u", "))));
    pieces.Add(RefWString(u"a"));
    EXPECT_EQ(u"a", UtilityText16(JoinTexts(pieces, RefWString(u", "))));
    pieces.Add(RefWString(u""));
    pieces.Add(RefWString(u"c"));
    EXPECT_EQ(u"a, , c", UtilityText16(JoinTextList(pieces, RefWString(u", "))));
}

TEST(TextUtilities, indentingPrefixesEveryLine)
{
    RefWString text(u"one\ntwo\n\nlast");
    IndentLines(text, RefWString(u"> "));
    EXPECT_EQ(u"> one\n> two\n> \n> last\n", UtilityText16(text));
    RefWString empty;
    IndentLines(empty, RefWString(u"> "));
    EXPECT_EQ(u"", UtilityText16(empty));
    RefWString plain(u"a\nb");
    IndentLines(plain, RefWString());
    EXPECT_EQ(u"a\nb\n", UtilityText16(plain)) << "only the final line feed";

    // Three levels of 20 would be 60 spaces, and the cap makes them 32. When either number is 0
    // the text comes back without the added line feed.
    EXPECT_EQ(std::u16string(32, u' ') + u"x\n", UtilityText16(IndentText(RefWString(u"x"), 3, 20))) << "at most 32";
    EXPECT_EQ(u"      x\n", UtilityText16(IndentText(RefWString(u"x"), 3, 2)));
    EXPECT_EQ(u"x", UtilityText16(IndentText(RefWString(u"x"), 0, 4)));
    EXPECT_EQ(u"x", UtilityText16(IndentText(RefWString(u"x"), 4, 0)));
}

TEST(TextUtilities, markupIsStrippedAndTheEscapeKept)
{
    // The escape for "<" is the three characters "<<>". In "a<<b>c" the part "<<b>" is removed as
    // a tag, and an unclosed "<" drops the rest of the text.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"x<<>y", u"x<y"},
        {u"a<b>c", u"ac"},
        {u"a<b", u"a"},
        {u"a<<b>c", u"ac"},
        {u"<rgb=#ff0000>Red</rgb>", u"Red"},
        {u"x<<", u"x"},
        {u"plain", u"plain"},
        {u"", u""},
        {u"a>b", u"a>b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(out, UtilityText16(StripMarkup(RefWString(in)))) << UtilityText16(RefWString(in)).size();
}

} // namespace
