// The round trips of three stubs the game UI calls while it fills panels, in one run: a status
// stub with one integer (InvokeScript_010C_0001), a text lookup that passes a StringInfo by
// reference and copies it back (InvokeScript_010C_000F), and a panel fill that passes four
// integers and a GameInfoBlock by reference (InvokeScript_0125_0006). Each script function
// returns 1 at once, so the figures are the stubs' own cost: what a by-reference object adds
// over a plain scalar call.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "support/script/ScriptAssembler.h"

namespace stub_round_trip_bench {

constexpr ScriptCallId kStatus = game_script_calls::kInvokeScript_010C_0001;
constexpr ScriptCallId kText = game_script_calls::kInvokeScript_010C_000F;
constexpr ScriptCallId kPanel = game_script_calls::kInvokeScript_0125_0006;

struct Program {
    testsupport::ScriptAssembler as;
    ScriptImage image;
};

std::vector<std::int16_t> Exports(std::initializer_list<std::pair<std::uint32_t, std::int16_t>> functions)
{
    std::vector<std::int16_t> exports;
    for (const auto& [function, method] : functions) {
        if (exports.size() <= function) exports.resize(function + 1, -1);
        exports[function] = method;
    }
    return exports;
}

// Every exported function returns 1.
bool Start(Program& p)
{
    const std::uint32_t f = p.as.Here();
    p.as.Enter(0, 0).PushInt(1).Op(17);
    p.as.SetClass(
        kStatus >> 16,
        {static_cast<std::int16_t>(kStatus >> 16), {}, {}, {f}, Exports({{kStatus & 0xFFFF, 0}, {kText & 0xFFFF, 0}})});
    p.as.SetClass(kPanel >> 16,
                  {static_cast<std::int16_t>(kPanel >> 16), {}, {}, {f}, Exports({{kPanel & 0xFFFF, 0}})});
    if (!p.as.Load(p.image)) return false;
    RegisterGameValueDescriptors();
    InterpStartupOptions options;
    if (!InterpStartup(p.image, options)) return false;
    // Each stub must reach its function: a run that failed would measure nothing.
    StringInfo text;
    GameInfoBlock block;
    return InvokeScript_010C_0001(1) == RunStatus::Finished && InvokeScript_010C_000F(0x10000330, text) &&
           InvokeScript_0125_0006(1, 2, 3, 4, block) == RunStatus::Finished;
}

void Stop()
{
    InterpShutdown();
    TypeRegistry::Shutdown();
}

template <class Call> void Run(benchmark::State& state, Call call)
{
    Program program;
    if (!Start(program)) {
        state.SkipWithError("interpreter did not start or a stub missed its function");
        return;
    }
    for (auto _ : state)
        call();
    Stop();
}

void BM_StatusStubOneInteger(benchmark::State& state)
{
    Run(state, [] { benchmark::DoNotOptimize(InvokeScript_010C_0001(7)); });
}
BENCHMARK(BM_StatusStubOneInteger);

void BM_TextStubStringInfoByReference(benchmark::State& state)
{
    StringInfo text;
    Run(state, [&text] { benchmark::DoNotOptimize(InvokeScript_010C_000F(0x10000330, text)); });
}
BENCHMARK(BM_TextStubStringInfoByReference);

void BM_PanelStubGameInfoBlockByReference(benchmark::State& state)
{
    GameInfoBlock block;
    Run(state, [&block] { benchmark::DoNotOptimize(InvokeScript_0125_0006(1, 2, 3, 4, block)); });
}
BENCHMARK(BM_PanelStubGameInfoBlockByReference);

} // namespace stub_round_trip_bench
