// The plug-in runtime's hot paths, each beside the plainer way it replaces: a script calling a
// native closure against a plain C function, LuaRef copies against raw registry references, the
// checked block and class walk against a direct pointer read, the data writer's growth, resolving
// through a class chain against the exact class, and pushing a bound object against a new one.
#include <cstdint>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/TableTextWriter.h"

namespace {

// Does the same addition as BenchCFunction, so the two timings differ only in how the call arrives
// and how its argument is read. The return value is the number of results left on the Lua stack,
// so it has to match the single push.
std::int32_t BenchNative(CallFrame* frame)
{
    lua_pushnumber(frame->GetLuaState(), frame->Arg(0).ToNumber() + 1);
    return 1;
}

int BenchCFunction(lua_State* L)
{
    lua_pushnumber(L, lua_tonumber(L, 1) + 1);
    return 1;
}

// The function under test comes in as the chunk's argument and is kept in a local, so no global
// lookup is timed. Each call takes the previous call's result: n starts at 0, gains 1 per call and
// ends at 1000000.
constexpr const char* kCallLoop = "local f = ... local n = 0 for i = 1, 1000000 do n = f(n) end return n";

void RunCallLoop(benchmark::State& bench, bool closure)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    for (auto _ : bench) {
        // lua_call consumes the chunk and its argument, so both are pushed afresh in each pass.
        // Compiling the chunk is therefore timed on both sides, spread over a million calls.
        luaL_loadstring(L, kCallLoop);
        if (closure)
            LuaValue(NativeClosure(&BenchNative)).Push(L);
        else
            lua_pushcfunction(L, &BenchCFunction);
        // The call is unprotected: an error raised in the loop would reach Lua's panic handler
        // instead of returning here. It leaves one result, which the pop below removes, so the
        // stack is level between passes.
        lua_call(L, 1, 1);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state->Release();
}

void BM_ScriptCallsNativeClosure(benchmark::State& bench)
{
    RunCallLoop(bench, true);
}
void BM_ScriptCallsPlainCFunction(benchmark::State& bench)
{
    RunCallLoop(bench, false);
}
BENCHMARK(BM_ScriptCallsNativeClosure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptCallsPlainCFunction)->Unit(benchmark::kMillisecond);

constexpr int kRefCount = 100000;

void BM_LuaRefCopyPushRelease(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    LuaRef table = state->NewTable();
    for (auto _ : bench) {
        for (int i = 0; i < kRefCount; ++i) {
            // The copy lives for one round only, so its destructor runs inside the timed loop and
            // is part of the measured cost.
            LuaRef copy = table;
            copy.PushSelf();
            lua_pop(L, 1);
        }
    }
    // Released by hand because the local's destructor would run only at the end of the function,
    // after the state has been given up.
    table.Release();
    state->Release();
}

void BM_RawRegistryRefPushUnref(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    lua_newtable(L);
    const int table = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : bench) {
        for (int i = 0; i < kRefCount; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, table);
            // luaL_ref pops the value it stores, so the table is pushed again beforehand for it to
            // consume. Freeing the slot at the end of the round lets the next round reuse it, and
            // the registry does not grow over the 100,000 rounds.
            const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pop(L, 1);
            luaL_unref(L, LUA_REGISTRYINDEX, ref);
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, table);
    state->Release();
}
BENCHMARK(BM_LuaRefCopyPushRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRegistryRefPushUnref)->Unit(benchmark::kMillisecond);

// Reports the last key of the chain used here, the same key as BenchLeafClass, so a walk up to
// 0x7F000001 has the full length.
struct BenchObject final : LuaObject {
    std::uint32_t GetClassKey() const override { return 0x7F000006; }
};

void BM_CheckedBlockAndClassChain(benchmark::State& bench)
{
    // Links each key to the one below it, 0x7F000002 to 0x7F000001 and so on up to 0x7F000006,
    // which gives five links between the object's key and the one asked for in the loop.
    for (std::uint32_t key = 0x7F000002; key <= 0x7F000006; ++key) RegisterClassBase(key, key - 1);
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    auto* object = new BenchObject();
    PushScriptObjectBlock(L, object, 0x7F000006, &ReleaseScriptObject<0x7F000001>);
    // The creating reference goes before the loop, which reads only the block's fields and never
    // the object itself. The block stays on top of the stack until the final pop, which keeps it
    // from being collected and makes index -1 right.
    object->Release();
    for (auto _ : bench) {
        ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
        const bool derived = block != nullptr && IsDerivedClass(block->classKey, 0x7F000001);
        benchmark::DoNotOptimize(derived ? block->object : nullptr);
    }
    lua_pop(L, 1);
    state->Release();
}

void BM_DirectBlockPointerRead(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    auto* object = new BenchObject();
    PushScriptObjectBlock(L, object, 0x7F000006, &ReleaseScriptObject<0x7F000001>);
    object->Release();
    for (auto _ : bench) {
        // The cast has no check of any kind and holds only because this function pushed the block
        // itself.
        auto* block = static_cast<ScriptObjectBlock*>(lua_touserdata(L, -1));
        benchmark::DoNotOptimize(block->object);
    }
    lua_pop(L, 1);
    state->Release();
}
BENCHMARK(BM_CheckedBlockAndClassChain);
BENCHMARK(BM_DirectBlockPointerRead);

void BM_DataWriter(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    const int entries = static_cast<int>(bench.range(0));
    // The array part is sized up front and filled from index 1 without gaps. The values run 0.5,
    // 1, 1.5 and so on, so half of them have a fractional part to write.
    lua_createtable(L, entries, 0);
    for (int i = 1; i <= entries; ++i) {
        lua_pushnumber(L, i * 0.5);
        lua_rawseti(L, -2, i);
    }
    LuaRef table = state->GetStack()->PopRef();
    for (auto _ : bench) {
        // A new string for each pass, so growth from empty is measured every time and not just in
        // the first pass.
        RefString text;
        SerializeDataText(table, text);
        benchmark::DoNotOptimize(text.Length());
    }
    // Gives the entry count to the linear fit requested at registration; the two sizes lie a
    // factor of ten apart.
    bench.SetComplexityN(entries);
    table.Release();
    state->Release();
}
BENCHMARK(BM_DataWriter)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Used only as a template argument that carries the key. It has no data, and a pointer resolved to
// this type is handed to DoNotOptimize and never read through.
struct BenchTopClass {
    static constexpr std::uint32_t kKey = 0x7F000001;
};
struct BenchLeafClass {
    static constexpr std::uint32_t kKey = 0x7F000006;
};

// A state with the chain 0x7F000001 <- ... <- 0x7F000006 registered as class tables.
ScriptState* NewChainState(ScriptEngine& engine)
{
    // Keys are taken in ascending order so that each class table is registered with the table made
    // just before it as its base. The first key gets an empty base and no parent link. The caller
    // has to release the returned state.
    ScriptState* state = engine.CreateState();
    LuaRef base;
    for (std::uint32_t key = 0x7F000001; key <= 0x7F000006; ++key) {
        if (key > 0x7F000001) RegisterClassBase(key, key - 1);
        LuaRef table = state->NewTable();
        RegisterClassTable(key, table, base);
        base = table;
    }
    return state;
}

// Resolving a leaf-class object as its fifth base against as its own class.
void RunResolve(benchmark::State& bench, bool throughChain)
{
    ScriptEngine engine;
    ScriptState* state = NewChainState(engine);
    auto* object = new BenchObject();
    {
        // The inner block ends this reference's life before the object and the state are released
        // below it.
        const LuaRef scriptObject = PushNativeObject<BenchLeafClass>(state, object);
        for (auto _ : bench)
            benchmark::DoNotOptimize(throughChain ? GetNativeImplementation<BenchTopClass>(scriptObject)
                                                  : GetNativeImplementation<BenchLeafClass>(scriptObject));
    }
    object->Release();
    state->Release();
}

void BM_ResolveFiveClassesBelow(benchmark::State& bench)
{
    RunResolve(bench, true);
}

void BM_ResolveExactClass(benchmark::State& bench)
{
    RunResolve(bench, false);
}

// Pushing an object whose script object lives against pushing one that has none yet.
void BM_PushBoundObject(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = NewChainState(engine);
    auto* object = new BenchObject();
    {
        // Held across the loop so that the script object stays alive and each push finds the
        // object already bound.
        const LuaRef held = PushNativeObject<BenchLeafClass>(state, object);
        for (auto _ : bench) benchmark::DoNotOptimize(PushNativeObject<BenchLeafClass>(state, object));
    }
    object->Release();
    state->Release();
}

void BM_PushNewObject(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = NewChainState(engine);
    lua_State* L = state->GetLuaState();
    auto* object = new BenchObject();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(PushNativeObject<BenchLeafClass>(state, object));
        // Unbound again, as a collected script object leaves it.
        object->DetachScriptObject();
        // The full collection clears the script object dropped in this pass, so garbage does not
        // pile up, and its cost stays out of the timing. The detach above is still timed.
        bench.PauseTiming();
        lua_gc(L, LUA_GCCOLLECT, 0);
        bench.ResumeTiming();
    }
    object->Release();
    state->Release();
}

} // namespace

BENCHMARK(BM_ResolveFiveClassesBelow);
BENCHMARK(BM_ResolveExactClass);
BENCHMARK(BM_PushBoundObject);
// The count is fixed because the library otherwise chooses it from measured time, which leaves out
// the paused collections; the real running time would be far longer.
BENCHMARK(BM_PushNewObject)->Iterations(20000);

namespace {

// An event with a function handler against a bare protected call of the same function.
void BM_FireScriptEventFunctionHandler(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = NewChainState(engine);
    lua_State* L = state->GetLuaState();
    auto* object = new BenchObject();
    {
        const LuaRef scriptObject = PushNativeObject<BenchLeafClass>(state, object);
        // The handler is stored on the script object itself, so that object is held until the loop
        // is done.
        luaL_loadstring(L, "local o = ... o.Tick = function(self, args) end");
        scriptObject.Push(L);
        lua_pcall(L, 1, 0, 0);
        const RefString name("Tick");
        const LuaRef args = state->NewTable();
        for (auto _ : bench) benchmark::DoNotOptimize(FireScriptEvent(name, object->GetWeakSelf(), args));
    }
    object->Release();
    state->Release();
}

void BM_BarePcallOfTheHandler(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    luaL_loadstring(L, "return function(self, args) end");
    lua_pcall(L, 0, 1, 0);
    // The two tables stand in for self and args. From here the stack holds the handler at -3, self
    // at -2 and args at -1.
    lua_newtable(L);
    lua_newtable(L);
    for (auto _ : bench) {
        // Each push moves everything down by one, so the same index -3 copies the handler, then
        // self, then args. The call consumes the three copies and the originals remain for the
        // next pass.
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
    lua_pop(L, 3);
    state->Release();
}

} // namespace

BENCHMARK(BM_FireScriptEventFunctionHandler);
BENCHMARK(BM_BarePcallOfTheHandler);
