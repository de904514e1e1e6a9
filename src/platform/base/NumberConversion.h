// Float to integer conversion for values that may come from outside data (files, messages,
// saved state) or from arithmetic on them. A plain cast of NaN or of a value outside the
// integer's range is undefined behaviour; this one has a defined result for every input:
// the value truncated toward zero when it fits, the nearest bound when it does not, and the
// caller's fallback (0 unless given) for NaN. Round first (std::floor, std::lround's
// argument) where rounding is wanted.
#pragma once

#include <limits>
#include <type_traits>

template <class I, class F> constexpr I ClampToInteger(F value, I nanResult = I{0}) noexcept
{
    static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>);
    if (value != value) return nanResult;
    // Both bounds are powers of two (or 0) and so exact in every floating type: the smallest
    // value, and one past the largest.
    constexpr F lowest = static_cast<F>(std::numeric_limits<I>::min());
    constexpr F pastHighest = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * F{2};
    if (value <= lowest) return std::numeric_limits<I>::min();
    if (value >= pastHighest) return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}
