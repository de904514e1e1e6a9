// Merging long point lists into the map point registry: MergePoints with its lattice index
// against the same merge scanning every stored point in list order. Each run merges a batch
// into a list already holding `stored` points, about a third of the batch landing on them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/map/LocationStore.h"

namespace map_point_merge_bench {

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

// Points of one cell spread over a square where a third of a later batch meets a stored one.
List<PropertyValue> Batch(std::uint32_t count, std::uint32_t seed, float side)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(0.0f, side);
    List<PropertyValue> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        LocationPoint p;
        p.position.region = 1;
        p.position.blockX = 5;
        p.position.blockY = 6;
        p.position.cell = 7;
        p.position.frame.origin = Vec3{coordinate(random), coordinate(random), 0.0f};
        values.PushBack(p.ToPropertyValue());
    }
    return values;
}

// The merge as a scan: every incoming point against the stored points in order.
void MergeByScan(LocationStore::PointList& list, const List<PropertyValue>& values)
{
    for (auto* n = values.Head(); n != nullptr; n = n->next) {
        StoredLocationPoint incoming;
        if (!incoming.point.ReadFrom(n->value)) continue;
        bool found = false;
        for (StoredLocationPoint& stored : list) {
            if (LocationStore::IsSamePlace(stored.point, incoming.point)) {
                stored.refreshed = true;
                stored.counter = 0;
                found = true;
                break;
            }
        }
        if (!found) list.Add(incoming);
    }
}

template <bool kIndexed> void BM_MergePoints(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    AddLocationDefinitions();
    const auto count = static_cast<std::uint32_t>(state.range(0));
    // Side chosen so count points cover about a third of the square's unit discs.
    const float side = std::sqrt(static_cast<float>(count) * 3.14159f * 3.0f);
    const List<PropertyValue> first = Batch(count, 1, side);
    const List<PropertyValue> second = Batch(count, 2, side);
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LocationStore registry;
        registry.MergePoints(1, first);
        state.ResumeTiming();
        if constexpr (kIndexed) {
            registry.MergePoints(1, second);
        } else {
            MergeByScan(*registry.points.FindValue(1), second);
        }
        kept = registry.FindPoints(1)->Count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_MergePoints<true>)->Name("BM_MergePointsIndexed")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePoints<false>)->Name("BM_MergePointsScan")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace map_point_merge_bench
