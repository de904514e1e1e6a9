// The natives that turn times and durations into texts (class 205's text members) and hand
// scripts the texts that identify the running build and its data (class 212).
//
// All are static: their first argument lies in slot 1, and the object that receives the text
// is a handle argument (a StringInfo or a script string) that must resolve, or the call
// returns status 3 untouched. Each answers whether the text was produced; a time the local
// calendar cannot convert, a missing version value or a missing database cache answer false
// and leave the receiver as it was.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> CalendarTextNativeRows();

} // namespace interp_natives
