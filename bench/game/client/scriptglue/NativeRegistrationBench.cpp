// What the interpreter pays once per process for the native table: registering the engine's
// and the game's natives (3,854 entries), resolving every id of an image that names each of
// them once (the link pass), and releasing the table. Beside it, the same resolution through
// a sorted array of the ids, the obvious alternative to a hash table built for one pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/shared/interp/NativeTable.h"
#include "game/client/scriptglue/GameNativeRegistry.h"

namespace native_registration_bench {

std::vector<NativeId> ImageIds()
{
    std::vector<NativeId> ids;
    for (const NativeContributionList* rows : {&EngineNativeContributions(), &GameNativeContributions()})
        for (std::uint32_t i = 0; i < rows->GetCount(); ++i)
            ids.push_back(rows->GetRow(i).id);
    return ids;
}

void BM_RegisterAndLinkAllNatives(benchmark::State& state)
{
    const std::vector<NativeId> image = ImageIds();
    for (auto _ : state) {
        auto* registry = new GameNativeRegistry();
        registry->RegisterNativeBindings();
        std::size_t found = 0;
        for (const NativeId id : image)
            found += registry->FindNativeHandler(id) != nullptr ? 1 : 0;
        registry->ReleaseNativeTable();
        registry->Release();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_RegisterAndLinkAllNatives);

void BM_SortedIdsResolveAllNatives(benchmark::State& state)
{
    const std::vector<NativeId> image = ImageIds();
    for (auto _ : state) {
        std::vector<NativeId> sorted = image;
        std::sort(sorted.begin(), sorted.end());
        std::size_t found = 0;
        for (const NativeId id : image)
            found += std::binary_search(sorted.begin(), sorted.end(), id) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_SortedIdsResolveAllNatives);

} // namespace native_registration_bench
