// The test world's message lines panel (made by the in-game root from layout key 0x10000056): a
// violet strip at the bottom of the screen holding the root's seven message lines, hidden until a
// line shows a message. The player's "message" chat command puts the test world's message on the
// text line (notice 0x10000149), which shows the strip.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kMessageLinesLayoutKey = 0x10000056;
inline constexpr std::uint32_t kMessageLinesLayout = 0x22000390;
struct MessageLinesFrame {
    static constexpr std::uint32_t kPanel = 0x100002FE;
    static constexpr std::uint32_t kLines[7] = {0x10000300, 0x100002FF, 0x10000302, 0x10000303,
                                                0x10000304, 0x10000305, 0x10000301};
    static constexpr std::uint32_t kLineClass = 0x10000068;
    static constexpr int kX = 437, kY = 680, kWidth = 320, kHeight = 48;
    static constexpr std::uint32_t kColour = 0xF08030C0; // a violet, mostly opaque
};

// Adds the layout and its picture; call while the layout's master property table is installed.
// The layout map (written by the game panel) names the layout under the panel's key.
void AddTestWorldMessageLines(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
