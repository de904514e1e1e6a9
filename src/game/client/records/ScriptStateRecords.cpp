#include "game/client/records/ScriptStateRecords.h"

#include <ctime>

bool LocalTime::FromSeconds(std::int64_t secondsSince1970)
{
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    if (localtime_r(&when, &parts) == nullptr) return false;
    seconds = parts.tm_sec;
    minutes = parts.tm_min;
    hours = parts.tm_hour;
    dayOfMonth = parts.tm_mday;
    month = parts.tm_mon;
    yearsSince1900 = parts.tm_year;
    dayOfWeek = parts.tm_wday;
    dayOfYear = parts.tm_yday;
    daylightSaving = parts.tm_isdst > 0;
    return true;
}
