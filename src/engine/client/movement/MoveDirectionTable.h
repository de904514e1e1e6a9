// MoveDirectionTable: the 256 (x, y) directions a move's direction code stands for — x the
// sideways axis, y the lengthwise one. Code 0 is no direction; codes 1 to 255 walk a 15 by 17
// grid, code = 1 + 15 * row + column, with the column giving x from -1 to 1 and the row giving
// y from -1 to 1 (code 128 is the grid's centre, no direction either). The values carry two
// decimals, as the server reads them.
//
// A code arrives as a 32-bit word; anything outside 0 to 255 is no direction, reported once
// (LookupMoveDirection), so a bad code can never read past the table.
#pragma once

#include <array>
#include <cstdint>

struct MoveDirection {
    float x = 0.0f;
    float y = 0.0f;
};

inline constexpr std::array<float, 15> kMoveDirectionColumns = {
    -1.0f, -0.86f, -0.71f, -0.57f, -0.43f, -0.29f, -0.14f, 0.0f, 0.14f, 0.29f, 0.43f, 0.57f, 0.71f, 0.86f, 1.0f};
inline constexpr std::array<float, 17> kMoveDirectionRows = {-1.0f, -0.88f, -0.75f, -0.63f, -0.5f, -0.38f,
                                                             -0.25f, -0.13f, 0.0f,   0.13f,  0.25f, 0.38f,
                                                             0.5f,   0.63f,  0.75f,  0.88f,  1.0f};

constexpr std::array<MoveDirection, 256> BuildMoveDirectionTable()
{
    std::array<MoveDirection, 256> table{};
    for (std::uint32_t code = 1; code < 256; ++code) {
        const std::uint32_t cell = code - 1;
        table[code] = {kMoveDirectionColumns[cell % 15], kMoveDirectionRows[cell / 15]};
    }
    return table;
}

inline constexpr std::array<MoveDirection, 256> MoveDirectionTable = BuildMoveDirectionTable();

// The direction of a code; a code above 255 counts as 0 and is reported once per process.
MoveDirection LookupMoveDirection(std::uint32_t code);
// Whether a code names a direction (neither 0 nor 128, nor out of range).
bool HasMoveDirection(std::uint32_t code);
