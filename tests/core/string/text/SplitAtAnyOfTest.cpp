/*
 * Checks the splitter that cuts a text at any character of a separator set and drops empty pieces.
 * Table rows go through a fresh list; a separate test starts with a filled list to show that
 * pieces are appended and the return value counts only the new ones.
 */
#include "core/string/text/SplitAtAnyOf.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the pieces into standard strings, so a failed comparison prints both lists.
std::vector<std::string> TextsSplitAt(const List<RefString>& list)
{
    std::vector<std::string> out;
    for (const RefString& s : list)
        out.emplace_back(s.GetView());
    return out;
}

} // namespace

struct AnyOfSplitCase {
    const char* text;
    // A set of single characters, not one separator text. An empty set never cuts, so "abc" stays
    // one piece.
    const char* separators;
    std::vector<std::string> pieces;
};

void PrintTo(const AnyOfSplitCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" at \"" << c.separators << '"';
}

class SplitAtAnyOfCases : public ::testing::TestWithParam<AnyOfSplitCase> {};

TEST_P(SplitAtAnyOfCases, shouldAppendTheNonEmptyPiecesAndCountThem)
{
    List<RefString> list;
    EXPECT_EQ(SplitAtAnyOf(RefString(GetParam().text), RefString(GetParam().separators), list),
              static_cast<std::int32_t>(GetParam().pieces.size()));
    EXPECT_EQ(TextsSplitAt(list), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitAtAnyOfCases,
                         ::testing::ValuesIn(std::vector<AnyOfSplitCase>{
                             {"a,,b", ",", {"a", "b"}},
                             {",a,", ",", {"a"}},
                             {",", ",", {}},
                             {",,,", ",", {}},
                             {"", ",", {}},
                             {"abc", ",", {"abc"}},
                             {"abc", "", {"abc"}},
                             {"a;b,c", ",;", {"a", "b", "c"}},
                             {"one\ntwo\n\nthree\n", "\n", {"one", "two", "three"}},
                             {"  lead and trail  ", " ", {"lead", "and", "trail"}},
                         }));

TEST(SplitAtAnyOf, shouldAppendBehindWhatTheListHolds)
{
    List<RefString> list;
    list.PushBack(RefString("x"));
    list.PushBack(RefString("y"));
    // Returns 2 although the list then holds four entries.
    EXPECT_EQ(SplitAtAnyOf(RefString("a|b"), RefString("|"), list), 2);
    EXPECT_EQ(TextsSplitAt(list), (std::vector<std::string>{"x", "y", "a", "b"}));
}
