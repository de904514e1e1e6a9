// The test world's developer panels: the frame rate and the world event list above it, in a
// window of its own that the panel manager opens and closes on its command like any game window
// (made from layout key 0x100000D2), bound to F12. It is off when the player enters the world;
// Escape closes it with the other windows.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/TestWorldPanel.h"

namespace testworld {

inline constexpr std::uint32_t kDeveloperPanelLayoutKey = 0x100000D2;
inline constexpr std::uint32_t kDeveloperPanelLayout = 0x220000D2;
inline constexpr std::uint32_t kDeveloperPanelAction = 0x100000F0;
inline constexpr std::uint32_t kDeveloperPanelKeyCode = 0x58; // F12
// The world event panel (class 0x100000D1): its filter line, then its list of the world's
// events, one row (a strip of kRowColour with the row's text) each, sorted by their text. The
// scripts' "worldevents" command sends the list (notice 0x10000232) in the order kEvents, with
// kInactiveEvent also inactive and kExtraEvent as the extra one; sorted, the inactive row
// ("0x45000001 (Inactive)") comes first.
struct WorldEventPanelPlace {
    static constexpr std::uint32_t kClass = 0x100000D1;
    // Wide enough for the longest row's text, ending where the frame rate ends.
    static constexpr int kWidth = 250, kX = FrameRatePlace::kX + FrameRatePlace::kWidth - kWidth, kFilterHeight = 18,
                         kRowHeight = 18, kRows = 3, kHeight = kFilterHeight + kRows * kRowHeight,
                         kY = FrameRatePlace::kY - kHeight - 4;
    static constexpr std::uint32_t kEvents[] = {0x45000003, 0x45000001};
    static constexpr std::uint32_t kInactiveEvent = 0x45000001, kExtraEvent = 0x45000002;
    static constexpr std::uint32_t kRowColour = 0xFF905030; // an opaque brown
    // The rows' mapped layout.
    static constexpr std::uint32_t kRowLayoutKey = 0x1000007C, kRowLayout = 0x2200007C;
};
// The window spans the world event panel and the frame rate below it and draws nothing of its
// own: their texts over the world.
struct DeveloperPanelFrame {
    static constexpr std::uint32_t kWindow = 0x10002836;
    static constexpr int kX = WorldEventPanelPlace::kX, kY = WorldEventPanelPlace::kY, kWidth = WorldEventPanelPlace::kWidth,
                         kHeight = FrameRatePlace::kY + FrameRatePlace::kHeight - WorldEventPanelPlace::kY;
};
// X's key symbol of F12.
inline constexpr unsigned long kDeveloperPanelKeySym = 0xFFC9;

// Adds the window's layout; call while the layout's master property table is
// installed. The layout map (written by the game panel) names the layout under the window's key.
void AddTestWorldDeveloperPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
