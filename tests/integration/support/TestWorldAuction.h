// The test world's auction house: the market 1 window's layout (layout key 0x10000066) with its
// result list, and the result row the window makes for each listing of a results page. The chat
// line and "/auction" have the walking character open the auction house to the player and bring
// one results page holding one listing; the window closes once the player is out of the walker's
// reach.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kAuctionLayoutKey = 0x10000066;
inline constexpr std::uint32_t kAuctionLayout = 0x22000330;

struct AuctionFrame {
    static constexpr std::uint32_t kWindow = 0x10000282, kResults = 0x100002a1, kClose = 0x10000286,
                                   kRow = 0x100002e9;
    static constexpr int kX = 1090, kY = 200, kWidth = 170, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0482858; // a dark purple, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 150, kListHeight = 110, kRowHeight = 24;
    static constexpr std::uint32_t kRowColour = 0xFF20B0D0; // an opaque cyan
};

void AddTestWorldAuction(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
