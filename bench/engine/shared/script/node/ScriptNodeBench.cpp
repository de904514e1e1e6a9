// Activating the roots of a 1,000-node collection tree against a depth-first walk that makes
// one virtual call per node, and a copy with a fresh definition against a member-wise copy.
// Choosing a switch node's port over 16 value ports, against a linear scan with a switch on
// the operator over plain integers; and 1,000 events of a timer node's time line, against the
// same event times through a std::priority_queue.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

#include "NullScriptHost.h"
#include "RunningLeafNode.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace {

using nodebench::LeafNode;
using nodebench::Tree;

// Four groups of benchmarks share this file, each setting a script operation against a
// hand-written equivalent. BuildTree and BuildDrivenNode assemble trees from LeafNode and
// collection definitions through AddFlowPort; the activation, walk and copy benchmarks use them
// and release just the top node at the end. The switch and timer groups have fixtures of their
// own, Switch and TimerRun. TimerRun installs a process-wide timer queue and clocks and removes
// them when it is destroyed. Setup stays outside the timed loops throughout, while the cleanup
// inside them is timed in some and paused in others.
void AddFlowPort(ScriptTreeNode* tree, std::vector<ScriptTreeNode*> children)
{
    ScriptPort* port = nullptr;
    // The definition decides which kind of port it makes and returns it through port, so the tree
    // node needs its definition before this call.
    tree->GetDefinition()->CreateTransitionPort(kScriptPortFlow, port);
    // children was taken by value, so it can be moved on; a caller that moves its own vector in
    // avoids copying the list.
    tree->AddChildPort(kScriptPortFlow, port, std::move(children));
}

// 1 root + 9 collections of 110 leaves = 1,000 nodes.
ScriptTreeNode* BuildTree()
{
    ScriptTreeNode* root = Tree(new CollectionScriptNode());
    std::vector<ScriptTreeNode*> groups;
    // Built from the bottom up: a group has its 110 leaves attached before it joins the root's
    // list. That makes 1 + 9 + 9 * 110 = 1,000.
    for (int g = 0; g < 9; ++g) {
        ScriptTreeNode* group = Tree(new CollectionScriptNode());
        std::vector<ScriptTreeNode*> leaves;
        for (int l = 0; l < 110; ++l)
            leaves.push_back(Tree(new LeafNode()));
        AddFlowPort(group, std::move(leaves));
        groups.push_back(group);
    }
    AddFlowPort(root, std::move(groups));
    return root;
}

void BM_RootActivationOfCollectionTree(benchmark::State& state)
{
    ScriptTreeNode* root = BuildTree();
    NullScriptHost host;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x10u, ScriptRunParams());
    // One context serves all iterations; tree node and definition must both describe root, since
    // the activation is given the two together with the node itself.
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.treeNode.Assign(root);
    context.definition = root->GetDefinition();
    // The cast holds because BuildTree gives the root a CollectionScriptNode.
    auto& node = *static_cast<ScriptNode*>(root->GetDefinition());
    for (auto _ : state) {
        HRESULT result = S_OK;
        ScriptNodeInstance* instance = nullptr;
        ActivateScriptNode(node, result, run, context, instance);
        benchmark::DoNotOptimize(instance);
        // Stopping and releasing happen with the clock paused, so the figure covers activation
        // alone, yet instances do not pile up between iterations.
        state.PauseTiming();
        StopAndReleaseInstance(instance);
        state.ResumeTiming();
    }
    root->Release();
}
BENCHMARK(BM_RootActivationOfCollectionTree);

// The alternative: visit the same tree depth first, one virtual call per node.
std::int32_t Visit(const ScriptTreeNode& node)
{
    // Summing a value from each node makes the result depend on the whole tree, so no call can be
    // skipped. A leaf has no child ports and returns just its own mode; the recursion goes three
    // levels deep, from root to group to leaf. Each node must have a definition, which Tree
    // provides.
    std::int32_t sum = node.GetDefinition()->GetRunMode();
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        for (const ScriptTreeNode* child : record.children)
            sum += Visit(*child);
    return sum;
}

void BM_DepthFirstVirtualWalk(benchmark::State& state)
{
    ScriptTreeNode* root = BuildTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(Visit(*root));
    root->Release();
}
BENCHMARK(BM_DepthFirstVirtualWalk);

// A driven node with a few children, as a running script copies it before each run.
ScriptTreeNode* BuildDrivenNode()
{
    auto* definition = new LeafNode();
    // Gives the driven table and the comment some content, so that both copy benchmarks have more
    // than empty members to carry over.
    definition->DrivenProperties().Insert(931u, 0x10000003u);
    definition->SetComment(RefString("driven by the object's speed"));
    ScriptTreeNode* tree = Tree(definition);
    AddFlowPort(tree, {Tree(new LeafNode()), Tree(new LeafNode())});
    return tree;
}

void BM_CopyWithFreshDefinition(benchmark::State& state)
{
    // Types are registered before the first copy and the registries reset after source is
    // released, so nothing registered here is left for the benchmarks that follow.
    RegisterScriptFlowNodeTypes();
    // Static storage keeps the row valid for as long as a factory made from it might refer to it.
    // Its type id is the one LeafNode reports from GetTypeId.
    static const ScriptNodeTypeRow row{LeafNode::kTypeId,
                                       "LeafScriptNode",
                                       ScriptInstanceKind::Plain,
                                       0,
                                       0,
                                       &CreateDescribed<LeafNode, ScriptNodeDefinition>};
    GetScriptNodeTypeRegistry().Register(LeafNode::kTypeId, std::make_unique<ScriptNodeFactory>(row));
    ScriptTreeNode* source = BuildDrivenNode();
    for (auto _ : state) {
        ScriptTreeNode* copy = source->CopyWithFreshDefinition();
        benchmark::DoNotOptimize(copy);
        // The release is inside the timed loop, here and in the member-wise version, so both
        // figures include creating and destroying a copy.
        copy->Release();
    }
    source->Release();
    ResetScriptTypeRegistries();
}
BENCHMARK(BM_CopyWithFreshDefinition);

// The alternative: the same copy written out member by member.
void BM_MemberwiseCopy(benchmark::State& state)
{
    ScriptTreeNode* source = BuildDrivenNode();
    // BuildDrivenNode always puts a LeafNode at the top, which this cast relies on.
    const auto& from = *static_cast<const LeafNode*>(source->GetDefinition());
    for (auto _ : state) {
        auto* definition = new LeafNode();
        // Ten members are carried over by hand, from the intensity settings to the source line. A
        // member added to the definition has to be added here for the two copies to stay
        // comparable.
        definition->SetUseParentIntensity(from.GetUseParentIntensity());
        definition->SetIntensityMultiplier(from.GetIntensityMultiplier());
        definition->SetIntensityMultiplierVariance(from.GetIntensityMultiplierVariance());
        definition->SetProbability(from.GetProbability());
        definition->SetComment(from.GetComment());
        definition->DrivenProperties() = from.DrivenProperties();
        definition->ScriptletDrivenProperties() = from.ScriptletDrivenProperties();
        definition->ScriptletParameters() = from.ScriptletParameters();
        definition->SetScriptId(from.GetScriptId());
        definition->SetSourceLine(from.GetSourceLine());
        auto* copy = new ScriptTreeNode();
        source->CopyInto(*copy, ScriptTreeNode::kShareAll);
        // Comes after CopyInto, so the copy ends up with the new definition whatever the sharing
        // copy put there.
        copy->SetDefinition(definition);
        benchmark::DoNotOptimize(copy);
        copy->Release();
    }
    source->Release();
}
BENCHMARK(BM_MemberwiseCopy);

} // namespace

namespace {

constexpr int kPorts = 16;

struct Switch {
    proptest::PropertyTestWorld world;
    // Gets its full size at once, since ports stores addresses of its elements and any
    // reallocation would invalidate them.
    std::vector<SwitchScriptValuePort> storage = std::vector<SwitchScriptValuePort>(kPorts);
    std::vector<ScriptPort*> ports;
    PropertyValue value{proptest::kCount};
    Switch()
    {
        for (int i = 0; i < kPorts; ++i) {
            PropertyValue entry(proptest::kCount);
            // Port i accepts the single value i, so the ports do not overlap and exactly one entry
            // equals the value searched for.
            entry.SetInt(i);
            storage[static_cast<std::size_t>(i)].values.Add(entry);
            ports.push_back(&storage[static_cast<std::size_t>(i)]);
        }
        // Searching for 15 puts the match at the far end, the longest case for an ordered scan.
        value.SetInt(kPorts - 1);
    }
};

void BM_SwitchChoosePort16(benchmark::State& state)
{
    Switch fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectSwitchValuePort(fixture.ports, fixture.value, nullptr));
}

struct PlainPort {
    std::int32_t value;
    std::uint32_t op;
};

void BM_LinearSwitchScan16(benchmark::State& state)
{
    std::vector<PlainPort> ports;
    for (int i = 0; i < kPorts; ++i)
        ports.push_back({i, 3});
    // Not const, as DoNotOptimize below is meant to make the compiler assume it may have changed.
    std::int32_t value = kPorts - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const PlainPort* chosen = nullptr;
        for (const PlainPort& port : ports) {
            bool holds = false;
            // Operator 1 needs all bits of the port's value, 2 needs at least one shared bit, 3
            // needs equality, and anything else never matches. For value 15 and port value 16, all
            // three fail: 15 & 16 is 0.
            switch (port.op) {
            case 1: holds = (value & port.value) == port.value; break;
            case 2: holds = (value & port.value) != 0; break;
            case 3: holds = value == port.value; break;
            default: break;
            }
            // The first match wins, so port order matters once more than one port could hold.
            if (holds) {
                chosen = &port;
                break;
            }
        }
        benchmark::DoNotOptimize(chosen);
    }
}

constexpr int kEvents = 1000;

// A hand-set clock: RunOnce moves it, so the timer's start time does not depend on how fast the
// machine is.
struct BenchClock final : ScriptGameClock {
    double now = 0.0;
    double GetCurrentTime() const override { return now; }
};

// A timer of one pass whose 999 empty ports and the pass's end make 1,000 events.
class TimerRun {
public:
    explicit TimerRun(int events)
    {
        // The queue and clocks are in place before the run and the timer exist, and the destructor
        // takes them down after the tree is released.
        CreateScriptTimerQueue();
        SetScriptGameClocks(&m_clock, &m_clock);
        ScriptRunContext::Create(m_run, 0x10u, ScriptRunParams());
        auto* timer = new TimerScriptNode();
        // Ports sit 1 millisecond apart inside a pass of events * 0.001 seconds: for 1,000 events
        // the last port is at 0.999 and the pass ends at 1.0.
        timer->duration = static_cast<float>(events) * 0.001f;
        m_tree = new ScriptTreeNode();
        m_tree->SetDefinition(timer);
        for (int i = 1; i < events; ++i) {
            ScriptPort* port = nullptr;
            timer->CreateTransitionPort(kScriptPortFlow, port);
            static_cast<TimerScriptPort*>(port)->time = static_cast<float>(i) * 0.001f;
            // The empty child list means that a firing port starts no nodes, which leaves the
            // timer's own work to be measured.
            m_tree->AddChildPort(kScriptPortFlow, port, {});
        }
    }
    ~TimerRun()
    {
        m_tree->Release();
        SetScriptGameClocks(nullptr, nullptr);
        DestroyScriptTimerQueue();
    }
    std::uint64_t RunOnce()
    {
        // Leaves a gap between passes. The queue was last advanced to 5 seconds after the previous
        // start, so a start 10 seconds later is still ahead of it.
        m_clock.now += 10.0;
        ScriptNodeContext context(nullptr, 0, nullptr, &m_host);
        context.treeNode.Assign(m_tree);
        context.definition = m_tree->GetDefinition();
        HRESULT result = S_OK;
        ScriptNodeInstance* instance = nullptr;
        ActivateScriptNode(*static_cast<ScriptNode*>(m_tree->GetDefinition()), result, m_run, context, instance);
        // Five seconds ahead covers the whole 1 second pass in one call, so all its events come
        // due here and not in a later iteration.
        GetScriptTimerQueue()->Advance(m_clock.now + 5.0);
        // Ends this pass's instance before the next call activates the same tree again.
        if (instance != nullptr) StopAndReleaseInstance(instance);
        return GetScriptTimerQueue()->FiredCount();
    }

private:
    NullScriptHost m_host;
    BenchClock m_clock;
    ScriptRunContext::Holder m_run;
    ScriptTreeNode* m_tree = nullptr;
};

void BM_TimerNode1000Events(benchmark::State& state)
{
    // Building the 999 ports happens here, before timing starts.
    TimerRun run(kEvents);
    for (auto _ : state)
        benchmark::DoNotOptimize(run.RunOnce());
}

void BM_PriorityQueue1000Events(benchmark::State& state)
{
    for (auto _ : state) {
        // std::greater puts the earliest time on top; the default ordering would return the latest
        // one first.
        std::priority_queue<double, std::vector<double>, std::greater<>> queue;
        std::uint32_t fired = 0;
        // As the timer arms one event at a time: push the next when one fires.
        queue.push(0.0);
        while (!queue.empty()) {
            const double due = queue.top();
            queue.pop();
            // Pushes follow events 1 to 999, so with the initial entry 1,000 times pass through
            // the queue, from 0.0 to about 0.999.
            if (++fired < kEvents) queue.push(due + 0.001);
        }
        benchmark::DoNotOptimize(fired);
    }
}

} // namespace

BENCHMARK(BM_SwitchChoosePort16);
BENCHMARK(BM_LinearSwitchScan16);
// The unit changes how the time is reported, not what is measured.
BENCHMARK(BM_TimerNode1000Events)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriorityQueue1000Events)->Unit(benchmark::kMicrosecond);
