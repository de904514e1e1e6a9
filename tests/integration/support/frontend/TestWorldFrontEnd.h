// The test world's front end: the title and logon screens' layouts, each a panel on a picture of
// its own in the middle of the screen with its heading in the data set's font, and the logon
// screen's status texts (the string table the layout map's text key names), so a window shows
// the logon's progress while the client waits for the character list.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

// The layout map's keys of the two screens and their layouts.
inline constexpr std::uint32_t kTitleLayoutKey = 0x10000076, kLogonLayoutKey = 0x10000035;
inline constexpr DID kTitleLayout = 0x22000010, kLogonLayout = 0x22000011;
// The logon screen's string table, under its key of the text data map.
inline constexpr std::uint32_t kLogonStringsKey = 0x1000002D;
inline constexpr DID kLogonStrings = 0x2500002D;

// Where the logon screen's panel stands (pixels), its picture's colour (A8R8G8B8), its heading's
// line and its status line within it.
struct LogonPanel {
    static constexpr int kX = 200, kY = 240, kWidth = 400, kHeight = 96;
    static constexpr std::uint32_t kColour = 0xFF1E5A2A; // a dark green, opaque
    static constexpr int kHeadingX = 12, kHeadingY = 12, kHeadingWidth = 376, kHeadingHeight = 20;
    static constexpr int kStatusX = 12, kStatusY = 52, kStatusWidth = 376, kStatusHeight = 20;
};
// The title screen's panel, in the same place on a dark red picture.
struct TitlePanel {
    static constexpr std::uint32_t kColour = 0xFF5A1E1E;
};

// Adds the layouts, their pictures and the logon strings; the layout map and the text data map
// name them (TestWorldPanel.cpp, TestWorldInterface.cpp). Call it with the test world's master
// property table installed.
void AddTestWorldFrontEnd(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
