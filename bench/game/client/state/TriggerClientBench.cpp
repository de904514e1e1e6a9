// Cancelling one owner's triggers: the scheduler's CancelAll (every entry popped, the others
// pushed into a fresh heap) against filtering a plain array of entries and rebuilding the heap
// in one pass (std::remove_if + std::make_heap). 10,000 queued triggers, 100 of them the owner's.
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/client/state/scripts/TriggerClient.h"

namespace {

// Times removing one owner's 100 triggers from a queue of 10,000, through
// TriggerScheduler::CancelAll and through a plain array that is filtered and made into a heap
// again. Both benchmarks rebuild the same queue outside the timed part, since each pass uses up
// the owner's entries. Triggers are reference counted, so each side has to balance its releases.
constexpr int kTriggers = 10000;
constexpr int kOwnerEvery = 100; // every 100th trigger: 100 of 10,000

class BenchOwner final : public TriggerClient {};

bool Noop(void*)
{
    return true;
}

void BM_SchedulerCancelAll(benchmark::State& state)
{
    TriggerScheduler::Create();
    TriggerScheduler& scheduler = *TriggerScheduler::Get();
    BenchOwner owner;
    BenchOwner other;
    for (auto _ : state) {
        state.PauseTiming();
        scheduler.Clear();
        for (int i = 0; i < kTriggers; ++i) {
            auto* trigger = new CallbackTrigger(i % kOwnerEvery == 0 ? &owner : &other, &Noop, nullptr);
            // 7919 shares no factor with 10000, so the due times are a permutation of 0 to 9999
            // without duplicates: i = 1 gives 7919 and i = 2 gives 5838. The largest product,
            // about 79 million, fits in an int.
            scheduler.Add(static_cast<double>((i * 7919) % kTriggers), trigger);
            // Gives up the creator's reference, leaving the queued trigger to the scheduler. The
            // array version below keeps that reference instead and releases it itself.
            trigger->Release();
        }
        state.ResumeTiming();
        scheduler.CancelAll(&owner);
        benchmark::DoNotOptimize(scheduler.GetCount());
    }
    scheduler.Clear();
    TriggerScheduler::Destroy();
}
BENCHMARK(BM_SchedulerCancelAll);

void BM_FilterAndHeapify(benchmark::State& state)
{
    struct Entry {
        double due;
        TriggerHandler* handler;
    };
    // The standard heap puts the greatest element in front, so comparing with "greater" brings the
    // earliest due time there.
    const auto later = [](const Entry& a, const Entry& b) { return a.due > b.due; };
    BenchOwner owner;
    BenchOwner other;
    std::vector<Entry> heap;
    heap.reserve(kTriggers);
    for (auto _ : state) {
        state.PauseTiming();
        // Releases the 9,900 triggers left by the previous pass; the owner's 100 were already
        // released while filtering. On the first pass the array is empty.
        for (const Entry& entry : heap)
            entry.handler->Release();
        heap.clear();
        for (int i = 0; i < kTriggers; ++i)
            heap.push_back({static_cast<double>((i * 7919) % kTriggers),
                            new CallbackTrigger(i % kOwnerEvery == 0 ? &owner : &other, &Noop, nullptr)});
        std::make_heap(heap.begin(), heap.end(), later);
        state.ResumeTiming();
        // The predicate runs exactly once per entry, so cancelling and releasing inside it happens
        // once per trigger. The entries hold raw pointers, so the erase that follows releases
        // nothing more.
        const auto kept = std::remove_if(heap.begin(), heap.end(), [&](const Entry& entry) {
            if (entry.handler->GetOwner() != &owner) return false;
            entry.handler->Cancel();
            entry.handler->Release();
            return true;
        });
        heap.erase(kept, heap.end());
        // Closing the gaps breaks the heap order, so it is rebuilt in one linear pass.
        std::make_heap(heap.begin(), heap.end(), later);
        benchmark::DoNotOptimize(heap.size());
    }
    for (const Entry& entry : heap)
        entry.handler->Release();
}
BENCHMARK(BM_FilterAndHeapify);

} // namespace
