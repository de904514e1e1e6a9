// The test world's entity choice panel: its window (element 0x10002821 of layout key 0x10000069,
// which the record list window's layout holds too) with its title, its choice list (class
// 0x100001A2: a list child and the text it shows while it lists nothing), its OK and close
// buttons. "/select" opens it for the walking character (notice 0x100003DB through its native
// 0x01650004); the player's package (0x0127, function 0x31) hears every close with the object and
// tells the server with kChoiceClosedWord. Left of its OK, a script slot, which a click activates
// (the scripts' gate, 0x09E7000C, is open in the test world).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct ChoicePanelFrame {
    static constexpr std::uint32_t kRoot = 0x10002821, kList = 0x10002822, kClose = 0x10002824, kOk = 0x10002825,
                                   kEntries = 0x1000202E, kEmptyText = 0x10002031, kTitle = 0x10002826;
    static constexpr int kX = 180, kY = 420, kWidth = 200, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xF0506020; // a dark olive green, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    static constexpr int kListX = 10, kListY = 34, kListWidth = 180, kListHeight = 40;
    static constexpr int kButtonY = 80, kButtonHeight = 20, kOkX = 110, kOkWidth = 80;
    // The list shows the player's records of kRecordKind only (none arrive at the world's start,
    // so "/select" finds it empty), each as a kEntry under a kHeader, both of the record list
    // window's layout.
    static constexpr std::uint32_t kRecordKind = 7, kEntry = 0x7E0012C1, kHeader = 0x7E0012C2;
    static constexpr int kEntryHeight = 12;
    // Left of OK, a script slot (an info block slot whose click hands the scripts' object to
    // their activation) with its one-pixel action button, which the activation needs shown.
    static constexpr std::uint32_t kScriptSlot = 0x7E0012C3, kScriptSlotButton = 0x7E0012C4;
    static constexpr int kScriptSlotX = 10, kScriptSlotSize = 20;
    // A one-pixel announcement list, whose observer pulses the game scripts while the player's
    // moves wait on the server.
    static constexpr std::uint32_t kAnnouncements = 0x7E0012C5;
    // Right of the script slot, a scaled panel that follows the options' scale target.
    static constexpr std::uint32_t kScaledPanel = 0x7E0012C7;
    static constexpr int kScaledPanelX = 40, kScaledPanelSize = 20;
};

// The list's layout values (its filter kind, its entry, its header's bag), defined before a panel
// is written.
void AddTestWorldChoicePanelDefinitions(clcachetest::ClientSetLayout& layout);
// The window, its list's entry and header, added to the record list window's layout (the same
// layout key, file `recordsLayout`).
void AddTestWorldChoicePanel(LayoutDesc& records, std::uint32_t recordsLayout);
void AddTestWorldChoicePanelPictures(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
