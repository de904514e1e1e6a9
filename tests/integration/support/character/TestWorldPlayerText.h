// The test world's player text panel: the panel manager's window 0x1000284D (command 0x100001D0,
// layout key 0x1000001C), which F10 opens and closes. Its frame holds the title, the player's
// text line, the Edit button, the number menu (1 to 20) with its Apply button and the close
// button; Edit shows the editor popup (its field, OK and Cancel), Cancel hides it again.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPlayerTextLayoutKey = 0x1000001C;
inline constexpr std::uint32_t kPlayerTextLayout = 0x22000CB0;
inline constexpr std::uint32_t kPlayerTextAction = 0x100001D0;
inline constexpr std::uint32_t kPlayerTextKeyCode = 0x44; // F10
inline constexpr unsigned long kPlayerTextKeySym = 0xFFC7;

struct PlayerTextFrame {
    static constexpr std::uint32_t kWindow = 0x1000284D, kTitle = 0x1000280C, kClose = 0x1000280D,
                                   kDisplay = 0x100007DD, kEdit = 0x100007DE, kNumberMenu = 0x100007F3,
                                   kApply = 0x100007F2;
    static constexpr int kX = 660, kY = 250, kWidth = 220, kHeight = 130;
    static constexpr std::uint32_t kColour = 0xF0703050; // a wine red, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 20;
    static constexpr int kEditX = 12, kEditY = 64, kEditWidth = 60, kEditHeight = 20;
};
struct PlayerTextEditorFrame {
    static constexpr std::uint32_t kPopup = 0x100007F4, kField = 0x100007FB, kOk = 0x100007FD, kCancel = 0x100007FC;
    static constexpr int kX = 660, kY = 390, kWidth = 220, kHeight = 60;
    static constexpr std::uint32_t kColour = 0xF0B0B060; // an olive, mostly opaque
    static constexpr int kCancelX = 136, kButtonY = 32, kButtonWidth = 76, kButtonHeight = 20;
};
inline constexpr char16_t kPlayerTextTitle[] = u"Your note";

void AddTestWorldPlayerText(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
