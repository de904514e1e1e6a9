// The test world's NPC trade windows beside the auction house: the barter window (layout key
// 0x10000084) with its offer list and the offer entry it makes per offer, and the appearance
// window (layout key 0x1000009A) with its model view and its two choice lists. The chat line
// and "/auction" have the walking character open both to the player (its barter scripts give one
// category of two offers); each closes once the player is out of the walker's reach.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kBarterLayoutKey = 0x10000084;
inline constexpr std::uint32_t kBarterLayout = 0x22000334;
inline constexpr std::uint32_t kAppearanceLayoutKey = 0x1000009A;
inline constexpr std::uint32_t kAppearanceLayout = 0x22000335;

struct BarterFrame {
    static constexpr std::uint32_t kWindow = 0x10001137, kOfferList = 0x10001141, kEntry = 0x10001143,
                                   kClose = 0x1000113E, kTrade = 0x10001147, kCategoryMenu = 0x100021A7,
                                   kCategoryLabel = 0x10002265;
    static constexpr int kX = 650, kY = 600, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0285838; // a dark green, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 150, kListHeight = 100, kEntryHeight = 42;
    static constexpr std::uint32_t kEntryColour = 0xFFD06020; // an opaque orange
    static constexpr std::int32_t kPerPage = 4;
};

// An offer's entry (kEntryHeight - 4 high, the lists stack them edge to edge): on its top line
// the given item's slot, then a column for each of the three costs, its item's slot over its
// count text ("owned/needed"), which holds three of the data's characters.
struct BarterEntryPlace {
    static constexpr int kHeight = BarterFrame::kEntryHeight - 4, kSlotSize = 18;
    static constexpr int kCostX = 20, kCostWidth = 43, kTextY = 20, kTextHeight = 18;
    static constexpr int CostX(int k) { return kCostX + k * kCostWidth; }
};
static_assert(BarterEntryPlace::CostX(3) <= BarterFrame::kListWidth, "the three costs fit the entry");

struct AppearanceFrame {
    static constexpr std::uint32_t kWindow = 0x100014A3, kModelView = 0x100014B3, kListA = 0x100014AE,
                                   kListB = 0x1000158F, kClose = 0x100014AA, kConfirm = 0x100014B7, kCost = 0x100014C1;
    static constexpr int kX = 470, kY = 600, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0603828; // a dark brown-red, mostly opaque
    static constexpr int kViewX = 10, kViewY = 34, kViewWidth = 80, kViewHeight = 106;
};

void AddTestWorldNpcTrade(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
