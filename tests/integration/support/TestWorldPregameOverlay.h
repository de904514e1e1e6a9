// The test world's pre-game overlay of the character screen: its layer (the description frame
// and view, the loading mark, the open-close switch, the close button and the mode switch, all
// hidden until a description is shown), the file entry list it opens as its third side panel (a
// picture of its own on the right of the screen, with its list), and the character screen's
// music: a looping tone under the screen's keyed music key.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPregameOverlayLayoutKey = 0x10000098, kFileEntryLayoutKey = 0x1000008B;
inline constexpr DID kPregameOverlayLayout = 0x22000620, kFileEntryLayout = 0x22000621;
// The character screen's music key and its sound.
inline constexpr std::uint32_t kPregameMusicKey = 10;
inline constexpr DID kPregameMusic = 0x2A000060, kPregameMusicData = 0x0A000060;

// Where the file entry list stands (pixels) and its picture's colour (A8R8G8B8).
struct FileEntryPanelPlace {
    static constexpr int kX = 800, kY = 60, kWidth = 320, kHeight = 220;
    static constexpr std::uint32_t kColour = 0xFFC04890; // a magenta, opaque
};

// Adds the layouts, the picture and the music; the layout map and the keyed lists name them
// (TestWorldPanel.cpp, TestWorldRollBarter.cpp).
void AddTestWorldPregameOverlay(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
