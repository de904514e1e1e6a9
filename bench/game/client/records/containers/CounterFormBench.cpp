// Saving and reading back 100,000 counts: the map form of a CounterTable against the array
// form of an IdValueArray holding the same number of entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/RecordArrays.h"

namespace counter_form_bench {

// Times a full round trip through a memory archive for two containers filled with the same number
// pairs. Each benchmark builds its container untimed and hands it to WriteThenRead, which saves
// it, reads the bytes into an empty record and repeats. Cloning the bytes and destroying the copy
// are timed too, equally for both forms.
constexpr std::uint32_t kEntries = 100000;

template <class Record> void WriteThenRead(benchmark::State& state, Record& source)
{
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite();
        source.Serialize(writer);
        MemoryArchive reader(writer.GetWrittenSlice().Clone());
        Record copy;
        copy.Serialize(reader);
        if (reader.IsInError()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CounterTableMapForm(benchmark::State& state)
{
    CounterTable table;
    // Keys step by 7, up to 699,993, so none repeats or wraps and the table holds exactly kEntries
    // counts.
    for (std::uint32_t i = 0; i < kEntries; ++i)
        table.Add(i * 7u, i + 1);
    WriteThenRead(state, table);
}
BENCHMARK(BM_CounterTableMapForm)->Unit(benchmark::kMillisecond);

void BM_IdValueArrayForm(benchmark::State& state)
{
    IdValueArray array;
    array.Resize(kEntries);
    for (std::uint32_t i = 0; i < kEntries; ++i)
        array.Set(i, i + 1, i * 7u);
    WriteThenRead(state, array);
}
BENCHMARK(BM_IdValueArrayForm)->Unit(benchmark::kMillisecond);

} // namespace counter_form_bench
