// The container converters' two ends: 10,000 property values handed to a script as new
// objects (MarshalToHandles: one object created and entered per element, the reference table
// collecting the earlier ones as it fills) against 10,000 words copied into a script array
// (MarshalCopy); and a medal table of 100 quests by 100 medals copied whole against building
// the same table by inserting its entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

namespace container_marshalling_bench {

constexpr std::uint32_t kElements = 10000;

class ScriptTypes {
public:
    ScriptTypes()
    {
        RegisterEngineValueDescriptors();
        RegisterContainerValueDescriptors();
        TypeRegistry::Initialize(m_registrar);
        ReferenceTable::Instance().Create(2 * kElements, 0);
    }
    ~ScriptTypes()
    {
        ReferenceTable::Instance().Destroy();
        TypeRegistry::Shutdown();
    }

private:
    EngineValueTypeRegistrar m_registrar;
};

void BM_MarshalToHandlesPropertyValues(benchmark::State& state)
{
    ScriptTypes types;
    Buffer<PropertyValue> values;
    for (std::uint32_t i = 0; i < kElements; ++i) {
        PropertyValue value;
        value.SetInt(static_cast<std::int32_t>(i));
        values.Add(value);
    }
    HandleBuffer script;
    for (auto _ : state) {
        MarshalToHandles<39>(values, script);
        benchmark::DoNotOptimize(script.values.Count());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MarshalToHandlesPropertyValues);

void BM_MarshalCopyWords(benchmark::State& state)
{
    Buffer<std::uint32_t> words;
    for (std::uint32_t i = 0; i < kElements; ++i)
        words.Add(i);
    WordBuffer script;
    for (auto _ : state) {
        MarshalCopy(words, script);
        benchmark::DoNotOptimize(script.values.Count());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MarshalCopyWords);

WordHashTable MedalCounts(std::uint32_t quest)
{
    WordHashTable counts;
    for (std::uint32_t medal = 1; medal <= 100; ++medal)
        counts.Set(medal, quest * 1000 + medal);
    return counts;
}

void BM_MedalTableDeepCopy(benchmark::State& state)
{
    BigBattleMedalRecord source;
    for (std::uint32_t quest = 1; quest <= 100; ++quest)
        source.AddMedalCounts(quest, MedalCounts(quest));
    for (auto _ : state) {
        BigBattleMedalRecord copy(source);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_MedalTableDeepCopy);

void BM_MedalTableInsertingTheEntries(benchmark::State& state)
{
    WordHashTable counts[100];
    for (std::uint32_t quest = 1; quest <= 100; ++quest)
        counts[quest - 1] = MedalCounts(quest);
    for (auto _ : state) {
        BigBattleMedalRecord built;
        for (std::uint32_t quest = 1; quest <= 100; ++quest)
            built.AddMedalCounts(quest, counts[quest - 1]);
        benchmark::DoNotOptimize(&built);
    }
}
BENCHMARK(BM_MedalTableInsertingTheEntries);

} // namespace container_marshalling_bench
