// The test world's credits screen: its background, picture element and text panel under the
// credits' layout key, and the string table of the credit lines ("ID_Credits1" to "ID_Credits3"),
// which the panel names. The selection page's credits button opens it; a character screen tour
// goes there and back.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kCreditsLayoutKey = 0x10000023;
inline constexpr DID kCreditsLayout = 0x22000F83;
// The key of the credit lines' table in the test world's text map (the panel holds its table).
inline constexpr std::uint32_t kCreditsTextKey = 0x1000C4ED;

// Where the credits stand (pixels): the background over the whole reference screen, the text
// panel in its middle, and the pictures' colours (A8R8G8B8).
struct CreditsPlace {
    static constexpr int kWidth = 1024, kHeight = 768;
    static constexpr std::uint32_t kColour = 0xFF402050; // a dark plum, opaque
    static constexpr int kPanelX = 312, kPanelY = 184, kPanelWidth = 400, kPanelHeight = 400;
    static constexpr std::uint32_t kPanelColour = 0xFF603070; // a lighter plum, opaque
    // Seconds a page of text takes to scroll by: the three lines pass in about four seconds.
    static constexpr float kPageSeconds = 4.0f;
};

void AddTestWorldCredits(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
