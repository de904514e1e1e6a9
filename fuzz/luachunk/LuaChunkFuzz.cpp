// Plug-in source text: loaded as text only and run in a protected call in a state with a memory
// and an instruction limit, so neither a precompiled chunk, a runaway loop nor a growing table
// gets past the runtime. The stack is back where it was after every input.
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
    if (size > 0 && data[0] == LUA_SIGNATURE[0])
        fuzzsupport::Check(!state->LoadText(reinterpret_cast<const char*>(data), size, "=fuzz"));
    else if (state->LoadText(reinterpret_cast<const char*>(data), size, "=fuzz"))
        state->GetStack()->ProtectedCall(0, 0, true);
    fuzzsupport::Check(lua_gettop(L) == top);
    state->Release();
    return 0;
}
