// The test world's name filter table: every rule set lets letters, digits and printable
// characters through and sets no limits, so the game's name-filtered text boxes (the search
// boxes among them) take what a player types. Without a table they take nothing.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr DID kNameFilterTable = 0x0E200000;

// Adds the table and its key in the object map.
void AddTestWorldNameFilter(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
