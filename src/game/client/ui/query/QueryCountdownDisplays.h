// The query classes built on the countdown text, which count down to an end time the answer
// gives or stand still at a time, each with a time template the answer chooses; and the
// layered icon of a record the answer names or of the query target itself.
#pragma once

#include <cstdint>

std::uint32_t RegisterQueryCountdownDisplays();
