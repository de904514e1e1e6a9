/*
 * Drives RunScriptNode, its ports and its RunScriptInstance through gtest cases. The first cases
 * build these objects directly and check port creation, texts, round trips, stored bytes and pool
 * reuse. The RunScriptNodes fixture then gives an object a script component and activates a node
 * tree for it. Its tests follow runs started on that object, runs asked of another object,
 * results, stops, save and restore, and clock changes. Leaf starts and sent messages land in
 * function-local statics that SetUp and TearDown empty. A request to another object goes out only
 * once RunDueCallbacks advances the timer queue.
 */
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRef.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include <string>

namespace runscriptnode_test {

using nodetest::Held;
using nodetest::Node;

// The hand-written bytes in the stored-form test spell this id out, low word 0x41 first and high
// word 0x03000000 after it, so the two must change together.
constexpr InstanceID kObject = 0x0300000000000041ull;
// The fixture makes no entity for this id, which is what lets it stand for an object on another
// machine. The restore test does make one, to hold the restored component.
constexpr InstanceID kElsewhere = 0x0300000000000042ull;
constexpr std::uint32_t kCalledKey = 0x40;

// Source lines of the leaves in the order they started. LogAndRun is a plain function and can't
// carry state of its own, so the list is a static that outlives a test and has to be cleared in
// SetUp.
std::vector<int>& Started()
{
    static std::vector<int> started;
    return started;
}

// Run function for the leaves of Build: it logs the leaf's line and leaves a plain instance that
// doesn't end by itself. Because the child keeps running, tests can look at it after the port was
// chosen. A description that is no ScriptNode logs -1, which matches neither leaf.
void LogAndRun(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
               ScriptNodeInstance*& instance)
{
    const auto* node = dynamic_cast<const ScriptNode*>(context.GetDescription());
    Started().push_back(node != nullptr ? node->GetSourceLine() : -1);
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

// The fields of a stop message copied out on arrival, so checks on them don't touch the message.
struct SentStop {
    std::uint32_t key;
    std::uint32_t link;
    InstanceID object;
};
std::vector<SentStop>& Sent()
{
    static std::vector<SentStop> sent;
    return sent;
}
// Every message the node hands over, with a watch reference of the test's own beside the one
// the sender takes, so a caller that still releases its reference shows as a count too low.
struct Kept {
    NetMessage* message;
    std::int32_t refsOnArrival;
};
std::vector<Kept>& KeptMessages()
{
    static std::vector<Kept> kept;
    return kept;
}
// Drops both references held per message: the one the sender gave away and the one RecordStop
// added. The pointers are dead after the loop, so the list is cleared at once.
void ReleaseKept()
{
    for (const Kept& kept : KeptMessages()) {
        kept.message->Release(); // the sender's reference
        kept.message->Release(); // the watch
    }
    KeptMessages().clear();
}
// Installed as the message sender. Stop messages also go to Sent, but any message type is kept, so
// requests and run-time messages are found through KeptMessages.
void RecordStop(NetMessage* message, InstanceID object)
{
    if (auto* stop = dynamic_cast<ScriptStopMessage*>(message))
        Sent().push_back({stop->scriptKey, stop->instanceId, object});
    // The count is read before the AddRef below. A sender that hands over its only reference
    // therefore shows 1 here and 2 afterwards; one that still releases its own would leave 1
    // afterwards.
    KeptMessages().push_back({message, message->GetRefCount()});
    message->AddRef();
}

// Checks the defaults first, then changes fields step by step on the same node, so each text
// depends on the settings made above it.
TEST(RunScriptNodeFields, defaultsPortsAndTexts)
{
    RunScriptNode node;
    EXPECT_TRUE(node.persistent);
    EXPECT_FALSE(node.stop);
    EXPECT_FALSE(node.unbindOnDeath);
    EXPECT_EQ(3u, node.queuingType);
    EXPECT_EQ(0u, node.id);
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[L] [Invalid Script]", text.CStr());
    // Both fields change before the text is read again, so the [P] prefix belongs to queuingType 2
    // together with persistent false.
    node.queuingType = 2;
    node.persistent = false;
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] [Invalid Script]", text.CStr());
    // The earlier settings stay in place, which shows that the stop prefix replaces the [P] one
    // and isn't added to it.
    node.stop = true;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Stop] [Invalid Script]", text.CStr());

    // Result ports for 9 and 14, plain ports for 13 and 27, none for 6 among the outputs.
    for (const std::uint32_t type : {9u, 14u}) {
        // Starts at null in each turn, so a port left over from the type before can't satisfy the
        // checks. The created port comes with a reference that the test releases.
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node.CreateTransitionPort(type, port));
        ASSERT_NE(nullptr, dynamic_cast<RunScriptResultPort*>(port)) << type;
        EXPECT_EQ(type, port->GetType());
        port->Release();
    }
    for (const std::uint32_t type : {13u, 27u}) {
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node.CreateTransitionPort(type, port));
        ASSERT_NE(nullptr, port) << type;
        EXPECT_EQ(nullptr, dynamic_cast<RunScriptResultPort*>(port));
        EXPECT_EQ(type, port->GetType());
        port->Release();
    }
    ScriptPort* none = nullptr;
    // Type 6 succeeds without making a port. A caller has to test the pointer as well as the
    // return value.
    EXPECT_TRUE(node.CreateTransitionPort(6, none));
    EXPECT_EQ(nullptr, none);
    ScriptPort* parameter = nullptr;
    EXPECT_TRUE(node.CreateTargetPort(1, parameter));
    ASSERT_NE(nullptr, dynamic_cast<RunScriptParameterPort*>(parameter));
    EXPECT_EQ("[Please specify the parameter name.]", parameter->GetDisplayText());
    parameter->Release();
    ScriptPort* target = nullptr;
    EXPECT_TRUE(node.CreateTargetPort(6, target));
    ASSERT_NE(nullptr, target);
    target->Release();
    ScriptPort* wrong = nullptr;
    // Unlike output type 6 above, a type from the wrong side fails outright instead of succeeding
    // with null.
    EXPECT_FALSE(node.CreateTargetPort(14, wrong)) << "14 is an output";

    RunScriptResultPort empty;
    EXPECT_EQ("[Please specify a value]", empty.GetDisplayText());
}

// Sends the result list through a property value and then through text, each time into a fresh
// port, so nothing can be left over from the source.
TEST(RunScriptResults, theResultsAreProperty139AndTheirTextNamesEachResultAsAnItem)
{
    proptest::PropertyTestWorld world;
    // The enum has names for 1 and 2, the same two values the port holds below.
    nodetest::PutEnumNames(world, RunScriptNode::kResultEnum, 0x23000800u, {{1, "Success"}, {2, "Failure"}});
    MasterProperty* table = MasterProperty::Get();
    table->AddDefinition(proptest::MakeDefinition(RunScriptResultPort::kResultsProperty, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(RunScriptResultPort::kResultElementProperty, PropertyType::Enum));

    RunScriptResultPort port;
    // Added as 2, then 1, against numeric order: finding 2 at index 0 after a round trip shows
    // that the order is kept and not sorted.
    port.results.Add(2);
    port.results.Add(1);
    PropertyValue value;
    ASSERT_TRUE(port.GetPropertyValue(RunScriptResultPort::kResultsProperty, value));
    std::uint32_t count = 0;
    ASSERT_TRUE(value.GetArraySize(count));
    ASSERT_EQ(2u, count);
    PropertyValue first;
    ASSERT_TRUE(value.GetArrayElement(0, first));
    // The array and its elements have separate property ids, so the element must carry the element
    // id and not that of the array.
    EXPECT_EQ(static_cast<PropertyID>(RunScriptResultPort::kResultElementProperty), first.GetPropertyID());
    RunScriptResultPort set;
    ASSERT_TRUE(set.SetPropertyValue(RunScriptResultPort::kResultsProperty, value));
    ASSERT_EQ(2u, set.results.Count());
    EXPECT_EQ(2u, set.results[0]);
    Buffer<std::uint32_t> exposed;
    set.AddExposedIds(exposed);
    EXPECT_TRUE(exposed.Contains(RunScriptResultPort::kResultsProperty));

    PFileNode* root = PFileNode::Create();
    ASSERT_TRUE(WriteFieldsToText(&port, port.GetDescription(), root));
    RunScriptResultPort fromText;
    ReadFieldsFromText(&fromText, fromText.GetDescription(), root);
    // The text tree is released before the checks, so the port has to hold the values itself by
    // then.
    root->Release();
    ASSERT_EQ(2u, fromText.results.Count());
    EXPECT_EQ(2u, fromText.results[0]);
    EXPECT_EQ(1u, fromText.results[1]);
}

// Uses instances with an empty context, since SerializeEntries is tested here without a tree, a
// host or an entity.
TEST(RunScriptEntries, theStoredFormComesBackAndDamagedCountsAndHandlesAreRefused)
{
    proptest::PropertyTestWorld world;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kObject, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, nullptr);
    auto* written = new RunScriptInstance(run, context);
    written->Start({});
    MemoryArchive writer;
    writer.InitForWrite();
    written->SerializeEntries(writer);
    EXPECT_EQ(S_OK, writer.GetError());
    written->Release();

    // Two entries by hand: id words, link, flag, time, handle byte.
    std::vector<std::uint8_t> bytes{2, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // One entry is 18 bytes, little-endian: 8 for the object id, 4 for link 7, 1 for the flag,
        // 4 for the float 1.0 (0x3F800000) and 1 for the handle. With the four count bytes, two
        // entries make 40 bytes.
        const std::uint8_t entry[] = {0x41, 0, 0, 0, 0, 0, 0, 3, 7, 0, 0, 0, 1, 0, 0, 0x80, 0x3F, 1};
        bytes.insert(bytes.end(), std::begin(entry), std::end(entry));
    }
    auto* read = new RunScriptInstance(run, context);
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->SerializeEntries(reader);
    EXPECT_EQ(S_OK, reader.GetError());
    ASSERT_EQ(2u, read->GetEntries().size());
    // The second entry is checked rather than the first, because it only reads correctly if the
    // first consumed exactly 18 bytes.
    EXPECT_EQ(kObject, read->GetEntries()[1].object);
    EXPECT_EQ(7u, read->GetEntries()[1].link);
    EXPECT_TRUE(read->GetEntries()[1].flag);
    EXPECT_FLOAT_EQ(1.0f, read->GetEntries()[1].time);
    EXPECT_TRUE(read->GetEntries()[1].HasHandle()) << "handle byte 1: the run was still waiting to start";

    // A count far beyond the bytes is refused before the list grows.
    const std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // The count reads as 0x7FFFFFFF, over two billion entries, while three bytes follow it.
    // Growing the list first would ask for that much memory before the read could fail.
    MemoryArchive hugeReader(BufferSlice(huge.data(), static_cast<std::uint32_t>(huge.size())));
    read->SerializeEntries(hugeReader);
    EXPECT_EQ(E_FAIL, hugeReader.GetError());
    EXPECT_EQ(2u, read->GetEntries().size()) << "nothing of the old list was thrown away for it";

    // A handle byte other than 0 or 1.
    bytes.back() = 2;
    // The changed byte is the handle of the second entry, so everything before it is well formed
    // and the failure comes from that byte alone.
    MemoryArchive badHandle(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->SerializeEntries(badHandle);
    EXPECT_EQ(E_FAIL, badHandle.GetError());
    read->Release();
}

// Follows the pool through a single reuse, a growth and a full reuse. Block counts are compared
// with values read during the test, because the pool is shared and earlier tests may already have
// grown it.
TEST(RunScriptInstancePool, releasedInstancesAreReusedAndThePoolGrowsByWholeBlocks)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kObject, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, nullptr);
    auto* first = new RunScriptInstance(run, context);
    const std::uint32_t blocks = RunScriptInstance::PoolBlocks();
    EXPECT_GE(blocks, 1u);
    // Kept as a bare address, since the object is gone after the Release and only the place it
    // occupied is compared.
    void* const address = first;
    first->Release();
    auto* again = new RunScriptInstance(run, context);
    EXPECT_EQ(address, static_cast<void*>(again)) << "the last one released is handed out first";

    // A block's worth more stays within one further block.
    std::vector<RunScriptInstance*> many;
    // With the instance in again still alive, this makes kPoolBlock + 1 live ones here. A pool
    // that had one block must go to two, while a pool with free room from earlier need not grow,
    // hence an upper and a lower bound.
    for (std::uint32_t i = 0; i < RunScriptInstance::kPoolBlock; ++i)
        many.push_back(new RunScriptInstance(run, context));
    EXPECT_LE(RunScriptInstance::PoolBlocks(), blocks + 1);
    EXPECT_GE(RunScriptInstance::PoolBlocks(), blocks);
    for (RunScriptInstance* instance : many)
        instance->Release();
    again->Release();
    const std::uint32_t settled = RunScriptInstance::PoolBlocks();
    // The old pointers in the vector are dead after the releases and are overwritten here. The
    // pool has at least kPoolBlock free places now, so no new block is needed.
    for (std::uint32_t i = 0; i < RunScriptInstance::kPoolBlock; ++i)
        many[i] = new RunScriptInstance(run, context);
    EXPECT_EQ(settled, RunScriptInstance::PoolBlocks()) << "released instances are taken before the pool grows";
    for (RunScriptInstance* instance : many)
        instance->Release();
}

// An object whose script component holds the called script (one node that runs until
// stopped), running the run-script node as its own script.
class RunScriptNodes : public testing::Test {
protected:
    // The registrations, the runtime and the timer queue are in place before a script is built or
    // activated, since activation goes through them.
    void SetUp() override
    {
        Started().clear();
        Sent().clear();
        SetRunScriptMessageSender(&RecordStop);
        nodetest::RegisterTestNodeType();
        RegisterScriptRunScriptNodeTypes();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        entity = containers.Make(kObject);
        ASSERT_NE(nullptr, entity);
        scripts = new ScriptComponent();
        ASSERT_TRUE(entity->AttachComponent(scripts));
        auto* table = new MergedScriptTable();
        auto* called = new ScriptTreeNode();
        called->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kCalledKey, {called}, PropertyCollection());
        scripts->SetScriptTable(table);
        // The component keeps the table, so the reference from new is dropped. Later code reaches
        // the table through GetScriptTable.
        table->Release();
        scripts->MarkConstructed(entity);
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
    }
    // The instance stops first, while the component, the timer queue and the sender still exist: a
    // stop may end a run, cancel a callback or send a message. The kept messages go after the
    // sender is removed, so none can be added behind them.
    void TearDown() override
    {
        // Also reached when a test has stopped the instance already, or when activation left it
        // null.
        nodetest::StopHeld(instance);
        scripts->OnEntityDestruction(nullptr, 0);
        entity->DetachComponent(ScriptComponent::kComponentType);
        scripts->Release();
        DestroyScriptTimerQueue();
        SetRunScriptMessageSender(nullptr);
        ReleaseKept();
        ResetScriptTypeRegistries();
    }
    // A run-script node of the called key; a result port answering 0 (leaf line 1) and the
    // default port (leaf line 2).
    ScriptTreeNode* Build(bool persistent = true)
    {
        auto* node = new RunScriptNode();
        node->id = kCalledKey;
        node->persistent = persistent;
        ScriptTreeNode* tree = Node(node);
        ScriptPort* result = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(kRunScriptResultPort, result));
        dynamic_cast<RunScriptResultPort*>(result)->results.Add(0);
        EXPECT_TRUE(tree->AddChildPort(kRunScriptResultPort, result, {nodetest::Leaf(1, &LogAndRun)}));
        ScriptPort* fallback = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(kRunScriptDefaultPort, fallback));
        EXPECT_TRUE(tree->AddChildPort(kRunScriptDefaultPort, fallback, {nodetest::Leaf(2, &LogAndRun)}));
        return tree;
    }
    // Leaves the new instance in the member, or null when the node was done during activation, so
    // S_OK alone doesn't mean there is an instance.
    HRESULT Activate(ScriptTreeNode* tree) { return nodetest::ActivateTree(tree, &host, run, instance); }
    // The script timer queue reaches every callback asked for so far.
    static void RunDueCallbacks() { GetScriptTimerQueue()->Advance(1.0e6); }
    // A run-script node of the called key whose target port names an object on another machine.
    static ScriptTreeNode* BuildForElsewhere(bool persistent = true)
    {
        auto* node = new RunScriptNode();
        node->id = kCalledKey;
        node->persistent = persistent;
        ScriptTreeNode* tree = Node(node);
        EXPECT_TRUE(tree->AddTargetPort(new scriptruntime_test::TargetPort(kRunScriptTargetPort, {kElsewhere})));
        return tree;
    }
    // Null both when there is no instance and when it has another type, so one check against null
    // covers the two cases.
    RunScriptInstance* Runner() const { return dynamic_cast<RunScriptInstance*>(instance); }

    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    // The fixture keeps the reference from new until TearDown. That lets a test detach the
    // component and attach it again without losing it.
    ScriptComponent* scripts = nullptr;
    scriptruntime_test::RecordingHost host;
    ScriptRunContext::Holder run;
    // Whatever is stored here gets stopped in TearDown, so a test that makes an instance of its
    // own can hand it over by assigning it.
    ScriptNodeInstance* instance = nullptr;
};

// The basic local case: activation starts the called script at once, with no trip through the
// timer queue, and the entry records where it runs.
TEST_F(RunScriptNodes, aPersistentNodeRunsTheScriptOnItsObjectAndStopsItWhenItStops)
{
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    ASSERT_EQ(1u, Runner()->GetEntries().size());
    EXPECT_EQ(kObject, Runner()->GetEntries()[0].object);
    EXPECT_NE(0xFFFFFFFFu, Runner()->GetEntries()[0].link) << "the run's instance id is its link";
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey));
    nodetest::StopHeld(instance);
    EXPECT_EQ(0u, scripts->CountInstances(kCalledKey)) << "a bound run stops with the node";
    EXPECT_TRUE(Sent().empty()) << "the object is here: no message";
}

// The report hook is a lambda without captures, so it needs a list it can reach without state.
std::vector<std::string>& RunScriptTraces()
{
    static std::vector<std::string> traces;
    return traces;
}

TEST_F(RunScriptNodes, withScriptDebuggingOnAnActivationTracesTheScriptItRuns)
{
    RunScriptTraces().clear();
    SetScriptNodeReportHook([](const char* text) { RunScriptTraces().push_back(text); });
    SetScriptDebugEnabled(true);
    Held tree(Build());
    EXPECT_EQ(S_OK, Activate(tree.node));
    // Debugging and the hook are switched off before the assertion below, as a failed ASSERT
    // returns from the test and would leave them on for later ones.
    SetScriptDebugEnabled(false);
    SetScriptNodeReportHook(nullptr);
    // The script-key enumeration is not in this world's data: its name is empty.
    ASSERT_FALSE(RunScriptTraces().empty());
    EXPECT_EQ("Activated. (ID=)", RunScriptTraces().front());
}

// Ends the called script with result 0 and then feeds results to the node by hand, so the choice
// of a port and the end of the run can be told apart.
TEST_F(RunScriptNodes, theRunsEndChoosesTheResultPortAndEndsTheNodeWithItsChildren)
{
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    const std::uint32_t link = Runner()->GetEntries()[0].link;
    // The last argument is the result the run ends with. Result 0 starts leaf 1; the done count
    // then reaches 1 of 1 entries, and that end starts leaf 2.
    scripts->StopScriptInstances(kCalledKey, static_cast<std::int32_t>(link), 0);
    // The result port answering 0 runs, and the default port as the end of the one run.
    EXPECT_EQ((std::vector<int>{1, 2}), Started());
    EXPECT_EQ(1u, Runner()->GetDoneCount());
    EXPECT_FALSE(instance->IsStopped()) << "its children still run";

    // The same result keeps the running port; another one without a port takes the default.
    Runner()->ChooseResultPort(0);
    EXPECT_EQ(2u, Started().size());
    // No port lists 5, so the default port's leaf starts once more, although the same leaf is
    // already running as the node's end.
    Runner()->ChooseResultPort(5);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), Started());
}

// The object is here, so the script starts during activation and a node that doesn't bind it has
// no reason to stay.
TEST_F(RunScriptNodes, aNodeThatIsNotPersistentIsDoneOnceItHasAsked)
{
    Held tree(Build(false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance) << "nothing waits for the run";
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey)) << "the run goes on unbound";
}

TEST_F(RunScriptNodes, remoteResultsReachOnlyAPersistentNodeWithOneRun)
{
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    // Compare with a real end, which logs {1, 2}: a remote result alone picks the result port and
    // leaves the done count as it was, so the default leaf doesn't start.
    EXPECT_TRUE(Runner()->OnRemoteRunResult(0));
    EXPECT_EQ((std::vector<int>{1}), Started());
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey)) << "a result is no end";
}

// Makes the object's scripts unreachable after the start, so that stopping the node has to take
// the message path instead of calling the component.
TEST_F(RunScriptNodes, aStopForABoundRunOnAnotherMachineTravelsAsAMessage)
{
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    // The object's scripts are no longer reachable here while its run is bound.
    const std::uint32_t link = Runner()->GetEntries()[0].link;
    entity->DetachComponent(ScriptComponent::kComponentType);
    nodetest::StopHeld(instance);
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(kCalledKey, Sent()[0].key);
    EXPECT_EQ(link, Sent()[0].link);
    EXPECT_EQ(kObject, Sent()[0].object);
    ASSERT_EQ(1u, KeptMessages().size());
    EXPECT_EQ(1, KeptMessages()[0].refsOnArrival) << "the node hands over its only reference";
    EXPECT_EQ(2, KeptMessages()[0].message->GetRefCount()) << "the node released a reference it gave away";
    // Puts the component back because TearDown expects it to be attached.
    ASSERT_TRUE(entity->AttachComponent(scripts));
}

TEST_F(RunScriptNodes, aTargetOnAnotherMachineGetsTheRunAsARequestWhenTheTimerQueueCallsBack)
{
    Held tree(BuildForElsewhere());
    // The counter isn't reset between tests, so the value before activation is taken and compared
    // with one more.
    const std::uint32_t requestsBefore = GetRunScriptNodeCounts().requestsSent;
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    ASSERT_EQ(1u, Runner()->GetEntries().size());
    EXPECT_TRUE(Runner()->GetEntries()[0].HasHandle()) << "the run waits for its callback";
    EXPECT_TRUE(KeptMessages().empty()) << "nothing is asked of the other object yet";
    // Turns the waiting entry into a sent request. The entry itself stays, without its handle,
    // because the node is persistent.
    RunDueCallbacks();
    EXPECT_FALSE(Runner()->GetEntries()[0].HasHandle());
    EXPECT_EQ(0u, scripts->CountInstances(kCalledKey)) << "nothing runs here";
    ASSERT_EQ(1u, KeptMessages().size());
    const auto* request = dynamic_cast<RunScriptNodeRequest*>(KeptMessages()[0].message);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(kElsewhere, request->targetObject);
    EXPECT_EQ(kObject, request->sourceObject);
    EXPECT_EQ(kCalledKey, request->node.id);
    EXPECT_TRUE(request->node.persistent);
    EXPECT_EQ(1, KeptMessages()[0].refsOnArrival) << "the node hands over its only reference";
    EXPECT_EQ(2, request->GetRefCount()) << "the node released a reference it gave away";
    EXPECT_EQ(requestsBefore + 1, GetRunScriptNodeCounts().requestsSent);
    ASSERT_NE(nullptr, Runner()) << "a persistent node waits for the remote run's end";
    ASSERT_EQ(1u, Runner()->GetEntries().size());
    EXPECT_EQ(kElsewhere, Runner()->GetEntries()[0].object);
    EXPECT_EQ(Runner()->id, request->key.first) << "the run's end comes back under the instance's key";
    EXPECT_EQ(Runner()->idWord, request->key.second);
}

// A waiting run has been promised but not requested, so stopping has to remove the callback and
// must not send a stop message for it. This is tried with two stop reasons.
TEST_F(RunScriptNodes, aNodeStoppedBeforeItsCallbackCancelsTheWaitingRunAndAsksNothing)
{
    for (const std::uint32_t reason : {1u, 2u}) {
        SCOPED_TRACE(reason);
        Held tree(BuildForElsewhere());
        ASSERT_EQ(S_OK, Activate(tree.node));
        ASSERT_NE(nullptr, Runner());
        // Taken while the callback is queued, so the count has to fall by exactly one when it is
        // cancelled.
        const std::uint32_t queued = GetScriptTimerQueue()->QueuedCount();
        EXPECT_GE(queued, 1u);
        std::int32_t result = 0;
        instance->Stop(&result, reason);
        EXPECT_EQ(queued - 1, GetScriptTimerQueue()->QueuedCount()) << "the callback is cancelled";
        EXPECT_FALSE(Runner()->GetEntries()[0].HasHandle());
        // Advancing the queue afterwards shows that the cancelled callback really doesn't fire.
        RunDueCallbacks();
        EXPECT_TRUE(KeptMessages().empty()) << "no request and no stop for a run never asked for";
        // Lets go of this turn's instance before the next activation overwrites the member.
        nodetest::StopHeld(instance);
    }
}

// Unlike a local target, where a non-persistent node leaves no instance, a remote target makes it
// wait for the callback and end only after that.
TEST_F(RunScriptNodes, aNodeThatDoesNotKeepItsRunsEndsOnceItsWaitingRunIsAskedFor)
{
    Held tree(BuildForElsewhere(false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner()) << "it waits for its callback";
    // The saved form marks the entry as waiting.
    MemoryArchive writer;
    writer.InitForWrite();
    Runner()->SerializeEntries(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // Four count bytes and one 18-byte entry give 22 bytes, so the handle byte of the single entry
    // is the last one, at index 21.
    ASSERT_EQ(4u + 18u, written.GetLength());
    EXPECT_EQ(1u, written.GetData()[written.GetLength() - 1]) << "the handle byte";
    RunDueCallbacks();
    EXPECT_EQ(1u, KeptMessages().size()) << "the request went out";
    EXPECT_TRUE(instance->IsStopped()) << "nothing more to wait for";
}

// Saves a node between activation and callback, then reads it into a new instance. The handle
// can't be saved as such, only the fact that one was waiting, so the restored node has to queue a
// callback of its own.
TEST_F(RunScriptNodes, aRestoredNodeKeepsItsEntriesAndAsksAgainForTheRunThatWasStillWaiting)
{
    Held tree(BuildForElsewhere());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    // The saved node goes without asking anything of the other object.
    std::int32_t result = 0;
    // Stopping the saved node cancels its callback. Otherwise it could send a request too, and the
    // single message counted below wouldn't prove that the restored node sent it.
    instance->Stop(&result, ScriptNodeInstance::kReasonKeepChanges);
    nodetest::StopHeld(instance);
    ASSERT_TRUE(KeptMessages().empty());

    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(RunScriptNode::kTypeId, restored));
    auto* back = dynamic_cast<RunScriptInstance*>(restored);
    ASSERT_NE(nullptr, back) << "saved state comes back into the node's own instance";
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(1u, back->GetEntries().size());
    EXPECT_EQ(kElsewhere, back->GetEntries()[0].object);
    EXPECT_EQ(0u, back->GetDoneCount());
    // The restored instance was made from its type id alone and knows no tree. It is bound after
    // its state has been read, and the queue is advanced after that.
    ASSERT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    RunDueCallbacks();
    ASSERT_EQ(1u, KeptMessages().size()) << "the waiting run is asked for after the restore";
    EXPECT_NE(nullptr, dynamic_cast<RunScriptNodeRequest*>(KeptMessages()[0].message));
    // From here on TearDown stops the restored instance.
    instance = restored;

    // A done count beyond the entries is refused.
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> damaged(written.GetData(), written.GetData() + written.GetLength());
    // The done count is the last four bytes, low byte first. Changing 0 to 2 claims two finished
    // runs where there is one entry.
    damaged[damaged.size() - 4] = 2;
    ScriptNodeInstance* refused = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(RunScriptNode::kTypeId, refused));
    MemoryArchive damagedReader(BufferSlice(damaged.data(), static_cast<std::uint32_t>(damaged.size())));
    refused->Serialize(damagedReader);
    EXPECT_EQ(E_FAIL, damagedReader.GetError());
    // This instance was never bound or activated, so releasing it is enough.
    refused->Release();
}

// The run-script node of a saved and restored script: once the restored script is bound again,
// the children its result port and its end started are back in their groups, so a later result
// that takes another port stops the result port's child and keeps the end's.
TEST_F(RunScriptNodes, aRestoredScriptsNodeStopsTheRestoredChildrenOfItsResultPortWhenAnotherIsChosen)
{
    constexpr std::uint32_t kOuterKey = 0x41;
    // The outer script goes into the same table as the called one, under a key of its own, so the
    // restored component can find both through that table.
    scripts->GetScriptTable()->SetOwnScript(kOuterKey, {Build()}, PropertyCollection());
    RunningScript* outer = nullptr;
    ASSERT_EQ(S_OK, scripts->StartScriptInstance(kOuterKey, ScriptRunParams(), nullptr, &outer));
    // Tries the first four node numbers, which covers the three nodes of the outer script: the
    // run-script node and its two leaves. The cast skips the leaves.
    auto findRunner = [](ScriptComponent& component) -> RunScriptInstance* {
        for (std::uint32_t number = 0; number < 4; ++number)
            if (auto* found = dynamic_cast<RunScriptInstance*>(component.FindNodeInstance(number, kOuterKey)))
                return found;
        return nullptr;
    };
    RunScriptInstance* node = findRunner(*scripts);
    ASSERT_NE(nullptr, node);
    const std::uint32_t link = node->GetEntries()[0].link;
    scripts->StopScriptInstances(kCalledKey, static_cast<std::int32_t>(link), 0);
    ASSERT_EQ((std::vector<int>{1, 2}), Started()) << "result port 0, then the default port as the end";
    ASSERT_EQ(2u, node->ChildCount());

    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    // Saved while both leaves are running, and before the outer script is stopped below, so the
    // archive contains the two children.
    scripts->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    // The link -1 names no particular run, so the outer script is stopped without looking up its
    // instance id.
    scripts->StopScriptInstances(kOuterKey, -1, 0);
    outer->Release();

    WorldEntity* other = containers.Make(kElsewhere);
    ASSERT_NE(nullptr, other);
    auto* restored = new ScriptComponent();
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The archive holds running state, not the script trees. The table is set before the
    // construction call, which has to match the restored nodes with their trees.
    restored->SetScriptTable(scripts->GetScriptTable());
    ASSERT_TRUE(other->AttachComponent(restored));
    EntityConstructionRequest request;
    request.constructionMode = kRestoredArchive;
    HRESULT constructed = E_FAIL;
    restored->OnEntityConstruction(constructed, other, request);
    ASSERT_EQ(S_OK, constructed);
    RunScriptInstance* back = findRunner(*restored);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2u, back->ChildCount());
    // Held here: a stopped child is let go by its parent.
    const ScriptRef<ScriptNodeInstance> resultChild(back->ChildAt(0));
    const ScriptRef<ScriptNodeInstance> endChild(back->ChildAt(1));
    ASSERT_FALSE(resultChild->IsStopped());

    // Forgets the starts from before the save, so what follows shows only what the restored node
    // does.
    Started().clear();
    EXPECT_TRUE(back->OnRemoteRunResult(0));
    EXPECT_TRUE(Started().empty()) << "the restored result port is still the current one";
    // No port lists 5, so the choice moves from the result port to the default: leaf 1 stops and a
    // new leaf 2 starts. The end's own leaf 2 is in another group and stays.
    EXPECT_TRUE(back->OnRemoteRunResult(5));
    EXPECT_TRUE(resultChild->IsStopped()) << "the result port's restored child stops for the default port";
    EXPECT_FALSE(endChild->IsStopped()) << "the end's child is not the result's";
    EXPECT_EQ((std::vector<int>{2}), Started());

    // TearDown only knows the fixture's component, so this one goes through the same destruction,
    // detach and release here.
    restored->OnEntityDestruction(nullptr, 0);
    other->DetachComponent(ScriptComponent::kComponentType);
    restored->Release();
}

// The script clock of the test: set by hand.
class HandClock final : public ScriptGameClock {
public:
    double GetCurrentTime() const override { return now; }
    double now = 10.0;
};

// Follows one remote run through three cases: clocks in step, clocks apart, and a change of
// intensity. The run is requested first, and its link is then supplied by hand as 9.
TEST_F(RunScriptNodes, aLinkedRunElsewhereIsBroughtToTheNodesClockByARunTimeMessage)
{
    HandClock clock;
    SetScriptGameClocks(&clock, &clock);
    Held tree(BuildForElsewhere());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    RunDueCallbacks();
    // Picks out the run-time messages, because the request for the run is in the same list and
    // would upset a plain count.
    const auto sentTimes = [] {
        std::vector<const ScriptRunTimeMessage*> times;
        for (const Kept& kept : KeptMessages())
            if (auto* time = dynamic_cast<const ScriptRunTimeMessage*>(kept.message)) times.push_back(time);
        return times;
    };

    // The link arrives while the clocks agree: kept, nothing sent.
    Runner()->UpdateEntryTime(kElsewhere, 9, true);
    EXPECT_EQ(9u, Runner()->GetEntries()[0].link);
    EXPECT_TRUE(Runner()->GetEntries()[0].flag);
    EXPECT_TRUE(sentTimes().empty());

    // Drifted: the run elsewhere is told the node's time.
    clock.now = 12.5;
    // The clock moved from 10.0 to 12.5 since the link arrived, so this update finds a difference
    // and sends 12.5.
    Runner()->UpdateEntryTime(kElsewhere, 9, false);
    ASSERT_EQ(1u, sentTimes().size());
    EXPECT_EQ(kCalledKey, sentTimes()[0]->scriptKey);
    EXPECT_EQ(9u, sentTimes()[0]->linkKey);
    EXPECT_FLOAT_EQ(12.5f, sentTimes()[0]->time);

    // A change of intensity sends the time again, drift or not.
    Runner()->PropagateIntensity();
    EXPECT_EQ(2u, sentTimes().size());
    // The node is stopped while the clock still exists, and the clock is then unregistered because
    // it is a local of this test.
    nodetest::StopHeld(instance);
    SetScriptGameClocks(nullptr, nullptr);
}

// The local counterpart of the message case: the run is in a component that can be reached, so its
// start time is changed directly.
TEST_F(RunScriptNodes, aLinkedRunHereIsBroughtToTheNodesClockThroughItsScriptComponent)
{
    HandClock clock;
    SetScriptGameClocks(&clock, &clock);
    Held tree(Build());
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Runner());
    const std::uint32_t link = Runner()->GetEntries()[0].link;
    RunningScript* called = scripts->FindRun(kCalledKey, link);
    ASSERT_NE(nullptr, called);
    // Moves time on from 10.0 after the run has started, so the update has a difference to carry
    // over and 20.0 must come from it.
    clock.now = 20.0;
    Runner()->UpdateEntryTime(kObject, link, false);
    EXPECT_DOUBLE_EQ(20.0, called->GetContext()->GetParams().startTime);
    nodetest::StopHeld(instance);
    SetScriptGameClocks(nullptr, nullptr);
}

} // namespace runscriptnode_test
