// The script diagnostics natives (class 222): report a script's message texts to the
// diagnostic sink, and keep the two program-wide sets of diagnostic categories that scripts
// test before they build a costly message.
//
// The category sets start empty; they are main-thread state like the rest of the
// interpreter. Message texts are data: they are reported as they are, never used as a
// format.
#pragma once

#include <span>

#include "core/container/BitSet.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> ScriptDiagnosticsNativeRows();

BitSet& FirstDiagnosticCategorySet();
BitSet& SecondDiagnosticCategorySet();
// Tests: both sets empty again.
void ResetDiagnosticCategorySetsForTesting();

} // namespace interp_natives
