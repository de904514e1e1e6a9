// Atlas cell assignment: 300 pending instances filled into a level-0 batch that already
// holds 100, beside a plain scan of a used-cell bitmap.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/scene/manager/ImposterManager.h"

namespace {

// Times two ways of giving atlas cells to pending instances. Both benchmarks start from the same
// layout, in which instance i holds cell i * 7 % 256 of a 16 by 16 grid, and both count 300
// placements per iteration as items, so their item rates compare directly. The 100 present
// instances leave 156 cells free for 300 pending ones, so the scan also goes through its case of a
// full atlas.
constexpr std::uint32_t kPresent = 100;
constexpr std::uint32_t kPending = 300;
constexpr std::uint32_t kCells = 256;

void BM_FillTextureBatch300(benchmark::State& state)
{
    ImposterManager* manager = nullptr;
    if (ImposterManager::Create(manager) < 0) {
        state.SkipWithError("no manager");
        return;
    }
    std::vector<ImposterInstance> instances(kPresent + kPending);
    for (std::uint32_t i = 0; i < instances.size(); ++i) {
        instances[i].source = new ImposterData();
        // 7 shares no factor with 256, so the present instances get 100 different cells, spread
        // out instead of packed: i = 40 gives 280 % 256 = 24, which is row 1, column 8.
        instances[i].source->row = (i * 7 % kCells) / 16;
        instances[i].source->column = (i * 7 % kCells) % 16;
    }
    Buffer<std::uint32_t> pending;
    for (std::uint32_t i = kPresent; i < kPresent + kPending; ++i) pending.Add(i);
    for (auto _ : state) {
        ImposterTextureBatch batch;
        for (std::uint32_t i = 0; i < kPresent; ++i) batch.indices.Add(i);
        manager->FillTextureBatch(batch, 0, instances, pending);
        benchmark::DoNotOptimize(batch.indices.Data());
    }
    for (ImposterInstance& record : instances) record.source->Release();
    delete manager;
    state.SetItemsProcessed(state.iterations() * kPending);
}
BENCHMARK(BM_FillTextureBatch300);

void BM_BitmapScan300(benchmark::State& state)
{
    std::vector<std::uint32_t> row(kPresent + kPending), column(kPresent + kPending);
    for (std::uint32_t i = 0; i < row.size(); ++i) {
        row[i] = (i * 7 % kCells) / 16;
        column[i] = (i * 7 % kCells) % 16;
    }
    for (auto _ : state) {
        std::vector<bool> used(kCells, false);
        for (std::uint32_t i = 0; i < kPresent; ++i) used[row[i] * 16 + column[i]] = true;
        std::uint32_t next = 0;
        for (std::uint32_t k = kPresent; k < kPresent + kPending; ++k) {
            while (next < kCells && used[next]) ++next;
            // next only moves forward, so one pass over the 256 cells serves all the placements.
            // The first 156 pending instances use up the free cells and the other 144 all get cell
            // 0.
            const std::uint32_t cell = next < kCells ? next++ : 0;
            row[k] = cell / 16;
            column[k] = cell % 16;
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * kPending);
}
BENCHMARK(BM_BitmapScan300);

} // namespace
