// The timer queue's hot paths, each beside its plain alternative in one run:
//   - scheduling 100,000 timers and advancing past them all, against std::priority_queue;
//   - moving one timer's due time (SetDueTime's in-place repair), against erasing the timer
//     from an ordered set and inserting it again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <queue>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace {

// Times the script timer queue against standard containers holding the same kTimers due times. One
// pair fills a queue and fires everything in it, so a pass covers the whole life of the queue; the
// other keeps a full queue and moves one timer a pass. A fixed seed gives the benchmarks identical
// times, and both sides of the second pair pick timers by the same formula.
constexpr std::uint32_t kTimers = 100000;

std::vector<double> DueTimes()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> due(0.0, 1000.0);
    std::vector<double> times(kTimers);
    for (double& t : times)
        t = due(random);
    return times;
}

struct CountingOwner : ScriptTimerOwner {
    std::uint64_t fired = 0;
    void OnScriptTimer(const ScriptTimerInfo& info) override { fired += info.slot != 0 ? 1 : 0; }
};

void BM_TimerQueueScheduleAdvance(benchmark::State& state)
{
    const std::vector<double> times = DueTimes();
    CountingOwner owner;
    for (auto _ : state) {
        ScriptTimerQueue queue;
        std::uint32_t slot = 0;
        for (std::uint32_t i = 0; i < kTimers; ++i)
            queue.AddTimer(slot, &owner, times[i], i);
        // Due times lie below 1,000, so a single advance to 2,000 passes them all.
        queue.Advance(2000.0);
        benchmark::DoNotOptimize(owner.fired);
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}

struct PlainTimer {
    double due;
    std::uint32_t sequence;
    std::uint32_t word;
    // Orders by due time and then by push order. With std::greater the smallest comes out on top:
    // of two timers due at 5.0, sequence 1 fires before sequence 2.
    bool operator>(const PlainTimer& o) const { return due > o.due || (due == o.due && sequence > o.sequence); }
};

void BM_PriorityQueueScheduleAdvance(benchmark::State& state)
{
    const std::vector<double> times = DueTimes();
    CountingOwner owner;
    for (auto _ : state) {
        std::priority_queue<PlainTimer, std::vector<PlainTimer>, std::greater<>> queue;
        std::uint32_t sequence = 0;
        for (std::uint32_t i = 0; i < kTimers; ++i)
            queue.push(PlainTimer{times[i], ++sequence, i});
        while (!queue.empty() && queue.top().due <= 2000.0) {
            // Copied because pop destroys the element that top refers to.
            const PlainTimer top = queue.top();
            queue.pop();
            owner.OnScriptTimer(ScriptTimerInfo{top.word, &owner, top.due, 2000.0, top.word});
        }
        benchmark::DoNotOptimize(owner.fired);
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}

void BM_TimerQueueSetDueTime(benchmark::State& state)
{
    const std::vector<double> times = DueTimes();
    ScriptTimerQueue queue;
    CountingOwner owner;
    std::vector<std::uint32_t> slots(kTimers);
    for (std::uint32_t i = 0; i < kTimers; ++i)
        queue.AddTimer(slots[i], &owner, times[i], i);
    std::uint32_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 100,000, so the first 100,000 passes touch each timer once in
        // scattered order: 0, 7919, 15838 and so on.
        const std::uint32_t k = (i * 7919u) % kTimers;
        // Pass 0 sets timer 0 to the time it already has; pass 1 gives timer 7919 the time of
        // timer 7920.
        queue.SetDueTime(slots[k], times[(k + i) % kTimers]);
        ++i;
    }
}

void BM_OrderedSetEraseAndPush(benchmark::State& state)
{
    const std::vector<double> times = DueTimes();
    using Key = std::tuple<double, std::uint32_t, std::uint32_t>;
    std::set<Key> queue;
    std::vector<Key> keys(kTimers);
    std::uint32_t sequence = 0;
    for (std::uint32_t k = 0; k < kTimers; ++k) {
        // The exact key is remembered for each timer, because the set can only find an entry by
        // its full value. The sequence makes keys unique even when due times are equal.
        keys[k] = Key{times[k], ++sequence, k};
        queue.insert(keys[k]);
    }
    std::uint32_t i = 0;
    for (auto _ : state) {
        const std::uint32_t k = (i * 7919u) % kTimers;
        // The erase must come before keys[k] is overwritten; with the new key it would find
        // nothing, and the old entry would stay in the set.
        queue.erase(keys[k]);
        keys[k] = Key{times[(k + i) % kTimers], ++sequence, k};
        queue.insert(keys[k]);
        ++i;
    }
}

} // namespace

BENCHMARK(BM_TimerQueueScheduleAdvance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriorityQueueScheduleAdvance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerQueueSetDueTime);
BENCHMARK(BM_OrderedSetEraseAndPush);
