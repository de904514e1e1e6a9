// The compact duration text: "1mo 2d 3h 4m 5s" with 30-day months.
//
// FormatDuration writes the units that are not zero, seconds always ("0s", "1h 1m 1s",
// "1mo 0s"). ParseDuration reads numbers each followed by one of the units mo, d, h, m, s,
// separated by spaces or commas, in any order ("1d 2h", "1d,2h" and "2h 1d" are 93,600 s);
// anything else, a trailing separator or an empty text fails.
#pragma once

#include "core/string/RefString.h"

// Whole seconds of the value (toward zero), taken as an unsigned 32-bit count. Always true.
bool FormatDuration(double seconds, RefString& text);
bool FormatDuration(double seconds, RefWString& text);
// The total in seconds (unsigned 32-bit arithmetic). False, *seconds unwritten, on any
// text that is not a duration.
bool ParseDuration(const RefString& text, double* seconds);
bool ParseDuration(const RefWString& text, double* seconds);
