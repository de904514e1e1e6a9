/*
 * Checks how ANSI colour sequences change the console attributes, pass through to a terminal and
 * are stripped from other output. A test calls Start to point the process-wide ConsoleColour at a
 * temporary file, prints, and reads the file back through Written. TearDown then points the object
 * at stdout again.
 */
#include "core/file/ConsoleColour.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Prints into a temporary file and reads back what was written.
class ConsoleColourTest : public ::testing::Test {
protected:
    void Start(bool terminal)
    {
        m_out = std::tmpfile();
        ASSERT_NE(m_out, nullptr);
        ConsoleColour::ResetForTest(m_out, terminal);
    }
    std::string Written()
    {
        std::fflush(m_out);
        std::rewind(m_out);
        std::string text;
        // An int, so that a 0xFF byte stays distinct from EOF.
        int c;
        while ((c = std::fgetc(m_out)) != EOF)
            text += static_cast<char>(c);
        return text;
    }
    void TearDown() override
    {
        // Reset before the file is closed, so ConsoleColour is not left with a closed stream.
        ConsoleColour::ResetForTest(stdout, false);
        if (m_out != nullptr) std::fclose(m_out);
    }
    std::FILE* m_out = nullptr;
};

TEST_F(ConsoleColourTest, sequencesShouldMapOntoConsoleAttributes)
{
    struct Case {
        const char* text;
        int length;
        std::uint16_t attributes; // after starting from light grey on black
    };
    const std::uint16_t grey = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    // Length 0 marks text that is not consumed: no number, no closing m, a wrong bracket or more
    // than sixteen numbers. Sixteen numbers take 41 bytes: 2 to open, 23 digits, 15 semicolons and
    // the m. In 1;41;0;33 the bright red background outlasts the 0.
    const Case cases[] = {
        {"\x1B[1;31m", 7, FOREGROUND_RED | FOREGROUND_INTENSITY},
        {"\x1B[32m", 5, FOREGROUND_GREEN},
        {"\x1B[1m", 4, grey | FOREGROUND_INTENSITY},
        {"\x1B[0;44m", 7, grey | BACKGROUND_BLUE},
        {"\x1B[1;41;0;33m", 12, FOREGROUND_RED | FOREGROUND_GREEN | BACKGROUND_RED | BACKGROUND_INTENSITY},
        {"\x1B[99m", 5, grey},
        {"\x1B[0m", 4, grey},
        {"\x1B[m", 0, grey},
        {"\x1B[31", 0, grey},
        {"\x1B(31m", 0, grey},
        {"x[31m", 0, grey},
        {"\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m", 41, grey},
        {"\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m", 0, grey},
    };
    for (const Case& c : cases) {
        // Restarting brings the attributes back to grey, so no row inherits the colours of the one
        // before.
        Start(true);
        // The message skips the escape byte, so a failure does not recolour the terminal it is
        // printed on.
        EXPECT_EQ(ApplyAnsiSequence(c.text), c.length) << c.text + 1;
        EXPECT_EQ(ConsoleColour::Get().GetCurrent(), c.attributes) << c.text + 1;
    }
}

TEST_F(ConsoleColourTest, greenShouldNotTouchTheIntensityBit)
{
    Start(true);
    ApplyAnsiSequence("\x1B[1m");
    ApplyAnsiSequence("\x1B[32m");
    EXPECT_EQ(ConsoleColour::Get().GetCurrent(), FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    ApplyAnsiSequence("\x1B[0m");
    EXPECT_EQ(ConsoleColour::Get().GetCurrent(), ConsoleColour::Get().GetSaved());
}

TEST_F(ConsoleColourTest, aTerminalShouldReceiveTheSequences)
{
    Start(true);
    // The result counts visible characters only: "word!" is 5, although the file receives the
    // sequences too.
    EXPECT_EQ(PrintWithAnsiSequences("\x1B[1;31mword\x1B[0m!"), 5);
    EXPECT_EQ(Written(), "\x1B[1;31mword\x1B[0m!");
}

TEST_F(ConsoleColourTest, otherOutputShouldHaveTheSequencesStripped)
{
    Start(false);
    EXPECT_EQ(ConsoleColour::Get().GetSaved(), FOREGROUND_INTENSITY);
    // An escape that opens no colour sequence is printed and counted: 1 for a, 4 for word, 2 for
    // the escape with Z, 1 for the last escape, 8 in all.
    EXPECT_EQ(PrintWithAnsiSequences("a\x1B[1;31mword\x1B[0m\x1BZ\x1B"), 8);
    EXPECT_EQ(Written(), "aword\x1BZ\x1B");
    EXPECT_EQ(ConsoleColour::Get().GetCurrent(), FOREGROUND_INTENSITY);
}

TEST_F(ConsoleColourTest, printColouredFormatShouldFormatThenPrint)
{
    Start(false);
    EXPECT_EQ(PrintColouredFormat("\x1B[32m%s=%d\x1B[0m %ls", "n", 7, u"\u263A"), 7); // bytes: the smiley is three
    EXPECT_EQ(Written(), "n=7 \xE2\x98\xBA");
}

} // namespace
