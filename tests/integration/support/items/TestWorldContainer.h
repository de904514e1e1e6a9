// The test world's container window (made by the in-game root from layout key 0x10000003): a gold
// window that opens over the object whose contents it shows (the object's name its hover text),
// its item list, and its take-all button (a dark bar at its bottom) that reads "Close" while the
// list is empty. The player's "chest" chat command opens the walking character's contents (notice
// 0x1000014D), which hold no items.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kContainerLayoutKey = 0x10000003;
inline constexpr std::uint32_t kContainerLayout = 0x22000E20;

struct ContainerFrame {
    // Its size; the window places itself over its object.
    static constexpr int kWidth = 160, kHeight = 100;
    static constexpr std::uint32_t kColour = 0xFFB08830; // a gold
    static constexpr int kButtonX = 40, kButtonY = 70, kButtonWidth = 80, kButtonHeight = 24;
    static constexpr std::uint32_t kButtonColour = 0xFF402810; // a dark brown
    static constexpr std::int32_t kKind = 1;
};
// The take-all button's texts (the slot strings' table): items in the list, and none.
inline constexpr char16_t kContainerTakeAllText[] = u"Take all";
inline constexpr char16_t kContainerEmptyText[] = u"Close";

// Adds the layout and its pictures; call while the layout's master property table is installed.
void AddTestWorldContainer(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
