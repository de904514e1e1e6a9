// Reading a visual description of 20 parts with 40 slots in all, against a memcpy of the
// same bytes, in one run.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/serialize/Archive.h"
#include "engine/shared/objdesc/VisualDesc.h"

namespace {

std::vector<std::uint8_t> MakeRecord()
{
    VisualDesc* desc = new VisualDesc();
    desc->parent = 0x1F000001;
    for (std::uint32_t i = 0; i < 20; ++i) {
        VisualPart part;
        part.id = 10 + i;
        // Builds a binary tree by index: part 10 is the root with parent 0, parts 11 and 12 hang
        // from 10, and part 29 (i = 19) hangs from 10 + 18 / 2 = 19.
        part.parentId = i == 0 ? 0 : 10 + (i - 1) / 2;
        part.kind = 1 + i % 2;
        part.model = 0x0B000000 + i;
        for (std::uint32_t s = 0; s < 2; ++s) {
            AppearanceInfo info;
            for (std::uint32_t k = 0; k < 3; ++k)
                info.values.Set(0x22000000 + k, 0.25f * static_cast<float>(k));
            part.SetSlot(0x4E000000 + s, info);
        }
        desc->parts.Insert(part.id, part);
    }
    MemoryArchive archive;
    archive.InitForWrite();
    desc->Serialize(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    // Copied out so that the result does not depend on the local archive.
    std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    desc->Release();
    return bytes;
}

void BM_VisualDescRead(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = MakeRecord();
    // One object takes every read, so from the second iteration on the read meets a description
    // that is already filled.
    VisualDesc* desc = new VisualDesc();
    for (auto _ : state) {
        // A new archive for each iteration starts again at the first byte.
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        desc->Serialize(archive);
        benchmark::DoNotOptimize(desc->topPart);
    }
    desc->Release();
    // Both benchmarks report the same record size per iteration, which makes their bytes per
    // second directly comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_VisualDescRead);

void BM_VisualDescMemcpy(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = MakeRecord();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume the copied bytes are observed, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_VisualDescMemcpy);

} // namespace
