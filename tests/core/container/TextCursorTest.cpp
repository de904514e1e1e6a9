/*
 * Checks a cursor that walks a string it points to, keeping a position and a mark, both clamped to
 * the text length. Searches move the position to the match, or to the edge they ran into when
 * nothing matches. Forward searches test the character at the position first, backward ones begin
 * with the character before it. A span is the text between mark and position, whichever comes
 * first.
 */
#include "core/container/TextCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCursor, readsTheTerminatorAtAndPastTheEnd)
{
    RefString text("abc");
    TextCursor cursor(&text);
    EXPECT_EQ(cursor.Length(), 3u);
    EXPECT_EQ(cursor.CharAt(2), 'c');
    EXPECT_EQ(cursor.CharAt(3), '\0');
    EXPECT_EQ(cursor.CharAt(100), '\0');
    EXPECT_EQ(*cursor.CharPointer(100), '\0');
    // Offset 100 is clamped to the length, so the pointer refers to the string's own terminator at
    // offset 3.
    EXPECT_EQ(cursor.CharPointer(100), text.CStr() + 3);
    cursor.Move(10);
    EXPECT_EQ(cursor.Position(), 3u);
}

// One search: where it starts, what it looks for, whether it succeeds and the position it leaves,
// which is checked for failures too.
struct FindCase {
    const char* text;
    std::uint32_t start;
    char sought;
    bool backwards;
    bool found;
    std::uint32_t end;
};

class TextCursorFindChar : public ::testing::TestWithParam<FindCase> {};

TEST_P(TextCursorFindChar, walksToTheMatchOrTheEdge)
{
    const FindCase& c = GetParam();
    RefString text(c.text);
    TextCursor cursor(&text, c.start);
    // Searching "a,b,c" forwards from 2 passes 'b' and stops at 3. Backwards from 1 it sees just
    // the 'a' at 0, fails and rests at 0.
    EXPECT_EQ(cursor.FindChar(c.sought, c.backwards), c.found);
    EXPECT_EQ(cursor.Position(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Table, TextCursorFindChar,
                         ::testing::ValuesIn(std::initializer_list<FindCase>{
                             {"a,b,c", 1, ',', false, true, 1}, // at the position already
                             {"a,b,c", 2, ',', false, true, 3},
                             {"a,b,c", 4, ',', false, false, 5}, // stops at the length
                             {"", 0, ',', false, false, 0},
                             {"abc", 0, '\0', false, false, 3}, // the terminator never matches
                             {"a,b,c", 3, ',', true, true, 1},  // the character at 3 is not tested
                             {"a,b,c", 1, ',', true, false, 0},
                             {"a,b,c", 0, 'a', true, false, 0},
                             {",bc", 3, ',', true, true, 0},
                         }));

TEST(TextCursor, findAnyOfWithoutAMatchStopsAtTheTerminator)
{
    RefString text("no-blanks-here");
    RefString blanks(" \t");
    TextCursor cursor(&text);
    EXPECT_FALSE(cursor.FindAnyOf(blanks));
    EXPECT_EQ(cursor.Position(), text.Length());
    EXPECT_EQ(cursor.CharAt(cursor.Position()), '\0');
}

TEST(TextCursor, findAnyOfMatchesAnyCharacterOfTheSetInBothDirections)
{
    RefString text("key = value\tx");
    RefString set(" \t");
    TextCursor cursor(&text);
    EXPECT_TRUE(cursor.FindAnyOf(set));
    EXPECT_EQ(cursor.Position(), 3u);
    // A forward search tests the current position, so without stepping past 3 it would find the
    // same blank again. From 6 it reaches the tab at 11.
    cursor.SetPosition(6);
    EXPECT_TRUE(cursor.FindAnyOf(set));
    EXPECT_EQ(cursor.Position(), 11u);
    // The tab at 11 is skipped because a backward search starts at 10; the next blank below that
    // is at 5.
    EXPECT_TRUE(cursor.FindAnyOf(set, true));
    EXPECT_EQ(cursor.Position(), 5u);
    // An empty set can match nothing, so the cursor runs to the end.
    RefString none;
    EXPECT_FALSE(cursor.FindAnyOf(none));
    EXPECT_EQ(cursor.Position(), text.Length());
}

TEST(TextCursor, getSpanTakesTheTextBetweenMarkAndPositionInEitherOrder)
{
    RefString text("hello world");
    TextCursor cursor(&text);
    cursor.SetMark(6);
    cursor.SetPosition(11);
    // Mark 6 and position 11 take the characters 6 to 10; the end is exclusive.
    EXPECT_STREQ(cursor.GetSpan().CStr(), "world");
    cursor.SetPosition(0);
    cursor.SetMark(5);
    EXPECT_STREQ(cursor.GetSpan().CStr(), "hello");
    // Mark and position are both 0 here, which gives an empty span.
    cursor.SetMark(0);
    EXPECT_TRUE(cursor.GetSpan().IsEmpty());
    cursor.SetMark(50); // clamped to the text
    EXPECT_STREQ(cursor.GetSpan().CStr(), "hello world");
}

TEST(TextCursor, aCursorWithoutTargetReadsAnEmptyText)
{
    // Without a target the length is 0, so both search directions stop at once.
    TextCursor cursor;
    EXPECT_EQ(cursor.Length(), 0u);
    EXPECT_EQ(cursor.CharAt(0), '\0');
    EXPECT_FALSE(cursor.FindChar('a'));
    EXPECT_FALSE(cursor.FindChar('a', true));
}

TEST(TextCursor, walksWideTextTheSameWay)
{
    RefWString text(u"a;b");
    TextCursorT<RefWString> cursor(&text);
    EXPECT_TRUE(cursor.FindChar(u';'));
    EXPECT_EQ(cursor.Position(), 1u);
}

} // namespace
