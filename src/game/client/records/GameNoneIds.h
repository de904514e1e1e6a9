// The game layer's process-wide "absent id" words that script records start with.
//
// Script records (ProfessionInfo/0121/012B) mark an id that has not been filled in with one
// of two process-wide words: the records' none id and a second one of the entries. Both are
// set once at start-up by the game client state (main thread) and read whenever a record is
// built or reset; until then they are 0, the invalid data id.
#pragma once

#include <cstdint>

std::uint32_t GetScriptRecordNoneId() noexcept;
std::uint32_t GetScriptEntryNoneId() noexcept;
void SetScriptRecordNoneIds(std::uint32_t recordNoneId, std::uint32_t entryNoneId) noexcept;
