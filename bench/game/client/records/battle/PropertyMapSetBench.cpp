// The property map's combining setter over 256 integer properties, against a plain replacing
// store into the same table (HashTable::Set), and the add mode against that store.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/battle/PropertyMapOps.h"

namespace property_map_set_bench {

// Times overwriting 256 integer entries that a table already holds, through property_map::Set in
// modes 1, 2 and 4 and through the table's own Set. Each benchmark fills its map before the timed
// loop, then stores the same ids again on every pass. First insertions therefore stay out of the
// figures.
constexpr std::uint32_t kIds = 256;

template <std::int32_t kMode> void BM_PropertyMapSet(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the value and the map.
    proptest::PropertyTestWorld world;
    const PropertyValue value = proptest::IntValue(proptest::kCount, 3);
    StatValueTable map;
    for (std::uint32_t id = 0; id < kIds; ++id) property_map::Set(map, 0x20000000 + id, 1, value);
    for (auto _ : state) {
        for (std::uint32_t id = 0; id < kIds; ++id)
            benchmark::DoNotOptimize(property_map::Set(map, 0x20000000 + id, kMode, value));
    }
    // Counts single stores, so the rate is per property: 10 passes make 2,560 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kIds);
}
BENCHMARK(BM_PropertyMapSet<1>)->Name("BM_PropertyMapSetReplace");
BENCHMARK(BM_PropertyMapSet<2>)->Name("BM_PropertyMapSetAdd");
BENCHMARK(BM_PropertyMapSet<4>)->Name("BM_PropertyMapSetKeepGreater");

void BM_PlainTableSet(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    const PropertyValue value = proptest::IntValue(proptest::kCount, 3);
    StatValueTable map;
    for (std::uint32_t id = 0; id < kIds; ++id) map.Set(0x20000000 + id, value);
    for (auto _ : state) {
        for (std::uint32_t id = 0; id < kIds; ++id) benchmark::DoNotOptimize(map.Set(0x20000000 + id, value));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kIds);
}
BENCHMARK(BM_PlainTableSet);

} // namespace property_map_set_bench
