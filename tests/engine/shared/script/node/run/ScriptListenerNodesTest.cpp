/*
 * Checks how script events travel from a sending object to the listeners of entities whose monitor
 * it is in. A started listener gives its entity a listener set, and an object entering the monitor
 * gets a link set naming that entity; an event walks the links, then the listeners, and runs their
 * children. The fixture plays both ends: it starts listener scripts on one entity, reports the
 * source entering or leaving, and sends events from it, while the leaf records what was heard.
 * Both sets have to go with their last member, also after a restore or a change made during a
 * dispatch.
 */
#include "engine/shared/script/node/run/ScriptListenerNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "net/message/MessageDispatcher.h"

namespace listenernodes_test {

using nodetest::Held;
using nodetest::Node;

constexpr InstanceID kListening = 0x0300000000000081ull;
constexpr InstanceID kSource = 0x0300000000000082ull;
constexpr std::uint32_t kMonitor = 9;
constexpr std::uint32_t kEvent = 0x33;
// Id of the first script Listen starts. Each further one adds the number of runs so far, so a
// second call starts 0x41, and tests stop a particular listener by that id.
constexpr std::uint32_t kListeningScript = 0x40;

struct Heard {
    float intensity;
    InstanceID sender;
};
// Static because the leaf is a plain function without access to the fixture. SetUp empties it, so
// nothing heard in an earlier test counts in the next.
std::vector<Heard>& Heards()
{
    static std::vector<Heard> heard;
    return heard;
}

// Run inside a listener's child: what the test wants done while the event is dispatched.
void (*g_duringEvent)() = nullptr;

// Body of the listener's leaf. It notes the run's intensity and the sender found in the run's
// parameters, then leaves no instance behind, so the child is over as soon as it has been
// recorded.
void Hear(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
          ScriptNodeInstance*& instance)
{
    PropertyValue sender;
    std::uint64_t id = 0;
    // The id stays 0 when the parameters hold no sender, so an event without one is still
    // recorded.
    if (run->GetParams().properties.Get(ListenerEventScriptNode::kSenderProperty, sender)) sender.GetInstanceID(id);
    Heards().push_back({run->GetIntensity(), id});
    // Called after the recording, so the event counts as heard even when the hook stops the
    // listener it is running in.
    if (g_duringEvent != nullptr) g_duringEvent();
    instance = nullptr;
    (void)context;
    result = S_OK;
}

// Public: a listener's child reaches the fixture while an event is being dispatched.
class ListenerNodes : public testing::Test {
public:
    void SetUp() override
    {
        Heards().clear();
        // The sender property is added just when the table lacks it, so an existing definition is
        // not added twice.
        if (MasterProperty::Get()->FindDefinition(ListenerEventScriptNode::kSenderProperty) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(ListenerEventScriptNode::kSenderProperty, PropertyType::InstanceID));
        nodetest::RegisterTestNodeType();
        RegisterScriptListenerNodeTypes();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        listening = containers.Make(kListening);
        source = containers.Make(kSource);
        ASSERT_NE(nullptr, listening);
        ASSERT_NE(nullptr, source);
        monitors = new MonitorComponent();
        ASSERT_TRUE(listening->AttachComponent(monitors));
        // Registers the monitor under the name the listener nodes ask for. The key looked up on
        // the next line is what SourceEnters later reports contacts with.
        monitors->AddMonitorRecord({MonitorID::Make(kListening, 1), kMonitor, true});
        ASSERT_TRUE(monitors->FindMonitorKey(kMonitor, monitorKey));
        // The fixture keeps the reference from the new, as it does for the monitors, because the
        // tests go on calling the component directly. TearDown releases it after detaching.
        scripts = new ScriptComponent();
        ASSERT_TRUE(listening->AttachComponent(scripts));
    }
    void TearDown() override
    {
        nodetest::StopHeld(eventInstance);
        // These references came from StartScriptInstance through its out parameter. A test that
        // releases them earlier has to clear the list, or they would be released twice here.
        for (RunningScript* run : runs)
            run->Release();
        // Ends the scripts while the entity and its monitors are still there, since a stopping
        // listener has to take itself out of the sets on both entities. Detaching and the final
        // release follow.
        scripts->OnEntityDestruction(nullptr, 0);
        listening->DetachComponent(ScriptComponent::kComponentType);
        scripts->Release();
        listening->DetachComponent(MonitorComponent::kComponentType);
        monitors->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // The listening entity runs a script whose root is a listener of the event with one leaf
    // that records what it heard.
    // Nested, the listener runs under a collection root.
    void Listen(std::uint32_t event = kEvent, bool nested = false)
    {
        // Starts one more listener script on the listening entity. The node is given the monitor's
        // name and the event id, the two values that decide what it hears.
        auto* node = new ListenerScriptNode();
        node->monitorName = kMonitor;
        node->listenerEvent = event;
        ScriptTreeNode* root = Node(node);
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
        ASSERT_TRUE(root->AddChildPort(kScriptPortFlow, port, {nodetest::Leaf(1, &Hear)}));
        // The collection becomes the root and the listener its child, so the listener starts and
        // stops through another node instead of directly with the script.
        if (nested) {
            ScriptTreeNode* listener = root;
            root = Node(new CollectionScriptNode());
            nodetest::AddPort(root, {listener});
        }
        auto* table = new MergedScriptTable();
        // Each call installs a fresh table that holds just the new script. The run started from an
        // earlier table carries on, which the tests with two listeners depend on.
        table->SetOwnScript(kListeningScript + static_cast<std::uint32_t>(runs.size()), {root}, PropertyCollection());
        scripts->SetScriptTable(table);
        table->Release();
        // Comes before the start, so that the component counts as belonging to a finished entity
        // when its script is launched.
        scripts->MarkConstructed(listening);
        RunningScript* run = nullptr;
        ASSERT_EQ(S_OK, scripts->StartScriptInstance(kListeningScript + static_cast<std::uint32_t>(runs.size()),
                                                     ScriptRunParams(), nullptr, &run));
        // Comes last because the script id is worked out from the size of this list, once for the
        // table and once for the start; both have to give the same number.
        runs.push_back(run);
    }
    void SourceEnters(bool entered = true)
    {
        // Reports the contact straight to the monitor component, with no physics involved. The
        // sequence number grows with each call, so a later enter or leave is never older than the
        // one before it.
        monitors->Contacts().OnMonitorEvent(entered, monitorKey, kMonitor, nullptr, 0,
                                            WorldObjectRef(nullptr, kWotMobileEntity, kSource), ++sequence);
    }
    // The source's script sends the event at the intensity.
    HRESULT Send(float intensity, std::uint32_t event = kEvent)
    {
        // Builds a throwaway tree with one event node and runs it on the source, so the source is
        // the sender. The result is that of the activation: S_OK says the node ran, not that
        // anyone heard it.
        auto* node = new ListenerEventScriptNode();
        node->listenerEvent = event;
        Held tree(Node(node));
        ScriptRunParams params;
        params.intensity = intensity;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, kSource, params);
        return nodetest::ActivateTree(tree.node, &host, run, eventInstance);
    }

    entitytest::ContainerWorld containers;
    WorldEntity* listening = nullptr;
    WorldEntity* source = nullptr;
    MonitorComponent* monitors = nullptr;
    MonitorID monitorKey;
    ScriptComponent* scripts = nullptr;
    std::vector<RunningScript*> runs;
    scriptruntime_test::RecordingHost host;
    ScriptNodeInstance* eventInstance = nullptr;
    std::uint32_t sequence = 0;
};

TEST_F(ListenerNodes, anEventFromAnObjectInTheMonitorRunsTheListenersChildAtFullIntensity)
{
    // An ASSERT that fails inside Listen returns from Listen alone; the wrapper makes the test
    // stop as well instead of going on with a null run.
    ASSERT_NO_FATAL_FAILURE(Listen());
    EXPECT_NE(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
    SourceEnters();
    ASSERT_NE(nullptr, source->GetComponent(EntityLinkSet::kComponentType)) << "the source knows its listener";

    // Both silent sends still return S_OK, so the empty list is the proof that nothing arrived:
    // the first fails on its intensity, the second on its event id.
    EXPECT_EQ(S_OK, Send(0.0001f));
    EXPECT_TRUE(Heards().empty()) << "a run this faint sends nothing";
    EXPECT_EQ(S_OK, Send(0.5f, kEvent + 1));
    EXPECT_TRUE(Heards().empty()) << "another event id";
    EXPECT_EQ(S_OK, Send(0.5f));
    ASSERT_EQ(1u, Heards().size());
    // The event was sent at 0.5, yet the child runs at 1: the sender's intensity decides whether
    // the event goes out, not how strongly the listener's child runs.
    EXPECT_FLOAT_EQ(1.0f, Heards()[0].intensity);
    EXPECT_EQ(kSource, Heards()[0].sender);
    EXPECT_EQ(nullptr, eventInstance) << "the event node keeps nothing running";
}

TEST_F(ListenerNodes, aListenerUnderAnotherNodeHearsToo)
{
    ASSERT_NO_FATAL_FAILURE(Listen(kEvent, true));
    ASSERT_NE(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
    SourceEnters();
    EXPECT_EQ(S_OK, Send(0.5f));
    EXPECT_EQ(1u, Heards().size());
    // Stopping the script stops its collection root, and this has to reach the listener below it.
    // Otherwise the entity would keep its listener set and the source its link.
    scripts->StopScriptInstances(kListeningScript, -1, 0);
    EXPECT_EQ(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
}

TEST_F(ListenerNodes, theSetsGoWithTheirLastMember)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    SourceEnters();
    // Leaving takes away the link on the source alone. The listener still runs, so its entity
    // keeps the listener set until the script stops below.
    SourceEnters(false);
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
    EXPECT_EQ(S_OK, Send(0.5f));
    EXPECT_TRUE(Heards().empty()) << "nobody listens to the source now";
    scripts->StopScriptInstances(kListeningScript, -1, 0);
    EXPECT_EQ(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
}

TEST_F(ListenerNodes, anEntitysSecondListenerOnTheMonitorKeepsHearingWhenTheFirstStops)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Listen());
    SourceEnters();
    EXPECT_EQ(S_OK, Send(0.5f));
    EXPECT_EQ(2u, Heards().size());
    // Stops the first script, 0x40. The link on the source is shared by both listeners, so it may
    // not go with the first of them; the one event heard afterwards comes from the second.
    scripts->StopScriptInstances(kListeningScript, -1, 0);
    ASSERT_NE(nullptr, source->GetComponent(EntityLinkSet::kComponentType)) << "the second listener still listens";
    Heards().clear();
    EXPECT_EQ(S_OK, Send(0.5f));
    EXPECT_EQ(1u, Heards().size());
    // Leaving, the source drops the entity with the last listener that saw it.
    SourceEnters(false);
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
    // Enters again with just the second listener left, so that stopping it while the source is
    // still inside has to clear both entities.
    SourceEnters();
    ASSERT_NE(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
    scripts->StopScriptInstances(kListeningScript + 1, -1, 0);
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
    EXPECT_EQ(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
}

TEST_F(ListenerNodes, aListenerRestoredWithItsEntitysScriptsListensAgain)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    SourceEnters();
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    scripts->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    // The scripts go: the listener stops and the source lets the entity go.
    MergedScriptTable* table = scripts->GetScriptTable();
    // Keeps the table alive past the component that holds it, because the replacement component is
    // given the same one. The matching release follows that handover.
    table->AddRef();
    for (RunningScript* run : runs)
        run->Release();
    // The runs have just been released, and the restored script is not put in this list, so
    // TearDown must find it empty.
    runs.clear();
    scripts->OnEntityDestruction(nullptr, 0);
    listening->DetachComponent(ScriptComponent::kComponentType);
    scripts->Release();
    // Makes sure the old listener is really gone, so that the link found after the restore must
    // come from the new one.
    ASSERT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));

    scripts = new ScriptComponent();
    ASSERT_TRUE(listening->AttachComponent(scripts));
    // The archive is read with the table already set, so the restored run can find its script in
    // it.
    scripts->SetScriptTable(table);
    table->Release();
    // The monitor component was never replaced and still has the source inside, so the restored
    // listener can link it again without a new enter event.
    MemoryArchive reader(writer.GetWrittenSlice());
    scripts->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EntityConstructionRequest request;
    request.constructionMode = kRestoredArchive;
    // Starts as a failure, so the S_OK checked below must have been written by the call.
    HRESULT result = E_FAIL;
    scripts->OnEntityConstruction(result, listening, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_NE(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
    EXPECT_NE(nullptr, source->GetComponent(EntityLinkSet::kComponentType)) << "the source inside knows it again";
    EXPECT_EQ(S_OK, Send(0.5f));
    EXPECT_EQ(1u, Heards().size());
    // The restored run answers to the same script id as the one that was saved, and stopping it
    // lets go of the source again.
    scripts->StopScriptInstances(kListeningScript, -1, 0);
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
}

// Lets the lambda below reach the fixture: it becomes a plain function pointer and so can't
// capture anything.
ListenerNodes* g_fixture = nullptr;

TEST_F(ListenerNodes, changesMadeWhileAnEventIsDispatchedApplyOnceItEnds)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Listen());
    SourceEnters();
    g_fixture = this;
    // The first listener to hear it stops every listener and makes the source leave.
    g_duringEvent = [] {
        // Runs inside the first listener's child, in the middle of the dispatch. Both listeners
        // and the source's link are taken away while they are in use, so the removals must wait or
        // the dispatch would go on over members that are gone.
        g_fixture->scripts->StopScriptInstances(kListeningScript, -1, 0);
        g_fixture->scripts->StopScriptInstances(kListeningScript + 1, -1, 0);
        g_fixture->SourceEnters(false);
    };
    EXPECT_EQ(S_OK, Send(0.5f));
    // Cleared before the checks, so that no later event runs the lambda again.
    g_duringEvent = nullptr;
    EXPECT_EQ(1u, Heards().size()) << "the stopped listener is skipped";
    // The postponed changes are applied by the time Send returns; both sets are empty and so both
    // components are gone.
    EXPECT_EQ(nullptr, listening->GetComponent(EntityScriptListenerSet::kComponentType));
    EXPECT_EQ(nullptr, source->GetComponent(EntityLinkSet::kComponentType));
}

// Keeps what is sent, with a watch reference beside the one it takes, so a sender that still
// releases the message it handed over shows as a count too low.
class KeepingDispatcher : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions&) override
    {
        // Taken before the two references are added, so it shows how many the sender had when it
        // handed the message over.
        refsOnArrival.push_back(message->GetRefCount());
        message->AddRef(); // the reference SendNetMessage drops
        message->AddRef(); // the watch
        kept.push_back(message);
        return S_OK;
    }
    void ReleaseKept()
    {
        // Gives back both references: the watch and the one left from the handover. With the right
        // count of 2 this frees the message.
        for (NetMessage* message : kept) {
            message->Release();
            message->Release();
        }
        kept.clear();
    }
    std::vector<NetMessage*> kept;
    std::vector<std::int32_t> refsOnArrival;
};

TEST_F(ListenerNodes, aListeningEntityElsewhereGetsTheEventAsAMessageThatOutlivesTheSend)
{
    constexpr InstanceID kFar = 0x03000000000000E9ull;
    auto* sink = new KeepingDispatcher();
    MessageDispatcher* previous = GetMessageSink();
    // Holds the earlier sink while another stands in its place, so it can be put back at the end;
    // the matching release follows there.
    if (previous != nullptr) previous->AddRef();
    SetMessageSink(sink);
    // Links the source to an id without an entity here and without any monitor, so the event can't
    // be run locally and has to leave as a message.
    AttachLink(source, kFar);
    DispatchFromSource(source, ScriptRunParams(), kEvent);
    ASSERT_EQ(1u, sink->kept.size());
    auto* sent = dynamic_cast<ListenerEventMessage*>(sink->kept[0]);
    ASSERT_NE(nullptr, sent);
    EXPECT_EQ(kEvent, sent->event);
    EXPECT_EQ(1, sink->refsOnArrival[0]) << "the sender hands over its only reference";
    // One on arrival plus two added makes three, and the send drops one, which leaves 2. A sender
    // that also released the message would leave 1.
    EXPECT_EQ(2, sink->kept[0]->GetRefCount()) << "the sender released a reference it gave away";
    sink->ReleaseKept();
    DetachLink(source, kFar);
    SetMessageSink(previous);
    if (previous != nullptr) previous->Release();
    sink->Release();
}

// Where a listening entity lives, the event message it was sent runs its listeners.
class ListeningEntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit ListeningEntityTarget(WorldEntity* held) : MessageTarget(1), entity(held) {}
    // The message finds its entity through this interface. It may be null, in which case executing
    // the message fails with E_FAIL and runs nothing.
    WorldEntity* GetHeldEntity() override { return entity; }
    WorldEntity* entity;
};

TEST_F(ListenerNodes, theEventMessageRunsTheListenersOfTheEntityItReaches)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    auto* message = new ListenerEventMessage();
    message->event = kEvent;
    message->params.intensity = 0.5f;
    ListeningEntityTarget target(listening);
    // The message calls the dispatch through an installed function pointer. Without one it reports
    // failure and the listeners stay untouched, so the dispatch has to be set before such messages
    // arrive.
    EXPECT_EQ(E_FAIL, message->Execute(&target)) << "no dispatch installed";
    EXPECT_TRUE(Heards().empty());
    SetListenerEventDispatch(&DispatchListenerEvent);
    EXPECT_EQ(S_OK, message->Execute(&target));
    ASSERT_EQ(1u, Heards().size()) << "the listener heard the event, no script was started";
    // Unlike an event sent by a node in the same world, where the child ran at 1, the message
    // passes its own parameters on, so its 0.5 arrives unchanged.
    EXPECT_FLOAT_EQ(0.5f, Heards()[0].intensity) << "the children run with the event's parameters";
    ListeningEntityTarget nobody(nullptr);
    EXPECT_EQ(E_FAIL, message->Execute(&nobody));
    // The dispatch pointer is global; clearing it gives the next test the same start as this one
    // had.
    SetListenerEventDispatch(nullptr);
    message->Release();
}

TEST_F(ListenerNodes, withoutItsEntityOrMonitorsAListenerDoesNotStart)
{
    auto* node = new ListenerScriptNode();
    Held tree(Node(node));
    ScriptRunContext::Holder run;
    ScriptNodeInstance* instance = nullptr;
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    // Two failures with different codes: with no entity for the id the listener gives
    // E_UNEXPECTED, while the source below exists but has no monitor component and gives E_FAIL.
    EXPECT_EQ(E_UNEXPECTED, nodetest::ActivateTree(tree.node, &host, run, instance));
    ScriptRunContext::Create(run, kSource, ScriptRunParams());
    EXPECT_EQ(E_FAIL, nodetest::ActivateTree(tree.node, &host, run, instance));
    EXPECT_EQ(nullptr, instance);
    // An event from an object that is not in the world.
    auto* send = new ListenerEventScriptNode();
    Held sendTree(Node(send));
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    // The sending node has a code of its own for an object outside the world, E_INVALIDARG, so
    // callers can't test for one shared value.
    EXPECT_EQ(E_INVALIDARG, nodetest::ActivateTree(sendTree.node, &host, run, instance));
}

TEST(ListenerNodeTexts, unnamedValuesShowTheirMarkers)
{
    ListenerScriptNode listener;
    RefString text;
    listener.GetDisplayText(text);
    // Zero in either field counts as not set and shows as invalid. A value that is set but has no
    // name, like 5 or 6 below, shows as unknown instead.
    EXPECT_STREQ("[Invalid Event] [Invalid MonitorID]", text.CStr());
    listener.listenerEvent = 5;
    listener.monitorName = 6;
    listener.GetDisplayText(text);
    EXPECT_STREQ("[P] [Unknown EventID] [Unknown MonitorID]", text.CStr());
    ListenerEventScriptNode event;
    event.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Event]", text.CStr());
    event.listenerEvent = 5;
    event.GetDisplayText(text);
    // The sending node has neither a monitor nor the prefix in its text, and its marker for an
    // unnamed event differs from the listener's.
    EXPECT_STREQ("[Unknown ID]", text.CStr());
}

} // namespace listenernodes_test
