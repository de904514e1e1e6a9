// The test world's entity view window (layout key 0x10000093, made by the in-game root's entity
// view handler): a slate-blue frame with its title and close button around the container view,
// whose container slot list shows nine of the container's slots in a row, from the slot layout
// (0x1000004A) entry 0x100000EF: a lime face with the icon of the item the slot holds in its
// middle. The player's "slotlist" chat command opens it on the player's own slots (notice
// 0x1000026F through its native 0x0143001F), so the slots show the items the server gave.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kSlotListLayoutKey = 0x10000093;
inline constexpr std::uint32_t kSlotListLayout = 0x22000F40;

struct SlotListFrame {
    static constexpr std::uint32_t kWindow = 0x100012DE, kClose = 0x100012E3, kView = 0x100012E4, kList = 0x10001256;
    static constexpr int kX = 262, kY = 160, kWidth = 326, kHeight = 84;
    static constexpr std::uint32_t kColour = 0xFF3050C8; // a slate blue
    static constexpr int kTitleX = 8, kTitleY = 6, kTitleWidth = 200, kTitleHeight = 18;
    static constexpr int kCloseSide = 18, kCloseX = kWidth - kCloseSide - 4, kCloseY = 4;
    // The view below the title, the list filling it.
    static constexpr int kViewX = 8, kViewY = 32, kViewWidth = 310, kViewHeight = 44;
    // The slots: slot numbers 1 to 9 (the list's range 0 to 8), side by side.
    static constexpr std::int32_t kFirstSlot = 0, kLastSlot = 8;
    static constexpr int kSlots = kLastSlot - kFirstSlot + 1;
    static constexpr int kSlotSize = 34, kFaceInset = 3;
    static constexpr std::uint32_t kSlotColour = 0xFF90E040; // a lime
    static constexpr int kIconInset = 10, kIconSize = kSlotSize - 2 * kIconInset;
    static constexpr int SlotX(int index) { return kX + kViewX + index * kSlotSize; }
    static constexpr int SlotY() { return kY + kViewY; }
};
inline constexpr char16_t kSlotListTitle[] = u"Your slots";

// Adds the window's layout and pictures; call while the layout's master property table is
// installed.
void AddTestWorldSlotList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Adds the list's slot entry (0x100000EF) to the slot layout.
void AddTestWorldSlotListSlot(LayoutDesc& slots);

} // namespace testworld
