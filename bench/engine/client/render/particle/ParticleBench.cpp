// Corner builders and ballistic motion for 100,000 particles against scalar loops writing the
// same bytes: the builders through the function pointer an emitter picks once, the baseline
// inlined; the motion through the cursor and feature tests, the baseline on a plain array.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/render/particle/ParticleCorners.h"
#include "engine/client/render/particle/ParticleSystem.h"

namespace {

constexpr int kParticles = 100000;
constexpr float kBenchIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The periods 317, 113 and 71 are distinct primes, so a centre would repeat only after 317 * 113 *
// 71 = 2,543,291 entries; all 100,000 centres differ. The coordinates are small whole numbers,
// which a float holds exactly.
std::vector<Vec3> BenchCentres()
{
    std::vector<Vec3> c(kParticles);
    for (int i = 0; i < kParticles; ++i)
        c[i] = {static_cast<float>(i % 317), static_cast<float>(i % 113), static_cast<float>(i % 71)};
    return c;
}

void BM_AxisQuadCornersBuilder(benchmark::State& state)
{
    const std::vector<Vec3> centres = BenchCentres();
    std::vector<Vec3> out(std::size_t{kParticles} * 4);
    const std::uint32_t features = 0;
    // The builder is chosen once, before timing starts, so the loop below pays for the indirect
    // call but not for the selection.
    const ParticleCornerBuilder build = SelectParticleCornerBuilder(features);
    const Vec3 pivot{0.1f, 0.0f, 0.2f};
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i)
            build(&features, centres[i], pivot, centres[i], kBenchIdentity, centres[i], 2.0f, 3.0f, 4, &out[4 * i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_AxisQuadCornersScalar(benchmark::State& state)
{
    const std::vector<Vec3> centres = BenchCentres();
    std::vector<Vec3> out(std::size_t{kParticles} * 4);
    const Vec3 pivot{0.1f, 0.0f, 0.2f};
    const float a = 2.0f, b = 3.0f;
    for (auto _ : state) {
        // Offsets are the scaled pivot plus or minus half the size. With a = 2 and pivot.x = 0.1,
        // x0 = 0.2 - 1 = -0.8 and x1 = 1.2; with b = 3 and pivot.z = 0.2, z0 = 0.6 - 1.5 = -0.9
        // and z1 = 2.1. They depend on no particle, so one computation serves the whole pass.
        const float x0 = a * pivot.x - a / 2, x1 = a * pivot.x + a / 2, z0 = b * pivot.z - b / 2,
                    z1 = b * pivot.z + b / 2;
        for (int i = 0; i < kParticles; ++i) {
            const Vec3& c = centres[i];
            // The corners run round the edge of the quad: (x0, z1), (x0, z0), (x1, z0), (x1, z1).
            // Changing this order would change the bytes being compared. Y is flat across the quad
            // and takes the pivot's y unscaled.
            out[4 * i] = {c.x + x0, c.y + pivot.y, c.z + z1};
            out[4 * i + 1] = {c.x + x0, c.y + pivot.y, c.z + z0};
            out[4 * i + 2] = {c.x + x1, c.y + pivot.y, c.z + z0};
            out[4 * i + 3] = {c.x + x1, c.y + pivot.y, c.z + z1};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_StretchedQuadCornersBuilder(benchmark::State& state)
{
    const std::vector<Vec3> centres = BenchCentres();
    std::vector<Vec3> out(std::size_t{kParticles} * 4);
    const std::uint32_t features = 0x2000;
    const ParticleCornerBuilder build = SelectParticleCornerBuilder(features);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            // The offset from tail to centre cycles through (1, 0, 0), (1, 0, 1) and (1, 0, 2), so
            // it is never zero and the stretch always has a direction. This subtraction is inside
            // the timed loop.
            const Vec3 tail = centres[i] - Vec3{1.0f, 0.0f, static_cast<float>(i % 3)};
            build(&features, centres[i], {}, tail, kBenchIdentity, centres[i], 2.0f, 3.0f, 4, &out[4 * i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_BallisticMotion(benchmark::State& state)
{
    PSDesc desc;
    desc.Emitters.resize(1);
    auto* system = new PSDescParticleSystem();
    system->desc = &desc;
    system->CreateEmitters();
    EmitterInstance& e = *system->emitters[0];
    e.features = 0x74 | particlefeature::kPosition;
    // The layout is derived from the feature word, so it must follow the assignment above; the
    // record size and the field offsets used below all come from it.
    e.layout = ComputeParticleLayout(e.features);
    e.gravity = {0.0f, 0.0f, -9.8f};
    std::vector<std::uint8_t> records(std::size_t{kParticles} * e.layout.recordSize, 0);
    ParticleCursor c;
    c.layout = e.layout;
    for (int i = 0; i < kParticles; ++i) {
        // One cursor serves every record: the layout stays put and only the record pointer moves,
        // by recordSize bytes a step.
        c.record = records.data() + std::size_t(i) * e.layout.recordSize;
        c.Set(c.layout.velocity, Vec3{1.0f, 2.0f, static_cast<float>(i % 5)});
        c.Set<std::uint32_t>(c.layout.particleFlags, particleflag::kGravity);
    }
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            c.record = records.data() + std::size_t(i) * e.layout.recordSize;
            e.MoveBallistic(0.5, 1.0, c);
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    system->Release();
}

void BM_BallisticMotionScalar(benchmark::State& state)
{
    struct Plain {
        Vec3 start, position, velocity;
    };
    std::vector<Plain> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) particles[i].velocity = {1.0f, 2.0f, static_cast<float>(i % 5)};
    const Vec3 g{0.0f, 0.0f, -9.8f};
    for (auto _ : state) {
        const float t = 0.5f;
        // Position is computed afresh from start, never from the previous position, so repeated
        // passes do the same work. With start at zero, velocity (1, 2, 3) and t = 0.5, the gravity
        // term is -9.8 * 0.125 = -1.225 and the result is (0.5, 1, 0.275).
        for (Plain& p : particles) p.position = p.start + p.velocity * t + g * (0.5f * t * t);
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_AxisQuadCornersBuilder);
BENCHMARK(BM_AxisQuadCornersScalar);
BENCHMARK(BM_StretchedQuadCornersBuilder);
BENCHMARK(BM_BallisticMotion);
BENCHMARK(BM_BallisticMotionScalar);

} // namespace
