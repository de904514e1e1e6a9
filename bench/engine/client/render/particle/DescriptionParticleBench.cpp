// The hot paths of description particle systems, each beside the plain work it does:
// - the emitter update of 8,192 particles (with keyframe tracks, and without: no motion)
//   against a ballistic loop over plain float arrays;
// - the fill of 8,192 quads into the shared vertex layout against memcpy of the same bytes;
// - the particle pass over 1,000 placed systems against std::stable_sort of their keys;
// - a frame of the test world's weather effect (its emitters' update and the fill of their
//   quads) against moving as many particles and writing the same vertices with a plain loop,
//   and against the floor of its stores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include <immintrin.h>
#include <xmmintrin.h>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/ParticleSystem.h"

namespace {

constexpr std::uint32_t kEmitterParticles = 8192;
constexpr float kViewIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A ballistic keyframe from its time and force factor.
PEKeyframeDesc Key(float time, float mass)
{
    PEKeyframeDesc k;
    k.Time = time;
    k.Mass = mass;
    return k;
}

struct Emitting {
    PSDesc desc;
    PSDescParticleSystem* system = nullptr;
    explicit Emitting(bool keyframes)
    {
        ResetParticleRegistries();
        desc.TimeStep = 0.0f;
        PEmitterDesc& e = desc.Emitters.emplace_back();
        e.ParticleShape = 2;
        e.MaxParticles = kEmitterParticles;
        e.BirthRate = 0.001f;
        e.BlastCount = static_cast<float>(kEmitterParticles);
        e.Lifespan = Waveform::WaveformConstant(1.0e6f);
        e.Velocity = Waveform::WaveformConstant(3.0f);
        if (keyframes) {
            e.Keyframes.push_back(Key(0.0f, 1.0f));
            e.Keyframes.push_back(Key(1.0e5f, 2.0f));
        }
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        system->emitters[0]->Emit(0.0005);
    }
    ~Emitting()
    {
        system->Release();
        ResetParticleRegistries();
    }
    EmitterInstance& Emitter() { return *system->emitters[0]; }
};

void BM_EmitterUpdate(benchmark::State& state)
{
    Emitting setup(state.range(0) != 0);
    EmitterInstance& e = setup.Emitter();
    double now = 1.0;
    for (auto _ : state) {
        now += 0.02;
        benchmark::DoNotOptimize(e.Update(now));
    }
    state.SetItemsProcessed(state.iterations() * e.store.count);
}

void BM_BallisticArrays(benchmark::State& state)
{
    std::vector<float> start(3 * kEmitterParticles, 1.0f), velocity(3 * kEmitterParticles, 3.0f),
        position(3 * kEmitterParticles);
    std::vector<double> birth(kEmitterParticles, 0.0);
    const float g[3] = {0.0f, 0.0f, -9.8f};
    double now = 1.0;
    for (auto _ : state) {
        now += 0.02;
        for (std::uint32_t i = 0; i < kEmitterParticles; ++i) {
            const auto t = static_cast<float>(now - birth[i]);
            for (int k = 0; k < 3; ++k)
                position[3 * i + k] = start[3 * i + k] + velocity[3 * i + k] * t + 0.5f * g[k] * t * t;
        }
        benchmark::DoNotOptimize(position.data());
    }
    state.SetItemsProcessed(state.iterations() * kEmitterParticles);
}

void BM_FillVertices(benchmark::State& state)
{
    Emitting setup(true);
    std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices);
    FrameTimeSeconds = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(setup.system->FillVertices(kViewIdentity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                                                            buffer.data(), ParticleRenderBuffers::kVertices));
        benchmark::ClobberMemory();
    }
    FrameTimeSeconds = 0.0;
    state.SetItemsProcessed(state.iterations() * kEmitterParticles);
}

void BM_FillMemcpy(benchmark::State& state)
{
    std::vector<NormalColourVertex> source(ParticleRenderBuffers::kVertices), buffer(ParticleRenderBuffers::kVertices);
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), buffer.size() * sizeof(NormalColourVertex));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEmitterParticles);
}

class CountingTarget final : public ParticleDrawTarget {
public:
    bool DrawBatch(const ParticleBatch& batch) override
    {
        batches += batch.primitiveCount != 0;
        return true;
    }
    std::uint64_t batches = 0;
};

constexpr std::uint32_t kPlacedSystems = 1000;

void BM_DrawParticlePass(benchmark::State& state)
{
    ResetParticleRegistries();
    ParticleRenderBuffers::Init();
    CountingTarget target;
    ParticleRenderBuffers::SetDrawTarget(&target);
    DeviceFrameCounter() = 3;
    std::deque<PSDesc> descs;
    std::vector<PSDescParticleSystem*> systems;
    for (std::uint32_t i = 0; i < kPlacedSystems; ++i) {
        PSDesc& d = descs.emplace_back();
        d.Material = 54;
        d.SortingPriority = static_cast<std::int32_t>((i * 7919u) % 11u);
        auto* s = new PSDescParticleSystem();
        s->desc = &d;
        s->registrationNumber = Register(s);
        s->placements.emplace_back();
        systems.push_back(s);
    }
    for (auto _ : state) {
        for (PSDescParticleSystem* s : systems)
            s->visibleFrame = 3;
        benchmark::DoNotOptimize(DrawParticlePass(false));
    }
    state.SetItemsProcessed(state.iterations() * kPlacedSystems);
    for (PSDescParticleSystem* s : systems)
        s->Release();
    ParticleRenderBuffers::SetDrawTarget(nullptr);
    ParticleRenderBuffers::Shutdown();
    ResetParticleRegistries();
    DeviceFrameCounter() = 0;
}

void BM_StableSortKeys(benchmark::State& state)
{
    std::vector<std::int32_t> keys(kPlacedSystems);
    for (std::uint32_t i = 0; i < kPlacedSystems; ++i)
        keys[i] = static_cast<std::int32_t>((i * 7919u) % 11u);
    std::vector<std::int32_t> work;
    for (auto _ : state) {
        work = keys;
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kPlacedSystems);
}

// The test world's weather effect as its data set describes it: two emitters, a birth every
// tenth of a second in bursts of five, started a second in, faded out from 400 to 500 units.
// Run for ten seconds first, so the frames measured see its steady number of particles.
struct WeatherEffect {
    PSDesc desc;
    PSDescParticleSystem* system = nullptr;
    static constexpr double kFrame = 1.0 / 60.0;
    WeatherEffect()
    {
        ResetParticleRegistries();
        desc.StartFade = 400.0f;
        desc.StopFade = 500.0f;
        desc.FastForward = 1.0f;
        desc.Emitters.resize(2);
        for (PEmitterDesc& emitter : desc.Emitters) {
            emitter.BirthRate = 0.1f;
            emitter.BlastCount = 5.0f;
        }
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        for (int i = 0; i < 600; ++i)
            Frame();
    }
    ~WeatherEffect()
    {
        system->Release();
        ResetParticleRegistries();
        FrameTimeSeconds = 0.0;
    }
    void Frame()
    {
        now += kFrame;
        FrameTimeSeconds = now;
        system->Tick();
    }
    std::uint32_t Fill(NormalColourVertex* buffer)
    {
        return system->FillVertices(kViewIdentity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer,
                                    ParticleRenderBuffers::kVertices);
    }
    double now = 0.0;
};

void BM_TestWorldEffectFrame(benchmark::State& state)
{
    WeatherEffect effect;
    std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices);
    std::uint32_t vertices = 0;
    for (auto _ : state) {
        effect.Frame();
        vertices = effect.Fill(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = effect.system->particleCount;
    state.counters["vertices"] = vertices;
}

// The least such a frame does: each particle moved ballistically from its birth, then its quad
// written corner by corner (position, normal, colour, texture corner) facing the camera.
void BM_TestWorldEffectPlainLoop(benchmark::State& state)
{
    std::uint32_t particles = 0, vertices = 0;
    {
        WeatherEffect effect;
        std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices);
        vertices = effect.Fill(buffer.data());
        particles = effect.system->particleCount;
    }
    const std::uint32_t perParticle = particles != 0 ? vertices / particles : 4;
    std::vector<float> start(3 * particles, 1.0f), velocity(3 * particles, 0.5f), position(3 * particles);
    std::vector<double> birth(particles);
    for (std::uint32_t i = 0; i < particles; ++i)
        birth[i] = 0.1 * i;
    std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float g[3] = {0.0f, 0.0f, -9.8f};
    double now = 10.0;
    for (auto _ : state) {
        now += WeatherEffect::kFrame;
        NormalColourVertex* out = buffer.data();
        for (std::uint32_t i = 0; i < particles; ++i) {
            const auto t = static_cast<float>(now - birth[i]);
            for (int k = 0; k < 3; ++k)
                position[3 * i + k] = start[3 * i + k] + velocity[3 * i + k] * t + 0.5f * g[k] * t * t;
            for (std::uint32_t c = 0; c < perParticle; ++c) {
                const float* corner = corners[c & 3];
                *out++ = NormalColourVertex{position[3 * i] + corner[0], position[3 * i + 1] + corner[1],
                                            position[3 * i + 2], 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu,
                                            0.5f + 0.5f * corner[0], 0.5f + 0.5f * corner[1]};
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = particles;
    state.counters["vertices"] = particles * perParticle;
}

// The floor of the frame's writes alone: as many vertex bytes as the frame writes, in the widest
// stores the fill writes with on this processor (64 bytes from a 64-byte boundary where it has
// AVX-512, else 16 bytes), from registers that change with each run so nothing is folded. No
// motion, no view transform, no corner: the fill cannot go below this.
__attribute__((target("avx512f"))) void StoreFloorRuns64(float* out, std::size_t runs, float& seed)
{
    __m512 a = _mm512_set1_ps(seed);
    const __m512 b = _mm512_set1_ps(2.0f), step = _mm512_set1_ps(0.5f);
    std::size_t i = 0;
    for (; i + 3 <= runs; i += 3, out += 48) {
        a = _mm512_add_ps(a, step);
        _mm512_storeu_ps(out, a);
        _mm512_storeu_ps(out + 16, b);
        _mm512_storeu_ps(out + 32, a);
    }
    for (; i < runs; ++i, out += 16)
        _mm512_storeu_ps(out, b);
    seed = _mm512_cvtss_f32(a);
}

void BM_TestWorldEffectStoreFloor(benchmark::State& state)
{
    std::uint32_t vertices = 0;
    {
        WeatherEffect effect;
        std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices);
        vertices = effect.Fill(buffer.data());
    }
    std::vector<NormalColourVertex> buffer(ParticleRenderBuffers::kVertices + 2);
    const std::size_t bytes = vertices * sizeof(NormalColourVertex);
    const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
    auto* aligned = reinterpret_cast<float*>(buffer.data());
    while (reinterpret_cast<std::uintptr_t>(aligned) % 64 != 0)
        ++aligned;
    const std::size_t stores = bytes / 16;
    __m128 a = _mm_set1_ps(1.0f), b = _mm_set1_ps(2.0f);
    const __m128 step = _mm_set1_ps(0.5f);
    float seed = 1.0f;
    for (auto _ : state) {
        if (wide) {
            StoreFloorRuns64(aligned, bytes / 64, seed);
        } else {
            auto* out = reinterpret_cast<float*>(buffer.data());
            for (std::size_t i = 0; i + 9 <= stores; i += 9, out += 36) {
                a = _mm_add_ps(a, step);
                _mm_storeu_ps(out, a);
                _mm_storeu_ps(out + 4, b);
                _mm_storeu_ps(out + 8, a);
                _mm_storeu_ps(out + 12, b);
                _mm_storeu_ps(out + 16, a);
                _mm_storeu_ps(out + 20, b);
                _mm_storeu_ps(out + 24, a);
                _mm_storeu_ps(out + 28, b);
                _mm_storeu_ps(out + 32, a);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = vertices;
    state.counters["bytes per store"] = wide ? 64 : 16;
}

} // namespace

BENCHMARK(BM_TestWorldEffectFrame);
BENCHMARK(BM_TestWorldEffectPlainLoop);
BENCHMARK(BM_TestWorldEffectStoreFloor);
BENCHMARK(BM_EmitterUpdate)->Arg(1)->Arg(0);
BENCHMARK(BM_BallisticArrays);
BENCHMARK(BM_FillVertices);
BENCHMARK(BM_FillMemcpy);
BENCHMARK(BM_DrawParticlePass);
BENCHMARK(BM_StableSortKeys);
