// Reading a command table of 2,000 commands against inserting the same (key, toggle type)
// pairs into a std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ArchiveContext.h"
#include "engine/client/cinputmap/InputCommandTable.h"

namespace {

// Times deserializing a table of 2,000 commands against filling three standard maps with matching
// data. The table is written once to a byte vector, and each timed pass reads it into a fresh
// table. Writer and reader must agree on the context setup, section tag and version, all set
// before Serialize runs.
constexpr std::uint32_t kCommands = 2000;

std::vector<std::uint8_t> WrittenTable()
{
    InputCommandTable table;
    for (std::uint32_t i = 0; i < kCommands; ++i) {
        // Keys are spaced 7 apart and never repeat, running from 4096 to 18089; the toggle type
        // cycles through 0 to 6.
        table.toggleTypes.Set(0x1000 + i * 7, i % 7);
        table.triples.Set(0x1000 + i * 7, InputCommandTriple{i, i + 1, 0.5f});
        table.pairs.Set(0x1000 + i * 7, InputCommandPair{i, i});
    }
    auto* context = new ArchiveContext();
    context->PushEmptyFrame();
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.SetContext(context);
    out.DeclareVersion(InputCommandTable::kSectionTag, 2);
    table.Serialize(out);
    BufferSlice slice = out.GetWrittenSlice();
    // Copies the bytes out so that the result does not depend on the local archive.
    std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    context->Release();
    return bytes;
}

void BM_InputCommandTableSerializeRead(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = WrittenTable();
    auto* context = new ArchiveContext();
    context->PushEmptyFrame();
    for (auto _ : state) {
        InputCommandTable table;
        // A new archive per pass starts reading at the beginning again; the context is shared by
        // all passes.
        MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        in.SetContext(context);
        in.DeclareVersion(InputCommandTable::kSectionTag, 2);
        table.Serialize(in);
        benchmark::DoNotOptimize(table.toggleTypes.Count());
    }
    context->Release();
}
BENCHMARK(BM_InputCommandTableSerializeRead);

void BM_UnorderedMapInsertSamePairs(benchmark::State& state)
{
    struct Triple {
        std::uint32_t a, b;
        float w;
    };
    for (auto _ : state) {
        // The maps start empty without reserved space, so growth and rehashing are timed along
        // with the inserts.
        std::unordered_map<std::uint32_t, std::uint32_t> toggles;
        std::unordered_map<std::uint32_t, Triple> triples;
        std::unordered_map<std::uint32_t, std::uint64_t> pairs;
        for (std::uint32_t i = 0; i < kCommands; ++i) {
            toggles.emplace(0x1000 + i * 7, i % 7);
            triples.emplace(0x1000 + i * 7, Triple{i, i + 1, 0.5f});
            // Widening before the shift is required, as shifting a 32-bit value by 32 is
            // undefined. Both halves hold i: 3 becomes 0x0000000300000003.
            pairs.emplace(0x1000 + i * 7, std::uint64_t{i} << 32 | i);
        }
        benchmark::DoNotOptimize(toggles.size() + triples.size() + pairs.size());
    }
}
BENCHMARK(BM_UnorderedMapInsertSamePairs);

} // namespace
