// ".plugindata" text: read back by running it with an empty environment in a limited state; a
// value that reads back is written again, and the writer's text reads back to text of its form.
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PluginFuzzState.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/TableTextWriter.h"

extern "C" int QORIN_FUZZ_ENTRY(plugindata)(const uint8_t* data, size_t size)
{
    ScriptEngine engine;
    ScriptState* state = fuzzsupport::CreateLimitedScriptState(engine);
    lua_State* L = state->GetLuaState();
    const int top = lua_gettop(L);
    {
        LuaRef value;
        RefString first;
        if (LoadDataText(state, reinterpret_cast<const char*>(data), size, value) && SerializeDataText(value, first)) {
            // The writer's own text always reads back; from the second writing on (shared tables
            // written once are gone by then) the text keeps its length.
            LuaRef again;
            RefString second;
            if (LoadDataText(state, first.CStr(), first.Length(), again) && SerializeDataText(again, second)) {
                LuaRef third;
                RefString last;
                fuzzsupport::Check(LoadDataText(state, second.CStr(), second.Length(), third));
                fuzzsupport::Check(SerializeDataText(third, last));
                fuzzsupport::Check(last.Length() == second.Length());
            }
        }
    }
    fuzzsupport::Check(lua_gettop(L) == top);
    state->Release();
    return 0;
}
