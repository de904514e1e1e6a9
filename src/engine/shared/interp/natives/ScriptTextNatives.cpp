/*
 * Contributes the four groups of text natives (strings, string info, text data, diagnostics) to
 * the engine table.
 */
#include "engine/shared/interp/natives/ScriptTextNatives.h"

#include "engine/shared/interp/natives/ScriptDiagnosticsNatives.h"
#include "engine/shared/interp/natives/ScriptStringNatives.h"
#include "engine/shared/interp/natives/StringInfoNatives.h"
#include "engine/shared/interp/natives/TextDataNatives.h"

// The counts of refused rows are not passed on to the caller.
void RegisterScriptTextNatives()
{
    using namespace interp_natives;
    ContributeNativeRows(ScriptStringNativeRows());
    ContributeNativeRows(StringInfoNativeRows());
    ContributeNativeRows(TextDataNativeRows());
    ContributeNativeRows(ScriptDiagnosticsNativeRows());
}
