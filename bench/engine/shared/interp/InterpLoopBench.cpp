// The execution loop on an arithmetic loop and a call-heavy loop, with and without the bounds
// checks it adds for outside input, and Lua 5.1 running the same loops in the same run; a
// collection; opening plus closing a call. Counters give instructions (and loop iterations)
// per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/object/GuidSequence.h"
#include "core/object/GuidText.h"
#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ReferenceTable.h"

#ifdef QORIN_BENCH_LUA
#include <lua.hpp>
#endif

RunStatus InterpRunLoopUnchecked(InterpCallContext* work); // UncheckedLoop.cpp

namespace {

constexpr std::int32_t kLoopCount = 100000;

struct Emitter {
    std::vector<std::uint32_t> words;
    std::uint32_t Here() const { return static_cast<std::uint32_t>(words.size() * 4); }
    Emitter& Op(std::uint32_t op, std::uint32_t imm = 0, std::uint32_t tag = 0)
    {
        words.push_back(op | (tag << 8) | (imm << 16));
        return *this;
    }
    Emitter& Word(std::uint32_t w)
    {
        words.push_back(w);
        return *this;
    }
    // A branch back to target (offsets count from the word after the instruction word).
    Emitter& BranchTo(std::uint32_t op, std::uint32_t target)
    {
        const auto delta = static_cast<std::int32_t>(target) - static_cast<std::int32_t>(Here() + 4);
        return Op(op, static_cast<std::uint16_t>(delta));
    }
};

struct Loops {
    std::uint32_t arithmetic = 0;
    std::uint32_t calls = 0;
    double arithmeticInstructions = 0;
    double callInstructions = 0;
};

Loops g_loops;
std::vector<std::uint8_t> g_imageBytes;
ScriptImage g_image;

// arithmetic: sum = 0; i = 0; do { sum = sum + i * 3 + 1; i = i + 1 } while (i < n); return sum
// calls:      f(x) = x + 1;  i = 0; do { i = f(i) } while (i < n); return i
void StartOnce()
{
    if (InterpIsRunning()) {
        return;
    }
    Emitter e;
    g_loops.arithmetic = e.Here();
    e.Op(16).Word(16).Op(5).Op(171).Op(5).Op(172);
    const std::uint32_t top = e.Here();
    e.Op(157).Op(158).Op(3, 3, 2).Op(27).Op(23).Op(7).Op(23).Op(171); // sum = sum + i * 3 + 1
    e.Op(158).Op(35).Op(172);                                         // i = i + 1
    e.Op(158).Op(1, 0, 2).Word(kLoopCount).BranchTo(206, top);        // back while i < n
    e.Op(157).Op(17);
    g_loops.arithmeticInstructions = 5 + 14.0 * kLoopCount + 2;

    const std::uint32_t f = e.Here();
    e.Op(16).Word(8u << 16).Op(69).Op(35).Op(17);
    g_loops.calls = e.Here();
    e.Op(16).Word(8).Op(5).Op(171);
    const std::uint32_t callTop = e.Here();
    e.Op(157).Op(22).Word(f).Op(171);
    e.Op(157).Op(1, 0, 2).Word(kLoopCount).BranchTo(206, callTop);
    e.Op(157).Op(17);
    g_loops.callInstructions = 3 + 10.0 * kLoopCount + 2;

    auto u32 = [](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            g_imageBytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    u32(0x1A015342);
    u32(38);
    u32(0);
    u32(0xFEDC1234);
    u32(1);
    u32(static_cast<std::uint32_t>(4 + e.words.size() * 4));
    u32(static_cast<std::uint32_t>(e.words.size() * 4));
    for (const std::uint32_t w : e.words) {
        u32(w);
    }
    u32(0x1A015342);
    MemoryArchive archive(BufferSlice(g_imageBytes.data(), static_cast<std::uint32_t>(g_imageBytes.size())));
    g_image.Read(archive);
    InterpStartupOptions options;
    options.tableEntries = 1u << 20;
    InterpStartup(g_image, options);
}

// The offsets and counts are read after the program is built: the first benchmark to run would
// otherwise run the code at offset 0 (the arithmetic loop) whatever it measures.
void RunLoop(benchmark::State& state, const std::uint32_t& offsetAfterStart, const double& instructionsAfterStart,
             bool checked)
{
    StartOnce();
    const std::uint32_t offset = offsetAfterStart;
    const double instructions = instructionsAfterStart;
    interp_internal::SetRunLoop(checked ? nullptr : &InterpRunLoopUnchecked);
    for (auto _ : state) {
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        const RunStatus status = InterpRunByOffset(call, offset);
        benchmark::DoNotOptimize(call->base->values[0].value);
        if (status != RunStatus::Finished) {
            state.SkipWithError("the loop did not finish");
        }
        InterpCloseCall(status, call);
    }
    interp_internal::SetRunLoop(nullptr);
    state.counters["instructions/s"] =
        benchmark::Counter(instructions * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["loops/s"] =
        benchmark::Counter(double(kLoopCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArithmeticLoopChecked(benchmark::State& s)
{
    RunLoop(s, g_loops.arithmetic, g_loops.arithmeticInstructions, true);
}
void BM_ArithmeticLoopUnchecked(benchmark::State& s)
{
    RunLoop(s, g_loops.arithmetic, g_loops.arithmeticInstructions, false);
}
void BM_CallLoopChecked(benchmark::State& s)
{
    RunLoop(s, g_loops.calls, g_loops.callInstructions, true);
}
void BM_CallLoopUnchecked(benchmark::State& s)
{
    RunLoop(s, g_loops.calls, g_loops.callInstructions, false);
}
BENCHMARK(BM_ArithmeticLoopChecked);
BENCHMARK(BM_ArithmeticLoopUnchecked);
BENCHMARK(BM_CallLoopChecked);
BENCHMARK(BM_CallLoopUnchecked);

#ifdef QORIN_BENCH_LUA
void RunLua(benchmark::State& state, const char* source)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, source) != 0) {
        state.SkipWithError("the Lua loop does not compile");
        lua_close(L);
        return;
    }
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pushinteger(L, kLoopCount);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError("the Lua loop failed");
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
    state.counters["loops/s"] =
        benchmark::Counter(double(kLoopCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArithmeticLoopLua(benchmark::State& s)
{
    RunLua(s, "local n = ... local sum, i = 0, 0 repeat sum = sum + i * 3 + 1 i = i + 1 until i >= n return sum");
}
void BM_CallLoopLua(benchmark::State& s)
{
    RunLua(s, "local n = ... local function f(x) return x + 1 end local i = 0 repeat i = f(i) until i >= n return i");
}
BENCHMARK(BM_ArithmeticLoopLua);
BENCHMARK(BM_CallLoopLua);
#endif

// A collection over a graph of live objects kept by global roots (mark time per live object).
void BM_CollectLiveObjects(benchmark::State& state)
{
    StartOnce();
    ReferenceTable& table = ReferenceTable::Instance();
    std::vector<ScriptHandle> roots;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const ScriptHandle h = table.Add(InterpCreateScriptObject(nullptr, nullptr));
        table.AddGlobalRoot(h);
        roots.push_back(h);
    }
    table.SetGrowthEnabled(false);
    for (auto _ : state) {
        table.Collect();
    }
    table.SetGrowthEnabled(true);
    for (const ScriptHandle h : roots) {
        table.ReleaseGlobalRoot(h);
    }
    state.counters["objects/s"] = benchmark::Counter(double(state.range(0)) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollectLiveObjects)->Arg(1000)->Arg(100000);

void BM_AddObject(benchmark::State& state)
{
    StartOnce();
    ReferenceTable& table = ReferenceTable::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Add(InterpCreateScriptObject(nullptr, nullptr)));
    }
}
BENCHMARK(BM_AddObject);

void BM_OpenAndCloseCall(benchmark::State& state)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    for (auto _ : state) {
        InterpCallContext* call = InterpOpenCall(runtime);
        benchmark::DoNotOptimize(call);
        InterpCloseCall(RunStatus::Finished, call);
    }
}
BENCHMARK(BM_OpenAndCloseCall);

// Finding an open call by its id, as a completion or a resume from a peer does: one opened
// just before, and one opened before many calls that came and went since.
void FindCallById(benchmark::State& state, int callsBetween)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    InterpCallContext* call = InterpOpenCall(runtime);
    for (int i = 0; i < callsBetween; ++i) {
        InterpCloseCall(RunStatus::Finished, InterpOpenCall(runtime));
    }
    const InterpCallId id = call->base->callId;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindCallContext(id));
    }
    InterpCloseCall(RunStatus::Finished, call);
}
void BM_FindRecentCall(benchmark::State& s)
{
    FindCallById(s, 0);
}
void BM_FindOlderCall(benchmark::State& s)
{
    FindCallById(s, 1000);
}
BENCHMARK(BM_FindRecentCall);
BENCHMARK(BM_FindOlderCall);

// A fresh GUID from the system's random source, as call ids were once drawn.
void BM_CallIdGuid(benchmark::State& state)
{
    GUID guid;
    for (auto _ : state) {
        CreateGuid(&guid);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_CallIdGuid);

// What the core draws per call instead: the sequence seeded once from the system's random
// source.
void BM_CallIdSequence(benchmark::State& state)
{
    GuidSequence ids;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ids.Next());
    }
}
BENCHMARK(BM_CallIdSequence);

} // namespace
