// Number formatting for text variables: doubles and 64-bit integers to wide text following
// the current language's digits, radix, decimal point, grouping, negative form and minimum
// digits. Both formatters build the text from the right in a fixed 63-character work area
// and give the empty text whenever they cannot format (no grammar record, radix below 2,
// too few digit characters, more than 20 decimals, or a text too long for the area).
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

inline constexpr std::uint32_t kFormatGroupDigits = 1;
inline constexpr std::uint32_t kFormatDropTrailingZeros = 2;

double RaiseToPower(double base, int exponent);
// radix 0xFFFF (-1) is the record's default radix.
RefWString FormatFloat(double value, std::uint16_t decimals, std::uint16_t radix, std::uint32_t formatFlags);
RefWString FormatInteger(std::uint64_t value, bool isSigned, std::uint16_t radix, std::uint32_t formatFlags);

// The negative form of a digits text: the grammar's format when it holds exactly one
// "%s" or "%ls" (and otherwise only "%%"), substituted here; else "-" and the digits.
RefWString ApplyNegativeFormat(const RefWString& format, const char16_t* digits, std::uint32_t length);
