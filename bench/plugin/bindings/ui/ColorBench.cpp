// What the ready-made colours cost every new script state: a state made and released with the
// Color class and its 141 colour objects, against the same with the bare Color class (its
// constructor only), and against the bare state.
#include <benchmark/benchmark.h>

#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginClassRegistrations.h"

namespace {

enum class ColorSetUp { None, BareClass, NamedColors };

void RunStates(benchmark::State& bench, ColorSetUp setUp)
{
    ScriptEngine engine;
    for (auto _ : bench) {
        ScriptState* state = engine.CreateState();
        {
            // The namespace's reference goes before its state.
            const LuaRef ns = state->NewTable();
            if (setUp == ColorSetUp::NamedColors)
                RegisterColorClass(state, ns);
            else if (setUp == ColorSetUp::BareClass)
                ns.Index(LuaValue("Color")).SetRef(RegisterConstructor<ColorClass>(state->NewTable(), LuaRef()));
            benchmark::DoNotOptimize(ns.Index(LuaValue("Color")).GetRef().IsTable());
        }
        state->Release();
    }
}

void BM_StateWithNamedColors(benchmark::State& bench)
{
    RunStates(bench, ColorSetUp::NamedColors);
}
void BM_StateWithBareColorClass(benchmark::State& bench)
{
    RunStates(bench, ColorSetUp::BareClass);
}
void BM_BareState(benchmark::State& bench)
{
    RunStates(bench, ColorSetUp::None);
}
BENCHMARK(BM_StateWithNamedColors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateWithBareColorClass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareState)->Unit(benchmark::kMicrosecond);

} // namespace
