// Every notice native together: the generated ones and both groups written by hand, and their
// contribution to the game native table.
#pragma once

#include <cstdint>
#include <span>

#include "game/client/scriptnatives/NoticeNatives.h"

// The hand-written rows of both groups, by id, as the generated list of hand-written ids gives
// them.
std::span<const NoticeNativeRow> GameHandWrittenNoticeNativeRows();

// Contributes every notice native to the game native table; the number the table refused
// (0 unless a row is already bound). Belongs in the start-up list, before the interpreter
// starts.
std::uint32_t RegisterGameNoticeNatives();
