// The test world's notice message panel: window 0x10003A55 of layout key 0x10000104, which the
// game's notice message (notice 0x100004CB, "/notice") opens with its text on the text line
// 0x10003A60; either of its two buttons, OK and Close, closes it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kNoticeMessageLayoutKey = 0x10000104, kNoticeMessageLayout = 0x22000CF6;

struct NoticeMessageFrame {
    static constexpr std::uint32_t kWindow = 0x10003A55, kText = 0x10003A60, kOk = 0x10003A57, kClose = 0x10003A58;
    static constexpr int kX = 600, kY = 420, kWidth = 290, kHeight = 100;
    static constexpr std::uint32_t kColour = 0xF0704090; // a plum, mostly opaque
    static constexpr int kTextX = 10, kTextY = 14, kTextWidth = 270, kTextHeight = 20;
    static constexpr int kButtonY = 64, kButtonWidth = 60, kButtonHeight = 22, kOkX = 20, kCloseX = 130;
};

void AddTestWorldNoticeMessage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
