// The test world's plug-in manager window (layout key 0x100000DA): its frame with the plug-in
// list, whose rows (a top-level element of the same layout) carry the name, the version and a
// loaded marker; the info page with the selected plug-in's name, author, version and
// description and its picture; the Load, Unload all and close buttons, the Info and Options tabs, the options
// page with its view and hint, and the status line. P opens and closes it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPluginWindowLayoutKey = 0x100000DA;
inline constexpr std::uint32_t kPluginWindowLayout = 0x220000DA;
// The window's own toggle command, and the key bound to it (P's code).
inline constexpr std::uint32_t kPluginWindowAction = 0x100001D7;
inline constexpr std::uint32_t kPluginWindowKeyCode = 0x19;
// The status line's texts (table 0x10000094).
inline constexpr std::uint32_t kPluginStatusStringsKey = 0x10000094;
inline constexpr DID kPluginStatusStrings = 0x25000094;

struct PluginWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10002D6A, kList = 0x10002D85, kRow = 0x10002D72, kRowName = 0x10002D73,
                                   kRowVersion = 0x10002D74, kRowLoaded = 0x10002DAA, kName = 0x10002D93,
                                   kAuthor = 0x10002D94, kVersion = 0x10002D95, kDescription = 0x10002D96,
                                   kLoad = 0x10002D9B, kUnloadAll = 0x10002D9C, kClose = 0x10002D6E,
                                   kInfoTab = 0x10002D7F, kInfoPage = 0x10002D80, kOptionsTab = 0x10002D7E,
                                   kOptionsPage = 0x10002D81, kOptionsView = 0x10002DB3, kHint = 0x10002DED,
                                   kStatus = 0x10002DC0, kPlaceholder = 0x10002DB0, kPicture = 0x10002D91;
    // The selected plug-in's picture, on the info page below its texts.
    static constexpr int kPictureX = 40, kPictureY = 120, kPictureSize = 48;
    static constexpr int kX = 560, kY = 380, kWidth = 440, kHeight = 300;
    static constexpr std::uint32_t kColour = 0xF0304818; // a dark olive, mostly opaque
    // The list, left, and its rows.
    static constexpr int kListX = 10, kListY = 40, kListWidth = 160, kListHeight = 200, kRowHeight = 20;
    static constexpr std::uint32_t kRowColour = 0xFF3060A0; // an opaque blue
    static constexpr std::uint32_t kLoadedColour = 0xFF40E040;
    // The info page, right of the list, and its text lines.
    static constexpr int kPageX = 180, kPageY = 40, kPageWidth = 250, kPageHeight = 200, kLineHeight = 20;
};

void AddTestWorldPluginWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
