// The test world's stat window: the panel manager's plain game window of command 0x100000FB, made
// from layout key 0x100000D3, a frame with its title and close button around the stat tree, a
// panel of its own colour. G opens and closes it. The stat tree sits in a stat tree panel with its
// show-all box; the window sets the panel up as it first opens, and the tree builds its rows from
// the test world's definition: one group heading over two stat lines and a label line; each stat
// line's value cell shows a property of the player.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kStatWindowLayoutKey = 0x100000D3;
inline constexpr std::uint32_t kStatWindowLayout = 0x220002D0;
// The stat tree's rows come from their own layout.
inline constexpr std::uint32_t kStatRowsLayoutKey = 0x100000D5;
inline constexpr std::uint32_t kStatRowsLayout = 0x220002D1;
inline constexpr std::uint32_t kStatWindowAction = 0x100000FB;
inline constexpr std::uint32_t kStatWindowKeyCode = 0x22; // G
struct StatWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10002826, kTree = 0x10000F60;
    static constexpr int kX = 770, kY = 250, kWidth = 240, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0903078; // a dark magenta, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 180, kTitleHeight = 20;
    // The stat tree panel (element kTree) within the window; the tree fills it.
    static constexpr int kTreeX = 10, kTreeY = 34, kTreeWidth = 220, kTreeHeight = 106;
    static constexpr std::uint32_t kTreeColour = 0xFFD0A0E0; // an opaque lilac
    // The tree's rows: the group heading, then three lines under it, each a row high.
    static constexpr int kRowHeight = 18, kRowWidth = 200, kLinesUnderGroup = 3;
    static constexpr std::uint32_t kGroupColour = 0xFFE0C040; // an opaque gold
    static constexpr std::uint32_t kLineColour = 0xFF308080;  // an opaque dark teal
    // The two stat lines' value cells show the player's properties kMight and kAgility (the
    // player's script data object gives them kMightValue and kAgilityValue) in the font.
    // (Ids of the test world's own: 0x10000F66 is the located entries' detail object.)
    static constexpr std::uint32_t kMight = 0x10000F65, kAgility = 0x7F100F66;
    static constexpr std::int32_t kMightValue = 12, kAgilityValue = 7;
    static constexpr int kValueX = 140, kValueWidth = 56;
};

void AddTestWorldStatWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
