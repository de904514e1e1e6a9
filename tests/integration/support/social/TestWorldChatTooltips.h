// The test world's game tooltips: the layouts the tooltip manager makes its elements from (layout
// key 0x10000063, the game UI's common layout: the container of hover tooltips, the list a
// tooltip's sections stand in and the pinned tooltip's window, beside the rows the game UI's lists
// make from it) and the item's own tooltip, which the item's data names by its style-3
// layout and element. Clicking an item link in the chat pane runs the link's game script, which
// asks for the item's pinned tooltip (notice 0x10000201): its window shows at kX, kY.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

struct ChatTooltipPlace {
    static constexpr std::uint32_t kLayoutKey = 0x10000063, kLayout = 0x22000F00;
    // The item's data names its tooltip by these two properties (layout, element).
    static constexpr std::uint32_t kStyleLayoutProperty = 0x100014B8, kStyleElementProperty = 0x100009A5;
    static constexpr std::uint32_t kItemTooltip = 0x10000F01;
    // The pinned window: a small frame of its own colour, with its close button.
    static constexpr int kX = 420, kY = 300, kWidth = 180, kHeight = 64;
    static constexpr std::uint32_t kColour = 0xFFB03090; // a deep magenta, fully opaque
};

// The tooltip of an object of the world (the walking character's, by the same two properties of
// its own): a small solid panel of its own colour with the object's name, shown at the pointer
// while the pointer rests on the object.
struct WorldObjectTooltipPlace {
    static constexpr std::uint32_t kTooltip = 0x10000F03;
    static constexpr int kWidth = 120, kHeight = 24;
    static constexpr std::uint32_t kColour = 0xFF20A0A0; // a teal, fully opaque
};

void AddTestWorldChatTooltips(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
