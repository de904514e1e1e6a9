// Script numbers (doubles) become 32-bit integers by one checked rule, so that no conversion is
// undefined behaviour: truncation toward zero; NaN and values outside the signed 32-bit range
// give the lowest value. The unsigned form goes through a signed 64-bit integer, whose low 32
// bits it keeps (-1 gives 4294967295, 4294967296 gives 0); NaN and values outside that range
// give 0.
#pragma once

#include <cstdint>

inline std::int32_t TruncateToInt32(double value) noexcept
{
    // -2^31 - 1 < value < 2^31 is exactly the range whose truncation fits.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return static_cast<std::int32_t>(0x80000000u);
    return static_cast<std::int32_t>(value);
}

inline std::uint32_t TruncateToUInt32Bits(double value) noexcept
{
    // 2^63 is exact in double precision, and no double lies between -2^63 - 1 and -2^63.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}
