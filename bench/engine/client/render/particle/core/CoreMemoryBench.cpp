// The core's record pool against new/delete, and its arena against malloc/free: 8,192
// particle-sized records taken and released in the order a system's particles die (every
// other one, then the rest), which is the pattern the core's pools serve while particles run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/CoreSystem.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

constexpr int kRecords = 8192;
constexpr std::size_t kRecordBytes = sizeof(Particle);

struct BenchRecord {
    unsigned char bytes[kRecordBytes];
};

template <class Release> void ReleaseInDeathOrder(std::vector<void*>& records, Release release)
{
    for (int i = 0; i < kRecords; i += 2)
        release(records[static_cast<std::size_t>(i)]);
    for (int i = 1; i < kRecords; i += 2)
        release(records[static_cast<std::size_t>(i)]);
}

void BM_RecordPoolTakeRelease(benchmark::State& state)
{
    std::vector<std::uint64_t> memory(RecordPool::BytesFor(kRecords, kRecordBytes) / 8 + 64);
    GetCoreArena().Reset(memory.data(), memory.size() * 8);
    RecordPool* pool = nullptr;
    RecordPool::Create(pool, "bench", kRecords, kRecordBytes);
    std::vector<void*> records(kRecords);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i)
            records[static_cast<std::size_t>(i)] = RecordPool::Take(pool);
        benchmark::DoNotOptimize(records.data());
        ReleaseInDeathOrder(records, [](void* r) { RecordPool::Release(r); });
    }
    RecordPool::Destroy(pool);
    GetCoreArena().Forget();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_NewDeleteRecords(benchmark::State& state)
{
    std::vector<void*> records(kRecords);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i)
            records[static_cast<std::size_t>(i)] = new BenchRecord;
        benchmark::DoNotOptimize(records.data());
        ReleaseInDeathOrder(records, [](void* r) { delete static_cast<BenchRecord*>(r); });
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The arena's first fit walks its blocks, so it serves the few large allocations the core
// makes while running (description copies, animators): 64 of them, freed and taken again.
constexpr int kAllocations = 64;
constexpr std::size_t kAllocationBytes = 3232;

void BM_CoreArenaAllocFree(benchmark::State& state)
{
    std::vector<std::uint64_t> memory(kAllocations * CoreArena::FootprintOf(kAllocationBytes) / 8 + 64);
    GetCoreArena().Reset(memory.data(), memory.size() * 8);
    std::vector<void*> blocks(kAllocations);
    for (auto _ : state) {
        for (int i = 0; i < kAllocations; ++i)
            blocks[static_cast<std::size_t>(i)] = GetCoreArena().Alloc(kAllocationBytes);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            GetCoreArena().Free(b);
    }
    GetCoreArena().Forget();
    state.SetItemsProcessed(state.iterations() * kAllocations);
}

void BM_MallocFree(benchmark::State& state)
{
    std::vector<void*> blocks(kAllocations);
    for (auto _ : state) {
        for (int i = 0; i < kAllocations; ++i)
            blocks[static_cast<std::size_t>(i)] = std::malloc(kAllocationBytes);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * kAllocations);
}

} // namespace

BENCHMARK(BM_RecordPoolTakeRelease);
BENCHMARK(BM_NewDeleteRecords);
BENCHMARK(BM_CoreArenaAllocFree);
BENCHMARK(BM_MallocFree);
