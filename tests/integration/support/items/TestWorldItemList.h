// The test world's entity item list (layout key 0x10000105): a frame with its title, a list of
// item slots (class 0x100001E4, whose entry template is a slot of the key slot layout), its use
// and close buttons. "/goods" asks the server (client message 0x30000038 with kGoodsRequestWord
// and the command's name), which names the player's own character in the player's notice
// 0x100004DB and then gives the character its item array (property 0x100039B3: bags of an item's
// DataID and a quantity): the list shows a slot for each, and "Use" hands the chosen one to the
// scripts (function 0x0F600002 of the item package), which tell the server with kGoodsUsedWord.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/items/TestWorldBagWindow.h"

class NetMessage;

namespace testworld {

inline constexpr std::uint32_t kItemListLayoutKey = 0x10000105;
inline constexpr DID kItemListLayout = 0x22000A43;

struct ItemListFrame {
    static constexpr std::uint32_t kRoot = 0x10003AC4, kList = 0x10003B15, kClose = 0x10003AC8, kUse = 0x10003ACC,
                                   kTitle = 0x10003AC5;
    static constexpr int kX = 420, kY = 420, kWidth = 200, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xF0207080; // a dark cyan, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    static constexpr int kListX = 10, kListY = 34, kListWidth = 180, kListHeight = BagWindowFrame::kSlotSize + 2;
    static constexpr int kSlotSize = BagWindowFrame::kSlotSize;
    static constexpr int kButtonY = 80, kButtonHeight = 20, kUseX = 110, kUseWidth = 80;
    // The list's entry (in the key slot layout).
    static constexpr std::uint32_t kSlot = 0x10003B16;
};

// The items of the array: two of the roll's item descriptions (the iron ore, five of the stack
// item), each with its quantity.
struct ItemListEntry {
    std::uint32_t item;
    std::int32_t quantity;
};
inline constexpr ItemListEntry kItemListEntries[] = {{0x70000322, 1}, {0x70000012, 5}};
inline constexpr std::size_t kItemListEntryCount = std::size(kItemListEntries);

void AddTestWorldItemList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The list's entry, added to the key slot layout.
void AddTestWorldItemListSlot(LayoutDesc& slots);

// The "/goods" request, the server's answers (the player's notice naming the player, then the
// player's item array) and the use script's report.
bool IsTestWorldGoodsRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
NetMessage* TestWorldGoodsNotice();
NetMessage* TestWorldGoodsArray();
bool IsTestWorldGoodsUsed(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);

} // namespace testworld
