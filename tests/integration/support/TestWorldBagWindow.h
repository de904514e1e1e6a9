// The test world's bag window: the bag layout (layout key 0x10000052) with bag 1's window, its
// title, close button, item slot grid and (hidden) block list, and the key slot layout (0x1000004A)
// the grid makes one slot per inventory slot from: a slot face in a bright cyan. The in-game
// root makes bag 1's panel over the window and the inventory's bag 1 becomes it; the root's
// bag command, bound to X, shows and hides the bag windows.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kBagLayoutKey = 0x10000052;
inline constexpr std::uint32_t kBagLayout = 0x220002E0;
inline constexpr std::uint32_t kBagSlotLayoutKey = 0x1000004A;
inline constexpr std::uint32_t kBagSlotLayout = 0x220002E1;
inline constexpr std::uint32_t kBagsAction = 0x10000094;
inline constexpr std::uint32_t kBagsKeyCode = 0x2D; // X
// Bags 2 to 6 open and close by their own commands, bound to F2 to F6.
inline constexpr std::uint32_t kOtherBagActions[5] = {0x1000001E, 0x10000025, 0x1000002D, 0x10000039, 0x1000022F};
inline constexpr std::uint32_t kOtherBagKeyCodes[5] = {0x3C, 0x3D, 0x3E, 0x3F, 0x40};

struct BagWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10003A9B, kTitle = 0x10000F70, kGrid = 0x1000006D;
    static constexpr int kX = 780, kY = 250, kWidth = 220, kHeight = 96;
    static constexpr std::uint32_t kColour = 0xF0B03090; // a strong magenta, mostly opaque
    static constexpr int kTitleX = 8, kTitleY = 6, kTitleWidth = 120, kTitleHeight = 18;
    // The grid below the title; its slots in rows of the panel's five columns.
    static constexpr int kGridX = 8, kGridY = 30, kGridWidth = 204, kGridHeight = 60;
    static constexpr int kSlotSize = 32, kFaceInset = 3;
    static constexpr std::uint32_t kSlotColour = 0xFF30E0E0; // a bright cyan
    // Bags 2 to 6: their windows (stacked below bag 1's, closed at first) and titles.
    static constexpr std::uint32_t kOtherWindows[5] = {0x10003A9D, 0x10003A9F, 0x10003AA1, 0x10003AA3, 0x10003AA5};
    static constexpr std::uint32_t kOtherTitles[5] = {0x10000F72, 0x10000F73, 0x10000F74, 0x10000F75, 0x10000F76};
    // Their grids hold a row of slots below the title.
    static constexpr int kOtherHeight = 60, kOtherGridY = kTitleHeight + 4;
    // Bag 1's block view button (its click asks the inventory for the block view) left of the
    // close button, in a bright yellow.
    static constexpr std::uint32_t kBlockButton = 0x10003B28;
    static constexpr int kBlockButtonX = kWidth - 48, kBlockButtonY = 4, kBlockButtonSize = 18;
    static constexpr std::uint32_t kBlockButtonColour = 0xFFE0E020;
    // The block list's entries (made from kBlockEntry, one a slot, under the grid's slots): their
    // mark takes the block's state, the layout's two block states in turn, which show an orange
    // and a green background round the slots of the first and the second block.
    static constexpr std::uint32_t kBlockEntry = 0x10000F77;
    static constexpr std::uint32_t kBlockStates[2] = {0x230002E0, 0x230002E1};
    static constexpr std::uint32_t kBlockColours[2] = {0xFFF08020, 0xFF20C040};
};
// The scripts' slots per block (0x0AF40023): the backpack's four slots are two blocks.
inline constexpr std::int32_t kBagBlockSize = 2;
// The scripts' stored slot lists of the six bags (0x0AF4001D, by bag from 0; 0 ends a list):
// the backpack keeps the first four slots, bags 2 to 6 one each after them, which is all of the
// inventory size the server sends.
inline constexpr std::uint32_t kStoredBagSlots[6][4] = {{1, 2, 3, 4}, {5}, {6}, {7}, {8}, {9}};
inline constexpr std::uint32_t kStoredSlotTotal = 9;
// The console variable bag 1's grid names for the player's column count.
inline constexpr std::uint32_t kBagColumnsVariableProperty = 0x1000609D;
inline constexpr const char* kBagColumnsVariable = "UI.BackpackColumns";

// Adds the two layouts and their pictures; the layout map (written by the game panel) names them
// under their keys.
void AddTestWorldBagWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
