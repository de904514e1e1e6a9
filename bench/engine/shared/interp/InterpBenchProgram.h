// Hand-written bytecode for the execution loop's benchmarks: an emitter of instruction words
// and branches, the start of the interpreter over a program image holding those words as its
// one code block, and the run of a loop's Lua 5.1 twin.
#pragma once

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#ifdef QORIN_BENCH_LUA
#include <lua.hpp>
#endif

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/Interpreter.h"

namespace interpbench {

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
    // A branch forward to a place not yet emitted: its word, for Land.
    std::size_t BranchAhead(std::uint32_t op)
    {
        Op(op);
        return words.size() - 1;
    }
    // The branch at `at` lands here.
    void Land(std::size_t at)
    {
        const auto delta = static_cast<std::int32_t>(Here()) - static_cast<std::int32_t>((at + 1) * 4);
        words[at] = (words[at] & 0xFFFFu) | (std::uint32_t{static_cast<std::uint16_t>(delta)} << 16);
    }
};

// Starts the interpreter over an image whose one code block is `words` (kept for the process:
// the interpreter runs from the image it was started with).
inline void StartInterpreterWith(const std::vector<std::uint32_t>& words)
{
    static std::vector<std::uint8_t> bytes;
    static ScriptImage image;
    auto u32 = [](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    bytes.clear();
    u32(0x1A015342);
    u32(38);
    u32(0);
    u32(0xFEDC1234);
    u32(1);
    u32(static_cast<std::uint32_t>(4 + words.size() * 4));
    u32(static_cast<std::uint32_t>(words.size() * 4));
    for (const std::uint32_t w : words)
        u32(w);
    u32(0x1A015342);
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    image.Read(archive);
    InterpStartupOptions options;
    options.tableEntries = 1u << 20;
    InterpStartup(image, options);
}

#ifdef QORIN_BENCH_LUA
// Runs a Lua chunk once an iteration with `argument` as its one argument (its loop's bound);
// "loops/s" counts `passes` a run.
inline void RunLuaTwin(benchmark::State& state, const char* source, std::int32_t argument, double passes)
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
        lua_pushinteger(L, argument);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError("the Lua loop failed");
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
    state.counters["loops/s"] =
        benchmark::Counter(passes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
#endif

} // namespace interpbench
