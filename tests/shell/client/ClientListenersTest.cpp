/*
 * Checks how a kernel release text is split into two numbers, and what the system profile reports
 * for the process running the tests.
 */
#include "shell/client/ClientListeners.h"

#include <gtest/gtest.h>

TEST(ClientListeners, theKernelReleaseShouldGiveTheFirstTwoNumbers)
{
    struct Case {
        const char* release;
        bool parsed;
        std::uint32_t major;
        std::uint32_t minor;
    };
    // Text after the second number is ignored, but both numbers are required, so "6." fails.
    const Case cases[] = {
        {"6.1.0-18-amd64", true, 6, 1},
        {"5.15", true, 5, 15},
        {"4.19.0+", true, 4, 19},
        {"6", false, 0, 0},
        {"6.", false, 0, 0},
        {"", false, 0, 0},
        {"x.1", false, 0, 0},
        {".1", false, 0, 0},
        {"1234567890.1", false, 0, 0}, // more digits than a 32-bit value safely holds
        {nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that a failed parse writes zeros instead of leaving the old
        // values.
        std::uint32_t major = 99;
        std::uint32_t minor = 99;
        EXPECT_EQ(ParseKernelRelease(c.release, major, minor), c.parsed) << (c.release ? c.release : "(null)");
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST(ClientListeners, theSystemProfileShouldReportANativeProcessOnPlatformOne)
{
    const SystemProfileFacts facts = ReadSystemProfileFacts();
    EXPECT_EQ(facts.platformCode, 1u);
    EXPECT_FALSE(facts.wow64);
    EXPECT_GT(facts.osMajor, 0u);
}
