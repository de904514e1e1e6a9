#include "core/time/CalendarTime.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace calendartest {

// Local time is Central European (UTC+1, summer UTC+2) while a test runs.
class CalendarTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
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

private:
    std::optional<std::string> m_savedTz;
};

constexpr std::int32_t kNewYearsEve2016 = 1483138800; // 2016-12-31 00:00 CET

} // namespace calendartest

using calendartest::CalendarTimeTest;
using calendartest::kNewYearsEve2016;

TEST_F(CalendarTimeTest, parseDateTimeTakesThreeFiveOrSixFields)
{
    struct Case {
        const char* text;
        bool ok;
        std::int32_t time;
    };
    const Case cases[] = {
        {"12/31/2016", true, kNewYearsEve2016},
        {"12/31/2016 10:20", true, kNewYearsEve2016 + 10 * 3600 + 20 * 60},
        {"12/31/2016 10:20:30", true, kNewYearsEve2016 + 10 * 3600 + 20 * 60 + 30},
        {" 12/ 31/ 2016   10: 20", true, kNewYearsEve2016 + 10 * 3600 + 20 * 60},
        {"12/31/2016 10", false, 0},
        {"12/31", false, 0},
        {"12-31-2016", false, 0},
        {"", false, 0},
        {"12/31/1969", false, 0},                     // before 1970
        {"1/19/2038 04:14:07", true, 0x7FFFFFFF},     // the last 32-bit second
        {"1/19/2038 04:14:08", false, 0},             // one past it
        {"-2147483648/1/2000", false, 0},             // saturated numbers are refused
        {"99999999999999/1/2000", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t time = 42;
        EXPECT_EQ(ParseDateTime(c.text, &time), c.ok) << c.text;
        EXPECT_EQ(time, c.ok ? c.time : 42) << c.text;
    }
    std::int32_t time = 0;
    EXPECT_TRUE(ParseDateTime(u"12/31/2016 10:20", &time));
    EXPECT_EQ(time, kNewYearsEve2016 + 37200);
    EXPECT_FALSE(ParseDateTime(static_cast<const char*>(nullptr), &time));
}

TEST_F(CalendarTimeTest, textsUseTheRuntimeForm)
{
    EXPECT_STREQ(LocalTimeText(kNewYearsEve2016 + 37200), "Sat Dec 31 10:20:00 2016\n");
    EXPECT_STREQ(LocalTimeText(86400 * 5), "Tue Jan 06 01:00:00 1970\n");
    EXPECT_EQ(LocalTimeText(-1), nullptr);

    RefString text;
    ASSERT_TRUE(Time32ToText(0, text)); // 0 is 1970 here, not now
    EXPECT_STREQ(text.CStr(), "Thu Jan 01 01:00:00 1970\n");
    RefWString wide;
    ASSERT_TRUE(Time32ToText(kNewYearsEve2016, wide));
    EXPECT_EQ(wide.GetView(), std::u16string_view(u"Sat Dec 31 00:00:00 2016\n"));
    text = "kept";
    EXPECT_FALSE(Time32ToText(-5, text));
    EXPECT_STREQ(text.CStr(), "kept");
}

TEST_F(CalendarTimeTest, localTimeFieldsOfZeroMeanNow)
{
    TimeFields fields;
    std::int32_t time = 0;
    const std::int32_t before = GetTime32();
    ASSERT_TRUE(LocalTimeFields(&fields, &time));
    EXPECT_GE(time, before);
    EXPECT_LE(time, GetTime32());
    EXPECT_GE(fields.year, 116);

    time = kNewYearsEve2016 + 37230;
    ASSERT_TRUE(LocalTimeFields(&fields, &time));
    EXPECT_EQ(fields.year, 116);
    EXPECT_EQ(fields.month, 11);
    EXPECT_EQ(fields.dayOfMonth, 31);
    EXPECT_EQ(fields.hour, 10);
    EXPECT_EQ(fields.minute, 20);
    EXPECT_EQ(fields.second, 30);
    EXPECT_EQ(fields.weekday, 6);
    EXPECT_EQ(fields.dayOfYear, 365);
    EXPECT_FALSE(fields.daylightSaving);

    time = 1467367200; // 2016-07-01 12:00 CEST
    ASSERT_TRUE(LocalTimeFields(&fields, &time));
    EXPECT_EQ(fields.hour, 12);
    EXPECT_TRUE(fields.daylightSaving);
    EXPECT_EQ(TimeFieldsToTime32(fields), 1467367200);

    time = -1;
    EXPECT_FALSE(LocalTimeFields(&fields, &time));
}

TEST_F(CalendarTimeTest, fieldsOutOfRangeCarryOverAndAreWrittenBack)
{
    TimeFields fields;
    fields.year = 116;
    fields.month = 11;
    fields.dayOfMonth = 32;
    EXPECT_EQ(TimeFieldsToTime32(fields), kNewYearsEve2016 + 86400);
    EXPECT_EQ(fields.year, 117);
    EXPECT_EQ(fields.month, 0);
    EXPECT_EQ(fields.dayOfMonth, 1);
    EXPECT_EQ(fields.weekday, 0);

    TimeFields tooLate;
    tooLate.year = 200;
    tooLate.dayOfMonth = 1;
    EXPECT_EQ(TimeFieldsToTime32(tooLate), -1);
}

TEST(CalendarTime, getTime32IsTheCurrentCalendarTime)
{
    const std::int64_t now = std::time(nullptr);
    const std::int32_t t = GetTime32();
    EXPECT_GE(t, now);
    EXPECT_LE(t, now + 2);
}
