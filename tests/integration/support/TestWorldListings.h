// The test world's player listings on the social window (K): its grouping page, a strip below the
// roster's rows with the fellowship search on the left and the who list on the right, and the
// listing rows layout (layout key 0x10000072) their rows are made from. When the organisation
// arrives the scripts list the two other members on the who list (a row each with a lavender
// mark, the name and the level) and Brindle's fellowship on the fellowship search (a pink mark,
// its name and level range).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class ElementDesc;

namespace testworld {

inline constexpr std::uint32_t kListingRowsLayoutKey = 0x10000072;
inline constexpr std::uint32_t kListingRowsLayout = 0x220001A8;

struct GroupingPageFrame {
    // Within the social window, below the roster's third row and the empty line under it.
    static constexpr int kX = 4, kY = 112, kWidth = 292, kHeight = 40;
    static constexpr int kFellowshipX = 0, kFellowshipWidth = 150, kWhoX = 154, kWhoWidth = 138;
    // A row: the name, then the level (the who list) or the level range (the fellowship search).
    static constexpr int kRowHeight = 18, kMarkY = 4, kMarkSize = 10, kNameX = 14, kNameWidth = 88, kLevelX = 102;
    static constexpr std::uint32_t kWhoRowColour = 0xFFA070D0;        // lavender
    static constexpr std::uint32_t kFellowshipRowColour = 0xFFD07090; // pink
};

// The members the who list shows (the organisation's others) and the fellowship listed.
inline constexpr std::size_t kWhoListedPlayers = 2;
inline constexpr std::uint64_t kListedFellowshipPlayer = 0x5000000000000101ull; // Brindle

// The grouping page with its two panels and their lists, into the social window's frame.
void AddTestWorldGroupingPage(ElementDesc& socialWindow);
// The listing rows' layout and pictures; the layout map names the layout under its key.
void AddTestWorldListingRows(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
