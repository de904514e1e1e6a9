// The world view's element: the in-game root's world view handler makes it from its mapped layout,
// a transparent element under the interface's windows that hears the pointer over the world
// (a click with the select button on the ground picks the point under the pointer).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

struct WorldViewPlace {
    static constexpr std::uint32_t kLayoutKey = 0x10000009, kLayout = 0x22000591;
    static constexpr std::uint32_t kElement = 0x10000591;
    static constexpr std::int32_t kDrawOrder = 1000;
};

// The layout's file and the interactive property's definition; the layout map's entry is the
// panel's (AddTestWorldPanel lists WorldViewPlace's key).
void AddTestWorldWorldView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
