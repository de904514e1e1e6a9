// The round trip of the most called stub (InvokeScript_09E7_000C: no arguments, a bool; the
// game UI asks it while it builds panels) into a trivial script function that returns 1,
// against the same open, call by id, pop and close written out by hand on the interpreter.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "support/script/ScriptAssembler.h"

namespace script_stub_bench {

constexpr ScriptCallId kCall = game_script_calls::kInvokeScript_09E7_000C;

struct Program {
    testsupport::ScriptAssembler as;
    ScriptImage image;
};

// Class 0x09E7 exports function 0x0C: return 1.
bool Start(Program& p)
{
    const std::uint32_t f = p.as.Here();
    p.as.Enter(0, 0).PushInt(1).Op(17);
    std::vector<std::int16_t> exports(kCall & 0xFFFF, -1);
    exports.push_back(0);
    p.as.SetClass(kCall >> 16, {static_cast<std::int16_t>(kCall >> 16), {}, {}, {f}, exports});
    if (!p.as.Load(p.image)) return false;
    InterpStartupOptions options;
    // The stub must reach the function: a run that failed would measure nothing.
    return InterpStartup(p.image, options) && InvokeScript_09E7_000C();
}

void Stop()
{
    InterpShutdown();
    TypeRegistry::Shutdown();
}

void BM_GeneratedStub(benchmark::State& state)
{
    Program program;
    if (!Start(program)) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(InvokeScript_09E7_000C());
    Stop();
}
BENCHMARK(BM_GeneratedStub);

void BM_HandWrittenSequence(benchmark::State& state)
{
    Program program;
    if (!Start(program)) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    for (auto _ : state) {
        bool result = false;
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        if (call != nullptr) {
            const RunStatus status = InterpCallById(call, kCall);
            if (status == RunStatus::Finished) result = (--call->sp)->value != 0;
            InterpCloseCall(status == RunStatus::Failed ? RunStatus::Failed : RunStatus::Finished, call);
        }
        benchmark::DoNotOptimize(result);
    }
    Stop();
}
BENCHMARK(BM_HandWrittenSequence);

} // namespace script_stub_bench
