// Buffer appends against std::vector: the growth rule decides how often the allocator runs.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/container/Buffer.h"

namespace {

void Buffer_Add_UInt32(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        // A new buffer for each pass, so growth from empty and the final release are part of the
        // time, as they are for the vector below.
        Buffer<std::uint32_t> b;
        for (std::uint32_t i = 0; i < n; ++i) {
            b.Add(i);
        }
        benchmark::DoNotOptimize(b.Data());
    }
    // Counted as appends, n to a pass, so the rates at different sizes can be compared.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void StdVector_PushBack_UInt32(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::uint32_t> v;
        for (std::uint32_t i = 0; i < n; ++i) {
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

} // namespace

// At 16 elements the first growths weigh heavily; at 100000 they are spread over many appends.
BENCHMARK(Buffer_Add_UInt32)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(StdVector_PushBack_UInt32)->Arg(16)->Arg(1000)->Arg(100000);
