/*
 * Times two checksums over equal 64 KiB blocks, built before the timing starts, and reports each
 * as bytes per second.
 */
#include "core/file/Checksum.h"

#include <vector>

#include <benchmark/benchmark.h>

namespace {

std::vector<std::uint8_t> Block()
{
    std::vector<std::uint8_t> bytes(64 * 1024);
    // Gives 7, 138, 13 and so on, modulo 256; as 131 is odd, any 256 bytes in a row hold every
    // value once.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

void BM_WordSumChecksum64K(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = Block();
    for (auto _ : state)
        benchmark::DoNotOptimize(WordSumChecksum(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_WordSumChecksum64K);

void BM_RunningChecksum16_64K(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = Block();
    for (auto _ : state) {
        // Constructed anew for each pass, so every pass starts from the same state and does not
        // carry on from the last sum.
        RunningChecksum16 checksum(0x1234, 0x8003, 0x0101);
        checksum.Update(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(checksum.GetSum());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_RunningChecksum16_64K);

} // namespace
