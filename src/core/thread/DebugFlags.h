// DebugFlags: the process-wide debug flag word.
//
// Set during start-up, before any worker thread starts, and read by the crash and assertion
// reporter, the thread start routine and the floating-point trap sites. Bits read here:
//   0x400  every Thread traps floating-point division by zero.
#pragma once

#include <cstdint>

extern std::uint32_t DebugFlags;

constexpr std::uint32_t kDebugFlagTrapZeroDivide = 0x400;
