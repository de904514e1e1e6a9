// The test world's pre-game overlay of the character screen: its layer (the description frame
// and view, the loading mark, the open-close switch, the close button and the mode switch, all
// hidden until a description is shown), the file entry list it opens as its third side panel (a
// picture of its own on the right of the screen, with its list), and the character screen's
// music: a looping tone under the screen's keyed music key.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class StringTableObject;

namespace testworld {

inline constexpr std::uint32_t kPregameOverlayLayoutKey = 0x10000098, kFileEntryLayoutKey = 0x1000008B;
inline constexpr DID kPregameOverlayLayout = 0x22000620, kFileEntryLayout = 0x22000621;
// The character selection panel (screen 0x10000010): its root, a picture of its own where the
// character screen's panel stood, with its list of the account's slots, each row a picture with
// the slot's character's name on it.
inline constexpr std::uint32_t kSelectionPanelLayoutKey = 0x10000064;
inline constexpr DID kSelectionPanelLayout = 0x22000622;
// The character screen's music key and its sound.
inline constexpr std::uint32_t kPregameMusicKey = 10;
inline constexpr DID kPregameMusic = 0x2A000060, kPregameMusicData = 0x0A000060;

// Where the file entry list stands (pixels) and its picture's colour (A8R8G8B8).
struct FileEntryPanelPlace {
    static constexpr int kX = 800, kY = 60, kWidth = 320, kHeight = 220;
    static constexpr std::uint32_t kColour = 0xFFC04890; // a magenta, opaque
};

struct SelectionPanelPlace {
    static constexpr int kX = 40, kY = 40, kWidth = 720, kHeight = 520;
    static constexpr std::uint32_t kColour = 0xFF2A5A4A; // a dark sea green, opaque
    static constexpr int kListX = 20, kListY = 60, kListWidth = 300, kListHeight = 320, kRowHeight = 40;
    static constexpr std::uint32_t kRowColour = 0xFFB07030; // an orange, opaque
    static constexpr int kNameX = 8, kNameY = 10, kNameWidth = 284, kNameHeight = 20;
    static constexpr int kRowX = kX + kListX, kRowY = kY + kListY;
    // The selected slot's title line above the list and its name line below it.
    static constexpr int kLineHeight = 24, kTitleY = 24, kNameLineY = kListY + kListHeight + 12;
};

// The selection panel's name line (token 0x0BBA6445 of table 0x10000065): the name alone.
void AddSelectionPanelStrings(StringTableObject& table);

// Adds the layouts, the picture and the music; the layout map and the keyed lists name them
// (TestWorldPanel.cpp, TestWorldRollBarter.cpp).
void AddTestWorldPregameOverlay(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
