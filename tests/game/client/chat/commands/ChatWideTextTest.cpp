/*
 * Checks the wide-text helpers on their own: splitting, cursor searches, ordering, case folding
 * and trimming. The searches report through a TextCursor as well as their return value, so the
 * tests check where the cursor stops on success and on failure.
 */
#include "game/client/chat/commands/ChatWideText.h"

#include <gtest/gtest.h>

using namespace chat;

namespace {

// Turns the strings into a standard type, so whole lists can be compared at once.
std::vector<std::u16string> Texts(const std::vector<RefWString>& list)
{
    std::vector<std::u16string> out;
    for (const RefWString& s : list)
        out.emplace_back(s.CStr(), s.Length());
    return out;
}

} // namespace

TEST(ChatWideText, SplitDropsEmptyPiecesAndAppends)
{
    std::vector<RefWString> out{RefWString(u"kept")};
    // Returns the number of pieces added, 2, not the size of the vector, which is 3 with the
    // element already there.
    EXPECT_EQ(SplitString(RefWString(u";;a,,b;"), u";:,", out), 2);
    EXPECT_EQ(Texts(out), (std::vector<std::u16string>{u"kept", u"a", u"b"}));
    out.clear();
    EXPECT_EQ(SplitString(RefWString(), u";:,", out), 0);
    EXPECT_EQ(SplitString(RefWString(u" a b "), u" ", out), 2);
}

TEST(ChatWideText, SkipToCharInForwardAndBackward)
{
    RefWString text(u"ab;cd");
    stringtable::TextCursor cursor(&text);
    cursor.SetPosition(2);
    // Going forward, the starting character counts: from 2 the semicolon at 2 is found at once.
    // From 3 there is none, and the cursor stops at the length, 5. A failed search backward stops
    // at 0.
    EXPECT_TRUE(SkipToCharIn(cursor, u";", false));
    EXPECT_EQ(cursor.Position(), 2u);
    cursor.SetPosition(3);
    EXPECT_FALSE(SkipToCharIn(cursor, u";", false));
    EXPECT_EQ(cursor.Position(), 5u);
    EXPECT_TRUE(SkipToCharIn(cursor, u";", true));
    EXPECT_EQ(cursor.Position(), 2u);
    // The starting character is not examined going back.
    EXPECT_FALSE(SkipToCharIn(cursor, u";", true));
    EXPECT_EQ(cursor.Position(), 0u);
}

TEST(ChatWideText, FindNoCase)
{
    RefWString text(u"hi /SAY");
    stringtable::TextCursor cursor(&text);
    EXPECT_TRUE(FindNoCase(cursor, u"/", false));
    EXPECT_EQ(cursor.Position(), 3u);
    // A match leaves Position on its first character and Mark just past its last, so "say" in "hi
    // /SAY" gives 4 and 7.
    EXPECT_EQ(cursor.Mark(), 4u);
    cursor.SetPosition(0);
    EXPECT_TRUE(FindNoCase(cursor, u"say", false));
    EXPECT_EQ(cursor.Position(), 4u);
    EXPECT_EQ(cursor.Mark(), 7u);
    cursor.SetPosition(0);
    EXPECT_FALSE(FindNoCase(cursor, u"nope", false));
    EXPECT_EQ(cursor.Position(), 7u);

    cursor.SetPosition(2);
    EXPECT_FALSE(FindNoCase(cursor, u"abc", true));
    EXPECT_EQ(cursor.Position(), 0u);
    cursor.SetPosition(7);
    EXPECT_TRUE(FindNoCase(cursor, u"hi", true));
    EXPECT_EQ(cursor.Position(), 0u);
    // An empty search text counts as found, even at the very start.
    EXPECT_TRUE(FindNoCase(cursor, u"", true));
}

TEST(ChatWideText, OrderPrefixAndBlank)
{
    // Order goes by character code without folding case: 'Z' is 0x5A and 'a' is 0x61, so "Zeta"
    // comes first.
    EXPECT_TRUE(WideLess(RefWString(u"Zeta"), RefWString(u"alpha")));
    EXPECT_TRUE(WideLess(RefWString(u"ab"), RefWString(u"abc")));
    // Equal strings must give false, since sorting needs a strict order.
    EXPECT_FALSE(WideLess(RefWString(u"ab"), RefWString(u"ab")));
    EXPECT_TRUE(StartsWithNoCase(u"SAY hi", u"say"));
    EXPECT_TRUE(StartsWithNoCase(u"x", u""));
    EXPECT_FALSE(StartsWithNoCase(u"sa", u"say"));
    // Only ASCII letters fold.
    EXPECT_FALSE(StartsWithNoCase(u"\u00C9", u"\u00E9"));
    EXPECT_TRUE(IsBlankChar(u'\t'));
    EXPECT_TRUE(IsBlankChar(u'\r'));
    // A line feed is not a blank although a carriage return is, so code that skips blanks stops at
    // a line feed.
    EXPECT_FALSE(IsBlankChar(u'\n'));
}

TEST(ChatWideText, FoldFullWidthAndLower)
{
    // Full-width forms lie 0xFEE0 above ASCII, so 0xFF0F becomes 0x2F, the slash. The ideographic
    // space 0x3000 is outside that range and needs its own mapping.
    const RefWString folded = FoldFullWidth(RefWString(u"\uFF0F\uFF33ay\u3000hi"));
    EXPECT_EQ(std::u16string(folded.CStr()), u"/Say hi");
    // Lowercasing reaches beyond ASCII here, unlike StartsWithNoCase, which keeps these two
    // letters apart.
    EXPECT_EQ(std::u16string(LowerCopy(RefWString(u"SaY\u00C9")).CStr()), u"say\u00E9");
    EXPECT_EQ(std::u16string(TrimSet(RefWString(u" \t x y \f"), kChatWhitespace).CStr()), u"x y");
}
