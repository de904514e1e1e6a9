// The test world's entry list window (the in-game root's player panel, layout key 0x10000016,
// window 0x10000513), which "," toggles (command 0x100001C9: the root names the player as the
// object whose entries it lists): a frame with its title, the list of the entries the game
// scripts give for the object (function 2 of package 0x011A: two records of the test data, each
// an entry with the record's icon, name and cost), the acquire button, whose tooltip says why the
// player cannot acquire the chosen entry, and X.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kNpcEntriesLayoutKey = 0x10000016;
inline constexpr DID kNpcEntriesLayout = 0x22001D01;
inline constexpr std::uint32_t kNpcEntriesAction = 0x100001C9;
inline constexpr std::uint32_t kNpcEntriesKeyCode = 0x33; // ,
inline constexpr unsigned long kNpcEntriesKeySym = 0x2C;

struct NpcEntriesFrame {
    static constexpr std::uint32_t kWindow = 0x10000513, kTitle = 0x7E001D10, kList = 0x10000EFE,
                                   kAcquire = 0x1000051C, kClose = 0x10000518, kEntry = 0x10000EFF;
    static constexpr int kX = 560, kY = 300, kWidth = 240, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0684830; // a walnut, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 190, kTitleHeight = 18;
    static constexpr int kListX = 10, kListY = 32, kListWidth = 220, kRowHeight = 30, kListHeight = 2 * kRowHeight + 2;
    static constexpr int kAcquireX = 10, kAcquireY = 118, kAcquireWidth = 220, kAcquireHeight = 20;
    // An entry's parts: the record's icon, its name and its cost.
    static constexpr std::uint32_t kIcon = 0x7E001D11, kName = 0x7E001D12, kCost = 0x7E001D13;
    static constexpr int kIconSize = 24, kNameX = 30, kNameWidth = 120, kCostX = 154, kCostWidth = 60, kTextY = 6,
                         kTextHeight = 16;
    static constexpr std::uint32_t kIconColour = 0xFFE0B040; // a gold
};
inline constexpr char16_t kNpcEntriesTitle[] = u"Offered to you";

// The entries the scripts give: two records (each a data id whose properties are the data object
// it links to), their names and costs.
struct NpcEntryRecord {
    DID record;
    DID data;
    const char16_t* name;
    std::int32_t cost;
};
inline constexpr NpcEntryRecord kNpcEntryRecords[] = {{0x70001D01, 0x79001D01, u"Lantern", 0},
                                                      {0x70001D02, 0x79001D02, u"Rope", 0}};
inline constexpr std::size_t kNpcEntryCount = std::size(kNpcEntryRecords);
// The scripts' package of the entries and its function that lists them.
inline constexpr std::uint32_t kNpcEntriesPackage = 0x011A, kNpcEntriesFunction = 2;
// The acquire button's tooltip while the player has not the count the entries ask.
inline constexpr char16_t kNpcEntryLevelReason[] = u"Not yet";

void AddTestWorldNpcEntries(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
