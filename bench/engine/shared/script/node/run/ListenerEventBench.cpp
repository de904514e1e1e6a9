// A listener event from one object to 100 listening instances of one entity (each in a script
// of its own, found again through the entity's script component and run on a private copy of
// its run context; their child is a leaf that does nothing), against calling 100
// std::functions with the same parameters.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "../NullScriptHost.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

// Times the delivery of one event from a source entity to kListeners scripts waiting on another
// entity. Setup gives the listening entity a monitor and a table of one-listener scripts, starts
// them, and then reports the source as a contact of that monitor; only after this does the timed
// loop dispatch from the source. The monitor name and event number given to the nodes must match
// those of the contact and the dispatch, or nothing is heard. The delivery counter is compared at
// the end to prove that the measured passes did the work.
constexpr InstanceID kListening = 0x0300000000000091ull;
constexpr InstanceID kSource = 0x0300000000000092ull;
constexpr std::uint32_t kMonitor = 9;
constexpr std::uint32_t kEvent = 0x33;
constexpr int kListeners = 100;

// A child that ends at once.
class SilentNode final : public ScriptNode {
public:
    const ReflectedClass* GetClassDescription() const override { return ScriptNode::GetScriptNodeDescription(); }
    std::uint32_t GetTypeId() const override { return 97; }
    void Activate(HRESULT& result, ScriptRunContext::Holder&, const ScriptNodeContext&,
                  ScriptNodeInstance*& instance) override
    {
        // A null instance together with S_OK reports a start that succeeded and left nothing
        // running.
        instance = nullptr;
        result = S_OK;
    }
};

void BM_ListenerEventTo100Instances(benchmark::State& state)
{
    entitytest::ContainerWorld containers;
    InstallScriptNodeRuntime();
    CreateScriptTimerQueue();
    WorldEntity* listening = containers.Make(kListening);
    WorldEntity* source = containers.Make(kSource);
    auto* monitors = new MonitorComponent();
    listening->AttachComponent(monitors);
    monitors->AddMonitorRecord({MonitorID::Make(kListening, 1), kMonitor, true});
    // The contact reported below is addressed by key, so the key is read back from the component
    // by the monitor's name.
    MonitorID key;
    monitors->FindMonitorKey(kMonitor, key);
    auto* scripts = new ScriptComponent();
    listening->AttachComponent(scripts);
    auto* table = new MergedScriptTable();
    for (int i = 0; i < kListeners; ++i) {
        auto* node = new ListenerScriptNode();
        node->monitorName = kMonitor;
        node->listenerEvent = kEvent;
        auto* root = new ScriptTreeNode();
        root->SetDefinition(node);
        ScriptPort* port = nullptr;
        node->CreateTransitionPort(kScriptPortFlow, port);
        auto* leaf = new ScriptTreeNode();
        leaf->SetDefinition(new SilentNode());
        root->AddChildPort(kScriptPortFlow, port, {leaf});
        // Each listener has its own script id, from 0x100 to 0x163, so the starts below make 100
        // separate runs.
        table->SetOwnScript(0x100 + static_cast<std::uint32_t>(i), {root}, PropertyCollection());
    }
    scripts->SetScriptTable(table);
    // Drops only the local reference; the component goes on using the table for the starts below.
    table->Release();
    scripts->MarkConstructed(listening);
    std::vector<RunningScript*> runs;
    for (int i = 0; i < kListeners; ++i) {
        // Cleared on each pass, so a start that yields no run stores null, which the release loop
        // at the end skips.
        RunningScript* run = nullptr;
        scripts->StartScriptInstance(0x100 + static_cast<std::uint32_t>(i), ScriptRunParams(), nullptr, &run);
        runs.push_back(run);
    }
    monitors->Contacts().OnMonitorEvent(true, key, kMonitor, nullptr, 0,
                                        WorldObjectRef(nullptr, kWotMobileEntity, kSource), 1);
    ScriptRunParams params;
    // The library may call this function several times with growing iteration counts, so
    // deliveries are counted from a baseline and not from zero.
    const std::uint32_t before = GetListenerNodeCounts().delivered;
    for (auto _ : state)
        DispatchFromSource(source, params, kEvent);
    // For example, 50 iterations must add exactly 5,000 deliveries; a smaller count would mean a
    // time taken over less work than reported.
    if (GetListenerNodeCounts().delivered - before != state.iterations() * kListeners)
        state.SkipWithError("not every listener heard every event");
    for (RunningScript* run : runs)
        if (run != nullptr) run->Release();
    // Teardown runs against the order of setup: the runs are let go first, then the script
    // component, then the monitors, and the timer queue last.
    scripts->OnEntityDestruction(nullptr, 0);
    listening->DetachComponent(ScriptComponent::kComponentType);
    scripts->Release();
    listening->DetachComponent(MonitorComponent::kComponentType);
    monitors->Release();
    DestroyScriptTimerQueue();
}
BENCHMARK(BM_ListenerEventTo100Instances)->Unit(benchmark::kMicrosecond);

void BM_Hundred_std_functions(benchmark::State& state)
{
    std::vector<std::function<void(const ScriptRunParams&, std::uint32_t)>> listeners;
    std::uint32_t heard = 0;
    for (int i = 0; i < kListeners; ++i)
        listeners.emplace_back([&heard](const ScriptRunParams& params, std::uint32_t event) {
            if (event == kEvent) {
                // The copy stands for the private run context that the engine makes for each
                // listener.
                ScriptRunParams copy = params;
                benchmark::DoNotOptimize(copy);
                ++heard;
            }
        });
    ScriptRunParams params;
    for (auto _ : state)
        for (const auto& listener : listeners)
            listener(params, kEvent);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_Hundred_std_functions)->Unit(benchmark::kMicrosecond);

} // namespace
