// The band of a 1,000-unit beam with segments of 1 (1,000 quads, 6,000 vertices), against a
// memcpy of the same vertex bytes: what laying the band costs over copying it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/client/render/beam/BeamBand.h"

namespace {

void BM_BeamBandBuild(benchmark::State& state)
{
    BeamBand band;
    const BeamBandSettings settings;
    for (auto _ : state) {
        band.Build(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1000.0f, 0.0f, 0.0f}, Vec3{0.0f, -10.0f, 0.0f}, settings, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(band.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(band.vertices.size()));
}

void BM_BeamVertexMemcpy(benchmark::State& state)
{
    BeamBand band;
    band.Build(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1000.0f, 0.0f, 0.0f}, Vec3{0.0f, -10.0f, 0.0f}, BeamBandSettings{}, 0);
    std::vector<BeamVertex> copy(band.vertices.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), band.vertices.data(), band.vertices.size() * sizeof(BeamVertex));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(copy.size()));
}

} // namespace

BENCHMARK(BM_BeamBandBuild);
BENCHMARK(BM_BeamVertexMemcpy);
