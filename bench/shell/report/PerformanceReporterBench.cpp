// The reporter's per-frame step runs once per frame while the player is in the world.
// Side by side: an active reporter on ordinary 16 ms frames, and an inactive one (the
// cost of the reporting switch alone).
#include <benchmark/benchmark.h>

#include "shell/report/PerformanceReporter.h"

namespace {

class BenchNeighbours : public PerformanceReporterNeighbours {
public:
    std::uint64_t GetClientServerId() override { return 1; }
    std::uint64_t GetPlayerServerId() override { return 1; }
    double GetNow() override { return now; }
    bool IsReportingEnabled() override { return enabled; }
    std::uint64_t GetDataCounter() override { return 0; }
    Position GetPlayerPosition() override { return position; }
    bool GetWorldFloat(std::uint32_t, float&) override { return false; }
    bool GetWorldInstanceId(std::uint32_t, std::uint64_t&) override { return false; }
    std::uint64_t GetPlayerId() override { return 5; }
    bool EntityHasProperty(std::uint64_t, std::uint32_t) override { return false; }
    bool EntityBool(std::uint64_t, std::uint32_t) override { return false; }
    void Subscribe(PerformanceReporter&) override {}
    double now = 1.0;
    bool enabled = true;
    Position position;
};

void RunFrames(benchmark::State& state, bool enabled)
{
    BenchNeighbours neighbours;
    neighbours.enabled = enabled;
    PerformanceReporter reporter(neighbours);
    reporter.OnPropertyChanged(kPropReportInterval, 1.0e9f); // no report inside the run
    reporter.PerFrame();
    for (auto _ : state) {
        neighbours.now += 0.016;
        reporter.PerFrame();
    }
    benchmark::DoNotOptimize(reporter.GetFrameCount());
}

} // namespace

static void BM_ReporterFrameActive(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_ReporterFrameActive);
static void BM_ReporterFrameInactive(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_ReporterFrameInactive);
