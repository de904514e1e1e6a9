// The query classes that turn numbers of the scripts' answer into text (counts, levels, ranks,
// percentages, shares) or only switch the element's visual state.
#pragma once

#include <cstdint>

// Enters the display of every number and state class with the query family; answers how many.
std::uint32_t RegisterQueryNumberDisplays();
