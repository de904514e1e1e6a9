// The test world's options window: a layout under the options key of the layout map with the
// window's frame and title, its tab control with the graphics tab, the graphics page's list and
// its two buttons, and the row elements the page's check boxes and sliders are made from.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kOptionsLayoutKey = 0x10000038;
inline constexpr std::uint32_t kOptionsLayout = 0x22000003;

// Where the window stands on the screen (pixels), its picture's colour (A8R8G8B8) and where its
// title's line is, within the window.
struct OptionsFrame {
    static constexpr int kX = 420, kY = 140, kWidth = 400, kHeight = 320;
    static constexpr std::uint32_t kColour = 0xF0602018; // a dark red-brown, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The graphics page's list, within the window.
    static constexpr int kListX = 8, kListY = 60, kListWidth = 384, kListHeight = 220;
};

// Adds the layout and its picture (the layout map the game panel writes names the layout under
// the options key); call while the layout's master property table is installed.
void AddTestWorldOptions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
