// The test world's support panel: the panel manager's window of command 0x100000B5, made from
// layout key 0x1000006A when it opens, which F7 opens and closes. Its frame holds a title, the
// close control and the web view the support page loads in (the test world names no support
// address, so no page is asked for).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kSupportPanelLayoutKey = 0x1000006A;
inline constexpr std::uint32_t kSupportPanelLayout = 0x22000C70;
inline constexpr std::uint32_t kSupportPanelAction = 0x100000B5;
inline constexpr std::uint32_t kSupportPanelKeyCode = 0x41; // F7
inline constexpr unsigned long kSupportPanelKeySym = 0xFFC4;

struct SupportPanelFrame {
    static constexpr std::uint32_t kRoot = 0x10000628, kClose = 0x10000634, kWebView = 0x10000638;
    static constexpr int kX = 560, kY = 250, kWidth = 240, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0306880; // a steel blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 160, kTitleHeight = 20;
};
inline constexpr char16_t kSupportPanelTitle[] = u"Support";

void AddTestWorldSupportPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
