// The integer and conversion operations of the instruction set whose C++ forms are undefined
// for some inputs, defined once with the results the x86 instructions give: signed overflow
// wraps around, and a float that is NaN or out of range converts to the "integer indefinite"
// value (0x80000000, 0x8000000000000000). Division and remainder report the two inputs the
// hardware traps on (a zero divisor, the smallest integer by -1) instead of computing them.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace interp_arith {

template <class S> inline S Add(S a, S b) noexcept
{
    using U = std::make_unsigned_t<S>;
    return static_cast<S>(static_cast<U>(a) + static_cast<U>(b));
}
template <class S> inline S Sub(S a, S b) noexcept
{
    using U = std::make_unsigned_t<S>;
    return static_cast<S>(static_cast<U>(a) - static_cast<U>(b));
}
template <class S> inline S Mul(S a, S b) noexcept
{
    using U = std::make_unsigned_t<S>;
    return static_cast<S>(static_cast<U>(a) * static_cast<U>(b));
}
template <class S> inline S Neg(S a) noexcept
{
    using U = std::make_unsigned_t<S>;
    return static_cast<S>(U{0} - static_cast<U>(a));
}
// False (nothing computed) for a zero divisor and for the smallest integer by -1.
template <class S> inline bool CanDivide(S a, S b) noexcept
{
    return b != 0 && !(a == std::numeric_limits<S>::min() && b == -1);
}

inline std::int32_t FloatToInt32(float f) noexcept
{
    // Every float in [-2^31, 2^31) converts exactly; anything else is the indefinite value.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(f);
}

inline std::int32_t DoubleToInt32(double d) noexcept
{
    // Truncation keeps every value in (-2^31 - 1, 2^31); anything else is the indefinite value.
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(d);
}

inline std::int64_t DoubleToInt64(double d) noexcept
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(d);
}

inline std::int32_t ShiftLeft32(std::int32_t v, std::uint32_t count) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << (count & 31u));
}
inline std::int32_t ShiftRightArith32(std::int32_t v, std::uint32_t count) noexcept
{
    return v >> (count & 31u); // arithmetic for negative values with g++ (and C++20)
}
inline std::uint32_t ShiftRightLogical32(std::uint32_t v, std::uint32_t count) noexcept
{
    return v >> (count & 31u);
}
inline std::uint64_t ShiftLeft64(std::uint64_t v, std::uint64_t count) noexcept
{
    return count >= 64 ? 0 : v << count;
}
inline std::int64_t ShiftRightArith64(std::int64_t v, std::uint64_t count) noexcept
{
    return count >= 64 ? (v < 0 ? -1 : 0) : v >> count;
}
inline std::uint64_t ShiftRightLogical64(std::uint64_t v, std::uint64_t count) noexcept
{
    return count >= 64 ? 0 : v >> count;
}

} // namespace interp_arith
