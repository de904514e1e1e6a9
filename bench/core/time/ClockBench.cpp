// The clock readings the main thread and the network thread take under the timer's spin
// lock: one reader alone, and two readers at once (benchmark threads).
#include <benchmark/benchmark.h>

#include <mutex>

#include "core/time/Clock.h"

namespace {

ClockTimer& SharedTimer()
{
    static ClockTimer* timer = [] {
        auto* t = new ClockTimer();
        t->Start();
        return t;
    }();
    return *timer;
}

void BM_ClockTimerRead(benchmark::State& state)
{
    ClockTimer& timer = SharedTimer();
    const bool commit = state.thread_index() == 0; // the frame thread commits, the other reads
    for (auto _ : state)
        benchmark::DoNotOptimize(timer.Read(commit));
}
BENCHMARK(BM_ClockTimerRead)->Threads(1)->Threads(2)->UseRealTime();

void BM_GetCurrentTimeSeconds(benchmark::State& state)
{
    static std::once_flag installed;
    std::call_once(installed, [] { Clock::Install(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCurrentTimeSeconds());
}
BENCHMARK(BM_GetCurrentTimeSeconds)->Threads(1)->Threads(2)->UseRealTime();

} // namespace
