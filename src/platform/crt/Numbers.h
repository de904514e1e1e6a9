// Locale-independent number parsing and printing. "." is the decimal mark whatever the
// player's language, and the 32-bit helpers give the range behaviour of the original's
// 32-bit `long`.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// strtol/strtoul with a 32-bit `long`: leading white space, sign, "0x"/"0" prefixes by base,
// `*end` after the last digit (or `text` when none). On overflow strtol32 gives INT32_MAX or
// INT32_MIN and strtoul32 UINT32_MAX, and errno is ERANGE. strtoul32 accepts "-n" and
// negates modulo 2^32, as the C function does.
std::int32_t StrToL32(const char* text, char** end, int base);
std::uint32_t StrToUL32(const char* text, char** end, int base);
std::int64_t StrToI64(const char* text, char** end, int base);   // _strtoi64
std::uint64_t StrToUI64(const char* text, char** end, int base); // _strtoui64
std::int32_t StrToL32W(const char16_t* text, const char16_t** end, int base);
std::uint32_t StrToUL32W(const char16_t* text, const char16_t** end, int base);
std::int64_t StrToI64W(const char16_t* text, const char16_t** end, int base);   // _wcstoi64
std::uint64_t StrToUI64W(const char16_t* text, const char16_t** end, int base); // _wcstoui64

// strtod/atof that always reads "." as the decimal mark.
double StrToD(const char* text, char** end);
double StrToDW(const char16_t* text, const char16_t** end);
double AToF(const char* text);
std::int32_t AToI(const char* text); // atoi: 32-bit, no range error reported

} // namespace platform
