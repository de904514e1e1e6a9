// Remaining times as the localised duration text (token 0x0E139E74 of string table key 8):
// its day, hour and minute variables are filled from a number of seconds and the units not
// shown get an empty string, so the text collapses them. Divisions truncate.
#pragma once

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"

// The largest unit only; under a minute reads as one minute. Always true.
bool FormatDurationLargestUnit(std::uint32_t seconds, StringInfo* out);
// Hours and minutes up to a day (86400 s shows 24 hours), else as the largest unit. Always true.
bool FormatDurationHoursMinutes(std::int32_t seconds, StringInfo* out);

// The name hashes of the text's variables.
namespace durationvar {
enum : std::uint32_t {
    kDays = 0x000486E3,
    kHours = 0x004D4A73,
    kMinutes = 0x01E3A8F3,
};
} // namespace durationvar
