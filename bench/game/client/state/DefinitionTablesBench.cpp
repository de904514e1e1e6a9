// A definition list of 10,000 rows made into a table once, beside 10,000 look-ups of the same
// keys in the finished table: what a caller pays on first use against what every later query
// costs.
#include <benchmark/benchmark.h>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/state/data/DefinitionTables.h"

namespace definition_tables_bench {

using namespace proptest;

constexpr std::uint32_t kRows = 10000;

struct Setup {
    Setup() : list(kList)
    {
        for (std::uint32_t i = 0; i < kRows; ++i) {
            PropertyValue row(kRecord);
            PropertyCollection* members = row.GetWritableSubCollection();
            if (members == nullptr) continue;
            members->Set(InlineValue(kMode, i + 1));
            members->Set(InlineValue(kTarget, 0x10000000u + i));
            list.Append(row);
        }
        ListToTableEnumEnum(list, kMode, kTarget, table);
    }
    PropertyTestWorld world;
    PropertyValue list;
    DefinitionWordTable table;
};

// Kept for the program's life: its property world installs process-wide state, and another
// world's teardown at exit (whichever ran last) found it gone.
Setup& TheSetup()
{
    static Setup* setup = new Setup();
    return *setup;
}

void BuildTableFromTenThousandRows(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        DefinitionWordTable table;
        benchmark::DoNotOptimize(ListToTableEnumEnum(s.list, kMode, kTarget, table));
    }
}
BENCHMARK(BuildTableFromTenThousandRows)->Unit(benchmark::kMicrosecond);

void TenThousandLookUps(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::uint32_t key = 1; key <= kRows; ++key) {
            std::uint32_t value = 0;
            if (s.table.Get(key, value)) sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(TenThousandLookUps)->Unit(benchmark::kMicrosecond);

} // namespace definition_tables_bench
