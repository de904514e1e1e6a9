// The first screen's located entry list (class 0x10000239): a grid of two entry buttons, each
// naming an entry object whose detail object carries the entry's key, then the count of the
// entries found ("0 of 2 found": the game reports none found), the selected entry's caption and
// its status. A press on an entry shows its caption and that it is not found yet.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct LocatedEntriesPlace {
    static constexpr std::uint32_t kElement = 0x7F100430;
    // Below the player's feet and left of them, right of the badge group: above the player's head
    // it stood over the name plate and the pins once the window was wider than the layouts.
    // As wide as its longest table text, "No place chosen", in the data's font (the caption and
    // status once wrapped to "Choose a" and "No place", their rest below their rows).
    static constexpr int kX = 420, kY = 505, kWidth = 184, kRowHeight = 18, kRows = 5, kHeight = kRows * kRowHeight;
    // The rows from the top: the two entries, the count, the caption and the status.
    static constexpr int kCountRow = 2, kCaptionRow = 3, kStatusRow = 4;
    static constexpr std::uint32_t kEntryButtons[2] = {0x7F100431, 0x7F100432};
    static constexpr const char16_t* kEntryNames[2] = {u"Ember Cairn", u"Frost Cairn"};
    static constexpr std::uint32_t kOpenColour = 0xFF707098; // an opaque slate (not the grass's green): an entry not found
    static constexpr std::uint32_t kTextColour = 0xFF505050; // the texts' dark grey strips
};

// The panel, for the first screen's layout (coordinates within a parent at the origin), and the
// definitions of the properties it and its objects carry; call while the layout's master property
// table is installed.
ElementDesc LocatedEntriesElement(clcachetest::ClientSetLayout& layout);
// Its entry and detail objects and pictures.
void AddTestWorldLocatedEntries(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
