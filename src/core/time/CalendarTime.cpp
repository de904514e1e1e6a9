/*
 * Converts between 32-bit times, local broken-down fields and text on top of localtime_r and
 * mktime. Everything read out of a time passes through LocalTm, which turns negative times away,
 * and then through FromTm or AscTimeText. The way back runs through TimeFieldsToTime32, where
 * ParseDateTime ends as well. The wide-character functions convert their text and leave the work
 * to the narrow ones.
 */
#include "core/time/CalendarTime.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/crt/Numbers.h"

namespace calendartime_detail {

constexpr std::int64_t kMaxTime32 = 0x7FFFFFFF;

std::tm ToTm(const TimeFields& f)
{
    std::tm t{};
    t.tm_sec = f.second;
    t.tm_min = f.minute;
    t.tm_hour = f.hour;
    t.tm_mday = f.dayOfMonth;
    t.tm_mon = f.month;
    t.tm_year = f.year;
    t.tm_wday = f.weekday;
    t.tm_yday = f.dayOfYear;
    // Always 0 or 1, so mktime is told which kind of time it gets. Where summer time adds an hour,
    // 12:00 on a summer day with the flag clear comes back as 13:00 with the flag set.
    t.tm_isdst = f.daylightSaving ? 1 : 0;
    return t;
}

TimeFields FromTm(const std::tm& t)
{
    TimeFields f;
    f.second = t.tm_sec;
    f.minute = t.tm_min;
    f.hour = t.tm_hour;
    f.dayOfMonth = t.tm_mday;
    f.month = t.tm_mon;
    f.year = t.tm_year;
    f.weekday = t.tm_wday;
    f.dayOfYear = t.tm_yday;
    // A negative tm_isdst, meaning unknown, reads as false.
    f.daylightSaving = t.tm_isdst > 0;
    return f;
}

bool LocalTm(std::int32_t time, std::tm* out)
{
    if (time < 0)
        return false;
    const std::time_t t = time;
    return localtime_r(&t, out) != nullptr;
}

// The runtime's asctime form, in English whatever the locale: "Wed Jan 02 02:03:55 1980\n".
void AscTimeText(const std::tm& t, char (&buffer)[64])
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An index outside its table falls back to entry 0, so the arrays are never read out of
    // bounds.
    const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    const int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[wday], kMonths[mon], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

// One "%d" conversion: white space, a sign and digits. Out-of-range numbers saturate.
bool ScanInt(const char*& p, std::int32_t* value)
{
    char* end = nullptr;
    const std::int32_t v = platform::StrToL32(p, &end, 10);
    // No progress means no number was there; p and *value then stay as they were.
    if (end == p)
        return false;
    *value = v;
    p = end;
    return true;
}

} // namespace calendartime_detail

using namespace calendartime_detail;

std::int32_t GetTime32()
{
    const std::time_t now = std::time(nullptr);
    return now < 0 || now > kMaxTime32 ? -1 : static_cast<std::int32_t>(now);
}

std::int32_t TimeFieldsToTime32(TimeFields& fields)
{
    // mktime normalises this copy, so a failure leaves the caller's fields alone.
    std::tm t = ToTm(fields);
    const std::time_t result = std::mktime(&t);
    // mktime reports failure as -1, which falls under the same test as times before 1970.
    if (result < 0 || result > kMaxTime32)
        return -1;
    fields = FromTm(t);
    return static_cast<std::int32_t>(result);
}

bool LocalTimeFields(TimeFields* fields, std::int32_t* time)
{
    // If the current time does not fit, *time becomes -1 and LocalTm then refuses it.
    if (*time == 0)
        *time = GetTime32();
    return LocalTimeFieldsAt(*time, fields);
}

bool LocalTimeFieldsAt(std::int32_t time, TimeFields* fields)
{
    std::tm t{};
    if (!LocalTm(time, &t))
        return false;
    *fields = FromTm(t);
    return true;
}

const char* LocalTimeText(std::int32_t time)
{
    // One buffer per thread, so a call on another thread cannot overwrite a text still in use
    // here.
    thread_local char buffer[64];
    if (time == 0)
        time = GetTime32();
    std::tm t{};
    if (!LocalTm(time, &t))
        return nullptr;
    AscTimeText(t, buffer);
    return buffer;
}

bool Time32ToText(std::int32_t time, RefString& text)
{
    std::tm t{};
    if (!LocalTm(time, &t))
        return false;
    char buffer[64];
    AscTimeText(t, buffer);
    text = buffer;
    return true;
}

bool Time32ToText(std::int32_t time, RefWString& text)
{
    // The wide text is assigned only once the narrow one exists, which leaves the output untouched
    // on failure.
    RefString narrow;
    if (!Time32ToText(time, narrow))
        return false;
    text = RefWString::FromAnsi(narrow.CStr());
    return true;
}

bool ParseDateTime(const char* text, std::int32_t* time)
{
    if (text == nullptr)
        return false;
    // "%d/%d/%d %d:%d:%d": each number may follow white space; the separators must match
    // exactly; the space before the hour matches any white space, none included.
    std::int32_t values[6] = {};
    int fields = 0;
    const char* p = text;
    static const char kSeparators[] = {'/', '/', ' ', ':', ':'};
    while (fields < 6) {
        if (!ScanInt(p, &values[fields]))
            break;
        ++fields;
        // Stops before the separator lookup, since kSeparators has only five entries.
        if (fields == 6)
            break;
        const char separator = kSeparators[fields - 1];
        if (separator == ' ') {
            // Matching no space at all is accepted: "1/2/1980" gets here at its end, the next
            // ScanInt finds no digits, and the count stays 3.
            while (std::isspace(static_cast<unsigned char>(*p)))
                ++p;
        } else if (*p == separator) {
            ++p;
        } else {
            break;
        }
    }
    // Four fields would be an hour without a minute, as in "1/2/1980 5".
    if (fields != 3 && fields != 5 && fields != 6)
        return false;
    // Numbers this far out name no 32-bit time, and the offsets below must not overflow.
    if (values[0] < INT32_MIN + 1 || values[2] < INT32_MIN + 1900)
        return false;
    // "1/2/1980" becomes month 0, day 2, year 80 at midnight. The weekday and day of year stay 0,
    // as mktime ignores them on input, and the clear daylight-saving flag makes this standard
    // time.
    TimeFields f;
    f.month = values[0] - 1;
    f.dayOfMonth = values[1];
    f.year = values[2] - 1900;
    f.hour = values[3];
    f.minute = values[4];
    f.second = values[5];
    const std::int32_t result = TimeFieldsToTime32(f);
    if (result == -1)
        return false;
    *time = result;
    return true;
}

bool ParseDateTime(const char16_t* text, std::int32_t* time)
{
    if (text == nullptr)
        return false;
    // The temporary string lives until the full expression ends, so its pointer stays valid
    // throughout the call.
    return ParseDateTime(RefString::FromWideAnsi(text).CStr(), time);
}
