// Converting 1,000 world positions to map pixels, beside the world vector from the map's
// reference to each (Position::VectorTo) alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapDefinition.h"

namespace mapdefinition_bench {

// Times turning 1,000 world positions into map pixels against the vector step alone. The fixture
// defines the property types, fills one map definition from a property collection and makes the
// positions, all before the timed loops start. Both benchmarks then walk the same positions and
// hand their sum to the benchmark library, so the work can't be optimised away.
struct MapBench {
    MapBench()
    {
        for (PropertyID id : {MapDefinition::kBlockX, MapDefinition::kBlockY, MapDefinition::kOriginX, MapDefinition::kOriginY})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(MapDefinition::kImage, PropertyType::UInt32));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(MapDefinition::kScale, PropertyType::Float));
        PropertyCollection p;
        p.SetUInt(MapDefinition::kImage, 0x06000001);
        p.SetFloat(MapDefinition::kScale, 2.5f);
        p.SetInt(MapDefinition::kBlockX, 10);
        p.SetInt(MapDefinition::kBlockY, 20);
        p.SetInt(MapDefinition::kOriginX, 300);
        p.SetInt(MapDefinition::kOriginY, 200);
        map.Init(InvalidDID, StringInfo(), p);
        for (int i = 0; i < 1000; ++i) {
            Position at;
            // The positions spread over six blocks, x 10 to 12 and y 20 to 21. For i = 5 the block
            // is (12, 21) and the offset (5, 35, 3).
            at.SetOutside(1, 10 + i % 3, 20 + i % 2, 0);
            at.SetOffset(Vec3(static_cast<float>(i % 160), static_cast<float>((i * 7) % 160), 3.0f));
            positions.push_back(at);
        }
    }
    // Declared first, so it is built before the constructor body uses the master property table
    // and destroyed after the map.
    proptest::PropertyTestWorld world;
    MapDefinition map;
    std::vector<Position> positions;
};

void BM_MapWorldToMap(benchmark::State& state)
{
    MapBench bench;
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (const Position& at : bench.positions) {
            std::int32_t x = 0, y = 0;
            bench.map.WorldToMap(at, Vec3(), x, y);
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_MapVectorToAlone(benchmark::State& state)
{
    MapBench bench;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Position& at : bench.positions) sum += bench.map.reference.VectorTo(at).x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapWorldToMap);
BENCHMARK(BM_MapVectorToAlone);

} // namespace mapdefinition_bench
