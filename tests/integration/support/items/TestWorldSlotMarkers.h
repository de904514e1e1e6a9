// The test world's slot marker window (made for the social window from layout key 0x1000009D, the
// vendor's layout, which holds it beside the vendor's windows): a slate window with a tab strip of three tabs over
// their pages, one page a tab, and the marker layout the window puts over each open slot's tab. The player's "slots"
// chat command has the scripts report the slots open (notice 0x10000286) and open the window on slot kOpenedSlot
// (notice 0x100002DE); the scripts let the player see the content, so the tab strip shows.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct SlotMarkerFrame {
    static constexpr int kX = 620, kY = 330, kWidth = 220, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xFF304878; // a slate blue
    // The tab strip (its tabs along its top, one a slot, left to right, and their pages under
    // them), in the window.
    static constexpr int kStripX = 10, kStripY = 8, kStripWidth = 200, kStripHeight = 72;
    static constexpr int kTabWidth = 56, kTabHeight = 24, kTabStep = 60;
    static constexpr std::uint32_t kTabColour = 0xFF98A8C8; // a pale blue
    static constexpr int kTabs = 3;
    // The pages under the tabs, in the window; only the chosen tab's shows.
    static constexpr int kPageX = 10, kPageY = 40, kPageWidth = 200, kPageHeight = 40;
    static constexpr std::uint32_t kPageColours[kTabs] = {0xFFC07030, 0xFF30A0C0, 0xFFC0C040};
    // A marker: a small square at the top left corner of its slot's tab.
    static constexpr int kMarkerSize = 8;
    static constexpr std::uint32_t kMarkerColour = 0xFFF020F0; // a magenta
    static constexpr std::int32_t kOpenedSlot = 1;
};

// Adds the window and the marker to the layout of their key, and their pictures; call while the
// layout's master property table is installed.
void AddTestWorldSlotMarkers(LayoutDesc& desc, clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
