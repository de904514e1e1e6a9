// The process-wide mode word that tells world code which kind of process it runs in: the
// client sets 0x40000001 at start-up (bit 0: the client's data forms; bit 30: tables sized
// for a client). Read from any thread after start-up; set once, before other threads start.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kClientProcessMode = 0x40000001u;
inline constexpr std::uint32_t kProcessModeClientData = 0x1u;

std::uint32_t GetProcessModeWord() noexcept;
void SetProcessModeWord(std::uint32_t word) noexcept;
