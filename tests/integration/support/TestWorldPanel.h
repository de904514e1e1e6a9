// The test world's game panel: a layout under the layout map's panel key whose one element
// names an opening script (property 0x10004FC3), which the client's first screen opens.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kPanelElement = 0x10000101;
inline constexpr std::uint32_t kPanelOpeningScript = 7;

// Adds the layout and its map entry; call while the layout's master property table is installed.
void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
