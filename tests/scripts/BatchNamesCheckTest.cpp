// scripts/check-batch-names over a small tree of its own: two test sources of one area, compiled
// in one batch, and the names each declares at file scope. The enumerators of an unscoped
// enumeration and every declarator of a declaration are such names; a scoped enumeration's and
// what stands inside an initializer are not.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

struct BatchNamesCase {
    const char* name;
    const char* first;  // the text of the first source
    const char* second; // of the second
    bool clash;         // whether kShared is reported
};

class BatchNamesCheck : public testsupport::TempHomeTest, public ::testing::WithParamInterface<BatchNamesCase> {
protected:
    BatchNamesCheck()
    {
        std::ifstream script(QORIN_CHECK_BATCH_NAMES_SCRIPT);
        std::stringstream text;
        text << script.rdbuf();
        EXPECT_TRUE(m_home.WriteFile("tree/scripts/check-batch-names", text.str()));
        EXPECT_TRUE(m_home.WriteFile("tree/tests/area/CMakeLists.txt",
                                     "qorin_test(area_test SOURCES FirstTest.cpp SecondTest.cpp DEPS core)\n"));
        EXPECT_TRUE(m_home.WriteFile("tree/fuzz/README", ""));
    }

    // The check's exit code over the tree, with its report in output.
    int RunCheck(std::string& output) const
    {
        const std::string command = "python3 '" + m_home.Path("tree/scripts/check-batch-names") + "' > '" +
                                    m_home.Path("report.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        output = m_home.ReadFile("report.txt").value_or("");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_P(BatchNamesCheck, reportsANameTwoSourcesOfABatchDeclareAtFileScope)
{
    const BatchNamesCase& c = GetParam();
    ASSERT_TRUE(m_home.WriteFile("tree/tests/area/FirstTest.cpp", std::string("namespace {\n") + c.first + "\n}\n"));
    ASSERT_TRUE(m_home.WriteFile("tree/tests/area/SecondTest.cpp", std::string("namespace {\n") + c.second + "\n}\n"));
    std::string output;
    EXPECT_EQ(RunCheck(output), c.clash ? 1 : 0) << output;
    EXPECT_EQ(output.find("'kShared' is declared at file scope") != std::string::npos, c.clash) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, BatchNamesCheck,
    ::testing::Values(
        BatchNamesCase{"sameConstant", "constexpr int kShared = 1;", "constexpr int kShared = 2;", true},
        BatchNamesCase{"otherConstants", "constexpr int kFirst = 1;", "constexpr int kSecond = 2;", false},
        BatchNamesCase{"unscopedEnumerator", "enum Colour : unsigned { kRed, kShared = 2 };", "constexpr int kShared = 2;",
                       true},
        BatchNamesCase{"anonymousEnumerator", "enum { kShared = 1 << 2 };", "enum { kOther, kShared };", true},
        BatchNamesCase{"scopedEnumerator", "enum class Colour { kRed, kShared };", "constexpr int kShared = 2;", false},
        BatchNamesCase{"laterDeclaratorAfterAShift", "constexpr unsigned kBit = 1u << 3, kShared = 1u << 4;",
                       "constexpr int kShared = 2;", true},
        BatchNamesCase{"laterDeclaratorAfterABraceInitializer",
                       "constexpr int kTable[] = {1, 2}, kShared[2] = {3, 4};", "constexpr int kShared = 2;", true},
        BatchNamesCase{"declaratorWithABraceInitializer", "constexpr Pair kPair = {1, 2}, kShared{3, 4};",
                       "constexpr int kShared = 2;", true},
        BatchNamesCase{"nameInsideALambdasBody", "auto Count = [] { int kShared = 1; return kShared; };",
                       "constexpr int kShared = 2;", false}),
    [](const ::testing::TestParamInfo<BatchNamesCase>& info) { return std::string(info.param.name); });

} // namespace
