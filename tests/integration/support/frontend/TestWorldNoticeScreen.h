// The test world's notice screen: what the client shows when it must stop the session (the
// connection to the server lost): over the whole window a dark picture, and in its middle a panel
// with the notice's text and the button that ends the client. The text of a lost connection is
// in the logon screen's string table, where the client looks for it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"

namespace testworld {

// The layout map's key of the notice screen and its layout.
inline constexpr std::uint32_t kNoticeLayoutKey = 0x1000001E;
inline constexpr DID kNoticeLayout = 0x220004A5;

// Where the screen's parts stand (pixels) and their pictures' colours (A8R8G8B8): the backdrop
// is drawn for the layouts' size and its far edges follow a larger window (a top-level element
// holds a canvas of its own size: 4096 square was 64 MiB of pixels), the panel is centred in a
// window of 1024 x 768.
struct NoticePlace {
    static constexpr std::uint32_t kBackdropColour = 0xFF141A24; // a dark slate, opaque
    static constexpr int kX = 262, kY = 314, kWidth = 500, kHeight = 140;
    static constexpr std::uint32_t kColour = 0xFF6A1E1E; // a dark red, opaque
    static constexpr int kTextX = 16, kTextY = 20, kTextWidth = 468, kTextHeight = 40;
    static constexpr int kButtonX = 190, kButtonY = 88, kButtonWidth = 120, kButtonHeight = 32;
};
// The text the screen shows when the connection to the server was lost.
inline constexpr const char16_t* kConnectionLostText = u"The connection to the server was lost.";

// Adds the layout and its pictures (the layout map names the layout, TestWorldPanel.cpp).
void AddTestWorldNoticeScreen(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Adds the notice texts to the logon screen's string table.
void AddTestWorldNoticeTexts(StringTableObject& table);

} // namespace testworld
