// The test world's nameplates: the plate layout the overhead display builds each plate from (its
// layout key names it in the game panel's layout map), a root with the name and title texts, and
// the selected target's plate beside it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPlateLayoutKey = 0x10000043;
inline constexpr std::uint32_t kPlateLayout = 0x22000030;

// A plate's size: the texts are as wide as the plate, one line each.
struct NameplatePlace {
    static constexpr int kWidth = 120, kLineHeight = 16;
};
// The marker over the player's target: a picture of one deep blue, far from the world's colours.
// It is drawn at about a quarter of its size.
struct TargetMarkerPlace {
    static constexpr int kWidth = 128, kHeight = 128;
    static constexpr std::uint32_t kColour = 0xFF1010F0;
};

// Adds the layout; call while the layout's master property table is installed.
void AddTestWorldNameplates(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
