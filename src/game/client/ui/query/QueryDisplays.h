// Every display of the query family, entered at start-up, and the query classes whose display
// waits for what it builds on (the meter that watches its entity, the data-id row), which until
// then show nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Enters every display; answers how many classes have one.
std::uint32_t RegisterQueryDisplays();
// Takes every display out again.
void UnregisterQueryDisplays();

// The query classes without a display yet.
const std::uint32_t* GetPendingQueryDisplays(std::size_t& count);
