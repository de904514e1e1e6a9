// The test world's entity option panel (layout key 0x100000B6): a frame with its text, a row of
// item slots (the option list, class 0x10000153, over its list box), its confirm and close
// buttons. "/options" names the walking character and a script object in the panel's opening
// notice (0x100002F3 through its native 0x08660016); the player's package (0x0127) gives the
// options, two of the items the server gives the player (function 0x4E), and takes a confirmed
// one (0x4F), telling the server with kOptionChosenWord. The option slots are made from the key
// slot layout (0x1000004A, element 0x10001D1C), drawn as the bag slots are.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/items/TestWorldBagWindow.h"

namespace testworld {

inline constexpr std::uint32_t kOptionPanelLayoutKey = 0x100000B6;
inline constexpr DID kOptionPanelLayout = 0x22000A41;

struct OptionPanelFrame {
    static constexpr std::uint32_t kPanel = 0x10001D12, kText = 0x10001D18, kSelection = 0x10001D19,
                                   kList = 0x10001D10, kClose = 0x10001D16, kConfirm = 0x10001D1A, kSlot = 0x10001D1C;
    static constexpr int kX = 600, kY = 560, kWidth = 200, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xF0A02060; // a raspberry red, mostly opaque
    static constexpr int kTextX = 10, kTextY = 8, kTextWidth = 150, kTextHeight = 18;
    static constexpr int kListX = 10, kListY = 34, kListWidth = 180, kListHeight = BagWindowFrame::kSlotSize + 2;
    static constexpr int kSlotSize = BagWindowFrame::kSlotSize;
    static constexpr int kButtonY = 80, kButtonHeight = 20, kConfirmX = 110, kConfirmWidth = 80;
    // The script object the command names in the notice; the scripts take it back unchanged.
    static constexpr std::int32_t kScriptObject = 0x7000E240;
};

// The options: the fourth and fifth items of the other bags (each drawn in its own colour).
inline constexpr const BagItem* kOptionPanelItems[] = {&kOtherBagItems[3], &kOtherBagItems[4]};
inline constexpr std::size_t kOptionPanelItemCount = std::size(kOptionPanelItems);

void AddTestWorldOptionPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The option list's slot, added to the key slot layout the list makes its slots from.
void AddTestWorldOptionPanelSlot(LayoutDesc& slots);

} // namespace testworld
