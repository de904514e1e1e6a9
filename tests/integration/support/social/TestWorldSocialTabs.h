// The test world's social tab window: the panel manager's window of command 0x10000049 (window
// 0x10000817 of layout key 0x10000021), which F8 opens and closes. Its tab menu holds two tabs,
// "Friends" (the window's first tab, each opening selects it) and "Others" (selected when the
// layout is built); each tab's page is a bar of its own colour. Its X closes it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyValue.h"

namespace testworld {

inline constexpr std::uint32_t kSocialTabsLayoutKey = 0x10000021;
inline constexpr std::uint32_t kSocialTabsLayout = 0x22000C90;
inline constexpr std::uint32_t kSocialTabsAction = 0x10000049;
inline constexpr std::uint32_t kSocialTabsKeyCode = 0x42; // F8
inline constexpr unsigned long kSocialTabsKeySym = 0xFFC5;

struct SocialTabsFrame {
    static constexpr std::uint32_t kWindow = 0x10000817, kClose = 0x1000081A, kTabs = 0x1000081B,
                                   kFirstTab = 0x1000288B, kSecondTab = 0x1000288C, kFirstPage = 0x10002890,
                                   kSecondPage = 0x10002891, kFlaggedHidden = 0x1000288D;
    static constexpr int kX = 600, kY = 420, kWidth = 200, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0484848; // a dark grey, mostly opaque
    static constexpr int kPageX = 10, kPageY = 64, kPageWidth = 180, kPageHeight = 44;
    static constexpr std::uint32_t kFirstPageColour = 0xFF40A0E0;  // a sky blue
    static constexpr std::uint32_t kSecondPageColour = 0xFFE0A040; // an amber
};

// A tab control's entry of its layout: the tab's button, its page and whether it is selected
// when the layout is built.
PropertyValue TabControlEntry(UIElementID button, UIElementID page, bool atStart);

void AddTestWorldSocialTabs(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
