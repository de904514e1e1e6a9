// The test world's target item panel (layout key 0x10000108): "/handover" names the player's own
// character as the panel's target (the entity package's open notice, native 0x08660020; no
// range watch runs for the player itself, so it stays open). The entity package lists two of
// the items the server gives the player as the candidates (0x084A00AD): the panel shows the
// first in its item slot, its step buttons go round both, and its action button hands the
// current one over (0x084A00AE answers yes), which disables the button.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/items/TestWorldBagWindow.h"

namespace testworld {

inline constexpr std::uint32_t kTargetItemLayoutKey = 0x10000108;
inline constexpr DID kTargetItemLayout = 0x220003E4;

struct TargetItemFrame {
    static constexpr std::uint32_t kPanel = 0x10003C07, kClose = 0x10003C0D, kStateMark = 0x10003C0F,
                                   kEmptyNote = 0x10003C17, kSlot = 0x10003C12, kAction = 0x10003C15,
                                   kNext = 0x10003C13, kPrev = 0x10003C11, kDetails = 0x10003CB8;
    static constexpr int kX = 420, kY = 250, kWidth = 200, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0206060; // a dark teal, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    // The item slot (with the bag slot's face and icon inset) and the buttons under it.
    static constexpr int kSlotX = 16, kSlotY = 36, kSlotSize = BagWindowFrame::kSlotSize;
    static constexpr int kButtonY = 84, kButtonHeight = 20;
    static constexpr int kPrevX = 10, kNextX = 50, kStepWidth = 30, kActionX = 110, kActionWidth = 80;
};

// The candidates: the first two items of the other bags (each drawn in its own colour).
inline constexpr const BagItem* kTargetItemCandidates[] = {&kOtherBagItems[0], &kOtherBagItems[1]};
inline constexpr std::size_t kTargetItemCandidateCount = std::size(kTargetItemCandidates);

void AddTestWorldTargetItem(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
