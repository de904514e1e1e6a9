// The test world's placement window (the scripts' offer window, layout key 0x1000008C): a frame
// with its close button around the placement view, a square of its own colour with an item slot.
// Nothing opens it until "/placement" has the scripts begin a placement in it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPlacementWindowLayoutKey = 0x1000008C;
inline constexpr std::uint32_t kPlacementWindowLayout = 0x22000C50;

struct PlacementWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10001245, kClose = 0x1000124A, kView = 0x1000124C;
    static constexpr int kX = 440, kY = 440, kWidth = 170, kHeight = 120;
    // A deep violet, mostly opaque: a colour the world under the window (the places list's grey
    // rows, the shaded ground) does not hold.
    static constexpr std::uint32_t kColour = 0xF0502070;
    static constexpr int kViewX = 10, kViewY = 34, kViewWidth = 150, kViewHeight = 70;
    static constexpr std::uint32_t kViewColour = 0xFF30C0F0; // an opaque sky blue
    // The view's item slot (the placement's item), in the view's upper left corner.
    static constexpr std::uint32_t kSlot = 0x1000124D;
    static constexpr int kSlotX = 6, kSlotY = 6, kSlotSize = 24;
    // Right of the slot: the rotation slider and its reset button, and below them the three
    // offset sliders, each with its axis's reset button. They show only while an object is
    // placed; each bar is a plain horizontal slider in steps, with nothing drawn.
    static constexpr int kBarX = 36, kBarWidth = 96, kBarHeight = 12, kResetX = 136, kResetSize = 12;
    static constexpr int kRotationY = 4, kOffsetY[3] = {20, 36, 52};
};

void AddTestWorldPlacementWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
