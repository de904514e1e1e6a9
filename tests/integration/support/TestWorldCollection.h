// The test world's collection window: the panel manager's plain game window of command 0x100001CF,
// made from layout key 0x100000D4, a frame with its title around a command collection panel. The
// panel's grid lists nothing (the data set names no collection), and once the window shows, the
// panel's normal model view previews the player's own figure (its alternate view stays hidden).
// The test world's key map binds the command to B.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kCollectionWindowLayoutKey = 0x100000D4;
inline constexpr std::uint32_t kCollectionWindowLayout = 0x22000302;
inline constexpr std::uint32_t kCollectionWindowAction = 0x100001CF;
inline constexpr std::uint32_t kCollectionWindowKeyCode = 0x30; // B

struct CollectionWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10002834, kPanel = 0x10000F94, kTitle = 0x10000F95;
    static constexpr std::uint32_t kGrid = 0x10003D67, kSearch = 0x10003D82, kNormalView = 0x10003D8C,
                                   kAlternateView = 0x10003DBB;
    static constexpr int kX = 420, kY = 440, kWidth = 300, kHeight = 180;
    static constexpr std::uint32_t kColour = 0xF0404878; // a slate blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The normal view, right of the grid, within the window.
    static constexpr int kViewX = 160, kViewY = 34, kViewWidth = 130, kViewHeight = 136;
};

void AddTestWorldCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
