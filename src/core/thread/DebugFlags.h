// DebugFlags: the process-wide debug flag word.
//
// All ones until start-up clears the bits the command line asks for, before any worker
// thread starts; read by the crash and assertion reporter, the thread start routine and the
// floating-point trap sites. Bits read here:
//   0x400  every Thread traps floating-point division by zero.
#pragma once

#include <cstdint>

extern std::uint32_t DebugFlags;

constexpr std::uint32_t kDebugFlagTrapZeroDivide = 0x400;
