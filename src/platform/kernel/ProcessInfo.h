// The current process's id and the calendar time in UTC, in place of GetCurrentProcessId and
// GetSystemTime.
#pragma once

#include <cstdint>

namespace platform {

struct UtcTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0; // 1-12
    std::uint16_t day = 0;   // 1-31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

std::uint32_t GetCurrentProcessId();
UtcTime GetUtcTime();

} // namespace platform
