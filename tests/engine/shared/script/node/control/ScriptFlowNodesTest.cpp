/*
 * Builds small script trees from the flow nodes and checks which leaves start, in what order, and
 * when the running instance ends. Each leaf carries a line number as its identity and appends it
 * to a shared log, so a test compares that log with the order it expects. Control moves on when a
 * test stops a child by hand or advances the timer queue past a fake clock. The fixture sets up
 * the log, run context, clocks and queue for each of its tests; the plain tests on pooled sequence
 * instances go without it and empty the shared free list themselves.
 */
#include "engine/shared/script/node/control/ScriptFlowNodes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/shared/random/Random.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

using nodetest::AddPort;
using nodetest::Held;
using nodetest::Node;
using nodetest::TestNode;
using scriptruntime_test::RecordingHost;

// The leaves log their source line when activated and keep running until stopped.
std::vector<int>& Started()
{
    static std::vector<int> started;
    return started;
}

// One-shot target: the next leaf to activate stops this instance and clears the pointer. It holds
// no reference, so the test that sets it must keep the target alive.
ScriptNodeInstance* g_stopOnActivate = nullptr;

// Activation callback of every leaf. It logs first, then optionally stops the target, and still
// hands back a new instance with S_OK. A caller whose parent was stopped meanwhile therefore
// receives a live child it has to deal with. A context whose description is not a ScriptNode logs
// -1.
void LogAndRun(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
               ScriptNodeInstance*& instance)
{
    const auto* node = dynamic_cast<const ScriptNode*>(context.GetDescription());
    Started().push_back(node != nullptr ? node->GetSourceLine() : -1);
    if (g_stopOnActivate != nullptr) {
        std::int32_t stopped = 0;
        ScriptNodeInstance* target = g_stopOnActivate;
        // Cleared before the Stop call, so a leaf activated during or after it does not stop the
        // target a second time.
        g_stopOnActivate = nullptr;
        target->Stop(&stopped, 0);
    }
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

ScriptTreeNode* LeafScriptFlow(int line)
{
    return nodetest::Leaf(line, &LogAndRun);
}

// Time stands at 10.0 until a test changes `now`, which makes due times exact.
struct FakeClock final : ScriptGameClock {
    double now = 10.0;
    double GetCurrentTime() const override { return now; }
};

class FlowNodes : public testing::Test {
protected:
    void SetUp() override
    {
        Started().clear();
        ScriptRunContext::Create(run, 0x10u, ScriptRunParams());
        SetScriptGameClocks(&clock, &clock);
        CreateScriptTimerQueue();
    }
    void TearDown() override
    {
        // The held instance goes first, while the clocks and the timer queue still exist, because
        // a waiting sequence owns a timer slot that it gives back when released. The clocks are
        // then unset before the `clock` member they point to is destroyed.
        Stop(instance);
        SetScriptGameClocks(nullptr, nullptr);
        DestroyScriptTimerQueue();
    }

    // Activates the tree's definition as a root with the tree in its context.
    HRESULT Activate(ScriptTreeNode* tree)
    {
        return nodetest::ActivateTree(tree, &host, run, instance);
    }
    static void Stop(ScriptNodeInstance*& held) { nodetest::StopHeld(held); }

    RecordingHost host;
    FakeClock clock;
    ScriptRunContext::Holder run;
    ScriptNodeInstance* instance = nullptr;
};

TEST_F(FlowNodes, aCollectionWhosePortsHoldNothingGivesNoInstance)
{
    Held tree(Node(new CollectionScriptNode()));
    AddPort(tree.node, {});
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
}

TEST_F(FlowNodes, aCollectionWhoseOnlyChildIsRefusedGivesNoInstance)
{
    Held tree(Node(new CollectionScriptNode()));
    ScriptTreeNode* child = LeafScriptFlow(1);
    // A probability of -1 refuses the leaf before its callback runs, which is why the log stays
    // empty. Refusal is not an error: activation still returns S_OK, only without an instance.
    dynamic_cast<TestNode*>(child->GetDefinition())->SetProbability(-1.0f);
    AddPort(tree.node, {child});
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(Started().empty());
}

TEST_F(FlowNodes, aCollectionStartsThePortThatSortsFirstFirstAndEndsWithItsChildren)
{
    Held tree(Node(new CollectionScriptNode()));
    // The ports are added in the reverse of their sequence values, so the expected 10, 20, 21 can
    // only come from sorting by `sequence`. Within one port the children keep the order in which
    // they were added.
    dynamic_cast<SequenceScriptPort*>(AddPort(tree.node, {LeafScriptFlow(20), LeafScriptFlow(21)}))->sequence = 2;
    dynamic_cast<SequenceScriptPort*>(AddPort(tree.node, {LeafScriptFlow(10)}))->sequence = 1;
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ((std::vector<int>{10, 20, 21}), Started());
    ASSERT_EQ(3u, instance->ChildCount());
    for (std::uint32_t i = 0; i < instance->ChildCount(); ++i)
        EXPECT_EQ(instance, instance->ChildAt(i)->GetParent()) << "started children know what they run under";
    // A stopped child leaves the parent's list, so index 0 is the next one each time and the loop
    // ends after three stops. The check at the top shows that the collection runs on while even
    // one child remains.
    while (instance->ChildCount() != 0) {
        EXPECT_FALSE(instance->IsStopped());
        std::int32_t stopped = 0;
        instance->ChildAt(0)->Stop(&stopped, 0);
    }
    EXPECT_TRUE(instance->IsStopped()) << "the last child's end ends the collection";
}

TEST_F(FlowNodes, aParentStoppedByItsFirstChildStartsNoMore)
{
    Held tree(Node(new CollectionScriptNode()));
    AddPort(tree.node, {LeafScriptFlow(1), LeafScriptFlow(2), LeafScriptFlow(3)});
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.treeNode.Assign(tree.node);
    context.definition = tree.node->GetDefinition();
    // The parent is built by hand because its pointer must be known before the first leaf starts.
    // Calling StartPortChildren directly then gives that leaf something to stop.
    auto* parent = new ScriptParentInstance(run, context);
    g_stopOnActivate = parent;
    // Starts as a failure so that S_OK afterwards proves the call wrote it. Being stopped halfway
    // counts as success: leaf 1 is logged, 2 and 3 never start, and the instance leaf 1 returned
    // is not kept as a child.
    HRESULT result = E_FAIL;
    StartPortChildren(tree.node->GetChildPorts()[0], result, run, *parent, nullptr, false);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ((std::vector<int>{1}), Started());
    EXPECT_TRUE(parent->IsStopped());
    EXPECT_EQ(0u, parent->ChildCount());
    parent->Release();
}

TEST_F(FlowNodes, anOvertakenChildStartIsUndone)
{
    Held tree(Node(new CollectionScriptNode()));
    AddPort(tree.node, {LeafScriptFlow(1)});
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    auto* parent = new ScriptParentInstance(run, context);
    ScriptChangeCounter counter;
    // The child's start bumps the counter as a competing activation would.
    HRESULT result = S_OK;
    // `onActivate` takes a plain function, which cannot capture the test's local counter, so the
    // counter is reached through a static pointer set just before the start.
    struct Bump {
        static void Run(HRESULT& r, ScriptRunContext::Holder& h, const ScriptNodeContext& c, ScriptNodeInstance*& i)
        {
            ++Counter()->value;
            LogAndRun(r, h, c, i);
        }
        static ScriptChangeCounter*& Counter()
        {
            static ScriptChangeCounter* counter = nullptr;
            return counter;
        }
    };
    Bump::Counter() = &counter;
    dynamic_cast<TestNode*>(tree.node->GetChildPorts()[0].children[0]->GetDefinition())->onActivate = &Bump::Run;
    // ActivateChild gets the address of the same counter that the leaf bumps while starting. The
    // leaf itself reports S_OK, yet the result becomes E_FAIL and the new child is not attached,
    // because the counter changed during the start.
    ActivateChild(*tree.node->GetChildPorts()[0].children[0], result, run, *parent, &counter, false);
    EXPECT_EQ(E_FAIL, result);
    EXPECT_EQ(0u, parent->ChildCount());
    StopAndReleaseInstance(parent);
}

// ---- random

TEST_F(FlowNodes, aSinglePortIsChosenWhateverItsWeight)
{
    auto* random = new RandomScriptNode();
    Held tree(Node(random));
    dynamic_cast<RandomScriptPort*>(AddPort(tree.node, {LeafScriptFlow(1)}))->weight = 0;
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_NE(nullptr, instance);
    EXPECT_EQ((std::vector<int>{1}), Started());
    // With a single port there is nothing to choose, so the zero weight is ignored and no choice
    // is recorded.
    EXPECT_EQ(-1, random->lastChosen);
}

TEST_F(FlowNodes, weightsOfNothingStartNothing)
{
    auto* random = new RandomScriptNode();
    // Preset to a valid index, so that -1 afterwards shows the failed draw reset it.
    random->lastChosen = 1;
    Held tree(Node(random));
    dynamic_cast<RandomScriptPort*>(AddPort(tree.node, {LeafScriptFlow(1)}))->weight = 0;
    dynamic_cast<RandomScriptPort*>(AddPort(tree.node, {LeafScriptFlow(2)}))->weight = 0;
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(-1, random->lastChosen);
    EXPECT_TRUE(Started().empty());
}

TEST_F(FlowNodes, withoutRepeatsTwoPortsAlternate)
{
    auto* random = new RandomScriptNode();
    Held tree(Node(random));
    AddPort(tree.node, {LeafScriptFlow(1)});
    AddPort(tree.node, {LeafScriptFlow(2)});
    SeedRandom(5);
    // The node remembers its last choice between activations. With two ports, ruling out the last
    // one leaves exactly one, so the log must read 1, 2, 1, 2, 1, 2 or the reverse, whatever the
    // seed.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(6u, Started().size());
    for (std::size_t i = 1; i < Started().size(); ++i)
        EXPECT_NE(Started()[i - 1], Started()[i]) << i;
}

TEST_F(FlowNodes, randomAndCollectionNodesRefuseAContextWithoutARunningScript)
{
    Held tree(Node(new RandomScriptNode()));
    AddPort(tree.node, {LeafScriptFlow(1)});
    ScriptNodeContext context;
    context.treeNode.Assign(tree.node);
    HRESULT result = S_OK;
    ScriptNodeInstance* made = nullptr;
    // Called directly, since the fixture's Activate would supply the host that this context must
    // lack.
    dynamic_cast<ScriptNode*>(tree.node->GetDefinition())->Activate(result, run, context, made);
    EXPECT_EQ(E_INVALIDARG, result);
    EXPECT_EQ(nullptr, made);
    StartChildPorts(result, run, context, made);
    EXPECT_EQ(E_INVALIDARG, result);
}

// ---- sequence

TEST_F(FlowNodes, aSequenceRunsItsPortsByOrderOneStepAtATime)
{
    Held tree(Node(new SequenceScriptNode()));
    dynamic_cast<SequenceScriptPort*>(AddPort(tree.node, {LeafScriptFlow(3)}))->sequence = 3;
    dynamic_cast<SequenceScriptPort*>(AddPort(tree.node, {LeafScriptFlow(1)}))->sequence = 1;
    dynamic_cast<SequenceScriptPort*>(AddPort(tree.node, {LeafScriptFlow(2)}))->sequence = 2;
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    // Stopping a child starts the next port inside the Stop call, so the next turn already finds
    // the new leaf last in the log and as the only child. The third stop finds no further port and
    // ends the sequence.
    for (int expected : {1, 2, 3}) {
        ASSERT_EQ(expected, Started().back());
        ASSERT_EQ(1u, instance->ChildCount());
        std::int32_t stopped = 0;
        instance->ChildAt(0)->Stop(&stopped, 0);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Started());
    EXPECT_TRUE(instance->IsStopped());
}

TEST_F(FlowNodes, aLoopCountOfZeroFinishesAtOnce)
{
    auto* sequence = new SequenceScriptNode();
    sequence->loopCount = 0;
    Held tree(Node(sequence));
    AddPort(tree.node, {LeafScriptFlow(1)});
    EXPECT_EQ(S_OK, Activate(tree.node));
    // Unlike an empty collection, which gives no instance, a sequence with no passes gives one
    // that has already stopped.
    ASSERT_NE(nullptr, instance);
    EXPECT_TRUE(instance->IsStopped());
    EXPECT_TRUE(Started().empty());
}

TEST_F(FlowNodes, aLoopingSequenceWithEmptyPortsStaysRunning)
{
    auto* sequence = new SequenceScriptNode();
    sequence->loopForever = true;
    Held tree(Node(sequence));
    AddPort(tree.node, {});
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_FALSE(instance->IsStopped());
    EXPECT_EQ(ScriptNode::kRunUntilStopped, sequence->GetRunMode());
}

TEST_F(FlowNodes, passesStartAtLeastATenthOfASecondApart)
{
    auto* sequence = new SequenceScriptNode();
    sequence->loopCount = 2;
    Held tree(Node(sequence));
    AddPort(tree.node, {LeafScriptFlow(1)});
    EXPECT_EQ(S_OK, Activate(tree.node));
    auto* running = dynamic_cast<SequenceInstance*>(instance);
    ASSERT_NE(nullptr, running);
    std::int32_t stopped = 0;
    running->ChildAt(0)->Stop(&stopped, 0);
    EXPECT_EQ(1u, Started().size()) << "the second pass waits";
    EXPECT_TRUE(running->IsWaitingForTimer());
    clock.now += 0.1;
    // The first pass began at 10.0, so the second is due at 10.1. Advance runs whatever is due
    // before it returns, so the second leaf is logged by the next line.
    GetScriptTimerQueue()->Advance(clock.now);
    EXPECT_EQ(2u, Started().size());
    ASSERT_EQ(1u, running->ChildCount());
    running->ChildAt(0)->Stop(&stopped, 0);
    EXPECT_TRUE(running->IsStopped());
}

TEST(SequenceInstance, reusesTheLastFreedBlock)
{
    // The free list is shared by all sequence instances, so it is emptied first; otherwise blocks
    // left by other tests would upset the counts below.
    SequenceInstance::ReleaseFreeBlocks();
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    auto* first = new SequenceInstance(run, ScriptNodeContext());
    auto* second = new SequenceInstance(run, ScriptNodeContext());
    EXPECT_DOUBLE_EQ(-1.0, first->time);
    EXPECT_EQ(0xFFFFFFFFu, first->sequenceId);
    // The address is kept because `second` may not be used after its release. Blocks come back
    // last in, first out: `first` is freed, then `second`, so the next instance takes the block of
    // `second` and leaves one free.
    void* secondBlock = second;
    first->Release();
    second->Release();
    EXPECT_EQ(2u, SequenceInstance::FreeBlocks());
    auto* again = new SequenceInstance(run, ScriptNodeContext());
    EXPECT_EQ(secondBlock, static_cast<void*>(again));
    EXPECT_EQ(1u, SequenceInstance::FreeBlocks());
    again->Release();
    SequenceInstance::ReleaseFreeBlocks();
}

// Saved state makes the same running sequence that an activation makes.
TEST(SequenceInstance, savedStateMakesTheRunningSequence)
{
    RegisterScriptFlowNodeTypes();
    ScriptNodeInstance* out = nullptr;
    ASSERT_TRUE(MakeScriptNodeInstance(SequenceScriptNode::kTypeId, ScriptInstanceKind::Pooled, out));
    EXPECT_NE(nullptr, dynamic_cast<SequenceInstance*>(out));
    out->Release();
    SequenceInstance::ReleaseFreeBlocks();
}

TEST_F(FlowNodes, aRestoredSequenceHoldsItsObjectsAndStepsOnFromATimer)
{
    struct ReadContext : ScriptStateReadContext {
        std::map<std::uint64_t, ScriptNodeInstance*> instances;
        ScriptNodeInstance* FindInstance(std::uint64_t reference) override
        {
            const auto found = instances.find(reference);
            return found != instances.end() ? found->second : nullptr;
        }
        ScriptGraphNode* GetGraphNode() override { return nullptr; }
    };
    auto* held = new ScriptNodeInstance();
    ReadContext context;
    context.instances[0x11] = held;
    auto* sequence = new SequenceInstance(run, ScriptNodeContext());
    sequence->time = 4.0;
    sequence->storedReferences.Add(0x11);
    sequence->storedReferences.Add(0x99); // names nothing
    // Turns stored references into held objects. 0x11 is found and gains a reference, taking
    // `held` from 1 to 2; 0x99 finds nothing and is dropped without failing. The timer is due at
    // the saved time plus the tenth of a second between passes, 4.0 + 0.1 = 4.1, not at a time
    // based on the clock's 10.0.
    sequence->RestoreAfterRead(context);
    EXPECT_TRUE(sequence->storedReferences.IsEmpty());
    ASSERT_EQ(1u, sequence->objects.Count());
    EXPECT_EQ(2, held->GetRefCount());
    ScriptTimerInfo info;
    ASSERT_TRUE(GetScriptTimerQueue()->GetTimerInfo(sequence->GetTimerSlot(), info));
    EXPECT_DOUBLE_EQ(4.1, info.dueTime);
    EXPECT_TRUE(sequence->IsWaitingForTimer());
    // Releasing the sequence gives up both its reference to `held` and its timer slot.
    sequence->Release();
    EXPECT_EQ(1, held->GetRefCount());
    EXPECT_EQ(0u, GetScriptTimerQueue()->SlotsInUse());
    held->Release();
    SequenceInstance::ReleaseFreeBlocks();
}

TEST_F(FlowNodes, sequenceDisplayTextsMarkLoops)
{
    SequenceScriptNode sequence;
    RefString text;
    sequence.GetDisplayText(text);
    EXPECT_STREQ("[L] Sequence", text.CStr());
    sequence.loopCount = 3;
    sequence.GetDisplayText(text);
    EXPECT_STREQ("[L] Sequence (3x)", text.CStr());
    sequence.loopCount = 0;
    sequence.GetDisplayText(text);
    EXPECT_STREQ("[L] Sequence (0x)", text.CStr());
    // Looping forever wins over the count: `loopCount` is still 0 here, yet the "(0x)" suffix
    // disappears and the prefix changes.
    sequence.loopForever = true;
    sequence.GetDisplayText(text);
    EXPECT_STREQ("[P] Sequence", text.CStr());
}

TEST_F(FlowNodes, theFlowNodesDeclareTheirPortsAndFirstPhase)
{
    CollectionScriptNode collection;
    RandomScriptNode random;
    SequenceScriptNode sequence;
    // The list type is spelled out because pointers to three different classes would not deduce a
    // common element type.
    for (ScriptNode* node : std::initializer_list<ScriptNode*>{&collection, &random, &sequence}) {
        EXPECT_FALSE(node->IsKindThreeNode());
        const Buffer<ScriptPortSlot>* slots = node->GetPortSlots();
        ASSERT_NE(nullptr, slots);
        ASSERT_EQ(1u, slots->Count());
        EXPECT_EQ(kScriptPortFlow, (*slots)[0].type);
        EXPECT_EQ(-1, (*slots)[0].maximum);
        ScriptPort* none = nullptr;
        // A true return does not mean a port was made: for this port type the call succeeds and
        // leaves the pointer null.
        EXPECT_TRUE(node->CreateTransitionPort(kScriptPortTarget, none));
        EXPECT_EQ(nullptr, none);
    }
    EXPECT_EQ(1, (*collection.GetPortSlots())[0].flags[0]);
    EXPECT_EQ(1, (*collection.GetPortSlots())[0].flags[2]);
    EXPECT_EQ(1, (*sequence.GetPortSlots())[0].flags[0]);
    EXPECT_EQ(0, (*random.GetPortSlots())[0].flags[0]);
    random.autonomous = false;
    EXPECT_FALSE(random.RunsLocally());
    EXPECT_FALSE(random.IsAutonomous());
}

} // namespace
