// Stepping through 200 candidates inside the staleness window, beside the same steps with the
// candidate list rebuilt (queried and sorted) before every one.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/client/ui/targeting/NearbyTargetCycler.h"

namespace targetcycler_bench {

class BenchWorld final : public TargetingServices {
public:
    BenchWorld()
    {
        for (std::uint32_t i = 0; i < 200; ++i)
            around.push_back({static_cast<float>((i * 7919u) % 200u) * 0.2f, 0x70000000u + i});
    }
    double Now() override { return now; }
    void QueryNearby(float, std::vector<TargetCandidate>& out) override { out.insert(out.end(), around.begin(), around.end()); }
    // One candidate in three may not be targeted.
    bool IsLiveValidTarget(InstanceID id) override { return id % 3 != 0; }
    std::vector<TargetCandidate> around;
    double now = 10.0;
};

void Step(benchmark::State& state, bool rebuildEveryStep)
{
    BenchWorld world;
    TargetingServices* previous = SetTargetingServices(&world);
    NearbyTargetCycler cycler;
    cycler.NearestTarget();
    for (auto _ : state) {
        // Inside the window the list is kept; a target set from elsewhere makes the step rebuild.
        if (rebuildEveryStep) cycler.OnTargetValue(cycler.GetCurrent() + 1);
        benchmark::DoNotOptimize(cycler.StepTarget(1));
    }
    SetTargetingServices(previous);
}

void BM_NearbyTargetStepKeptList(benchmark::State& state)
{
    Step(state, false);
}
void BM_NearbyTargetStepRebuiltList(benchmark::State& state)
{
    Step(state, true);
}
BENCHMARK(BM_NearbyTargetStepKeptList);
BENCHMARK(BM_NearbyTargetStepRebuiltList);

} // namespace targetcycler_bench
