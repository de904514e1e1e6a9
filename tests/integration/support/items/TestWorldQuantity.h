// The test world's quantity dialog: the quantity layout (layout key 0x10000022) with the dialog,
// its prompt, label, count field, hint and its confirm and cancel buttons (the count buttons take
// no room). A split of a stack into the backpack asks here how many to move: an orange dialog
// whose confirm button is a dark square at its lower right.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kQuantityLayoutKey = 0x10000022;
inline constexpr std::uint32_t kQuantityLayout = 0x22000383;

struct QuantityFrame {
    static constexpr int kX = 300, kY = 480, kWidth = 200, kHeight = 90;
    static constexpr std::uint32_t kColour = 0xFFE08020; // an opaque orange
    // A part of the frame that no child covers.
    static constexpr int kClearX = 140, kClearY = 28, kClearWidth = 56, kClearHeight = 24;
    static constexpr int kConfirmX = 110, kConfirmY = 56, kConfirmWidth = 80, kConfirmHeight = 26;
    static constexpr std::uint32_t kConfirmColour = 0xFF602008; // a dark brown
};

void AddTestWorldQuantity(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
