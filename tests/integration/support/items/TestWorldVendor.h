// The test world's vendor: the vendor window (the window class's layout key 0x1000009D) with
// its frame, its title and its first page, beside the trader and reward list windows. "/vendor" opens the vendor window (the target notice
// 0x100002CA through its script native) on the test world's scripted vendor, the player's own
// character, which is always within reach, so the window stays open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kVendorLayoutKey = 0x1000009D;
inline constexpr std::uint32_t kVendorLayout = 0x220003D0;

// Its tab strip holds a tab for each of its four pages (exchange, sell, browse, holdings); opening
// on a vendor selects the first, whose page is orange, and the other pages, each of its own
// colour, stay hidden. Each page holds the controls its page reads: the exchange button, the
// lists, the search box and the group menu.
struct VendorFrame {
    static constexpr std::uint32_t kWindow = 0x10001C72, kExchangePage = 0x10001C77, kTitle = 0x10001AC0,
                                   kCloseButton = 0x10001C7C, kTabs = 0x10001C74;
    static constexpr std::uint32_t kSellPage = 0x1000171B, kBrowsePage = 0x10002905, kHoldingsPage = 0x10002907;
    static constexpr std::uint32_t kTabButtons[] = {0x10001C76, 0x10001719, 0x10002904, 0x10002906};
    static constexpr const char16_t* kTabNames[] = {u"Swap", u"Sell", u"Find", u"Held"};
    static constexpr int kX = 760, kY = 300, kWidth = 240, kHeight = 180;
    static constexpr std::uint32_t kColour = 0xF0602090; // a deep purple, mostly opaque
    // The tab row (its buttons, each kTabWidth wide) and the pages under it.
    static constexpr int kTabsY = 28, kTabX = 10, kTabWidth = 54, kTabHeight = 20, kTabStep = 56;
    static constexpr int kPageX = 10, kPageY = 50, kPageWidth = 220, kPageHeight = 120;
    static constexpr std::uint32_t kPageColour = 0xFFE07020;  // an opaque orange
    static constexpr std::uint32_t kOtherPageColour = 0xFF20C0E0; // the other pages: an opaque sky blue
};

// The exchange page's content: its group menu names the one group the test world's data names
// (kGroup, "Tokens"), whose offer is kRecord for kRequired of kItem; the player holds kHeld of it,
// the group's one row in the page's list: the item's slot (the reward slot's cyan face under the
// item's icon) and the count chosen.
struct VendorExchange {
    static constexpr std::uint32_t kGroupEnumerationKey = 0x100000AB, kGroupEnumeration = 0x230003D0;
    static constexpr std::uint32_t kGroup = 1;
    static constexpr const char16_t* kGroupName = u"Tokens";
    // The item's record, whose data (0x79000F81, the test world's item) gives its group.
    static constexpr std::uint32_t kItem = 0x70000F81, kRecord = 0x70000F81, kRequired = 2, kHeld = 3;
    static constexpr std::int32_t kAltPrice = 0;
    // The item's group (a record's property, as its data gives it).
    static constexpr std::uint32_t kRecordGroupProperty = 0x10001E42;
    // Within the page: the menu at its top, the list of rows under it, the row's slot at its left.
    static constexpr int kMenuX = 4, kMenuY = 4, kMenuHeight = 18;
    static constexpr int kListX = 4, kListY = 26, kListHeight = 64;
    static constexpr int kRowHeight = 36, kSlotX = 2, kSlotY = 2, kSlotSize = 32;
    static constexpr std::uint32_t kRow = 0x7E0003D0, kRowSlot = 0x10001C5B, kCountText = 0x10001B7B;
};

// The trader window (its panel and close button) and the reward list window (its title and list),
// which "/vendor" opens too: the trader on the same scripted vendor, the reward list with one item.
// The trader's tab strip holds its list tab and its offer tab (shown only for a trader that takes
// offers, which the test world's is not); its list page (a bar of kListPageColour) holds the list
// of the player's items the trader takes and its action button, its offer page the candidate's
// controls.
struct TraderFrame {
    static constexpr std::uint32_t kPanel = 0x10001716, kCloseButton = 0x10001724, kTitle = 0x10001AC1;
    static constexpr std::uint32_t kTabs = 0x10001718, kListTab = 0x1000171A, kOfferTab = 0x1000171D,
                                   kListPage = 0x1000171C, kOfferPage = 0x1000171E;
    static constexpr int kX = 760, kY = 480, kWidth = 240, kHeight = 100;
    static constexpr std::uint32_t kColour = 0xF0203090; // a dark blue, mostly opaque
    static constexpr int kTabsY = 28, kTabX = 10, kTabWidth = 66, kTabHeight = 20;
    static constexpr int kPageX = 10, kPageY = 50, kPageWidth = 220, kPageHeight = 42;
    static constexpr std::uint32_t kListPageColour = 0xFF40B040; // an opaque green
    // A row of the list page (the vendor layout's element 0x10001D07, key 0x100000A4): an item
    // slot with the reward slot's cyan face under the item's icon, one row an item the scripts
    // list as the player's to trade (the first two items of the other bags).
    static constexpr std::uint32_t kRowLayoutKey = 0x100000A4, kRow = 0x10001D07, kRowSlot = 0x10001D05;
    static constexpr int kRowWidth = 60, kRowHeight = 36, kSlotSize = 32;
    static constexpr int kListX = kPageX + 4, kListY = kPageY + 2, kListWidth = kPageWidth - 90,
                         kListHeight = kPageHeight - 4;
    static constexpr std::size_t kRows = 2;
};
struct RewardListFrame {
    static constexpr std::uint32_t kWindow = 0x10001C93, kList = 0x10001C95, kTitle = 0x10001C9D,
                                   kCloseButton = 0x10001C97;
    static constexpr int kX = 640, kY = 300, kWidth = 110, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0808020; // an olive, mostly opaque
    static constexpr std::int32_t kItem = 0x79000F81;
    // A reward item's row (the item slot layout's, key 0x1000004A) with its slot: a cyan face
    // under the item's icon, at the list's top.
    static constexpr std::uint32_t kRow = 0x10001E90, kRowSlot = 0x10001E91;
    static constexpr int kListX = 8, kListY = 30, kListWidth = 94, kListHeight = 80;
    static constexpr int kRowWidth = kListWidth, kRowHeight = 36, kSlotSize = 32;
    static constexpr std::uint32_t kSlotColour = 0xFF30E0E0; // a bright cyan
};

void AddTestWorldVendor(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The reward row, into the item slot layout.
void AddTestWorldRewardRow(LayoutDesc& slots);

} // namespace testworld
