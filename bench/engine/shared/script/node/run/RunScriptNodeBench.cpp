// Starting a run-script node's runs on 100 targets (here one object named 100 times: each
// entry starts its own run through the object's script component) and stopping them with the
// node, against 100 direct starts and stops through the same script component.
#include <benchmark/benchmark.h>

#include <vector>

#include "../NullScriptHost.h"
#include "../RunningLeafNode.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

// Times starting and stopping kTargets runs of one small script, once through a node instance and
// once by calling the script component directly. Both benchmarks build a fresh Scripted object,
// whose component holds the called script under kCalledKey, and both have all the runs of a pass
// alive together before they stop them. A pass leaves no runs behind, so the passes do not slow
// each other down.
constexpr InstanceID kRunObject = 0x0300000000000051ull;
constexpr std::uint32_t kCalledKey = 0x40;
constexpr int kTargets = 100;

// An object whose script component holds the called script.
struct Scripted {
    Scripted()
    {
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        entity = containers.Make(kRunObject);
        scripts = new ScriptComponent();
        entity->AttachComponent(scripts);
        auto* table = new MergedScriptTable();
        auto* called = new ScriptTreeNode();
        called->SetDefinition(new nodebench::LeafNode());
        // Room for every run of a pass.
        if (MasterProperty::Get()->FindDefinition(kPropertyScriptInstanceLimit) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(kPropertyScriptInstanceLimit, PropertyType::Int));
        PropertyCollection properties;
        properties.SetInt(kPropertyScriptInstanceLimit, 1000);
        table->SetOwnScript(kCalledKey, {called}, properties);
        scripts->SetScriptTable(table);
        // The component uses the table from here on; this gives up the constructor's own
        // reference.
        table->Release();
        scripts->MarkConstructed(entity);
    }
    // The body runs before the members are destroyed, so the entity made by containers still
    // exists while its component is detached. The timer queue, created before the component, goes
    // after it.
    ~Scripted()
    {
        scripts->OnEntityDestruction(nullptr, 0);
        entity->DetachComponent(ScriptComponent::kComponentType);
        scripts->Release();
        DestroyScriptTimerQueue();
    }
    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    ScriptComponent* scripts = nullptr;
};

void BM_RunScriptNode100Targets(benchmark::State& state)
{
    Scripted world;
    auto* node = new RunScriptNode();
    node->id = kCalledKey;
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(node);
    NullScriptHost host;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kRunObject, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.treeNode.Assign(tree);
    context.definition = node;
    const std::vector<InstanceID> targets(kTargets, kRunObject);
    for (auto _ : state) {
        auto* instance = new RunScriptInstance(run, context);
        instance->Start(targets);
        benchmark::DoNotOptimize(instance->GetEntries().data());
        // Stopping the instance also ends the runs it started. If they stayed, 100 more would pile
        // up with each pass and the limit of 1,000 would be reached after ten.
        StopAndReleaseInstance(instance);
    }
    if (world.scripts->CountInstances(kCalledKey) != 0) state.SkipWithError("runs were left behind");
    tree->Release();
}
BENCHMARK(BM_RunScriptNode100Targets)->Unit(benchmark::kMicrosecond);

void BM_Direct100Starts(benchmark::State& state)
{
    Scripted world;
    std::vector<std::int32_t> ids(kTargets);
    for (auto _ : state) {
        // Each start writes its run's id to ids[i], and the second loop uses that id to stop
        // exactly that run. Two separate loops keep all 100 runs alive at once.
        for (int i = 0; i < kTargets; ++i)
            world.scripts->RunScriptEx(kCalledKey, ScriptRunParams(), nullptr, ids[i]);
        for (int i = 0; i < kTargets; ++i)
            world.scripts->StopScriptInstances(kCalledKey, ids[i], 0);
        benchmark::DoNotOptimize(ids.data());
    }
}
BENCHMARK(BM_Direct100Starts)->Unit(benchmark::kMicrosecond);

} // namespace
