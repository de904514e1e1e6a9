// SkinVerticesSse on 10,000 vertices per variant (one or four influences; position only,
// with normals, with normals and tangent frame; bounds on) against the plain scalar loop of the
// same arithmetic (SkinVerticesReference) and against memcpy of the input and output bytes.
// Counters: vertices per second, and bytes per second to compare with the memcpy run.
#include "engine/client/render/kernel/SkinVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kSkinnedVertices = 10000;
constexpr std::int32_t kInStride = 68; // position, normal, tangent, binormal, 4 weights, 4 indices
constexpr std::int32_t kOutStride = 48; // position, normal, tangent, binormal

struct SkinBenchData {
    SkinBenchData() : palette(64), input(std::size_t{kSkinnedVertices} * kInStride), output(std::size_t{kSkinnedVertices} * kOutStride)
    {
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (int k = 0; k < 16; ++k) palette[i].m[k] = static_cast<float>((i * 7 + k * 3) % 11) * 0.25f - 1.0f;
        for (std::int32_t v = 0; v < kSkinnedVertices; ++v) {
            std::uint8_t* p = input.data() + std::size_t(v) * kInStride;
            float f[12];
            for (int k = 0; k < 12; ++k) f[k] = static_cast<float>((v * 13 + k * 5) % 97) * 0.01f;
            std::memcpy(p, f, sizeof f);
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            std::memcpy(p + 48, w, sizeof w);
            for (int k = 0; k < 4; ++k) p[64 + k] = static_cast<std::uint8_t>((v + k * 17) % 64);
        }
    }
    std::vector<SkinMatrix> palette;
    std::vector<std::uint8_t> input, output;
};

SkinBenchData& SkinData()
{
    static SkinBenchData data;
    return data;
}

// range(0): influences (1 or 4); range(1): 0 position only, 1 normals, 2 normals and tangent frame.
template <bool Sse>
void BM_SkinVertices(benchmark::State& state)
{
    SkinBenchData& d = SkinData();
    const bool single = state.range(0) == 1;
    const std::uint8_t normals = state.range(1) >= 1 ? 1 : 0, tangents = state.range(1) >= 2 ? 1 : 0;
    const SkinStreamLayout in{48, 64, 12, 24, 36, static_cast<std::uint32_t>(state.range(0)), kInStride};
    const SkinStreamLayout out{0, 0, 12, 24, 36, 0, kOutStride};
    float box[8] = {1e30f, 1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f, -1e30f};
    for (auto _ : state) {
        if constexpr (Sse)
            SkinVerticesSse(normals, tangents, 1, 0, d.palette.data(), single ? 1 : 4, d.input.data(), &in,
                            d.output.data(), &out, kSkinnedVertices, box);
        else
            SkinVerticesReference(normals, tangents, 1, 0, d.palette.data(), single ? 1 : 4, d.input.data(), &in,
                                  d.output.data(), &out, kSkinnedVertices, box);
        benchmark::DoNotOptimize(d.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinnedVertices);
    state.SetBytesProcessed(state.iterations() * kSkinnedVertices * (kInStride + kOutStride));
}

void BM_SkinMemcpyBandwidth(benchmark::State& state)
{
    SkinBenchData& d = SkinData();
    std::vector<std::uint8_t> copy(d.input.size() + d.output.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.input.data(), d.input.size());
        std::memcpy(d.output.data(), copy.data(), d.output.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinnedVertices);
    state.SetBytesProcessed(state.iterations() * kSkinnedVertices * (kInStride + kOutStride));
}

void SkinVariants(benchmark::internal::Benchmark* b)
{
    for (int influences : {1, 4})
        for (int vectors : {0, 1, 2}) b->Args({influences, vectors});
}

BENCHMARK(BM_SkinVertices<true>)->Apply(SkinVariants);
BENCHMARK(BM_SkinVertices<false>)->Apply(SkinVariants);
BENCHMARK(BM_SkinMemcpyBandwidth);

} // namespace
