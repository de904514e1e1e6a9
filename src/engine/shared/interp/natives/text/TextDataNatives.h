// The natives of text-data nodes (class 70), of saved-state blobs (class 142) and the free
// text functions over paths, numbers, durations and dates (class 171), as rows for the
// engine native table.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> TextDataNativeRows();

} // namespace interp_natives
