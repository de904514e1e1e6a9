/*
 * Tests substitution text in layers that build on each other: NextToken splits the input, Parse
 * turns it into a tree of text, variable and choice nodes, and Render picks the choices and
 * produces the final string. Input reaches a reader whole through SetInput, or through JoinPieces
 * as pieces with a value between each two. The installed grammar record is shared state that
 * changes flags and results, so the fixture removes it before each test. Several tests loop over a
 * table of cases and print the index of the one that failed.
 */
#include "engine/shared/stringtable/SubstitutionText.h"

#include <string>
#include <vector>

#include "StringTableFixture.h"
#include "engine/shared/stringtable/LanguageGrammar.h"

namespace {

using stringtable_test::W;

Buffer<RefWString> TextsSubstitution(std::vector<const char16_t*> texts)
{
    Buffer<RefWString> out;
    for (auto* t : texts) out.Add(RefWString(t));
    return out;
}

// Holds standard strings copied out of the render buffers, so comparisons and failure messages
// work with plain values.
struct RenderResult {
    bool ok;
    std::u16string output;
    SubstitutionError error;
    std::vector<std::u16string> directives;
};

// Callers pass one piece more than values, because value i stands between pieces i and i+1. The
// output starts as "untouched", so a render that writes nothing cannot pass for one that produced
// an empty string.
RenderResult RenderTexts(std::vector<const char16_t*> pieces, std::vector<const char16_t*> values,
                         std::vector<const char16_t*> names = {}, std::uint32_t flags = 0)
{
    RenderResult r;
    RefWString out(u"untouched");
    Buffer<RefWString> directives;
    r.ok = SubstitutionText::Render(TextsSubstitution(pieces), TextsSubstitution(values), TextsSubstitution(names), &out, &directives, flags, &r.error);
    r.output = W(out);
    for (const RefWString& d : directives) r.directives.push_back(W(d));
    return r;
}

// Without a grammar record the defaults of the language apply (mn / fn, singular = 1).
class SubstitutionTextTest : public ::testing::Test {
protected:
    // The record is global, and one left behind by another test would change the gender letters
    // and singular rules expected here.
    void SetUp() override { LanguageGrammar::Uninstall(); }
};

// An operator such as '^' or '{' is its own token kind and carries an empty value, while the named
// kinds carry their text.
struct TokenCase {
    const char16_t* input;
    std::vector<std::pair<int, std::u16string>> tokens;
};

TEST_F(SubstitutionTextTest, lexerSplitsTextOutsideBlocks)
{
    const std::u16string var = u"\x01v\x01";
    // An ID counts only when a variable, operator or block follows: "#1:x" stays literal, while "#
    // 12 : " before a variable gives 12 with its spaces dropped. Outside a block, | } [ and ] are
    // plain text. When adding cases, do not let the text after \x01 start with a hex digit, since
    // the escape would absorb it: \x01a is one character.
    const TokenCase cases[] = {
        {u"#1:x", {{kTokenLiteral, u"#1:x"}}},
        {u"# 12 : \x01v\x01", {{kTokenVariableId, u"12"}, {kTokenVariable, u"v"}}},
        {u"#- 3:^", {{kTokenVariableId, u"-3"}, {'^', u""}}},
        {u"a|b}", {{kTokenLiteral, u"a|b}"}}},
        {u"\\{a", {{kTokenLiteral, u"\\{a"}}},
        {u"{{dir}}x", {{kTokenDirective, u"dir"}, {kTokenLiteral, u"x"}}},
        {u"{{open", {{kTokenDirective, u"open"}}},
        {u"a[m]", {{kTokenLiteral, u"a[m]"}}},
        {u"x#2:{", {{kTokenLiteral, u"x"}, {kTokenVariableId, u"2"}, {'{', u""}}},
        {u"\x01unterminated", {{kTokenVariable, u"unterminated"}}},
        {u"a\\", {{kTokenLiteral, u"a\\"}}},
    };
    for (const auto& c : cases) {
        SubstitutionText reader;
        reader.SetInput(RefWString(c.input));
        std::vector<std::pair<int, std::u16string>> got;
        // The limit of 10 tokens ends the loop even if the lexer fails to reach kTokenEnd.
        for (int t = reader.NextToken(); t != kTokenEnd && got.size() < 10; t = reader.NextToken())
            got.emplace_back(t, W(reader.TokenValue()));
        EXPECT_EQ(got, c.tokens) << "input index " << (&c - cases);
    }
}

// The reference points into the reader's own tree, so the reader must outlive it.
const SubstitutionNode& ChildSubstitution(const SubstitutionText& reader, std::size_t i) { return *reader.Root()->children.at(i); }

TEST_F(SubstitutionTextTest, emptyInputGivesAnEmptyRoot)
{
    SubstitutionText reader;
    reader.SetInput(RefWString());
    // Empty input is a successful parse: Root() is still there to dereference and simply has no
    // children.
    EXPECT_EQ(reader.Parse(), 0);
    EXPECT_TRUE(reader.Root()->children.empty());
    EXPECT_EQ(reader.Error().code, 0);
}

// Inside a block ^, @ and { lose their meaning, so blocks do not nest. The first } closes the
// block, which leaves "|d}" as ordinary text after it. Spaces inside the brackets are trimmed, so
// "[ m ]" gives m.
TEST_F(SubstitutionTextTest, choiceBlocksTakeOperatorsAsLiteralText)
{
    SubstitutionText reader;
    reader.SetInput(RefWString(u"{a^@{b[ m ]|c}|d}"));
    ASSERT_EQ(reader.Parse(), 0);
    ASSERT_EQ(reader.Root()->children.size(), 2u);
    const SubstitutionNode& block = ChildSubstitution(reader, 0);
    EXPECT_EQ(block.kind, kNodeChoiceBlock);
    ASSERT_EQ(block.children.size(), 2u);
    EXPECT_EQ(W(block.children[0]->text), u"a^@{b");
    EXPECT_EQ(W(block.children[0]->flags), u"m");
    EXPECT_EQ(W(block.children[1]->text), u"c");
    EXPECT_EQ(W(block.children[1]->flags), u"");
    EXPECT_EQ(W(ChildSubstitution(reader, 1).text), u"|d}");
}

struct VariableCase {
    const char16_t* value;
    const char16_t* text;
    const char16_t* flags;
};

// A bracket at the end of a value is cut off and becomes flags, and M or F puts the gender letters
// in front: "Name [M]" gives mnM. Numbers get flags of their own: 1 gives "1+", 5 gives "+" and -3
// gives none. A leading space still leaves a number, as in " 7", but a trailing one does not. An
// escaped bracket stays in the text.
TEST_F(SubstitutionTextTest, variableValuesGiveTextAndFlags)
{
    const VariableCase cases[] = {
        {u"Name [M]", u"Name", u"mnM"}, {u"Her [F v]", u"Her", u"fnFv"}, {u"1", u"1", u"1+"}, {u"5", u"5", u"+"},
        {u"-3", u"-3", u""},            {u"", u"", u"+b"},               {u" 7", u" 7", u"+"}, {u"7 ", u"7 ", u""},
        {u"a\\[b", u"a\\[b", u""},      {u"x [a]  \t", u"x", u"a"},
    };
    for (const auto& c : cases) {
        SubstitutionText reader;
        // Empty pieces add no nodes, so the variable is the root's only child.
        reader.JoinPieces(TextsSubstitution({u"", u""}), TextsSubstitution({c.value}));
        ASSERT_EQ(reader.Parse(), 0);
        ASSERT_EQ(reader.Root()->children.size(), 1u) << W(RefWString(c.value)).size();
        const SubstitutionNode& node = ChildSubstitution(reader, 0);
        EXPECT_EQ(node.kind, kNodeVariable);
        EXPECT_EQ(W(node.text), c.text);
        EXPECT_EQ(W(node.flags), c.flags) << "value index " << (&c - cases);
        EXPECT_EQ(reader.Error().code, 0);
    }
}

// With singularZero set, 0 gets the flags "1+" that 1 has by default, and the record's x replaces
// the default mn in front of M.
TEST_F(SubstitutionTextTest, grammarRecordDecidesSingularAndGenderLetters)
{
    LanguageGrammar record;
    record.singularZero = true;
    record.masculineFlags = u"x";
    LanguageGrammar::Install(&record);
    SubstitutionText reader;
    reader.JoinPieces(TextsSubstitution({u"", u" ", u""}), TextsSubstitution({u"0", u"Bo [M]"}));
    ASSERT_EQ(reader.Parse(), 0);
    EXPECT_EQ(W(ChildSubstitution(reader, 0).flags), u"1+");
    // Child 1 is the space between the two variables, so the second variable is child 2.
    EXPECT_EQ(W(ChildSubstitution(reader, 2).flags), u"xM");
    LanguageGrammar::Uninstall();
}

struct ErrorCase {
    std::vector<const char16_t*> pieces;
    std::vector<const char16_t*> values;
    int code;
    const char* message;
};

TEST_F(SubstitutionTextTest, reportsEveryReadingAndRenderingError)
{
    // Code 1 covers syntax errors, malformed values and blocks with no matching variable; code 2
    // covers variables that cannot be told apart; code 3 covers two choices without flags in one
    // block. A block cannot span a value, so "{a" and "}" around v is a parse error. Empty
    // choices, as in "{|a}" and "{}", are refused too.
    const ErrorCase cases[] = {
        {{u"^x"}, {}, 1, "parse error"},
        {{u"@"}, {}, 1, "parse error"},
        {{u"{|a}"}, {}, 1, "parse error"},
        {{u"{a", u"}"}, {u"v"}, 1, "parse error"},
        {{u"{}"}, {}, 1, "parse error"},
        {{u"", u""}, {u"Sword [n"}, 1, "variable-substitution string \"Sword [n\" is missing ']'"},
        {{u"", u""}, {u"a]b[c"}, 1, "variable-substitution string \"a]b[c\" encountered unbalanced ']'"},
        {{u"", u""}, {u"Sword [n] x"}, 1, "there is text after the ']' in a variable-substitution string \"Sword [n] x\""},
        {{u"", u"{a|b}"}, {u"x"}, 3, "multiple default choices in this block"},
        {{u"", u" ", u" {x[a]|y}"}, {u"a", u"b"}, 2, "multiple un-numbered variables; ambiguity"},
        {{u"#1:", u"#1:", u""}, {u"a", u"b"}, 2, "multiple variables with the same ID; ambiguity"},
        {{u"#2:{a[x]|b}"}, {}, 1, "no variable has the same ID as this choice block"},
        {{u"{a[x]|b}"}, {}, 1, "no default variable exists to match with this default choice block"},
    };
    for (const auto& c : cases) {
        const RenderResult r = RenderTexts(c.pieces, c.values);
        EXPECT_FALSE(r.ok) << "case " << (&c - cases);
        EXPECT_EQ(r.error.code, c.code) << "case " << (&c - cases);
        EXPECT_STREQ(r.error.message.CStr(), c.message) << "case " << (&c - cases);
        EXPECT_GE(r.error.position, 0) << "case " << (&c - cases);
    }
}

TEST_F(SubstitutionTextTest, twoDefaultsNameThePositionOfTheSecond)
{
    SubstitutionText reader;
    reader.SetInput(RefWString(u"{a|bb|c[x]}"));
    reader.Parse();
    // "{a|bb" ends at index 5; the node is attached with the position less one.
    SubstitutionText second;
    second.SetInput(RefWString(u"{a|bb}"));
    second.Parse();
    EXPECT_EQ(second.Error().code, 3);
    EXPECT_EQ(second.Error().position, 4);
    // The flagged third choice does not lift the error, since a and bb are both still defaults.
    EXPECT_EQ(reader.Error().code, 3);
}

TEST_F(SubstitutionTextTest, textAfterTheBracketKeepsTheNode)
{
    SubstitutionText reader;
    reader.JoinPieces(TextsSubstitution({u"", u""}), TextsSubstitution({u"Sword [n] x"}));
    // Parse returns 0 although an error is recorded, so a caller has to look at Error() as well as
    // at the result. The variable node is kept with its flag n.
    EXPECT_EQ(reader.Parse(), 0);
    ASSERT_EQ(reader.Root()->children.size(), 1u);
    EXPECT_EQ(W(ChildSubstitution(reader, 0).flags), u"n");
    EXPECT_EQ(reader.Error().code, 1);
}

// Each further choice takes parser stack, so the length of the list decides: 4001 choices fit and
// 6001 do not. Overflow has its own Parse result, 2, while the recorded error code is 1.
TEST_F(SubstitutionTextTest, aLongChoiceListOverflowsTheParserStack)
{
    std::u16string text = u"{";
    for (int i = 0; i < 6000; ++i) text += u"a|";
    text += u"a}";
    SubstitutionText reader;
    reader.SetInput(RefWString(text.c_str()));
    EXPECT_EQ(reader.Parse(), 2);
    EXPECT_EQ(reader.Error().code, 1);
    EXPECT_STREQ(reader.Error().message.CStr(), "parser stack overflow");

    std::u16string fits = u"{";
    for (int i = 0; i < 4000; ++i) fits += u"a|";
    fits += u"a}";
    SubstitutionText ok;
    ok.SetInput(RefWString(fits.c_str()));
    EXPECT_EQ(ok.Parse(), 0);
}

struct RenderCase {
    std::vector<const char16_t*> pieces;
    std::vector<const char16_t*> values;
    std::vector<const char16_t*> names;
    std::uint32_t flags;
    const char16_t* expected;
};

TEST_F(SubstitutionTextTest, rendersChoicesMarksAndDirectives)
{
    // The best-scoring choice wins: for "Bob [M]", y[!p] beats the plain default x, and m[m] beats
    // d. When x[m] and y[n] both match, the later one is taken, and a lone x[f] adds nothing. The
    // ^ operator skips leading punctuation to reach the first letter, but leaves "/x" alone. Flag
    // 1 squeezes whitespace, so "  a \t b  " becomes "a b ", unless {{keepspaces}} is present.
    // With {{item}}, flags from the values are gathered at the end: vq, mpx and sz give [vmps],
    // and no flags give [].
    const RenderCase cases[] = {
        {{u"a\\[b\\{c"}, {}, {}, 0, u"a\\[b\\{c"},
        {{u"a", u"b"}, {u""}, {}, 0, u"ab"},
        {{u"", u" saw {him[m]|her[f]}"}, {u"Bob [M]"}, {}, 0, u"Bob saw him"},
        {{u"", u" saw {him[m]|her[f]}"}, {u"Ann [F]"}, {}, 0, u"Ann saw her"},
        {{u"", u"{x|y[!p]}"}, {u"Bob [M]"}, {}, 0, u"Boby"},
        {{u"", u"{x[m]|y[n]}"}, {u"Bob [M]"}, {}, 0, u"Boby"},
        {{u"", u"{x[f]}"}, {u"Bob [M]"}, {}, 0, u"Bob"},
        {{u"", u"{f[f]|m[m]|d}"}, {u"Bob [M]"}, {}, 0, u"Bobm"},
        {{u"^", u"!"}, {u"\u00e9lan"}, {}, 0, u"\u00c9lan!"},
        {{u"^", u""}, {u"\u00bf\"qu\u00e9?"}, {}, 0, u"\u00bf\"Qu\u00e9?"},
        {{u"^", u""}, {u"/x"}, {}, 0, u"/x"},
        {{u"@", u""}, {u"HeLLo W\u00d6RLD"}, {}, 0, u"hello w\u00f6rld"},
        {{u"#1:", u" #2:", u" #1:{one[1]|many} #2:{one[1]|many}"}, {u"1", u"5"}, {}, 0, u"1 5 one many"},
        {{u"#-1:", u"{a[1]|b}"}, {u"1"}, {}, 0, u"a"},
        {{u"", u" ", u""}, {u"a", u"b"}, {}, 0, u"a b"},
        {{u"{{keepspaces}}  a  b"}, {}, {}, 1, u"  a  b"},
        {{u"  a \t b  "}, {}, {}, 1, u"a b "},
        {{u"  a \t b  "}, {}, {}, 0, u"  a \t b  "},
        {{u"{{item}}", u" ", u" ", u""}, {u"Old [vq]", u"Sword [mpx]", u"of Ages [sz]"}, {u"PREFIX", u"NAME", u"SUFFIX"}, 0,
         u"Old Sword of Ages[vmps]"},
        {{u"{{item}}", u" ", u""}, {u"Old \\[v\\]", u"Sword"}, {u"PRE", u"NAME"}, 0, u"Old Sword[v]"},
        {{u"{{item}}x"}, {}, {}, 0, u"x[]"},
    };
    for (const auto& c : cases) {
        const RenderResult r = RenderTexts(c.pieces, c.values, c.names, c.flags);
        EXPECT_TRUE(r.ok) << "case " << (&c - cases) << ": " << r.error.message.CStr();
        EXPECT_EQ(r.output, c.expected) << "case " << (&c - cases);
    }
}

// With one name and no {{item}} directive, the escaped brackets come out unchanged. The {{item}}
// case above, with the names PRE and NAME, turns the same value into the flag v.
TEST_F(SubstitutionTextTest, escapedBracketsStayTextWithoutNameForms)
{
    const RenderResult r = RenderTexts({u"", u""}, {u"Old \\[v\\]"}, {u"PREFIX"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, u"Old \\[v\\]");
}

TEST_F(SubstitutionTextTest, collectsDirectivesInOrder)
{
    const RenderResult r = RenderTexts({u"{{one}}a{{two}}"}, {});
    EXPECT_TRUE(r.ok);
    // Directives go to their own list and leave nothing in the text.
    EXPECT_EQ(r.output, u"a");
    EXPECT_EQ(r.directives, (std::vector<std::u16string>{u"one", u"two"}));
}

// An empty label scores 1, so a default loses to any label scoring 2 or more. Two matching letters
// give 4, a negated letter that is absent gives 2, and a contradicted label gives 0.
TEST(SubstitutionTextHelpers, scoreLabelsAndCollapseSpaces)
{
    EXPECT_EQ(SubstitutionText::ScoreLabel(RefWString(u"mn"), RefWString()), 1);
    EXPECT_EQ(SubstitutionText::ScoreLabel(RefWString(u"mn"), RefWString(u"mn")), 4);
    EXPECT_EQ(SubstitutionText::ScoreLabel(RefWString(u"mn"), RefWString(u"!p")), 2);
    EXPECT_EQ(SubstitutionText::ScoreLabel(RefWString(u"mn"), RefWString(u"!m")), 0);
    EXPECT_EQ(SubstitutionText::ScoreLabel(RefWString(u"mn"), RefWString(u"f!")), 0);
    // Keeps the characters of the second string that occur in the first, in order and with
    // repeats: mnmf loses only its n.
    EXPECT_EQ(W(SubstitutionText::FilterFlags(RefWString(u"mf"), RefWString(u"mnmf"))), u"mmf");
    RefWString text(u"\t a");
    // The first character of a run survives, here the tab, and the result tells whether anything
    // changed. A second call therefore returns false.
    EXPECT_TRUE(SubstitutionText::CollapseSpaceRuns(text));
    EXPECT_EQ(W(text), u"\ta");
    EXPECT_FALSE(SubstitutionText::CollapseSpaceRuns(text));
}

} // namespace
