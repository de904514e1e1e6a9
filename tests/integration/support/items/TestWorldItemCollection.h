// The test world's item collection window: the panel manager's plain game window of command
// 0x100001C6, made from layout key 0x100000A3: a frame with its title around an item collection
// panel of its own colour (its entry list, search box and menus), and under it a collection panel
// (its tree, buttons and sort menu) beside an active entry display and a threshold reward panel
// (its three-choice selector and linked reward list), each of its own colour. The player carries
// an item collection of three entries (each a row with its slot), the scripts give the player
// three owned collection entries (one group: no entry has a record with a category), one of them
// the player's active entry, and three reward options with the list's value, so the selector
// shows. The test world's key map binds the command to C.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class LayoutDesc;

namespace testworld {

inline constexpr std::uint32_t kItemCollectionLayoutKey = 0x100000A3;
inline constexpr std::uint32_t kItemCollectionLayout = 0x220003C0;
// The panel's rows (layout key 0x100000C3): each an entry's slot on a bar.
inline constexpr std::uint32_t kItemCollectionRowsLayoutKey = 0x100000C3;
inline constexpr std::uint32_t kItemCollectionRowsLayout = 0x220003C1;
inline constexpr std::uint32_t kItemCollectionAction = 0x100001C6;
inline constexpr std::uint32_t kItemCollectionKeyCode = 0x2E; // C
// The window's layout also holds, beside the window, the entry a notice entry list makes for each
// record it is told of (a record-bound text under the same layout key), in the entries' colour.
inline constexpr int kNoticeEntryWidth = 60, kNoticeEntryHeight = 20;

struct ItemCollectionFrame {
    static constexpr std::uint32_t kWindow = 0x10002828, kTitle = 0x10001AB0, kPanel = 0x10001AB1,
                                   kEntries = 0x10001AB2, kActive = 0x10001AB3, kRewards = 0x10001AB4,
                                   kGroupName = 0x10001AB5;
    static constexpr int kX = 700, kY = 300, kWidth = 300, kHeight = 300;
    static constexpr std::uint32_t kColour = 0xF0302868; // a dark indigo, mostly opaque (unlike the grass behind it)
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The panel within the window.
    static constexpr int kPanelX = 10, kPanelY = 34, kPanelWidth = 280, kPanelHeight = 126;
    static constexpr std::uint32_t kPanelColour = 0xFFC08030; // an opaque amber
    // The collection panel, the active entry display and the reward panel below it.
    static constexpr int kEntriesX = 10, kEntriesY = 166, kEntriesWidth = 180, kEntriesHeight = 124;
    static constexpr std::uint32_t kEntriesColour = 0xFF3090C0; // an opaque sky blue
    static constexpr int kActiveX = 200, kActiveY = 166, kActiveWidth = 90, kActiveHeight = 56;
    static constexpr std::uint32_t kActiveColour = 0xFFC0C0E0; // an opaque lavender
    static constexpr int kRewardsX = 200, kRewardsY = 234, kRewardsWidth = 90, kRewardsHeight = 56;
    static constexpr std::uint32_t kRewardsColour = 0xFFE0E040; // an opaque yellow
    static constexpr int kInnerArea = kPanelWidth * kPanelHeight + kEntriesWidth * kEntriesHeight +
                                      kActiveWidth * kActiveHeight + kRewardsWidth * kRewardsHeight;
};

// What the test world gives the window to show: the player's item collection (property
// 0x10002FF2: the entries' item records and slot masks) and its capacity (script 0x0A430014), the
// player's owned collection entries (script 0x017E0002) with their one name (0x017E0001) and the
// active one (property 0x1000088B), and the reward options of the selection source (scripts
// 0x01250071, 0x0125005B, 0x01250070).
struct ItemCollectionData {
    static constexpr std::uint32_t kEntryStruct = 0x10002F15;
    static constexpr std::uint32_t kItems[] = {0x70000431, 0x70000432, 0x70000433};
    // The items' names, which the item-name script (0x010F0005) gives for the items above.
    static constexpr const char16_t* kItemNames[] = {u"Silver Locket", u"Carved Whistle", u"Faded Map"};
    static constexpr std::uint64_t kMasks[] = {1, 2, 4};
    static constexpr std::uint32_t kCapacity = 12;
    static constexpr std::uint32_t kEntries[] = {0x70000434, 0x70000435, 0x70000436};
    static constexpr std::uint32_t kActiveEntry = 0x70000435;
    static constexpr const char16_t* kEntryName = u"Keepsake";
    static constexpr std::uint32_t kRewardSource = 7;
    static constexpr std::uint32_t kRewardOptions[] = {1, 2, 3};
    static constexpr std::uint32_t kRewardValue = 40;
};

// The collection panel's rows come from layout key 0x1000001F, which the game window (J) holds:
// its group row and entry row (with the active entry's marker) join that layout.
struct CollectionRowFrame {
    static constexpr int kRowHeight = 18;
    static constexpr std::uint32_t kGroupColour = 0xFF204080;  // an opaque navy
    static constexpr std::uint32_t kEntryColour = 0xFF80E0A0;  // an opaque mint
    static constexpr std::uint32_t kActiveColour = 0xFFE04080; // an opaque rose
    static constexpr int kActiveWidth = 12;
    // The item collection's rows: a bar of their own colour, and the selector when it shows.
    static constexpr std::uint32_t kItemRowColour = 0xFF6040C0;  // an opaque violet
    static constexpr int kItemRowHeight = 24;
    // A row's slot spans the row; its name label starts right of the slot's icon.
    static constexpr int kItemNameX = 26;
    static constexpr std::uint32_t kItemNameLabel = 0x100000F5;
    static constexpr std::uint32_t kSelectorColour = 0xFFE08020; // an opaque orange
};

void AddTestWorldCollectionRows(LayoutDesc& rows);

void AddTestWorldItemCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
