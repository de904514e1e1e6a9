// Items per second through the single-producer single-consumer queue between two threads.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "net/client/NetQueue.h"

namespace {
class BenchItem final : public NetQueueItem {
public:
    std::uint32_t GetItemKind() const override { return kRecord; }
};
} // namespace

static void BM_NetQueueTwoThreads(benchmark::State& state)
{
    constexpr std::uint32_t kBatch = 100000;
    // Items are made before the clock runs: the queue steps themselves allocate nothing.
    std::vector<BenchItem*> items(kBatch);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& item : items) item = new BenchItem();
        auto* queue = new NetQueue();
        state.ResumeTiming();
        std::thread producer([&] {
            for (BenchItem* item : items) queue->Push(item);
        });
        std::uint32_t taken = 0;
        while (taken < kBatch)
            if (queue->Take() != nullptr) ++taken;
        producer.join();
        state.PauseTiming();
        delete queue;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NetQueueTwoThreads)->UseRealTime();
