// The core path of the plug-in API: a Lua loop of a million calls of an int getter through the
// trampoline, the shared thunk and the native, against a bare lua_CFunction that reads the same
// field from a light-userdata upvalue; a three-argument setter (int, bool, wide string) for the
// cost of conversion; and constructing an object of a constructible class against a bare
// setmetatable({}, C).
#include <cstdint>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "../../LuaChunkLoop.h"
#include "plugin/runtime/ScriptState.h"
#include "tests/plugin/bindings/glue/ThingClass.h"

namespace {

int BareGetInt(lua_State* L)
{
    const auto* native = static_cast<const gluetest::ThingNative*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushnumber(L, native->intValue);
    return 1;
}

struct BenchState {
    BenchState()
    {
        state = engine.CreateState();
        L = state->GetLuaState();
        gluetest::DefineTestClasses(state);
        luaL_dostring(L, "thing = T.Thing() thing:SetInt(7) Plain = {}");
        native = GetNativeImplementation<gluetest::ThingClass>(state->GetGlobals().Index(LuaValue("thing")).GetRef());
        lua_pushlightuserdata(L, native);
        lua_pushcclosure(L, &BareGetInt, 1);
        lua_setglobal(L, "bareGetInt");
    }
    ~BenchState()
    {
        luaL_dostring(L, "thing = nil T = nil collectgarbage()");
        state->Release();
    }
    void Loop(benchmark::State& bench, const char* code) { RunLuaChunkLoop(bench, L, code); }
    ScriptEngine engine;
    ScriptState* state = nullptr;
    lua_State* L = nullptr;
    gluetest::ThingNative* native = nullptr;
};

void BM_IntGetterThroughThunk(benchmark::State& bench)
{
    BenchState s;
    s.Loop(bench, "local t = thing local n = 0 for i = 1, 1000000 do n = n + t:GetInt() end return n");
}
void BM_IntGetterBareCFunction(benchmark::State& bench)
{
    BenchState s;
    s.Loop(bench, "local f = bareGetInt local n = 0 for i = 1, 1000000 do n = n + f() end return n");
}
void BM_ThreeArgumentSetterThroughThunk(benchmark::State& bench)
{
    BenchState s;
    s.Loop(bench, "local t = thing for i = 1, 1000000 do t:SetThree(i, true, 'text') end return 0");
}
void BM_ConstructorOfConstructibleClass(benchmark::State& bench)
{
    BenchState s;
    s.Loop(bench, "local C = T.Thing for i = 1, 100000 do local o = {} C.Constructor(o) end collectgarbage() return 0");
}
void BM_ConstructorBareSetmetatable(benchmark::State& bench)
{
    BenchState s;
    s.Loop(bench, "local C = Plain for i = 1, 100000 do local o = setmetatable({}, C) end collectgarbage() return 0");
}

BENCHMARK(BM_IntGetterThroughThunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntGetterBareCFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeArgumentSetterThroughThunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructorOfConstructibleClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructorBareSetmetatable)->Unit(benchmark::kMillisecond);

} // namespace
