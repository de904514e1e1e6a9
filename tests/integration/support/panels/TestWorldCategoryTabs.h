// The test world's category tabs window: the panel manager's window of command 0x1000006A
// (window 0x100008F0 of layout key 0x10000013, the layout the record log's entries come from),
// which key 2 opens and closes. Its tab control holds three category tabs: "Own", which the
// session's set-up removes for a character without the kind flags (the test world's), "Deeds"
// (selected when the layout is built) and "Lore"; each tab's page is a bar of its own colour.
// Its X closes it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class LayoutDesc;

namespace testworld {

inline constexpr std::uint32_t kCategoryTabsAction = 0x1000006A;
inline constexpr std::uint32_t kCategoryTabsKeyCode = 0x03; // 2
inline constexpr unsigned long kCategoryTabsKeySym = 0x0032;

struct CategoryTabsFrame {
    static constexpr std::uint32_t kWindow = 0x100008F0, kClose = 0x10000916, kTabs = 0x100008F3,
                                   kOwnTab = 0x10001063, kOwnPage = 0x10000EED, kDeedsTab = 0x10001061,
                                   kDeedsPage = 0x10001062, kLoreTab = 0x10001060, kLorePage = 0x1000105F;
    static constexpr int kX = 600, kY = 420, kWidth = 220, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0306848; // a dark green, mostly opaque
    static constexpr int kTabsY = 32, kTabY = 0, kTabWidth = 64, kTabHeight = 22;
    static constexpr int kOwnTabX = 8, kDeedsTabX = 76, kLoreTabX = 144;
    static constexpr int kPageX = 10, kPageY = 64, kPageWidth = 180, kPageHeight = 44;
    static constexpr std::uint32_t kOwnPageColour = 0xFFD03030;   // a red
    static constexpr std::uint32_t kDeedsPageColour = 0xFF9060E0; // a lavender
    static constexpr std::uint32_t kLorePageColour = 0xFFE0E040;  // a yellow
};
inline constexpr char16_t kCategoryTabsTitleText[] = u"Categories";

// The window joins the layout the record log's entries come from (both are of its layout key).
void AddCategoryTabsWindow(LayoutDesc& layout);
// Its pictures.
void AddTestWorldCategoryTabs(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
