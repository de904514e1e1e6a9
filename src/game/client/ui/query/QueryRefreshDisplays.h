// The light classes of the query family: no script is asked; property 0x10000330 makes them show
// their own properties again (a text, a record's text, enumeration names, a level range, a date,
// a look).
#pragma once

#include <cstdint>

// Enters the refresh of every light class with the family; answers how many.
std::uint32_t RegisterQueryRefreshDisplays();
