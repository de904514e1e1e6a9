// Every display of the query family, entered at start-up: each query class has one.
#pragma once

#include <cstdint>

// Enters every display; answers how many classes have one.
std::uint32_t RegisterQueryDisplays();
// Takes every display out again.
void UnregisterQueryDisplays();
