// An appearance node's activation on 100 targets (its target port resolved, each target looked
// up and handed the appearance through the model interface), against 100 direct calls of the
// same model interface with a list of one appearance.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

// Both benchmarks draw on one shared fixture that holds the world, the entities, the node with its
// graph, and the summing model. The node's path starts at Activate, takes its targets from the
// port in the graph and ends in the model installed through SetScriptModelComponents. The direct
// path walks stored entity pointers and calls that same model object, so it pays for neither port
// resolving nor entity lookup. The model's running weight gives both loops a result that the
// compiler has to keep.
constexpr int kAppearanceTargets = 100;
constexpr InstanceID kFirst = 0x0200000000001000ull;

// A model that only adds up what it was given.
class SummingModels final : public ScriptModelComponents {
public:
    bool HasModel(WorldEntity* entity) override { return entity != nullptr; }
    HRESULT AddAppearanceModifiers(WorldEntity*, const std::vector<ScriptAppearanceModifier>& list) override
    {
        // Reading each entry makes the cost depend on the list's contents, and the sum carries
        // over from one iteration to the next.
        for (const ScriptAppearanceModifier& m : list)
            weight += m.weight;
        return S_OK;
    }
    // Mirrors the add, so adding and then removing one list brings weight back, apart from
    // rounding.
    HRESULT RemoveAppearanceModifiers(WorldEntity*, const std::vector<ScriptAppearanceModifier>& list) override
    {
        for (const ScriptAppearanceModifier& m : list)
            weight -= m.weight;
        return S_OK;
    }
    void ApplyMaterialEdit(WorldEntity*, const EditMaterialScriptNode&, double) override {}
    void RevertMaterialEdit(WorldEntity*, const EditMaterialScriptNode&) override {}
    void MarkMaterialsForUpdate(WorldEntity*) override {}
    void AddTextureCompositor(WorldEntity*, const TextureCompositorScriptNode&) override {}
    void RemoveTextureCompositor(WorldEntity*, std::uint32_t) override {}
    void ApplyCompositorColor(WorldEntity*, const ModifyCompositorColorScriptNode&) override {}
    void RevertCompositorColor(WorldEntity*, const ModifyCompositorColorScriptNode&) override {}
    void ApplyCompositorLayer(WorldEntity*, const ModifyCompositorLayerScriptNode&) override {}
    void RevertCompositorLayer(WorldEntity*, const ModifyCompositorLayerScriptNode&) override {}
    void RecomposeCompositor(WorldEntity*, std::uint32_t) override {}
    double weight = 0.0;
};

struct AppearanceFixture {
    AppearanceFixture()
    {
        // ids and entities stay parallel: entities[i] was made for ids[i], from kFirst up to
        // kFirst + 99. The port below is built from ids, so this loop has to come first.
        for (int i = 0; i < kAppearanceTargets; ++i) {
            ids.push_back(kFirst + static_cast<InstanceID>(i));
            entities.push_back(world.Make(ids.back()));
        }
        node.appId = 0x21000004;
        node.mod = 0.5f;
        node.persistent = false;
        // The graph node points at the member node, which is declared before graph and therefore
        // outlives it on destruction.
        graph.Adopt(new ScriptGraphNode(&node));
        auto* port = new scriptruntime_test::TargetPort(kScriptPortTarget, ids);
        graph->AddPort(port);
        // Gives up the reference held since new; the fixture does not touch the port again.
        port->Release();
        ScriptRunContext::Create(run, kFirst, ScriptRunParams());
        SetScriptModelComponents(&models);
    }
    ~AppearanceFixture() { SetScriptModelComponents(nullptr); }
    physicstest::PhysicsTestWorld world;
    std::vector<InstanceID> ids;
    std::vector<WorldEntity*> entities;
    AppearanceScriptNode node;
    ScriptRef<ScriptGraphNode> graph;
    ScriptRunContext::Holder run;
    SummingModels models;
    scriptruntime_test::RecordingHost host;
};

AppearanceFixture& AppearanceShared()
{
    // Created on first use and kept for the rest of the process, so whichever benchmark runs first
    // pays for the setup, outside its timed loop.
    static AppearanceFixture* fixture = new AppearanceFixture();
    return *fixture;
}

void BM_AppearanceActivationOn100Targets(benchmark::State& state)
{
    AppearanceFixture& f = AppearanceShared();
    ScriptNodeContext context(nullptr, 0, f.graph.Get(), &f.host);
    context.definition = &f.node;
    for (auto _ : state) {
        HRESULT result = E_FAIL;
        ScriptNodeInstance* instance = nullptr;
        f.node.Activate(result, f.run, context, instance);
        benchmark::DoNotOptimize(result);
    }
    benchmark::DoNotOptimize(f.models.weight);
}
BENCHMARK(BM_AppearanceActivationOn100Targets);

void BM_Direct100ModelCalls(benchmark::State& state)
{
    AppearanceFixture& f = AppearanceShared();
    for (auto _ : state) {
        // Built inside the timed loop, so one list allocation per iteration is measured and spread
        // over the 100 calls.
        const std::vector<ScriptAppearanceModifier> list{{f.node.appId, f.node.key, f.node.mod}};
        for (WorldEntity* entity : f.entities)
            benchmark::DoNotOptimize(f.models.AddAppearanceModifiers(entity, list));
    }
    benchmark::DoNotOptimize(f.models.weight);
}
BENCHMARK(BM_Direct100ModelCalls);

} // namespace
