// The natives of the script's text type (class 225), of the text hash (class 206) and of the
// texts built from a text and a value (class 221), as rows for the engine native table.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> ScriptStringNativeRows();

} // namespace interp_natives
