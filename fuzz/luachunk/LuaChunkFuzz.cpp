// Plug-in source text: loaded as text only and run in a protected call in a state with a memory
// and an instruction limit, so neither a precompiled chunk, a runaway loop nor a growing table
// gets past the runtime. Like a plug-in's package it finds a "plugin" table, whose Load handler
// runs after it, and Morvane.Shell.WriteLine (which writes nothing). The collector's step and
// the close of the state run its finalizers, and the checked library functions (patterns,
// unpack, rep, collectgarbage) take its arguments. The stack is back where it was after every
// input.
#include <cstdint>

#include <lua.hpp>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PluginFuzzState.h"
#include "plugin/runtime/ScriptState.h"

extern "C" int QORIN_FUZZ_ENTRY(luachunk)(const uint8_t* data, size_t size)
{
    ScriptEngine engine;
    ScriptState* state = fuzzsupport::CreateLimitedScriptState(engine);
    lua_State* L = state->GetLuaState();
    const int top = lua_gettop(L);
    static const char kPrelude[] = "plugin = {} Morvane = { Shell = { WriteLine = function() end } }";
    fuzzsupport::Check(state->LoadText(kPrelude, sizeof kPrelude - 1, "=prelude") && state->GetStack()->ProtectedCall(0, 0, true));
    if (size > 0 && data[0] == LUA_SIGNATURE[0])
        fuzzsupport::Check(!state->LoadText(reinterpret_cast<const char*>(data), size, "=fuzz"));
    else if (state->LoadText(reinterpret_cast<const char*>(data), size, "=fuzz"))
        state->GetStack()->ProtectedCall(0, 0, true);
    static const char kLoad[] = "if type(plugin) == 'table' and type(plugin.Load) == 'function' then plugin.Load() end";
    if (state->LoadText(kLoad, sizeof kLoad - 1, "=load")) state->GetStack()->ProtectedCall(0, 0, true);
    for (int frame = 0; frame < 3; ++frame) state->StepGarbageCollector(20);
    fuzzsupport::Check(lua_gettop(L) == top);
    state->Release();
    return 0;
}
