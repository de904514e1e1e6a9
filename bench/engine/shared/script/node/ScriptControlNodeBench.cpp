// Choosing a switch node's port over 16 value ports, against a linear scan with a switch on
// the operator over plain integers; and 1,000 events of a timer node's time line, against the
// same event times through a std::priority_queue.
#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/node/ScriptTimerNode.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace {

// Each of the two script mechanisms is paired with a plain counterpart that does comparable work
// on standard types. Switch holds the ports and the value for SelectSwitchValuePort, while the
// linear scan uses PlainPort entries with the same numbers. TimerRun owns the tree, clock, host
// and run for the timer and drives the process-wide timer queue by hand, so no real time passes.
// The priority queue benchmark replays the same event spacing without nodes or ports.
constexpr int kPorts = 16;

struct Switch {
    proptest::PropertyTestWorld world;
    // Sized once up front because ports keeps raw pointers into it; growing this vector later, or
    // copying the struct, would leave those pointers aimed at the wrong elements.
    std::vector<SwitchScriptValuePort> storage = std::vector<SwitchScriptValuePort>(kPorts);
    std::vector<ScriptPort*> ports;
    PropertyValue value{proptest::kCount};
    Switch()
    {
        for (int i = 0; i < kPorts; ++i) {
            PropertyValue entry(proptest::kCount);
            entry.SetInt(i);
            storage[static_cast<std::size_t>(i)].values.Add(entry);
            ports.push_back(&storage[static_cast<std::size_t>(i)]);
        }
        // 15 equals the entry of the last port, so a scan in order has to pass the 15 ports before
        // it.
        value.SetInt(kPorts - 1);
    }
};

void BM_SwitchChoosePort16(benchmark::State& state)
{
    Switch fixture;
    for (auto _ : state) benchmark::DoNotOptimize(SelectSwitchValuePort(fixture.ports, fixture.value, nullptr));
}

struct PlainPort {
    std::int32_t value;
    std::uint32_t op;
};

void BM_LinearSwitchScan16(benchmark::State& state)
{
    std::vector<PlainPort> ports;
    // Operator 3 is equality, so value 15 matches at index 15 alone. With operator 1, port 0 would
    // already match, as (15 & 0) == 0, and the scan would end at once.
    for (int i = 0; i < kPorts; ++i) ports.push_back({i, 3});
    std::int32_t value = kPorts - 1;
    for (auto _ : state) {
        // Makes the compiler treat value as changed in each iteration, so the scan cannot be
        // worked out once and reused.
        benchmark::DoNotOptimize(value);
        const PlainPort* chosen = nullptr;
        for (const PlainPort& port : ports) {
            bool holds = false;
            switch (port.op) {
            case 1: holds = (value & port.value) == port.value; break;
            case 2: holds = (value & port.value) != 0; break;
            case 3: holds = value == port.value; break;
            default: break;
            }
            if (holds) {
                chosen = &port;
                break;
            }
        }
        benchmark::DoNotOptimize(chosen);
    }
}

constexpr int kEvents = 1000;

// The counts are constant and nothing is deleted here: the host is a member of TimerRun and lives
// as long as it does.
struct BenchHost final : ScriptNodeHost {
    std::int32_t AddRef() override { return 1; }
    std::int32_t Release() override { return 1; }
    void RegisterInstance(ScriptNodeInstance*) override {}
    void Schedule(ScriptNodeInstance*) override {}
    void Unschedule(ScriptNodeInstance*) override {}
    void ReleaseClaim(std::uint32_t) override {}
    void OnInstanceStopped(std::int32_t&, ScriptNodeInstance*, std::uint32_t) override {}
    void OnInstanceDestroyed(ScriptNodeInstance*) override {}
};

// Time moves only when now is written, which makes each pass repeatable.
struct BenchClock final : ScriptGameClock {
    double now = 0.0;
    double GetCurrentTime() const override { return now; }
};

// A timer of one pass whose 999 empty ports and the pass's end make 1,000 events.
class TimerRun {
public:
    explicit TimerRun(int events)
    {
        CreateScriptTimerQueue();
        SetScriptGameClocks(&m_clock, &m_clock, &m_clock);
        ScriptRunContext::Create(m_run, 0x10u, ScriptRunParams());
        auto* timer = new TimerScriptNode();
        // 1,000 events give a duration of 1 second, with ports at 0.001 up to 0.999, all before
        // the end of the pass.
        timer->duration = static_cast<float>(events) * 0.001f;
        m_tree = new ScriptTreeNode();
        m_tree->SetDefinition(timer);
        for (int i = 1; i < events; ++i) {
            ScriptPort* port = nullptr;
            timer->CreateTransitionPort(kScriptPortFlow, port);
            // The cast relies on a timer definition creating TimerScriptPort objects for the flow
            // port.
            static_cast<TimerScriptPort*>(port)->time = static_cast<float>(i) * 0.001f;
            m_tree->AddChildPort(kScriptPortFlow, port, {});
        }
    }
    ~TimerRun()
    {
        m_tree->Release();
        // The clocks point at m_clock, so they are cleared here, before the members are destroyed.
        SetScriptGameClocks(nullptr, nullptr, nullptr);
        DestroyScriptTimerQueue();
    }
    std::uint64_t RunOnce()
    {
        // The first call starts at 10 and advances the queue to 15, the second starts at 20 and
        // advances it to 25. The 1 second pass fits inside the 5, and queue time never runs
        // backwards.
        m_clock.now += 10.0;
        ScriptNodeContext context(nullptr, 0, nullptr, &m_host);
        context.treeNode.Assign(m_tree);
        context.definition = m_tree->GetDefinition();
        HRESULT result = S_OK;
        ScriptNodeInstance* instance = nullptr;
        ActivateScriptNode(*static_cast<ScriptNode*>(m_tree->GetDefinition()), result, m_run, context, instance);
        GetScriptTimerQueue()->Advance(m_clock.now + 5.0);
        if (instance != nullptr) StopAndReleaseInstance(instance);
        return GetScriptTimerQueue()->FiredCount();
    }

private:
    BenchHost m_host;
    BenchClock m_clock;
    ScriptRunContext::Holder m_run;
    ScriptTreeNode* m_tree = nullptr;
};

void BM_TimerNode1000Events(benchmark::State& state)
{
    TimerRun run(kEvents);
    for (auto _ : state) benchmark::DoNotOptimize(run.RunOnce());
}

void BM_PriorityQueue1000Events(benchmark::State& state)
{
    for (auto _ : state) {
        std::priority_queue<double, std::vector<double>, std::greater<>> queue;
        std::uint32_t fired = 0;
        // As the timer arms one event at a time: push the next when one fires.
        queue.push(0.0);
        while (!queue.empty()) {
            const double due = queue.top();
            queue.pop();
            // The queue holds at most one entry. The 1,000th event pushes nothing, which empties
            // the queue and ends the loop.
            if (++fired < kEvents) queue.push(due + 0.001);
        }
        benchmark::DoNotOptimize(fired);
    }
}

} // namespace

BENCHMARK(BM_SwitchChoosePort16);
BENCHMARK(BM_LinearSwitchScan16);
BENCHMARK(BM_TimerNode1000Events)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriorityQueue1000Events)->Unit(benchmark::kMicrosecond);
