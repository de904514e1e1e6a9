// Record accessor natives: script natives that get one field of a game script record, set
// one field, or add to, remove from or clear one collection field. The record is the object
// in slot 1 and must be of the native's own value type (the class of the native id); value
// arguments follow from slot 2.
//
// The natives are rows of one field table (GameRecordAccessorNatives.cpp): each row names
// the native id, the field and the accessor template, so a field's kind decides how its
// argument is read (int and flag: the value word, a flag stored as 0 or 1; float: the bits;
// id64: high half first; text and Position: a copy of the object in the slot) and how a
// getter's result is tagged (Int, or Float for float fields). An unresolved record or object
// argument, or a call that passed fewer slots than the native reads, fails with status 3 and
// nothing changed. Collections that cannot grow stay as they were.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

std::span<const interp_natives::NativeRow> GameRecordAccessorNativeRows();
// Contributes every row to the game native table; the number refused. Belongs in the start-up
// list before the interpreter starts.
std::uint32_t RegisterGameRecordAccessorNatives();
