// Local-time arithmetic and the localised clock, date and duration texts.
//
// Times are the 32-bit calendar times the program stores (seconds since 1970); the
// arithmetic uses a 64-bit time_t and the local time zone, and answers -1 or false when a
// time cannot be converted (before 1970 or past 2038). A time of 0 means now wherever the
// functions below say so.
//
// The texts are string-table tokens of table 8 with named variables, filled into a
// StringInfoTarget (the ids are the text resources' own).
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "core/util/StringInfoTarget.h"

constexpr std::uint32_t kDateTextTable = 8;

// Day of the week now (0 = Sunday), or -1.
std::int32_t GetLocalWeekday();
// Hour now (0-23), or -1.
std::int32_t GetLocalHour();
// Seconds to the next full hour, or -1.
std::int32_t SecondsUntilNextHour();
// Seconds to the next time the clock shows hour:00:00 (today while the current hour is
// before it, else tomorrow); -1 for an hour outside 0-23 or a time that cannot be converted.
std::int32_t SecondsUntilHour(std::int32_t hour);
std::int32_t SecondsUntilHourFrom(std::int32_t time, std::int32_t hour);
// The time of a local date and clock time (month 0-11), daylight saving as the zone has it
// on that date; -1 when it cannot be represented.
std::int32_t MakeLocalTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                           std::int32_t minute);
// "YYYY-MM-DD hh:mm:ss" of the local time (the time as given: 0 is 1970); false when it
// cannot be converted. The form without a time formats now.
bool FormatLocalTime(std::int32_t time, RefWString& out);
bool FormatLocalTime(RefWString& out);

// The month-name token of month 0 (January) to 11; 0 for any other number.
std::uint32_t MonthNameToken(std::int32_t month);

// The localised texts, of the time as given (0 is 1970). Each returns false (out untouched) when the time cannot be converted.
bool MakeClockTimeText(StringInfoTarget& out);
bool MakeDateText(std::int32_t time, StringInfoTarget& out);
bool MakeNumericDateText(std::int32_t time, StringInfoTarget& out);
bool MakeDateTimeText(std::int32_t time, StringInfoTarget& out, bool withSeconds);
bool MakeDateTimeText(std::int32_t time, StringInfoTarget& out);
// The local date and time text of a stored time (the time as given: 0 is 1970), the one text
// every dated record shows; false (out untouched) when the time cannot be converted.
bool FormatLocalDate(std::int32_t time, StringInfoTarget& out);
// The duration in years, months, weeks, days, hours, minutes and seconds; a unit that is 0
// is set to the empty text. Always true.
bool MakeDurationText(double seconds, StringInfoTarget& out);
bool MakeDurationText(std::int32_t seconds, StringInfoTarget& out);

// Whole seconds (truncated; negative and not-a-number count as 0) divided successively by a
// year of 365 days, a month of 30 days, a week, a day, an hour and a minute.
void SplitDuration(double seconds, std::int64_t* years, std::int64_t* months, std::int64_t* weeks, std::int64_t* days,
                   std::int64_t* hours, std::int64_t* minutes, std::int64_t* remainingSeconds);
