/*
 * Joins four native groups, each with its own row table in its own source, by passing their spans
 * in turn to ContributeNativeRows; it holds no handler logic itself.
 */
#include "engine/shared/interp/natives/text/ScriptTextNatives.h"

#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"
#include "engine/shared/interp/natives/text/ScriptStringNatives.h"
#include "engine/shared/interp/natives/text/StringInfoNatives.h"
#include "engine/shared/interp/natives/text/TextDataNatives.h"

void RegisterScriptTextNatives()
{
    using namespace interp_natives;
    ContributeNativeRows(ScriptStringNativeRows());
    ContributeNativeRows(StringInfoNativeRows());
    ContributeNativeRows(TextDataNativeRows());
    ContributeNativeRows(ScriptDiagnosticsNativeRows());
}
