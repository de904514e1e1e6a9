// The test world's in-game support page: a window under the support panel's layout key with its
// title, its close control and its web view, which the panel manager's support command opens and
// closes. The test world's key map binds that command to F7. The run is given no support address,
// so the web view loads no page: the window shows its frame, title and close control.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kSupportPageLayoutKey = 0x1000006A;
inline constexpr DID kSupportPageLayout = 0x22000628;
// The panel manager's command for the support page, and F7's key code.
inline constexpr std::uint32_t kSupportPageAction = 0x100000B5;
inline constexpr std::uint32_t kSupportPageKeyCode = 0x41;

// Where the window stands (pixels), its picture's colour (A8R8G8B8) and its title's line; the web
// view takes a strip at its bottom.
struct SupportPageFrame {
    static constexpr std::uint32_t kWindow = 0x10000628, kClose = 0x10000634, kWebView = 0x10000638;
    static constexpr int kX = 300, kY = 420, kWidth = 320, kHeight = 220;
    static constexpr std::uint32_t kColour = 0xFF205080; // a steel blue, opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 240, kTitleHeight = 20;
    static constexpr int kViewX = 10, kViewY = 150, kViewWidth = 300, kViewHeight = 60;
};

void AddTestWorldSupportPage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
