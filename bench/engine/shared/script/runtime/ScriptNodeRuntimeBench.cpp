// The node run-time's hot paths, each beside its plain alternative where there is one:
//   - dropping repeats from 1,000 evaluated entity ids, against sort and unique;
//   - stopping the root of a 1,000-instance tree (ten children of ten children of ten).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

// Times the removal of repeated ids and the stopping of a large instance tree. The ids come from a
// generator with a fixed seed, so both removal methods work on identical input; the benchmark
// argument sets how many different values can occur. With 50, each value appears about 20 times;
// with 1000, roughly a third of the entries are repeats. The tree benchmark rebuilds its tree for
// each pass, because a stopped tree cannot be measured again, and keeps that work off the clock.
std::vector<InstanceID> Ids(std::uint32_t distinct)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<InstanceID> pick(1, distinct);
    std::vector<InstanceID> ids(1000);
    for (InstanceID& id : ids)
        id = pick(random);
    return ids;
}

// Runs the de-duplication on a fresh copy of the evaluated ids in every iteration.
template <class Dedupe> void RunDedupe(benchmark::State& state, Dedupe dedupe)
{
    const std::vector<InstanceID> source = Ids(static_cast<std::uint32_t>(state.range(0)));
    Buffer<InstanceID> ids;
    for (auto _ : state) {
        // The removal works in place, so the buffer is refilled from source; otherwise the second
        // pass would find no repeats. Both methods pay the same cost for the refill.
        ids.Resize(0);
        for (const InstanceID id : source)
            ids.Add(id);
        dedupe(ids);
        benchmark::DoNotOptimize(ids.Count());
    }
}

void BM_RemoveDuplicateIds(benchmark::State& state)
{
    RunDedupe(state, [](Buffer<InstanceID>& ids) { RemoveDuplicateIds(ids); });
}

void BM_SortAndUnique(benchmark::State& state)
{
    RunDedupe(state, [](Buffer<InstanceID>& ids) {
        std::sort(ids.begin(), ids.end());
        // std::unique only drops equal neighbours, hence the sort before it, and it does not
        // shorten the buffer: 3, 3, 5 leaves two ids in front, and Resize cuts off the rest.
        ids.Resize(static_cast<std::uint32_t>(std::unique(ids.begin(), ids.end()) - ids.begin()));
    });
}

struct NullHost : ScriptNodeHost {
    // The counts are fixed and never reach zero, so the host can live on the stack.
    std::int32_t AddRef() override { return 2; }
    std::int32_t Release() override { return 1; }
    void RegisterInstance(ScriptNodeInstance*) override {}
    void Schedule(ScriptNodeInstance*) override {}
    void Unschedule(ScriptNodeInstance*) override {}
    void ReleaseClaim(std::uint32_t) override {}
    void OnInstanceStopped(std::int32_t&, ScriptNodeInstance*, std::uint32_t) override {}
    void OnInstanceDestroyed(ScriptNodeInstance*) override {}
};

void BM_StopTreeOf1000(benchmark::State& state)
{
    NullHost host;
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    const ScriptNodeContext context(nullptr, 0, nullptr, &host);
    for (auto _ : state) {
        state.PauseTiming();
        // Holds the creating reference of each instance, so that the final releases can be made
        // while the clock is paused.
        std::vector<ScriptNodeInstance*> all;
        auto* root = new ScriptNodeInstance(run, context);
        all.push_back(root);
        for (int a = 0; a < 10; ++a) {
            auto* x = new ScriptNodeInstance(run, context);
            root->AddChild(x);
            all.push_back(x);
            for (int b = 0; b < 10; ++b) {
                auto* y = new ScriptNodeInstance(run, context);
                x->AddChild(y);
                all.push_back(y);
                // Nine leaves under each of the 100 middle nodes make 1 + 10 + 100 + 900 = 1,011
                // instances, the figure used for the items processed.
                for (int c = 0; c < 9; ++c) {
                    auto* z = new ScriptNodeInstance(run, context);
                    y->AddChild(z);
                    all.push_back(z);
                }
            }
        }
        state.ResumeTiming();
        std::int32_t result = 0;
        root->Stop(&result, 0);
        state.PauseTiming();
        for (ScriptNodeInstance* instance : all)
            instance->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1011);
}

} // namespace

BENCHMARK(BM_RemoveDuplicateIds)->Arg(1000)->Arg(50);
BENCHMARK(BM_SortAndUnique)->Arg(1000)->Arg(50);
BENCHMARK(BM_StopTreeOf1000)->Unit(benchmark::kMicrosecond);
