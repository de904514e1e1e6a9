/*
 * Checks how a result code is turned into a summary and a system text, and who gets to supply
 * them. A fixed record comes before the registered functions and before the built-in Windows error
 * text; a code that nobody knows gets a generic summary. Records and functions are process-wide,
 * so the fixture resets them before and after each test.
 */
#include "core/log/HResultRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Answers for one code and returns false for others without touching the text, so that another
// function can be asked.
bool KnowsBeefAsFirst(HResultText& text)
{
    if (static_cast<std::uint32_t>(text.code) != 0x8000BEEFu) return false;
    std::strcpy(text.summary, "first");
    return true;
}

bool KnowsBeefAsSecond(HResultText& text)
{
    if (static_cast<std::uint32_t>(text.code) != 0x8000BEEFu) return false;
    std::strcpy(text.summary, "second");
    return true;
}

HResultText Described(std::uint32_t code, bool& known)
{
    HResultText text;
    text.code = static_cast<std::int32_t>(code);
    // Describe reads the code from the same structure that it fills in, so the code must be set
    // first.
    known = HResultRegistry::Describe(text);
    return text;
}

} // namespace

class HResultRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { HResultRegistry::ResetForTesting(); }
    void TearDown() override { HResultRegistry::ResetForTesting(); }
};

TEST_F(HResultRegistryTest, aWin32CodeShouldGiveTheWindowsErrorSummaryAndTheSystemText)
{
    bool known = false;
    const HResultText text = Described(0x80070005u, known);
    EXPECT_TRUE(known);
    EXPECT_STREQ(text.summary, ": Windows error 5");
    // This is the wording for Windows error 5, access denied; taken as a Linux errno, 5 would be
    // an input/output error.
    EXPECT_STREQ(text.systemText, "Permission denied");
    EXPECT_STREQ(HResultToText(static_cast<std::int32_t>(0x80070002u)).CStr(), ": Windows error 2");
}

TEST_F(HResultRegistryTest, unknownCodesShouldGiveTheGenericSummaryAndFalse)
{
    // The generic summary splits the number into fields: the top bit gives Failure or Success,
    // bits 16 to 28 the facility and the low 16 bits the code. 0x9FFF0001 gives Failure, 0x1FFF =
    // 8191 and 1; 0xC0000005 shows that bit 30 does not count towards the facility.
    const struct {
        std::uint32_t code;
        const char* summary;
    } cases[] = {
        {0x80004005u, "0x80004005: Failure, Facility 0, code 16389"},
        {5u, "0x00000005: Success, Facility 0, code 5"},
        {0x8007FFFFu, "0x8007FFFF: Failure, Facility 7, code 65535"},
        {0xC0000005u, "0xC0000005: Failure, Facility 0, code 5"},
        {0x9FFF0001u, "0x9FFF0001: Failure, Facility 8191, code 1"},
    };
    for (const auto& c : cases) {
        bool known = true;
        const HResultText text = Described(c.code, known);
        EXPECT_FALSE(known) << c.summary;
        EXPECT_STREQ(text.summary, c.summary);
        EXPECT_STREQ(text.systemText, "");
    }
}

TEST_F(HResultRegistryTest, theLastRegisteredFunctionShouldWin)
{
    HResultRegistry::RegisterTextFunction(&KnowsBeefAsFirst);
    HResultRegistry::RegisterTextFunction(&KnowsBeefAsSecond);
    // A function that is already registered keeps its place: were it moved to the end, the next
    // check would read "first".
    HResultRegistry::RegisterTextFunction(&KnowsBeefAsFirst);
    bool known = false;
    EXPECT_STREQ(Described(0x8000BEEFu, known).summary, "second");
    EXPECT_TRUE(known);
    HResultRegistry::UnregisterTextFunction(&KnowsBeefAsSecond);
    EXPECT_STREQ(Described(0x8000BEEFu, known).summary, "first");
}

TEST_F(HResultRegistryTest, aFixedRecordShouldComeBeforeEveryFunction)
{
    HResultRegistry::RegisterTextFunction(&KnowsBeefAsSecond);
    HResultRegistry::RegisterText(static_cast<std::int32_t>(0x8000BEEFu), "fixed", "fixed text");
    // A record also replaces the built-in summary, which would be ": Windows error 5" for this
    // code.
    HResultRegistry::RegisterText(static_cast<std::int32_t>(0x80070005u), "own access text", "");
    bool known = false;
    const HResultText beef = Described(0x8000BEEFu, known);
    EXPECT_STREQ(beef.summary, "fixed");
    EXPECT_STREQ(beef.systemText, "fixed text");
    EXPECT_STREQ(HResultToText(static_cast<std::int32_t>(0x80070005u)).CStr(), "own access text");
}
