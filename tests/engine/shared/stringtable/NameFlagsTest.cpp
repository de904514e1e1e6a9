/*
 * Checks the text helpers behind names that carry bracketed flags, such as "Bob [Mv]". Escaping
 * puts a backslash before characters with a special meaning, so that a literal bracket is not
 * taken for the start of the flags. The flag functions rely on this when they cut, split, build or
 * extend the suffix. The cursor tests cover the position and mark that move along a target string
 * and must stay valid while it is edited.
 */
#include "engine/shared/stringtable/NameFlags.h"

#include "StringTableFixture.h"
#include "engine/shared/stringtable/SubstitutionText.h"
#include "engine/shared/stringtable/TextCursor.h"

namespace {

using stringtable_test::W;

struct TextCase {
    const char16_t* input;
    const char16_t* expected;
};

TEST(SubstitutionTextEscape, roundTripsAnyText)
{
    const char16_t* texts[] = {u"", u"plain", u"[]!{}#\\|^$@", u"tab\there\nline\r\"q\"", u"a\\b", u"\\"};
    for (const char16_t* t : texts) {
        const RefWString text(t);
        EXPECT_EQ(W(SubstitutionText::Unescape(SubstitutionText::Escape(text))), std::u16string(t));
    }
}

TEST(SubstitutionTextEscape, writesEscapeLetters)
{
    const TextCase cases[] = {
        {u"\"", u"\\q"}, {u"\t", u"\\t"}, {u"[x]", u"\\[x\\]"}, {u"a$b", u"a\\$b"}, {u"\u00e9", u"\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(W(SubstitutionText::Escape(RefWString(c.input))), c.expected);
}

// A backslash that starts no known escape stays in the text, both at the end and before a letter
// such as x.
TEST(SubstitutionTextUnescape, keepsUnknownAndTrailingBackslashes)
{
    const TextCase cases[] = {
        {u"end\\", u"end\\"}, {u"\\x", u"\\x"}, {u"\\q\\n", u"\"\n"}, {u"\\\\", u"\\"}, {u"\\[a\\]", u"[a]"},
    };
    for (const auto& c : cases) EXPECT_EQ(W(SubstitutionText::Unescape(RefWString(c.input))), c.expected);
}

TEST(NameFlags, stripFlagsCutsAtTheFirstUnescapedBracket)
{
    // The blanks before the bracket go with the flags, but text without flags keeps its outer
    // spaces. In "a\[b] [M]" the first bracket is escaped, so the cut falls at the second.
    const TextCase cases[] = {
        {u"  Bob  ", u"  Bob  "}, {u"[M]", u""},         {u"Bob [Mv]", u"Bob"},
        {u"a\\[b] [M]", u"a\\[b]"}, {u"Bob\t\n[M]", u"Bob"},
    };
    for (const auto& c : cases) EXPECT_EQ(W(NameFlags::StripFlags(RefWString(c.input))), c.expected) << W(RefWString(c.input)).size();
}

TEST(NameFlags, splitTakesFlagsToTheEndWhenTheBracketNeverCloses)
{
    RefWString name;
    RefWString flags;
    NameFlags::Split(RefWString(u" Bob  [mn"), name, flags);
    EXPECT_EQ(W(name), u" Bob");
    EXPECT_EQ(W(flags), u"mn");
    // The same strings are used again, so the flags "mn" from the first call must be cleared.
    NameFlags::Split(RefWString(u"Bob"), name, flags);
    EXPECT_EQ(W(name), u"Bob");
    EXPECT_EQ(W(flags), u"");
}

struct PersonCase {
    const char16_t* input;
    bool male;
    const char16_t* expected;
};

TEST(NameFlags, makePersonNameAddsGenderVowelAndFinalS)
{
    // Old flags are replaced, not extended: "  Otis [F]  " becomes "Otis [Mvs]", with M for male,
    // v for the opening vowel and s for the final s. A leading plus is skipped when looking for
    // the vowel, so "+Eve" gets v.
    const PersonCase cases[] = {
        {u"Bob", true, u"Bob [M]"},       {u"Alice", false, u"Alice [Fv]"}, {u"+Eve", false, u"+Eve [Fv]"},
        {u"", true, u" [M]"},             {u"JAMES", true, u"JAMES [Ms]"},  {u"  Otis [F]  ", true, u"Otis [Mvs]"},
        {u"\u00c9mile", true, u"\u00c9mile [Mv]"}, {u"\u00d9lf", true, u"\u00d9lf [M]"}, {u"+", false, u"+ [F]"},
    };
    for (const auto& c : cases) {
        RefWString text(c.input);
        NameFlags::MakePersonName(text, c.male);
        EXPECT_EQ(W(text), c.expected);
    }
}

TEST(NameFlags, mergeFlagsAddsOnlyMissingLettersInOrder)
{
    // Merging "np" into "[mn]" adds only p, because n is already there.
    const TextCase cases[] = {{u"Bob [mn]", u"Bob [mnp]"}, {u"Bob", u"Bob [np]"}, {u"", u" [np]"}};
    for (const auto& c : cases) {
        RefWString text(c.input);
        NameFlags::MergeFlags(text, RefWString(u"np"));
        EXPECT_EQ(W(text), c.expected);
    }
    // Even with no flags to add, a name without brackets gains an empty pair.
    RefWString empty;
    NameFlags::MergeFlags(empty, RefWString());
    EXPECT_EQ(W(empty), u" []");
}

TEST(IsVowel, usesTheFixedSet)
{
    for (char16_t c : std::u16string(u"AEIOUaeiou\u00C0\u00C1\u00C4\u00C8\u00C9\u00D6\u00DA\u00DC\u00E0\u00E1\u00E4\u00E8\u00E9\u00F6\u00F9\u00FC"))
        EXPECT_TRUE(IsVowel(c)) << int(c);
    for (char16_t c : std::u16string(u"yYbZ\u00D9\u00FA0 "))
        EXPECT_FALSE(IsVowel(c)) << int(c);
}

TEST(TextCursor, findForwardEndsAtTheLengthWhenAbsent)
{
    RefWString text(u"abcabc");
    stringtable::TextCursor cursor(&text);
    EXPECT_TRUE(cursor.Find(u'c', false));
    EXPECT_EQ(cursor.Position(), 2u);
    EXPECT_TRUE(cursor.Find(u'c', false)); // the character at the position itself matches
    EXPECT_EQ(cursor.Position(), 2u);
    // A failed search does not restore the position; it leaves the cursor at the length, 6.
    EXPECT_FALSE(cursor.Find(u'z', false));
    EXPECT_EQ(cursor.Position(), 6u);
    EXPECT_EQ(cursor.CharAt(6), 0);
    EXPECT_EQ(*cursor.CharPointer(99), 0);
}

TEST(TextCursor, findBackwardSkipsTheStartingCharacter)
{
    RefWString text(u"abcabc");
    stringtable::TextCursor cursor(&text);
    EXPECT_FALSE(cursor.Find(u'a', true));
    EXPECT_EQ(cursor.Position(), 0u);
    // The search starts on the a at 3, passes over it and ends on the a at 0.
    cursor.SetPosition(3);
    EXPECT_FALSE(cursor.Find(u'a', true) && cursor.Position() == 3u);
    EXPECT_EQ(cursor.Position(), 0u);
    cursor.SetPosition(5);
    EXPECT_TRUE(cursor.Find(u'b', true));
    EXPECT_EQ(cursor.Position(), 4u);
}

TEST(TextCursor, editsTheTargetAroundThePosition)
{
    RefWString text(u"hello world");
    stringtable::TextCursor cursor(&text);
    cursor.Move(6);
    cursor.SetMark(8);
    RefWString before;
    RefWString after;
    ASSERT_TRUE(cursor.Split(before, after));
    EXPECT_EQ(W(before), u"hello ");
    EXPECT_EQ(W(after), u"world");
    // Dropping the first 6 characters shifts the mark with the text, from 8 to 2.
    EXPECT_TRUE(cursor.DropBeforeCursor());
    EXPECT_EQ(W(text), u"world");
    EXPECT_EQ(cursor.Position(), 0u);
    EXPECT_EQ(cursor.Mark(), 2u);
    // Moves past the end stop at the length, here 5.
    cursor.Move(100);
    EXPECT_EQ(cursor.Position(), 5u);
    cursor.SetPosition(3);
    cursor.SetMark(5);
    // Cutting at 3 would leave the mark at 5 outside the text, so it is pulled back to 3.
    cursor.TruncateAtCursor();
    EXPECT_EQ(W(text), u"wor");
    EXPECT_EQ(cursor.Mark(), 3u);
    stringtable::TextCursor none(nullptr);
    EXPECT_FALSE(none.Split(before, after));
}

} // namespace
