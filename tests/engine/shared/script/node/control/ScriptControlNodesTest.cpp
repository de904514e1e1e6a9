/*
 * Exercises the script nodes that steer a script's flow: timers, labels and gotos, callbacks into
 * the game, conversations, property checks and scriptlets. ControlNodes supplies a fake clock, a
 * timer queue, a run and one held instance; the fixtures built on it add a data store, a request
 * sink or entities with properties. A test builds a small tree whose leaves log their line and
 * stay running, activates it, moves the clock or changes a property, and compares which leaves
 * started or still run. Nodes and tables that are stored as data are also written to bytes and
 * read back. The logs, hooks and registries are process-wide, so SetUp installs them and TearDown
 * takes them away, after stopping the held instance.
 */
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/node/control/ScriptJumpNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/control/ScriptConversationNode.h"
#include "engine/shared/script/node/control/ScriptExecuteNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

namespace controlnodes_test {

using nodetest::AddPort;
using nodetest::Held;
using nodetest::Node;
using nodetest::TestNode;
using scriptruntime_test::RecordingHost;

// One start of a leaf: the line that names the leaf and the clock's time at that moment.
struct Start {
    int line;
    double time;
};

// Shared by the tests and the plain function the leaves run. It outlives a test, so the fixture
// clears it in SetUp.
std::vector<Start>& Started()
{
    static std::vector<Start> started;
    return started;
}

struct FakeClock final : ScriptGameClock {
    // The expected times below count from this 10: at speed 1 a port at 0.5 s falls due at 10.5.
    double now = 10.0;
    double GetCurrentTime() const override { return now; }
};
// LogAndRun is a free function and cannot reach the fixture, so the fixture lends it the clock
// here. Null outside a test, in which case starts are logged at time 0.
FakeClock* g_clock = nullptr;

// The leaves log their line and the clock, and run until stopped.
void LogAndRun(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
               ScriptNodeInstance*& instance)
{
    // An instance whose description is no ScriptNode is logged as line -1, so it shows up in a
    // comparison and does not get lost.
    const auto* node = dynamic_cast<const ScriptNode*>(context.GetDescription());
    Started().push_back({node != nullptr ? node->GetSourceLine() : -1, g_clock != nullptr ? g_clock->now : 0.0});
    // A real instance is handed out, so a leaf stays among its parent's children until it is
    // stopped. That is what lets a test ask which leaves are running.
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

ScriptTreeNode* Leaf(int line)
{
    return nodetest::Leaf(line, &LogAndRun);
}

void AddTimePort(ScriptTreeNode* tree, float time, std::vector<ScriptTreeNode*> children)
{
    // The tree has to hold a timer node: its flow ports are TimerScriptPorts, and the time is
    // written through the cast result directly.
    dynamic_cast<TimerScriptPort*>(AddPort(tree, std::move(children)))->time = time;
}

// A host that keeps the result a set-result node hands it.
struct ResultHost : RecordingHost {
    // Each call adds two entries, first the result and then the second argument, so {3, 3} is a
    // single call.
    std::vector<std::uint32_t> results;
    bool SetScriptResult(std::uint32_t result, std::uint32_t second) override
    {
        results.push_back(result);
        results.push_back(second);
        return true;
    }
};

std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}
// Copies the text, so a report can be compared after the buffer it was formatted in is gone.
void Collect(const char* text)
{
    Reports().emplace_back(text);
}

// Base of the fixtures in this namespace. It holds at most one running instance, which Activate
// fills and TearDown stops.
class ControlNodes : public testing::Test {
protected:
    void SetUp() override
    {
        Started().clear();
        Reports().clear();
        ResetScriptTimerNodeCounts();
        RegisterScriptFlowNodeTypes();
        // The object with id 0x10 is not in a world at this point. Nodes that look up the script's
        // object find nothing unless a test makes one or replaces the run.
        ScriptRunContext::Create(run, 0x10u, ScriptRunParams());
        g_clock = &clock;
        // One fake serves as both game clocks, so a single assignment to its time moves them
        // together.
        SetScriptGameClocks(&clock, &clock);
        CreateScriptTimerQueue();
        SetScriptNodeReportHook(&Collect);
    }
    void TearDown() override
    {
        // The instance goes first, while the clocks, the timer queue and the report hook it may
        // still use are in place.
        Stop(instance);
        SetScriptNodeReportHook(nullptr);
        SetScriptGameClocks(nullptr, nullptr);
        DestroyScriptTimerQueue();
        g_clock = nullptr;
        ResetScriptTypeRegistries();
    }

    HRESULT Activate(ScriptTreeNode* tree)
    {
        return nodetest::ActivateTree(tree, &host, run, instance);
    }
    static void Stop(ScriptNodeInstance*& held) { nodetest::StopHeld(held); }
    // Null when nothing is held or when the held instance is of another class.
    TimerScriptInstance* Timer() const { return dynamic_cast<TimerScriptInstance*>(instance); }
    // Moves both clocks to t and lets due events fire.
    void AdvanceTo(double t)
    {
        // The clock is set before the queue advances, so whatever starts during Advance logs t as
        // its time.
        clock.now = t;
        GetScriptTimerQueue()->Advance(t);
    }
    // Starts a looping timer of 2 s with a port at 0.5 s on the tree, moves it to 14.7 and writes
    // its saved state.
    void SaveLoopingTimer(ScriptTreeNode* tree, MemoryArchive& writer)
    {
        AddTimePort(tree, 0.5f, {});
        // An ASSERT in a helper returns from the helper alone, which is why the callers wrap this
        // function in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(S_OK, Activate(tree));
        // Started at 10 with passes of 2 s, the timer stands at 14.7 in its third pass: two passes
        // are counted, the base time is 14 and the port at 14.5 lies behind it.
        Timer()->Resynchronise(14.7);
        instance->id = 1;
        writer.InitForWrite();
        instance->Serialize(writer);
        ASSERT_FALSE(writer.IsInError());
    }
    // A timer instance made as saved state makes one, read from the writer's bytes.
    static TimerScriptInstance* ReadSavedTimer(const MemoryArchive& writer, MemoryArchive& reader)
    {
        InstallScriptNodeRuntime();
        ScriptNodeInstance* restored = nullptr;
        if (!CreateScriptNodeInstance(TimerScriptNode::kTypeId, restored)) return nullptr;
        auto* back = dynamic_cast<TimerScriptInstance*>(restored);
        if (back == nullptr) {
            // The caller gets null and could not give the object back, so an instance of another
            // class is released here.
            if (restored != nullptr) restored->Release();
            return nullptr;
        }
        // The reader belongs to the caller, who can then check its error state and the bytes left
        // over. The instance returned is the caller's to release.
        reader.InitForRead(writer.GetWrittenSlice());
        back->Serialize(reader);
        return back;
    }

    ResultHost host;
    FakeClock clock;
    ScriptRunContext::Holder run;
    ScriptNodeInstance* instance = nullptr;
};

// The callers pass the node on to Node(). Times are divided by the speed, so at speed 2 a port at
// 1 s comes 0.5 s after the start.
TimerScriptNode* NewTimer(float duration, float speed = 1.0f)
{
    auto* timer = new TimerScriptNode();
    timer->duration = duration;
    timer->speed = speed;
    return timer;
}

// ---- timer

TEST_F(ControlNodes, aTimerStartsItsPortsAtTheirTimesOverTheSpeedAndEndsThePass)
{
    // At speed 2 the pass of 2 s takes 1 s: the ports at 0.5 and 1.0 fall due at 10.25 and 10.5,
    // and the pass ends at 11.
    Held tree(Node(NewTimer(2.0f, 2.0f)));
    AddTimePort(tree.node, 1.0f, {Leaf(2)});
    AddTimePort(tree.node, 0.5f, {Leaf(1)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Timer());
    double due = 0.0;
    std::int32_t index = 0;
    ASSERT_TRUE(Timer()->GetArmedEvent(due, index));
    EXPECT_DOUBLE_EQ(10.25, due);
    // The index counts the ports in sorted order, so 0 is the port at 0.5 s although it was added
    // second.
    EXPECT_EQ(0, index);
    AdvanceTo(10.25);
    AdvanceTo(10.5);
    ASSERT_EQ(2u, Started().size());
    EXPECT_EQ(1, Started()[0].line);
    EXPECT_DOUBLE_EQ(10.25, Started()[0].time);
    EXPECT_EQ(2, Started()[1].line);
    EXPECT_DOUBLE_EQ(10.5, Started()[1].time);
    ASSERT_TRUE(Timer()->GetArmedEvent(due, index));
    EXPECT_DOUBLE_EQ(11.0, due);
    EXPECT_EQ(TimerScriptInstance::kEndOfPass, index);
    AdvanceTo(11.0);
    // One pass of LoopCount 1: finished, but held by the children still running.
    EXPECT_EQ(1u, Timer()->GetPasses());
    EXPECT_TRUE(Timer()->IsActivationFinished());
    EXPECT_FALSE(Timer()->IsArmed());
    EXPECT_FALSE(Timer()->IsStopped());
    // A stopped child leaves the list, so stopping the first one again and again empties it. Once
    // the last is gone the finished timer stops by itself.
    while (Timer()->ChildCount() != 0) {
        std::int32_t stopped = 0;
        Timer()->ChildAt(0)->Stop(&stopped, 0);
    }
    EXPECT_TRUE(Timer()->IsStopped());
    EXPECT_EQ(2u, GetScriptTimerNodeCounts().portsReached);
    EXPECT_EQ(1u, GetScriptTimerNodeCounts().passesEnded);
}

TEST_F(ControlNodes, aTimersPortsComeByAscendingTimeAndTheOrderIsWorkedOutOnce)
{
    auto* timer = NewTimer(3.0f);
    Held tree(Node(timer));
    AddTimePort(tree.node, 2.0f, {Leaf(3)});
    AddTimePort(tree.node, 0.5f, {Leaf(1)});
    AddTimePort(tree.node, 1.0f, {Leaf(2)});
    // The list is kept by the timer node, and this is a reference to it, so the later call is
    // compared with the very same entries.
    const std::vector<const ScriptTreeNode::ChildPort*>& ports = timer->GetSortedPorts(*tree.node);
    ASSERT_EQ(3u, ports.size());
    EXPECT_DOUBLE_EQ(0.5, TimerScriptNode::GetPortTime(*ports[0]));
    EXPECT_DOUBLE_EQ(1.0, TimerScriptNode::GetPortTime(*ports[1]));
    EXPECT_DOUBLE_EQ(2.0, TimerScriptNode::GetPortTime(*ports[2]));
    // Every pass asks for the order again: the kept one answers, not a new sort.
    const ScriptTreeNode::ChildPort* first = ports[0];
    // At 9 s this port would be sorted last. It still comes first below, which shows that no new
    // sort took place.
    dynamic_cast<TimerScriptPort*>(first->port)->time = 9.0f;
    EXPECT_EQ(first, timer->GetSortedPorts(*tree.node)[0]);
}

TEST_F(ControlNodes, aTimerWithoutPortsEndsAtOnceAndLoopCountZeroCountsAsOne)
{
    // Zero and a negative count are treated like 1: each of the three ends after a single pass.
    for (const std::int32_t loops : {0, 1, -3}) {
        SCOPED_TRACE(loops);
        auto* timer = NewTimer(0.0f);
        timer->loopCount = loops;
        Held tree(Node(timer));
        ASSERT_EQ(S_OK, Activate(tree.node));
        ASSERT_NE(nullptr, Timer());
        double due = 0.0;
        std::int32_t index = 0;
        ASSERT_TRUE(Timer()->GetArmedEvent(due, index));
        // With no duration and no ports the end of the pass is due at the very time of activation,
        // so advancing the queue to the present time already fires it.
        EXPECT_DOUBLE_EQ(clock.now, due);
        AdvanceTo(clock.now);
        EXPECT_TRUE(Timer()->IsStopped());
        EXPECT_EQ(1u, Timer()->GetPasses());
    }
}

TEST_F(ControlNodes, aStoppedTimerOrALoopingOneWithoutPortsArmsNothingAndRunsUntilStopped)
{
    {
        // Speed 0 stands still: the port at time 0 is not reached either, however far the clock
        // moves.
        Held tree(Node(NewTimer(1.0f, 0.0f)));
        AddTimePort(tree.node, 0.0f, {Leaf(1)});
        ASSERT_EQ(S_OK, Activate(tree.node));
        ASSERT_NE(nullptr, Timer());
        EXPECT_FALSE(Timer()->IsArmed());
        AdvanceTo(100.0);
        EXPECT_FALSE(Timer()->IsStopped());
        EXPECT_TRUE(Started().empty());
    }
    auto* looping = NewTimer(1.0f);
    // A looping timer without ports would have nothing to do but end its passes. It arms no event
    // and simply stays until it is stopped.
    looping->loopForever = true;
    Held tree(Node(looping));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Timer());
    EXPECT_FALSE(Timer()->IsArmed());
    EXPECT_FALSE(Timer()->IsStopped());
    EXPECT_EQ(0, looping->GetRunMode());
    EXPECT_TRUE(looping->IsPersistent());
}

TEST_F(ControlNodes, aTimerFarBehindSkipsWholePassesWithoutCountingThem)
{
    auto* timer = NewTimer(1.0f);
    timer->loopForever = true;
    Held tree(Node(timer));
    // The port is needed although it has no children: without one a looping timer arms nothing and
    // counts no pass.
    AddTimePort(tree.node, 0.0f, {});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Timer());
    AdvanceTo(20.0);
    // The first pass's end is already 9 s behind: it lands on 20, the nine passes before
    // are skipped and only the one that ended is counted.
    EXPECT_EQ(1u, Timer()->GetPasses());
    // Ten seconds after the start at 10 the base time has moved by whole passes of 1 s, so it
    // falls on 20 exactly.
    EXPECT_DOUBLE_EQ(20.0, Timer()->GetBaseTime());
    EXPECT_EQ(1u, GetScriptTimerNodeCounts().passesEnded);
}

TEST_F(ControlNodes, aShortLoopingPassLastsATenthOfASecond)
{
    auto* timer = NewTimer(0.01f);
    timer->loopForever = true;
    Held tree(Node(timer));
    AddTimePort(tree.node, 0.0f, {});
    // The duration of 0.01 s is raised to the least length of a looping pass.
    EXPECT_NEAR(0.1, timer->GetPassLength(*tree.node), 1e-6);
    ASSERT_EQ(S_OK, Activate(tree.node));
    // Fires the port at time 0, so that the event armed next is the end of the pass at 10 + 0.1.
    AdvanceTo(10.0);
    double due = 0.0;
    std::int32_t index = 0;
    ASSERT_TRUE(Timer()->GetArmedEvent(due, index));
    EXPECT_NEAR(10.1, due, 1e-6);
    EXPECT_EQ(TimerScriptInstance::kEndOfPass, index);
}

TEST_F(ControlNodes, resynchronisingCountsPassesAndMovesPastEarlierPorts)
{
    auto* timer = NewTimer(2.0f);
    timer->loopForever = true;
    Held tree(Node(timer));
    AddTimePort(tree.node, 0.5f, {});
    AddTimePort(tree.node, 1.5f, {});
    ASSERT_EQ(S_OK, Activate(tree.node));
    Timer()->Resynchronise(15.0);
    // Two passes of 2 s behind 15 s; 15 lies 1 s into the third pass, past the first port.
    EXPECT_EQ(2u, Timer()->GetPasses());
    EXPECT_DOUBLE_EQ(14.0, Timer()->GetBaseTime());
    // The index names the port passed last, the one at 0.5 s. The next event is therefore port 1,
    // at 14 + 1.5 = 15.5.
    EXPECT_EQ(0, Timer()->GetIndex());
    double due = 0.0;
    std::int32_t index = 0;
    ASSERT_TRUE(Timer()->GetArmedEvent(due, index));
    EXPECT_DOUBLE_EQ(15.5, due);
    EXPECT_EQ(1, index);
}

TEST_F(ControlNodes, aTimerShowsItsDurationAndMakesOnlyTimePorts)
{
    TimerScriptNode timer;
    timer.duration = 2.5f;
    RefString text;
    timer.GetDisplayText(text);
    EXPECT_STREQ("[L] Duration [2.50s]", text.CStr());
    timer.loopForever = true;
    timer.GetDisplayText(text);
    EXPECT_STREQ("[P] Duration [2.50s]", text.CStr());
    ScriptPort* port = nullptr;
    EXPECT_TRUE(timer.CreateTransitionPort(kScriptPortFlow, port));
    EXPECT_NE(nullptr, dynamic_cast<TimerScriptPort*>(port));
    port->Release();
    // A port type the timer does not use still answers true and leaves the pointer null, so a
    // caller has to look at the pointer and not at the return value.
    EXPECT_TRUE(timer.CreateTransitionPort(5, port));
    EXPECT_EQ(nullptr, port);
    EXPECT_EQ(65u, timer.GetTypeId());
}

TEST_F(ControlNodes, aTimersSavedStateComesBackAndABadIndexIsRefused)
{
    auto* timer = NewTimer(2.0f);
    timer->loopForever = true;
    Held tree(Node(timer));
    MemoryArchive writer;
    ASSERT_NO_FATAL_FAILURE(SaveLoopingTimer(tree.node, writer));

    MemoryArchive reader;
    TimerScriptInstance* back = ReadSavedTimer(writer, reader);
    ASSERT_NE(nullptr, back);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_DOUBLE_EQ(Timer()->GetStartTime(), back->GetStartTime());
    EXPECT_DOUBLE_EQ(Timer()->GetBaseTime(), back->GetBaseTime());
    EXPECT_EQ(Timer()->GetIndex(), back->GetIndex());
    EXPECT_EQ(Timer()->GetPasses(), back->GetPasses());
    // Bound back to its entry, it arms the event its state says comes next.
    back->BindTreeEntry(&host, tree.node, timer);
    double due = 0.0;
    std::int32_t index = 0;
    ASSERT_TRUE(back->GetArmedEvent(due, index));
    EXPECT_DOUBLE_EQ(14.0 + 2.0, due);
    // This instance is bound and has an event armed, so it is stopped as well as released.
    StopAndReleaseInstance(back);

    // The index word ends the form, after the pass count and the two times; -2 is no index.
    std::vector<std::uint8_t> bytes(writer.GetWrittenSlice().GetData(),
                                    writer.GetWrittenSlice().GetData() + writer.GetWrittenSlice().GetLength());
    const std::size_t at = bytes.size() - 4;
    // FE FF FF FF is -2 as a 32-bit little-endian word.
    bytes[at] = 0xFE;
    bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0xFF;
    ScriptNodeInstance* bad = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(TimerScriptNode::kTypeId, bad));
    MemoryArchive badReader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad->Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
    bad->Release();
}

// A run on the shared timeline keeps its timer's times relative to now: read back ten seconds
// later they are ten seconds later too, and the pass count and index stay.
TEST_F(ControlNodes, aTimerOnTheSharedTimelineKeepsItsTimesRelativeToNow)
{
    ScriptRunParams params;
    params.flags |= TimerScriptInstance::kRelativeTimesRunFlag;
    // Replaces the run SetUp made. The timer has to be activated on a run that carries the flag,
    // since the flag decides how its times are saved.
    ScriptRunContext::Create(run, 0x10u, params);
    auto* timer = NewTimer(2.0f);
    timer->loopForever = true;
    Held tree(Node(timer));
    MemoryArchive writer;
    ASSERT_NO_FATAL_FAILURE(SaveLoopingTimer(tree.node, writer));

    // Ten seconds pass between writing and reading. The base time was 14 when saved and comes back
    // as 24.
    clock.now += 10.0;
    MemoryArchive reader;
    TimerScriptInstance* back = ReadSavedTimer(writer, reader);
    ASSERT_NE(nullptr, back);
    EXPECT_FALSE(reader.IsInError());
    // Nothing may be left over, so reading takes exactly as many bytes as writing produced for
    // this form too.
    EXPECT_EQ(0u, reader.GetBytesLeft());
    EXPECT_DOUBLE_EQ(Timer()->GetStartTime() + 10.0, back->GetStartTime());
    EXPECT_DOUBLE_EQ(Timer()->GetBaseTime() + 10.0, back->GetBaseTime());
    EXPECT_EQ(Timer()->GetIndex(), back->GetIndex());
    EXPECT_EQ(Timer()->GetPasses(), back->GetPasses());
    back->Release();
}

// ---- set result, test crash

TEST_F(ControlNodes, setResultHandsTheScriptItsResultAndMakesNoInstance)
{
    auto* node = new SetResultScriptNode();
    node->result = 3;
    Held tree(Node(node));
    // The run's object is not in a world yet, so the node refuses before it calls the host, and
    // the list of results stays empty.
    EXPECT_EQ(E_INVALIDARG, Activate(tree.node)) << "the script's object is not here";
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(host.results.empty());
    entitytest::ContainerWorld containers;
    // Once an entity with the run's id exists, the same tree succeeds. It still leaves no
    // instance, since handing over the result is its whole work.
    ASSERT_NE(nullptr, containers.Make(run->GetEntity()));
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    // One call to the host, with the node's result passed as both arguments.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 3}), host.results);
    RefString text;
    node->GetDisplayText(text);
    // A search backwards from position 0 can match at the start alone, so the answer 0 means that
    // the text begins with this prefix. What follows it is left open.
    EXPECT_EQ(0, std::string(text.CStr()).rfind("SetResult: ", 0));

    // A context without a host: there is nobody to hand the result to.
    ScriptNodeContext noHost;
    noHost.definition = node;
    // Starts as success, so the refusal checked below must have been written by the node.
    HRESULT result = S_OK;
    ScriptNodeInstance* none = nullptr;
    node->Activate(result, run, noHost, none);
    EXPECT_EQ(E_INVALIDARG, result);
    EXPECT_EQ(nullptr, none);
}

TEST_F(ControlNodes, theTestCrashNodeOnlyRunsUntilStopped)
{
    Held tree(Node(new TestCrashScriptNode()));
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_FALSE(instance->IsStopped());
    RefString text;
    tree.node->GetDefinition()->GetDisplayText(text);
    EXPECT_STREQ("TestCrash Node", text.CStr());
}

// ---- labels and goto

class GotoNodes : public ControlNodes {
protected:
    // Adds a data store to the base fixture, so that tables can be written as bytes and loaded
    // again through their data id.
    void SetUp() override
    {
        ControlNodes::SetUp();
        // Tables are read back from bytes here, so the node types in them have to be known by
        // their type ids.
        RegisterScriptNodeTypes();
        ASSERT_TRUE(RegisterScriptTableType());
        // The ids of the stored tables count up from the base id of their data type, so base + 1
        // is looked up as a script table.
        base = DataTypeRegistry::GetBaseDID(DBScriptTable::kDataType);
    }

    static ScriptTreeNode* Label(const char* name, std::vector<ScriptTreeNode*> children)
    {
        auto* label = new LabelScriptNode();
        label->name = RefString(name);
        ScriptTreeNode* tree = Node(label);
        AddPort(tree, std::move(children));
        return tree;
    }
    static ScriptTreeNode* Goto(const char* name)
    {
        auto* jump = new GotoScriptNode();
        jump->name = RefString(name);
        return Node(jump);
    }
    // Stores a table of the scripts given (each a list of roots) and reads it back.
    DBScriptTable* Store(std::uint32_t n, std::vector<std::vector<ScriptTreeNode*>> scripts,
                         std::vector<DID> includes = {})
    {
        auto* table = new DBScriptTable(base + n);
        table->rootKinds = 2;
        table->includedTables = includes;
        // Keys are given out from 1 in the order of the lists, so Root(table, 1) looks into the
        // first list and Root(table, 2) into the second.
        std::uint32_t key = 1;
        for (auto& roots : scripts)
            table->data.FindOrInsert(key++)->roots = roots;
        // Written as the data files store it, without the editor's fields.
        MemoryArchive archive;
        archive.InitForWrite();
        archive.SetFlags(Archive::kFlag2000);
        table->Serialize(archive);
        // The table built here has served its purpose once it is written. The tests work on the
        // one read back from the store.
        table->Release();
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        world.store.Put(base + n,
                        std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()));
        // The caller owns the reference returned here and releases it at the end of the test.
        DBScriptTable* read = GetDBObjectAs<DBScriptTable>(base + n);
        EXPECT_NE(nullptr, read);
        return read;
    }
    // The first root of a script of the table.
    static ScriptTreeNode* Root(DBScriptTable* table, std::uint32_t key, std::size_t i = 0)
    {
        // The key has to exist in the table and i has to be within its roots, which holds for the
        // tables the tests build themselves.
        return table->data.Find(key)->value.roots[i];
    }
    // A leaf that can be stored: a looping timer without ports runs until stopped; its
    // duration tells which one it is.
    static ScriptTreeNode* StoredLeaf(float tag)
    {
        auto* timer = new TimerScriptNode();
        timer->loopForever = true;
        // The duration is part of the stored form and makes no difference to a looping timer
        // without ports, so it can serve as a mark that survives writing and reading.
        timer->duration = tag;
        return Node(timer);
    }
    // The tag of the leaf running below the goto's label.
    static float RunningTag(ScriptNodeInstance* jump)
    {
        // Expects the shape goto, label, leaf with exactly one child on each level. A missing
        // instance or another shape gives -1, which no test uses as a tag.
        if (jump == nullptr || jump->ChildCount() != 1 || jump->ChildAt(0)->ChildCount() != 1) return -1.0f;
        const auto* timer = dynamic_cast<const TimerScriptNode*>(jump->ChildAt(0)->ChildAt(0)->GetDescription());
        return timer != nullptr ? timer->duration : -1.0f;
    }
    static GotoScriptNode* GotoOf(ScriptTreeNode* tree) { return dynamic_cast<GotoScriptNode*>(tree->GetDefinition()); }

    // Its store holds the bytes that Store() writes and from which the tables are loaded by id.
    proptest::PropertyTestWorld world;
    DID base = InvalidDID;
};

TEST_F(GotoNodes, aGotoRunsTheLabelOfItsTableEvenInAnotherScriptWhateverTheLetterCase)
{
    DBScriptTable* table = Store(1, {{Goto("Here"), Goto("hERE"), Goto("There")}, {Label("Here", {StoredLeaf(7.0f)})}});
    ASSERT_NE(nullptr, table);
    // A goto read from a table knows the id of that table, which is where it looks for its label.
    EXPECT_EQ(base + 1, GotoOf(Root(table, 1))->GetScriptId());
    EXPECT_STREQ("here", GotoOf(Root(table, 1, 1))->name.CStr()) << "a stored name is read lower-cased";
    // Both spellings of the name, in script 1, lead to the single label in script 2.
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(S_OK, Activate(Root(table, 1, i))) << i;
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(7.0f, RunningTag(instance));
        // The goto ends with the label's subtree.
        std::int32_t stopped = 0;
        // Stops the leaf, two levels below the goto. The end passes up through the label, and the
        // goto has to stop without being told to.
        instance->ChildAt(0)->ChildAt(0)->Stop(&stopped, 0);
        EXPECT_TRUE(instance->IsStopped());
        Stop(instance);
    }

    // Another name finds nothing: no instance, result 1, and the search is not retried.
    GotoScriptNode* other = GotoOf(Root(table, 1, 2));
    // A missing label is no failure of the activation: the goto answers S_FALSE and the script
    // goes on without an instance.
    EXPECT_EQ(S_FALSE, Activate(Root(table, 1, 2)));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(other->AreLabelsResolved());
    EXPECT_EQ((std::vector<std::string>{"Goto: could not find label [there]"}), Reports());
    // The lookup is kept even when it found nothing. Asking again gives the same empty list and
    // adds no second report.
    EXPECT_TRUE(other->ResolveLinks()->empty());
    EXPECT_EQ(1u, Reports().size());
    table->Release();
}

TEST_F(GotoNodes, theNameSettersKeepTheNameLowerCased)
{
    // The values built below take their type from the definition of their property, so the two
    // name properties are defined as strings first.
    for (const PropertyID id : {GotoScriptNode::kNameProperty, LabelScriptNode::kNameProperty})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::String));
    const auto text = [](PropertyID id, const char* name) {
        PropertyValue value(id);
        // A payload may be shared between values, so it is made unique before the text is written
        // into it.
        value.MakePayloadUnique()->SetString(RefString(name));
        return value;
    };
    GotoScriptNode jump;
    EXPECT_TRUE(jump.ApplyProperty(text(GotoScriptNode::kNameProperty, "Over The Hill")));
    EXPECT_STREQ("over the hill", jump.name.CStr());
    LabelScriptNode label;
    EXPECT_TRUE(label.ApplyProperty(text(LabelScriptNode::kNameProperty, "Top")));
    EXPECT_STREQ("top", label.name.CStr());
    RefString shared("MiXeD");
    // Both strings start out on the same text, so a lower-casing done in place would show in the
    // first one too.
    RefString copy = shared;
    ASSERT_TRUE(LowerCaseText(copy));
    EXPECT_STREQ("MiXeD", shared.CStr()) << "a shared text is copied before it is lower-cased";
    EXPECT_TRUE(copy == RefString("mixed")) << "the hash word follows the new letters";
}

TEST_F(GotoNodes, twoLabelsAreBothFoundInWalkOrderAndTheFirstRuns)
{
    DBScriptTable* table =
        Store(1, {{Goto("Twice"), Label("Twice", {StoredLeaf(1.0f)}), Label("Twice", {StoredLeaf(2.0f)})}});
    ASSERT_NE(nullptr, table);
    // Resolving does not depend on activation. Both labels are kept, in the order in which the
    // roots stand in the script, and the duplicate is reported.
    const std::vector<ScriptTreeNode*>* labels = GotoOf(Root(table, 1))->ResolveLinks();
    ASSERT_EQ(2u, labels->size());
    EXPECT_EQ(Root(table, 1, 1), (*labels)[0]);
    EXPECT_EQ(Root(table, 1, 2), (*labels)[1]);
    EXPECT_EQ((std::vector<std::string>{"Goto: [2] labels named [twice]; only one is supported"}), Reports());
    EXPECT_EQ(S_OK, Activate(Root(table, 1)));
    // Tag 1 is the leaf below the first of the two labels.
    EXPECT_EQ(1.0f, RunningTag(instance));
    Stop(instance);
    table->Release();
}

TEST_F(GotoNodes, aLabelOfAnIncludedTableNeverMatches)
{
    DBScriptTable* included = Store(2, {{Label("There", {StoredLeaf(1.0f)})}});
    ASSERT_NE(nullptr, included);
    DBScriptTable* table = Store(1, {{Goto("There")}}, {base + 2});
    ASSERT_NE(nullptr, table);
    // The included table is resolved before the goto looks. The label is therefore at hand and
    // still does not match, which is a different case from a table that did not load.
    ASSERT_TRUE(table->ResolveReferences());
    EXPECT_TRUE(GotoOf(Root(table, 1))->ResolveLinks()->empty());
    // A label in an included table is treated like none at all: S_FALSE and no instance.
    EXPECT_EQ(S_FALSE, Activate(Root(table, 1)));
    EXPECT_EQ(nullptr, instance);
    table->Release();
    included->Release();
}

TEST_F(GotoNodes, aLabelReachedByTheTreeRunsLikeACollection)
{
    // This tree is never stored, so the name keeps its capital letter. The lower-casing seen above
    // belongs to reading and to the setter.
    ScriptTreeNode* label = Label("Plain", {Leaf(4)});
    Held held(label);
    EXPECT_EQ(S_OK, Activate(label));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, Started().size());
    RefString text;
    label->GetDefinition()->GetDisplayText(text);
    EXPECT_STREQ("[Plain]", text.CStr());
    GotoScriptNode jump;
    jump.name = RefString("Plain");
    jump.GetDisplayText(text);
    EXPECT_STREQ("goto [Plain]", text.CStr());
    // A goto outside any stored table searches nothing.
    EXPECT_TRUE(jump.ResolveLinks()->empty());
}

// ---- execute

constexpr std::uint32_t kCallbackId = 0x10000001;
// Answer is a free function, so what it returns and how often it was called is kept in globals.
// SetUp resets the count and the property; the tests set the value themselves.
std::int32_t g_answer = 0;
PropertyID g_answerProperty = 0;
std::uint32_t g_calls = 0;

// Checks that the node's call property arrives, marks the parameters and answers g_answer as a
// value of g_answerProperty. Pointing that at another property gives a result the node does not
// expect.
bool Answer(WorldEntity*, const PropertyCollection& calls, ScriptRunParams& params, PropertyValue& out)
{
    ++g_calls;
    EXPECT_NE(nullptr, calls.Find(proptest::kSpeed));
    // The mark by which a test can tell the parameters the callback handed back from those the
    // script was started with.
    params.properties.Set(proptest::kName, PropertyValue(proptest::kName));
    out = PropertyValue(g_answerProperty);
    out.SetInt(g_answer);
    return true;
}

// The callback registry is process-wide, so it is emptied on both sides of each test, and a test
// that registers nothing really has no callback.
class ExecuteNodes : public ControlNodes {
protected:
    void SetUp() override
    {
        ControlNodes::SetUp();
        GameCallbackRegistry::ResetForTesting();
        g_calls = 0;
        g_answerProperty = proptest::kCount;
    }
    void TearDown() override
    {
        GameCallbackRegistry::ResetForTesting();
        ControlNodes::TearDown();
    }
    // An execute node with a value port for 2 and a default port.
    ScriptTreeNode* Build()
    {
        auto* node = new ExecuteScriptNode();
        node->id = kCallbackId;
        // Set before the ports are made, so that the new value port already holds a value of this
        // property when the 2 is written into it.
        EXPECT_TRUE(node->SetResultProperty(proptest::kCount));
        node->callProperties.Set(PropertyValue(proptest::kSpeed));
        ScriptTreeNode* tree = Node(node);
        ScriptPort* port = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(kScriptPortValue, port));
        auto* valuePort = dynamic_cast<ValueScriptPort*>(port);
        EXPECT_NE(nullptr, valuePort);
        valuePort->value.SetInt(2);
        // Leaf 2 stands under the port for the value 2 and leaf 9 under the default port, so the
        // logged line tells which port was taken.
        tree->AddChildPort(kScriptPortValue, port, {Leaf(2)});
        EXPECT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
        tree->AddChildPort(kScriptPortFlow, port, {Leaf(9)});
        return tree;
    }
    proptest::PropertyTestWorld world;
};

TEST_F(ExecuteNodes, theCallbacksResultPicksThePortAndItsParametersReachTheChildren)
{
    ASSERT_TRUE(GameCallbackRegistry::Register(kCallbackId, &Answer));
    Held tree(Build());
    g_answer = 2;
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, g_calls);
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(2, Started()[0].line);
    // The children run with the run parameters the callback handed back.
    EXPECT_NE(nullptr, instance->GetRunContext()->GetParams().properties.Find(proptest::kName));
    // The run the node was activated on stays unmarked, so the changed parameters went to a
    // context of the instance's own.
    EXPECT_EQ(nullptr, run->GetParams().properties.Find(proptest::kName));
    Started().clear();
    // No port holds 3, so the default port with leaf 9 is taken.
    g_answer = 3;
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(9, Started()[0].line);
}

TEST_F(ExecuteNodes, aMissingCallbackContinuesWithTheDefaultResultAndAWrongResultIsRefused)
{
    Held tree(Build());
    // Nothing is registered under the id yet. The node goes on with its default value, which the
    // value port for 2 does not hold.
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(9, Started()[0].line);
    ASSERT_TRUE(GameCallbackRegistry::Register(kCallbackId, &Answer));
    // The callback now answers with a health value while the node expects a count.
    g_answerProperty = proptest::kHealth;
    // A result of the wrong property is an error of the activation: the default port is not taken
    // as a way out, and no instance is left.
    EXPECT_EQ(E_UNEXPECTED, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    RefString text;
    ExecuteScriptNode unnamed;
    unnamed.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Callback]", text.CStr());
    // No result property: the result stays unbound, which no value port holds.
    EXPECT_TRUE(unnamed.SetID(0));
    EXPECT_EQ(0u, unnamed.id);
    // An id whose description does not load is refused with a data error record, as is a
    // game callback package that does not load.
    const std::uint32_t errors = CountScriptDataErrors();
    EXPECT_FALSE(unnamed.SetID(0x7123));
    EXPECT_EQ(0u, unnamed.id);
    // The error count is process-wide, so the increase is compared and not the number itself.
    EXPECT_EQ(errors + 1, CountScriptDataErrors());
    GameCallbackScriptNode package;
    EXPECT_FALSE(package.SetPackage(0x7E000123));
    EXPECT_EQ(errors + 2, CountScriptDataErrors());
}

// ---- game callback

// Keeps the requests posted and the withdrawals.
struct RecordingSink final : GameCallbackRequestSink {
    // Switched off, the sink turns requests down, and the node has to cope with a request that was
    // never sent.
    bool accept = true;
    std::vector<GameCallbackRequest> posted;
    std::vector<InstanceID> withdrawn;
    bool Post(const GameCallbackRequest& request) override
    {
        if (!accept) return false;
        posted.push_back(request);
        return true;
    }
    // Records the receiver alone; the request stays in posted, so a test can still answer it after
    // it was withdrawn.
    void Withdraw(GameCallbackNodeInstance&, InstanceID receiver) override { withdrawn.push_back(receiver); }
};

class GameCallbackNodes : public ControlNodes {
protected:
    void SetUp() override
    {
        ControlNodes::SetUp();
        SetGameCallbackRequestSink(&sink);
    }
    void TearDown() override
    {
        // The recorded requests refer to their node instances, so they are dropped before the base
        // class stops the held one.
        sink.posted.clear();
        ControlNodes::TearDown();
        // Removed after the base class has run, because stopping an instance that still waits
        // withdraws its request from this sink.
        SetGameCallbackRequestSink(nullptr);
    }
    // A game callback node with a value port for 2 (children at line 2) and, when asked, a
    // default port (line 9).
    ScriptTreeNode* Build(bool withDefault = true)
    {
        auto* node = new GameCallbackScriptNode();
        // Set before the port is made, so the value port's value belongs to the count when the 2
        // is written into it.
        EXPECT_TRUE(node->SetResultProperty(proptest::kCount));
        node->callProperties.Set(PropertyValue(proptest::kSpeed));
        ScriptTreeNode* tree = Node(node);
        ScriptPort* port = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(kScriptPortValue, port));
        auto* valuePort = dynamic_cast<ValueScriptPort*>(port);
        EXPECT_NE(nullptr, valuePort);
        if (valuePort != nullptr) valuePort->value.SetInt(2);
        tree->AddChildPort(kScriptPortValue, port, {Leaf(2)});
        // Without this port a result that matches no value port has nowhere to go, and the
        // instance ends.
        if (withDefault) {
            EXPECT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
            tree->AddChildPort(kScriptPortFlow, port, {Leaf(9)});
        }
        return tree;
    }
    // Null when nothing is held or when the held instance is no game callback.
    GameCallbackNodeInstance* Waiting() const { return dynamic_cast<GameCallbackNodeInstance*>(instance); }
    static PropertyValue Result(PropertyID property, std::int32_t value)
    {
        PropertyValue out(property);
        out.SetInt(value);
        return out;
    }
    // Whether the node names the data id a call property of it refers to among its data.
    static bool NamesItsCallsData(GameCallbackScriptNode& node, DID referred)
    {
        PropertyValue call(proptest::kFile);
        EXPECT_TRUE(call.SetUInt(referred));
        // The call property stays on the node afterwards, so a later collection by the caller
        // finds its data id as well.
        node.callProperties.Set(call);
        DataIDSet ids;
        node.CollectDataIds(ids);
        return ids.Contains(DataID(referred, 0));
    }
    RecordingSink sink;
    proptest::PropertyTestWorld world;
};

TEST_F(GameCallbackNodes, theRequestWaitsAndTheAnswerPicksThePortWithTheReturnedParameters)
{
    Held tree(Build());
    // The counts run on through the whole process, so they are copied here and compared by their
    // increase.
    const GameCallbackNodeCounts before = GetGameCallbackNodeCounts();
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Waiting());
    // Sent to the script's own object with the call properties; nothing runs meanwhile.
    ASSERT_EQ(1u, sink.posted.size());
    EXPECT_EQ(run->GetEntity(), sink.posted[0].receiver);
    EXPECT_NE(nullptr, sink.posted[0].callProperties.Find(proptest::kSpeed));
    // One object still owes an answer. This drops to 0 below, when the answer comes.
    EXPECT_EQ(1u, Waiting()->OutstandingObjectCount());
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(instance->IsStopped());

    ScriptRunParams returned;
    returned.properties.Set(PropertyValue(proptest::kName));
    // Plays the part of the receiver: the answer is given by hand through the instance recorded in
    // the request, here with the value 2 and changed parameters.
    sink.posted[0].instance->ReturnFromCallback(returned, Result(proptest::kCount, 2));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(2, Started()[0].line);
    ASSERT_EQ(1u, instance->ChildCount());
    // The children run with the returned parameters, while the run the node was started on does
    // not contain the new property.
    EXPECT_NE(nullptr, instance->ChildAt(0)->GetRunContext()->GetParams().properties.Find(proptest::kName));
    EXPECT_EQ(nullptr, run->GetParams().properties.Find(proptest::kName));
    EXPECT_EQ(0u, Waiting()->OutstandingObjectCount());
    // A second answer is not taken.
    sink.posted[0].instance->ReturnFromCallback(returned, Result(proptest::kCount, 2));
    EXPECT_EQ(1u, Started().size());
    EXPECT_EQ(before.sent + 1, GetGameCallbackNodeCounts().sent);
    EXPECT_EQ(before.returned + 1, GetGameCallbackNodeCounts().returned);
}

TEST_F(GameCallbackNodes, anUnmatchedResultRunsTheDefaultPortOrEndsTheInstance)
{
    {
        Held tree(Build());
        ASSERT_EQ(S_OK, Activate(tree.node));
        // No value port holds 7, so the default port runs.
        sink.posted.back().instance->ReturnFromCallback(ScriptRunParams(), Result(proptest::kCount, 7));
        ASSERT_EQ(1u, Started().size());
        EXPECT_EQ(9, Started()[0].line);
        Stop(instance);
    }
    Started().clear();
    Held bare(Build(false));
    ASSERT_EQ(S_OK, Activate(bare.node));
    ASSERT_NE(nullptr, instance);
    // Results of another property or of none match no port either.
    sink.posted.back().instance->ReturnFromCallback(ScriptRunParams(), Result(proptest::kHealth, 2));
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(instance->IsStopped());
}

TEST_F(GameCallbackNodes, aStopWithdrawsTheRequestAndACancelledRequestEndsAtOnce)
{
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    // A reference of its own keeps the instance alive after Stop lets go of it, so the late answer
    // below still has an instance to reach.
    ScriptRef<GameCallbackNodeInstance> waiting = sink.posted.back().instance;
    Stop(instance);
    // The stop withdraws the request from its receiver once, since the answer was still
    // outstanding.
    ASSERT_EQ(1u, sink.withdrawn.size());
    EXPECT_EQ(run->GetEntity(), sink.withdrawn[0]);
    // An answer after the stop is ignored.
    waiting->ReturnFromCallback(ScriptRunParams(), Result(proptest::kCount, 2));
    EXPECT_TRUE(Started().empty());
    waiting = nullptr;

    sink.accept = false;
    const std::uint32_t cancelled = GetGameCallbackNodeCounts().cancelled;
    // A request the sink turns down is no failure of the activation: it answers S_OK, leaves no
    // instance and is counted as cancelled.
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(cancelled + 1, GetGameCallbackNodeCounts().cancelled);
    // Still the one withdrawal from before: a request that was never taken is not withdrawn.
    EXPECT_EQ(1u, sink.withdrawn.size());
}

TEST_F(GameCallbackNodes, aScriptVariableResultReachesTheChildrenThroughTheRunParameters)
{
    PropertyDefinition* definition = MasterProperty::Get()->FindDefinition(proptest::kCount);
    ASSERT_NE(nullptr, definition);
    // The definition lives in the shared property table, so the original kind is kept and put back
    // at the end of the test.
    const std::uint32_t kept = definition->sourceKind;
    Held tree(Build());
    for (const std::uint32_t source : {kept, 6u}) {
        SCOPED_TRACE(source);
        definition->sourceKind = source;
        ASSERT_EQ(S_OK, Activate(tree.node));
        sink.posted.back().instance->ReturnFromCallback(ScriptRunParams(), Result(proptest::kCount, 2));
        ASSERT_EQ(1u, instance->ChildCount());
        const PropertyValue* passed =
            instance->ChildAt(0)->GetRunContext()->GetParams().properties.Find(proptest::kCount);
        // The result is put into the children's run parameters when the property's source kind is
        // 6, and not with the kind it had before.
        EXPECT_EQ(source == 6u, passed != nullptr);
        // With either kind the run the node was activated on is left unchanged.
        EXPECT_EQ(nullptr, run->GetParams().properties.Find(proptest::kCount));
    }
    definition->sourceKind = kept;
}

TEST_F(GameCallbackNodes, thePackageSetterKeepsTheNodeWhenThePackageDoesNotLoad)
{
    GameCallbackScriptNode node;
    ASSERT_TRUE(node.SetResultProperty(proptest::kCount));
    node.callProperties.Set(PropertyValue(proptest::kSpeed));
    // The package does not load, so the call fails. The field ends up as none, while the result
    // property and the call property stay as they were.
    EXPECT_FALSE(node.SetPackage(0x45000123u));
    EXPECT_EQ(InvalidDID, node.package);
    EXPECT_EQ(proptest::kCount, node.GetResultProperty());
    EXPECT_NE(nullptr, node.callProperties.Find(proptest::kSpeed));
    // Applying the result property sets the default value; the invalid package empties the call.
    EXPECT_TRUE(node.ApplyProperty(Result(proptest::kCount, 4)));
    std::int32_t value = 0;
    EXPECT_TRUE(node.defaultValue.GetInt(value));
    EXPECT_EQ(4, value);
    // Written to the field directly, past the setter, so that going back to none below is a
    // change.
    node.package = 0x45000001u;
    // Setting no package is accepted, unlike one that does not load, and clears the result
    // property, the call properties and the default value.
    EXPECT_TRUE(node.SetPackage(InvalidDID));
    EXPECT_EQ(0u, node.GetResultProperty());
    EXPECT_EQ(nullptr, node.callProperties.Find(proptest::kSpeed));
    EXPECT_EQ(0u, node.defaultValue.GetPropertyID());
}

TEST_F(GameCallbackNodes, thePackageIsAppliedBeforeTheCallPropertiesItDecides)
{
    // The package given (none) has no call properties, so a call property is refused even
    // where the collection holds it ahead of the package.
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(GameCallbackScriptNode::kPackageProperty, PropertyType::UInt32));
    std::uint32_t aheadOfThePackage = 0;
    // Which entry a collection visits first depends on the ids in it, so several call properties
    // are tried, one per round.
    for (const PropertyID call : {proptest::kName, proptest::kCount, proptest::kSpeed, proptest::kHealth,
                                  proptest::kFile, proptest::kSmall, proptest::kMid}) {
        GameCallbackScriptNode node;
        ASSERT_TRUE(node.SetResultProperty(proptest::kCount));
        node.callProperties.Set(PropertyValue(call));
        node.package = 0x45000001u;
        PropertyCollection values;
        PropertyValue none(GameCallbackScriptNode::kPackageProperty);
        ASSERT_TRUE(none.SetUInt(InvalidDID));
        values.Set(none);
        values.Set(PropertyValue(call));
        // Counts the rounds in which the collection would hand out the call property first if it
        // were simply walked in order.
        if (values.GetMap().Begin()->key == call) ++aheadOfThePackage;
        // The package is applied first and empties the call, so the call property that follows no
        // longer belongs to it and is refused.
        EXPECT_FALSE(node.ApplyProperties(values)) << call;
        EXPECT_EQ(InvalidDID, node.package) << call;
        EXPECT_EQ(nullptr, node.callProperties.Find(call)) << call;
    }
    // If no round had this order, the loop would have passed without testing anything about it.
    EXPECT_NE(0u, aheadOfThePackage) << "no collection held a call property ahead of the package";
}

TEST_F(GameCallbackNodes, theCallPropertiesAndTheDefaultValueAreAmongTheDataItNeeds)
{
    constexpr DID kCalled = 0x0A000005;
    constexpr DID kDefault = 0x0A000006;
    GameCallbackScriptNode node;
    // Leaves the call property on the node, which is why its id is expected again below beside
    // that of the default value.
    EXPECT_TRUE(NamesItsCallsData(node, kCalled)) << "without a default value";
    // The default value is now of a file property, so it too refers to a data id that has to be
    // collected.
    ASSERT_TRUE(node.SetResultProperty(proptest::kFile));
    ASSERT_TRUE(node.defaultValue.SetUInt(kDefault));
    DataIDSet with;
    node.CollectDataIds(with);
    EXPECT_TRUE(with.Contains(DataID(kCalled, 0)));
    EXPECT_TRUE(with.Contains(DataID(kDefault, 0)));
}

TEST_F(GameCallbackNodes, theUsedPropertiesAreTheCallsTheDefaultValueAndTheNodesOwn)
{
    GameCallbackScriptNode node;
    ASSERT_TRUE(node.SetResultProperty(proptest::kCount));
    node.callProperties.Set(PropertyValue(proptest::kSpeed));
    PropertyIDMap ids;
    ASSERT_TRUE(node.CollectPropertyIDs(ids));
    EXPECT_TRUE(ids.Contains(proptest::kSpeed));
    EXPECT_TRUE(ids.Contains(proptest::kCount)) << "the default value has a definition";
    // The node's own properties are gathered together with those it merely holds values for.
    EXPECT_TRUE(ids.Contains(ScriptNode::kDrivenPropertiesProperty));
    ScriptletScriptNode scriptlet;
    scriptlet.parameters.Set(PropertyValue(proptest::kHealth));
    PropertyIDMap own;
    ASSERT_TRUE(scriptlet.CollectPropertyIDs(own));
    EXPECT_TRUE(own.Contains(proptest::kHealth));
    EXPECT_TRUE(own.Contains(ScriptNode::kDrivenPropertiesProperty));
}

// ---- conversation

// A table of the data files holds conversations with their responses.
class StoredTables : public GotoNodes {};

TEST_F(StoredTables, aTableReadsAConversationWithItsResponsesAndTheirChildren)
{
    auto* node = new ConversationScriptNode();
    node->speaker = 0x41000005;
    ScriptTreeNode* tree = Node(node);
    // Added with the order 2 first and 1 second, so the stored sequence differs from the response
    // order.
    for (const std::int32_t order : {2, 1}) {
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node->CreateTransitionPort(ResponseScriptPort::kType, port));
        dynamic_cast<ResponseScriptPort*>(port)->responseOrder = order;
        tree->AddChildPort(ResponseScriptPort::kType, port, {StoredLeaf(static_cast<float>(order))});
    }
    DBScriptTable* table = Store(1, {{tree}});
    ASSERT_NE(nullptr, table);
    ScriptTreeNode* root = Root(table, 1);
    const auto* read = dynamic_cast<const ConversationScriptNode*>(root->GetDefinition());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0x41000005u, read->speaker);
    ASSERT_EQ(2u, root->GetChildPorts().size());
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* response = dynamic_cast<const ResponseScriptPort*>(root->GetChildPorts()[i].port);
        ASSERT_NE(nullptr, response);
        // For i = 0 this is 2 and for i = 1 it is 1: reading a table keeps the ports as they were
        // added. Sorting by response order takes place when the request is sent.
        EXPECT_EQ(static_cast<std::int32_t>(2 - i), response->responseOrder);
        ASSERT_EQ(1u, root->GetChildPorts()[i].children.size());
    }
    table->Release();
}

// Builds on the game callback fixture, because a conversation sends its request through the same
// sink and is answered in the same way.
class ConversationNodes : public GameCallbackNodes {
protected:
    // These two ids are free choices of the tests. A node is told through participantsProperty and
    // receiverProperty to use them.
    static constexpr PropertyID kParticipants = 0x10000101;
    static constexpr PropertyID kReceiver = 0x10000102;
    void SetUp() override
    {
        GameCallbackNodes::SetUp();
        using N = ConversationScriptNode;
        // Values are built from the definition of their property, so each property a conversation
        // puts into its request gets one here, with the type its value must have.
        for (const auto& [id, type] : std::vector<std::pair<PropertyID, PropertyType>>{
                 {N::kResultProperty, PropertyType::Int},
                 {N::kDialogTextProperty, PropertyType::StringInfo},
                 {N::kEndTextProperty, PropertyType::StringInfo},
                 {ResponseScriptPort::kResponseTextProperty, PropertyType::StringInfo},
                 {N::kEmoteScriptProperty, PropertyType::Enum},
                 {N::kSpeakerProperty, PropertyType::UInt32},
                 {N::kResponsesProperty, PropertyType::Array},
                 {N::kResponseProperty, PropertyType::Struct},
                 {N::kParticipantProperty, PropertyType::InstanceID},
                 {kParticipants, PropertyType::Array},
                 {kReceiver, PropertyType::InstanceID}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // A conversation with responses of the given Orders (leaves on lines 30 + Order) and a
    // default port (line 9); a response text only on the first.
    ScriptTreeNode* Build(const std::vector<std::int32_t>& orders)
    {
        auto* node = new ConversationScriptNode();
        ScriptTreeNode* tree = Node(node);
        bool first = true;
        for (const std::int32_t order : orders) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(ResponseScriptPort::kType, port));
            auto* response = dynamic_cast<ResponseScriptPort*>(port);
            EXPECT_NE(nullptr, response);
            response->responseOrder = order;
            // The first in the order of adding, not in response order: with the orders {3, 1, 2}
            // the text belongs to the response 3.
            if (first) response->responseText.SetLiteral(RefWString::FromNarrowCString("Farewell", 0), true);
            first = false;
            tree->AddChildPort(ResponseScriptPort::kType, port, {Leaf(30 + order)});
        }
        ScriptPort* port = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
        tree->AddChildPort(kScriptPortFlow, port, {Leaf(9)});
        return tree;
    }
    static std::string Text(const PropertyValue& value)
    {
        StringInfo info;
        // A value that holds no text fails the test here and gives the text of an empty
        // StringInfo.
        EXPECT_TRUE(value.GetStringInfo(info));
        return RefString::FromWide(info.GetText(false), 0).CStr();
    }
    // The members of response i of the request's list.
    PropertyValue Member(std::uint32_t i, PropertyID id) const
    {
        PropertyValue entry;
        PropertyValue member;
        // Looks at the request posted last, so after a second activation it no longer describes
        // the first one.
        const PropertyValue* list = sink.posted.back().callProperties.Find(ConversationScriptNode::kResponsesProperty);
        EXPECT_NE(nullptr, list);
        // An index past the end or an element without members gives an empty value; the caller's
        // check then reports the failure.
        if (list != nullptr && list->GetArrayElement(i, entry) && entry.GetPayload() != nullptr)
            entry.GetPayload()->GetMember(id, member);
        return member;
    }
};

TEST_F(ConversationNodes, theNodesOwnTextsAndItsCallsAreAmongTheDataItNeeds)
{
    constexpr DID kCalled = 0x0A000005;
    ConversationScriptNode node;
    DataIDSet own;
    node.CollectDataIds(own);
    // The texts are values of the property table, which they need loaded to be read.
    EXPECT_TRUE(own.Contains(MasterProperty::Get()->GetDataID()));
    // A conversation inherits the duty to name the data of its call properties and must not lose
    // it by adding its own texts.
    EXPECT_TRUE(NamesItsCallsData(node, kCalled));
}

TEST_F(ConversationNodes, responsesAreSentInTheirOrderAndTheAnswerRunsItsResponse)
{
    // Added out of order; the request has to list the responses as 1, 2, 3.
    Held tree(Build({3, 1, 2}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, sink.posted.size());
    const PropertyCollection& calls = sink.posted[0].callProperties;
    std::uint32_t count = 0;
    ASSERT_NE(nullptr, calls.Find(ConversationScriptNode::kResponsesProperty));
    ASSERT_TRUE(calls.Find(ConversationScriptNode::kResponsesProperty)->GetArraySize(count));
    ASSERT_EQ(3u, count);
    for (std::uint32_t i = 0; i < 3; ++i) {
        std::int32_t order = 0;
        EXPECT_TRUE(Member(i, ConversationScriptNode::kResultProperty).GetInt(order));
        EXPECT_EQ(static_cast<std::int32_t>(i + 1), order);
    }
    // Index 2 is the response with order 3, the one added first and so the one that has a text.
    // The others get the placeholder.
    EXPECT_EQ("Farewell", Text(Member(2, ResponseScriptPort::kResponseTextProperty)));
    EXPECT_EQ("[No Response Text]", Text(Member(0, ResponseScriptPort::kResponseTextProperty)));
    ASSERT_NE(nullptr, calls.Find(ConversationScriptNode::kDialogTextProperty));
    EXPECT_EQ("[No Dialog Text]", Text(*calls.Find(ConversationScriptNode::kDialogTextProperty)));
    EXPECT_TRUE(Started().empty());

    sink.posted[0].instance->ReturnFromCallback(ScriptRunParams(), Result(ConversationScriptNode::kResultProperty, 2));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(32, Started()[0].line);
    Stop(instance);
    Started().clear();
    ASSERT_EQ(S_OK, Activate(tree.node));
    // The sink now holds two requests, and the last one belongs to the second activation.
    sink.posted.back().instance->ReturnFromCallback(ScriptRunParams(),
                                                    Result(ConversationScriptNode::kResultProperty, 7));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(9, Started()[0].line) << "an answer no response has runs the default port";
}

TEST_F(ConversationNodes, theRunParametersNameTheReceiverAndTheScriptsObjectIsTheParticipant)
{
    Held tree(Build({1}));
    auto* node = dynamic_cast<ConversationScriptNode*>(tree.node->GetDefinition());
    // Names the properties under which the request lists the participants and in which the run
    // parameters are searched for the receiver.
    node->participantsProperty = kParticipants;
    node->receiverProperty = kReceiver;
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(kInvalidEntityInstanceID, sink.posted.back().receiver) << "no receiver in the run parameters";
    // The list holds the script's own object although the test supplied no participant.
    const PropertyValue* participants = sink.posted.back().callProperties.Find(kParticipants);
    ASSERT_NE(nullptr, participants);
    PropertyValue self;
    ASSERT_TRUE(participants->GetArrayElement(0, self));
    std::uint64_t id = 0;
    EXPECT_TRUE(self.GetInstanceID(id));
    EXPECT_EQ(run->GetEntity(), id);

    PropertyValue receiver(kReceiver);
    ASSERT_TRUE(receiver.SetInstanceID(0x0300000000000042ull));
    // The instance of the first activation may share this context, so the fixture takes one of its
    // own before changing the parameters.
    ScriptRunContext::MakeUnique(run);
    run->GetParams().properties.Set(receiver);
    ASSERT_EQ(S_OK, Activate(tree.node));
    // With the property in the run parameters the request goes to the object it names, even though
    // no such entity was made here.
    EXPECT_EQ(0x0300000000000042ull, sink.posted.back().receiver);
}

TEST_F(ConversationNodes, theNodeTakesItsFieldsOnlyInTheirTypesAndShowsItsDialog)
{
    ConversationScriptNode node;
    EXPECT_EQ(34u, node.GetTypeId());
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("\"[No Dialog Text]\"", text.CStr());
    std::int32_t fallback = 0;
    // A fresh node answers -1 by default, the same value a fresh response port has as its order.
    EXPECT_TRUE(node.defaultValue.GetInt(fallback));
    EXPECT_EQ(-1, fallback);
    PropertyValue speaker(ConversationScriptNode::kSpeakerProperty);
    ASSERT_TRUE(speaker.SetUInt(0x41000007));
    EXPECT_TRUE(node.ApplyProperty(speaker));
    EXPECT_EQ(0x41000007u, node.speaker);
    PropertyValue emote(ConversationScriptNode::kEmoteScriptProperty);
    ASSERT_TRUE(emote.SetEnum(0x70000003));
    EXPECT_TRUE(node.ApplyProperty(emote));
    EXPECT_EQ(0x70000003u, node.emoteScript);
    // Of another type than its definition's, the speaker is refused and stays as it was.
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(ConversationScriptNode::kSpeakerProperty, PropertyType::Int));
    PropertyValue intSpeaker(ConversationScriptNode::kSpeakerProperty);
    ASSERT_TRUE(intSpeaker.SetInt(5));
    EXPECT_FALSE(node.ApplyProperty(intSpeaker));
    // The refused value leaves the speaker at the one set before.
    EXPECT_EQ(0x41000007u, node.speaker);
    PropertyValue dialog(ConversationScriptNode::kDialogTextProperty);
    StringInfo hello;
    hello.SetLiteral(RefWString::FromNarrowCString("Hello", 0), true);
    ASSERT_TRUE(dialog.SetStringInfo(hello));
    EXPECT_TRUE(node.ApplyProperty(dialog));
    node.GetDisplayText(text);
    EXPECT_STREQ("\"Hello\"", text.CStr());
    ScriptPort* none = nullptr;
    // A port type the conversation does not use answers true with a null pointer, and so does a
    // request for a target port.
    EXPECT_TRUE(node.CreateTransitionPort(kScriptPortValue, none));
    EXPECT_EQ(nullptr, none);
    EXPECT_TRUE(node.CreateTargetPort(kScriptPortTarget, none));
    EXPECT_EQ(nullptr, none);
    ResponseScriptPort response;
    EXPECT_EQ("\"[No Response Text]\"", response.GetDisplayText());
    EXPECT_EQ(-1, response.responseOrder);
}

TEST_F(ConversationNodes, theStoredFormsKeepTheTextsAndTheOrder)
{
    ConversationScriptNode node;
    PropertyValue dialog(ConversationScriptNode::kDialogTextProperty);
    StringInfo hello;
    hello.SetLiteral(RefWString::FromNarrowCString("Hello", 0), true);
    ASSERT_TRUE(dialog.SetStringInfo(hello));
    // Written to the fields directly, so the test covers the stored form alone and not the
    // setters.
    node.dialogText = dialog;
    node.endText.SetLiteral(RefWString::FromNarrowCString("Bye", 0), true);
    node.speaker = 0x41000009;
    BufferArchive archive;
    node.Serialize(archive);
    ConversationScriptNode back;
    BufferArchive reader;
    // Reading goes into a fresh node, so the texts and the speaker found below can only have come
    // from the archive.
    reader.BeginRead(archive.GetWrittenSlice());
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ("Hello", Text(back.dialogText));
    EXPECT_EQ("Bye", std::string(RefString::FromWide(back.endText.GetText(false), 0).CStr()));
    EXPECT_EQ(0x41000009u, back.speaker);

    // The speaker and the default value have no text form; the texts have.
    PFileNode* root = PFileNode::Create();
    WriteDescribedText(node, root);
    ConversationScriptNode fromText;
    // Read into a third node, so nothing left over from the binary form can hide a text that was
    // not written.
    ReadDescribedText(fromText, root);
    root->Release();
    EXPECT_EQ("Hello", Text(fromText.dialogText));
    EXPECT_EQ("Bye", std::string(RefString::FromWide(fromText.endText.GetText(false), 0).CStr()));

    ResponseScriptPort response;
    response.responseOrder = 4;
    response.responseText = hello;
    BufferArchive portArchive;
    response.Serialize(portArchive);
    ResponseScriptPort portBack;
    BufferArchive portReader;
    portReader.BeginRead(portArchive.GetWrittenSlice());
    portBack.Serialize(portReader);
    ASSERT_FALSE(portReader.IsInError());
    EXPECT_EQ(4, portBack.responseOrder);
    EXPECT_EQ("\"Hello\"", portBack.GetDisplayText());
    // A cut archive is an error, not a half-read port.
    BufferArchive cut;
    // Offers only the first three bytes of the port written above.
    cut.BeginRead(BufferSlice(portArchive.GetWrittenSlice().GetData(), 3));
    ResponseScriptPort damaged;
    damaged.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
}

// ---- property condition

class ConditionNodes : public ControlNodes {
protected:
    // A when node on the count with condition ports (operator, value) in order, each over a
    // leaf on its own line (10, 11, ...).
    ScriptTreeNode* Build(std::vector<std::pair<std::uint32_t, std::int32_t>> conditions)
    {
        auto* node = new WhenScriptNode();
        EXPECT_TRUE(node->SetProperty(proptest::kCount));
        ScriptTreeNode* tree = Node(node);
        int line = 10;
        for (const auto& [op, value] : conditions) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(WhenScriptNodePort::kType, port));
            auto* when = dynamic_cast<WhenScriptNodePort*>(port);
            EXPECT_NE(nullptr, when);
            // A new condition port already holds a value of the node's property, so a plain number
            // can be written into it below.
            EXPECT_EQ(proptest::kCount, when->value.GetPropertyID());
            when->op = op;
            when->value.SetInt(value);
            tree->AddChildPort(WhenScriptNodePort::kType, port, {Leaf(line++)});
        }
        return tree;
    }
    static PropertyValue Count(std::int32_t value)
    {
        PropertyValue out(proptest::kCount);
        out.SetInt(value);
        return out;
    }
    // The line of the leaf under the chosen port, or -1.
    int Chosen(const ScriptTreeNode& tree, std::int32_t observed)
    {
        // Asks the node directly with a value of the test's choosing, so neither an entity nor a
        // running instance is needed to test the choice.
        const auto* node = dynamic_cast<const PropertyCheckScriptNode*>(tree.GetDefinition());
        const ScriptTreeNode::ChildPort* port = node->ChooseMatchingPort(tree, Count(observed), *run);
        if (port == nullptr) return -1;
        // Build puts exactly one leaf under each port, so the first child identifies the port.
        const auto* leaf = dynamic_cast<const ScriptNode*>(port->children.front()->GetDefinition());
        return leaf->GetSourceLine();
    }
    proptest::PropertyTestWorld world;
};

TEST_F(ConditionNodes, persistentAndSynchronizedExcludeEachOtherAndSetTheRunMode)
{
    WhenScriptNode node;
    EXPECT_TRUE(node.IsPersistent());
    EXPECT_TRUE(node.IsAutonomous());
    EXPECT_TRUE(node.RunsLocally());
    EXPECT_FALSE(node.IsSynchronized());
    EXPECT_EQ(ScriptNodeDefinition::kRunUntilStopped, node.GetRunMode());
    // Switching one on switches the other off, and the run mode follows: a persistent node runs
    // until stopped, one that is not completes with its children.
    node.SetSynchronized(true);
    EXPECT_FALSE(node.IsPersistent());
    EXPECT_EQ(ScriptNodeDefinition::kRunCompletesWithChildren, node.GetRunMode());
    node.SetPersistent(true);
    EXPECT_FALSE(node.IsSynchronized());
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Property]", text.CStr());
    EXPECT_EQ(63u, node.GetTypeId());
}

TEST_F(ConditionNodes, theFirstPortWhoseComparisonHoldsIsChosen)
{
    // > 5, >= 3, != 3, == 3 (never reached: >= 3 holds first).
    Held tree(Build({{6, 5}, {2, 3}, {3, 3}, {5, 3}}));
    // 7 meets > 5. The values 3 and 5 fail that and meet >= 3. The value 1 fails both and is the
    // first to reach != 3.
    EXPECT_EQ(10, Chosen(*tree.node, 7));
    EXPECT_EQ(11, Chosen(*tree.node, 3));
    EXPECT_EQ(11, Chosen(*tree.node, 5));
    EXPECT_EQ(12, Chosen(*tree.node, 1));
    // Two ports that both fail for 3: the unequal comparison, and the operator 9, which stands for
    // no comparison.
    Held strict(Build({{3, 3}, {9, 3}}));
    // Not equal never holds for equal values, and an operator outside the table never does.
    EXPECT_EQ(-1, Chosen(*strict.node, 3));
}

TEST_F(ConditionNodes, portsShowTheirOperatorAndOnlyDelayedOrRampedOnesHaveATransition)
{
    WhenScriptNodePort port;
    // A fresh port compares with operator 4, shown as <, until a test or the data sets another.
    EXPECT_EQ(4u, port.op);
    EXPECT_EQ(0u, port.GetDisplayText().rfind("< ", 0));
    port.op = 9;
    // An operator outside the table is shown as question marks and is not refused.
    EXPECT_EQ(0u, port.GetDisplayText().rfind("?? ", 0));
    port.op = 5;
    ASSERT_TRUE(port.SetPropertyId(proptest::kCount));
    port.value.SetInt(3);
    EXPECT_EQ("== 3", port.GetDisplayText());

    WhenScriptNode node;
    EXPECT_FALSE(node.PortHasTransition(port));
    // Too short to count as a delay. Such a port switches at once, like one with a delay of 0.
    port.delay = 0.0001f;
    EXPECT_FALSE(node.PortHasTransition(port));
    port.delay = 0.5f;
    EXPECT_TRUE(node.PortHasTransition(port));
    // A port of type 22 has no transition here even with a delay of 2 s, while the default port
    // below has one through its ramp-out alone.
    PropertyCheckScriptPort other(22);
    other.delay = 2.0f;
    EXPECT_FALSE(node.PortHasTransition(other));
    PropertyCheckScriptPort flow(kScriptPortFlow);
    flow.rampOut = 1.0f;
    EXPECT_TRUE(node.PortHasTransition(flow));
    ScriptPort* none = nullptr;
    EXPECT_TRUE(node.CreateTransitionPort(3, none));
    EXPECT_EQ(nullptr, none);
}

TEST_F(ConditionNodes, activationRunsTheChosenPortsChildrenWithTheObjectsValue)
{
    // The script's object is not in the world, so the count reads as its default.
    Held tree(Build({{6, 0}, {5, 0}}));
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(11, Started()[0].line);
    EXPECT_NE(nullptr, instance);
    Started().clear();
    Held none(Build({{6, 0}}));
    // No port holds and there is no object to watch, so even this persistent node leaves no
    // instance behind.
    EXPECT_EQ(S_OK, Activate(none.node));
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(nullptr, instance);
}

TEST_F(ConditionNodes, aSwitchTakesTheValuePortHoldingTheValueElseItsDefaultPort)
{
    auto* node = new SwitchScriptNode();
    ASSERT_TRUE(node->SetProperty(proptest::kCount));
    Held tree(Node(node));
    ScriptPort* port = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptValuePort::kType, port));
    auto* values = dynamic_cast<SwitchScriptValuePort*>(port);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(3u, values->op);
    // One port may hold several values and is chosen when one of them equals the observed value.
    values->values.Add(Count(2));
    values->values.Add(Count(4));
    tree.node->AddChildPort(SwitchScriptValuePort::kType, port, {Leaf(20)});
    EXPECT_EQ(20, Chosen(*tree.node, 4));
    // No value port holds 5 and the default port is not there yet; the same question finds it
    // further down.
    EXPECT_EQ(-1, Chosen(*tree.node, 5));
    ASSERT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
    tree.node->AddChildPort(kScriptPortFlow, port, {Leaf(21)});
    EXPECT_EQ(21, Chosen(*tree.node, 5));
    // The object is not in the world: its count reads as the default, which no value holds.
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(21, Started()[0].line);

    SwitchScriptTransitionPort change;
    // A transition port counts as a transition by its mere kind, without a delay or a ramp.
    EXPECT_TRUE(node->PortHasTransition(change));
    PropertyCheckScriptPort slow(SwitchScriptValuePort::kType);
    // A delay and a ramp-out of 0.0001 s are both too short to count.
    slow.delay = 0.0001f;
    slow.rampOut = 0.0001f;
    EXPECT_FALSE(node->PortHasTransition(slow));
    ScriptPort* none = nullptr;
    EXPECT_TRUE(node->CreateTransitionPort(24, none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ("= 2 OR 4", values->GetDisplayText());
    // The operator changes the text from a list of alternatives to one that begins with its name;
    // only that beginning is compared.
    values->op = 1;
    EXPECT_EQ(0u, values->GetDisplayText().rfind("AllBits ", 0));
    EXPECT_EQ("[Please specify a value]", SwitchScriptValuePort().GetDisplayText());
    // With the flag set the origin of the change is left open, and the text shows [Any] in place
    // of a value.
    change.fromIsDefault = true;
    change.valueTo = Count(5);
    EXPECT_EQ("[Any] -> 5", change.GetDisplayText());
    EXPECT_EQ("[Default]", tree.node->GetChildPorts().back().port->GetDisplayText());
    RefString text;
    SwitchScriptNode unnamed;
    unnamed.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Property]", text.CStr());
}

// Takes the two kinds of switch port through writing, reading, copying and the text form, each
// time into a fresh port so that nothing can be left over from before.
TEST_F(ConditionNodes, switchPortsKeepTheirFieldsInTheStoredFormAndHaveNoValueTexts)
{
    SwitchScriptValuePort values;
    values.values.Add(Count(2));
    values.values.Add(Count(4));
    values.names.Add(proptest::kHealth);
    values.op = 2;
    values.delay = 0.5f;
    BufferArchive archive;
    values.Serialize(archive);
    SwitchScriptValuePort back;
    BufferArchive reader;
    reader.BeginRead(archive.GetWrittenSlice());
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(2u, back.values.Count());
    EXPECT_TRUE(back.values[1].Equals(Count(4)));
    ASSERT_EQ(1u, back.names.Count());
    EXPECT_EQ(proptest::kHealth, back.names[0]);
    EXPECT_EQ(2u, back.op);
    EXPECT_FLOAT_EQ(0.5f, back.delay);
    EXPECT_EQ(values.GetDisplayText(), back.GetDisplayText());
    // An archive cut inside the values is an error and keeps the values the port had. The
    // values' count is the first byte in which the archive differs from one without values.
    SwitchScriptValuePort noValues;
    // Equal to the first port in everything but the values, so the two archives can first differ
    // where the number of values is written.
    noValues.names = values.names;
    noValues.op = values.op;
    noValues.delay = values.delay;
    BufferArchive plain;
    noValues.Serialize(plain);
    const std::uint8_t* with = archive.GetWrittenSlice().GetData();
    const std::uint8_t* without = plain.GetWrittenSlice().GetData();
    std::uint32_t first = 0;
    // The archive without values is the shorter one, so its length bounds the loop.
    while (first < plain.GetWrittenSlice().GetLength() && with[first] == without[first])
        ++first;
    ASSERT_LT(first + 6, archive.GetWrittenSlice().GetLength());
    BufferArchive cut;
    // Six bytes past the first difference the count has been read, but the two values are not
    // complete.
    cut.BeginRead(BufferSlice(with, first + 6));
    SwitchScriptValuePort damaged;
    // A value that is not in the archive. It must still be there, alone, after the failed read, so
    // a read may not replace the list before it has succeeded.
    damaged.values.Add(Count(9));
    damaged.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
    ASSERT_EQ(1u, damaged.values.Count());
    EXPECT_TRUE(damaged.values[0].Equals(Count(9)));

    SwitchScriptTransitionPort change;
    change.valueFrom = Count(1);
    change.valueTo = Count(5);
    change.toIsDefault = true;
    change.rampIn = 0.25f;
    BufferArchive changeArchive;
    change.Serialize(changeArchive);
    SwitchScriptTransitionPort changeBack;
    BufferArchive changeReader;
    changeReader.BeginRead(changeArchive.GetWrittenSlice());
    changeBack.Serialize(changeReader);
    ASSERT_FALSE(changeReader.IsInError());
    EXPECT_TRUE(changeBack.valueFrom.Equals(Count(1)));
    EXPECT_TRUE(changeBack.valueTo.Equals(Count(5)));
    EXPECT_FALSE(changeBack.fromIsDefault);
    EXPECT_TRUE(changeBack.toIsDefault);
    EXPECT_FLOAT_EQ(0.25f, changeBack.rampIn);
    // The value 5 came back with the port, yet the flag takes precedence in the text, which shows
    // [Any].
    EXPECT_EQ("1 -> [Any]", changeBack.GetDisplayText());
    // Copies take every field.
    SwitchScriptTransitionPort copy;
    ASSERT_TRUE(change.CopyTo(copy));
    EXPECT_TRUE(copy.valueTo.Equals(Count(5)));
    EXPECT_FALSE(change.CopyTo(values)) << "another port class";

    // The names have a text form, the operator its name of the data's enumeration; a text
    // giving values or the transition's values fails.
    nodetest::PutEnumNames(world, SwitchScriptValuePort::kOperatorEnum, 0x23000600u,
                           {{1, "AllBits"}, {2, "AnyBits"}, {3, "Equal"}});
    PFileNode* root = PFileNode::Create();
    SwitchScriptValuePort named;
    named.names.Add(proptest::kHealth);
    named.op = 1;
    // This port has names and an operator but no values, so it can be written as text. The port
    // with values fails below.
    EXPECT_TRUE(WriteFieldsToText(&named, named.GetDescription(), root));
    SwitchScriptValuePort fromText;
    ReadFieldsFromText(&fromText, fromText.GetDescription(), root);
    root->Release();
    ASSERT_EQ(1u, fromText.names.Count());
    EXPECT_EQ(proptest::kHealth, fromText.names[0]);
    EXPECT_EQ(1u, fromText.op);
    PFileNode* withValues = PFileNode::Create();
    EXPECT_FALSE(WriteFieldsToText(&values, values.GetDescription(), withValues)) << "values have no text form";
    withValues->Release();
}

TEST_F(ConditionNodes, switchPortsFollowTheWatchedPropertyAndExposeTheirValues)
{
    for (const PropertyID id : {SwitchScriptValuePort::kValuesProperty, SwitchScriptValuePort::kNamesProperty,
                                SwitchScriptTransitionPort::kChangeProperty})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Array));
    // Definitions for what a switch tests in place of the property itself: 534 is the null test of
    // an instance id and 1789 the count of an array.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(534, PropertyType::Bool));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(1789, PropertyType::Int));
    auto* node = new SwitchScriptNode();
    // The owner is an instance id, so a value port made now is typed for the null test.
    ASSERT_TRUE(node->SetProperty(proptest::kOwner));
    Held tree(Node(node));
    ScriptPort* port = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptValuePort::kType, port));
    tree.node->AddChildPort(SwitchScriptValuePort::kType, port, {Leaf(20)});
    // Plain views of ports the tree owns. They stay valid while the node's property changes,
    // because the ports are changed and not made anew.
    auto* values = dynamic_cast<SwitchScriptValuePort*>(port);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(534u, values->elementProperty) << "an instance id is tested for null";
    ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptTransitionPort::kType, port));
    tree.node->AddChildPort(SwitchScriptTransitionPort::kType, port, {Leaf(21)});
    auto* change = dynamic_cast<SwitchScriptTransitionPort*>(port);
    ASSERT_NE(nullptr, change);
    // Changing the property re-types every port; an array is tested by its count.
    ASSERT_TRUE(node->SetProperty(proptest::kList));
    EXPECT_EQ(1789u, values->elementProperty);
    EXPECT_EQ(1789u, change->valueFrom.GetPropertyID());
    EXPECT_EQ(1789u, change->valueTo.GetPropertyID());
    EXPECT_FALSE(node->SetProperty(0x1FFFFFFF)) << "a property without a definition";
    // The refused property leaves the node and its ports as the last accepted one set them.
    EXPECT_EQ(proptest::kList, node->property);
    EXPECT_EQ(1789u, values->elementProperty);

    // 619 holds the values and 701 the names; 619 is refused before the property is set.
    ASSERT_TRUE(node->SetProperty(proptest::kCount));
    // The node watches the count again, so the plain numbers appended here have the type the port
    // expects.
    PropertyValue list;
    ASSERT_TRUE(list.InitForProperty(SwitchScriptValuePort::kValuesProperty));
    ASSERT_TRUE(list.Append(Count(3)));
    ASSERT_TRUE(list.Append(Count(4)));
    ASSERT_TRUE(values->SetPropertyValue(SwitchScriptValuePort::kValuesProperty, list));
    ASSERT_EQ(2u, values->values.Count());
    EXPECT_TRUE(values->values[1].Equals(Count(4)));
    // The values given through the property take part in the choice like those added directly.
    EXPECT_EQ(20, Chosen(*tree.node, 3));
    PropertyValue out;
    ASSERT_TRUE(values->GetPropertyValue(SwitchScriptValuePort::kValuesProperty, out));
    std::uint32_t count = 0;
    ASSERT_TRUE(out.GetArraySize(count));
    EXPECT_EQ(2u, count);
    Buffer<std::uint32_t> exposed;
    values->AddExposedIds(exposed);
    EXPECT_TRUE(exposed.Contains(SwitchScriptValuePort::kValuesProperty));
    // A port that no node has typed does not know what its values are, so it takes no list, gives
    // none and does not expose the property.
    SwitchScriptValuePort loose;
    EXPECT_FALSE(loose.SetPropertyValue(SwitchScriptValuePort::kValuesProperty, list));
    EXPECT_FALSE(loose.GetPropertyValue(SwitchScriptValuePort::kValuesProperty, out));
    // Emptied first, or the id the typed port added above would still be found.
    exposed.Clear();
    loose.AddExposedIds(exposed);
    EXPECT_FALSE(exposed.Contains(SwitchScriptValuePort::kValuesProperty));

    // 1490 holds the change, from then to.
    PropertyValue pair;
    ASSERT_TRUE(pair.InitForProperty(SwitchScriptTransitionPort::kChangeProperty));
    // The first element is the value changed from and the second the one changed to, so the text
    // reads 1 -> 2.
    ASSERT_TRUE(pair.Append(Count(1)));
    ASSERT_TRUE(pair.Append(Count(2)));
    ASSERT_TRUE(change->SetPropertyValue(SwitchScriptTransitionPort::kChangeProperty, pair));
    EXPECT_EQ("1 -> 2", change->GetDisplayText());
    ASSERT_TRUE(change->GetPropertyValue(SwitchScriptTransitionPort::kChangeProperty, out));
    ASSERT_TRUE(out.GetArraySize(count));
    EXPECT_EQ(2u, count);
    EXPECT_FALSE(SwitchScriptTransitionPort().GetPropertyValue(SwitchScriptTransitionPort::kChangeProperty, out));
}

// A persistent check on an object of the world: the ports switch as its count changes.
class ConditionWatch : public ControlNodes {
protected:
    static constexpr InstanceID kObject = 0x0300000000000021ull;
    void SetUp() override
    {
        // The base fixture sets up the clock and the queue first; its run, whose object is not in
        // a world, is replaced at the end.
        ControlNodes::SetUp();
        entity = containers.Make(kObject);
        ASSERT_NE(nullptr, entity);
        auto* source = new EntityPropertySource();
        ASSERT_TRUE(entity->AttachComponent(source));
        // The entity holds the component from here on, so the reference from new is given up.
        source->Release();
        EntityProperties::RegisterComponent(entity, 24);
        // Set before a test activates a check, so that the first choice reads 4.
        SetCount(4);
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
    }
    void SetCount(std::int32_t value)
    {
        // Goes through the entity's properties and not to the check directly, so a test sees
        // whether the watching works.
        ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, value)));
    }
    // A when node on the count with ports (operator, value, delay, ramp-out), leaves on lines 10, 11, ...
    ScriptTreeNode* Build(const std::vector<std::tuple<std::uint32_t, std::int32_t, float, float>>& conditions,
                          bool persistent = true)
    {
        auto* node = new WhenScriptNode();
        EXPECT_TRUE(node->SetProperty(proptest::kCount));
        node->SetPersistent(persistent);
        ScriptTreeNode* tree = Node(node);
        int line = 10;
        for (const auto& [op, value, delay, rampOut] : conditions) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(WhenScriptNodePort::kType, port));
            auto* when = dynamic_cast<WhenScriptNodePort*>(port);
            when->op = op;
            when->value.SetInt(value);
            when->delay = delay;
            when->rampOut = rampOut;
            tree->AddChildPort(WhenScriptNodePort::kType, port, {Leaf(line++)});
        }
        return tree;
    }
    PropertyPortWatcher* Check() const
    {
        // Null when the held instance is no property check, or when nothing is held.
        auto* check = dynamic_cast<PropertyCheckScriptInstance*>(instance);
        return check != nullptr ? check->GetWatcher() : nullptr;
    }
    // The lines of the children running under the check, in start order.
    std::vector<int> Running() const
    {
        // Children that have stopped but are still listed are left out, and no instance at all
        // gives an empty list.
        std::vector<int> lines;
        for (std::uint32_t i = 0; instance != nullptr && i < instance->ChildCount(); ++i)
            if (!instance->ChildAt(i)->IsStopped())
                lines.push_back(
                    dynamic_cast<const ScriptNode*>(instance->ChildAt(i)->GetDescription())->GetSourceLine());
        return lines;
    }

    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
};

TEST_F(ConditionWatch, aPersistentCheckChoosesAgainOnEveryChangeAndKeepsWatchingWithoutAPort)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {6, 4, 0.0f, 0.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Check());
    EXPECT_FALSE(Check()->IsTimed());
    EXPECT_EQ(std::vector<int>{10}, Running());
    SetCount(7);
    EXPECT_EQ(std::vector<int>{11}, Running()) << "another port stops the current one's children";
    SetCount(9);
    EXPECT_EQ(std::vector<int>{11}, Running()) << "the same port changes nothing";
    // Two starts for three values: the change from 7 to 9 kept the running leaf and did not start
    // it anew.
    EXPECT_EQ(2u, Started().size());
    SetCount(1);
    EXPECT_TRUE(Running().empty());
    EXPECT_FALSE(instance->IsStopped()) << "a persistent check waits for a value that meets a port";
    SetCount(4);
    EXPECT_EQ(std::vector<int>{10}, Running());
    // The switches are from 4 to 7, from 9 to 1, where no port is left, and from 1 to 4. The first
    // choice is not counted.
    EXPECT_EQ(3u, Check()->GetSwitchCount());
    ASSERT_TRUE(EntityProperties::Remove(entity, proptest::kCount));
    EXPECT_TRUE(Running().empty()) << "a removed count reads as its default, 0";
}

TEST_F(ConditionWatch, theChangePortRunsOnEveryChangeOfTheValueButNotAtTheFirstChoice)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {6, 4, 0.0f, 0.0f}}));
    auto* node = dynamic_cast<WhenScriptNode*>(tree.node->GetDefinition());
    ASSERT_NE(nullptr, node);
    ScriptPort* change = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(kScriptPortChange, change));
    ASSERT_NE(nullptr, change);
    EXPECT_EQ(kScriptPortChange, change->GetType());
    tree.node->AddChildPort(kScriptPortChange, change, {Leaf(40)});
    // The count is process-wide, so the two firings below are compared as an increase.
    const std::uint32_t firedBefore = GetScriptPortFiringCounts().fired;
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(std::vector<int>{10}, Running()) << "the first choice runs no change port";
    EXPECT_EQ(nullptr, Check()->GetChangePort().GetTargets()) << "the list is made on first use";
    SetCount(7);
    EXPECT_EQ((std::vector<int>{11, 40}), Running()) << "a switch to another port fires it";
    SetCount(9);
    // The leaf of the first firing runs on beside that of the second, while the port's own list,
    // checked below, names only the latest start.
    EXPECT_EQ((std::vector<int>{11, 40, 40}), Running()) << "a new value for the same port fires it";
    ASSERT_NE(nullptr, Check()->GetChangePort().GetTargets());
    EXPECT_EQ(1u, Check()->GetChangePort().GetTargets()->started.size()) << "a firing forgets the last one's";
    // The check already knows 9, so being told it again is no change.
    instance->OnRequestedValue(proptest::IntValue(proptest::kCount, 9));
    EXPECT_EQ((std::vector<int>{11, 40, 40}), Running()) << "the same value told again fires nothing";
    EXPECT_EQ(firedBefore + 2, GetScriptPortFiringCounts().fired);
}

TEST_F(ConditionWatch, aValueAnsweredFromOutsideChoosesThePortAsAChangeDoes)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {6, 4, 0.0f, 0.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(std::vector<int>{10}, Running());
    // The entity's own count is still 4. The check goes by the value it is told and does not read
    // the property again.
    instance->OnRequestedValue(proptest::IntValue(proptest::kCount, 7));
    EXPECT_EQ(std::vector<int>{11}, Running());
    // A 4 would lead back to the first port if it were taken, so the unchanged leaf shows that the
    // property is compared too.
    instance->OnRequestedValue(proptest::IntValue(proptest::kHealth, 4));
    EXPECT_EQ(std::vector<int>{11}, Running()) << "a value of another property is not the check's answer";
}

TEST_F(ConditionWatch, aCheckThatIsNotPersistentEvaluatesOnceAndEndsWithItsChildren)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {6, 4, 0.0f, 0.0f}}, false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    // A check that is not persistent has a watcher as well, but the change below no longer moves
    // it.
    ASSERT_NE(nullptr, Check());
    SetCount(7);
    EXPECT_EQ(std::vector<int>{10}, Running());
    // Keeps the instance alive past its own end, so it can still be asked whether it stopped.
    ScriptRef<ScriptNodeInstance> held(instance);
    std::int32_t result = 0;
    // The one running child ends, and the check, which only completes with its children, ends with
    // it.
    instance->ChildAt(0)->Stop(&result, 0);
    EXPECT_TRUE(held->IsStopped());
}

TEST_F(ConditionWatch, aDelayedPortSwitchesLaterAndANewValueCancelsTheWait)
{
    // The second port has a delay of 0.5 s, which is enough to make the whole check a timed one.
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {6, 4, 0.5f, 0.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_TRUE(Check()->IsTimed());
    // Chosen at 10.0, so the switch would be due at 10.5.
    SetCount(7);
    EXPECT_TRUE(Check()->HasPendingSwitch());
    EXPECT_EQ(std::vector<int>{10}, Running()) << "nothing happens until the delay is over";
    AdvanceTo(10.3);
    SetCount(4);
    EXPECT_FALSE(Check()->HasPendingSwitch()) << "back to the current port: the wait is cancelled";
    // Past 10.5, the time at which the cancelled switch would have come.
    AdvanceTo(10.9);
    EXPECT_EQ(std::vector<int>{10}, Running());
    // The wait begins anew at 10.9 and runs to 11.4, so at 11.3 the first port still runs.
    SetCount(8);
    AdvanceTo(11.3);
    EXPECT_EQ(std::vector<int>{10}, Running());
    AdvanceTo(11.4);
    EXPECT_EQ(std::vector<int>{11}, Running());
    // The new leaf is started by the queue at the due time and not at the change of the value.
    EXPECT_EQ(11.4, Started().back().time);
}

TEST_F(ConditionWatch, thePortLeftFadesOutOverItsRampOutWhileTheNewOneRuns)
{
    // The first port has a ramp-out of 1 s and the second none, so the two ways of leaving a port
    // can be compared.
    Held tree(Build({{5, 4, 0.0f, 1.0f}, {6, 4, 0.0f, 0.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    // The ramp starts at 10.0 and ends at 11.0, which puts 10.5 at its middle.
    SetCount(7);
    EXPECT_EQ((std::vector<int>{10, 11}), Running()) << "the new port starts at once";
    EXPECT_TRUE(Check()->IsFading());
    AdvanceTo(10.5);
    EXPECT_EQ((std::vector<int>{10, 11}), Running());
    // Half way the leaving children run at half the intensity, the new ones at the other half.
    EXPECT_NEAR(0.5f, instance->ChildAt(0)->GetRunContext()->GetIntensity(), 0.05f);
    EXPECT_NEAR(0.5f, instance->ChildAt(1)->GetRunContext()->GetIntensity(), 0.05f);
    AdvanceTo(11.01);
    EXPECT_EQ(std::vector<int>{11}, Running()) << "the ramp-out is over";
    EXPECT_FALSE(Check()->IsFading());
    // The faded child has left the list, so index 0 is now the new port's child, back at full
    // intensity.
    EXPECT_FLOAT_EQ(1.0f, instance->ChildAt(0)->GetRunContext()->GetIntensity());
    // No previous ramp: leaving the second port stops it at once.
    SetCount(4);
    EXPECT_EQ(std::vector<int>{10}, Running());
}

TEST_F(ConditionWatch, aChangeOfAComparedPropertyChoosesAgain)
{
    auto* node = new WhenScriptNode();
    ASSERT_TRUE(node->SetProperty(proptest::kCount));
    Held tree(Node(node));
    ScriptPort* port = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(WhenScriptNodePort::kType, port));
    auto* same = dynamic_cast<WhenScriptNodePort*>(port);
    same->op = 5;
    // The port names a property to compare with, so it holds when count and health are equal,
    // whatever value it carries itself.
    same->name = proptest::kHealth;
    tree.node->AddChildPort(WhenScriptNodePort::kType, port, {Leaf(30)});
    // Health 3 against count 4: no port holds at first, and the check waits.
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kHealth, 3)));
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_TRUE(Running().empty());
    // The watched count stays at 4. The change of the property named by the port is enough to make
    // the check choose again.
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kHealth, 4)));
    EXPECT_EQ(std::vector<int>{30}, Running());
}

TEST_F(ConditionWatch, aSwitchTakesTheTransitionPortOfAChangeBeforeTheValuePort)
{
    auto* node = new SwitchScriptNode();
    ASSERT_TRUE(node->SetProperty(proptest::kCount));
    Held tree(Node(node));
    // An ASSERT in this lambda leaves the lambda alone, so a failure is recorded while the test
    // goes on.
    auto addValue = [&](std::int32_t value, int line) {
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptValuePort::kType, port));
        dynamic_cast<SwitchScriptValuePort*>(port)->values.Add(proptest::IntValue(proptest::kCount, value));
        tree.node->AddChildPort(SwitchScriptValuePort::kType, port, {Leaf(line)});
    };
    addValue(4, 20);
    addValue(5, 21);
    ScriptPort* port = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptTransitionPort::kType, port));
    auto* change = dynamic_cast<SwitchScriptTransitionPort*>(port);
    change->fromIsDefault = true;
    change->valueTo = proptest::IntValue(proptest::kCount, 5);
    tree.node->AddChildPort(SwitchScriptTransitionPort::kType, port, {Leaf(22)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_TRUE(Check()->IsTimed());
    // At the first choice there is no earlier value, so no transition port can match and the value
    // port for 4 is taken.
    EXPECT_EQ(std::vector<int>{20}, Running());
    SetCount(5);
    EXPECT_EQ(std::vector<int>{22}, Running());
    // The way back to 4 is not covered by the transition port, so the plain value port runs.
    SetCount(4);
    EXPECT_EQ(std::vector<int>{20}, Running());
}

// A check whose target port names another object: that object's property is read and
// watched, while the properties its ports name are still the script object's (or the compare
// target's) and changes of the script object's own value pass unseen.
class ConditionTargets : public ConditionWatch {
protected:
    static constexpr InstanceID kOther = 0x0300000000000022ull;
    void SetUp() override
    {
        ConditionWatch::SetUp();
        other = containers.Make(kOther);
        ASSERT_NE(nullptr, other);
        auto* source = new EntityPropertySource();
        ASSERT_TRUE(other->AttachComponent(source));
        source->Release();
        EntityProperties::RegisterComponent(other, 24);
        // Differs from the 4 of the script's object, so the chosen port tells whose count was
        // read.
        SetOther(proptest::kCount, 7);
    }
    void SetOther(PropertyID id, std::int32_t value)
    {
        ASSERT_TRUE(EntityProperties::Set(other, proptest::IntValue(id, value)));
    }
    // Activates the tree with target ports (type, ids) on a graph node standing beside it.
    HRESULT ActivateWithPorts(ScriptTreeNode* tree,
                              const std::vector<std::pair<std::uint32_t, std::vector<InstanceID>>>& ports)
    {
        // Target ports hang on a graph node, which the base fixture's Activate does not supply, so
        // the context is put together by hand here. The member keeps the graph alive while the
        // instance runs.
        graph.Adopt(new ScriptGraphNode(tree->GetDefinition()));
        for (const auto& [type, ids] : ports) {
            auto* port = new scriptruntime_test::TargetPort(type, ids);
            graph->AddPort(port);
            // The graph holds the port, so the reference from new is given up.
            port->Release();
        }
        ScriptNodeContext context(nullptr, 0, graph.Get(), &host);
        context.treeNode.Assign(tree);
        context.definition = tree->GetDefinition();
        HRESULT result = E_FAIL;
        // Stops what an earlier call left running before the pointer is overwritten.
        Stop(instance);
        ActivateScriptNode(*dynamic_cast<ScriptNode*>(tree->GetDefinition()), result, run, context, instance);
        return result;
    }
    void TearDown() override
    {
        // The held instance was activated with this graph, so it is stopped before the graph is
        // let go.
        ConditionWatch::TearDown();
        graph = nullptr;
    }

    WorldEntity* other = nullptr;
    ScriptRef<ScriptGraphNode> graph;
};

TEST_F(ConditionTargets, theTargetPortNamesTheObjectWhosePropertyIsReadAndWatched)
{
    // The first port holds for the script object's 4 and the second for the other object's 7.
    Held tree(Build({{5, 4, 0.0f, 0.0f}, {5, 7, 0.0f, 0.0f}}));
    ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {{kScriptPortTarget, {kOther}}}));
    EXPECT_EQ(std::vector<int>{11}, Running()) << "the other object's count, 7";
    SetCount(7);
    SetCount(4);
    EXPECT_EQ(std::vector<int>{11}, Running()) << "the script object's own count is not watched";
    // The script object's count went to 7 and back without a single choice being made.
    EXPECT_EQ(0u, Check()->GetSwitchCount());
    SetOther(proptest::kCount, 4);
    EXPECT_EQ(std::vector<int>{10}, Running());
    Stop(instance);
    SetOther(proptest::kCount, 7); // the stopped check listens no more
}

TEST_F(ConditionTargets, aTargetPortThatNamesNoObjectFailsTheCheckAndSaysSo)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}}));
    // The port is there but lists no id, which is an error; without such a port the script's own
    // object would be checked.
    EXPECT_EQ(E_FAIL, ActivateWithPorts(tree.node, {{kScriptPortTarget, {}}}));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ((std::vector<std::string>{"Failed to get target entity!"}), Reports());
    EXPECT_TRUE(Started().empty());
}

// A check whose target is not on this client yet asks for it and waits: the target is pending
// until it arrives or the server answers for it, and a stop asked for meanwhile still wins.
class ConditionAwaitedTarget : public ConditionTargets {
protected:
    static constexpr InstanceID kLater = 0x0300000000000023ull;
    void SetUp() override
    {
        ConditionTargets::SetUp();
        // Built and activated in SetUp, so each test starts with a check that is already waiting.
        tree.node = Build({{5, 4, 0.0f, 0.0f}, {5, 7, 0.0f, 0.0f}});
        // The port names an id that is not in the world. That is no failure, unlike a port without
        // an id: the check starts and waits.
        ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {{kScriptPortTarget, {kLater}}}));
        check = dynamic_cast<PropertyCheckScriptInstance*>(instance);
        ASSERT_NE(nullptr, check);
    }
    WorldEntity* Arrive(std::int32_t count)
    {
        WorldEntity* later = containers.Make(kLater);
        EXPECT_NE(nullptr, later);
        auto* source = new EntityPropertySource();
        EXPECT_TRUE(later->AttachComponent(source));
        source->Release();
        EntityProperties::RegisterComponent(later, 24);
        // The count is set before the test lets the check look again, so the check finds the
        // object complete.
        EXPECT_TRUE(EntityProperties::Set(later, proptest::IntValue(proptest::kCount, count)));
        return later;
    }
    // The target a waiting check still needs is kept in the instance's restore list.
    bool Pending() const { return instance->GetRestoreList() != nullptr && instance->GetRestoreList()->Contains(kLater); }

    // Filled in SetUp, because the tree can be built only once the property world is in place.
    Held tree{nullptr};
    // The held instance seen as its own class. It holds no reference, so a test that outlasts the
    // stop keeps one of its own.
    PropertyCheckScriptInstance* check = nullptr;
};

TEST_F(ConditionAwaitedTarget, theCheckBindsARequestToTheMissingTargetAndStartsWhenItArrives)
{
    const ScriptPropertyRef* request = check->GetAwaitedRequest();
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(kLater, request->request.target);
    EXPECT_EQ(kObject, request->request.context);
    EXPECT_TRUE(request->request.bound);
    EXPECT_TRUE(request->IsWatching()) << "a persistent check keeps listening";
    EXPECT_FALSE(request->HasTime()) << "and wants the value as it is";
    EXPECT_EQ(proptest::kCount, request->value.GetPropertyID());
    EXPECT_TRUE(Pending());
    EXPECT_TRUE(Running().empty());
    EXPECT_NE(0, instance->GetFlags() & ScriptNodeInstance::kScheduled) << "it looks for the target on each update";
    // An update looks for the target and leaves the wait as it is when there is nothing to find.
    instance->Update(10.0);
    EXPECT_TRUE(Running().empty()) << "still not here";
    WorldEntity* later = Arrive(7);
    // The arrival by itself starts nothing. The next update finds the object, reads its count and
    // ends the wait.
    instance->Update(10.1);
    EXPECT_EQ(std::vector<int>{11}, Running()) << "the arrived target's count, 7";
    EXPECT_EQ(nullptr, check->GetAwaitedRequest());
    EXPECT_FALSE(Pending());
    // With the target found there is nothing left to look for, so the instance leaves the update
    // schedule.
    EXPECT_EQ(0, instance->GetFlags() & ScriptNodeInstance::kScheduled);
    ASSERT_TRUE(EntityProperties::Set(later, proptest::IntValue(proptest::kCount, 4)));
    EXPECT_EQ(std::vector<int>{10}, Running()) << "and the check watches it from then on";
}

// Persistent and Synchronized exclude each other: a synchronized check reads once, at the
// script's time.
TEST_F(ConditionAwaitedTarget, aSynchronizedCheckAsksForTheValueAtTheScriptsTime)
{
    // Built as not persistent, since a check cannot be both, and then made synchronized. It
    // replaces the check SetUp started.
    Held once(Build({{5, 4, 0.0f, 0.0f}}, false));
    dynamic_cast<WhenScriptNode*>(once.node->GetDefinition())->SetSynchronized(true);
    ASSERT_EQ(S_OK, ActivateWithPorts(once.node, {{kScriptPortTarget, {kLater}}}));
    auto* synchronized = dynamic_cast<PropertyCheckScriptInstance*>(instance);
    ASSERT_NE(nullptr, synchronized);
    const ScriptPropertyRef* request = synchronized->GetAwaitedRequest();
    ASSERT_NE(nullptr, request);
    // It wants one answer and no further changes, and the request carries the time for which the
    // value is wanted.
    EXPECT_FALSE(request->IsWatching());
    EXPECT_TRUE(request->HasTime());
    EXPECT_DOUBLE_EQ(instance->GetTime(), request->time);
}

TEST_F(ConditionAwaitedTarget, aValueTheServerAnswersEndsTheWait)
{
    instance->OnRequestedValue(proptest::IntValue(proptest::kHealth, 7));
    EXPECT_NE(nullptr, check->GetAwaitedRequest()) << "not the awaited property";
    // The object itself is still missing; the answered value alone is enough to choose the port
    // for 7.
    instance->OnRequestedValue(proptest::IntValue(proptest::kCount, 7));
    EXPECT_EQ(std::vector<int>{11}, Running());
    EXPECT_EQ(nullptr, check->GetAwaitedRequest());
    EXPECT_FALSE(Pending());
}

TEST_F(ConditionAwaitedTarget, aStopAskedForWhileTheTargetNeverArrivesStillStopsTheCheck)
{
    // Keeps the instance alive after the stop, which the checks below and the pointer check rely
    // on.
    ScriptRef<ScriptNodeInstance> held(instance);
    EXPECT_TRUE(instance->RequestStop(kInvalidEntityInstanceID));
    EXPECT_TRUE(held->IsStopped()) << "a target that is not here cannot answer and keeps nothing";
    EXPECT_EQ(nullptr, check->GetAwaitedRequest());
}

TEST_F(ConditionAwaitedTarget, aStopAskedForWaitsForAPendingTargetThatIsHereUntilItAnswered)
{
    ScriptRef<ScriptNodeInstance> held(instance);
    // This object is in the world, so unlike the missing one it can still answer and holds the
    // stop back.
    ASSERT_TRUE(instance->AddPendingTarget(kOther));
    EXPECT_TRUE(instance->RequestStop(kInvalidEntityInstanceID));
    EXPECT_FALSE(held->IsStopped()) << "the other object is here and has not answered";
    EXPECT_FALSE(Pending()) << "the missing target left the list";
    EXPECT_TRUE(instance->RemovePendingTarget(kOther));
    EXPECT_TRUE(held->IsStopped()) << "the last answer lets the asked-for stop happen";
}

TEST_F(ConditionTargets, aSwitchWatchesItsTargetObjectToo)
{
    // The same target rule as for the when node, now with a switch whose ports hold 4 and 7.
    auto* node = new SwitchScriptNode();
    ASSERT_TRUE(node->SetProperty(proptest::kCount));
    Held tree(Node(node));
    for (const auto& [value, line] : {std::pair{4, 20}, std::pair{7, 21}}) {
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node->CreateTransitionPort(SwitchScriptValuePort::kType, port));
        dynamic_cast<SwitchScriptValuePort*>(port)->values.Add(proptest::IntValue(proptest::kCount, value));
        tree.node->AddChildPort(SwitchScriptValuePort::kType, port, {Leaf(line)});
    }
    ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {{kScriptPortTarget, {kOther}}}));
    EXPECT_EQ(std::vector<int>{21}, Running());
    SetCount(7);
    EXPECT_EQ(std::vector<int>{21}, Running());
    SetOther(proptest::kCount, 4);
    EXPECT_EQ(std::vector<int>{20}, Running());
}

TEST_F(ConditionTargets, aTargetPortWithoutAnObjectFailsTheCheck)
{
    Held tree(Build({{5, 4, 0.0f, 0.0f}}));
    EXPECT_EQ(E_FAIL, ActivateWithPorts(tree.node, {{kScriptPortTarget, {}}}));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(Started().empty());
}

TEST_F(ConditionTargets, aNamedPropertyIsReadFromTheCompareTargetWhenThereIsOne)
{
    const auto build = [&] {
        auto* node = new WhenScriptNode();
        EXPECT_TRUE(node->SetProperty(proptest::kCount));
        ScriptTreeNode* made = Node(node);
        ScriptPort* port = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(WhenScriptNodePort::kType, port));
        auto* same = dynamic_cast<WhenScriptNodePort*>(port);
        same->op = 5;
        same->name = proptest::kHealth;
        // The port's own value is used only when the named property cannot be read from an object,
        // as in the last case below.
        same->value.SetInt(4);
        made->AddChildPort(WhenScriptNodePort::kType, port, {Leaf(30)});
        return made;
    };
    // Health 9 on the script's object and 4 on the other one, against a count of 4: the result
    // shows which health was compared.
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kHealth, 9)));
    SetOther(proptest::kHealth, 4);
    Held tree(build());
    // The script's count (4) against the compare target's health (4).
    ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {{kScriptPortCompareTarget, {kOther}}}));
    EXPECT_EQ(std::vector<int>{30}, Running());
    // Against the script object's own health (9) without a compare target.
    ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {}));
    EXPECT_TRUE(Running().empty());
    // A compare target that gives no object leaves the port's own value (4).
    ASSERT_EQ(S_OK, ActivateWithPorts(tree.node, {{kScriptPortCompareTarget, {}}}));
    EXPECT_EQ(std::vector<int>{30}, Running());
}

// ---- scriptlets

class ScriptletNodes : public ControlNodes {
protected:
    // Registers the scriptlet type, so that stored scriptlets can be loaded by data ids counted
    // from its base.
    void SetUp() override
    {
        ControlNodes::SetUp();
        ASSERT_TRUE(RegisterScriptletType());
        base = DataTypeRegistry::GetBaseDID(DBScriptlet::kDataType);
    }
    // Stores a scriptlet of the roots given, as the data files hold it, and answers its id.
    DID Store(std::uint32_t n, std::vector<ScriptTreeNode*> roots)
    {
        auto* scriptlet = new DBScriptlet(base + n);
        // The roots are put into the list with the key 1; once read back, the tests find them in
        // the scriptlet's roots.
        scriptlet->lists.FindOrInsert(1)->roots = std::move(roots);
        MemoryArchive archive;
        archive.InitForWrite();
        archive.SetFlags(Archive::kFlag2000);
        scriptlet->Serialize(archive);
        scriptlet->Release();
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        // Kept as bytes only, so each node that uses the id loads the scriptlet through the store.
        world.store.Put(base + n,
                        std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()));
        return base + n;
    }
    // A stored leaf that runs until stopped and declares the parameters given.
    static ScriptTreeNode* Declaring(std::vector<PropertyID> ids)
    {
        auto* timer = new TimerScriptNode();
        // Looping without ports, the timer arms nothing and runs until stopped, which makes it a
        // leaf that can be stored.
        timer->loopForever = true;
        for (PropertyID id : ids)
            timer->ScriptletParameters().Add(id);
        return Node(timer);
    }
    static ScriptTreeNode* Parameter(const char* name)
    {
        auto* node = new ScriptletParameterScriptNode();
        node->parameterName = RefString(name);
        return Node(node);
    }
    // A scriptlet node running the scriptlet, with one named port per entry.
    static ScriptTreeNode* Running(DID scriptlet,
                                   std::vector<std::pair<const char*, std::vector<ScriptTreeNode*>>> ports)
    {
        auto* node = new ScriptletScriptNode();
        node->scriptlet = scriptlet;
        ScriptTreeNode* tree = Node(node);
        // A scriptlet node makes ports that have a parameter name, so the name can be written
        // through the cast.
        for (auto& [name, children] : ports)
            dynamic_cast<ScriptletScriptPort*>(AddPort(tree, std::move(children)))->parameterName = RefString(name);
        return tree;
    }

    proptest::PropertyTestWorld world;
    DID base = InvalidDID;
};

TEST_F(ScriptletNodes, aScriptletsParametersAreGatheredOnceInTheOrderMet)
{
    auto* top = new TimerScriptNode();
    // The first id is the property being driven, the second the parameter that drives it. The
    // second is the one collected.
    top->ScriptletDrivenProperties().Insert(931u, 0x10000003u);
    top->ScriptletParameters().Add(0x10000004u);
    Held tree(Node(top));
    // The first child has no definition and the second repeats a parameter already met: of 3, 4, 3
    // and 5 three ids remain.
    AddPort(tree.node, {new ScriptTreeNode(), Declaring({0x10000003u, 0x10000005u})});
    Buffer<std::uint32_t> ids;
    CollectScriptletParameterIds(*tree.node, ids);
    ASSERT_EQ(3u, ids.Count());
    EXPECT_EQ(0x10000003u, ids[0]) << "a driver comes before the node's own parameters";
    EXPECT_EQ(0x10000004u, ids[1]);
    EXPECT_EQ(0x10000005u, ids[2]) << "a child without a definition ends only its own branch";
}

TEST_F(ScriptletNodes, settingTheScriptletAddsItsParametersAndKeepsThoseAlreadyThere)
{
    const DID first = Store(1, {Declaring({proptest::kHealth})});
    const DID second = Store(2, {Declaring({proptest::kHealth, proptest::kMotto})});
    ScriptletScriptNode node;
    ASSERT_TRUE(node.SetScriptlet(first));
    const PropertyValue* health = node.parameters.Find(proptest::kHealth);
    ASSERT_NE(nullptr, health);
    std::int32_t value = 0;
    EXPECT_TRUE(health->GetInt(value));
    // No value was given for the parameter, so it starts with the default of the health property.
    EXPECT_EQ(100, value);
    // The setter only reads the scriptlet: nothing is held afterwards.
    EXPECT_EQ(nullptr, node.GetHeldDescription());

    // A parameter set through its property keeps its value across a switch.
    PropertyValue changed(proptest::kHealth);
    // A value other than the default 100, so it can be seen whether setting a scriptlet again
    // overwrites it.
    changed.SetInt(7);
    EXPECT_TRUE(node.ApplyProperty(changed));
    ASSERT_TRUE(node.SetScriptlet(first));
    ASSERT_TRUE(node.SetScriptlet(second));
    EXPECT_TRUE(node.parameters.Find(proptest::kHealth)->GetInt(value));
    EXPECT_EQ(7, value);
    EXPECT_NE(nullptr, node.parameters.Find(proptest::kMotto));
    EXPECT_EQ(2u, node.parameters.Count());

    // A scriptlet that is not there: the field goes back to none, the parameters stay.
    EXPECT_FALSE(node.SetScriptlet(base + 9));
    EXPECT_EQ(InvalidDID, node.scriptlet);
    EXPECT_EQ(2u, node.parameters.Count());
    // Starts as 1, so the invalid id found below must have been written by the call.
    std::uint32_t id = 1;
    // Answers true even though no scriptlet is set; the id is what tells the two cases apart.
    EXPECT_TRUE(node.GetScriptletDataId(id));
    EXPECT_EQ(InvalidDID, id);
}

TEST_F(ScriptletNodes, theScriptletsRootsRunWithItsParametersOnAPrivateContext)
{
    // Two roots, of which only the first declares a parameter; each becomes a child of the
    // scriptlet node's instance.
    const DID id = Store(1, {Declaring({proptest::kHealth}), Declaring({})});
    Held tree(Running(id, {}));
    auto* node = dynamic_cast<ScriptletScriptNode*>(tree.node->GetDefinition());
    node->parameters.Set(PropertyValue(proptest::kHealth));
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(2u, instance->ChildCount());
    EXPECT_NE(nullptr, instance->ChildAt(0)->GetRunContext()->GetParams().properties.Find(proptest::kHealth));
    // The parameter reaches the roots through a context of the node's own, so the script around it
    // does not see it.
    EXPECT_EQ(nullptr, run->GetParams().properties.Find(proptest::kHealth));
    // Read from its archive form, every node of the scriptlet names it as its script.
    ASSERT_NE(nullptr, node->GetHeldDescription());
    for (const ScriptTreeNode* root : node->GetHeldDescription()->roots)
        EXPECT_EQ(id, root->GetDefinition()->GetHoldingScriptId());
    // The links of a scriptlet node are the roots of the scriptlet it holds.
    EXPECT_EQ(node->GetHeldDescription()->roots.size(), node->ResolveLinks()->size());
    Stop(instance);

    // A scriptlet without roots, or one that does not load, gives no instance.
    Held empty(Running(Store(2, {}), {}));
    // An empty scriptlet is no error, and neither is a missing one: both answer S_OK without an
    // instance.
    EXPECT_EQ(S_OK, Activate(empty.node));
    EXPECT_EQ(nullptr, instance);
    Held missing(Running(base + 9, {}));
    EXPECT_EQ(S_OK, Activate(missing.node));
    EXPECT_EQ(nullptr, instance);
    // Starts with a text, so the empty one expected below must have been set by the node.
    RefString text("x");
    node->GetDisplayText(text);
    EXPECT_STREQ("", text.CStr());
}

TEST_F(ScriptletNodes, aNodeDrivenByAParameterTakesTheValueTheRunningScriptletNodeHolds)
{
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(ScriptNode::kIntensityMultiplierProperty, PropertyType::Float));
    auto* timer = new TimerScriptNode();
    timer->loopForever = true;
    // The multiplier of the stored timer is to follow the speed parameter of whichever scriptlet
    // node runs it.
    timer->ScriptletDrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, proptest::kSpeed);
    const DID id = Store(1, {Node(timer)});
    Held tree(Running(id, {}));
    auto* node = dynamic_cast<ScriptletScriptNode*>(tree.node->GetDefinition());
    PropertyValue speed(proptest::kSpeed);
    ASSERT_TRUE(speed.SetFloat(0.25f));
    node->parameters.Set(speed);
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, instance->ChildCount());
    const auto* bound = dynamic_cast<const ScriptNode*>(instance->ChildAt(0)->GetDescription());
    ASSERT_NE(nullptr, bound);
    // The running child takes the node's 0.25, not the 1.0 of the stored definition.
    EXPECT_FLOAT_EQ(0.25f, bound->GetIntensityMultiplier());
    // The stored scriptlet keeps its own value: the run binds a copy.
    ASSERT_NE(nullptr, node->GetHeldDescription());
    const auto* stored = dynamic_cast<const ScriptNode*>(node->GetHeldDescription()->roots[0]->GetDefinition());
    EXPECT_FLOAT_EQ(1.0f, stored->GetIntensityMultiplier());
    Stop(instance);

    // Outside a running scriptlet node of that scriptlet the node keeps its own value.
    Held copy(node->GetHeldDescription()->roots[0]->CopyWithFreshDefinition());
    auto* loose = dynamic_cast<ScriptNode*>(copy.node->GetDefinition());
    ASSERT_NE(nullptr, loose);
    // Tells the copy which scriptlet it belongs to, so the missing scriptlet node above it is the
    // one thing that keeps the value from being bound.
    loose->SetHoldingScriptId(id);
    // No parent instance is given, so there is no scriptlet node to take a value from and the
    // multiplier stays at 1.
    ScriptletScriptNode::BindParameters(*loose, *run, nullptr);
    EXPECT_FLOAT_EQ(1.0f, loose->GetIntensityMultiplier());
}

TEST_F(ScriptletNodes, aParameterRunsThePortOfItsNameOnTheNearestScriptletNodeRunningItsScriptlet)
{
    const DID id = Store(1, {Parameter("Target")});
    {
        // Any letter case names the port; its children run with the scriptlet's context.
        Held tree(Running(id, {{"other", {Leaf(1)}}, {"TARGET", {Leaf(2)}}}));
        EXPECT_EQ(S_OK, Activate(tree.node));
        ASSERT_EQ(1u, Started().size());
        EXPECT_EQ(2, Started()[0].line);
        Stop(instance);
    }
    Started().clear();
    {
        // Two scriptlet nodes running the same scriptlet: the inner one serves its parameter.
        Held tree(Running(id, {{"Target", {Running(id, {{"Target", {Leaf(4)}}})}}}));
        // The outer node's parameter runs the inner scriptlet node, whose own parameter then runs
        // leaf 4. If it found the outer port again, it would run the inner node once more.
        EXPECT_EQ(S_OK, Activate(tree.node));
        ASSERT_EQ(1u, Started().size());
        EXPECT_EQ(4, Started()[0].line);
        Stop(instance);
    }
    Started().clear();
    {
        // No port of the name: the parameter ends at once, so the scriptlet does.
        Held tree(Running(id, {{"Victims", {Leaf(5)}}}));
        EXPECT_EQ(S_OK, Activate(tree.node));
        // The scriptlet's one root left nothing running, so no instance of the scriptlet node
        // remains.
        EXPECT_EQ(nullptr, instance);
        EXPECT_TRUE(Started().empty());
    }
    // Outside any scriptlet node the parameter answers S_FALSE.
    Held alone(Parameter("Target"));
    // Unlike a missing port, a missing scriptlet node is told to the caller, by S_FALSE.
    EXPECT_EQ(S_FALSE, Activate(alone.node));
    EXPECT_EQ(nullptr, instance);
    RefString text;
    ScriptletParameterScriptNode unnamed;
    unnamed.GetDisplayText(text);
    EXPECT_STREQ("[Please specify a parameter name]", text.CStr());
}

TEST_F(ScriptletNodes, aScriptletRunningItselfStopsAtTheNestingLimit)
{
    // Worked out before storing, because the scriptlet's first root refers to the id it is about
    // to get.
    const DID id = base + 1;
    // The first root runs the scriptlet again; the second is a leaf that keeps running, so each
    // level has something of its own to hold.
    Store(1, {Running(id, {}), Declaring({})});
    Held tree(Running(id, {}));
    const ScriptletNodeCounts before = GetScriptletNodeCounts();
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    // The nodes started are exactly as many as the limit allows; the next level is refused without
    // failing the levels above it.
    EXPECT_EQ(before.started + ScriptletScriptNode::kMaxNesting, GetScriptletNodeCounts().started);
    Stop(instance);
}

TEST_F(ScriptletNodes, aCopyOfAScriptletHasRootsOfItsOwnAndAnotherTypeIsRefused)
{
    DBScriptlet* stored = GetDBObjectAs<DBScriptlet>(Store(1, {Declaring({}), Declaring({})}));
    ASSERT_NE(nullptr, stored);
    auto* copy = new DBScriptlet(base + 5);
    EXPECT_TRUE(stored->CopyTo(*copy));
    ASSERT_EQ(2u, copy->roots.size());
    // The copy has nodes of its own, so changing or releasing one scriptlet does not touch the
    // other's.
    EXPECT_NE(stored->roots[0], copy->roots[0]);
    // The copied roots name the copy's id as their source and not that of the scriptlet they came
    // from.
    EXPECT_EQ(base + 5, copy->roots[0]->GetSourceTable());
    EXPECT_EQ(2u, copy->GetNodeCount());
    // With two nodes the index 2 is just past the end and gives null.
    EXPECT_EQ(nullptr, copy->GetNodeAt(2));
    auto* table = new DBScriptTable();
    EXPECT_FALSE(stored->CopyTo(*table));
    // Copying a scriptlet onto itself is refused, as is copying it into an object of another data
    // type.
    EXPECT_FALSE(stored->CopyTo(*stored));
    table->Release();
    copy->Release();
    stored->Release();
}

TEST_F(ScriptletNodes, aGotoInAScriptletFindsTheLabelOfThatScriptletOnly)
{
    auto* label = new LabelScriptNode();
    label->name = RefString("Here");
    ScriptTreeNode* labelTree = Node(label);
    AddPort(labelTree, {Declaring({})});
    auto* jump = new GotoScriptNode();
    jump->name = RefString("Here");
    auto* other = new GotoScriptNode();
    other->name = RefString("Here");
    const DID id = Store(1, {Node(jump), labelTree});
    // This scriptlet has a goto of the same name but no label, and the label of the first one must
    // not serve it.
    Store(2, {Node(other)});
    ScriptletScriptNode first;
    first.scriptlet = id;
    // Loads the scriptlet that the field names; the held description read next is null before
    // that.
    ASSERT_TRUE(first.LoadReferences());
    const auto* found = dynamic_cast<GotoScriptNode*>(first.GetHeldDescription()->roots[0]->GetDefinition());
    ASSERT_NE(nullptr, found);
    ASSERT_EQ(1u, const_cast<GotoScriptNode*>(found)->ResolveLinks()->size());
    ScriptletScriptNode second;
    second.scriptlet = base + 2;
    ASSERT_TRUE(second.LoadReferences());
    auto* alone = dynamic_cast<GotoScriptNode*>(second.GetHeldDescription()->roots[0]->GetDefinition());
    ASSERT_NE(nullptr, alone);
    // The label exists in the store, but in another scriptlet, so the list stays empty.
    EXPECT_TRUE(alone->ResolveLinks()->empty());
}

// The parameter target below a scriptlet node now finds the node's port of its name.
TEST_F(ScriptletNodes, aParameterTargetBelowAScriptletNodeAnswersItsPortsTargets)
{
    // A target with a fixed answer, so the ids that come out show that this very port was
    // evaluated.
    class FixedIds final : public ScriptTarget {
    public:
        const ReflectedClass* GetClassDescription() const override { return ThisScriptTarget::GetDescription(); }
        std::uint32_t GetTypeId() const override { return 99; }
        HRESULT Evaluate(const ScriptTargetRun&, const TargetEvalContext&, Buffer<InstanceID>& out) const override
        {
            out.Add(0x51);
            out.Add(0x52);
            return S_OK;
        }
    };
    ScriptletScriptNode outer;
    // The same id as the parameter's descriptionId below; the two have to agree for the outer node
    // to be the one that is meant.
    outer.scriptlet = base + 1;
    ScriptRef<ScriptGraphNode> outerGraph;
    outerGraph.Adopt(new ScriptGraphNode(&outer));
    ScriptGraphPort* named = AddTargetTreePort(*outerGraph, kScriptPortTarget,
                                               std::make_shared<ScriptTargetNode>(std::make_unique<FixedIds>()));
    ASSERT_NE(nullptr, named);
    // Differs from the parameter's name in its capital letter, and the port is found all the same.
    static_cast<ScriptletScriptPort*>(named->GetPort())->parameterName = RefString("Victims");

    auto parameter = std::make_unique<ParameterScriptTarget>();
    parameter->parameterName = RefString("victims");
    parameter->descriptionId = base + 1;
    ScriptletScriptNode inner;
    ScriptRef<ScriptGraphNode> innerGraph;
    innerGraph.Adopt(new ScriptGraphNode(&inner));
    ScriptGraphPort* asking =
        AddTargetTreePort(*innerGraph, kScriptPortTarget, std::make_shared<ScriptTargetNode>(std::move(parameter)));
    ASSERT_NE(nullptr, asking);

    ScriptRef<ScriptNodeInstance> top;
    top.Adopt(new ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, outerGraph.Get(), nullptr)));
    ScriptRef<ScriptNodeInstance> below;
    below.Adopt(new ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, innerGraph.Get(), nullptr)));
    // The parameter is asked for on the lower instance and finds its port on the way up, so the
    // two have to be linked as parent and child.
    ASSERT_TRUE(top->AddChild(below.Get()));
    ScriptTargetContext context;
    context.run = run;
    Buffer<InstanceID> out;
    EXPECT_EQ(S_OK, EvaluateTargetList(context, below.Get(), asking, out));
    // Both ids of the outer port arrive in their order, although the evaluated port belongs to the
    // inner node.
    EXPECT_EQ((std::vector<InstanceID>{0x51, 0x52}), std::vector<InstanceID>(out.begin(), out.end()));
    // Another scriptlet above answers nothing.
    outer.scriptlet = base + 2;
    // Emptied first, so the ids of the first evaluation cannot be taken for those of the second.
    out.Clear();
    EXPECT_EQ(S_FALSE, EvaluateTargetList(context, below.Get(), asking, out));
    // The child is stopped before its parent, and both before their references go.
    below->Stop(nullptr, 0);
    top->Stop(nullptr, 0);
}

TEST_F(ControlNodes, theControlTypesAreRegisteredWithTheirClasses)
{
    // Creates a node from each type id and compares what it reports, so an id registered for the
    // wrong class would show.
    for (const std::uint32_t type : {4u, 25u, 49u, 61u, 65u, 80u, 27u, 63u, 12u, 34u, 19u, 22u}) {
        SCOPED_TRACE(type);
        ScriptNodeDefinition* node = nullptr;
        ASSERT_TRUE(CreateScriptNode(type, node));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(type, node->GetTypeId());
        EXPECT_NE(nullptr, dynamic_cast<ScriptNode*>(node));
        // A node made this way belongs to the caller until a tree takes it over, so it is deleted
        // here.
        delete node;
    }
}

} // namespace controlnodes_test
