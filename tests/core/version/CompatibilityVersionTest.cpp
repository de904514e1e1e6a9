/*
 * Checks how the compatibility version is found, parsed and kept. The first version obtained, from
 * an override or from the project header, answers later calls until ResetCompatibilityVersion,
 * while the INVALID_VERSION answer is not kept. Since that value and the environment outlive a
 * test, the fixture resets the value on both sides and removes the variables afterwards.
 */
#include "core/version/CompatibilityVersion.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

// Relative to the temporary home; its "base" and "variant" parts must match the values the test
// gives the two environment variables.
const char* kHeaderPath = "base/variant/src/game/shared/net/compatibility/gmCompatibilityVersion.h";

} // namespace

class CompatibilityVersionTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override { ResetCompatibilityVersion(); }
    void TearDown() override
    {
        unsetenv("PROJECT_BASE");
        unsetenv("PROJECT_VARIANT");
        ResetCompatibilityVersion();
    }
    std::string Read(const std::string& content)
    {
        EXPECT_TRUE(m_home.WriteFile("h.h", content));
        RefString version("unchanged");
        if (!ReadCompatibilityVersion(RefString(m_home.Path("h.h").c_str()), version)) return "<none>";
        return version.CStr();
    }
};

TEST_F(CompatibilityVersionTest, theFirstOverrideShouldWin)
{
    EXPECT_STREQ(GetCompatibilityVersion(nullptr).CStr(), "INVALID_VERSION");
    EXPECT_STREQ(GetCompatibilityVersion("8089").CStr(), "8089");
    EXPECT_STREQ(GetCompatibilityVersion("9000").CStr(), "8089");
    EXPECT_STREQ(GetCompatibilityVersion(nullptr).CStr(), "8089");
}

TEST_F(CompatibilityVersionTest, shouldReadOnlyQualifyingLines)
{
    struct Case {
        const char* content;
        // The name must follow #define and come before TEXT(, and a commented-out line is passed
        // over. Quotes, parentheses, outer blanks and the line end are dropped, but text behind
        // the closing parenthesis stays: TEXT("3") // note gives 3 // note.
        const char* version;
    } const cases[] = {
        {"#define COMPATIBILITY_VERSION TEXT(\"1234\")\n", "1234"},
        {"  // #define COMPATIBILITY_VERSION TEXT(\"1\")\n#define COMPATIBILITY_VERSION TEXT(\"2\")\n", "2"},
        {"#define COMPATIBILITY_VERSION TEXT(\"3\") // note\n", "3 // note"},
        {"COMPATIBILITY_VERSION TEXT(\"4\")\n", "<none>"},
        {"#define X TEXT(\"5\")\n", "<none>"},
        {"TEXT(\"6\") #define COMPATIBILITY_VERSION\n", "<none>"},
        {"#define COMPATIBILITY_VERSION TEXT( 77 )\r\n", "77"},
        {"#define COMPATIBILITY_VERSION TEXT(\n", "<none>"},
        {"", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.content), c.version) << c.content;
}

TEST_F(CompatibilityVersionTest, shouldReadTheProjectHeaderWhenBothVariablesAreSet)
{
    ASSERT_TRUE(m_home.WriteFile(kHeaderPath, "#define COMPATIBILITY_VERSION TEXT(\"4711\")\n"));
    setenv("PROJECT_BASE", m_home.Root().c_str(), 1);
    // The base alone is not enough, nor is the variant alone below.
    EXPECT_STREQ(GetCompatibilityVersion(nullptr).CStr(), "INVALID_VERSION");
    setenv("PROJECT_VARIANT", "variant", 1);
    unsetenv("PROJECT_BASE");
    EXPECT_STREQ(GetCompatibilityVersion(nullptr).CStr(), "INVALID_VERSION");
    // The backslash must be turned into a slash for the header to be found here.
    setenv("PROJECT_BASE", (m_home.Root() + "\\base").c_str(), 1);
    EXPECT_STREQ(GetCompatibilityVersion(nullptr).CStr(), "4711");
    // The header's version is now the kept one, so the later override loses.
    EXPECT_STREQ(GetCompatibilityVersion("8089").CStr(), "4711");
    // The archives' version records read the same header, whatever the holder keeps.
    ResetCompatibilityVersion();
    GetCompatibilityVersion("8089");
    RefString project;
    EXPECT_TRUE(ReadProjectCompatibilityVersion(project));
    EXPECT_STREQ(project.CStr(), "4711");
    unsetenv("PROJECT_VARIANT");
    EXPECT_FALSE(ReadProjectCompatibilityVersion(project));
}
