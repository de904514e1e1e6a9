// The test world's developer panel: the frame rate, in a window of its own that the panel
// manager opens and closes on its command like any game window (made from layout key
// 0x100000D2), bound to F12. It is off when the player enters the world; Escape closes it with the
// other windows.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/TestWorldPanel.h"

namespace testworld {

inline constexpr std::uint32_t kDeveloperPanelLayoutKey = 0x100000D2;
inline constexpr std::uint32_t kDeveloperPanelLayout = 0x220000D2;
inline constexpr std::uint32_t kDeveloperPanelAction = 0x100000F0;
inline constexpr std::uint32_t kDeveloperPanelKeyCode = 0x58; // F12
// The window stands where the frame rate shows and draws nothing of its own: the rate's text
// over the world.
struct DeveloperPanelFrame {
    static constexpr std::uint32_t kWindow = 0x10002836;
    static constexpr int kX = FrameRatePlace::kX, kY = FrameRatePlace::kY, kWidth = FrameRatePlace::kWidth,
                         kHeight = FrameRatePlace::kHeight;
};
// X's key symbol of F12.
inline constexpr unsigned long kDeveloperPanelKeySym = 0xFFC9;

// Adds the window's layout; call while the layout's master property table is
// installed. The layout map (written by the game panel) names the layout under the window's key.
void AddTestWorldDeveloperPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
