// One system update of 8,192 live particles (physics, colour, size and spin keys, no deaths),
// against a flat array loop doing the same integration and key interpolation.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/client/render/particle/core/CoreSystem.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"

namespace {

constexpr int kCoreParticles = 8192;
constexpr float kStep = 0.016f;

// Both benchmarks read this description, so the flat loop uses the same key times, drag and
// gravity as the emitter.
PEmitterDescData BenchDescription()
{
    PEmitterDescData d;
    d.head.timeScale = 1.0f;
    d.head.maxParticles = static_cast<float>(kCoreParticles);
    // At 0.016 a step, a life of 1.0e6 takes 62.5 million updates to run out, which keeps the
    // population fixed while timing.
    d.head.lifeMin = d.head.lifeMax = 1.0e6f;
    d.head.speedMin = 1.0f;
    d.head.speedMax = 2.0f;
    d.head.drag = -0.1f;
    d.head.gravity = -9.8f;
    d.head.flags = PEmitterDescData::kNoDistanceFade;
    d.head.colourTime1 = 0.25f;
    d.head.colourTime2 = 0.75f;
    d.head.sizeMiddleTime = 0.5f;
    d.head.shape = {4.0f, 4.0f, 4.0f};
    d.head.sizeMin = d.head.sizeMax = {1.0f, 2.0f, 3.0f};
    d.head.colourKeys = {{{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}}};
    return d;
}

void BM_PSystemUpdate(benchmark::State& state)
{
    // Sizing comes before start-up and matches what is created below: one system, one emitter and
    // 8,192 particles.
    ParticleCoreMemory::ComputeMemorySize(1, 1, kCoreParticles);
    if (ParticleCoreMemory::Startup(nullptr, 0) != 0) {
        state.SkipWithError("core start-up failed");
        return;
    }
    PEmitterDescData d = BenchDescription();
    PSystem* system = nullptr;
    PSystem::Create(system, "bench");
    PEmitter* e = nullptr;
    PEmitter::Create(e, "bench", nullptr, &d);
    PSystem::AddEmitter(system, e);
    PEmitter::Restart(e);
    PEmitter::EmitNow(e, 0.0f, PEmitter::kBatchCapacity);
    // Emission goes in batches, and the loop ends only once the count reaches kCoreParticles. The
    // sizing call and maxParticles must therefore both allow that many, or it would spin forever.
    while (PEmitter::GetParticleCount(e) < kCoreParticles)
        PEmitter::EmitNow(e, 0.0f, PEmitter::kBatchCapacity);
    for (auto _ : state) {
        PSystem::Update(system, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCoreParticles);
    // The system goes before the core memory it was created from is shut down.
    PSystem::Destroy(system);
    ParticleCoreMemory::Shutdown();
}
BENCHMARK(BM_PSystemUpdate);

struct FlatParticle {
    std::array<float, 3> position, velocity;
    std::array<float, 4> colour;
    float age, life, size, sizeBirth, sizeMiddle, sizeEnd, angle, spin;
};

void BM_FlatArrayUpdate(benchmark::State& state)
{
    const PEmitterDescData d = BenchDescription();
    const EmitterDescHead& h = d.head;
    std::vector<FlatParticle> particles(kCoreParticles);
    for (int i = 0; i < kCoreParticles; ++i) {
        FlatParticle& p = particles[static_cast<std::size_t>(i)];
        p = {};
        // Upward speeds run from 1.00 to 1.99, within the description's range of 1 to 2; particle
        // 250 gets 1 + 50 * 0.01 = 1.5.
        p.velocity = {0.0f, 1.0f + static_cast<float>(i % 100) * 0.01f, 0.0f};
        p.life = 1.0e6f;
        p.sizeBirth = 1.0f;
        p.sizeMiddle = 2.0f;
        p.sizeEnd = 3.0f;
        p.spin = 0.5f;
    }
    auto lerp = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float t) {
        return std::array<float, 4>{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
                                    a[3] + (b[3] - a[3]) * t};
    };
    for (auto _ : state) {
        for (FlatParticle& p : particles) {
            // v is age as a fraction of life. The key times 0.25, 0.5 and 0.75 lie strictly inside
            // 0 to 1, so none of the divisors below is zero. At v = 0.5 the colour is halfway
            // between keys 1 and 2.
            const float v = p.age / p.life;
            if (v <= h.colourTime1)
                p.colour = lerp(h.colourKeys[0], h.colourKeys[1], v / h.colourTime1);
            else if (v <= h.colourTime2)
                p.colour =
                    lerp(h.colourKeys[1], h.colourKeys[2], (v - h.colourTime1) / (h.colourTime2 - h.colourTime1));
            else
                p.colour = lerp(h.colourKeys[2], h.colourKeys[3], (v - h.colourTime2) / (1.0f - h.colourTime2));
            // Two linear pieces meet at the middle size: v = 0.25 gives 1 + 1 * 0.25 / 0.5 = 1.5,
            // and v = 0.75 gives 2 + 1 * 0.25 / 0.5 = 2.5.
            p.size = v < h.sizeMiddleTime ? p.sizeBirth + (p.sizeMiddle - p.sizeBirth) * v / h.sizeMiddleTime
                                          : p.sizeMiddle + (p.sizeEnd - p.sizeMiddle) * (v - h.sizeMiddleTime) /
                                                               (1.0f - h.sizeMiddleTime);
            p.angle += kStep * p.spin;
            p.age += kStep;
            for (int i = 0; i < 3; ++i) {
                // Drag is negative, so it slows the particle. From a y velocity of 1, nv = 1 -
                // 0.0016 = 0.9984 and moves the position by 0.016 * 0.9984. Gravity joins
                // afterwards, leaving 0.8416, so it first affects the position on the next step.
                const float nv = p.velocity[i] + kStep * (h.drag * p.velocity[i]);
                p.position[i] += kStep * nv;
                p.velocity[i] = nv + (i == 1 ? kStep * h.gravity : 0.0f);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCoreParticles);
}
BENCHMARK(BM_FlatArrayUpdate);

} // namespace
