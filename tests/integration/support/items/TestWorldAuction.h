// The test world's auction house: the market 1 window's layout (layout key 0x10000066) with its
// result list, and the result row the window makes for each listing of a results page. The chat
// line and "/auction" have the walking character open the auction house to the player and bring
// one results page holding two listings, each row with its bid and the first with its buyout; the
// window closes once the player is out of the walker's reach. The window's store view keeps its
// page's store session alive from the first opening, while the scripts want it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kAuctionLayoutKey = 0x10000066;
inline constexpr std::uint32_t kAuctionLayout = 0x22000330;

struct AuctionFrame {
    static constexpr std::uint32_t kWindow = 0x10000282, kResults = 0x100002a1, kClose = 0x10000286,
                                   kRow = 0x100002e9, kSlotLink = 0x1000235a, kStoreLinkType = 0x10000187,
                                   kStoreView = 0x10000FC8, kStoreViewType = 0x1000016B, kStorePage = 0x10001FDF,
                                   kWebViewType = 12;
    static constexpr int kX = 830, kY = 260, kWidth = 170, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0482858; // a dark purple, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 150, kListHeight = 110, kRowHeight = 24;
    static constexpr std::uint32_t kRowColour = 0xFF20B0D0; // an opaque cyan
    // The row's current-bid and buyout views (mode 1's money views), right of the row's middle.
    static constexpr std::uint32_t kBidView = 0x100002f2, kBuyoutView = 0x100002f0;
    static constexpr int kBidX = 94, kBuyoutX = 122, kPriceY = 5, kPriceWidth = 24, kPriceHeight = 10;
    static constexpr std::uint32_t kBidColour = 0xFF30C050;    // an opaque green
    static constexpr std::uint32_t kBuyoutColour = 0xFFE0B020; // an opaque gold
    // Market 2's window ("/market"), taking no room: only its currency view (a plain text holder).
    static constexpr std::uint32_t kSecondMarketWindow = 0x10003450, kCurrencyView = 0x1000347d;
};

void AddTestWorldAuction(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
