/*
 * Runs a live monitor node between two test entities and counts script instances on each, to show
 * that the paired scripts run exactly while an object is inside the monitor. The fixture gives
 * both entities the same two scripts, started as hooked instances, and gives a monitor record to
 * the first entity alone. A test builds a node tree, activates it on the fixture's run and then
 * sends enter and leave notices, straight to the instance or through the monitor component's
 * contacts. Two process-wide hooks let a test re-enter the node in the middle of a start or a
 * stop; TearDown clears both.
 */
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace monitornode_test {

using nodetest::Held;
using nodetest::Node;

// The run is on kEntity, which owns the monitor; kOther is the object that enters and leaves.
constexpr InstanceID kEntity = 0x0300000000000061ull;
constexpr InstanceID kOther = 0x0300000000000062ull;
// The monitor name shared by the record in SetUp and the nodes from Build. Another number, such as
// 99, names a monitor the entity does not have.
constexpr std::uint32_t kMonitor = 7;
constexpr std::uint32_t kThisScript = 0x41;
constexpr std::uint32_t kOtherScript = 0x42;

// What a test does, re-entering the node: while a paired script starts (told the entity it
// starts on; the hook clears itself when done), or once while one stops.
std::function<void(InstanceID)>& DuringStart()
{
    // One slot for the whole process, returned by reference so that a test can assign it and a
    // running hook can empty it.
    static std::function<void(InstanceID)> hook;
    return hook;
}
std::function<void()>& DuringStop()
{
    static std::function<void()> hook;
    return hook;
}

// Gives test code a moment inside a stop: the hook runs before the base class has handled it.
class HookedInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    void OnStop(std::int32_t& result, std::uint32_t reason) override
    {
        // The exchange empties the slot before the call, so a further stop caused by the hook
        // finds none and cannot recurse. One assignment therefore serves one stop.
        if (auto hook = std::exchange(DuringStop(), nullptr)) hook();
        ScriptNodeInstance::OnStop(result, reason);
    }
};

// Installed as onActivate of the test nodes. The instance and S_OK are handed out before the hook
// runs, so the start still reports a new instance after the hook has stopped the node or sent the
// object away.
void StartHooked(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                 ScriptNodeInstance*& instance)
{
    instance = new HookedInstance(run, context);
    result = S_OK;
    // A copy: the hook may clear itself.
    if (const std::function<void(InstanceID)> hook = DuringStart()) hook(run->GetEntity());
}

// A script component on the entity that holds both scripts (one node that runs until stopped).
// Two runs of each may be alive at once, as when an object's pair is replaced while the old
// one is still starting.
ScriptComponent* Scripts(WorldEntity* entity)
{
    // The reference from new stays with the fixture, which releases it in TearDown after detaching
    // the component.
    auto* scripts = new ScriptComponent();
    EXPECT_TRUE(entity->AttachComponent(scripts));
    auto* table = new MergedScriptTable();
    for (const std::uint32_t key : {kThisScript, kOtherScript}) {
        auto* root = new ScriptTreeNode();
        auto* node = new nodetest::TestNode();
        // Every start of either script goes through StartHooked, so the hook has to tell the two
        // sides apart by the entity it is given.
        node->onActivate = &StartHooked;
        root->SetDefinition(node);
        PropertyCollection properties;
        EXPECT_TRUE(properties.SetInt(kPropertyScriptInstanceLimit, 2));
        table->SetOwnScript(key, {root}, properties);
    }
    scripts->SetScriptTable(table);
    // Only the local reference is given up; the component goes on using the table for every start
    // that follows.
    table->Release();
    scripts->MarkConstructed(entity);
    return scripts;
}

// Holds the two entities, their script components and one run. Only kEntity gets a
// MonitorComponent, so a run moved to kOther has no monitors to look in.
class MonitorObjectsNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // The property table is shared by the process, so the definition is added only when no
        // earlier test has left one.
        if (MasterProperty::Get()->FindDefinition(kPropertyScriptInstanceLimit) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(kPropertyScriptInstanceLimit, PropertyType::Int));
        // Node types, runtime and timer queue come before the entities and their scripts. TearDown
        // goes the other way and removes the queue and the registries after the components are
        // gone.
        nodetest::RegisterTestNodeType();
        RegisterScriptMonitorObjectsNodeTypes();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        entity = containers.Make(kEntity);
        other = containers.Make(kOther);
        ASSERT_NE(nullptr, entity);
        ASSERT_NE(nullptr, other);
        entityScripts = Scripts(entity);
        otherScripts = Scripts(other);
        monitors = new MonitorComponent();
        ASSERT_TRUE(entity->AttachComponent(monitors));
        // The record's ID belongs to kEntity. Tests get that ID back from the name kMonitor
        // through FindMonitorKey.
        monitors->AddMonitorRecord({MonitorID::Make(kEntity, 1), kMonitor, true});
        // A test that needs another entity creates a new run into this same holder before it
        // activates.
        ScriptRunContext::Create(run, kEntity, ScriptRunParams());
    }
    void TearDown() override
    {
        // Hooks go first. One left over from a test that ended early may refer to locals that no
        // longer exist, and the stops below would call it.
        DuringStart() = nullptr;
        DuringStop() = nullptr;
        // The node is stopped while both script components and the monitor component are still
        // attached, because its stop ends paired scripts there and gives up its subscription.
        nodetest::StopHeld(instance);
        for (auto [holder, scripts] : {std::pair{entity, entityScripts}, std::pair{other, otherScripts}}) {
            scripts->OnEntityDestruction(nullptr, 0);
            holder->DetachComponent(ScriptComponent::kComponentType);
            scripts->Release();
        }
        entity->DetachComponent(MonitorComponent::kComponentType);
        monitors->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // Zero for a script means that side runs none: Build(0, kOtherScript) gives a node that starts
    // a script on the object only.
    ScriptTreeNode* Build(std::uint32_t thisScript, std::uint32_t otherScript, std::uint32_t monitor = kMonitor)
    {
        auto* node = new MonitorObjectsScriptNode();
        node->monitorName = monitor;
        node->thisObjectId = thisScript;
        node->otherObjectId = otherScript;
        return Node(node);
    }
    HRESULT Activate(ScriptTreeNode* tree) { return nodetest::ActivateTree(tree, &host, run, instance); }
    // Null when nothing is active or the instance is of another type, so tests assert on it before
    // use.
    MonitorObjectsNodeInstance* Monitor() const { return dynamic_cast<MonitorObjectsNodeInstance*>(instance); }

    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    WorldEntity* other = nullptr;
    ScriptComponent* entityScripts = nullptr;
    ScriptComponent* otherScripts = nullptr;
    MonitorComponent* monitors = nullptr;
    scriptruntime_test::RecordingHost host;
    ScriptRunContext::Holder run;
    // Written by Activate and passed to StopHeld, which TearDown calls once more even when the
    // test has already done so.
    ScriptNodeInstance* instance = nullptr;
};

// Calls the instance directly, so this covers the pairing alone; the way through the subscription
// has its own test.
TEST_F(MonitorObjectsNodes, anObjectInTheMonitorGetsAScriptPairUntilItLeaves)
{
    Held tree(Build(kThisScript, kOtherScript));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Monitor());
    Monitor()->OnObjectEntered(kOther);
    EXPECT_EQ(1u, entityScripts->CountInstances(kThisScript));
    EXPECT_EQ(1u, otherScripts->CountInstances(kOtherScript));
    // A second notice for a tracked object starts nothing.
    Monitor()->OnObjectEntered(kOther);
    // The instance limit of two would allow another run, so a count of one shows that the node
    // itself ignored the notice.
    EXPECT_EQ(1u, entityScripts->CountInstances(kThisScript));
    Monitor()->OnObjectLeft(kOther);
    EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript));
    EXPECT_EQ(0u, otherScripts->CountInstances(kOtherScript));
    EXPECT_TRUE(Monitor()->GetTracked().empty());
}

// Uses a one-sided pair to show that the stop also ends what was started on the object. The stop
// that keeps its scripts running is exercised by the restore test.
TEST_F(MonitorObjectsNodes, theNodesStopEndsEveryPairUnlessItKeepsTheChanges)
{
    Held tree(Build(0, kOtherScript));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Monitor());
    Monitor()->OnObjectEntered(kOther);
    EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript)) << "no script for the entity";
    // 0xFFFFFFFF stands for a side on which no script was started. The object is tracked all the
    // same, so its own half can be ended later.
    EXPECT_EQ(0xFFFFFFFFu, Monitor()->GetTracked().at(kOther).onEntity);
    EXPECT_EQ(1u, otherScripts->CountInstances(kOtherScript));
    nodetest::StopHeld(instance);
    EXPECT_EQ(0u, otherScripts->CountInstances(kOtherScript));
}

TEST_F(MonitorObjectsNodes, anEntityWithoutTheNamedMonitorOrWithoutMonitorsRefusesTheNode)
{
    Held missing(Build(kThisScript, kOtherScript, 99));
    EXPECT_EQ(E_FAIL, Activate(missing.node));
    EXPECT_EQ(nullptr, instance);
    // Same scripts, other entity: kOther has a script component but no MonitorComponent.
    ScriptRunContext::Create(run, kOther, ScriptRunParams());
    Held bare(Build(kThisScript, kOtherScript));
    EXPECT_EQ(E_FAIL, Activate(bare.node)) << "the other object has no monitor component";
    // No entity was made for this ID, and that gives a different error from an entity that lacks
    // the monitor.
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    EXPECT_EQ(E_UNEXPECTED, Activate(bare.node));
}

TEST_F(MonitorObjectsNodes, theMonitorsNoticesReachTheNodeThroughItsSubscription)
{
    Held tree(Build(kThisScript, 0));
    ASSERT_EQ(S_OK, Activate(tree.node));
    MonitorID key;
    ASSERT_TRUE(monitors->FindMonitorKey(kMonitor, key));
    // The notice enters at the monitor component, so a script starts only if activation has
    // subscribed the node under kMonitor.
    monitors->Contacts().OnMonitorEvent(true, key, kMonitor, nullptr, 0,
                                        WorldObjectRef(nullptr, kWotMobileEntity, kOther), 1);
    EXPECT_EQ(1u, entityScripts->CountInstances(kThisScript));
    // Notices about something that is no entity, or the entity itself, count nothing.
    monitors->Contacts().OnMonitorEvent(true, key, kMonitor, nullptr, 0,
                                        WorldObjectRef(nullptr, kWotLandscape, 0x0300000000000077ull), 2);
    // The landscape reference has an ID of its own, so accepting it would have made two entries.
    EXPECT_EQ(1u, Monitor()->GetTracked().size());
    nodetest::StopHeld(instance);
    EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript));
}

// Starting or stopping a paired script can make the object leave and come back, or stop the
// node; whatever the order, the scripts left running are exactly the tracked pair's.
TEST_F(MonitorObjectsNodes, reenteringNoticesLeaveNoScriptBehind)
{
    enum class Step { Leave, LeaveAndReturn, StopNode };
    struct Case {
        const char* what;
        InstanceID startingOn; // whose script is starting when the step happens
        Step step;
        // Expected number for the entity's runs, the object's runs and the tracked entries alike,
        // which is why one field serves three checks.
        std::uint32_t pairsLeft;
    };
    const Case cases[] = {
        {"the object leaves while the entity's script starts", kEntity, Step::Leave, 0},
        {"the object leaves while its own script starts", kOther, Step::Leave, 0},
        {"the object leaves and returns while the entity's script starts", kEntity, Step::LeaveAndReturn, 1},
        {"the object leaves and returns while its own script starts", kOther, Step::LeaveAndReturn, 1},
        {"the node stops while the entity's script starts", kEntity, Step::StopNode, 0},
        {"the node stops while the object's script starts", kOther, Step::StopNode, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held tree(Build(kThisScript, kOtherScript));
        ASSERT_EQ(S_OK, Activate(tree.node));
        MonitorObjectsNodeInstance* monitor = Monitor();
        ASSERT_NE(nullptr, monitor);
        // Captures the loop's locals by reference, so it must be cleared before this pass ends.
        DuringStart() = [&](InstanceID where) {
            // Starts on the other side pass through with the hook still armed. In a kOther case a
            // start on the entity returns here and the step waits for the object's script.
            if (where != c.startingOn) return;
            // Disarmed before the step, since returning starts a new pair whose own starts would
            // run the step again without end.
            DuringStart() = nullptr;
            if (c.step == Step::StopNode) {
                std::int32_t result = 0;
                monitor->Stop(&result, ScriptNodeInstance::kReasonStop);
                return;
            }
            monitor->OnObjectLeft(kOther);
            // This starts a second pair while the outer OnObjectEntered has not returned yet. The
            // runs of the first pair must be gone in the end, which leaves one per side and not
            // two.
            if (c.step == Step::LeaveAndReturn) monitor->OnObjectEntered(kOther);
        };
        monitor->OnObjectEntered(kOther);
        // Needed when the step never ran and so never cleared the hook.
        DuringStart() = nullptr;
        EXPECT_EQ(c.pairsLeft, entityScripts->CountInstances(kThisScript));
        EXPECT_EQ(c.pairsLeft, otherScripts->CountInstances(kOtherScript));
        EXPECT_EQ(c.pairsLeft, monitor->GetTracked().size());
        // The pair tracked is the one running: leaving stops both.
        monitor->OnObjectLeft(kOther);
        // In the cases that expect no pair, the leave above finds nothing tracked, in two of them
        // on a stopped node, and the counts stay at zero.
        EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript));
        EXPECT_EQ(0u, otherScripts->CountInstances(kOtherScript));
        nodetest::StopHeld(instance);
        // What a failing case left running does not count against the next.
        entityScripts->StopScriptInstances(kThisScript, -1, 0);
        otherScripts->StopScriptInstances(kOtherScript, -1, 0);
    }
}

TEST_F(MonitorObjectsNodes, theObjectsScriptStopsWhenStoppingTheEntitysScriptStopsTheNode)
{
    Held tree(Build(kThisScript, kOtherScript));
    ASSERT_EQ(S_OK, Activate(tree.node));
    MonitorObjectsNodeInstance* monitor = Monitor();
    ASSERT_NE(nullptr, monitor);
    monitor->OnObjectEntered(kOther);
    // Makes sure the script ran at all, so that the zero at the end means it was stopped.
    ASSERT_EQ(1u, otherScripts->CountInstances(kOtherScript));
    // The entity's script stops first; its stop stops the node before the object's turn.
    DuringStop() = [monitor] {
        std::int32_t result = 0;
        monitor->Stop(&result, ScriptNodeInstance::kReasonStop);
    };
    monitor->OnObjectLeft(kOther);
    // Shows that the hook really ran, as nothing else in this test stops the node.
    EXPECT_TRUE(monitor->IsStopped());
    EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript));
    EXPECT_EQ(0u, otherScripts->CountInstances(kOtherScript)) << "nothing else would ever stop it";
}

// Saved while an object is inside, the node comes back with the pair and its subscription: the
// pair ends when the object leaves after the restore, or at once when it left before.
TEST_F(MonitorObjectsNodes, aRestoredNodeSubscribesAgainAndKeepsItsPairs)
{
    // Lives outside the loop because both passes use the same monitor component; no number is then
    // sent twice.
    std::uint32_t sequence = 0;
    for (const bool leftMeanwhile : {false, true}) {
        SCOPED_TRACE(leftMeanwhile ? "the object left before the restore" : "the object is still inside");
        Held tree(Build(kThisScript, kOtherScript));
        ASSERT_EQ(S_OK, Activate(tree.node));
        MonitorID key;
        ASSERT_TRUE(monitors->FindMonitorKey(kMonitor, key));
        const auto notice = [&](bool entered) {
            monitors->Contacts().OnMonitorEvent(entered, key, kMonitor, nullptr, 0,
                                                WorldObjectRef(nullptr, kWotMobileEntity, kOther), ++sequence);
        };
        notice(true);
        ASSERT_EQ(1u, otherScripts->CountInstances(kOtherScript));
        // Copies of the pair and the subscription, because the node that holds them is gone by the
        // time they are compared.
        const MonitorObjectsNodeInstance::Pair pair = Monitor()->GetTracked().at(kOther);
        const GUID subscription = Monitor()->GetSubscription();
        instance->id = 1;
        MemoryArchive writer;
        writer.InitForWrite();
        instance->Serialize(writer);
        ASSERT_FALSE(writer.IsInError());
        // The saved node goes without ending its scripts or its subscription.
        std::int32_t result = 0;
        // This stop has to come before StopHeld. Stopped by StopHeld alone, the node would end its
        // pair, as an earlier test shows; here both scripts are still running afterwards.
        instance->Stop(&result, ScriptNodeInstance::kReasonKeepChanges);
        nodetest::StopHeld(instance);
        EXPECT_EQ(1u, entityScripts->CountInstances(kThisScript));
        // No node exists at this moment to act on the leave, so the scripts run on until the
        // restored node notices.
        if (leftMeanwhile) notice(false);

        ScriptNodeInstance* restored = nullptr;
        // Created from the type registry and not by activation, so the instance starts without any
        // pair and gets its state from the archive alone.
        ASSERT_TRUE(CreateScriptNodeInstance(MonitorObjectsScriptNode::kTypeId, restored));
        auto* back = dynamic_cast<MonitorObjectsNodeInstance*>(restored);
        ASSERT_NE(nullptr, back);
        MemoryArchive reader(writer.GetWrittenSlice());
        restored->Serialize(reader);
        ASSERT_FALSE(reader.IsInError());
        EXPECT_EQ(subscription, back->GetSubscription());
        ASSERT_EQ(1u, back->GetTracked().size());
        EXPECT_EQ(pair.onEntity, back->GetTracked().at(kOther).onEntity);
        EXPECT_EQ(pair.onObject, back->GetTracked().at(kOther).onObject);
        // Connects the restored state to the tree and the monitor. When the object left meanwhile,
        // this is the step that ends the pair: it was still tracked after reading, and no notice
        // follows.
        EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
        // The keep-changes stop left the listener in place. Binding takes that one over, so the
        // count is one and not two.
        EXPECT_EQ(1u, monitors->Contacts().ListenerCount(kMonitor)) << "the saved subscription, once";
        EXPECT_EQ(subscription, back->GetSubscription());
        if (!leftMeanwhile) {
            EXPECT_EQ(1u, otherScripts->CountInstances(kOtherScript)) << "a tracked object starts nothing again";
            notice(false);
        }
        EXPECT_EQ(0u, entityScripts->CountInstances(kThisScript));
        EXPECT_EQ(0u, otherScripts->CountInstances(kOtherScript));
        EXPECT_TRUE(back->GetTracked().empty());
        StopAndReleaseInstance(restored);
        // An ordinary stop removes the listener, so the next pass starts from none.
        EXPECT_EQ(0u, monitors->Contacts().ListenerCount(kMonitor));
    }

    // A pair count the bytes left cannot hold is no saved node.
    Held tree(Build(kThisScript, kOtherScript));
    // Nothing enters this time, so the pair map is saved empty and its count is the last byte
    // written.
    ASSERT_EQ(S_OK, Activate(tree.node));
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    bytes.back() = 5; // the count of an empty map, now five pairs with no bytes after it
    ScriptNodeInstance* bad = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(MonitorObjectsScriptNode::kTypeId, bad));
    MemoryArchive badReader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad->Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
    // Never bound to a tree, so it is released without the stop that the restored node gets.
    bad->Release();
}

// Needs no fixture: the text comes from a node on the stack, without entities or a run.
TEST(MonitorObjectsNodeTexts, unnamedValuesShowTheirDefaults)
{
    MonitorObjectsScriptNode node;
    RefString text;
    node.GetDisplayText(text);
    // The text ends in a space when the node is not autonomous; the flag's word is put after that
    // space.
    EXPECT_STREQ("[Invalid Monitor] This [Invalid ScriptID] Other [Invalid ScriptID] ", text.CStr());
    node.autonomous = true;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Monitor] This [Invalid ScriptID] Other [Invalid ScriptID] [Autonomous]", text.CStr());
}

} // namespace monitornode_test
