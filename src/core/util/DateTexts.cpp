/*
 * Converts between 32-bit calendar times and local calendar fields, and fills a StringInfoTarget
 * with a token and its variables for clock, date and duration texts. The calendar texts fetch
 * their fields before they touch the target, so a failed conversion leaves it as it was. The hour
 * arithmetic goes the other way: it edits a std::tm and lets mktime turn it back into a time.
 * Durations use no calendar and are divided by fixed unit lengths.
 */
#include "core/util/DateTexts.h"

#include <cmath>
#include <ctime>

#include "core/time/CalendarTime.h"
#include "platform/crt/Format.h"

namespace datetexts_detail {

constexpr std::int64_t kMaxTime32 = 0x7FFFFFFF;

// Variable name ids of the texts.
constexpr std::uint32_t kHourTens = 0xA37D122;
constexpr std::uint32_t kHourUnits = 0x2A7D1E2;
constexpr std::uint32_t kMinuteTens = 0x819B0B5;
constexpr std::uint32_t kMinuteUnits = 0x8197825;
constexpr std::uint32_t kSecondTens = 0x87D0A14;
constexpr std::uint32_t kSecondUnits = 0x87C4284;
constexpr std::uint32_t kMonthTens = 0x3827B28;
constexpr std::uint32_t kMonthUnits = 0xA8277A8;
constexpr std::uint32_t kDayTens = 0x8A37839;
constexpr std::uint32_t kDayUnits = 0x42A7839;
constexpr std::uint32_t kAmPm = 0x4624D;
constexpr std::uint32_t kMonthName = 0x38D7855;
constexpr std::uint32_t kMonthNumber = 0x524388;
constexpr std::uint32_t kDay = 0x4869;
constexpr std::uint32_t kYear = 0x5D962;
// In the order of SplitDuration's outputs, years first; MakeDurationText pairs the two by index.
constexpr std::uint32_t kDurationUnits[7] = {0x5D9673, 0x52438D3, 0x5B9A03, 0x486E3, 0x4D4A73, 0x1E3A8F3, 0x79842C3};

// Tokens of the texts.
constexpr std::uint32_t kClockTimeToken = 0x1AE7154;
constexpr std::uint32_t kDateToken = 0x4753B64;
constexpr std::uint32_t kNumericDateToken = 0x98A6A3;
constexpr std::uint32_t kDateTimeToken = 0x7D53C64;
constexpr std::uint32_t kDateTimeSecondsToken = 0xF591DA3;
constexpr std::uint32_t kDurationToken = 0xE139E74;
constexpr std::uint32_t kBeforeNoonToken = 0x4DA35D;
constexpr std::uint32_t kFromNoonToken = 0x4DA44D;
constexpr std::uint16_t kYearTag = 10;

constexpr std::uint32_t kMonthNameTokens[12] = {0x8162D9,  0xBD41B59, 0xA438C48, 0xA387C2C, 0x4DA4389, 0xDA41C05,
                                                0xDA41C79, 0x38BA104, 0x3727102, 0x5AF8282, 0x6879C92, 0xBD79B62};

constexpr std::int64_t kYear_s = 31536000;
constexpr std::int64_t kMonth_s = 2592000;
constexpr std::int64_t kWeek_s = 604800;
constexpr std::int64_t kDay_s = 86400;
constexpr std::int64_t kHour_s = 3600;
constexpr std::int64_t kMinute_s = 60;

// mktime with daylight saving left to the zone; -1 outside the 32-bit range.
std::int32_t MakeTime(std::tm t)
{
    // A negative flag makes mktime work out whether daylight saving applies on that date; a fixed
    // flag could shift the result by an hour.
    t.tm_isdst = -1;
    const std::time_t result = std::mktime(&t);
    // mktime's own failure value, -1, is caught by the negative test too.
    if (result < 0 || result > kMaxTime32) return -1;
    return static_cast<std::int32_t>(result);
}

// The fields copy without offsets because both sides count months from 0 and years from 1900.
std::tm ToTm(const TimeFields& f)
{
    std::tm t{};
    t.tm_sec = f.second;
    t.tm_min = f.minute;
    t.tm_hour = f.hour;
    t.tm_mday = f.dayOfMonth;
    t.tm_mon = f.month;
    t.tm_year = f.year;
    return t;
}

// Two separate digits keep the leading zero: 7 is set as 0 and 7, 42 as 4 and 2. The value must
// lie in 0 to 99.
void SetDigits(StringInfoTarget& out, std::uint32_t tensId, std::uint32_t unitsId, std::int32_t value)
{
    out.SetUIntVariable(tensId, static_cast<std::uint64_t>(value / 10));
    out.SetUIntVariable(unitsId, static_cast<std::uint64_t>(value % 10));
}

void SetYear(StringInfoTarget& out, const TimeFields& f)
{
    out.SetTaggedNumberVariable(kYear, static_cast<std::uint64_t>(f.year + 1900), kYearTag, nullptr);
}

} // namespace datetexts_detail

using namespace datetexts_detail;

std::int32_t GetLocalWeekday()
{
    TimeFields fields;
    std::int32_t now = 0;
    return LocalTimeFields(&fields, &now) ? fields.weekday : -1;
}

std::int32_t GetLocalHour()
{
    TimeFields fields;
    std::int32_t now = 0;
    return LocalTimeFields(&fields, &now) ? fields.hour : -1;
}

std::int32_t SecondsUntilNextHour()
{
    const std::int32_t hour = GetLocalHour();
    // At 23 the next hour wraps to 0, which SecondsUntilHourFrom then places on the following day.
    return hour < 0 ? -1 : SecondsUntilHour((hour + 1) % 24);
}

std::int32_t SecondsUntilHour(std::int32_t hour)
{
    return SecondsUntilHourFrom(0, hour);
}

// A time of 0 stands for now: LocalTimeFields is given the address of time, and the final
// subtraction relies on finding the actual time there. From 14:20:00, hour 15 gives 2,400 seconds
// and hour 14 gives 85,200, if no clock change lies between.
std::int32_t SecondsUntilHourFrom(std::int32_t time, std::int32_t hour)
{
    if (hour < 0 || hour > 23) return -1;
    TimeFields fields;
    if (!LocalTimeFields(&fields, &time)) return -1;
    std::tm target = ToTm(fields);
    // The current hour counts as past, even at its first second. The day may run past the month's
    // end, as in 32 January; mktime carries it into the next month.
    if (fields.hour >= hour) ++target.tm_mday;
    target.tm_hour = hour;
    target.tm_min = 0;
    target.tm_sec = 0;
    const std::int32_t then = MakeTime(target);
    // Both are absolute times, so a daylight-saving change in between is included in the
    // difference.
    return then < 0 ? -1 : then - time;
}

std::int32_t MakeLocalTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                           std::int32_t minute)
{
    // Zeroed first, so the seconds are 0. Fields beyond their usual range are not rejected here;
    // mktime carries them over.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return MakeTime(t);
}

bool FormatLocalTime(std::int32_t time, RefWString& out)
{
    TimeFields f;
    if (!LocalTimeFieldsAt(time, &f)) return false;
    const std::u16string text = platform::MsFormatToWString(u"%04d-%02d-%02d %02d:%02d:%02d", f.year + 1900,
                                                            f.month + 1, f.dayOfMonth, f.hour, f.minute, f.second);
    // An empty result counts as a failure, and out keeps its old text.
    if (text.empty()) return false;
    out = RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
    return true;
}

bool FormatLocalTime(RefWString& out)
{
    return FormatLocalTime(GetTime32(), out);
}

std::uint32_t MonthNameToken(std::int32_t month)
{
    return month >= 0 && month < 12 ? kMonthNameTokens[month] : 0;
}

bool MakeClockTimeText(StringInfoTarget& out)
{
    TimeFields f;
    std::int32_t now = 0;
    if (!LocalTimeFields(&f, &now)) return false;
    out.SetTokenAndTable(kClockTimeToken, kDateTextTable);
    SetDigits(out, kHourTens, kHourUnits, f.hour);
    SetDigits(out, kMinuteTens, kMinuteUnits, f.minute);
    return true;
}

bool MakeDateText(std::int32_t time, StringInfoTarget& out)
{
    TimeFields f;
    if (!LocalTimeFieldsAt(time, &f)) return false;
    out.SetTokenAndTable(kDateToken, kDateTextTable);
    // The month goes in as a token, not as text, so its name comes from the same string table as
    // the sentence around it.
    out.SetTokenVariable(kMonthName, MonthNameToken(f.month));
    out.SetUIntVariable(kDay, static_cast<std::uint64_t>(f.dayOfMonth));
    SetYear(out, f);
    return true;
}

bool MakeNumericDateText(std::int32_t time, StringInfoTarget& out)
{
    TimeFields f;
    if (!LocalTimeFieldsAt(time, &f)) return false;
    out.SetTokenAndTable(kNumericDateToken, kDateTextTable);
    out.SetUIntVariable(kMonthNumber, static_cast<std::uint64_t>(f.month + 1));
    out.SetUIntVariable(kDay, static_cast<std::uint64_t>(f.dayOfMonth));
    SetYear(out, f);
    return true;
}

bool MakeDateTimeText(std::int32_t time, StringInfoTarget& out, bool withSeconds)
{
    TimeFields f;
    if (!LocalTimeFieldsAt(time, &f)) return false;
    out.SetTokenAndTable(withSeconds ? kDateTimeSecondsToken : kDateTimeToken, kDateTextTable);
    SetDigits(out, kMonthTens, kMonthUnits, f.month + 1);
    SetDigits(out, kDayTens, kDayUnits, f.dayOfMonth);
    // A 12-hour clock that shows 00 for the first hour after midnight and 12 at noon.
    SetDigits(out, kHourTens, kHourUnits, f.hour > 12 ? f.hour - 12 : f.hour);
    SetDigits(out, kMinuteTens, kMinuteUnits, f.minute);
    if (withSeconds) SetDigits(out, kSecondTens, kSecondUnits, f.second);
    // Chosen from the 24-hour value, since the shown hour is ambiguous: 3 and 15 both show 03, and
    // only this marker tells them apart. Noon itself takes the second token.
    out.SetVariableStringInfo(kAmPm, kDateTextTable, f.hour < 12 ? kBeforeNoonToken : kFromNoonToken);
    return true;
}

bool MakeDateTimeText(std::int32_t time, StringInfoTarget& out)
{
    return MakeDateTimeText(time, out, false);
}

bool FormatLocalDate(std::int32_t time, StringInfoTarget& out)
{
    return MakeDateTimeText(time, out);
}

bool MakeDurationText(double seconds, StringInfoTarget& out)
{
    std::int64_t parts[7];
    SplitDuration(seconds, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], &parts[6]);
    out.SetTokenAndTable(kDurationToken, kDateTextTable);
    for (int i = 0; i < 7; ++i) {
        // Zero units are set as well, so a target used before keeps no old number. A duration
        // under one second leaves all seven empty.
        if (parts[i] == 0)
            out.SetNarrowStringVariable(kDurationUnits[i], "");
        else
            out.SetUIntVariable(kDurationUnits[i], static_cast<std::uint64_t>(parts[i]));
    }
    return true;
}

bool MakeDurationText(std::int32_t seconds, StringInfoTarget& out)
{
    return MakeDurationText(static_cast<double>(seconds), out);
}

// Each unit takes what the larger ones left over: 100,000 seconds give 1 day, 3 hours, 46 minutes
// and 40 seconds. As 12 months of 30 days are shorter than a year, 364 days come out as 12 months
// and 4 days. A null output pointer skips that value, but its share is still taken off the rest.
void SplitDuration(double seconds, std::int64_t* years, std::int64_t* months, std::int64_t* weeks, std::int64_t* days,
                   std::int64_t* hours, std::int64_t* minutes, std::int64_t* remainingSeconds)
{
    // Converting a double outside the int64 range is undefined: clamp first.
    std::int64_t rest = 0;
    // Not-a-number fails both comparisons, so rest stays 0.
    if (seconds >= 9.0e18)
        rest = static_cast<std::int64_t>(9.0e18);
    else if (seconds >= 1.0)
        rest = static_cast<std::int64_t>(seconds);
    const std::int64_t units[6] = {kYear_s, kMonth_s, kWeek_s, kDay_s, kHour_s, kMinute_s};
    std::int64_t* outs[6] = {years, months, weeks, days, hours, minutes};
    for (int i = 0; i < 6; ++i) {
        const std::int64_t n = rest / units[i];
        rest -= n * units[i];
        if (outs[i] != nullptr) *outs[i] = n;
    }
    if (remainingSeconds != nullptr) *remainingSeconds = rest;
}
