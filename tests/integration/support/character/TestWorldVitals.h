// The test world's vitals panels: the layout of the panels' key (0x10000042) with the target's
// panel, a strip at its place on the first screen's panel with both frames' names, the relation
// and portrait state elements, the flags, the action button, the portrait and the target's vitals.
// Once the player targets the walker (Tab), the walker is a full target and its name shows in the
// full frame; a full target's effects show in the panel's effect icon list.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kVitalsLayoutKey = 0x10000042;
inline constexpr std::uint32_t kVitalsLayout = 0x220002A0;

struct TargetVitalsPlace {
    static constexpr std::uint32_t kPanel = 0x10000B56;
    static constexpr int kX = 437, kY = 34, kWidth = 150, kHeight = 18;
    // The effect icon list the panel hands a full target's id to.
    static constexpr std::uint32_t kEffectHolder = 0x10000B5F;
};

// Adds the layout; call while the layout's master property table is installed. The layout map
// (written by the game panel) names the layout under the panels' key.
void AddTestWorldVitals(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
