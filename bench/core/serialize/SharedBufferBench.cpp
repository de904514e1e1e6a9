// SharedBuffer growth by NextCapacity (an archive window grown by 8-byte fields to 4 KiB and
// to 64 KiB) against std::vector's doubling, and the recycle cache against the allocator for
// marked blocks that are made and dropped (message bodies).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/SharedBuffer.h"

namespace {

void BM_SliceGrowByNextCapacity(benchmark::State& state)
{
    const auto growTo = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        BufferSlice slice;
        for (std::uint32_t length = 8; length <= growTo; length += 8) {
            slice.EnsureLength(length);
            slice.GetData()[length - 1] = 1;
        }
        benchmark::DoNotOptimize(slice.GetData());
    }
}
BENCHMARK(BM_SliceGrowByNextCapacity)->Arg(4 * 1024)->Arg(64 * 1024);

void BM_VectorGrowByDoubling(benchmark::State& state)
{
    const auto growTo = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t length = 8; length <= growTo; length += 8) {
            bytes.resize(length);
            bytes[length - 1] = 1;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_VectorGrowByDoubling)->Arg(4 * 1024)->Arg(64 * 1024);

// The row the archive's growth is held to: 8-byte fields appended through a writer that keeps
// its pointers in locals and doubles the block, against std::vector::push_back of the same
// fields.
void BM_SliceWriterAppend8(benchmark::State& state)
{
    const auto growTo = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        BufferSlice slice;
        {
            BufferSliceWriter writer(slice);
            for (std::uint64_t field = 0; field < growTo / 8; ++field)
                writer.Write(&field, sizeof field);
        }
        benchmark::DoNotOptimize(slice.GetData());
    }
}
BENCHMARK(BM_SliceWriterAppend8)->Arg(4 * 1024)->Arg(64 * 1024);

void BM_VectorPushBack8(benchmark::State& state)
{
    const auto growTo = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::uint64_t> fields;
        for (std::uint64_t field = 0; field < growTo / 8; ++field)
            fields.push_back(field);
        benchmark::DoNotOptimize(fields.data());
    }
}
BENCHMARK(BM_VectorPushBack8)->Arg(4 * 1024)->Arg(64 * 1024);

// The archive's own growth: 8-byte fields written by an Archive into its window.
void BM_ArchiveWrite8(benchmark::State& state)
{
    const auto growTo = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        MemoryArchive archive;
        archive.InitForWrite();
        for (std::uint64_t field = 0; field < growTo / 8; ++field)
            SerializeUInt64Field(archive, field);
        benchmark::DoNotOptimize(archive.GetCursor());
    }
}
BENCHMARK(BM_ArchiveWrite8)->Arg(4 * 1024)->Arg(64 * 1024);

void BM_NextCapacity(benchmark::State& state)
{
    std::uint32_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SharedBuffer::NextCapacity(n));
        n = n * 1664525u + 1013904223u;
        n &= 0xFFFFF;
    }
}
BENCHMARK(BM_NextCapacity);

// A block of the given size made and dropped; marked blocks go through the recycle cache.
void MakeAndDrop(benchmark::State& state, std::uint32_t flags)
{
    const auto size = static_cast<std::uint32_t>(state.range(0));
    RecycleCache::Clear();
    for (auto _ : state) {
        BufferSlice slice;
        slice.Reserve(size, flags);
        slice.GetData()[0] = 1;
        benchmark::DoNotOptimize(slice.GetData());
    }
    RecycleCache::Clear();
}

void BM_MarkedBlockRecycled(benchmark::State& state)
{
    MakeAndDrop(state, BufferSlice::kReserveMark);
}
void BM_PlainBlockAllocated(benchmark::State& state)
{
    MakeAndDrop(state, 0);
}
BENCHMARK(BM_MarkedBlockRecycled)->Arg(512)->Arg(16 * 1024)->Arg(512 * 1024);
BENCHMARK(BM_PlainBlockAllocated)->Arg(512)->Arg(16 * 1024)->Arg(512 * 1024);

} // namespace
