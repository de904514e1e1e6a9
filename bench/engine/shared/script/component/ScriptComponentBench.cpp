// One update of an entity's script component with 100 ticking runs against 100 plain virtual
// calls of the same tickers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/script/component/ScriptComponent.h"

namespace {

// Times one component update that reaches a ticker through each of its runs, then the same tickers
// called straight from a list. The setup has to register each run with the component, and the
// teardown ends the runs before the component they were created with is released.
constexpr int kRuns = 100;

class SumTicker final : public RunningScriptTicker {
public:
    void Tick(double time) override { sum += time; }
    double sum = 0.0;
};

void ComponentUpdateWith100TickingRuns(benchmark::State& state)
{
    auto* component = new ScriptComponent();
    std::vector<RunningScript*> runs;
    std::vector<SumTicker*> tickers;
    for (int i = 0; i < kRuns; ++i) {
        RunningScript* run = RunningScript::Create(component, 0x40);
        auto* ticker = new SumTicker();
        run->AddTicker(ticker);
        component->RegisterForUpdates(run);
        runs.push_back(run);
        tickers.push_back(ticker);
    }
    // Runs that were not ticking would make the update look far too cheap, so the benchmark
    // reports an error instead of a time.
    if (component->TickingCount() != kRuns) state.SkipWithError("the runs are not ticking");
    for (auto _ : state)
        component->Update(0.016f);
    component->OnEntityDestruction(nullptr, 0);
    for (RunningScript* run : runs) {
        run->Stop(0);
        run->Release();
    }
    for (SumTicker* ticker : tickers)
        ticker->Release();
    component->Release();
}
BENCHMARK(ComponentUpdateWith100TickingRuns);

void HundredVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<RunningScriptTicker, void (*)(RunningScriptTicker*)>> tickers;
    // The tickers are reference counted, so the deleter calls Release in place of delete.
    for (int i = 0; i < kRuns; ++i)
        tickers.emplace_back(new SumTicker(), [](RunningScriptTicker* t) { t->Release(); });
    double time = 0.0;
    for (auto _ : state) {
        time += 0.016;
        for (auto& ticker : tickers)
            ticker->Tick(time);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(HundredVirtualCalls);

} // namespace
