// The plug-in benchmarks' loop: a Lua chunk compiled once and run once an iteration, its first
// result kept from the optimiser. A chunk that fails ends the benchmark with its error.
#pragma once

#include <benchmark/benchmark.h>
#include <lua.hpp>

inline void RunLuaChunkLoop(benchmark::State& bench, lua_State* L, const char* code)
{
    luaL_loadstring(L, code);
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : bench) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != 0) bench.SkipWithError(lua_tostring(L, -1));
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, chunk);
}
