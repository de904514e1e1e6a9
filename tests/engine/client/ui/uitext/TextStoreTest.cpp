/*
 * Tests rich text from markup to laid-out lines. Parsing turns a string into styled characters,
 * with tags kept as invisible holder characters; the store inserts them, enforces a maximum length
 * and gives back shown or raw text. Layout then breaks the characters into lines, and the hit
 * tests, caret moves and line queries work on that result, so a test calls Layout before it asks
 * about lines. Character positions count the holders too, which explains many of the indices.
 */
#include "engine/client/ui/uitext/richtext/TextStore.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "TextTestSupport.h"

using texttest::kGlyphWidth;
using texttest::kLineHeight;
using texttest::Plain;

namespace {

class RichTextTest : public ::testing::Test {
protected:
    RichTextTest() : m_font(texttest::MakeFixedFont()) {}
    ~RichTextTest() override { m_font->Release(); }

    // Plain text is parsed in opaque white and links in green, with a list indent of 12 pixels;
    // the tests compare against these values.
    std::vector<TextChar> Parse(std::u16string_view text, bool markup = true, bool* hasLinks = nullptr)
    {
        std::vector<TextChar> out;
        bool links = false;
        MarkupOptions options;
        options.markup = markup;
        options.listIndent = 12;
        ParseMarkup(text, texttest::StyleWith(m_font, 0xFFFFFFFF), texttest::StyleWith(m_font, 0xFF00FF00), options,
                    out, links);
        if (hasLinks != nullptr) *hasLinks = links;
        return out;
    }
    // Appends at the end, so repeated calls build up one text.
    void Fill(std::u16string_view text, bool markup = true) { m_store.Insert(m_store.Count(), Parse(text, markup)); }
    std::u16string Text(std::uint32_t flags = 0) const
    {
        return Plain(m_store.GetTextRange(0, m_store.Count(), flags, nullptr));
    }
    // The plain text of each line.
    std::vector<std::u16string> Lines() const
    {
        std::vector<std::u16string> lines;
        for (std::uint32_t i = 0; i < m_store.LineCount(); ++i) {
            // LineEnd is exclusive. An empty line has the same start and end and is reported as an
            // empty string without asking the store for a range.
            const std::uint32_t first = m_store.GetLines()[i].firstIndex, end = m_store.LineEnd(i);
            lines.push_back(first == end ? std::u16string() : Plain(m_store.GetTextRange(first, end, 0, nullptr)));
        }
        return lines;
    }

    Font* m_font;
    TextStore m_store;
    texttest::LinkScope m_links;
};

TEST_F(RichTextTest, escapeTagGivesALiteralLessThan)
{
    Fill(u"<<>b");
    // The three characters of the escape become one, with no holder beside it, so with the b the
    // count is 2.
    EXPECT_EQ(m_store.Count(), 2u);
    EXPECT_EQ(Text(), u"<b");
}

TEST_F(RichTextTest, aLessThanBeforeATagIsTextAndTheTagStillCounts)
{
    Fill(u"a <<b>x</b> < c > d");
    EXPECT_EQ(Text(), u"a <x < c > d");
    // Position 4 is the x: a, space and the literal < take 0 to 2, and the holder of the bold tag
    // takes 3.
    EXPECT_NE(m_store.CharAt(4)->style.flags & TextStyle::kBold, 0u);
}

// Lines another player sent: every '<' before a far '>' and a link-shaped tag far longer than a
// tag can be. Each shows as the text it is.
TEST_F(RichTextTest, hostileLinesShowAsText)
{
    // Of 40000 characters the escape swallows two, one of each kind, which leaves 19999 of each
    // bracket.
    const std::u16string brackets = std::u16string(20000, u'<') + std::u16string(20000, u'>');
    Fill(brackets);
    const std::u16string shown = Text();
    // The last two '<' with the first '>' are the escape of a literal '<'.
    EXPECT_EQ(shown.size(), 39998u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u'<'), 19999);
    m_store.Clear();
    const std::u16string link = u"<ExamineItemInstance:ItemInfo:0x" + std::u16string(65000, u'7') + u">";
    Fill(link);
    EXPECT_TRUE(Text() == link) << "a link-shaped tag too long to be one is its text";
}

TEST_F(RichTextTest, boldTagsBecomeHoldersAndRawTextRestoresThem)
{
    Fill(u"<b>x</b>y");
    // The four are the opening holder, x, the closing holder and y. Holders have code 0 and no
    // width, so they do not disturb the layout, yet the raw text can be rebuilt from them.
    ASSERT_EQ(m_store.Count(), 4u);
    EXPECT_EQ(m_store.CharAt(0)->code, 0);
    EXPECT_EQ(m_store.CharAt(0)->width, 0);
    EXPECT_NE(m_store.CharAt(1)->style.flags & TextStyle::kBold, 0u);
    EXPECT_EQ(m_store.CharAt(3)->style.flags & TextStyle::kBold, 0u);
    EXPECT_EQ(Text(), u"xy");
    EXPECT_EQ(Text(TextStore::kRaw), u"<b>x</b>y");
}

TEST_F(RichTextTest, colourTagsSetOpaqueColoursAndMalformedOnesShowAsText)
{
    struct ColourCase {
        const char16_t* text;
        std::u16string shown;
        std::uint32_t colour; // of the first shown letter
    };
    // A number after # or 0x is hexadecimal and a bare one decimal, so 255 is pure blue; the alpha
    // is set to opaque in each case. Mixed digits, no digits and values above 32 bits, such as
    // 4294967296, leave the whole tag visible, as does a closing tag with nothing open.
    const ColourCase cases[] = {
        {u"<rgb=#FF0000>abc</rgb>", u"abc", 0xFFFF0000},
        {u"<rgb=255>abc</rgb>", u"abc", 0xFF0000FF},
        {u"<RGB=0x00FF00>a</RGB>", u"a", 0xFF00FF00},
        {u"<rgb=12ab>a", u"<rgb=12ab>a", 0xFFFFFFFF},
        {u"<rgb=#>a", u"<rgb=#>a", 0xFFFFFFFF},
        {u"<rgb=#1FFFFFFFF>a", u"<rgb=#1FFFFFFFF>a", 0xFFFFFFFF},
        {u"<rgb=4294967296>a", u"<rgb=4294967296>a", 0xFFFFFFFF},
        {u"</rgb>a", u"</rgb>a", 0xFFFFFFFF},
        {u"<rgb>a", u"<rgb>a", 0xFFFFFFFF},
        {u"<blink>a", u"<blink>a", 0xFFFFFFFF},
        {u"a<b", u"a<b", 0xFFFFFFFF},
    };
    for (const ColourCase& c : cases) {
        m_store.Clear();
        Fill(c.text);
        EXPECT_EQ(Text(), c.shown) << "case " << (&c - cases);
        // Holders are passed over, because the colour to check is that of the first letter shown.
        for (std::uint32_t i = 0; i < m_store.Count(); ++i)
            if (m_store.CharAt(i)->code != 0) {
                EXPECT_EQ(m_store.CharAt(i)->style.topColour, c.colour) << "case " << (&c - cases);
                break;
            }
    }
    m_store.Clear();
    // Each of the four tags takes a position, so a, b, c and d sit at 1, 3, 5 and 7. The inner
    // closing tag must bring back red, not the default colour.
    Fill(u"<rgb=#FF0000>a<rgb=#00FF00>b</rgb>c</rgb>d");
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(m_store.CharAt(5)->style.topColour, 0xFFFF0000u); // c: the outer colour again
    EXPECT_NE(m_store.CharAt(5)->style.flags & TextStyle::kColourTag, 0u);
    EXPECT_EQ(m_store.CharAt(7)->style.topColour, 0xFFFFFFFFu); // d: format 0's
    EXPECT_EQ(m_store.CharAt(7)->style.flags & TextStyle::kColourTag, 0u);
}

TEST_F(RichTextTest, markupOffShowsFormatTagsAsText)
{
    Fill(u"<b>x", false);
    EXPECT_EQ(Text(), u"<b>x");
    // With markup off no holder is made: the four characters are the tag itself and the x.
    EXPECT_EQ(m_store.Count(), 4u);
}

TEST_F(RichTextTest, listItemsStartIndentedLinesWithoutALeadingEmptyLine)
{
    // Each item starts a new line, but the first has no line break before it since the text is
    // still empty there. The break before the second item is made by the tag and therefore does
    // not appear in the raw text.
    Fill(u"<li>one<li>two</li>");
    EXPECT_EQ(Text(), u"one\ntwo");
    const TextChar* o = m_store.CharAt(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->code, u'o');
    EXPECT_NE(o->style.flags & TextStyle::kIndented, 0u);
    EXPECT_EQ(o->style.indent, 12);
    m_store.Layout(1000, false, 0.0f, false);
    ASSERT_EQ(m_store.LineCount(), 2u);
    // The indent counts towards the width: 12 plus three glyphs.
    EXPECT_EQ(m_store.GetLines()[0].width, 12 + 3 * kGlyphWidth);
    EXPECT_EQ(Text(TextStore::kRaw), u"<li>one<li>two</li>");
}

TEST_F(RichTextTest, linksColourTheirCharactersAndAnyTagEndsThem)
{
    // Starts as true so that the false below shows the parser's answer was passed on.
    bool hasLinks = true;
    m_store.Insert(0, Parse(u"a<Item:Data:5>sword<\\Item>b", true, &hasLinks));
    EXPECT_FALSE(hasLinks); // the built-in classes want no hover notices
    EXPECT_EQ(Text(), u"aswordb");
    // The link's start tag is a holder at 1, so the s is at 2, and b follows the end holder at 8.
    const TextChar* s = m_store.CharAt(2);
    ASSERT_TRUE(s->link);
    EXPECT_EQ(s->style.topColour, 0xFF00FF00u);
    EXPECT_FALSE(m_store.CharAt(8)->link);
    // Given a link, the range returns just the characters that belong to it, although the whole
    // text is asked for.
    EXPECT_EQ(Plain(m_store.GetTextRange(0, m_store.Count(), 0, s->link.Get())), u"sword");
    // A link payload that does not parse makes no link: the tag is text.
    m_store.Clear();
    m_store.Insert(0, Parse(u"<Item:Data:zz>x"));
    EXPECT_EQ(Text(), u"<Item:Data:zz>x");
}

TEST_F(RichTextTest, insertingInsideALinkDissolvesIt)
{
    m_store.Insert(0, Parse(u"<Item:Data:5>ab<\\Item>"));
    ASSERT_TRUE(m_store.CharAt(1)->link);
    // Position 2 lies between a and b. The link's text would no longer be what was sent, so all
    // its characters lose the link, not just the new one.
    m_store.Insert(2, Parse(u"x"));
    for (std::uint32_t i = 0; i < m_store.Count(); ++i)
        EXPECT_FALSE(m_store.CharAt(i)->link);
}

TEST_F(RichTextTest, maximumLengthRefusesOrTrimsTheOldest)
{
    m_store.SetMaxLength(5);
    // Insert returns how many characters were taken. Without trimming the end of the new text is
    // refused; with it the oldest characters make room, and cdefg is what remains.
    EXPECT_EQ(m_store.Insert(0, Parse(u"abcdefg")), 5u);
    EXPECT_EQ(Text(), u"abcde");
    TextStore trimming;
    trimming.SetMaxLength(5);
    trimming.SetTrimOldest(true);
    trimming.Insert(0, Parse(u"abcdefg"));
    // The end 99 lies past the last character and is cut to the text's length.
    EXPECT_EQ(Plain(trimming.GetTextRange(0, 99, 0, nullptr)), u"cdefg");
}

TEST_F(RichTextTest, rangesOnAnEmptyStoreAreEmpty)
{
    EXPECT_EQ(m_store.Remove(0, 10), 0u);
    EXPECT_TRUE(m_store.GetTextRange(0, 10, 0, nullptr).IsEmpty());
    EXPECT_EQ(m_store.CharAt(0), nullptr);
    std::int32_t x = 0;
    // Positions need a layout, so this fails first. After Layout even an empty text has one line,
    // and position 0, the place of the caret, is valid while 1 is not.
    EXPECT_FALSE(m_store.XOfChar(0, x));
    m_store.Layout(100, false, 0.0f, false);
    EXPECT_EQ(m_store.LineCount(), 1u);
    EXPECT_TRUE(m_store.XOfChar(0, x));
    EXPECT_FALSE(m_store.XOfChar(1, x));
}

struct TextWrapCase {
    const char16_t* text;
    std::int32_t width;
    std::vector<std::u16string> lines;
};

// Reuses the fixture and its helpers and runs once for each text, width and expected set of lines.
class RichTextWrapTest : public RichTextTest, public ::testing::WithParamInterface<TextWrapCase> {};

TEST_P(RichTextWrapTest, breaksLinesAtTheRules)
{
    Fill(GetParam().text);
    // With five glyphs to a line, abc def ghi breaks after the space, and a word with no break
    // point is cut after five characters. A space at the end may hang over: abc. fills the 24
    // pixels and still keeps its space. An ideographic full stop may not start a line and an
    // opening bracket may not end one, so the first takes the character before it along and the
    // second moves down itself.
    m_store.Layout(GetParam().width, false, 0.0f, false);
    EXPECT_EQ(Lines(), GetParam().lines);
}

// Glyphs are 6 pixels wide: a width of 30 holds five characters.
INSTANTIATE_TEST_SUITE_P(
    Rules, RichTextWrapTest,
    ::testing::Values(
        TextWrapCase{u"abc def ghi", 30, {u"abc ", u"def ", u"ghi"}},
        TextWrapCase{u"abcdefghijkl", 30, {u"abcde", u"fghij", u"kl"}}, TextWrapCase{u"ab-cdefg", 30, {u"ab-", u"cdefg"}},
        TextWrapCase{u"ab\ncd", 100, {u"ab\n", u"cd"}}, TextWrapCase{u"ab\n", 100, {u"ab\n", u""}},
        TextWrapCase{u"\u4E00\u4E01\u4E03\u4E07\u4E00\u4E01", 30, {u"\u4E00\u4E01\u4E03\u4E07\u4E00", u"\u4E01"}},
        TextWrapCase{u"\u4E00\u4E01\u4E03\u4E07\u4E00\u3002", 30, {u"\u4E00\u4E01\u4E03\u4E07", u"\u4E00\u3002"}},
        TextWrapCase{u"\u4E00\u4E01\u4E03\u4E07(\u4E00", 30, {u"\u4E00\u4E01\u4E03\u4E07", u"(\u4E00"}},
        TextWrapCase{u"abc. def", 24, {u"abc. ", u"def"}}, TextWrapCase{u"a<p>b", 100, {u"a\n", u"b"}}));

TEST_F(RichTextTest, noWrapKeepsEverythingOnOneLine)
{
    Fill(u"abc def\nghi");
    const TextLayoutResult result = m_store.Layout(10, true, 0.0f, false);
    EXPECT_EQ(m_store.LineCount(), 1u);
    // The width of 10 is ignored. The text has eleven characters, but the line break adds no
    // width, so ten glyphs are counted.
    EXPECT_EQ(result.widest, 10 * kGlyphWidth);
}

TEST_F(RichTextTest, whitespaceAtABreakStaysWithoutItsWidth)
{
    Fill(u"abc def");
    m_store.Layout(30, false, 0.0f, false);
    ASSERT_EQ(m_store.LineCount(), 2u);
    // The space belongs to the first line, as the second starts at 4, but it is left out of the
    // width. Right-hand alignment or a fit test would otherwise be off by one glyph.
    EXPECT_EQ(m_store.GetLines()[0].width, 3 * kGlyphWidth);
    EXPECT_EQ(m_store.GetLines()[1].firstIndex, 4u);
}

TEST_F(RichTextTest, spacingAddsBelowLinesExceptTheLastUnlessKept)
{
    Fill(u"ab\ncd\nef");
    TextLayoutResult result = m_store.Layout(100, false, 0.5f, false);
    // Half a line height comes to 5 pixels. Three lines have two gaps, and the last argument adds
    // the third one below the last line.
    EXPECT_EQ(result.total, 3 * kLineHeight + 2 * 5);
    EXPECT_EQ(m_store.GetLines()[2].spacing, 0);
    result = m_store.Layout(100, false, 0.5f, true);
    EXPECT_EQ(result.total, 3 * kLineHeight + 3 * 5);
}

TEST_F(RichTextTest, appendingRedoesOnlyTheLastLinesAndMatchesAFullLayout)
{
    for (int i = 0; i < 50; ++i)
        Fill(u"a line of text\n");
    m_store.Layout(60, false, 0.0f, false);
    const std::uint32_t before = m_store.LineCount();
    m_store.Layout(60, false, 0.0f, false);
    // Nothing changed since the last call, so no line is worked out again.
    EXPECT_EQ(m_store.GetLinesRedone(), 0u);
    Fill(u"more words here");
    const TextLayoutResult incremental = m_store.Layout(60, false, 0.0f, false);
    // The last line before the append was empty, so the new words affect just the end of the text;
    // the fifty lines above must not be redone.
    EXPECT_LE(m_store.GetLinesRedone(), 4u);
    EXPECT_GT(m_store.LineCount(), before);
    // A copy, since the store's own lines are rebuilt by the full layout it is compared with.
    const std::vector<TextLine> lines = m_store.GetLines();
    m_store.ResetLayout();
    const TextLayoutResult full = m_store.Layout(60, false, 0.0f, false);
    EXPECT_EQ(full.total, incremental.total);
    EXPECT_EQ(full.widest, incremental.widest);
    ASSERT_EQ(m_store.LineCount(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(m_store.GetLines()[i].firstIndex, lines[i].firstIndex);
}

TEST_F(RichTextTest, trimmingTheOldestKeepsTheLayoutConsistent)
{
    m_store.SetMaxLength(40);
    m_store.SetTrimOldest(true);
    // Each round adds five characters, so the limit of 40 is reached after eight rounds and the
    // last two each push out one old line. Layout runs in every round, so the trimming hits lines
    // that are already laid out.
    for (int i = 0; i < 10; ++i) {
        Fill(u"line\n");
        m_store.Layout(100, false, 0.0f, false);
    }
    EXPECT_EQ(m_store.Count(), 40u);
    EXPECT_EQ(m_store.LineCount(), 9u); // eight lines and the empty last one
}

TEST_F(RichTextTest, hitTestsFollowTheCaretRule)
{
    Fill(u"abc\ndef");
    m_store.Layout(100, false, 0.0f, false);
    // With the flag set the nearer edge wins: a glyph is 6 pixels wide, so x 2 is still before a,
    // and x 4 is past its middle and gives 1.
    EXPECT_EQ(m_store.CharAtX(0, 2, true), 0u);
    EXPECT_EQ(m_store.CharAtX(0, 4, true), 1u);
    EXPECT_EQ(m_store.CharAtX(0, 500, true), 3u); // the line break ends the first line
    EXPECT_EQ(m_store.CharAtX(1, 500, true), 7u); // past the end of the text
    EXPECT_EQ(m_store.CharAtX(0, 11, false), 1u); // the first character that does not fit whole
    EXPECT_EQ(m_store.CharAtX(0, 12, false), 2u);
    EXPECT_EQ(m_store.LineAtY(0), 0u);
    EXPECT_EQ(m_store.LineAtY(15), 1u);
    EXPECT_EQ(m_store.LineAtY(500), 1u);
    std::int32_t x = 0, y = 0;
    // Character 5 is the e, the second letter of the second line, hence one glyph across and one
    // line down.
    ASSERT_TRUE(m_store.PositionOfChar(5, x, y));
    EXPECT_EQ(x, kGlyphWidth);
    EXPECT_EQ(y, kLineHeight);
    EXPECT_EQ(m_store.NextLineStart(1), 4u);
    // Already on the last line, so the result is the start of that same line.
    EXPECT_EQ(m_store.NextLineStart(5), 4u);
    EXPECT_EQ(m_store.PreviousLineStart(5), 0u);
    std::uint32_t line = 0;
    // At y 5 the first line is still partly below, so no line lies wholly above it; at 15 the
    // first one does.
    EXPECT_FALSE(m_store.LastLineAbove(5, line));
    ASSERT_TRUE(m_store.LastLineAbove(15, line));
    EXPECT_EQ(line, 0u);
}

TEST_F(RichTextTest, wordMovesSkipWhitespace)
{
    Fill(u"one two  three");
    std::uint32_t out = 0;
    // A move to the right goes to the start of the next word, over both spaces before three, and
    // from the last word to the end at 14.
    ASSERT_TRUE(m_store.WordRight(0, out));
    EXPECT_EQ(out, 4u);
    ASSERT_TRUE(m_store.WordRight(4, out));
    EXPECT_EQ(out, 9u);
    ASSERT_TRUE(m_store.WordRight(9, out));
    EXPECT_EQ(out, 14u);
    ASSERT_TRUE(m_store.WordLeft(14, out));
    EXPECT_EQ(out, 9u);
    ASSERT_TRUE(m_store.WordLeft(9, out));
    EXPECT_EQ(out, 4u);
    // From inside a word the move stops at that word's own start.
    ASSERT_TRUE(m_store.WordLeft(2, out));
    EXPECT_EQ(out, 0u);
    // The text has 14 characters, so 14 is the last valid caret position and 15 is refused.
    EXPECT_FALSE(m_store.WordLeft(15, out));
}

} // namespace
