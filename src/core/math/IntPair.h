// IntPair: two 32-bit signed integers, compared member by member (first, then second).
#pragma once

#include <compare>
#include <cstdint>

struct IntPair {
    std::int32_t first = 0;
    std::int32_t second = 0;

    constexpr IntPair() = default;
    constexpr IntPair(std::int32_t a, std::int32_t b) : first(a), second(b) {}

    constexpr bool operator==(const IntPair&) const = default;
    constexpr std::strong_ordering operator<=>(const IntPair&) const = default;
};
