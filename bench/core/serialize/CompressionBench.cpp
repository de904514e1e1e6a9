// CompressBlock and DecompressBlock of 100 KB at levels 1 and 9, each beside raw zlib
// compress2/uncompress on the same bytes: the wrappers' cost is the header and the slice
// bookkeeping.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <vector>

#include "core/serialize/Compression.h"

namespace {

// Compresses and decompresses one generated 100,000-byte input, through the block wrappers and
// through zlib directly, at the level passed as the benchmark argument. The input is built once
// and shared, so all rows work on equal bytes. Output buffers are created inside the timed loops,
// so their allocation counts on both sides, while the decompression rows prepare their compressed
// data beforehand.
constexpr std::uint32_t kSize = 100 * 1000;

// Bytes shaped like data files: runs of words from a small vocabulary and some noise.
const std::vector<std::uint8_t>& Input()
{
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> bytes(kSize);
        // A fixed seed gives the same input on every run. It must not be zero, since the shifts
        // and xors below would then yield zero forever.
        std::uint32_t state = 2463534242u;
        for (std::uint32_t i = 0; i < kSize; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // About one byte in eight is noise; the others follow the 11-character text by
            // position, so i = 13 picks index 2, 'r'. The modulus also keeps the terminator out.
            bytes[i] = (state & 7) == 0 ? static_cast<std::uint8_t>(state >> 8)
                                        : static_cast<std::uint8_t>("Qorin data "[i % 11]);
        }
        return bytes;
    }();
    return data;
}

BufferSlice Source()
{
    return BufferSlice(Input().data(), kSize).Clone();
}

void BM_CompressBlock(benchmark::State& state)
{
    const BufferSlice source = Source();
    const int level = static_cast<int>(state.range(0));
    std::uint32_t compressed = 0;
    for (auto _ : state) {
        BufferSlice block;
        CompressBlock(source, block, level, 1);
        compressed = block.GetLength();
        benchmark::DoNotOptimize(block.GetData());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    // Compressed size over original size, so lower is better: a 25,000-byte block would report
    // 0.25.
    state.counters["ratio"] = static_cast<double>(compressed) / kSize;
}
BENCHMARK(BM_CompressBlock)->Arg(1)->Arg(9);

void BM_RawCompress2(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::uint8_t> out(compressBound(kSize));
        // Capacity on entry, compressed size on return, so it must be set again for each call.
        uLongf length = out.size();
        compress2(out.data(), &length, Input().data(), kSize, level);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_RawCompress2)->Arg(1)->Arg(9);

void BM_DecompressBlock(benchmark::State& state)
{
    const BufferSlice block = CompressToSlice(Source(), static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        BufferSlice data;
        DecompressBlock(block, data, nullptr);
        benchmark::DoNotOptimize(data.GetData());
    }
    // Counts decompressed bytes, which keeps the rate comparable with the compression rows.
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_DecompressBlock)->Arg(1)->Arg(9);

void BM_RawUncompress(benchmark::State& state)
{
    std::vector<std::uint8_t> stream(compressBound(kSize));
    uLongf streamLength = stream.size();
    // Shrinks streamLength from the buffer's capacity to the real stream size, which uncompress
    // then takes as its input length.
    compress2(stream.data(), &streamLength, Input().data(), kSize, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint8_t> out(kSize);
        uLongf length = kSize;
        uncompress(out.data(), &length, stream.data(), streamLength);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_RawUncompress)->Arg(1)->Arg(9);

} // namespace
