// Timed callbacks: queueing 1,000 entries and running them all in one RunDue, against the
// standard library's priority queue of (time, handler) pairs (the obvious alternative).
#include "shell/client/TriggerScheduler.h"

#include <queue>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

class CountingHandler final : public TriggerHandler {
public:
    void Fire(double) override { ++runs; }
    long runs = 0;
};

std::vector<double> DueTimes(std::size_t count)
{
    // The fixed seed gives both benchmarks the same times in the same order. They lie below 100.0,
    // so a run up to 100.0 finds every entry due.
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> spread(0.0, 100.0);
    std::vector<double> times(count);
    for (double& t : times)
        t = spread(generator);
    return times;
}

void BM_TriggerSchedulerRunDue(benchmark::State& state)
{
    const std::vector<double> times = DueTimes(static_cast<std::size_t>(state.range(0)));
    // Created on the heap because it ends with Release; each scheduler that was given it is
    // destroyed by then, at the end of its own pass.
    auto* handler = new CountingHandler();
    for (auto _ : state) {
        TriggerScheduler scheduler;
        for (double t : times)
            scheduler.Add(t, handler);
        scheduler.RunDue(100.0);
        benchmark::DoNotOptimize(handler->runs);
    }
    handler->Release();
}
BENCHMARK(BM_TriggerSchedulerRunDue)->Arg(1000)->Arg(10000);

void BM_StdPriorityQueueRunDue(benchmark::State& state)
{
    using Entry = std::pair<double, CountingHandler*>;
    // The standard queue keeps its greatest element on top, so the comparison is reversed to bring
    // up the earliest time: of 3.0 and 7.0, 3.0 comes out first.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.first > b.first; }
    };
    const std::vector<double> times = DueTimes(static_cast<std::size_t>(state.range(0)));
    CountingHandler handler;
    for (auto _ : state) {
        std::priority_queue<Entry, std::vector<Entry>, Later> queue;
        for (double t : times)
            queue.emplace(t, &handler);
        while (!queue.empty() && queue.top().first <= 100.0) {
            // Copied before the pop, which would leave a reference to the top dangling.
            Entry entry = queue.top();
            queue.pop();
            entry.second->Fire(entry.first);
        }
        benchmark::DoNotOptimize(handler.runs);
    }
}
BENCHMARK(BM_StdPriorityQueueRunDue)->Arg(1000)->Arg(10000);

} // namespace
