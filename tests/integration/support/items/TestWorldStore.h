// The test world's NPC store: the store window's layout (layout key 0x10000010) with its goods
// page, whose list shows a row (layout key 0x10000050) for each of the goods the scripts list,
// and the tabs of the pages the walking character keeps. The walking character starts trading
// with the player when the chat line arrives and again on "/store"; the store closes once the
// player is out of the walker's reach.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kStoreLayoutKey = 0x10000010, kStoreRowLayoutKey = 0x10000050;
inline constexpr std::uint32_t kStoreLayout = 0x22000310, kStoreRowLayout = 0x22000311;

struct StoreFrame {
    static constexpr std::uint32_t kWindow = 0x10000BB6, kGoodsTab = 0x10000BBA, kGoodsPage = 0x10000BBD,
                                   kListFrame = 0x10000BAD, kList = 0x10000BCA, kAction = 0x10000BAF,
                                   kClose = 0x10000BC6, kRow = 0x10000BC8;
    static constexpr int kX = 830, kY = 420, kWidth = 170, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF0284830; // a dark green, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 150, kListHeight = 120, kRowHeight = 24;
    static constexpr std::uint32_t kRowColour = 0xFFD0B020; // an opaque gold
};

// The goods the walking character sells (the store scripts' list), one of each.
inline constexpr std::uint32_t kStoreGoods[2] = {0x70000311, 0x70000312};
inline constexpr std::uint32_t kStoreGoodsPrice = 10;
// The last of the goods is sold in stacks of this many: held T, a pick of it asks how many.
inline constexpr std::uint32_t kStoreGoodsStack = 20;

void AddTestWorldStore(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
