// The band of a 1,000-unit beam with segments of 1 (1,000 quads, 6,000 vertices), against a
// memcpy of the same vertex bytes: what laying the band costs over copying it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/client/render/beam/BeamBand.h"
#include "engine/client/render/beam/BeamEffect.h"

namespace {

// Times repeated builds into one band, so storage the band keeps from an earlier build can be
// reused. Items are vertices: 1,000 quads of two separate triangles make 6,000 per iteration.
void BM_BeamBandBuild(benchmark::State& state)
{
    BeamBand band;
    const BeamBandSettings settings;
    for (auto _ : state) {
        band.Build(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1000.0f, 0.0f, 0.0f}, Vec3{0.0f, -10.0f, 0.0f}, settings, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(band.vertices.data());
    }
    // The vertex count comes from the last build, so it is read only after the loop.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(band.vertices.size()));
}

void BM_BeamVertexMemcpy(benchmark::State& state)
{
    BeamBand band;
    // One untimed build fixes the size of the copy. The colour of 0 differs from the timed build,
    // but the cost of memcpy does not depend on the byte values.
    band.Build(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1000.0f, 0.0f, 0.0f}, Vec3{0.0f, -10.0f, 0.0f}, BeamBandSettings{}, 0);
    std::vector<BeamVertex> copy(band.vertices.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), band.vertices.data(), band.vertices.size() * sizeof(BeamVertex));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(copy.size()));
}

// A whole beam's frame: endpoints, growth, the band and its three parts handed to the draw.
class BenchPorts final : public BeamEffectPorts {
public:
    // Entity 1 sits at the origin and any other id at x = 1000, so the ids 1 and 2 set below give
    // the same 1,000-unit span as the plain band.
    bool FindEntityFrame(std::uint64_t entity, const BeamDesc::Attachment&, BeamEntityFrame& out) override
    {
        out.point = entity == 1 ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{1000.0f, 0.0f, 0.0f};
        return true;
    }
    bool LoadMaterial(std::uint32_t) override { return true; }
    bool IsMaterialReady(std::uint32_t) override { return true; }
    // No particle effect or head entity is ever created, so there is nothing to own and both
    // destroy calls can stay empty.
    BeamParticleEffect* CreateParticleEffect(std::uint32_t) override { return nullptr; }
    void DestroyParticleEffect(BeamParticleEffect*) override {}
    BeamHeadEntity* CreateHeadEntity(std::uint32_t) override { return nullptr; }
    void DestroyHeadEntity(BeamHeadEntity*) override {}
    void DrawPart(std::uint32_t, const BeamVertex* vertices, std::uint32_t primitives) override
    {
        benchmark::DoNotOptimize(vertices);
        drawn += primitives;
    }
    // A frozen clock and a constant random value give each frame the same inputs, which keeps
    // iterations comparable.
    double Now() override { return 100.0; }
    float Random() override { return 0.5f; }
    std::uint64_t drawn = 0;
};

void BM_BeamEffectRender(benchmark::State& state)
{
    BenchPorts ports;
    BeamEffect beam(ports);
    BeamDesc desc;
    desc.sourceEntity = 1;
    desc.targetEntity = 2;
    desc.headMaterial = desc.bodyMaterial = desc.tailMaterial = 54001;
    desc.headStartPos = 1.0f;
    desc.persistent = true;
    // Setup and the material check run once before the loop, which leaves just Render in the
    // timing.
    beam.Setup(desc);
    beam.CheckMaterials();
    for (auto _ : state)
        benchmark::DoNotOptimize(beam.Render(Vec3{0.0f, -10.0f, 0.0f}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(beam.band.vertices.size()));
}

} // namespace

BENCHMARK(BM_BeamEffectRender);
BENCHMARK(BM_BeamBandBuild);
BENCHMARK(BM_BeamVertexMemcpy);
