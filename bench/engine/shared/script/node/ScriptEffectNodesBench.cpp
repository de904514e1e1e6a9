// One frame of 500 light and 500 streak instances refreshing their effects through the
// entity-effects interface, against 1,000 direct calls on the same effects object.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace {

// A frame is a walk over 1,000 live instances, each told that its definition changed, which leads
// to a call on the installed effects object. The direct benchmark builds the same Frame but makes
// the light and streak calls itself, with the same handles and definitions. CountingEffects hands
// out handles and folds the arguments of the refresh calls into sum, which both loops pass to the
// benchmark library. Frame installs the effects object on construction and takes it out again on
// destruction.
constexpr InstanceID kEntity = 0x0200000000000010ull;

struct CountingEffects final : ScriptEntityEffects {
    bool HasEffects(WorldEntity* entity) override { return entity != nullptr; }
    // Lights and streaks share one counter, so handles are unique across both kinds and start at
    // 1.
    Handle CreateLight(WorldEntity*, const LightScriptNode&, float) override { return ++made; }
    void UpdateLight(WorldEntity*, Handle light, const LightScriptNode& definition, float intensity) override
    {
        // The product is cut to a whole number before adding: a range of 5 at intensity 0.5 adds 2
        // plus the handle.
        sum += light + static_cast<Handle>(definition.range * intensity);
    }
    void RemoveLight(WorldEntity*, Handle) override {}
    Handle CreateStreak(WorldEntity*, const StreakInfoScriptNode&, float) override { return ++made; }
    void RemoveStreak(WorldEntity*, Handle) override {}
    void SetStreakLook(WorldEntity*, Handle streak, const Color&, DID material) override { sum += streak + material; }
    void SetStreakEmission(WorldEntity*, bool, double, std::uint32_t) override {}
    Handle made = 0;
    Handle sum = 0;
};

struct Frame {
    Frame()
    {
        world.Make(kEntity);
        SetScriptEntityEffects(&effects);
        ScriptRunContext::Create(run, kEntity, ScriptRunParams());
        ScriptNodeContext lightContext;
        lightContext.definition = &light;
        ScriptNodeContext streakContext;
        streakContext.definition = &streak;
        // Creation alternates, so lights get the odd handles 1 to 999 and streaks the even ones 2
        // to 1,000. The direct loop counts on this order.
        for (int i = 0; i < 500; ++i) {
            instances.push_back(new LightScriptInstance(run, lightContext, effects.CreateLight(nullptr, light, 1.0f)));
            instances.push_back(
                new StreakInfoScriptInstance(run, streakContext, effects.CreateStreak(nullptr, streak, 1.0f)));
        }
    }
    ~Frame()
    {
        // Instances go first, while the effects object is still installed, so a call made during
        // release still finds it.
        for (ScriptNodeInstance* instance : instances)
            instance->Release();
        SetScriptEntityEffects(nullptr);
    }
    physicstest::PhysicsTestWorld world;
    CountingEffects effects;
    LightScriptNode light;
    StreakInfoScriptNode streak;
    ScriptRunContext::Holder run;
    std::vector<ScriptNodeInstance*> instances;
};

void BM_EffectInstancesFrame(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        for (ScriptNodeInstance* instance : frame.instances)
            instance->OnDefinitionChanged();
        benchmark::DoNotOptimize(frame.effects.sum);
    }
}
BENCHMARK(BM_EffectInstancesFrame);

void BM_DirectEffectCalls(benchmark::State& state)
{
    Frame frame;
    // Looked up once, after Frame has made the entity, so the lookup is not part of the direct
    // time.
    WorldEntity* entity = GetEntityByInstanceID(kEntity);
    for (auto _ : state) {
        // Reached through the interface, as the instances reach it.
        ScriptEntityEffects* effects = &frame.effects;
        // Hides the pointer's origin from the compiler, which keeps it from turning the virtual
        // calls into direct or inlined ones.
        benchmark::DoNotOptimize(effects);
        // Steps by two: i is a light's handle and i + 1 the streak's made right after it, giving
        // 500 pairs and 1,000 calls.
        for (ScriptEntityEffects::Handle i = 1; i <= 1000; i += 2) {
            effects->UpdateLight(entity, i, frame.light, 1.0f);
            effects->SetStreakLook(entity, i + 1, frame.streak.color, frame.streak.material);
        }
        benchmark::DoNotOptimize(frame.effects.sum);
    }
}
BENCHMARK(BM_DirectEffectCalls);

} // namespace
