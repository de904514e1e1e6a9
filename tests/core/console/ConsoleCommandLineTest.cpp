#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "core/console/Console.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

std::vector<std::string> Split(const char* line, bool* found = nullptr)
{
    ConsoleArgumentList words;
    const bool result = Console::SplitCommandLine(line, words);
    if (found != nullptr) *found = result;
    std::vector<std::string> out;
    for (const RefString& word : words) out.emplace_back(word.CStr());
    return out;
}

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, givesTheExpectedWords)
{
    bool found = false;
    EXPECT_EQ(Split(GetParam().line, &found), GetParam().words) << GetParam().line;
    EXPECT_EQ(found, !GetParam().words.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::ValuesIn(std::vector<SplitCase>{
        {"", {}},
        {" \t\r\n\f ", {}},
        {"   help    dump   ", {"help", "dump"}},
        {"set Display.Antialiasing 0", {"set", "Display.Antialiasing", "0"}},
        {"Print \"a  b\" x", {"Print", "a  b", "x"}},
        {"Print a \"b c", {"Print", "a", "b", "c"}},
        {"Print \"a b\"c", {"Print", "a b", "c"}},
        {"Print \"\" x", {"Print", "x"}},
        {"Print a\"b c\"", {"Print", "a\"b", "c\""}},
        {"\"Mute Sound\"", {"Mute Sound"}},
        {"a\tb\nc", {"a", "b", "c"}},
    }));

bool g_called = false;
std::vector<std::string> g_args;
bool g_result = true;

bool Record(const ConsoleArgumentList& args)
{
    g_called = true;
    g_args.clear();
    for (const RefString& arg : args) g_args.emplace_back(arg.CStr());
    // The storage always has a slot to read.
    EXPECT_TRUE(args.Count() > 0 || args[0].IsEmpty());
    return g_result;
}

bool SimpleFails() { return false; }

class ExecuteCommand : public ConsoleFixture {
protected:
    ExecuteCommand()
    {
        g_called = false;
        g_result = true;
        g_args.clear();
        Console::RegisterCommand(&Record, "Record", "Records its arguments", "Record [words]");
    }
};

TEST_F(ExecuteCommand, runsTheCommandIgnoringCaseWithTheWordsAfterItsName)
{
    EXPECT_EQ(Run("   record    dump   "), "");
    EXPECT_TRUE(g_called);
    EXPECT_EQ(g_args, (std::vector<std::string>{"dump"}));
    Run("RECORD");
    EXPECT_TRUE(g_args.empty());
}

TEST_F(ExecuteCommand, printsNothingForABlankLine)
{
    EXPECT_EQ(Run("    "), "");
    EXPECT_FALSE(g_called);
}

TEST_F(ExecuteCommand, reportsAnUnrecognizedCommandAsTyped)
{
    EXPECT_EQ(Run("NoSuchThing a b"), "Unrecognized command: NoSuchThing\n\n");
}

TEST_F(ExecuteCommand, printsTheFailureBlockWhenTheHandlerFails)
{
    g_result = false;
    Run("record x");
    const std::vector<std::string> expected = {"Command failed.\n\n", "         Name: Record\n",
                                               "  Description: Records its arguments\n",
                                               "        Usage: Record [words]\n", "\n"};
    EXPECT_EQ(m_output.texts, expected);
}

TEST_F(ExecuteCommand, failureBlockOfASimpleCommandWithoutDescriptionHasNameOnly)
{
    Console::RegisterSimpleCommand(&SimpleFails, "Fails", "");
    Run("fails");
    EXPECT_EQ(m_output.all, "Command failed.\n\n         Name: Fails\n\n");
}

TEST_F(ExecuteCommand, firstRegistrationOfACommandNameWins)
{
    Console::RegisterSimpleCommand(&SimpleFails, "RECORD", "other");
    Run("record");
    EXPECT_TRUE(g_called);
}

TEST_F(ExecuteCommand, unregisteredCommandIsNoLongerFound)
{
    Console::RegisterSimpleCommand(&SimpleFails, "Other", "");
    Console::UnregisterCommand("record");
    EXPECT_EQ(Run("Record"), "Unrecognized command: Record\n\n");
}

} // namespace
