#include "core/util/DateTexts.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "RecordingStringInfo.h"

namespace {

// Runs each test in a fixed zone without daylight saving, and restores the zone after.
class DateTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ")) m_savedTz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> m_savedTz;
};

constexpr std::uint32_t kHourTens = 0xA37D122;
constexpr std::uint32_t kHourUnits = 0x2A7D1E2;
constexpr std::uint32_t kMinuteTens = 0x819B0B5;
constexpr std::uint32_t kMinuteUnits = 0x8197825;
constexpr std::uint32_t kAmPm = 0x4624D;

TEST_F(DateTextsTest, hoursAheadShouldCountToTodayOrTomorrow)
{
    const std::int32_t at1430 = MakeLocalTime(2024, 5, 12, 14, 30);
    ASSERT_EQ(at1430, 1718202600);
    struct Case {
        std::int32_t hour;
        std::int32_t seconds;
    };
    const Case cases[] = {{15, 1800}, {14, 84600}, {0, 34200}, {23, 30600}, {24, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SecondsUntilHourFrom(at1430, c.hour), c.seconds) << c.hour;
    EXPECT_EQ(SecondsUntilHourFrom(-5, 3), -1); // before 1970
    EXPECT_EQ(SecondsUntilHour(24), -1);
    const std::int32_t nextHour = SecondsUntilNextHour();
    EXPECT_GE(nextHour, 1);
    EXPECT_LE(nextHour, 3600);
    EXPECT_GE(GetLocalWeekday(), 0);
    EXPECT_LE(GetLocalHour(), 23);
}

TEST_F(DateTextsTest, localTimeShouldFormatAsIsoText)
{
    RefWString text;
    EXPECT_TRUE(FormatLocalTime(MakeLocalTime(2024, 0, 2, 3, 4) + 5, text));
    EXPECT_EQ(text.GetView(), u"2024-01-02 03:04:05");
    RefWString kept(u"kept");
    EXPECT_FALSE(FormatLocalTime(-1, kept));
    EXPECT_EQ(kept.GetView(), u"kept");
    EXPECT_TRUE(FormatLocalTime(text));
    EXPECT_EQ(text.Length(), 19u);
}

TEST_F(DateTextsTest, dateTimeTextShouldUseATwelveHourClock)
{
    struct Case {
        std::int32_t hour;
        std::int32_t minute;
        std::uint64_t tens;
        std::uint64_t units;
        std::uint32_t amPmToken;
    };
    const Case cases[] = {
        {0, 5, 0, 0, 0x4DA35D},   {13, 5, 0, 1, 0x4DA44D}, {12, 30, 1, 2, 0x4DA44D},
        {11, 59, 1, 1, 0x4DA35D}, {23, 0, 1, 1, 0x4DA44D},
    };
    for (const Case& c : cases) {
        RecordingStringInfo info;
        ASSERT_TRUE(MakeDateTimeText(MakeLocalTime(2024, 10, 9, c.hour, c.minute), info));
        EXPECT_EQ(info.token, 0x7D53C64u);
        EXPECT_EQ(info.table, 8u);
        EXPECT_EQ(info.UInt(kHourTens), c.tens) << c.hour;
        EXPECT_EQ(info.UInt(kHourUnits), c.units) << c.hour;
        EXPECT_EQ(info.UInt(kMinuteTens), static_cast<std::uint64_t>(c.minute / 10));
        EXPECT_EQ(info.UInt(kMinuteUnits), static_cast<std::uint64_t>(c.minute % 10));
        EXPECT_EQ(info.UInt(0x3827B28), 1u); // month 11: tens
        EXPECT_EQ(info.UInt(0xA8277A8), 1u); // units
        EXPECT_EQ(info.UInt(0x8A37839), 0u); // day 9
        EXPECT_EQ(info.UInt(0x42A7839), 9u);
        EXPECT_EQ(info.variables[kAmPm], (RecordingStringInfo::Variable{"info", c.amPmToken, 8}));
        EXPECT_EQ(info.variables.count(0x87D0A14), 0u); // no seconds
    }
    RecordingStringInfo seconds;
    ASSERT_TRUE(MakeDateTimeText(MakeLocalTime(2024, 0, 1, 8, 0) + 47, seconds, true));
    EXPECT_EQ(seconds.token, 0xF591DA3u);
    EXPECT_EQ(seconds.UInt(0x87D0A14), 4u);
    EXPECT_EQ(seconds.UInt(0x87C4284), 7u);
}

TEST_F(DateTextsTest, dateTextsShouldNameTheMonthAndTagTheYear)
{
    const std::int32_t time = MakeLocalTime(2024, 1, 29, 10, 0);
    RecordingStringInfo named;
    ASSERT_TRUE(MakeDateText(time, named));
    EXPECT_EQ(named.token, 0x4753B64u);
    EXPECT_EQ(named.variables[0x38D7855], (RecordingStringInfo::Variable{"token", 0xBD41B59}));
    EXPECT_EQ(named.UInt(0x4869), 29u);
    EXPECT_EQ(named.variables[0x5D962], (RecordingStringInfo::Variable{"tagged", 2024, 0, 10, "<null>"}));

    RecordingStringInfo numeric;
    ASSERT_TRUE(MakeNumericDateText(time, numeric));
    EXPECT_EQ(numeric.token, 0x98A6A3u);
    EXPECT_EQ(numeric.UInt(0x524388), 2u);

    RecordingStringInfo failed;
    EXPECT_FALSE(MakeDateText(-1, failed));
    EXPECT_EQ(failed.token, 0u);

    RecordingStringInfo clock;
    EXPECT_TRUE(MakeClockTimeText(clock));
    EXPECT_EQ(clock.token, 0x1AE7154u);
    EXPECT_LE(clock.UInt(kHourTens), 2u);

    EXPECT_EQ(MonthNameToken(0), 0x8162D9u);
    EXPECT_EQ(MonthNameToken(11), 0xBD79B62u);
    EXPECT_EQ(MonthNameToken(12), 0u);
    EXPECT_EQ(MonthNameToken(-1), 0u);
}

TEST(DateTexts, splitDurationShouldDivideByEachUnitInTurn)
{
    struct Case {
        double seconds;
        std::int64_t parts[7];
    };
    const Case cases[] = {
        {90061, {0, 0, 0, 1, 1, 1, 1}},
        {90061.9, {0, 0, 0, 1, 1, 1, 1}},
        {31536000.0 + 2592000 + 604800 * 2 + 59, {1, 1, 2, 0, 0, 0, 59}},
        {-5, {0, 0, 0, 0, 0, 0, 0}},
        {1e300, {285388127853, 10, 3, 0, 16, 0, 0}}, // clamped to 9e18 seconds
    };
    for (const Case& c : cases) {
        std::int64_t p[7] = {-1, -1, -1, -1, -1, -1, -1};
        SplitDuration(c.seconds, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(p[i], c.parts[i]) << c.seconds << " part " << i;
    }
}

TEST(DateTexts, durationTextShouldLeaveZeroUnitsEmpty)
{
    RecordingStringInfo info;
    EXPECT_TRUE(MakeDurationText(std::int32_t{90061}, info));
    EXPECT_EQ(info.token, 0xE139E74u);
    EXPECT_EQ(info.variables[0x5D9673], (RecordingStringInfo::Variable{"narrow", 0, 0, 0, ""})); // years
    EXPECT_EQ(info.variables[0x5B9A03], (RecordingStringInfo::Variable{"narrow", 0, 0, 0, ""})); // weeks
    EXPECT_EQ(info.UInt(0x486E3), 1u);
    EXPECT_EQ(info.UInt(0x4D4A73), 1u);
    EXPECT_EQ(info.UInt(0x1E3A8F3), 1u);
    EXPECT_EQ(info.UInt(0x79842C3), 1u);
}

} // namespace
