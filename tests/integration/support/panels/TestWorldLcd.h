// The test world's keyboard LCD screen list: a plain text screen and the character status
// screen, which the client loads at start-up onto its display (the null device in the runs).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr DID kLcdScreenList = 0x79000022;

// Adds the list and the definitions it uses; call while the layout's master property table is
// installed.
void AddTestWorldLcdScreens(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
