// The test world's item collection window: the panel manager's plain game window of command
// 0x100001C6, made from layout key 0x100000A3: a frame with its title around an item collection
// panel of its own colour (its entry list, search box and menus), and under it a collection panel
// (its tree, buttons and sort menu) beside an active entry display and a threshold reward panel
// (its three-choice selector and linked reward list), each of its own colour. The player carries
// no collection, owns no entries and the scripts offer no reward options in the test world, so
// the lists stay empty, nothing is counted and the selector hides. The test
// world's key map binds the command to C.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kItemCollectionLayoutKey = 0x100000A3;
inline constexpr std::uint32_t kItemCollectionLayout = 0x220003C0;
// The panel's rows (layout key 0x100000C3): each an entry's slot on a bar.
inline constexpr std::uint32_t kItemCollectionRowsLayoutKey = 0x100000C3;
inline constexpr std::uint32_t kItemCollectionRowsLayout = 0x220003C1;
inline constexpr std::uint32_t kItemCollectionAction = 0x100001C6;
inline constexpr std::uint32_t kItemCollectionKeyCode = 0x2E; // C

struct ItemCollectionFrame {
    static constexpr std::uint32_t kWindow = 0x10002828, kTitle = 0x10001AB0, kPanel = 0x10001AB1,
                                   kEntries = 0x10001AB2, kActive = 0x10001AB3, kRewards = 0x10001AB4;
    static constexpr int kX = 900, kY = 300, kWidth = 300, kHeight = 300;
    static constexpr std::uint32_t kColour = 0xF0286038; // a dark green, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The panel within the window.
    static constexpr int kPanelX = 10, kPanelY = 34, kPanelWidth = 280, kPanelHeight = 126;
    static constexpr std::uint32_t kPanelColour = 0xFFC08030; // an opaque amber
    // The collection panel, the active entry display and the reward panel below it.
    static constexpr int kEntriesX = 10, kEntriesY = 166, kEntriesWidth = 180, kEntriesHeight = 124;
    static constexpr std::uint32_t kEntriesColour = 0xFF3090C0; // an opaque sky blue
    static constexpr int kActiveX = 200, kActiveY = 166, kActiveWidth = 90, kActiveHeight = 56;
    static constexpr std::uint32_t kActiveColour = 0xFFC0C0E0; // an opaque lavender
    static constexpr int kRewardsX = 200, kRewardsY = 234, kRewardsWidth = 90, kRewardsHeight = 56;
    static constexpr std::uint32_t kRewardsColour = 0xFFE0E040; // an opaque yellow
    static constexpr int kInnerArea = kPanelWidth * kPanelHeight + kEntriesWidth * kEntriesHeight +
                                      kActiveWidth * kActiveHeight + kRewardsWidth * kRewardsHeight;
};

void AddTestWorldItemCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
