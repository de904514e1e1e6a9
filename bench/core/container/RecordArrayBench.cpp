// Filling a record array of 10,000 four-word records against std::vector: both grow by
// doubling, the array from 4 records and the vector from 1.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/container/RecordArray.h"

namespace {

void RecordArray_PushBack(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        RecordArray<> array;
        for (std::uint32_t i = 0; i < n; ++i) array.PushBack(FourWordRecord{i, i, 0, 0});
        benchmark::DoNotOptimize(array.Data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void StdVector_PushBack_Record(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<FourWordRecord> vector;
        for (std::uint32_t i = 0; i < n; ++i) vector.push_back(FourWordRecord{i, i, 0, 0});
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

} // namespace

BENCHMARK(RecordArray_PushBack)->Arg(10000);
BENCHMARK(StdVector_PushBack_Record)->Arg(10000);
