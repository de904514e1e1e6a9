/*
 * Reads the program clock and writes floats with two decimals, so 1234.5 becomes "1234.50".
 */
#include "game/client/ui/component/stats/ClockOnlyStatServices.h"

#include <cstdio>

#include "core/time/Clock.h"

double ClockOnlyStatServices::Now() { return GetCurrentTimeSeconds(); }

std::string ClockOnlyStatServices::LongNumberText(float value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}
