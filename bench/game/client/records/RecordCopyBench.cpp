// The record copies that script call stubs make: a titled list of records with entries and id
// lists copied into a script value cell through its type's descriptor (CopyConstructAt, then
// DestructAt when the value is released), against the same copy made directly by the record's
// copy constructor, and against copy assignment into a record that keeps its storage.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/client/records/ProfessionInfo.h"
#include "game/client/scriptglue/GameValueDescriptors.h"

namespace record_copy_bench {

ProfessionInfo MakeList()
{
    ProfessionInfo list;
    list.title.SetRawLiteral(RefWString(u"Fellowship"));
    for (std::uint32_t i = 0; i < 6; ++i) {
        Recipe record;
        record.id = i;
        record.text1.SetRawLiteral(RefWString(u"Member name"));
        for (std::uint32_t e = 0; e < 3; ++e) record.entries1.Add(RecipeIngredient());
        for (std::uint32_t id = 0; id < 4; ++id) record.AddToIds1(id);
        list.AddRecipe(record);
    }
    return list;
}

void BM_ListCopyThroughDescriptor(benchmark::State& state)
{
    const ProfessionInfo source = MakeList();
    const ValueTypeDescriptor* d = FindGameValueDescriptor(288);
    alignas(16) unsigned char cell[sizeof(ProfessionInfo)];
    for (auto _ : state) {
        d->CopyConstructAt(&source, cell);
        benchmark::DoNotOptimize(cell);
        d->DestructAt(cell);
    }
}
BENCHMARK(BM_ListCopyThroughDescriptor);

void BM_ListCopyDirect(benchmark::State& state)
{
    const ProfessionInfo source = MakeList();
    for (auto _ : state) {
        ProfessionInfo copy(source);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_ListCopyDirect);

void BM_ListCopyAssignIntoKeptStorage(benchmark::State& state)
{
    const ProfessionInfo source = MakeList();
    ProfessionInfo target = MakeList();
    for (auto _ : state) {
        target = source;
        benchmark::DoNotOptimize(&target);
    }
}
BENCHMARK(BM_ListCopyAssignIntoKeptStorage);

} // namespace record_copy_bench
