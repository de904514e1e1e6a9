// Profiling timers: the per-frame cost of getting, starting and stopping a named timer,
// against a name-keyed map behind a lock (the obvious alternative). Both read the same
// counter, whose own cost is measured alone for reference.
#include "core/perf/ProfileTimer.h"

#include "platform/kernel/Clock.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include <benchmark/benchmark.h>

namespace {

const char kFrame[] = "Client__UseTime";
const char kGraphics[] = "Graphics";

void BM_ProfileTimerNested(benchmark::State& state)
{
    ProfilingSuspended = 0;
    for (auto _ : state) {
        ProfileTimer* frame = GetProfileTimer(kFrame);
        frame->Start();
        ProfileTimer* graphics = GetProfileTimer(kGraphics);
        graphics->Start();
        graphics->Stop();
        frame->Stop();
        benchmark::DoNotOptimize(graphics);
    }
    ProfilingSuspended = 1;
}
BENCHMARK(BM_ProfileTimerNested);

struct MapStats {
    double count = 0, total = 0;
};

void BM_LockedMapTimerNested(benchmark::State& state)
{
    std::mutex mutex;
    std::unordered_map<std::string, MapStats> stats;
    auto timed = [&](const char* name, auto&& inner) {
        const std::int64_t start = platform::QueryPerformanceCounter();
        inner();
        const double elapsed = static_cast<double>(platform::QueryPerformanceCounter() - start);
        std::lock_guard<std::mutex> lock(mutex);
        MapStats& s = stats[name];
        s.count += 1;
        s.total += elapsed;
    };
    for (auto _ : state) {
        timed(kFrame, [&] { timed(kGraphics, [] {}); });
    }
    benchmark::DoNotOptimize(stats);
}
BENCHMARK(BM_LockedMapTimerNested);

// The clock reads both pay for (four per iteration above).
void BM_FourCounterReads(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(platform::QueryPerformanceCounter());
    }
}
BENCHMARK(BM_FourCounterReads);

} // namespace
