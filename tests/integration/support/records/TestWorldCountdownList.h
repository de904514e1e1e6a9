// The test world's countdown item list window (layout key 0x100000E7, window 0x1000323B), which
// Insert toggles (command 0x10000237): a frame with its title, the list of the player's entries
// (class 0x100001E4, each entry a row of the key slot layout: the item's slot, its name and the
// countdown to its end), the count against the scripts' maximum, Refresh, Use, Other and X.
// "/countdowns" hands the player the entries of the test data's countdown object through the
// player's notice 0x1000045B; the scripts' maximum is function 0x17 of package 0x0112.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kCountdownListLayoutKey = 0x100000E7;
inline constexpr DID kCountdownListLayout = 0x22001D00;
inline constexpr std::uint32_t kCountdownListAction = 0x10000237;
inline constexpr std::uint32_t kCountdownListKeyCode = 0xD2; // Insert
inline constexpr unsigned long kCountdownListKeySym = 0xFF63;

struct CountdownListFrame {
    static constexpr std::uint32_t kWindow = 0x1000323B, kTitle = 0x7E001D00, kList = 0x10003249, kCount = 0x10003285,
                                   kClose = 0x10003241, kRefresh = 0x1000324A, kUse = 0x1000326A, kOther = 0x1000326B;
    static constexpr int kX = 200, kY = 140, kWidth = 260, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0286050; // a sea green, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    static constexpr int kListX = 10, kListY = 32, kListWidth = 240, kRowHeight = 34, kListHeight = 2 * kRowHeight + 2;
    static constexpr int kCountX = 10, kCountY = 108, kCountWidth = 120, kCountHeight = 16;
    static constexpr int kButtonY = 132, kButtonHeight = 20, kRefreshX = 8, kRefreshWidth = 90, kUseX = 104,
                         kUseWidth = 56, kOtherX = 170, kOtherWidth = 70;
    // An entry: its row (in the key slot layout), the item's slot, its name and its countdown.
    static constexpr std::uint32_t kRow = 0x7E001D01, kSlot = 0x7E001D02, kName = 0x10003252, kCountdown = 0x10003264;
    static constexpr int kSlotSize = 32, kNameX = 38, kNameWidth = 120, kCountdownX = 162, kCountdownWidth = 70,
                         kTextHeight = 16;
};
inline constexpr char16_t kCountdownListTitle[] = u"Countdowns";
inline constexpr std::uint32_t kCountdownListMaximum = 3;

// The entries "/countdowns" hands over: two of the item collection's items (the item scripts name
// them) with their quantities.
struct CountdownListEntry {
    std::uint32_t item;
    std::int32_t quantity;
};
inline constexpr CountdownListEntry kCountdownListEntries[] = {{0x70000431, 1}, {0x70000433, 5}};
inline constexpr std::size_t kCountdownListEntryCount = std::size(kCountdownListEntries);

// The game scripts' package of the list and its maximum.
inline constexpr std::uint32_t kCountdownListPackage = 0x0112, kCountdownMaximumFunction = 0x17;
// The data object that holds the entries (an array of bags) and the array's property.
inline constexpr DID kCountdownListObject = 0x79001D00;
inline constexpr std::uint32_t kCountdownEntriesProperty = 0x7E00F261;

void AddTestWorldCountdownList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The list's entry row, added to the key slot layout.
void AddTestWorldCountdownListRow(LayoutDesc& slots);

} // namespace testworld
