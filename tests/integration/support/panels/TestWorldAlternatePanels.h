// The test world's two windows of the alternate play mode's own panels: the toggled window
// (window 0x10003258 of layout key 0x100000E8, command 0x10000049, which F8 gives in that mode)
// with its title and close button, and the entity list window (window 0x100033A5 of layout key
// 0x100000EC, command 0x10000041, M in that mode) with its state strip and close button.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kToggledWindowLayoutKey = 0x100000E8, kToggledWindowLayout = 0x22000CF4;
inline constexpr std::uint32_t kEntityListLayoutKey = 0x100000EC, kEntityListLayout = 0x22000CF5;

struct ToggledWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10003258, kClose = 0x10003259, kTitle = 0x1000325A;
    static constexpr int kX = 600, kY = 420, kWidth = 200, kHeight = 110;
    static constexpr std::uint32_t kColour = 0xF0886028; // a bronze, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 140, kTitleHeight = 18;
};
inline constexpr char16_t kToggledWindowTitle[] = u"Arena notes";

struct EntityListFrame {
    static constexpr std::uint32_t kWindow = 0x100033A5, kClose = 0x100033A9, kStateElement = 0x100033AA,
                                   kTitle = 0x100033A6;
    static constexpr int kX = 660, kY = 250, kWidth = 220, kHeight = 100;
    static constexpr std::uint32_t kColour = 0xF0285888; // a steel blue, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 150, kTitleHeight = 18;
    static constexpr int kStateX = 10, kStateY = 40, kStateWidth = 200, kStateHeight = 40;
    static constexpr std::uint32_t kStateColour = 0xFF60E0E0; // a pale cyan
};
inline constexpr char16_t kEntityListTitle[] = u"Followed";

void AddTestWorldAlternatePanels(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
