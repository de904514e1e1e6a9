// The test world's rename window (layout key 0x100000D1): the window the game's rename request
// (server message 0x30000026) opens in the world for the player, listing the account's
// characters above its name box, with its confirm and cancel buttons.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kRenameLayoutKey = 0x100000D1;
inline constexpr std::uint32_t kRenameLayout = 0x22000C80;

struct RenameWindowFrame {
    static constexpr std::uint32_t kWindow = 0x1000268C, kList = 0x1000268D, kRow = 0x100026A9, kRowName = 0x10002693,
                                   kButtons = 0x100026AF, kConfirm = 0x10002695, kCancel = 0x100026AE,
                                   kNameBoxGroup = 0x100026B7, kNameBox = 0x100026B8;
    static constexpr int kX = 380, kY = 200, kWidth = 260, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF0604078; // a dusky mauve, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 240, kListHeight = 90, kRowHeight = 22;
    static constexpr std::uint32_t kRowColour = 0xFFC0A0E0; // a light lilac bar a character
    static constexpr int kCancelX = 140, kButtonsY = 166, kButtonWidth = 100, kButtonHeight = 24;
};
inline constexpr char16_t kRenameTitle[] = u"Rename";

void AddTestWorldRenameWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
