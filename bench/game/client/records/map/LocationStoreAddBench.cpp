// Filling a location store: AddPoints of 100 points under each of 1,000 keys against
// AddToCategory of as many values. Both keep each key's list free of repeats by walking it,
// so the ratio is the price of the point rules (property form, place and equality tests)
// over a plain word comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/map/LocationStore.h"

namespace location_store_add_bench {

constexpr std::uint32_t kKeys = 1000;
constexpr std::uint32_t kPerKey = 100;

void AddLocationDefinitions()
{
    MasterProperty* table = MasterProperty::Get();
    PropertyDefinition* nested = proptest::MakeDefinition(LocationPoint::kPropertyId, PropertyType::Struct);
    for (const PropertyID m : {LocationPoint::kPositionMember, LocationPoint::kValueMember, LocationPoint::kFlagMember})
        nested->memberList.Add(m);
    table->AddDefinition(nested);
    table->AddDefinition(proptest::MakeDefinition(LocationPoint::kPositionMember, PropertyType::Position));
    table->AddDefinition(proptest::MakeDefinition(LocationPoint::kValueMember, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(LocationPoint::kFlagMember, PropertyType::Bool));
}

// 100 points in 100 different cells of one block, so every point is a new place.
List<PropertyValue> Points()
{
    List<PropertyValue> values;
    for (std::uint32_t i = 0; i < kPerKey; ++i) {
        LocationPoint p;
        p.position.region = 1;
        p.position.blockX = 5;
        p.position.blockY = 6;
        p.position.cell = static_cast<std::uint16_t>(0x0100 + i);
        p.position.frame.origin = Vec3{static_cast<float>(i), 1.0f, 0.0f};
        values.PushBack(p.ToPropertyValue());
    }
    return values;
}

void BM_AddPoints(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    AddLocationDefinitions();
    const List<PropertyValue> points = Points();
    std::uint32_t kept = 0;
    for (auto _ : state) {
        LocationStore store;
        for (std::uint32_t key = 0; key < kKeys; ++key)
            store.AddPoints(key, points);
        kept = store.FindPoints(0)->Count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["perKey"] = kept;
}
BENCHMARK(BM_AddPoints)->Unit(benchmark::kMillisecond);

void BM_AddToCategory(benchmark::State& state)
{
    std::uint32_t kept = 0;
    for (auto _ : state) {
        LocationStore store;
        for (std::uint32_t key = 0; key < kKeys; ++key)
            for (std::uint32_t v = 0; v < kPerKey; ++v)
                store.AddToCategory(0, key, 0x0100 + v);
        kept = store.FindCategory(0, 0)->Count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["perKey"] = kept;
}
BENCHMARK(BM_AddToCategory)->Unit(benchmark::kMillisecond);

} // namespace location_store_add_bench
