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
    // Within the social window, below the roster's third row and the empty line under it: the
    // two lists, then under the who list its level boxes and its comment box (pale fields).
    static constexpr int kX = 4, kY = 112, kWidth = 292, kListHeight = 40, kHeight = 62;
    static constexpr std::uint32_t kMinimumBox = 0x10000A28, kMaximumBox = 0x10000A2B, kCommentBox = 0x10000E34;
    static constexpr int kBoxY = kListHeight + 4, kBoxHeight = 18, kMinimumX = 0, kMaximumX = 36, kLevelBoxWidth = 32,
                         kCommentX = 72, kCommentWidth = 66;
    static constexpr std::uint32_t kBoxColour = 0xFFD8D0B8; // an opaque pale stone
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
