// The per-datagram codec: compressing and decompressing typical payloads of 100 to 1,400
// bytes with a code table trained on such payloads, next to a plain copy of the same bytes
// (the floor) and zlib at its fastest level (the general-purpose alternative).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <zlib.h>

#include "net/message/DictionaryFixture.h"

namespace {

// Payload bytes shaped like game messages: small little-endian integers, floats, ids and
// short texts, so zeros and a few byte patterns dominate.
std::vector<std::uint8_t> MakePayload(std::size_t size, std::uint32_t seed)
{
    // The standard fixes the output of mt19937, so a given seed and size repeat the same choices
    // in every run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out;
    const char* words[] = {"player", "guild", "item", "quest", "the ", "of "};
    // Appends whole pieces, so the last may overshoot: at 99 of 100 bytes, "player" takes the
    // length to 105. The resize at the end cuts it back.
    while (out.size() < size) {
        switch (random() % 5) {
        case 0: {
            // Values stay below 300, so the upper two bytes are zero: 299 is written as 2B 01 00
            // 00.
            std::uint32_t v = random() % 300;
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
            break;
        }
        case 1: {
            // Quarter steps from 0 to 499.75 are exact in a float and leave the low mantissa bits
            // zero, which adds more zero bytes to the payload.
            float f = static_cast<float>(random() % 2000) * 0.25f;
            std::uint8_t b[4];
            std::memcpy(b, &f, 4);
            out.insert(out.end(), b, b + 4);
            break;
        }
        case 2: {
            // The upper half is fixed, so each id ends in the bytes 00 70 after two random ones.
            std::uint32_t id = 0x70000000u | (random() & 0xFFFF);
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<std::uint8_t>(id >> (8 * k)));
            break;
        }
        case 3: {
            const char* w = words[random() % 6];
            out.insert(out.end(), w, w + std::strlen(w));
            break;
        }
        default:
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(random() % 4));
            break;
        }
    }
    out.resize(size);
    return out;
}

// A Huffman table over bytes and frequent 2- to 4-byte sequences of a training sample.
dictfixture::CompressorPtr TrainedCompressor()
{
    // Training uses seed 1 and the benchmarks use seed 7, so the table is measured on data of the
    // same shape but not on its own sample.
    std::vector<std::uint8_t> sample = MakePayload(200000, 1);
    // Indexed by sequence length, 1 to 4. The windows overlap, so one "the " adds to the counts of
    // "t", "th", "the" and "the " alike.
    std::map<std::string, std::uint64_t> counts[5];
    for (std::size_t i = 0; i < sample.size(); ++i)
        for (std::size_t n = 1; n <= 4 && i + n <= sample.size(); ++n)
            ++counts[n][std::string(reinterpret_cast<const char*>(&sample[i]), n)];
    // Every byte value seen in the sample gets an entry, whatever its count; only the longer
    // sequences have to compete for a place.
    std::vector<std::pair<std::string, std::uint64_t>> weighted(counts[1].begin(), counts[1].end());
    std::map<std::string, bool> chosen;
    for (const auto& [s, c] : counts[1])
        chosen[s] = true;
    // Lengths must go upwards, because each round checks its prefixes against what the round
    // before chose.
    for (std::size_t n = 2; n <= 4; ++n) {
        std::vector<std::pair<std::uint64_t, std::string>> ranked;
        // A sequence qualifies only if it is a chosen one plus one byte: "the" needs "th" in the
        // table first. So every prefix of an entry is an entry too.
        for (const auto& [s, c] : counts[n])
            if (chosen.count(s.substr(0, n - 1)) != 0) ranked.push_back({c, s});
        // Sorting through reverse iterators puts the highest count first; equal counts fall back
        // to the text, which keeps the choice repeatable.
        std::sort(ranked.rbegin(), ranked.rend());
        // At most 96 sequences per length are kept, so the table has no more than 256 + 3 * 96 =
        // 544 entries.
        for (std::size_t k = 0; k < ranked.size() && k < 96; ++k) {
            chosen[ranked[k].second] = true;
            weighted.push_back({ranked[k].second, ranked[k].first});
        }
    }
    return dictfixture::LoadCompressor(dictfixture::HuffmanEntries(weighted));
}

// Trains the table on the first call and hands out the same object afterwards, so the benchmarks
// share one table and the cost of training is paid once.
DictionaryCompressor& Compressor()
{
    static dictfixture::CompressorPtr compressor = TrainedCompressor();
    return *compressor;
}

void BM_DictionaryCompress(benchmark::State& state)
{
    Compressor(); // trained before timing starts
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> payload = MakePayload(size, 7);
    std::vector<std::uint8_t> block(size + 9);
    std::uint32_t written = 0;
    for (auto _ : state) {
        Compressor().CompressInto(payload.data(), static_cast<std::uint32_t>(size), block.data(), &written);
        benchmark::DoNotOptimize(block.data());
    }
    // Throughput counts uncompressed bytes here and in the other benchmarks, in both directions,
    // so their rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    // Compressed size over original size, so lower is better: 40 bytes from 100 give 0.4. The same
    // input is compressed each pass, so the last length stands for all.
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(size);
}

void BM_DictionaryDecompress(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> payload = MakePayload(size, 7);
    std::vector<std::uint8_t> block(size + 9);
    std::uint32_t blockSize = 0;
    // Runs before the loop, so neither the compression nor a first training of the table is timed.
    Compressor().CompressInto(payload.data(), static_cast<std::uint32_t>(size), block.data(), &blockSize);
    std::vector<std::uint8_t> out(DictionaryCompressor::kMaxDecompressedSize);
    std::uint32_t written = 0;
    for (auto _ : state) {
        Compressor().DecompressInto(block.data(), blockSize, out.data(), static_cast<std::uint32_t>(out.size()),
                                    &written);
        benchmark::DoNotOptimize(out.data());
    }
    // Checks the output of the last pass once the clock has stopped. Lengths are compared first,
    // so the bytes are looked at only when the sizes agree.
    if (written != size || std::memcmp(out.data(), payload.data(), size) != 0) state.SkipWithError("round trip failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Memcpy(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> payload = MakePayload(size, 7);
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), payload.data(), size);
        benchmark::DoNotOptimize(out.data());
        // Together with DoNotOptimize on the pointer, this keeps the compiler from removing a copy
        // nobody reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ZlibFastestCompress(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> payload = MakePayload(size, 7);
    // compressBound gives zlib's worst-case output size, so input that does not shrink still fits.
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(size)));
    uLongf written = 0;
    for (auto _ : state) {
        // compress2 reads this as the buffer's capacity and overwrites it with the compressed
        // length, so it must be set again before each call.
        written = static_cast<uLongf>(out.size());
        // compress2 sets up and tears down a deflate stream on each call, and that cost is part of
        // the time.
        compress2(out.data(), &written, payload.data(), static_cast<uLong>(size), Z_BEST_SPEED);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(size);
}

void BM_ZlibDecompress(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> payload = MakePayload(size, 7);
    std::vector<std::uint8_t> block(compressBound(static_cast<uLong>(size)));
    uLongf blockSize = static_cast<uLongf>(block.size());
    compress2(block.data(), &blockSize, payload.data(), static_cast<uLong>(size), Z_BEST_SPEED);
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        // Capacity in, decompressed length out, as with compress2. The buffer is exactly the
        // original size, which is all uncompress needs.
        uLongf written = static_cast<uLongf>(out.size());
        uncompress(out.data(), &written, block.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Starts without an arrow because it is used after one, and gives every benchmark the same three
// sizes so the rows line up.
#define PAYLOAD_SIZES Arg(100)->Arg(400)->Arg(1400)
BENCHMARK(BM_DictionaryCompress)->PAYLOAD_SIZES;
BENCHMARK(BM_DictionaryDecompress)->PAYLOAD_SIZES;
BENCHMARK(BM_Memcpy)->PAYLOAD_SIZES;
BENCHMARK(BM_ZlibFastestCompress)->PAYLOAD_SIZES;
BENCHMARK(BM_ZlibDecompress)->PAYLOAD_SIZES;

} // namespace
