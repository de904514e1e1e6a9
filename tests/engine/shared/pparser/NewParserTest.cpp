/*
 * Runs texts and files through PFileParser and its reader, then compares the node tree, comments,
 * positions and diagnostics with exact expectations. String tests mostly go through ParseText,
 * while file tests write their inputs into a temporary home and call ReadFile. The
 * DiagnosticCapture has to be created before parsing, because its constructor replaces the global
 * log system. Trees are compared through DumpChildren, which shows node texts but neither comments
 * nor positions.
 */
#include "engine/shared/pparser/NewParser.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/shared/pparser/DiagnosticCapture.h"
#include "engine/shared/pparser/PFileParser.h"
#include "support/TempHome.h"

using testsupport::DiagnosticCapture;
using testsupport::DumpChildren;
using testsupport::NodeRef;

namespace {

// The tree is checked for failing texts too, since a failed parse keeps the nodes completed before
// the error: "a ) b" leaves a, while "a(b]" leaves nothing because a is still open.
struct NewParserCase {
    const char* text;
    bool ok;
    const char* tree;
};

// The fixed name "-string-" becomes the file name in position reports and in the nodes. The text
// is passed as a C string, so it ends at its first NUL.
bool ParseText(const std::string& text, PFileNode* root)
{
    PFileParser front;
    return front.GetReader().ParseString(root, RefString(text.c_str()), RefString("-string-"), RefString());
}

PFileNode* Child(PFileNode* node, std::uint32_t index)
{
    return node->GetChild(index);
}

std::string TextOf(PFileNode* node)
{
    RefString text;
    node->GetText(text);
    return text.CStr();
}

// Diagnostics print paths with backslashes.
std::string Shown(std::string path)
{
    // Paths from the temporary home use forward slashes and would not match the log text without
    // this change.
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

} // namespace

TEST(NewParser, shouldBuildTreesFromTheTextForms)
{
    // The three bracket kinds build the same tree, but opener and closer must be of one kind. A
    // second list doesn't extend the first: in "a (b) (c)" it hangs below a node with empty text,
    // which the dump shows as " (c)". A backslash keeps the next character as it is, so a quoted
    // \n gives the letter n. An unknown directive such as !other stays an ordinary node.
    const NewParserCase cases[] = {
        {"a, b,c", true, "a b c"},
        {"a(b c)", true, "a(b c)"},
        {"a[b c]", true, "a(b c)"},
        {"a{b c}", true, "a(b c)"},
        {"a (b) (c)", true, "a(b) (c)"},
        {"x(y(z w) v)", true, "x(y(z w) v)"},
        {"\"a\\\"b\"", true, "a\"b"},
        {"a\\\"b", true, "a\"b"},
        {"\"\\n\"", true, "n"},
        {"a\\ b", true, "a b"},
        {"\"\" x", true, "x"},
        {"!other y", true, "!other y"},
        {"a(b]", false, ""},
        {"a ) b", false, "a"},
        {"a(b", false, ""},
    };
    for (const NewParserCase& c : cases) {
        // A new capture and root for each case keep nodes and log lines of one text out of the
        // next.
        DiagnosticCapture capture;
        NodeRef root;
        EXPECT_EQ(ParseText(c.text, root.get()), c.ok) << c.text;
        EXPECT_EQ(DumpChildren(root.get()), c.tree) << c.text;
    }
}

TEST(NewParser, forWrongClosersShouldReportTheExactErrors)
{
    // A wrong closer and a missing one give the same message. The search is case-sensitive, so the
    // two EOF messages stay distinct: lower-case "unexpected" comes from inside quotes, the
    // capital from a bare token.
    struct Case {
        const char* text;
        const char* message;
    } const cases[] = {
        {"a(b]", "Mismatched parentheses."},
        {"a(b", "Mismatched parentheses."},
        {"a )", "Unexpected close brace."},
        {"\"ab\ncd\"", "Unterminated string."},
        {"\"ab\\", "unexpected EOF after '\\'."},
        {"ab\\", "Unexpected EOF after '\\'."},
    };
    for (const Case& c : cases) {
        DiagnosticCapture capture;
        NodeRef root;
        // The result is ignored because these texts don't all fail: the unterminated string is
        // reported, yet the parse returns true.
        ParseText(c.text, root.get());
        EXPECT_TRUE(capture.Has(c.message)) << c.text;
    }
}

TEST(NewParser, forAFailedStringShouldReportItsData)
{
    DiagnosticCapture capture;
    NodeRef root;
    EXPECT_FALSE(ParseText("a(b]", root.get()));
    // One failure gives two reports: the whole input text, and the position of the closer. Columns
    // count from 1, so the ] in "a(b]" is at column 4.
    EXPECT_TRUE(capture.Has("error: Failed to parse string with filename. String data:\n\na(b]"));
    EXPECT_TRUE(capture.Has("-string-(1,4): error: Mismatched parentheses."));
}

TEST(NewParser, shouldAppendTheContextToPositionReports)
{
    DiagnosticCapture capture;
    NodeRef root;
    PFileParser front;
    front.GetReader().ParseString(root.get(), RefString("a )"), RefString("name.txt"), RefString("ctx"));
    EXPECT_TRUE(capture.Has("name.txt(1,3): error: Unexpected close brace. (ctx)"));
}

TEST(NewParser, shouldKeepTheCharactersOfAnUnterminatedString)
{
    DiagnosticCapture capture;
    NodeRef root;
    // The line break ends the open string, so the first node is "ab". How many nodes the rest
    // becomes is left open, hence the check for at least one.
    EXPECT_TRUE(ParseText("\"ab\ncd\"", root.get()));
    ASSERT_GE(root->GetChildCount(), 1u);
    EXPECT_EQ(TextOf(Child(root.get(), 0)), "ab");
}

TEST(NewParser, shouldAttachCommentsToTheirNodes)
{
    DiagnosticCapture capture;
    {
        NodeRef root;
        // No node follows this comment, so it goes to the last one. The stored comment ends in a
        // line feed although the text has none.
        EXPECT_TRUE(ParseText("x#note", root.get()));
        EXPECT_STREQ(Child(root.get(), 0)->GetComment().CStr(), "note\n");
        EXPECT_TRUE(root->GetComment().IsEmpty());
    }
    {
        NodeRef root;
        // With a node on the next line, the same comment belongs to y and no longer to x.
        EXPECT_TRUE(ParseText("x#note\ny", root.get()));
        EXPECT_TRUE(Child(root.get(), 0)->GetComment().IsEmpty());
        EXPECT_STREQ(Child(root.get(), 1)->GetComment().CStr(), "note\n");
    }
    {
        NodeRef root;
        // The blank line splits the comments into two blocks: the first becomes the root's
        // comment, and the second stays with x.
        EXPECT_TRUE(ParseText("#one\n#two\n\n#three\nx\n", root.get()));
        EXPECT_STREQ(root->GetComment().CStr(), "one\ntwo\n");
        EXPECT_STREQ(Child(root.get(), 0)->GetComment().CStr(), "three\n");
    }
    {
        NodeRef root;
        // A comment block after a first node goes to the node that follows it, not to the root.
        EXPECT_TRUE(ParseText("a\n#c\nx", root.get()));
        EXPECT_STREQ(Child(root.get(), 1)->GetComment().CStr(), "c\n");
        EXPECT_TRUE(root->GetComment().IsEmpty());
    }
    {
        NodeRef root;
        // Inside the list no node follows "in b", so b keeps it. The comment after the closer goes
        // to a, the node whose list just ended.
        EXPECT_TRUE(ParseText("a ( b #in b\n) #after\n", root.get()));
        EXPECT_STREQ(Child(Child(root.get(), 0), 0)->GetComment().CStr(), "in b\n");
        EXPECT_STREQ(Child(root.get(), 0)->GetComment().CStr(), "after\n");
    }
}

TEST(NewParser, shouldMarkLinesAndColumns)
{
    DiagnosticCapture capture;
    NodeRef root;
    EXPECT_TRUE(ParseText("a\n\t\"b\" c\nd", root.get()));
    // Lines and columns count from 1 and a tab is one column. A quoted token is marked at its
    // opening quote, so "b" is at 2,2; it fills columns 2 to 4, which puts c at column 6.
    const std::uint16_t expected[][2] = {{1, 1}, {2, 2}, {2, 6}, {3, 1}};
    ASSERT_EQ(root->GetChildCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Child(root.get(), i)->GetLine(), expected[i][0]) << i;
        EXPECT_EQ(Child(root.get(), i)->GetColumn(), expected[i][1]) << i;
    }
    EXPECT_STREQ(Child(root.get(), 0)->GetFileName().CStr(), "-string-");
}

TEST(NewParser, shouldStopAtNulOrFF)
{
    DiagnosticCapture capture;
    NodeRef root;
    // The literal is split after \xFF because a hex escape takes all hex digits that follow, and
    // the c would become part of it.
    EXPECT_TRUE(ParseText(std::string("a b\xFF" "c d"), root.get()));
    EXPECT_EQ(DumpChildren(root.get()), "a b");
}

TEST(NewParser, shouldRunWarningAndErrorDirectives)
{
    {
        DiagnosticCapture capture;
        NodeRef root;
        // The directive and its list leave no node behind and parsing goes on, although the log
        // line has the error level.
        EXPECT_TRUE(ParseText("a !warning(\"check this\") b", root.get()));
        EXPECT_EQ(DumpChildren(root.get()), "a b");
        EXPECT_TRUE(capture.Has("error: check this"));
    }
    {
        DiagnosticCapture capture;
        NodeRef root;
        // Directive names match in upper case too. Unlike a warning, this one ends the parse, so b
        // is never added.
        EXPECT_FALSE(ParseText("a !ERROR() b", root.get()));
        EXPECT_EQ(DumpChildren(root.get()), "a");
        // The position is where reading has got to and not where the directive begins: the ! is at
        // column 3, but column 12 is the b after it.
        EXPECT_TRUE(capture.Has("-string-(1,12): error: \n") || capture.Has("-string-(1,12): error: "));
    }
}

TEST(NewParser, forDeepNestingShouldFailInsteadOfOverflowing)
{
    DiagnosticCapture capture;
    NodeRef root;
    // The brackets are never closed, so the parse would fail even without a depth limit. The
    // message check is what proves that the limit was reached.
    std::string text(kMaxNestingDepth + 5, '(');
    EXPECT_FALSE(ParseText("a" + text, root.get()));
    EXPECT_TRUE(capture.Has("Lists nested too deeply."));
}

class NewParserFileTest : public testsupport::TempHomeTest {
protected:
    RefString P(const char* relative) const { return RefString(m_home.Path(relative).c_str()); }
};

TEST_F(NewParserFileTest, shouldSpliceIncludedFiles)
{
    // The name part.txt is resolved in the folder of the including file, data, and not in the home
    // folder.
    ASSERT_TRUE(m_home.WriteFile("data/main.txt", "a\n# dir\n!Include(part.txt)\nz\n"));
    ASSERT_TRUE(m_home.WriteFile("data/part.txt", "# part root\n\n#own\np(q) r\n"));
    DiagnosticCapture capture;
    List<RefString> included;
    PFileParser front(&included);
    NodeRef root;
    EXPECT_TRUE(front.ReadFile(root.get(), P("data/main.txt"), false));
    EXPECT_EQ(DumpChildren(root.get()), "a p(q) r z");
    // The first included node collects three comments in reading order: the one before the
    // directive, the root comment of the included file and its own. The included file has no root
    // node of its own in the tree to hold the second.
    EXPECT_STREQ(Child(root.get(), 1)->GetComment().CStr(), " dir\n part root\nown\n");
    ASSERT_EQ(included.Count(), 1u);
    EXPECT_STREQ(included.Head()->value.CStr(), P("data/part.txt").CStr());
    // Spliced nodes keep the name of the file they were read from, so later reports can point
    // there.
    EXPECT_STREQ(Child(root.get(), 1)->GetFileName().CStr(), P("data/part.txt").CStr());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(NewParserFileTest, shouldSearchIncludeDirectoriesFirstAndWarnOnSeveralMatches)
{
    // p*.txt matches files in both directories, but the tree holds "one" from inc and not "local"
    // from the main file's folder. Several matches are reported and a single file is spliced in.
    // The missing none.txt is reported too, and the parse still returns true.
    ASSERT_TRUE(m_home.WriteFile("data/main.txt", "!include(\"p*.txt\" none.txt)\n"));
    ASSERT_TRUE(m_home.WriteFile("data/p1.txt", "local"));
    ASSERT_TRUE(m_home.WriteFile("inc/p1.txt", "one"));
    ASSERT_TRUE(m_home.WriteFile("inc/P2.txt", "two"));
    DiagnosticCapture capture;
    PFileParser front;
    front.GetReader().GetIncludeDirectories().PushBack(P("inc"));
    NodeRef root;
    EXPECT_TRUE(front.ReadFile(root.get(), P("data/main.txt"), false));
    EXPECT_EQ(DumpChildren(root.get()), "one");
    EXPECT_TRUE(capture.Has("warning") == false);
    EXPECT_TRUE(capture.Has("error: Multiple files named 'p*.txt' found."));
    EXPECT_TRUE(capture.Has("error: Couldn't find !include file 'none.txt'."));
}

TEST_F(NewParserFileTest, forAnIncludeCycleShouldWarnAndFinish)
{
    // Reading a.txt starts b.txt, which asks for a.txt again. That second request is refused and
    // reported, then b.txt goes on with n and a.txt with y, which gives x m n y.
    ASSERT_TRUE(m_home.WriteFile("a.txt", "x !include(b.txt) y"));
    ASSERT_TRUE(m_home.WriteFile("b.txt", "m !include(a.txt) n"));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    EXPECT_TRUE(front.ReadFile(root.get(), P("a.txt"), false));
    EXPECT_EQ(DumpChildren(root.get()), "x m n y");
    EXPECT_TRUE(capture.Has("Failed to parse include: " + m_home.Path("a.txt")));
}

TEST_F(NewParserFileTest, forASelfIncludeShouldWarn)
{
    // The shortest cycle: the file is still being read when it asks for itself.
    ASSERT_TRUE(m_home.WriteFile("self.txt", "x !include(self.txt)"));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    EXPECT_TRUE(front.ReadFile(root.get(), P("self.txt"), false));
    EXPECT_EQ(DumpChildren(root.get()), "x");
    EXPECT_TRUE(capture.Has("Failed to parse include:"));
}

TEST_F(NewParserFileTest, forAFailingIncludeShouldWarnAndGoOn)
{
    ASSERT_TRUE(m_home.WriteFile("main.txt", "x !include(bad.txt) y"));
    // This file fails while its node a is still open, so it adds nothing to the tree. Two reports
    // follow, one for the file and one for the directive, and the outer read goes on to y and
    // returns true.
    ASSERT_TRUE(m_home.WriteFile("bad.txt", "a(b]"));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    EXPECT_TRUE(front.ReadFile(root.get(), P("main.txt"), false));
    EXPECT_EQ(DumpChildren(root.get()), "x y");
    EXPECT_TRUE(capture.Has("bad.txt: error: Failed to parse file."));
    EXPECT_TRUE(capture.Has("Failed to parse include: " + m_home.Path("bad.txt")));
}

TEST_F(NewParserFileTest, forAMissingFileShouldRetryAndReport)
{
    DiagnosticCapture capture;
    PFileParser front;
    front.SetOpenAttempts(3);
    front.SetRetryDelay(0.02);
    NodeRef root;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(front.ReadFile(root.get(), P("missing.txt"), false));
    // Three attempts have two pauses between them, 2 x 0.02 s = 40 ms. This is only a lower bound,
    // so a slow machine can't break the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    const auto texts = capture.Texts();
    ASSERT_EQ(texts.size(), 3u);
    const std::string path = Shown(m_home.Path("missing.txt"));
    // Attempts are numbered from 0 and the last one has no line of its own; the summary with the
    // total takes its place.
    EXPECT_EQ(texts[0], path + ": error: Attempt 0. Failed to open file.\n");
    EXPECT_EQ(texts[1], path + ": error: Attempt 1. Failed to open file.\n");
    EXPECT_EQ(texts[2], path + ": info: Failed to open file after 3 attempts.\n");
}

TEST_F(NewParserFileTest, forOneAttemptShouldSaySingular)
{
    DiagnosticCapture capture;
    // Without SetOpenAttempts the file is tried once, so the summary is the only line logged.
    PFileParser front;
    NodeRef root;
    EXPECT_FALSE(front.ReadFile(root.get(), P("missing.txt"), false));
    EXPECT_TRUE(capture.Has("Failed to open file after 1 attempt."));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(NewParserFileTest, shouldFoldCrLfAndReportAbsolutePositions)
{
    ASSERT_TRUE(m_home.WriteFile("crlf.txt", "#c\r\na\r\n\"x\\\r\ny\" b(c]\r\n"));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    EXPECT_FALSE(front.ReadFile(root.get(), P("crlf.txt"), false));
    ASSERT_GE(root->GetChildCount(), 2u);
    EXPECT_EQ(TextOf(Child(root.get(), 1)), "x\ny");
    EXPECT_TRUE(capture.Has(Shown(m_home.Path("crlf.txt")) + "(4,7): error: Mismatched parentheses."));
    EXPECT_TRUE(capture.Has("crlf.txt: error: Failed to parse file."));
}

TEST_F(NewParserFileTest, shouldKeepTheStreamWhenAsked)
{
    ASSERT_TRUE(m_home.WriteFile("keep.txt", "a b"));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    // The last argument asks the parser to keep the stream after reading; the tree is built as
    // usual.
    EXPECT_TRUE(front.ReadFile(root.get(), P("keep.txt"), true));
    EXPECT_NE(front.GetKeptStream(), nullptr);
    EXPECT_EQ(DumpChildren(root.get()), "a b");
}
