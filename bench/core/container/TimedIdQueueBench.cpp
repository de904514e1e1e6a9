// The 64-bit-keyed growing map against std::unordered_map on the same instance ids, and the
// timed id queue and trigger heap against std::priority_queue on the same due times, in one
// run.
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/container/IdHashMap.h"
#include "core/container/TimedIdQueue.h"
#include "core/container/TriggerHeap.h"

namespace {

// Instance-like ids: a kind byte on top, a counter-ish low part with gaps.
std::vector<std::uint64_t> InstanceIds(std::size_t n)
{
    // The fixed seed gives the same ids for the same n on every call, so the containers compared
    // work on identical keys.
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> ids(n);
    // The top byte is 3, bits 40 to 55 are zero and the low 40 bits are random: a draw of
    // 0xAB123456789A12CD becomes 0x03000056789A12CD. Repeats are not filtered out, though 100000
    // draws from 2^40 values seldom produce one.
    for (std::size_t i = 0; i < n; ++i) ids[i] = (std::uint64_t{3} << 56) | (random() & 0xFFFFFFFFFFull);
    return ids;
}

std::vector<double> DueTimes(std::size_t n)
{
    std::mt19937 random(7);
    // Times fall in the half-open range from 0 to 13 and come in no order, so the queues cannot
    // profit from sorted input.
    std::uniform_real_distribution<double> spread(0.0, 13.0);
    std::vector<double> times(n);
    for (double& t : times) t = spread(random);
    return times;
}

void IdMapInsertAndFind(benchmark::State& state)
{
    const auto ids = InstanceIds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Made afresh inside the loop and allowed to grow, so the cost of growing is timed
        // together with the inserts, as it is for std::unordered_map.
        IdHashMap<std::uint32_t> map(11, IdHashMap<std::uint32_t>::Growth::Grows);
        for (std::size_t i = 0; i < ids.size(); ++i) map.Insert(ids[i], static_cast<std::uint32_t>(i));
        std::uint64_t sum = 0;
        // Each id was inserted just above, so the result is dereferenced without a null test.
        // Adding the values up makes the lookups count as used.
        for (const std::uint64_t id : ids) sum += *map.FindValue(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IdMapInsertAndFind)->Arg(1000)->Arg(100000);

void StdUnorderedMapInsertAndFind(benchmark::State& state)
{
    const auto ids = InstanceIds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, std::uint32_t> map;
        for (std::size_t i = 0; i < ids.size(); ++i) map.emplace(ids[i], static_cast<std::uint32_t>(i));
        std::uint64_t sum = 0;
        for (const std::uint64_t id : ids) sum += map.find(id)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdUnorderedMapInsertAndFind)->Arg(1000)->Arg(100000);

void TimedIdQueueScheduleAndPop(benchmark::State& state)
{
    const auto ids = InstanceIds(static_cast<std::size_t>(state.range(0)));
    const auto times = DueTimes(ids.size());
    for (auto _ : state) {
        TimedIdQueue queue;
        for (std::size_t i = 0; i < ids.size(); ++i) queue.Schedule(ids[i], times[i]);
        double last = 0.0;
        // Earliest gives null once the queue is empty, which ends the loop. The due time is read
        // before PopEarliest, because the node belongs to the queue and must not be relied on
        // after its removal.
        while (const TimedIdQueue::Node* node = queue.Earliest()) {
            last = node->dueTime;
            queue.PopEarliest();
        }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TimedIdQueueScheduleAndPop)->Arg(1000)->Arg(100000);

void TriggerHeapPushAndPop(benchmark::State& state)
{
    const auto times = DueTimes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        TriggerHeap heap(64);
        // The payload is null throughout, so what is timed is the ordering by due time. One item
        // in the reported rate is a push and a take together.
        for (const double t : times) heap.Push(t, nullptr);
        double last = 0.0;
        while (!heap.Empty()) last = heap.TakeTop().key;
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TriggerHeapPushAndPop)->Arg(1000)->Arg(100000);

void StdPriorityQueuePushAndPop(benchmark::State& state)
{
    const auto ids = InstanceIds(static_cast<std::size_t>(state.range(0)));
    const auto times = DueTimes(ids.size());
    using Item = std::pair<double, std::uint64_t>;
    for (auto _ : state) {
        // std::greater turns the default largest-first queue into an earliest-first one. Pairs
        // compare by time and then by id, so (2.5, 9) leaves before (2.5, 12).
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        for (std::size_t i = 0; i < ids.size(); ++i) queue.emplace(times[i], ids[i]);
        double last = 0.0;
        while (!queue.empty()) {
            // The time has to be read from top first, since pop removes the item and returns
            // nothing.
            last = queue.top().first;
            queue.pop();
        }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdPriorityQueuePushAndPop)->Arg(1000)->Arg(100000);

} // namespace
