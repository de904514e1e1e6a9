// The test world's character menu: the small window Escape opens when nothing else is open, and
// the interface panel's menu button too (the panel manager's window 0x1000042A, made from layout
// key 0x10000053). It shows a title and two close buttons.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kCharacterMenuLayoutKey = 0x10000053;
inline constexpr std::uint32_t kCharacterMenuLayout = 0x22000053;
// The command the menu button and the panel manager's row share.
inline constexpr std::uint32_t kCharacterMenuCommand = 0x100001BC;

struct CharacterMenuFrame {
    static constexpr std::uint32_t kWindow = 0x1000042A, kName = 0x1000042F, kClose = 0x10000432,
                                   kCloseSecond = 0x10000433;
    static constexpr int kX = 392, kY = 300, kWidth = 240, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0805010; // a dark amber, mostly opaque: neither ground nor sky
    static constexpr int kNameX = 12, kNameY = 10, kNameWidth = 180, kNameHeight = 20;
};

void AddTestWorldCharacterMenu(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
