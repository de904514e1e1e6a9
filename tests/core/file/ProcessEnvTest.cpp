/*
 * Checks integers kept by name for the process, the joining of arguments into one quoted command
 * line, and where that line comes from.
 */
#include "core/file/ProcessEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessEnv, anIntegerShouldReadBackAfterItWasSet)
{
    ResetProcessEnvInts();
    EXPECT_EQ(GetProcessEnvInt("QorinTestValue"), 0);
    EXPECT_TRUE(SetProcessEnvInt("QorinTestValue", 7));
    EXPECT_EQ(GetProcessEnvInt("QorinTestValue"), 7);
    EXPECT_TRUE(SetProcessEnvInt("QorinTestValue", -3));
    EXPECT_EQ(GetProcessEnvInt("QorinTestValue"), -3);
    EXPECT_EQ(GetProcessEnvInt("QorinOtherValue"), 0);
    EXPECT_FALSE(SetProcessEnvInt(nullptr, 1));
    ResetProcessEnvInts();
    EXPECT_EQ(GetProcessEnvInt("QorinTestValue"), 0);
}

TEST(ProcessEnv, commandLineShouldQuoteWhatASplitterWouldCut)
{
    const char* const argv[] = {"qorin", "-user", "two words", "", "say \"hi\"", "end\\", "tail\\ x\\"};
    EXPECT_STREQ(JoinCommandLine(7, argv).CStr(),
                 "qorin -user \"two words\" \"\" \"say \\\"hi\\\"\" end\\ \"tail\\ x\\\\\"");
}

TEST(ProcessEnv, commandLineShouldComeFromMainOrTheSystem)
{
    // Must run before SetCommandLineArguments, whose text takes over afterwards.
    EXPECT_FALSE(GetCommandLineText().IsEmpty()); // /proc/self/cmdline
    const char* const argv[] = {"qorin", "-debug", "1"};
    SetCommandLineArguments(3, argv);
    EXPECT_STREQ(GetCommandLineText().CStr(), "qorin -debug 1");
}

} // namespace
