// The test world's entity item picker (layout key 0x100000DC): a frame with its title, a grid of
// item slots, its accept and close buttons. "/pick" asks the server, which answers with the
// picker's request notice (a role notice of the controlled entity panels' list) naming the walking
// character. The picker's scripts (the test world's picker package, filed by role in that list)
// give the player's candidate items (kPickerCandidates, items the server gives the player) and
// accept each; the grid shows one slot per candidate (the slot layout's element 0x10002E28 under
// key 0x1000004A, drawn as the bag slots are). A press on a slot chooses it; accept asks in the
// question box, and yes hands the chosen item over: the hand-over script tells the server.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/items/TestWorldBagWindow.h"

class NetMessage;

namespace testworld {

inline constexpr std::uint32_t kItemPickerLayoutKey = 0x100000DC;
inline constexpr DID kItemPickerLayout = 0x220003E7;

struct ItemPickerFrame {
    static constexpr std::uint32_t kRoot = 0x10002E0F, kTitle = 0x10002E15, kGrid = 0x10002E16, kList = 0x10002E1F,
                                   kAccept = 0x10002E17, kClose = 0x10002E13;
    static constexpr int kX = 180, kY = 250, kWidth = 220, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xF0305080; // a dark slate blue, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    // The grid's slots in a row below the title, each as wide as a bag slot.
    static constexpr int kGridX = 10, kGridY = 34, kGridWidth = 200, kGridHeight = BagWindowFrame::kSlotSize + 2;
    static constexpr int kSlotSize = BagWindowFrame::kSlotSize;
    static constexpr int kButtonY = 80, kButtonHeight = 20, kAcceptX = 120, kAcceptWidth = 80;
    // The slot the grid makes per candidate (in the key slot layout).
    static constexpr std::uint32_t kSlot = 0x10002E28;
    // The confirmation's question (token 0x97376DD of table 0x10000095).
    static constexpr std::uint32_t kQuestionTable = 0x10000095, kQuestionToken = 0x97376DD;
    static constexpr const char16_t* kQuestionText = u"Hand this item over?";
};

// The candidates: three items of the other bags (each drawn in its own colour).
inline constexpr const BagItem* kPickerCandidates[] = {&kOtherBagItems[2], &kOtherBagItems[3], &kOtherBagItems[4]};
inline constexpr std::size_t kPickerCandidateCount = std::size(kPickerCandidates);

void AddTestWorldItemPicker(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The picker's slot, added to the key slot layout the grid makes its slots from.
void AddTestWorldItemPickerSlot(LayoutDesc& slots);

// The "/pick" request (client message 0x30000038 with the pick word), the server's answer, and
// the hand-over script's report (the same message with the hand-over word).
bool IsTestWorldPickRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
NetMessage* TestWorldPickerRequestNotice();
bool IsTestWorldPickHandOver(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);

} // namespace testworld
