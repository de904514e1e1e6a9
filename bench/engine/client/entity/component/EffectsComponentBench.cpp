// The effects component's per-frame transform update with 16 particle systems and 8 lights on
// holding locations, beside the raw products of the same 24 attachment matrices.
#include <benchmark/benchmark.h>

#include <array>

#include "BenchWorld.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Times how an effects component moves its attached particle systems and lights with the drawn
// position of their entity, and sets the bare matrix work beside it. The first benchmark prepares
// a skeleton with one holding location, a particle description source and an entity with three
// components, then attaches the effects and times the update alone. The second multiplies plain
// arrays with matching frame and location translations. Both count one item per effect, so their
// rates can be compared directly. The particle factory and registries are shared state, which the
// first benchmark resets before and after its run.
constexpr DID kEffectsSetup = 0x02000201;
constexpr std::uint32_t kEffectsHolding = 40;
constexpr std::uint32_t kEffectsSystem = 0x39000030;
constexpr int kSystems = 16, kEffectLights = 8;

void BM_EffectsUpdateTransforms(benchmark::State& state)
{
    componentbench::EnsureWorld();
    SkeletonDesc* setup = componentbench::AddSetup(kEffectsSetup, 2);
    setup->transformsA = std::make_unique<SkeletonDesc::TransformMapA>(23);
    SkeletonTransformA* holding = setup->transformsA->FindOrInsert(kEffectsHolding);
    holding->last = -1;
    holding->transform.translation = Vec3{0.0f, 0.0f, 1.5f};
    particletest::TestDescriptions descriptions;
    descriptions.Add(kEffectsSystem).Emitters.resize(1);
    ResetParticleRegistries();
    // The factory is given the address of a local object, so the source has to be cleared again
    // before this function returns.
    GetParticleFactory().SetDescriptionSource(&descriptions);

    EntityConstructionRequest request;
    EntityComponent* made = nullptr;
    CreateClientRenderComponent(request, &made);
    // The pointer is taken out of made before the next creation call overwrites it.
    auto* render = static_cast<RenderComponent*>(made);
    CreateClientEffectsComponent(request, &made);
    auto* effects = static_cast<EffectsComponent*>(made);
    auto* model = new CModelComponent();
    HRESULT result = E_FAIL;
    // The model is given the setup by ID, so the setup has to be resident by now.
    model->LoadPhysicsData(result, kEffectsSetup);
    WorldEntity entity;
    entity.AttachComponent(render);
    entity.AttachComponent(model);
    entity.AttachComponent(effects);
    render->SetEntity(&entity);
    effects->SetEntity(&entity);
    Position drawn;
    drawn.SetOutside(1, 10, 20, 0);
    drawn.frame.origin = Vec3{5.0f, 6.0f, 7.0f};
    // The drawn position is pushed before the effects are requested, so there is a frame to attach
    // them to. Its origin of 5, 6, 7 is also the translation of the raw benchmark's frame matrix.
    render->PushRenderPosition(drawn);
    for (int i = 0; i < kSystems; ++i) {
        ParticleAttachDesc desc;
        desc.system = kEffectsSystem;
        desc.holdingLocation = kEffectsHolding;
        // Systems are spread along x in steps of 0.1, from 0 to 1.5, and the lights likewise along
        // y, so the effects do not share one offset.
        desc.offset = Vec3{0.1f * static_cast<float>(i), 0.0f, 0.0f};
        effects->RequestParticleSystem(desc);
    }
    for (int i = 0; i < kEffectLights; ++i) {
        EffectLightDesc light;
        light.holdingLocation = kEffectsHolding;
        light.offset = Vec3{0.0f, 0.1f * static_cast<float>(i), 0.0f};
        effects->AddLight(light);
    }
    // Without the systems the loop would time little more than the lights and look fast. An error
    // raised before the loop keeps its body from running, while the teardown below still does.
    if (effects->Particles().size() != kSystems) state.SkipWithError("the systems were not attached");
    for (auto _ : state) {
        effects->UpdateTransforms(*render);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kSystems + kEffectLights));
    // The effects go first, while their components are still attached and the factory is still up.
    // Only then is the factory shut down and its pointer to the local descriptions dropped.
    effects->RemoveAllEffects();
    GetParticleFactory().Shutdown();
    GetParticleFactory().SetDescriptionSource(nullptr);
    entity.DetachAllComponents();
    effects->Release();
    render->Release();
    model->Release();
    ResetParticleRegistries();
}

// The work the update cannot avoid: frame × holding location × offset for every effect.
void BM_EffectsRawMatrixProducts(benchmark::State& state)
{
    using M = std::array<float, 16>;
    // Translation sits in elements 12 to 14, so vectors are rows and the product reads from the
    // innermost transform outwards: offset, location, frame. For i = 3 the offset 0.3, 0, 0
    // becomes 0.3, 0, 1.5 and then 5.3, 6, 8.5.
    const auto multiply = [](const M& a, const M& b) {
        M out{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k)
                    s += a[4 * r + k] * b[4 * k + c];
                out[4 * r + c] = s;
            }
        return out;
    };
    M frame{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    M location{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1.5f, 1};
    std::array<M, kSystems + kEffectLights> out{};
    for (auto _ : state) {
        for (int i = 0; i < kSystems + kEffectLights; ++i) {
            M offset{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f * static_cast<float>(i), 0, 0, 1};
            out[static_cast<std::size_t>(i)] = multiply(multiply(offset, location), frame);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kSystems + kEffectLights));
}

} // namespace

BENCHMARK(BM_EffectsUpdateTransforms);
BENCHMARK(BM_EffectsRawMatrixProducts);
