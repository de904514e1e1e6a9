// The script state the plug-in fuzz targets run their input in: a fresh engine's state with
// room for 4 MiB more than it starts with, 200,000 instructions and 250 ms a call, and 2,000
// native objects, so a runaway loop or a growing table ends as a script error instead of a hang
// or an exhausted machine.
#pragma once

#include "fuzz/support/FuzzTarget.h"
#include "plugin/runtime/ScriptState.h"

namespace fuzzsupport {

inline ScriptState* CreateLimitedScriptState(ScriptEngine& engine)
{
    ScriptState* state = engine.CreateState();
    Check(state != nullptr && state->GetLuaState() != nullptr);
    state->SetMemoryLimit(state->GetBytesInUse() + 4 * 1024 * 1024);
    state->SetInstructionLimit(200000);
    state->SetTimeLimit(250000);
    state->SetNativeObjectLimit(2000);
    return state;
}

} // namespace fuzzsupport
