/*
 * Drives script node instances, their groups and the graph nodes under them, with fakes that log
 * host calls as text so that both the calls and their order can be compared. The fixture's Make
 * returns an instance whose first reference belongs to the test, and a test gives it up with
 * Release, sometimes early so that a group or host holds the last one. Stop is the centre of most
 * instance tests: it undoes flags, runs restore commands, reaches children and then tells the host
 * and the listener. Restore commands arrive through a process-wide dispatcher, which SetUp points
 * at the current fixture and TearDown clears. The last two tests need no instance and ask graph
 * nodes directly.
 */
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

#include <gtest/gtest.h>

#include "ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptActivity.h"

namespace {

using namespace scriptruntime_test;

// The dispatcher is a plain function and cannot capture the fixture, so it finds the current
// test's vector through this pointer. SetUp must set it before a command can be dispatched.
std::vector<std::pair<InstanceID, InstanceID>>* g_restored = nullptr;
// Takes ownership of the command, which is freed on return, so only the ids are kept. The fatal
// assertion leaves the function on a null command, before the next line would dereference it.
void RecordRestore(std::unique_ptr<ScriptRestoreCommand> command, InstanceID entity, InstanceID runEntity)
{
    ASSERT_TRUE(command);
    EXPECT_EQ(entity, command->entity);
    g_restored->emplace_back(entity, runEntity);
}

// Member order matters because destruction runs backwards: the run and the graph node go first,
// and the description and host they may still point to go last. Instances must be released in the
// test body, while all of these exist.
struct ScriptNodeInstanceTest : ::testing::Test {
    RecordingHost host;
    TestDescription description;
    ScriptRef<ScriptGraphNode> graph;
    ScriptRunContext::Holder run;
    std::vector<std::pair<InstanceID, InstanceID>> restored;

    void SetUp() override
    {
        // Adopt takes over the reference the new node starts with, so no Release follows. Raw
        // ports elsewhere are released by hand once AddPort has taken its own reference.
        graph.Adopt(new ScriptGraphNode(&description));
        ScriptRunParams params;
        // 500 is the run's entity. It comes back as the run entity of restore commands and as the
        // target of a node that has no target port.
        ScriptRunContext::Create(run, 500, params);
        g_restored = &restored;
        SetScriptRestoreDispatcher(&RecordRestore);
    }
    // The recorded vector dies with the fixture, so the dispatcher is removed before a later
    // command could write into it.
    void TearDown() override { SetScriptRestoreDispatcher(nullptr); }

    // The context is a local, so the instance has to keep its own copy, with its own references to
    // listener, node and host. A null node selects the fixture's graph node. The word 3 is only a
    // recognisable value that a later test finds again in a command.
    ScriptNodeInstance* Make(ScriptStopListener* listener = nullptr, ScriptGraphNode* node = nullptr)
    {
        const ScriptNodeContext context(listener, 3, node != nullptr ? node : graph.Get(), &host);
        return new ScriptNodeInstance(run, context);
    }
};

TEST_F(ScriptNodeInstanceTest, constructionRegistersAndHoldsItsReferences)
{
    ScriptNodeInstance* instance = Make();
    EXPECT_EQ((std::vector<std::string>{"register"}), host.calls);
    EXPECT_EQ(ScriptNodeInstance::kHasRunContext, instance->GetFlags());
    // One reference is the fixture's and one the instance's; the temporary context in Make has
    // already given its own back. After Release both counts must return to 1.
    EXPECT_EQ(2, host.refs);
    EXPECT_EQ(2, run->GetRefCount());
    EXPECT_EQ(0xFFFFFFFFu, instance->id);
    EXPECT_EQ(0xFFFFFFFFu, instance->GetNodeContext().ownWord);
    instance->Release();
    EXPECT_EQ(1, host.refs);
    EXPECT_EQ(1, run->GetRefCount());
    EXPECT_EQ("destroyed", host.calls.back());
}

TEST_F(ScriptNodeInstanceTest, stopRunsOnceAndTellsTheListenerOnce)
{
    std::vector<std::string> heard;
    auto* listener = new RecordingListener(&heard);
    ScriptNodeInstance* instance = Make(listener);
    listener->Release(); // the node context holds it now
    // Sets both flags directly, without scheduling or claiming anything, so that Stop has two
    // things to undo and the log shows one host call for each.
    instance->SetFlag(ScriptNodeInstance::kScheduled | ScriptNodeInstance::kHoldsClaim);
    // Drops the "register" entry, so the comparison below covers only what Stop does.
    host.calls.clear();
    std::int32_t result = 0;
    instance->Stop(&result, 0);
    EXPECT_EQ(1, result);
    EXPECT_EQ((std::vector<std::string>{"unschedule", "release claim 1", "stopped 0"}), host.calls);
    // The listener writes to its own vector here, so this shows that it heard the reason once but
    // not whether it came before or after the host. The test with the dropping host shares one log
    // to settle that.
    EXPECT_EQ((std::vector<std::string>{"listener 0"}), heard);
    // Reset so that the second 1 must come from the second call. A repeated Stop still reports 1,
    // but the host log stays at three entries and the listener's at one.
    result = 0;
    instance->Stop(&result, 0);
    EXPECT_EQ(1, result);
    EXPECT_EQ(3u, host.calls.size());
    EXPECT_EQ(1u, heard.size());
    EXPECT_TRUE(instance->IsStopped());
    instance->Release();
}

TEST_F(ScriptNodeInstanceTest, aDescriptionThatDoesNotOwnKeepsTheClaim)
{
    // The claim flag alone is not enough for a release: with own false, Stop makes no claim call
    // and the host only hears of the stop, with reason 5 passed through unchanged.
    description.own = false;
    ScriptNodeInstance* instance = Make();
    instance->SetFlag(ScriptNodeInstance::kHoldsClaim);
    host.calls.clear();
    std::int32_t result = 0;
    instance->Stop(&result, 5);
    EXPECT_EQ((std::vector<std::string>{"stopped 5"}), host.calls);
    instance->Release();
}

TEST_F(ScriptNodeInstanceTest, restoreCommandsRunUnlessTheReasonKeepsTheChanges)
{
    // Reason 2 is the one that keeps the changes. 0 and 7 stand on either side of it to show that
    // other reasons, not just zero, lead to a restore.
    for (const std::uint32_t reason : {0u, 2u, 7u}) {
        restored.clear();
        ScriptNodeInstance* instance = Make();
        EXPECT_TRUE(instance->AddRestoreId(11));
        EXPECT_TRUE(instance->AddRestoreId(12));
        // An invalid id is refused when it is added, so the dispatched list below holds only 11
        // and 12, in the order they were added.
        EXPECT_FALSE(instance->AddRestoreId(kInvalidEntityInstanceID));
        std::int32_t result = 0;
        instance->Stop(&result, reason);
        // The list is gone whether its commands were dispatched or not, so keeping the changes
        // also means forgetting the ids.
        EXPECT_EQ(nullptr, instance->GetRestoreList());
        if (reason == 2)
            EXPECT_TRUE(restored.empty());
        else
            EXPECT_EQ((std::vector<std::pair<InstanceID, InstanceID>>{{11, 500}, {12, 500}}), restored) << reason;
        instance->Release();
    }
}

TEST_F(ScriptNodeInstanceTest, commandsAreBoundToTheInstancesIdsAndContexts)
{
    ScriptNodeInstance* instance = Make();
    // Both values are set before the commands are made, because a command copies them at creation
    // and a later change to the instance would not reach it.
    instance->id = 77;
    instance->idWord = 5;
    std::unique_ptr<ScriptRestoreCommand> restore = instance->CreateRestoreCommand(11);
    std::unique_ptr<ScriptPropertyCommand> change = instance->CreatePropertyCommand();
    ASSERT_TRUE(restore && change);
    std::int32_t result = 0;
    instance->Stop(&result, 0);
    instance->Release();
    // The commands outlive the instance with what they were bound to.
    EXPECT_EQ(11u, restore->entity);
    EXPECT_EQ(500u, restore->runEntity);
    EXPECT_EQ(77u, restore->instanceId);
    EXPECT_EQ(5u, change->instanceWord);
    // The property command holds the run context and the node context itself, which is why their
    // pointers can still be compared after the instance has been released.
    EXPECT_EQ(run.Get(), change->run.Get());
    EXPECT_EQ(graph.Get(), change->node.graphNode.Get());
    EXPECT_EQ(3u, change->node.word);
    change->Apply(nullptr);
}

TEST_F(ScriptNodeInstanceTest, restoreListIsFreedWithItsLastId)
{
    ScriptNodeInstance* instance = Make();
    // No list exists before the first id is added, and removing from that state simply answers
    // false. The same answer comes at 6, when a list exists but lacks the id.
    EXPECT_FALSE(instance->RemoveRestoreId(4));
    instance->AddRestoreId(4);
    instance->AddRestoreId(5);
    EXPECT_FALSE(instance->RemoveRestoreId(6));
    EXPECT_TRUE(instance->RemoveRestoreId(4));
    // Fatal because the next line dereferences the list. With 4 removed, 5 has become the first
    // entry.
    ASSERT_NE(nullptr, instance->GetRestoreList());
    EXPECT_EQ(5u, (*instance->GetRestoreList())[0]);
    EXPECT_TRUE(instance->RemoveRestoreId(5));
    EXPECT_EQ(nullptr, instance->GetRestoreList());
    instance->Release();
}

TEST_F(ScriptNodeInstanceTest, stopReachesEveryChildAndRefusesLateChildren)
{
    ScriptNodeInstance* parent = Make();
    std::vector<ScriptNodeInstance*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(Make());
        EXPECT_TRUE(parent->AddChild(children.back()));
    }
    std::int32_t result = 0;
    // The test still holds a reference to each child, so their state can be read after the parent
    // has stopped, whatever the parent does with its own references.
    parent->Stop(&result, 0);
    for (ScriptNodeInstance* child : children)
        EXPECT_TRUE(child->IsStopped());
    ScriptNodeInstance* late = Make();
    // AddChild refuses in both directions: a stopped parent takes no running child, and on the
    // next line a running parent takes no stopped child.
    EXPECT_FALSE(parent->AddChild(late));
    EXPECT_FALSE(late->AddChild(children[0]));
    late->Release();
    for (ScriptNodeInstance* child : children)
        child->Release();
    parent->Release();
}

TEST_F(ScriptNodeInstanceTest, removeChildFillsTheHoleFromTheEnd)
{
    ScriptNodeInstance* parent = Make();
    ScriptNodeInstance* a = Make();
    ScriptNodeInstance* b = Make();
    ScriptNodeInstance* c = Make();
    for (auto* x : {a, b, c})
        parent->AddChild(x);
    EXPECT_EQ(2, a->GetRefCount());
    // The last child moves into the freed position, so a, b, c becomes c, b. Positions are
    // therefore not stable across a removal, and a loop that removes while counting upwards would
    // skip the moved child.
    parent->RemoveChild(a, 0);
    EXPECT_EQ(1, a->GetRefCount());
    ASSERT_EQ(2u, parent->ChildCount());
    EXPECT_EQ(c, parent->ChildAt(0));
    // True because b and c were made from the same description; the removal of one child does not
    // end the match.
    EXPECT_TRUE(parent->HasChildFor(&description));
    for (auto* x : {a, b, c})
        x->Release();
    parent->Release();
}

TEST_F(ScriptNodeInstanceTest, anInstanceWhoseHostDropsItIsDestroyedAfterEveryNotice)
{
    // The host holds the last reference and drops it when told of the stop.
    struct DroppingHost : RecordingHost {
        void OnInstanceStopped(std::int32_t& r, ScriptNodeInstance* instance, std::uint32_t reason) override
        {
            RecordingHost::OnInstanceStopped(r, instance, reason);
            instance->Release();
        }
    } dropping;
    // Listener and host write to the same log, so the comparison fixes their order: host first,
    // listener second, destruction last.
    auto* listener = new RecordingListener(&dropping.calls);
    const ScriptNodeContext context(listener, 0, graph.Get(), &dropping);
    listener->Release();
    auto* instance = new ScriptNodeInstance(run, context);
    std::int32_t result = 0;
    // The instance is gone when this returns and must not be touched again; only the result and
    // the host's log may be read.
    instance->Stop(&result, 0);
    EXPECT_EQ((std::vector<std::string>{"register", "stopped 0", "listener 0", "destroyed"}), dropping.calls);
    EXPECT_EQ(1, result);
    EXPECT_EQ(0u, ScriptDebug::Trail().Count());
}

TEST_F(ScriptNodeInstanceTest, groupStopsAndReleasesItsMembersOnce)
{
    auto group = ScriptNodeGroup::Create();
    ASSERT_TRUE(group);
    ScriptNodeInstance* a = Make();
    ScriptNodeInstance* b = Make();
    group->Add(a);
    group->Add(b);
    a->Release();
    b->Release(); // the group holds the last references
    host.calls.clear();
    EXPECT_EQ(0, group->StopAll(4));
    // Both stops come before either destruction, so the group stops all its members first and
    // drops its references afterwards. Releasing each member straight after its stop would
    // interleave the two.
    EXPECT_EQ((std::vector<std::string>{"stopped 4", "stopped 4", "destroyed", "destroyed"}), host.calls);
    EXPECT_TRUE(group->IsStopped());
    EXPECT_EQ(4u, group->GetReason());
    EXPECT_EQ(0u, group->Count());
    EXPECT_EQ(0, group->StopAll(4));
    // Two Adds and two StopAll calls add up to one change: only the first StopAll counts, and
    // repeating it on the stopped group does nothing more.
    EXPECT_EQ(1u, group->GetChanges());
}

TEST_F(ScriptNodeInstanceTest, groupCopiesTakeReferencesAndFindTheLastRunningMember)
{
    ScriptNodeGroup group;
    ScriptNodeInstance* a = Make();
    ScriptNodeInstance* b = Make();
    group.Add(a);
    group.Add(b);
    ScriptNodeGroup copy;
    copy = group;
    // Three holders: the test, the group and the copy. Clearing the copy later brings the count
    // back to 2, although the member has stopped by then.
    EXPECT_EQ(3, a->GetRefCount());
    EXPECT_EQ(1u, copy.GetChanges());
    // 9 cannot be a position in a group of two, so the 1 below must have been written by the
    // search. It runs from the end: b at 1 while it is running, then a at 0, then nothing.
    std::uint32_t index = 9;
    ASSERT_TRUE(copy.FindRunning(index));
    EXPECT_EQ(1u, index);
    std::int32_t result = 0;
    b->Stop(&result, 0);
    ASSERT_TRUE(copy.FindRunning(index));
    EXPECT_EQ(0u, index);
    a->Stop(&result, 0);
    EXPECT_FALSE(copy.FindRunning(index));
    copy.Clear();
    EXPECT_EQ(2, a->GetRefCount());
    a->Release();
    b->Release();
}

TEST_F(ScriptNodeInstanceTest, smallIntensityChangesAreNotApplied)
{
    description.parentIntensity = true;
    description.intensity = 1.0f;
    ScriptNodeInstance* instance = Make();
    ScriptRunContext* shared = run.Get();
    // Moving from 1 to 0.9999 is too small a step to apply, yet the call still answers true. The
    // return value therefore does not tell whether the intensity changed.
    EXPECT_TRUE(instance->SetIntensity(0.9999f));
    EXPECT_EQ(shared, instance->GetRunContext().Get()); // not made unique: nothing changed
    EXPECT_FLOAT_EQ(1.0f, instance->GetRunContext()->GetIntensity());
    EXPECT_TRUE(instance->SetIntensity(0.5f));
    EXPECT_NE(shared, instance->GetRunContext().Get()); // copy on write
    EXPECT_FLOAT_EQ(0.5f, instance->GetRunContext()->GetIntensity());
    // The fixture's run still has the old value because the instance wrote to its own copy.
    // Without that copy, every instance on the run would change together.
    EXPECT_FLOAT_EQ(1.0f, run->GetIntensity());
    instance->Release();
}

TEST_F(ScriptNodeInstanceTest, intensityReachesChildrenThatUseTheParents)
{
    TestDescription childDescription;
    childDescription.parentIntensity = true;
    childDescription.intensity = 0.5f;
    ScriptRef<ScriptGraphNode> childGraph;
    childGraph.Adopt(new ScriptGraphNode(&childDescription));
    TestDescription deafDescription;
    // Keeps the default of not following the parent, so the node built on it must stay at 1 while
    // its sibling changes.
    ScriptRef<ScriptGraphNode> deafGraph;
    deafGraph.Adopt(new ScriptGraphNode(&deafDescription));

    description.parentIntensity = true;
    ScriptNodeInstance* parent = Make();
    ScriptNodeInstance* child = Make(nullptr, childGraph.Get());
    ScriptNodeInstance* deaf = Make(nullptr, deafGraph.Get());
    parent->AddChild(child);
    parent->AddChild(deaf);
    EXPECT_TRUE(parent->SetIntensity(0.8f));
    // The parent's 0.8 is multiplied by the child's own 0.5, giving 0.4.
    EXPECT_FLOAT_EQ(0.4f, child->GetRunContext()->GetIntensity());
    EXPECT_FLOAT_EQ(1.0f, deaf->GetRunContext()->GetIntensity());
    // A stopped instance keeps its intensity.
    std::int32_t result = 0;
    child->Stop(&result, 0);
    // A running child would have gone to 0.1 times 0.5, or 0.05. The call answers true all the
    // same.
    EXPECT_TRUE(child->SetIntensity(0.1f));
    EXPECT_FLOAT_EQ(0.4f, child->GetRunContext()->GetIntensity());
    for (auto* x : {child, deaf, parent})
        x->Release();
}

TEST_F(ScriptNodeInstanceTest, targetResolution)
{
    ScriptNodeInstance* plain = Make();
    EXPECT_EQ(500u, plain->GetTargetEntityId()); // no target port: the run's entity
    EXPECT_EQ(500u, plain->GetRunOnEntityId());
    plain->Release();

    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(&description));
    auto* empty = new TargetPort(kScriptPortTarget, {});
    auto* second = new TargetPort(kScriptPortTarget, {99});
    auto* runOn = new TargetPort(kScriptPortRunOn, {42, 43});
    node->AddPort(empty);
    node->AddPort(second);
    node->AddPort(runOn);
    for (auto* p : {empty, second, runOn})
        p->Release();
    ScriptNodeInstance* instance = Make(nullptr, node.Get());
    EXPECT_EQ(kInvalidEntityInstanceID, instance->GetTargetEntityId()); // only the first port counts
    // The second port would have answered 99, but its list is never evaluated: an empty first port
    // settles the answer. A run-on list of two gives its first id, 42.
    EXPECT_EQ(0, second->list->evaluations);
    EXPECT_EQ(42u, instance->GetRunOnEntityId());

    EXPECT_EQ(kInvalidEntityInstanceID, instance->GetCachedTargetEntityId());
    empty->list->ids = {7};
    // Read after the earlier lookups so that only the next two calls are counted. The first
    // evaluates the list and finds 7; the second answers from the cache, so the total rises by one
    // even though the list now holds 8.
    const int before = empty->list->evaluations;
    EXPECT_EQ(7u, instance->GetCachedTargetEntityId()); // tried again after no entity
    empty->list->ids = {8};
    EXPECT_EQ(7u, instance->GetCachedTargetEntityId()); // never again after one
    EXPECT_EQ(before + 1, empty->list->evaluations);
    instance->Release();
}

TEST_F(ScriptNodeInstanceTest, crossFadesShareTheBaseIntensityOverTheSpan)
{
    description.parentIntensity = true;
    struct Case {
        double start, end, now;
        float leaving, entering;
    };
    // The entering share is the elapsed part of the span, here (0.5 - 0) / 2 = 0.25, and the
    // leaving group gets the remaining 0.75. Before the start the share would be negative, -1.5 in
    // the last case, and is held at 0.
    const Case cases[] = {
        {0.0, 0.0001, 0.0, 0.0f, 1.0f}, // a span this short switches at once
        {0.0, 2.0, 0.5, 0.75f, 0.25f},
        {0.0, 2.0, -3.0, 1.0f, 0.0f}, // before the start: as at the start
    };
    for (const Case& c : cases) {
        ScriptNodeGroup leaving, entering;
        ScriptNodeInstance* out = Make();
        ScriptNodeInstance* in = Make();
        leaving.Add(out);
        entering.Add(in);
        // 0.5 differs from every expected entering value, so a fade that left this instance alone
        // would fail.
        in->GetRunContext()->SetIntensity(0.5f);
        CrossFadeIntensity(leaving, entering, 1.0f, c.start, c.end, c.now);
        EXPECT_FLOAT_EQ(c.leaving, out->GetRunContext()->GetIntensity()) << c.now;
        EXPECT_FLOAT_EQ(c.entering, in->GetRunContext()->GetIntensity()) << c.now;
        out->Release();
        in->Release();
    }
}

TEST_F(ScriptNodeInstanceTest, compareTargetNeedsAPortOfType7)
{
    ScriptNodeInstance* plain = Make();
    EXPECT_EQ(nullptr, GetCompareTargetEntity(*plain));
    plain->Release();
    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(&description));
    auto* port = new TargetPort(kScriptPortCompareTarget, {});
    node->AddPort(port);
    port->Release();
    ScriptNodeInstance* instance = Make(nullptr, node.Get());
    EXPECT_EQ(nullptr, GetCompareTargetEntity(*instance));
    // Null is the answer both without a port and with an empty one; the evaluation count shows
    // that this time the port was really consulted.
    EXPECT_EQ(1, port->list->evaluations);
    instance->Release();
}

TEST(ScriptGraphNode, treeAnswersAreCachedAndChildrenDecideAnswerTwo)
{
    TestDescription rootDescription, childDescription;
    // The child answers 0 while the root keeps the default and leaves the decision to its
    // children, so the root's false comes from below.
    childDescription.tree = 0;
    ScriptRef<ScriptGraphNode> root, child;
    root.Adopt(new ScriptGraphNode(&rootDescription));
    child.Adopt(new ScriptGraphNode(&childDescription));
    ScriptRef<ScriptGraphPort> port;
    port.Adopt(new ScriptGraphPort(6));
    port->children.push_back(child);
    root->AddPort(port.Get());
    EXPECT_FALSE(root->AskTree());
    EXPECT_FALSE(root->AskTree());
    // Two questions to the root reach each description once. Later answers come from the nodes'
    // caches, so a description that changes after the first question is not noticed.
    EXPECT_EQ(1, rootDescription.treeAsks);
    EXPECT_EQ(1, childDescription.treeAsks);
    EXPECT_EQ(0, root->CachedTreeAnswer());
    EXPECT_EQ(0, child->CachedTreeAnswer());
}

TEST(ScriptGraphNode, anyInTreeSearchesGrandchildren)
{
    TestDescription a, b, c;
    c.any = true;
    ScriptRef<ScriptGraphNode> na, nb, nc, bare;
    na.Adopt(new ScriptGraphNode(&a));
    nb.Adopt(new ScriptGraphNode(&b));
    nc.Adopt(new ScriptGraphNode(&c));
    bare.Adopt(new ScriptGraphNode());
    ScriptRef<ScriptGraphPort> pa, pb;
    pa.Adopt(new ScriptGraphPort(6));
    pb.Adopt(new ScriptGraphPort(6));
    // The chain runs from na through nb to nc, two levels down. The bare node has no description
    // and comes first, so the search has to step over it and go on to its sibling.
    pa->children.push_back(bare);
    pa->children.push_back(nb);
    pb->children.push_back(nc);
    na->AddPort(pa.Get());
    nb->AddPort(pb.Get());
    EXPECT_TRUE(na->AnyInTree());
    EXPECT_FALSE(bare->AnyInTree());
    c.any = false;
    EXPECT_FALSE(na->AnyInTree()); // not cached
}

} // namespace
