// Calendar time: 32-bit seconds since 1970 and the broken-down local time.
//
// 32-bit times are what the program stores and sends; the arithmetic inside uses a 64-bit
// time_t, and results that do not fit (before 1970, after 2038-01-19) count as failures, as
// the 32-bit runtime reported them. Texts are the runtime's fixed English forms, independent
// of the process locale ("Wed Jan 02 02:03:55 1980\n").
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// The runtime's broken-down time.
struct TimeFields {
    std::int32_t second = 0;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t dayOfMonth = 0;
    std::int32_t month = 0; // 0-11
    std::int32_t year = 0;  // years since 1900
    std::int32_t weekday = 0;
    std::int32_t dayOfYear = 0;
    bool daylightSaving = false;
};

// Seconds since 1970 now; -1 past the 32-bit range.
std::int32_t GetTime32();
// The local time the fields name, or -1. Out-of-range fields are carried over (the 32nd of
// December is the 1st of January), and the normalised fields are written back. A clear
// daylight-saving flag means the fields are in standard time.
std::int32_t TimeFieldsToTime32(TimeFields& fields);
// The local broken-down time of *time; a time of 0 means now and is replaced by it. False
// (fields untouched) for a time before 1970.
bool LocalTimeFields(TimeFields* fields, std::int32_t* time);
// The local broken-down time of exactly this time (0 is 1970, not now). False (fields
// untouched) for a time before 1970.
bool LocalTimeFieldsAt(std::int32_t time, TimeFields* fields);
// "Www Mmm dd hh:mm:ss yyyy\n" of the local time (0: now), in a buffer of the calling thread
// that the next call overwrites; null for a time before 1970.
const char* LocalTimeText(std::int32_t time);
// The same text of the given time (0 is 1970, not now). False, output untouched, for a time
// before 1970.
bool Time32ToText(std::int32_t time, RefString& text);
bool Time32ToText(std::int32_t time, RefWString& text);
// "month/day/year", optionally followed by " hour:minute" and ":second", as local time. Any
// other number of fields, or a date outside the 32-bit range, gives false and leaves *time
// unwritten.
bool ParseDateTime(const char* text, std::int32_t* time);
bool ParseDateTime(const char16_t* text, std::int32_t* time);
