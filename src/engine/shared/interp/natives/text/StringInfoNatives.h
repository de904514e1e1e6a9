// The natives of localised string references (class 199: build, fill, render and compare a
// StringInfo) and of the name filter (class 201), as rows for the engine native table.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> StringInfoNativeRows();

} // namespace interp_natives
