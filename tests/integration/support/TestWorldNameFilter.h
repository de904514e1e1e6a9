// The test world's name filter table: every rule set lets letters, digits and printable
// characters through and sets no limits, so the game's name-filtered text boxes (the search
// boxes among them) take what a player types. Without a table they take nothing.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr DID kNameFilterTable = 0x0E200000;
// The rule set whose value list names the languages the test world's data files serve (the
// client's default language, 2): a data-update exchange names it as its language list.
inline constexpr std::uint32_t kLanguageListRuleSet = 9;

// Adds the table and its key in the object map.
void AddTestWorldNameFilter(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
