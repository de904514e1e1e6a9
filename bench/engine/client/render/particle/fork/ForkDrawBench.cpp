// The fork system's per-particle draw callback over 8,192 live particles (facing, orientation,
// colour and the quad's four vertices written out), against a memcpy of the same vertex bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/time/Clock.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"

namespace {

constexpr int kForkParticles = 8192;

// One buffer of 32,768 vertices, allocated on the first call and shared by both benchmarks, so
// callback and memcpy write to the same destination.
std::vector<NormalColourVertex>& Sink()
{
    static std::vector<NormalColourVertex> sink(4 * kForkParticles);
    return sink;
}

class ForkBenchDescription final : public ForkDescription {
public:
    // Counting does nothing because the object is a member of a BenchSource on the stack; a
    // Release that deleted it would free memory that was never allocated by itself.
    void AddRef() override {}
    void Release() override {}
    std::uint32_t GetDid() const override { return 0x56000001; }
    bool IsLooping() const override { return true; }
    float GetDuration() const override { return 1.0e6f; }
    PEmitterDescData* GetEmitterData() override { return &data; }
    bool IsForkDescription() const override { return true; }
    const void* GetDataBlock() const override { return &data; }
    std::uint32_t GetFlags() const override { return 0; }
    const float* GetBox() const override { return box; }
    const float* GetMatrix() const override { return identity; }
    RenderTexture* LookupEffectTexture(const RefString&) override { return nullptr; }
    void InitEffect(std::uint8_t*, ForkCoreSystem*) override {}
    void AttachDescription(std::uint8_t*) override {}
    void SetEmitterBit(std::uint8_t*, bool) override {}
    PEmitterDescData data;
    float box[6] = {-1, -1, -1, 1, 1, 1};
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class BenchSource final : public ForkDescriptionSource {
public:
    // The id is ignored and the address of a member is returned, so the source has to outlive the
    // systems loaded from it.
    ForkDescription* Find(std::uint32_t) override { return &description; }
    ForkBenchDescription description;
};

void BM_ForkDrawCallback(benchmark::State& state)
{
    ParticleCoreMemory::InstallOps();
    BenchSource source;
    PEmitterDescData& d = source.description.data;
    d.head.timeScale = 1.0f;
    d.head.maxParticles = static_cast<float>(kForkParticles);
    d.head.lifeMin = d.head.lifeMax = 1.0e6f;
    d.head.sizeMin = d.head.sizeMax = {1.0f, 1.0f, 1.0f};
    d.head.drawScale = {1.0f, 1.0f, 1.0f};
    d.head.colourMultiplier = {1.0f, 1.0f, 1.0f, 1.0f};
    // All keys hold the same colour, so interpolating between them gives the same result at every
    // age.
    d.head.colourKeys.fill({1.0f, 0.5f, 0.25f, 1.0f});
    d.head.shape = {4.0f, 4.0f, 4.0f};
    d.head.flags = PEmitterDescData::kNoDistanceFade;
    SetForkDescriptionSource(&source);
    ForkDrawPorts& ports = GetForkDrawPorts();
    // The ports are shared state held by reference; this copy is what restores them at the end.
    const ForkDrawPorts saved = ports;
    ports.writeVertices = [](std::uint32_t first, const NormalColourVertex* v, std::uint32_t n) {
        // The modulus is 32,764, so the highest start is 32,763 and a four-vertex write ends at
        // 32,767, inside the 32,768 of the sink. A port call with more than five vertices could
        // run past the end.
        std::memcpy(Sink().data() + (first % (4 * kForkParticles - 4)), v, n * sizeof(NormalColourVertex));
        return true;
    };
    auto* system = new CoreForkParticleSystem();
    // This is the benchmark's own reference, which keeps the system alive after the load gives its
    // reference back; the Release at the end pairs with it.
    system->AddRef();
    system->Load(0x56000001, true);
    PEmitter* e = CoreForkParticleSystem::CoreOf(*system->bindings.front())->emitter;
    // toEmit is refilled before every Emit, and the loop ends only when the emitter holds
    // kForkParticles, so maxParticles must not be set lower.
    while (PEmitter::GetParticleCount(e) < kForkParticles) {
        e->toEmit = PEmitter::kBatchCapacity;
        PEmitter::Emit(e);
    }
    // The list is flattened before timing, so the loop does not chase its links. The pointers stay
    // good because nothing is emitted or updated after this.
    std::vector<Particle*> particles;
    for (CoreListLink* l = e->particles->first; l != nullptr; l = l->next)
        particles.push_back(static_cast<Particle*>(l));
    ForkBatchState& batch = GetForkBatchState();
    for (auto _ : state) {
        batch.vertexCount = batch.indexCount = 0;
        for (Particle* p : particles) {
            // At four vertices a particle, 8,191 calls bring the count to 32,764, the wrap below
            // sets it to 0 and the last particle writes from the start again.
            e->visitParticle(e, p);
            // The shared buffer is never flushed here: keep the running count in range.
            if (batch.vertexCount >= 4 * kForkParticles - 4) batch.vertexCount = 0;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kForkParticles);
    // The load's own reference went back to the factory when it finished.
    system->Release();
    // The writer port is put back and the source pointer cleared because source is a local that
    // dies on return.
    ports = saved;
    SetForkDescriptionSource(nullptr);
}
BENCHMARK(BM_ForkDrawCallback);

void BM_MemcpyVertices(benchmark::State& state)
{
    std::vector<NormalColourVertex> source(4 * kForkParticles);
    for (auto _ : state) {
        // One copy per quad rather than a single block copy, so the baseline writes in the same
        // four-vertex units as the callback.
        for (int i = 0; i < kForkParticles; ++i)
            std::memcpy(Sink().data() + 4 * i, source.data() + 4 * i, 4 * sizeof(NormalColourVertex));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kForkParticles);
}
BENCHMARK(BM_MemcpyVertices);

} // namespace
