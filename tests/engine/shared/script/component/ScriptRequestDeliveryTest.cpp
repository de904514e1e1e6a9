/*
 * Follows script requests to a script node instance: stop, value and run messages addressed by a
 * node key, runs submitted by entity links, and the callback handle through which a waiter resumes
 * an instance. The fixture keeps one script running on one entity, adds a second entity without a
 * script component, and catches outgoing messages in a static list. Requests go in through the
 * installed receiver, through a message delivered with a sender, or through link and reference
 * objects. Hooks are checked on a recording instance that belongs to no run, and the delivery
 * counts tell which route a request took.
 */
#include "engine/shared/script/component/ScriptRequestDelivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/script/component/NodeCallbackHandle.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "net/message/NetMessage.h"

namespace {

constexpr std::uint32_t kScriptKey = 0x40;
constexpr InstanceID kHolder = 0x0300000000000051ull;
constexpr InstanceID kBare = 0x0300000000000052ull;

// An instance outside any run that records what reaches it.
class RecordingInstance final : public ScriptNodeInstance {
public:
    // These overrides replace the base behaviour completely: they record the call, or report
    // skipPostStep, and do nothing more. Resume and AdvanceStep therefore only count here and
    // never move a script on.
    void OnRequestedValue(const PropertyValue& value) override { values.push_back(value.GetWord32()); }
    void OnRunRequested(const ScriptRunParams&, const PropertyValue& argument) override
    {
        runs.push_back(argument.GetWord32());
    }
    void OnLinkedRunSignalled() override { ++signals; }
    bool SkipsPostCallbackStep() const override { return skipPostStep; }
    void RunPostCallbackStep() override { ++postSteps; }
    void Resume() override { ++resumes; }
    void AdvanceStep() override { ++steps; }
    std::vector<std::uint32_t> values;
    std::vector<std::uint32_t> runs;
    int signals = 0;
    int postSteps = 0;
    int resumes = 0;
    int steps = 0;
    bool skipPostStep = false;
};

// RecordSend is a free function with no access to the fixture, so the list is a function-local
// static. It outlives each test, which is why TearDown has to empty it.
std::vector<NetMessage*>& Sent()
{
    static std::vector<NetMessage*> sent;
    return sent;
}

// The pointer is stored without AddRef and released once in TearDown, so the list takes over the
// reference that comes with the send. An AddRef here would leak every recorded message.
HRESULT RecordSend(NetMessage* message, const MessageSendOptions&)
{
    Sent().push_back(message);
    return S_OK;
}

// The entity world's properties stand in for the script node base's: the test node defines
// none of its own that a run needs.
// An entity with a script component running one script of kScriptKey (one test node that runs
// until stopped), and an entity without a script component.
class ScriptRequestDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::RegisterTestNodeType();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        holder = containers.Make(kHolder);
        bare = containers.Make(kBare);
        ASSERT_NE(nullptr, holder);
        ASSERT_NE(nullptr, bare);
        component = new ScriptComponent();
        auto* table = new MergedScriptTable();
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kScriptKey, {root}, PropertyCollection());
        component->SetScriptTable(table);
        // The component has the table now, so the creation reference is dropped. The component's
        // own creation reference is kept until TearDown.
        table->Release();
        ASSERT_TRUE(holder->AttachComponent(component));
        component->MarkConstructed(holder);
        // The running script comes back in run with a reference that TearDown releases. The script
        // has a single root node, and its instance is the one found under id 1.
        ASSERT_EQ(S_OK, component->StartScriptInstance(kScriptKey, ScriptRunParams(), nullptr, &run));
        instance = run->FindInstance(1);
        ASSERT_NE(nullptr, instance);
        // Sends are recorded from here on, after the script has started, so Sent() holds only what
        // the tests cause.
        GameComponentServices::Get().send = &RecordSend;
        InstallScriptRequestDelivery();
    }
    // googletest calls TearDown even after a fatal failure in SetUp, so run and component are
    // checked for null. holder needs no check of its own, because component is created only after
    // holder was found to be non-null.
    void TearDown() override
    {
        UninstallScriptRequestDelivery();
        GameComponentServices::Reset();
        for (NetMessage* message : Sent())
            message->Release();
        Sent().clear();
        if (run != nullptr) run->Release();
        if (component != nullptr) {
            // The component hears of the destruction and is detached while the fixture still holds
            // its creation reference, so the pointer stays valid until the Release that follows.
            component->OnEntityDestruction(nullptr, 0);
            holder->DetachComponent(ScriptComponent::kComponentType);
            component->Release();
        }
        // Torn down after the component, in the reverse of SetUp, so the queue still exists while
        // the component winds down.
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // Reads through instance, so the instance must be alive. A test that stops it takes its own
    // reference first.
    ScriptNodeKey Key() const { return {instance->id, instance->idWord}; }

    entitytest::ContainerWorld containers;
    WorldEntity* holder = nullptr;
    WorldEntity* bare = nullptr;
    ScriptComponent* component = nullptr;
    RunningScript* run = nullptr;
    ScriptNodeInstance* instance = nullptr;
};

TEST_F(ScriptRequestDelivery, theKeyedMessagesReachTheInstanceOrAnswerFail)
{
    ScriptRequestReceiver* receiver = GetScriptRequestReceiver();
    ASSERT_NE(nullptr, receiver);
    EXPECT_EQ(instance, FindScriptNodeInstance(holder, Key()));
    EXPECT_EQ(nullptr, FindScriptNodeInstance(bare, Key())) << "no script component";
    EXPECT_EQ(nullptr, FindScriptNodeInstance(nullptr, Key()));
    // Id 99 names no instance and bare has no script component, so both stops answer E_FAIL, leave
    // the real instance running and bring the unanswered count to 2.
    EXPECT_EQ(E_FAIL, receiver->StopInstance(holder, {99, kScriptKey}));
    EXPECT_EQ(E_FAIL, receiver->StopInstance(bare, Key()));
    EXPECT_FALSE(instance->IsStopped());
    EXPECT_EQ(2u, GetScriptRequestDeliveryCounts().unanswered);

    // Values and runs of a plain instance change nothing and leave it running.
    auto* value = dynamic_cast<ScriptPropertyValueMessage*>(CreateScriptMessage0x5E(MessageFactory::Instance()));
    auto* runMessage = dynamic_cast<ScriptRunRequestMessage*>(CreateScriptMessage0xBE(MessageFactory::Instance()));
    ASSERT_NE(nullptr, value);
    ASSERT_NE(nullptr, runMessage);
    value->key = Key();
    runMessage->key = Key();
    EXPECT_EQ(S_OK, receiver->DeliverValue(holder, *value));
    EXPECT_EQ(S_OK, receiver->RunInstance(holder, *runMessage));
    EXPECT_FALSE(instance->IsStopped());
    value->Release();
    runMessage->Release();

    ScriptNodeInstance* held = instance;
    // The stop may drop the other references to the instance, so the test holds its own while it
    // reads the state and flags afterwards.
    held->AddRef();
    EXPECT_EQ(S_OK, receiver->StopInstance(holder, Key()));
    EXPECT_TRUE(held->IsStopped()) << "no children and nothing to put back: it stops at once";
    EXPECT_NE(0, held->GetFlags() & ScriptNodeInstance::kStopRequested);
    held->Release();
    const ScriptRequestDeliveryCounts counts = GetScriptRequestDeliveryCounts();
    // Only the stop that found its instance counts here; the two refused ones went to unanswered.
    EXPECT_EQ(1u, counts.stops);
    EXPECT_EQ(1u, counts.values);
    EXPECT_EQ(1u, counts.runs);
}

TEST_F(ScriptRequestDelivery, aStopWaitsForTheEntitiesToPutBackAndIsRefusedOnceStopped)
{
    auto* recorder = new RecordingInstance();
    // The restore list names the entities that are still to be put back, and a stop has to wait
    // for it to empty. RequestStop takes its sender off the list: after kBare one entry is left
    // and the stop is only noted, after kHolder none is left and the instance stops. A request to
    // an instance that has already stopped returns false.
    ASSERT_TRUE(recorder->AddRestoreId(kBare));
    ASSERT_TRUE(recorder->AddRestoreId(kHolder));
    EXPECT_TRUE(recorder->RequestStop(kBare));
    EXPECT_FALSE(recorder->IsStopped()) << "another entity is still to be put back";
    ASSERT_NE(nullptr, recorder->GetRestoreList());
    EXPECT_EQ(1u, recorder->GetRestoreList()->Count()) << "the sender's entity left the list";
    EXPECT_TRUE(recorder->RequestStop(kHolder));
    EXPECT_TRUE(recorder->IsStopped());
    EXPECT_FALSE(recorder->RequestStop(kHolder));
    recorder->Release();
}

namespace {

// A message target that offers an entity through GetHeldEntity. It keeps a plain pointer without a
// reference, so the entity must outlive it. The private destructor rules out stack objects and a
// delete from outside, which leaves new and Release.
class HeldEntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit HeldEntityTarget(WorldEntity* held) : MessageTarget(1), entity(held) {}
    WorldEntity* GetHeldEntity() override { return entity; }
    WorldEntity* entity;

private:
    ~HeldEntityTarget() override = default;
};

// Delivers the message (taking its reference) to the entity as though the sender had sent it.
HRESULT DeliverFrom(InstanceID sender, NetMessage* message, WorldEntity* entity)
{
    auto* target = new HeldEntityTarget(entity);
    MessageSendOptions options;
    // The flag goes with the source id and marks it as present. The sender matters here because it
    // is the entity that a stop or run takes off the restore list.
    options.flags |= MessageSendOptions::kFlagHasSource;
    options.source = sender;
    auto* record = new DeliveryRecord(message, options, target, 1);
    const HRESULT result = target->Receive(*record);
    // The result is saved before anything is let go. The message's last reference held by the
    // caller ends here too, so a caller must not use the message again; the test below creates a
    // second stop message for that reason.
    record->Release();
    message->Release();
    target->Release();
    return result;
}

} // namespace

TEST_F(ScriptRequestDelivery, aDeliveredStopOrRunTakesOnlyItsSenderOffTheRestoreList)
{
    ScriptNodeInstance* held = instance;
    // Keeps the instance alive through the stop that ends this test, since held is still read
    // after it.
    ScriptRef<ScriptNodeInstance> hold(held);
    ASSERT_TRUE(held->AddRestoreId(kBare));
    ASSERT_TRUE(held->AddRestoreId(kHolder));
    // This local hides the fixture member of the same name, which goes on holding the running
    // script.
    auto* run = dynamic_cast<ScriptRunRequestMessage*>(CreateScriptMessage0xBE(MessageFactory::Instance()));
    ASSERT_NE(nullptr, run);
    run->key = Key();
    // The run comes from kBare, so kBare alone leaves the list and kHolder stays. A run asks for
    // no stop, so the instance would go on even with an empty list.
    EXPECT_EQ(S_OK, DeliverFrom(kBare, run, holder));
    ASSERT_NE(nullptr, held->GetRestoreList());
    EXPECT_FALSE(held->GetRestoreList()->Contains(kBare)) << "the run's sender put back what it held";
    EXPECT_TRUE(held->GetRestoreList()->Contains(kHolder));
    EXPECT_FALSE(held->IsStopped());

    // kBare goes back on the list so that the stop has two senders to wait for. The stop from
    // kHolder sets kStopRequested and leaves kBare; the stop from kBare empties the list and
    // completes it.
    ASSERT_TRUE(held->AddRestoreId(kBare));
    auto* stop = dynamic_cast<ScriptSubmitMessage*>(CreateScriptMessage0x46(MessageFactory::Instance()));
    ASSERT_NE(nullptr, stop);
    stop->key = Key();
    EXPECT_EQ(S_OK, DeliverFrom(kHolder, stop, holder));
    EXPECT_FALSE(held->IsStopped()) << "the other entity has not answered yet";
    EXPECT_NE(0, held->GetFlags() & ScriptNodeInstance::kStopRequested);
    EXPECT_FALSE(held->GetRestoreList()->Contains(kHolder));
    stop = dynamic_cast<ScriptSubmitMessage*>(CreateScriptMessage0x46(MessageFactory::Instance()));
    ASSERT_NE(nullptr, stop);
    stop->key = Key();
    EXPECT_EQ(S_OK, DeliverFrom(kBare, stop, holder));
    EXPECT_TRUE(held->IsStopped()) << "the last sender answered";
}

TEST_F(ScriptRequestDelivery, aStopAskedForWhileAChildRunsHappensWhenTheLastChildLeaves)
{
    auto* parent = new RecordingInstance();
    auto* child = new RecordingInstance();
    ASSERT_TRUE(parent->AddChild(child));
    // Nothing is on the restore list here, so the child alone holds the stop back. The request is
    // still accepted and returns true.
    EXPECT_TRUE(parent->RequestStop(kBare));
    EXPECT_FALSE(parent->IsStopped()) << "its child still runs";
    ScriptRef<ScriptNodeInstance> held(parent);
    // Taking out the last child completes the earlier stop inside this call. The extra reference
    // in held keeps the parent readable afterwards.
    parent->RemoveChild(child, 0);
    EXPECT_TRUE(held->IsStopped());
    child->Release();
    parent->Release();
}

TEST_F(ScriptRequestDelivery, deliveredValuesAndRunsReachTheKindsHooks)
{
    auto* recorder = new RecordingInstance();
    PropertyValue argument(proptest::kFile);
    ASSERT_TRUE(argument.SetInlineWord(5));
    // The second argument tells a link's run from a plain one. With false the word 5 reaches
    // OnRunRequested; with true only OnLinkedRunSignalled is called, so runs stays {5} and signals
    // becomes 1.
    DeliverRunToInstance(*recorder, false, ScriptRunParams(), argument);
    DeliverRunToInstance(*recorder, true, ScriptRunParams(), argument);
    EXPECT_EQ(std::vector<std::uint32_t>{5}, recorder->runs);
    EXPECT_EQ(1, recorder->signals) << "a link's run carries nothing";
    recorder->Release();
}

TEST_F(ScriptRequestDelivery, anInstanceReferenceStopsItsInstance)
{
    auto* reference = new ScriptInstanceRef();
    // The reference carries only the instance's two key parts and the caller supplies the entity.
    // Id 99 therefore fails on holder, while the right id fails on bare and succeeds on holder.
    reference->keyA = 99;
    reference->keyB = kScriptKey;
    EXPECT_FALSE(StopScriptInstance(*reference, holder));
    reference->keyA = instance->id;
    EXPECT_FALSE(StopScriptInstance(*reference, bare));
    ScriptNodeInstance* held = instance;
    held->AddRef();
    EXPECT_TRUE(StopScriptInstance(*reference, holder));
    EXPECT_TRUE(held->IsStopped());
    held->Release();
    reference->Release();
}

TEST_F(ScriptRequestDelivery, aLinkSubmitsARunRequestToTheServerAndToTheInstanceHere)
{
    auto* link = new ScriptEntityLink();
    // The first entity is the one whose instance the link runs. With kBare there no request can be
    // built, so RunLinkPlain answers S_FALSE and sends nothing.
    link->first = kBare;
    link->second = kHolder;
    link->keyA = instance->id;
    link->keyB = instance->idWord;
    EXPECT_EQ(nullptr, MakeLinkRunRequest(*link)) << "the first entity has no script component";
    EXPECT_EQ(S_FALSE, RunLinkPlain(*link));
    EXPECT_TRUE(Sent().empty());

    link->first = kHolder;
    // This call only builds the request. It is released unsent, so the single message counted
    // below comes from RunLinkPlain.
    ScriptRunRequest* request = MakeLinkRunRequest(*link);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(kHolder, request->request.target);
    EXPECT_EQ(instance->id, request->request.key.first);
    request->Release();
    EXPECT_EQ(S_OK, RunLinkPlain(*link));
    ASSERT_EQ(1u, Sent().size());
    // The message still belongs to the list, which releases it in TearDown, so it is not released
    // here.
    auto* message = dynamic_cast<ScriptRunRequestMessage*>(Sent()[0]);
    ASSERT_NE(nullptr, message);
    EXPECT_TRUE(message->issuedByLink);
    EXPECT_EQ(instance->idWord, message->key.second);
    const ScriptRequestDeliveryCounts counts = GetScriptRequestDeliveryCounts();
    // One run went two ways: as a message to the server and as an offer to the instance on this
    // client, so each count is 1.
    EXPECT_EQ(1u, counts.sent);
    EXPECT_EQ(1u, counts.offeredLocally) << "the instance is on this client";

    // A link to an instance that is not here still goes to the server.
    link->keyA = 99;
    // The first entity still has its script component, so a request can be built, but no local
    // instance has id 99. Sent grows to 2 while offeredLocally stays at 1.
    EXPECT_EQ(S_OK, RunLinkPlain(*link));
    EXPECT_EQ(2u, Sent().size());
    EXPECT_EQ(1u, GetScriptRequestDeliveryCounts().offeredLocally);
    link->Release();
}

TEST_F(ScriptRequestDelivery, aCapturedRunWhoseTargetHasNoScriptHostRunsTheInstanceHere)
{
    auto* request = new ScriptRunRequest();
    request->request.target = kHolder;
    request->request.key = {instance->id, instance->idWord};
    // False says only that no game script ran and must not be read as a failure: the local
    // instance was offered the run and done is set.
    EXPECT_FALSE(request->Capture()) << "no game script ran";
    EXPECT_EQ(1u, GetScriptRequestDeliveryCounts().offeredLocally);
    EXPECT_TRUE(request->request.done);
    EXPECT_TRUE(Sent().empty()) << "nothing goes to the server";
    request->Release();
}

TEST_F(ScriptRequestDelivery, aCallbackHandleKeepsOnlyItsWaiterAndCompletesOnce)
{
    auto* recorder = new RecordingInstance();
    // The recorder belongs to no run and no entity, yet a handle built from it resolves to it.
    auto* handle = new NodeCallbackHandle(*recorder);
    EXPECT_EQ(recorder, handle->Resolve());
    int waiter = 0;
    int other = 0;
    // Set beforehand so that Wait can be seen to clear it. The two waiters are plain ints, used
    // only for their distinct addresses.
    recorder->pendingCallback = 1;
    handle->Wait(&waiter, true);
    EXPECT_EQ(0, recorder->pendingCallback);
    EXPECT_EQ(&waiter, recorder->callbackWaiter);
    EXPECT_EQ(1, recorder->resumes);

    // Complete acts only when its argument is the recorded waiter. It then clears the waiter, runs
    // the post-callback step and advances once; a repeat finds no waiter and changes nothing.
    handle->Complete(&other);
    EXPECT_EQ(&waiter, recorder->callbackWaiter) << "another waiter leaves the instance untouched";
    EXPECT_EQ(0, recorder->postSteps);
    EXPECT_EQ(0, recorder->steps);
    handle->Complete(&waiter);
    EXPECT_EQ(nullptr, recorder->callbackWaiter);
    EXPECT_EQ(1, recorder->postSteps);
    EXPECT_EQ(1, recorder->steps);
    handle->Complete(&waiter);
    EXPECT_EQ(1, recorder->steps) << "the waiter completes once";

    // The kind may skip the post-callback step; a stop asked for keeps the waiter out.
    recorder->skipPostStep = true;
    // With false, Wait files the waiter without resuming, so resumes stays at 1. The skipped step
    // leaves postSteps at 1, while the advance still happens and brings steps to 2.
    handle->Wait(&waiter, false);
    EXPECT_EQ(1, recorder->resumes);
    handle->Complete(&waiter);
    EXPECT_EQ(1, recorder->postSteps);
    EXPECT_EQ(2, recorder->steps);
    recorder->SetFlag(ScriptNodeInstance::kStopRequested);
    // With kStopRequested set, Wait neither files the waiter nor resumes, even though true is
    // passed.
    handle->Wait(&waiter, true);
    EXPECT_EQ(nullptr, recorder->callbackWaiter);
    EXPECT_EQ(1, recorder->resumes);
    handle->Release();
    recorder->Release();
}

TEST_F(ScriptRequestDelivery, aCallbackHandleReadBackFindsItsInstanceByEntityAndKey)
{
    auto* handle = new NodeCallbackHandle(*instance);
    EXPECT_EQ(kHolder, handle->target) << "the run's entity";
    EXPECT_EQ(instance->id, handle->key.first);
    void* asked = nullptr;
    ASSERT_EQ(S_OK, handle->QueryInterface(MakeGuid(0x6C9E770E, 0x8DF7, 0x458D, 0x8DDD, 0x07DBF158E624ull), &asked))
        << "the node callback handle interface";
    // QueryInterface adds a reference for the pointer it hands out, so it is dropped at once;
    // handle keeps its own.
    static_cast<ScriptStateObject*>(asked)->Release();
    EXPECT_EQ(E_NOINTERFACE, handle->QueryInterface(kScriptEntityFilterInterface, &asked));
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    handle->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Pins the archived size of a handle, so a field added to Serialize shows up here.
    EXPECT_EQ(20u, written.GetLength());

    auto* read = new NodeCallbackHandle();
    // The reader works on the slice taken from writer, which stays in scope until the read is
    // done.
    MemoryArchive reader(written);
    read->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The fresh handle was never given an instance. The entity id and key from the archive are
    // enough to find the same live one.
    EXPECT_EQ(instance, read->Resolve());

    // Without the entity, or with a key no instance has, nothing is found.
    auto* lost = new NodeCallbackHandle();
    lost->key = {99, kScriptKey};
    lost->target = kHolder;
    EXPECT_EQ(nullptr, lost->Resolve());
    lost->target = kInvalidEntityInstanceID;
    EXPECT_EQ(nullptr, lost->Resolve()) << "no entity and no description";
    int waiter = 0;
    // With nothing to resolve, both calls have to return without touching an instance, and the
    // test only needs them to come back.
    lost->Wait(&waiter, true);
    lost->Complete(&waiter);
    for (NodeCallbackHandle* h : {handle, read, lost})
        h->Release();
}

TEST_F(ScriptRequestDelivery, theHandleClassIsCreatableByClassIdAndAllowListed)
{
    RegisterNodeCallbackHandleClass();
    EXPECT_TRUE(IsNodeCallbackHandleClassRegistered());
    IUnknown* found = nullptr;
    ASSERT_GE(ServiceRegistry::Get()->Lookup(NodeCallbackHandle::ClassId, &found), 0);
    ASSERT_NE(nullptr, found);
    IClassFactory* factory = nullptr;
    found->QueryInterface(IID_ClassFactory, reinterpret_cast<void**>(&factory));
    // The factory pointer has its own reference, so the registry's object can be released before
    // the factory is used.
    found->Release();
    ASSERT_NE(nullptr, factory);
    void* out = nullptr;
    // The factory doubles as the outer object, since a non-null pointer is enough to be refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory, IID_Base, &out));
    EXPECT_EQ(nullptr, out);
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, ScriptStateObject::InterfaceId, &out));
    auto* object = static_cast<ScriptStateObject*>(out);
    EXPECT_EQ(NodeCallbackHandle::ClassId, *object->GetClassID());
    object->Release();
    factory->Release();
}

} // namespace
