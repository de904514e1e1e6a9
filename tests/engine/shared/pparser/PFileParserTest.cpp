/*
 * Builds node trees by hand or by parsing, writes them with PFileParser and compares the exact
 * text, in several tests parsing that text again to compare the trees. Add makes the nodes and
 * WritePFileParser turns a tree into a string. Where text is read back, a DiagnosticCapture is
 * created first, because it replaces the global log system. The file tests cover what concerns the
 * disk: CR LF line ends, new folders, and refused input.
 */
#include "engine/shared/pparser/PFileParser.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/shared/pparser/DiagnosticCapture.h"
#include "engine/shared/pparser/NewParser.h"
#include "support/TempHome.h"

using testsupport::DiagnosticCapture;
using testsupport::DumpChildren;
using testsupport::NodeRef;

namespace {

// Returns the new child so that calls can be nested: Add(Add(root, "k"), "v") puts v below k. The
// tests release only the root, through NodeRef, and not the nodes made here.
PFileNode* Add(PFileNode* parent, const char* text, const char* comment = nullptr)
{
    PFileNode* node = parent->CreateChild();
    node->SetText(RefString(text));
    if (comment != nullptr) node->AppendComment(RefString(comment));
    return node;
}

std::string WritePFileParser(PFileNode* root)
{
    PFileParser front;
    RefString out;
    EXPECT_TRUE(front.WriteString(root, out));
    return out.CStr();
}

} // namespace

TEST(PFileParser, shouldPrecedeEveryTopLevelNodeByABlankLine)
{
    NodeRef root;
    Add(root.get(), "a");
    Add(root.get(), "b");
    EXPECT_EQ(WritePFileParser(root.get()), "\na\n\nb\n");
}

TEST(PFileParser, shouldWriteTheRootCommentAndNodeComments)
{
    NodeRef root;
    root->AppendComment(RefString("header\n"));
    PFileNode* x = Add(root.get(), "x");
    EXPECT_EQ(WritePFileParser(root.get()), "#header\n\nx\n");
    x->AppendComment(RefString("c\n"));
    const std::string text = WritePFileParser(root.get());
    // The comment of x takes the place of the blank line before it, so both comments now stand in
    // one block.
    EXPECT_EQ(text, "#header\n#c\nx\n");

    DiagnosticCapture capture;
    NodeRef back;
    PFileParser front;
    EXPECT_TRUE(front.GetReader().ParseString(back.get(), RefString(text.c_str()), RefString("s"), RefString()));
    // Without a blank line between them the reader takes both lines as the comment of the root, so
    // a comment on the first node moves there on a round trip.
    EXPECT_STREQ(back->GetComment().CStr(), "header\nc\n");
}

TEST(PFileParser, shouldWriteFittingListsOnOneLineAndBreakOthers)
{
    NodeRef root;
    PFileNode* colour = Add(root.get(), "Colour");
    Add(colour, "255");
    Add(colour, "128");
    Add(colour, "0");
    EXPECT_EQ(WritePFileParser(root.get()), "\nColour [ 255 128 0 ]\n");

    // A comment runs to the end of its line, so a list with a commented child can't stay on one
    // line. The commented child also gets a blank line before it.
    colour->GetChild(1)->AppendComment(RefString("green"));
    EXPECT_EQ(WritePFileParser(root.get()), "\nColour\n[\n  255\n\n  #green\n  128\n  0\n]\n");
}

TEST(PFileParser, shouldBreakListsNestedThreeLevelsBelow)
{
    NodeRef root;
    // Below a there are three levels, b, c and d, so its list is broken. Below b there are two,
    // and that list stays on one line.
    Add(Add(Add(Add(root.get(), "a"), "b"), "c"), "d");
    EXPECT_EQ(WritePFileParser(root.get()), "\na\n[\n  b [ c [ d ] ]\n]\n");
}

TEST(PFileParser, shouldQuoteAndEscapeTokens)
{
    // Separators, brackets, # and the empty text are written in quotes, while a quote, a backslash
    // or a line break gets a backslash and no quotes. Without its quotes the empty text would
    // leave nothing to read back.
    struct Case {
        const char* text;
        const char* written;
    } const cases[] = {
        {"a b", "\"a b\""}, {"a,b", "\"a,b\""}, {"a[b", "\"a[b\""}, {"", "\"\""},
        {"a\"b", "a\\\"b"}, {"a\\b", "a\\\\b"}, {"a\nb", "a\\\nb"}, {"#", "\"#\""},
    };
    for (const Case& c : cases) {
        NodeRef root;
        Add(root.get(), c.text);
        EXPECT_EQ(WritePFileParser(root.get()), std::string("\n") + c.written + "\n") << c.text;

        DiagnosticCapture capture;
        NodeRef back;
        PFileParser front;
        const std::string written = WritePFileParser(root.get());
        ASSERT_TRUE(front.GetReader().ParseString(back.get(), RefString(written.c_str()), RefString("s"), RefString()));
        // The count catches a token that falls apart on reading, such as "a b" coming back as two
        // nodes.
        ASSERT_EQ(back->GetChildCount(), 1u) << c.text;
        RefString text;
        back->GetChild(0)->GetText(text);
        EXPECT_STREQ(text.CStr(), c.text);
    }
}

TEST(PFileParser, shouldReadBackWhatItWrites)
{
    DiagnosticCapture capture;
    const char* source = "#top\n\nKey (a \"b c\" (d e)) Other [ 1 2 #tail\n ] x{}";
    NodeRef root;
    PFileParser front;
    ASSERT_TRUE(front.GetReader().ParseString(root.get(), RefString(source), RefString("s"), RefString()));
    const std::string once = WritePFileParser(root.get());
    NodeRef back;
    ASSERT_TRUE(front.GetReader().ParseString(back.get(), RefString(once.c_str()), RefString("s"), RefString()));
    EXPECT_EQ(DumpChildren(back.get()), DumpChildren(root.get()));
    // DumpChildren shows texts only, so comments are compared by writing the second tree and
    // matching it with the first output.
    EXPECT_EQ(WritePFileParser(back.get()), once);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(PFileParser, shouldParseWideStringsAsStringData)
{
    DiagnosticCapture capture;
    NodeRef root;
    PFileParser front;
    EXPECT_FALSE(front.ParseWideString(root.get(), RefWString(u"a(\u00e9]")));
    // The accented letter counts as one column: a, (, the letter and ] are columns 1 to 4.
    EXPECT_TRUE(capture.Has("-string-(1,4): error: Mismatched parentheses."));
    NodeRef ok;
    EXPECT_TRUE(front.ParseWideString(ok.get(), RefWString(u"n(\u00e9)")));
    // The old content shows that writing replaces the string and doesn't append to it.
    RefWString out(u"unchanged");
    EXPECT_TRUE(front.WriteWideString(ok.get(), out));
    EXPECT_TRUE(out == RefWString(u"\nn [ \u00e9 ]\n"));
}

class PFileParserFileTest : public testsupport::TempHomeTest {
protected:
    RefString P(const char* relative) const { return RefString(m_home.Path(relative).c_str()); }
};

TEST_F(PFileParserFileTest, shouldWriteFilesWithCrLfAndCreateFolders)
{
    NodeRef root;
    root->AppendComment(RefString("h"));
    Add(Add(root.get(), "k"), "v");
    PFileParser front;
    ASSERT_TRUE(front.WriteFile(root.get(), P("deep/er/out.txt")));
    // Line feeds become CR LF in the file, whereas WriteString gives plain line feeds. The comment
    // had no line end, and the writer adds one.
    EXPECT_EQ(m_home.ReadFile("deep/er/out.txt").value_or(""), "#h\r\n\r\nk [ v ]\r\n");

    DiagnosticCapture capture;
    NodeRef back;
    EXPECT_TRUE(front.ReadFile(back.get(), P("deep/er/out.txt"), false));
    EXPECT_EQ(DumpChildren(back.get()), "k(v)");
    EXPECT_STREQ(back->GetComment().CStr(), "h\n");
}

TEST_F(PFileParserFileTest, forANullRootOrAnUncreatableFolderShouldFailWrites)
{
    PFileParser front;
    EXPECT_FALSE(front.WriteFile(nullptr, P("x.txt")));
    // A plain file with this name stands where the path needs a folder, so file/sub can't be
    // created.
    ASSERT_TRUE(m_home.WriteFile("file", "x"));
    NodeRef root;
    EXPECT_FALSE(front.WriteFile(root.get(), P("file/sub/x.txt")));
}

TEST_F(PFileParserFileTest, shouldRefuseBinaryNodeFiles)
{
    // The length is passed explicitly: four marker bytes and " rest" make 9. Four such bytes at
    // the start get the file refused before a node is made; the three in short.txt are read as
    // ordinary text and give one node.
    ASSERT_TRUE(m_home.WriteFile("bin.node", std::string("\xAA\xAA\xAA\xAA rest", 9)));
    ASSERT_TRUE(m_home.WriteFile("short.txt", std::string("\xAA\xAA\xAA", 3)));
    DiagnosticCapture capture;
    PFileParser front;
    NodeRef root;
    EXPECT_FALSE(front.ReadFile(root.get(), P("bin.node"), false));
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_TRUE(capture.Has("Binary nodes not supported at run-time!"));
    NodeRef other;
    EXPECT_TRUE(front.ReadFile(other.get(), P("short.txt"), false));
    EXPECT_EQ(other->GetChildCount(), 1u);
}
