/*
 * Runs the reader below the level of tunes, checking how text is cut into tokens, where each token
 * stands, how lookahead mixes with reading raw text, and how file encodings are told apart. The
 * fixture writes a text to a file in the temporary home, opens a reader over it and collects
 * tokens until the end of file. Other tests drive the reader directly, because there the order of
 * peek, pop and read calls is what matters.
 */
#include "engine/client/sound/music/AbcTuneReader.h"

#include <gtest/gtest.h>

#include "MusicTestSupport.h"

using music::AbcTokenKind;
using music::AbcTuneReader;
using namespace musictest;

namespace {

class AbcTokeniserTest : public testsupport::TempHomeTest {
protected:
    std::vector<music::AbcToken> TokensOf(const std::string& text)
    {
        auto reader = ReaderOver(m_home, text, &m_sink);
        std::vector<music::AbcToken> tokens;
        // The end token is included in the result. The size limit stops the loop at 101 tokens, so
        // a reader that never reaches the end fails the test instead of hanging it.
        for (;;) {
            tokens.push_back(reader->NextToken());
            if (tokens.back().kind == AbcTokenKind::EndOfFile || tokens.size() > 100) break;
        }
        return tokens;
    }
    std::vector<AbcTokenKind> KindsOf(const std::string& text)
    {
        std::vector<AbcTokenKind> kinds;
        for (const auto& t : TokensOf(text))
            kinds.push_back(t.kind);
        return kinds;
    }
    MusicRecordingSink m_sink;
};

TEST_F(AbcTokeniserTest, CutsTheMarksIntoTheirKinds)
{
    using K = AbcTokenKind;
    // Marks are joined greedily from the left: "||[||]|:::" splits into ||, [|, |], |: and ::. A
    // digit joins only certain marks, so |1 is one token but |2 is a bar and a number, and [3
    // splits in the same way. A comment disappears while its newline stays, and a run of blanks
    // and tabs becomes one token.
    const struct {
        const char* text;
        std::vector<K> kinds;
    } cases[] = {
        {"A % comment\n", {K::Letter, K::Blank, K::Newline, K::EndOfFile}},
        {"%% whole line\n", {K::Newline, K::EndOfFile}},
        {":|:", {K::RepeatEnd, K::Colon, K::EndOfFile}},
        {":|2", {K::RepeatEndSecondEnding, K::EndOfFile}},
        {"|1", {K::BarFirstEnding, K::EndOfFile}},
        {"|2", {K::Bar, K::Number, K::EndOfFile}},
        {"||[||]|:::", {K::DoubleBar, K::ThickThinBar, K::ThinThickBar, K::RepeatStart, K::DoubleRepeat, K::EndOfFile}},
        {"[1[2[3", {K::FirstEnding, K::SecondEnding, K::OpenBracket, K::Number, K::EndOfFile}},
        {"()[]{}\"'+#~.,^_=/-<>!",
         {K::OpenParen, K::CloseParen, K::OpenBracket, K::CloseBracket, K::OpenBrace, K::CloseBrace,
          K::Quote,     K::Apostrophe, K::Plus,        K::Hash,         K::Tilde,     K::Dot,
          K::Comma,     K::Caret,      K::Underscore,  K::Equals,       K::Slash,     K::Minus,
          K::Less,      K::Greater,    K::Other,       K::EndOfFile}},
        {" \t x", {K::Blank, K::Letter, K::EndOfFile}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindsOf(c.text), c.kinds) << c.text;
}

TEST_F(AbcTokeniserTest, KeepsLineAndColumnAcrossCrLfAndBackslashes)
{
    const auto tokens = TokensOf("AB\r\n\\C 12\n");
    // A, B, newline, C, blank, 12, newline and end of file: the carriage return and line feed
    // together give one newline.
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[0].column, 1);
    EXPECT_EQ(tokens[1].column, 2);
    EXPECT_EQ(tokens[2].kind, AbcTokenKind::Newline);
    // The backslash is dropped without a column: C stands in column 1 of line 2.
    EXPECT_EQ(tokens[3].character, u'C');
    EXPECT_EQ(tokens[3].line, 2);
    EXPECT_EQ(tokens[3].column, 1);
    EXPECT_EQ(tokens[5].number, 12);
    EXPECT_EQ(tokens[5].column, 3);
}

TEST_F(AbcTokeniserTest, LongDigitRunsAreReadWholeAndClamped)
{
    // The run is far too long for 32 bits. It must be consumed whole, or the leftover digits would
    // appear as a further number before the A.
    const auto tokens = TokensOf(std::string(300, '9') + "A");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].number, INT32_MAX);
    EXPECT_EQ(tokens[1].character, u'A');
}

TEST_F(AbcTokeniserTest, RestOfLineStartsWithTheQueuedTokens)
{
    auto reader = ReaderOver(m_home, "T:1st -Song \nB", &m_sink);
    reader->PeekToken(0);
    reader->PopToken();
    reader->PeekToken(0);
    reader->PopToken();
    // T and the colon are gone by now. Looking two tokens ahead puts the 1 and the s in the queue,
    // so their characters have left the raw text and must be put back in front of the rest.
    reader->PeekToken(1);
    const RefWString rest = reader->ReadRestOfLine();
    // The trailing blank is kept here.
    EXPECT_EQ(std::u16string(rest.CStr()), u"1st -Song ");
    // The newline is left for the next token.
    EXPECT_EQ(reader->PeekToken(0).kind, AbcTokenKind::Newline);
}

// The byte strings are written in pieces because a hex escape takes in as many hex digits as
// follow, and A is one. The UTF-16 text also needs its length of 4 given, since it contains a zero
// byte.
TEST_F(AbcTokeniserTest, ByteOrderMarks)
{
    // UTF-16 is refused with the invalid-encoding message, naming the file.
    auto utf16 = ReaderOver(m_home,
                            std::string("\xFF\xFE"
                                        "A\0",
                                        4),
                            &m_sink, "wide.abc");
    ASSERT_EQ(m_sink.reports.size(), 1u);
    EXPECT_EQ(m_sink.reports[0].message, music::kMessageInvalidEncoding);
    EXPECT_EQ(m_sink.reports[0].token, Token("ID_Music_InvalidEncoding"));
    // A refused file then reads as an empty one.
    EXPECT_EQ(utf16->NextToken().kind, AbcTokenKind::EndOfFile);

    // UTF-8 with its signature: the two bytes of e-acute are one letter.
    auto utf8 = ReaderOver(m_home,
                           "\xEF\xBB\xBF"
                           "\xC3\xA9"
                           "A",
                           &m_sink, "utf8.abc");
    // The encoding is reported as the bytes of the mark itself, and as 0 when there is none.
    EXPECT_EQ(utf8->Encoding(), 0xEFBBBFu);
    EXPECT_EQ(utf8->ReadChar(), u'\u00E9');
    EXPECT_EQ(utf8->ReadChar(), u'A');

    // No mark: one byte per character.
    auto plain = ReaderOver(m_home, "\xC3\xA9", &m_sink, "plain.abc");
    EXPECT_EQ(plain->Encoding(), 0u);
    // The same two bytes now give two characters, and the 0 after them marks the end of the text.
    // Which characters they become is not checked.
    EXPECT_NE(plain->ReadChar(), 0);
    EXPECT_NE(plain->ReadChar(), 0);
    EXPECT_EQ(plain->ReadChar(), 0);

    AbcTuneReader missing(&m_sink);
    EXPECT_FALSE(missing.OpenFileNarrow(m_home.Path("none.abc").c_str()));
    // The sink still holds the UTF-16 report, so the newest entry is the one to look at.
    EXPECT_EQ(m_sink.reports.back().message, music::kMessageFileNotFound);
    EXPECT_EQ(missing.ReadChar(), 0);
}

TEST_F(AbcTokeniserTest, UndecodableUtf8EndsTheText)
{
    // E0 must be followed by a byte from A0 to BF, so E0 80 is not valid UTF-8. The A before it is
    // still delivered; the B after it is not reached.
    auto reader = ReaderOver(m_home,
                             "\xEF\xBB\xBF"
                             "A\xE0\x80"
                             "B",
                             &m_sink);
    EXPECT_EQ(reader->NextToken().kind, AbcTokenKind::Letter);
    EXPECT_EQ(reader->NextToken().kind, AbcTokenKind::EndOfFile);
}

} // namespace
