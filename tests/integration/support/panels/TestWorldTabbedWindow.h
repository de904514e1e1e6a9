// The test world's second tabbed window: the panel manager's window of command 0x10000245
// (window 0x10004098 of layout key 0x10000110, the window itself a tab control), which key 3
// opens and closes. Its two tabs are "Ledger", whose page is the window's default page, and
// "Notes", selected when the layout is built; an opening without a page of its own goes to the
// default page, and later to the page last opened. Its title comes from the window's caption and
// its X closes it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kTabbedWindowLayoutKey = 0x10000110;
inline constexpr std::uint32_t kTabbedWindowLayout = 0x22000CF0;
inline constexpr std::uint32_t kTabbedWindowAction = 0x10000245;
inline constexpr std::uint32_t kTabbedWindowKeyCode = 0x04; // 3
inline constexpr unsigned long kTabbedWindowKeySym = 0x0033;

struct TabbedWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10004098, kTitle = 0x1000280C, kClose = 0x1000280D,
                                   kLedgerTab = 0x1000409B, kLedgerPage = 0x1000409D, kNotesTab = 0x1000409C,
                                   kNotesPage = 0x1000409E;
    static constexpr int kX = 660, kY = 250, kWidth = 220, kHeight = 130;
    static constexpr std::uint32_t kColour = 0xF0385878; // a slate blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 20;
    static constexpr int kTabY = 34, kTabWidth = 76, kTabHeight = 22, kLedgerTabX = 12, kNotesTabX = 94;
    static constexpr int kPageX = 12, kPageY = 66, kPageWidth = 196, kPageHeight = 52;
    static constexpr std::uint32_t kLedgerPageColour = 0xFF40C080; // a jade
    static constexpr std::uint32_t kNotesPageColour = 0xFFE08040;  // an orange
};
inline constexpr char16_t kTabbedWindowTitle[] = u"Ledger book";

void AddTestWorldTabbedWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
