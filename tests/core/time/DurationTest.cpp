#include "core/time/Duration.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

TEST(Duration, formatWritesTheNonZeroUnitsAndAlwaysSeconds)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0s"},
        {59.9, "59s"},
        {-0.5, "0s"},
        {3661.0, "1h 1m 1s"},
        {86400.0, "1d 0s"},
        {2592000.0, "1mo 0s"},
        {2592000.0 + 2 * 86400 + 3 * 3600 + 4 * 60 + 5, "1mo 2d 3h 4m 5s"},
        {4294967296.0 + 5, "5s"},                    // only the low 32 bits count
        {-1.0, "1657mo 6h 28m 15s"},                 // 4294967295 seconds
        {1e30, "0s"},                                // beyond 64 bits
        {std::numeric_limits<double>::quiet_NaN(), "0s"},
    };
    for (const Case& c : cases) {
        RefString text;
        EXPECT_TRUE(FormatDuration(c.seconds, text));
        EXPECT_STREQ(text.CStr(), c.text) << c.seconds;
    }
    RefWString wide;
    EXPECT_TRUE(FormatDuration(3661.0, wide));
    EXPECT_EQ(wide.GetView(), std::u16string_view(u"1h 1m 1s"));
}

TEST(Duration, parseReadsNumberUnitPairsInAnyOrder)
{
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"1d 2h", 93600},
        {"1d,2h", 93600},
        {"2h 1d", 93600},
        {"1mo", 2592000},
        {"5s", 5},
        {"100m", 6000},
        {"1m 1m 2m", 120},                   // a unit given again keeps the last number
        {"4294967295s", 4294967295.0},
        {"50000d", 25032704},                // 50,000 days wrap in 32 bits
        {"1mo 2d 3h 4m 5s", 2592000 + 2 * 86400 + 3 * 3600 + 4 * 60 + 5},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        EXPECT_TRUE(ParseDuration(RefString(c.text), &seconds)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
    double seconds = -1;
    EXPECT_TRUE(ParseDuration(RefWString(u"1d,2h"), &seconds));
    EXPECT_EQ(seconds, 93600);
}

TEST(Duration, parseRefusesAnythingElseAndLeavesTheOutput)
{
    const std::string longUnit = "1" + std::string(5000, 'x');
    const char* const texts[] = {
        "", "1", "d", "1x", "1day", "1d ", "1d,", "1d2h", "1D", "1 mo s", "1hh", "s1", longUnit.c_str(),
    };
    for (const char* text : texts) {
        double seconds = -1;
        EXPECT_FALSE(ParseDuration(RefString(text), &seconds)) << text;
        EXPECT_EQ(seconds, -1) << text;
    }
}
