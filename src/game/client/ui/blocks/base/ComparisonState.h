// The visual state that shows how a value stands to a reference value: the same, after it or
// before it. Record rows and the game UI classes pick their look from it.
#pragma once

#include <cstdint>

namespace gameui {

// 11 for equal values, 0x10000154 when b < a, 0x10000153 when a < b; both compare as unsigned.
constexpr std::uint32_t ComparisonState(std::uint32_t a, std::uint32_t b)
{
    if (a == b) return 11;
    return b < a ? 0x10000154 : 0x10000153;
}

} // namespace gameui
