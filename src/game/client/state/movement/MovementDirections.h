// The quantised movement directions a movement record carries: 256 entries of (side, forward).
//
// Entry 0 is no direction; entry 1 + 15 j + k (k 0..14, j 0..16) is side -1 + k/7 and forward
// -1 + j/8, each to two decimals with halves away from zero. The table is built at compile time
// from that rule. A record's direction index is 32 bits wide and comes from the server: an index
// past the table reads entry 0, so a bad record moves nothing instead of reading past the end.
#pragma once

#include <array>
#include <cstdint>

struct MovementDirection {
    float side = 0.0f;
    float forward = 0.0f;
};

inline constexpr std::uint32_t kMovementDirectionCount = 256;

namespace movementdirections_detail {

// Two decimals, halves away from zero.
constexpr double RoundToHundredths(double value)
{
    const double scaled = value * 100.0;
    const auto whole = static_cast<std::int64_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    return static_cast<double>(whole) / 100.0;
}

constexpr std::array<MovementDirection, kMovementDirectionCount> BuildTable()
{
    std::array<MovementDirection, kMovementDirectionCount> table{};
    for (std::uint32_t index = 1; index < kMovementDirectionCount; ++index) {
        const std::uint32_t k = (index - 1) % 15;
        const std::uint32_t j = (index - 1) / 15;
        table[index].side = static_cast<float>(RoundToHundredths(-1.0 + static_cast<double>(k) / 7.0));
        table[index].forward = static_cast<float>(RoundToHundredths(-1.0 + static_cast<double>(j) / 8.0));
    }
    return table;
}

} // namespace movementdirections_detail

inline constexpr std::array<MovementDirection, kMovementDirectionCount> kMovementDirections =
    movementdirections_detail::BuildTable();

constexpr MovementDirection GetMovementDirection(std::uint32_t index) noexcept
{
    return kMovementDirections[index < kMovementDirectionCount ? index : 0];
}

static_assert(GetMovementDirection(0).side == 0.0f && GetMovementDirection(0).forward == 0.0f);
static_assert(GetMovementDirection(1).side == -1.0f && GetMovementDirection(1).forward == -1.0f);
static_assert(GetMovementDirection(15).side == 1.0f && GetMovementDirection(15).forward == -1.0f);
static_assert(GetMovementDirection(128).side == 0.0f && GetMovementDirection(128).forward == 0.0f);
static_assert(GetMovementDirection(255).side == 1.0f && GetMovementDirection(255).forward == 1.0f);
