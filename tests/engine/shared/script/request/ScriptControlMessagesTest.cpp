/*
 * Checks the messages that steer running scripts, from their byte form to their effect on a node
 * instance. The plain tests write and read message bodies through memory archives. The fixture
 * tests start a real script whose root is a RemoteInstance that records the calls it gets, then
 * deliver messages to a target holding the entity or call the synchronizer route directly. The key
 * of an instance, its two id words, links the two sides: a message reaches a node only through it.
 * Where the receiver is not in the world, a recording sink shows what would have been sent.
 */
#include "engine/shared/script/request/ScriptControlMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/action/EntityActionMessages.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr std::uint32_t kControlMessagesScriptKey = 0x40;
constexpr InstanceID kScriptControlHolder = 0x0300000000000061ull;
constexpr InstanceID kScriptControlBare = 0x0300000000000062ull;
// Plays two parts: it is the sender that Deliver uses by default and the object that
// RemoteInstance names as its blend source. A blend position delivered without another sender is
// therefore accepted.
constexpr InstanceID kPeer = 0x0300000000000063ull;

using ScriptControlBytes = std::vector<std::uint8_t>;

// Serializes into a fresh archive and copies the bytes out, since the slice refers to the writer's
// memory, which ends with this function. Extra flags are added to the archive's own and do not
// replace them.
ScriptControlBytes WriteScriptControl(NetMessage& message, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(writer.GetFlags() | flags);
    message.Serialize(writer);
    // A failed write gives an empty vector, which cannot equal any golden form because each of
    // those has at least the leading byte.
    if (writer.IsInError()) return {};
    const BufferSlice slice = writer.GetWrittenSlice();
    return ScriptControlBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Reads the bytes into an existing message and returns the archive's error state. Serialize itself
// returns nothing, so this is how a caller learns that a body was short or invalid.
HRESULT ReadScriptControl(NetMessage& message, const ScriptControlBytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    message.Serialize(reader);
    return reader.GetError();
}

// The node instance kinds the messages reach: a run-script and a blend instance that record
// what they were told.
class RemoteInstance final : public ScriptNodeInstance,
                             public RunScriptRemoteResults,
                             public ScalarBlendRemotePosition {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    void OnRemoteRunFinished(InstanceID sender, std::int32_t result) override { finished.push_back({sender, result}); }
    // Answers true for handled. The messages find this interface and the blend one on the same
    // object, so it is the node type given to Start, not the class, that decides which of them may
    // be used.
    bool OnRemoteRunResult(std::int32_t result) override
    {
        results.push_back(result);
        return true;
    }
    // The followed object is fixed to kPeer, which lets a test play a stranger simply by naming a
    // different sender.
    InstanceID GetBlendSourceObject() const override { return kPeer; }
    void SetBlendPosition(float value) override { positions.push_back(value); }
    struct Finished {
        InstanceID sender;
        std::int32_t result;
    };
    std::vector<Finished> finished;
    std::vector<std::int32_t> results;
    std::vector<float> positions;
};

// Activation hook for the test node. It replaces the instance the node would otherwise run with by
// a RemoteInstance tied to the same run and context, and hands it back through the out parameters.
void ActivateRemote(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                    ScriptNodeInstance*& instance)
{
    instance = new RemoteInstance(run, context);
    result = S_OK;
}

// A message target that resolves to one fixed entity. It is reference counted with a private
// destructor, so it must be created with new and ended with Release.
class ScriptControlEntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit ScriptControlEntityTarget(WorldEntity* held) : MessageTarget(1), entity(held) {}
    WorldEntity* GetHeldEntity() override { return entity; }
    WorldEntity* entity;

private:
    ~ScriptControlEntityTarget() override = default;
};

// An entity with a script component that runs one script of kScriptKey, whose root node has
// the type the test gives, and an entity without a script component.
class ScriptControlMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test node type, the node runtime and the timer queue are set up before any script
        // can start; TearDown takes the queue and the registries down again at the end.
        nodetest::RegisterTestNodeType();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        holder = containers.Make(kScriptControlHolder);
        bare = containers.Make(kScriptControlBare);
        ASSERT_NE(nullptr, holder);
        ASSERT_NE(nullptr, bare);
        component = new ScriptComponent();
        ASSERT_TRUE(holder->AttachComponent(component));
        holderTarget = new ScriptControlEntityTarget(holder);
        bareTarget = new ScriptControlEntityTarget(bare);
    }
    void TearDown() override
    {
        // The runs go first, while the component they were started on still exists. After that the
        // component hears of the entity's destruction, is detached, and only then loses the
        // fixture's own reference.
        for (RunningScript* run : runs)
            run->Release();
        component->OnEntityDestruction(nullptr, 0);
        holder->DetachComponent(ScriptComponent::kComponentType);
        component->Release();
        holderTarget->Release();
        bareTarget->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // Starts the script with a root of the type; the root's instance.
    RemoteInstance* Start(std::uint32_t nodeType)
    {
        // Builds a table with one script whose tree is a single root node. The node type is set on
        // the definition, so the same test node can pass as a run-script, blend or impulse node
        // while its instance remains a RemoteInstance.
        auto* table = new MergedScriptTable();
        auto* node = new nodetest::TestNode();
        node->typeId = nodeType;
        node->onActivate = &ActivateRemote;
        auto* root = new ScriptTreeNode();
        root->SetDefinition(node);
        table->SetOwnScript(kControlMessagesScriptKey, {root}, PropertyCollection());
        component->SetScriptTable(table);
        // The component has been given the table by now, so the creator's reference can go.
        table->Release();
        component->MarkConstructed(holder);
        RunningScript* run = nullptr;
        EXPECT_EQ(S_OK, component->StartScriptInstance(kControlMessagesScriptKey, ScriptRunParams(), nullptr, &run));
        // Null goes back to the caller, whose ASSERT then stops the test before the instance is
        // used.
        if (run == nullptr) return nullptr;
        // StartScriptInstance hands out a reference to the run. It is kept here so that TearDown
        // can release it.
        runs.push_back(run);
        // The root is found as instance 1 of the run. The cast gives null if the instance there is
        // not a RemoteInstance.
        return dynamic_cast<RemoteInstance*>(run->FindInstance(1));
    }
    // Delivers the message to the target as though the sender had sent it.
    static HRESULT Deliver(NetMessage* message, MessageTarget* target, InstanceID sender = kPeer)
    {
        MessageSendOptions options;
        // The source only counts together with this flag, so both are set; the receiving side then
        // sees the given sender.
        options.flags |= MessageSendOptions::kFlagHasSource;
        options.source = sender;
        auto* record = new DeliveryRecord(message, options, target, 1);
        const HRESULT result = target->Receive(*record);
        record->Release();
        // Deliver uses up the caller's reference, which allows tests to pass a new message inline.
        // A test that needs the message afterwards must call AddRef first.
        message->Release();
        return result;
    }
    // The key pairs the instance's id with its second id word, in the order in which the messages
    // write them.
    static ScriptNodeKey KeyOf(const ScriptNodeInstance* instance) { return {instance->id, instance->idWord}; }

    entitytest::ContainerWorld containers;
    WorldEntity* holder = nullptr;
    WorldEntity* bare = nullptr;
    ScriptComponent* component = nullptr;
    ScriptControlEntityTarget* holderTarget = nullptr;
    ScriptControlEntityTarget* bareTarget = nullptr;
    std::vector<RunningScript*> runs;
};

TEST(ScriptControlMessageForms, freshMessagesCarryTheInvalidKeysAndMatchTheirGoldenBytes)
{
    // Each message is made by the creation function for its type number and cast to the expected
    // class, so the fields checked next are the defaults a message has before its body is read.
    auto* stop = static_cast<ScriptStopMessage*>(CreateScriptMessage0xD4(MessageFactory::Instance()));
    EXPECT_EQ(0u, stop->scriptKey);
    EXPECT_EQ(0xFFFFFFFFu, stop->instanceId);
    EXPECT_FALSE(stop->flag);
    // The form is a zero byte, the script key, the instance id and one flag byte: 1 + 4 + 4 + 1 =
    // 10 bytes. Words are written low byte first.
    EXPECT_EQ(WriteScriptControl(*stop), (ScriptControlBytes{0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    stop->Release();
    auto* runTime = static_cast<ScriptRunTimeMessage*>(CreateScriptMessage0xE5(MessageFactory::Instance()));
    EXPECT_EQ(0u, runTime->scriptKey);
    EXPECT_EQ(0xFFFFFFFFu, runTime->linkKey);
    EXPECT_EQ(0.0f, runTime->time);
    runTime->scriptKey = 0x01020304;
    runTime->linkKey = 7;
    runTime->time = 0.5f;
    // The distinct bytes of 0x01020304 come out as 4, 3, 2, 1, which pins the byte order. The
    // float 0.5 is 0x3F000000, so its only nonzero byte is the last.
    EXPECT_EQ(WriteScriptControl(*runTime), (ScriptControlBytes{0x00, 4, 3, 2, 1, 7, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F}));
    runTime->Release();

    auto* finished = static_cast<RunScriptFinishedMessage*>(CreateScriptMessage0xF0(MessageFactory::Instance()));
    EXPECT_EQ(0xFFFFFFFFu, finished->key.first);
    EXPECT_EQ(0u, finished->key.second);
    finished->key = {0x11, 0x22};
    finished->result = -2;
    // A negative result travels in two's complement: -2 is 0xFFFFFFFE and starts with FE.
    EXPECT_EQ(WriteScriptControl(*finished), (ScriptControlBytes{0x00, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    finished->Release();
    auto* result = static_cast<RunScriptResultMessage*>(CreateScriptMessage0x62(MessageFactory::Instance()));
    EXPECT_EQ(0xFFFFFFFFu, result->key.first);
    result->key = {3, 0x40};
    result->result = 9;
    EXPECT_EQ(WriteScriptControl(*result), (ScriptControlBytes{0x00, 3, 0, 0, 0, 0x40, 0, 0, 0, 9, 0, 0, 0}));
    result->Release();

    auto* stopped = new ScriptStopMessage(0x40, 12, true);
    EXPECT_EQ(WriteScriptControl(*stopped), (ScriptControlBytes{0x00, 0x40, 0, 0, 0, 12, 0, 0, 0, 0x01}));
    stopped->Release();
    auto* position = static_cast<ScalarBlendPositionMessage*>(CreateScriptMessage0x57(MessageFactory::Instance()));
    EXPECT_EQ(0xFFFFFFFFu, position->key.first);
    position->key = {5, 6};
    position->position = -1.0f;
    // The float -1.0 is 0xBF800000, written as 00 00 80 BF. The sign bit is in the last byte.
    EXPECT_EQ(WriteScriptControl(*position), (ScriptControlBytes{0x00, 5, 0, 0, 0, 6, 0, 0, 0, 0x00, 0x00, 0x80, 0xBF}));
    position->Release();
}

TEST(ScriptControlMessageForms, readsComeBackEqualAndDamagedBodiesFail)
{
    auto* stop = new ScriptStopMessage();
    EXPECT_EQ(S_OK, ReadScriptControl(*stop, {0x00, 0x40, 0, 0, 0, 12, 0, 0, 0, 0x01}));
    EXPECT_EQ(0x40u, stop->scriptKey);
    EXPECT_EQ(12u, stop->instanceId);
    EXPECT_TRUE(stop->flag);
    // A flag byte of 2 is no bool.
    EXPECT_EQ(E_FAIL, ReadScriptControl(*stop, {0x00, 0x40, 0, 0, 0, 12, 0, 0, 0, 0x02}));
    stop->Release();

    auto* position = new ScalarBlendPositionMessage();
    EXPECT_EQ(S_OK, ReadScriptControl(*position, {0x00, 5, 0, 0, 0, 6, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F}));
    EXPECT_EQ(5u, position->key.first);
    EXPECT_FLOAT_EQ(0.5f, position->position);
    position->Release();

    // Every short body leaves the archive in error.
    const ScriptControlBytes full[] = {{0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
                          {0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
                          {0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x80, 0x3F},
                          {0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0x01},
                          {0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x80, 0x3F}};
    NetMessage* messages[] = {new RunScriptFinishedMessage(), new RunScriptResultMessage(), new ScriptRunTimeMessage(),
                              new ScriptStopMessage(), new ScalarBlendPositionMessage()};
    for (std::size_t i = 0; i < std::size(messages); ++i) {
        EXPECT_EQ(S_OK, ReadScriptControl(*messages[i], full[i])) << messages[i]->GetTypeId();
        // Cuts each body at every length from 0 to one byte less than whole, so a field that ends
        // early is caught wherever the cut falls. The same message object is read into again each
        // time.
        for (std::size_t cut = 0; cut < full[i].size(); ++cut)
            EXPECT_TRUE(FAILED(ReadScriptControl(*messages[i], ScriptControlBytes(full[i].begin(), full[i].begin() + cut))))
                << messages[i]->GetTypeId() << " cut at " << cut;
        messages[i]->Release();
    }
}

TEST(ScriptControlMessageForms, compactArchivesAreRefusedWithNothingWritten)
{
    NetMessage* messages[] = {new RunScriptFinishedMessage(), new RunScriptResultMessage(), new ScriptRunTimeMessage(),
                              new ScriptStopMessage(), new ScalarBlendPositionMessage()};
    for (NetMessage* message : messages) {
        MemoryArchive compact;
        compact.InitForWrite();
        compact.SetFlags(compact.GetFlags() | Archive::kFlagCompact);
        message->Serialize(compact);
        EXPECT_EQ(kMsgDecodeFailed, compact.GetError()) << message->GetTypeId();
        // Nothing may be written before the refusal, not even the leading byte.
        EXPECT_EQ(0u, compact.GetWrittenSlice().GetLength()) << message->GetTypeId();

        // Thirteen bytes are enough for each of the five messages, so the error below comes from
        // the compact flag and not from a short body.
        const ScriptControlBytes body{0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
        MemoryArchive reader(BufferSlice(body.data(), static_cast<std::uint32_t>(body.size())));
        reader.SetFlags(reader.GetFlags() | Archive::kFlagCompact);
        message->Serialize(reader);
        EXPECT_EQ(kMsgDecodeFailed, reader.GetError()) << message->GetTypeId();
        message->Release();
    }
}

TEST_F(ScriptControlMessages, everyMessageToAnEntityWithoutScriptsFails)
{
    NetMessage* messages[] = {new RunScriptFinishedMessage(), new RunScriptResultMessage(), new ScriptRunTimeMessage(),
                              new ScriptStopMessage(), new ScalarBlendPositionMessage()};
    for (NetMessage* message : messages) {
        // Deliver releases one reference, and the message is still needed for the direct Execute
        // and for its type in the failure text. The loop at the end gives back the remaining
        // reference.
        message->AddRef();
        EXPECT_EQ(E_FAIL, Deliver(message, bareTarget)) << message->GetTypeId();
        // A target that holds no entity at all.
        EXPECT_EQ(E_FAIL, message->Execute(nullptr)) << message->GetTypeId();
    }
    for (NetMessage* message : messages)
        message->Release();
}

TEST_F(ScriptControlMessages, runEndsAndResultsReachOnlyARunScriptInstance)
{
    RemoteInstance* runScript = Start(kRunScriptNodeType);
    ASSERT_NE(nullptr, runScript);
    auto* finished = new RunScriptFinishedMessage();
    // The key is taken from the live instance, so it names exactly the node that the script was
    // started with.
    finished->key = KeyOf(runScript);
    finished->result = 3;
    EXPECT_EQ(S_OK, Deliver(finished, holderTarget));
    ASSERT_EQ(1u, runScript->finished.size());
    // The sender handed to the instance comes from the delivery options, not from the body, which
    // carries only key and result.
    EXPECT_EQ(kPeer, runScript->finished[0].sender);
    EXPECT_EQ(3, runScript->finished[0].result);
    auto* result = new RunScriptResultMessage();
    result->key = KeyOf(runScript);
    result->result = 1;
    EXPECT_EQ(S_OK, Deliver(result, holderTarget));
    EXPECT_EQ((std::vector<std::int32_t>{1}), runScript->results);

    // A key nobody answers is no error.
    auto* missing = new RunScriptFinishedMessage();
    // No instance has id 77 in this script. The node may simply have ended before the message came
    // in, and the answer is S_OK with nothing recorded.
    missing->key = {77, kControlMessagesScriptKey};
    EXPECT_EQ(S_OK, Deliver(missing, holderTarget));
    EXPECT_EQ(1u, runScript->finished.size());

    // The key of a run-script instance names no blend.
    auto* position = new ScalarBlendPositionMessage();
    position->key = KeyOf(runScript);
    position->position = 0.5f;
    // Here the two sides differ: a blend position whose key finds another kind of node is E_FAIL,
    // while a run message in the same position is S_OK.
    EXPECT_EQ(E_FAIL, Deliver(position, holderTarget));
    EXPECT_TRUE(runScript->positions.empty());
}

TEST_F(ScriptControlMessages, aPeerChosenKeyOfAnotherNodeKindCountsAsMissing)
{
    // A blend instance under the key: the run messages find no run-script instance, the blend
    // position reaches it.
    RemoteInstance* other = Start(kScalarBlendNodeType);
    ASSERT_NE(nullptr, other);
    auto* finished = new RunScriptFinishedMessage();
    finished->key = KeyOf(other);
    EXPECT_EQ(S_OK, Deliver(finished, holderTarget));
    auto* result = new RunScriptResultMessage();
    result->key = KeyOf(other);
    EXPECT_EQ(S_OK, Deliver(result, holderTarget));
    EXPECT_TRUE(other->finished.empty());
    EXPECT_TRUE(other->results.empty());

    auto* position = new ScalarBlendPositionMessage();
    position->key = KeyOf(other);
    position->position = 0.25f;
    EXPECT_EQ(S_OK, Deliver(position, holderTarget));
    EXPECT_EQ((std::vector<float>{0.25f}), other->positions);
}

TEST_F(ScriptControlMessages, blendPositionsComeOnlyFromTheFollowedObjectAndAsNumbers)
{
    // Uses the other blend node type; the test before this one sends its position to a scalar
    // blend. Both accept positions.
    RemoteInstance* blend = Start(kBlendNodeType);
    ASSERT_NE(nullptr, blend);
    // A position that is not finite would spoil the blend's later arithmetic, so these three are
    // dropped. They come from the followed object, which leaves the value as the only reason.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values) {
        auto* position = new ScalarBlendPositionMessage();
        position->key = KeyOf(blend);
        position->position = value;
        EXPECT_EQ(S_OK, Deliver(position, holderTarget));
    }
    auto* stranger = new ScalarBlendPositionMessage();
    stranger->key = KeyOf(blend);
    stranger->position = 0.75f;
    // The value is fine this time and the sender is wrong. The answer is still S_OK, so only the
    // empty list shows that the position was dropped.
    EXPECT_EQ(S_OK, Deliver(stranger, holderTarget, kScriptControlBare));
    EXPECT_TRUE(blend->positions.empty());

    auto* followed = new ScalarBlendPositionMessage();
    followed->key = KeyOf(blend);
    followed->position = 0.75f;
    EXPECT_EQ(S_OK, Deliver(followed, holderTarget));
    EXPECT_EQ((std::vector<float>{0.75f}), blend->positions);
}

TEST_F(ScriptControlMessages, runTimeAndStopReachTheRunsOfTheScriptKey)
{
    RemoteInstance* instance = Start(nodetest::kTestNodeType);
    ASSERT_NE(nullptr, instance);
    std::vector<std::uint32_t> links;
    // The component files a run under the script key and a link of its own. The link is read back
    // here because a run time message must name it.
    component->ListRunningInstances(kControlMessagesScriptKey, links);
    ASSERT_EQ(1u, links.size());
    RunningScript* filed = component->FindRun(kControlMessagesScriptKey, links[0]);
    ASSERT_NE(nullptr, filed);
    // Kept to show that the message with the wrong link leaves the start time alone.
    const double started = filed->GetContext()->GetParams().startTime;

    // A link nothing is filed under: S_FALSE, nothing changes.
    EXPECT_EQ(S_FALSE, Deliver(new ScriptRunTimeMessage(kControlMessagesScriptKey, links[0] + 1, 42.0f), holderTarget));
    EXPECT_DOUBLE_EQ(started, filed->GetContext()->GetParams().startTime);

    // The run under the link goes on as though it had started at the message's time.
    EXPECT_EQ(S_OK, Deliver(new ScriptRunTimeMessage(kControlMessagesScriptKey, links[0], 42.0f), holderTarget));
    // The message carries a float and the run stores a double; 42 is exact in both, so the
    // comparison has no rounding to allow for.
    EXPECT_DOUBLE_EQ(42.0, filed->GetContext()->GetParams().startTime);

    // A stop of a key nothing runs under still answers S_OK; the key's own stops its run.
    EXPECT_EQ(S_OK, Deliver(new ScriptStopMessage(0x41, 0xFFFFFFFFu, false), holderTarget));
    EXPECT_EQ(1u, component->CountInstances(kControlMessagesScriptKey));
    // The stop lets go of the instance: the test keeps it to look at it afterwards.
    instance->AddRef();
    // The instance word is the same 0xFFFFFFFF that a fresh stop message carries, so no single
    // link is named, and the run under the key is stopped.
    EXPECT_EQ(S_OK, Deliver(new ScriptStopMessage(kControlMessagesScriptKey, 0xFFFFFFFFu, false), holderTarget));
    EXPECT_EQ(0u, component->CountInstances(kControlMessagesScriptKey));
    EXPECT_TRUE(instance->IsStopped());
    instance->Release();
}

// Records the run messages that leave for a holder nothing here answers.
class ScriptControlSentMessages final : public MessageDispatcher {
public:
    // Copies what the tests compare, because the message may be gone once this returns. The result
    // and the action id exist only in some classes, so a cast picks them out and they stay 0 for
    // the others.
    HRESULT DeliverSingle(NetMessage* message, const MessageSendOptions& options) override
    {
        Sent sent{message->GetTypeId(), options.destination.address, options.source, options.flags, 0};
        if (auto* finished = dynamic_cast<RunScriptFinishedMessage*>(message)) sent.result = finished->result;
        if (auto* reported = dynamic_cast<RunScriptResultMessage*>(message)) sent.result = reported->result;
        if (auto* linked = dynamic_cast<ActionMessageE2*>(message)) sent.actionID = linked->GetActionID();
        messages.push_back(sent);
        return S_OK;
    }
    struct Sent {
        std::uint32_t type;
        MessageAddressValue to;
        MessageAddressValue from;
        std::uint32_t flags;
        std::int32_t result;
        InstanceID actionID = 0;
    };
    std::vector<Sent> messages;
};

// A synchronizer's positions and its stop reach a blend here at once, only from the object it
// follows; to an object elsewhere they go as the messages, from the synchronizer's object.
TEST_F(ScriptControlMessages, synchronizerMessagesReachABlendHereAndLeaveForABlendElsewhere)
{
    RemoteInstance* blend = Start(kScalarBlendNodeType);
    ASSERT_NE(nullptr, blend);
    // The route is called directly, without a message: for a receiver in this world it reaches the
    // instance within the call, and for another it hands a message to the sink.
    ScriptSynchronizerMessages& route = GetScriptSynchronizerMessageRoute();
    route.SendBlendPosition(kScriptControlBare, kScriptControlHolder, KeyOf(blend), 0.25f);
    route.SendBlendPosition(kPeer, kScriptControlHolder, KeyOf(blend), std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(blend->positions.empty()) << "a stranger's position and no number are refused";
    route.SendBlendPosition(kPeer, kScriptControlHolder, KeyOf(blend), 0.25f);
    EXPECT_EQ((std::vector<float>{0.25f}), blend->positions);

    // From here on messages go to the recorder. The previous sink is put back before the checks,
    // and the recorder can still be read because the test holds its own reference until the
    // Release below.
    MessageDispatcher* previous = GetMessageSink();
    auto* sink = new ScriptControlSentMessages();
    SetMessageSink(sink);
    // No entity is made under this id, so the route finds no receiver here and has to send.
    constexpr InstanceID kElsewhere = kScriptControlBare + 0x100;
    route.SendBlendPosition(kPeer, kElsewhere, KeyOf(blend), 0.5f);
    route.SendNodeKey(ScriptSynchronizerMessages::kNodeKeyMessage, kPeer, kElsewhere, KeyOf(blend));
    route.SendNodeKey(ScriptSynchronizerMessages::kBaseFinishMessage, kPeer, kElsewhere, KeyOf(blend));
    SetMessageSink(previous);
    ASSERT_EQ(3u, sink->messages.size()) << "a request read once finishes with the link message";
    EXPECT_EQ(ScalarBlendPositionMessage::kTypeId, sink->messages[0].type);
    EXPECT_EQ(ScriptSubmitMessage::kTypeId, sink->messages[1].type);
    EXPECT_EQ(ActionMessageE2::kTypeId, sink->messages[2].type);
    const ScriptNodeKey key = KeyOf(blend);
    // The two 32-bit words are packed into one 64-bit id. A key of 1 and 0x40 would give
    // 0x0000004000000001.
    EXPECT_EQ(static_cast<InstanceID>(key.first) | (static_cast<InstanceID>(key.second) << 32),
              sink->messages[2].actionID)
        << "the node key travels as the action id, its first word low";
    for (const ScriptControlSentMessages::Sent& sent : sink->messages) {
        EXPECT_EQ(kElsewhere, sent.to);
        EXPECT_EQ(kPeer, sent.from);
    }
    sink->Release();

    // The link message to a holder here is applied there and stops nothing; it counts as finished
    // here only when the node it names runs there.
    const std::uint32_t finishedBefore = GetScriptSynchronizerRouteCounts().finishesHere;
    const std::uint32_t unfoundBefore = GetScriptSynchronizerRouteCounts().finishesUnfound;
    route.SendNodeKey(ScriptSynchronizerMessages::kBaseFinishMessage, kPeer, kScriptControlHolder, KeyOf(blend));
    EXPECT_FALSE(blend->IsStopped());
    EXPECT_EQ(finishedBefore + 1, GetScriptSynchronizerRouteCounts().finishesHere);
    // The first call names a node that does not run, seven ids further on; the next has a valid
    // key but an object with no script component. Each adds one to the unfound count.
    route.SendNodeKey(ScriptSynchronizerMessages::kBaseFinishMessage, kPeer, kScriptControlHolder,
                      ScriptNodeKey{key.first + 7, key.second});
    route.SendNodeKey(ScriptSynchronizerMessages::kBaseFinishMessage, kPeer, kScriptControlBare, KeyOf(blend));
    EXPECT_EQ(finishedBefore + 1, GetScriptSynchronizerRouteCounts().finishesHere)
        << "a key no node runs under, or an object without scripts, finds nothing";
    EXPECT_EQ(unfoundBefore + 2, GetScriptSynchronizerRouteCounts().finishesUnfound);
    // A stopped instance is let go by its run: the test holds it to look at it.
    blend->AddRef();
    route.SendNodeKey(ScriptSynchronizerMessages::kNodeKeyMessage, kPeer, kScriptControlHolder, KeyOf(blend));
    EXPECT_TRUE(blend->IsStopped()) << "the finish of a follower stops its blend";
    blend->Release();
}

// An impulse given to an object here finishes its node there as a blend's follower does.
TEST_F(ScriptControlMessages, aFinishHereStopsTheImpulseInstanceItNames)
{
    RemoteInstance* impulse = Start(9);
    ASSERT_NE(nullptr, impulse);
    // The finish makes the run let go of the instance. This extra reference keeps it alive for
    // IsStopped.
    impulse->AddRef();
    GetScriptSynchronizerMessageRoute().SendNodeKey(ScriptSynchronizerMessages::kNodeKeyMessage, kPeer,
                                                    kScriptControlHolder, KeyOf(impulse));
    EXPECT_TRUE(impulse->IsStopped());
    impulse->Release();
}

// The link message from the wire finds the node instance its action id names in the holder's
// scripts, the key's first word low; another key, or an object without scripts, finds nothing.
TEST_F(ScriptControlMessages, theLinkMessageFindsTheNodeItsActionIdNames)
{
    RemoteInstance* blend = Start(kScalarBlendNodeType);
    ASSERT_NE(nullptr, blend);
    const ScriptNodeKey key = KeyOf(blend);
    const InstanceID named = static_cast<InstanceID>(key.first) | (static_cast<InstanceID>(key.second) << 32);
    // The same two words the wrong way round. It must find nothing, which would fail if the
    // receiver unpacked the id in the opposite order.
    const InstanceID swapped = static_cast<InstanceID>(key.second) | (static_cast<InstanceID>(key.first) << 32);
    EXPECT_EQ(S_OK, Deliver(new ActionMessageE2(ActionMessageE2::kTypeId, named), holderTarget));
    EXPECT_FALSE(blend->IsStopped()) << "the link message changes nothing at the node";
    EXPECT_EQ(E_FAIL, Deliver(new ActionMessageE2(ActionMessageE2::kTypeId, swapped), holderTarget));
    // Adding 1 changes the low word, the key's first, so the id names the neighbouring node id in
    // the same script.
    EXPECT_EQ(E_FAIL, Deliver(new ActionMessageE2(ActionMessageE2::kTypeId, named + 1), holderTarget));
    EXPECT_EQ(E_FAIL, Deliver(new ActionMessageE2(ActionMessageE2::kTypeId, named), bareTarget));
    // The stop message looks action objects up only: the scripts hold none.
    EXPECT_EQ(E_FAIL, Deliver(new ActionMessage47(ActionMessage47::kTypeId, named), holderTarget));
}

// An impulse for another object, done at once or at its time, sends the base's link message with
// its node key to its object: applied here when the object is here, sent when it is elsewhere.
TEST_F(ScriptControlMessages, anImpulseForAnotherObjectFinishesWithTheLinkMessage)
{
    RemoteInstance* impulser = Start(9);
    ASSERT_NE(nullptr, impulser);
    const ScriptNodeKey key = KeyOf(impulser);
    // A copy of the counts from before the first request; later checks add the expected number to
    // it instead of relying on absolute values.
    const ScriptSynchronizerRouteCounts before = GetScriptSynchronizerRouteCounts();
    auto* now = new ImpulseOtherRequest();
    now->base.object = kScriptControlHolder;
    now->base.key = key;
    // No time is set on this request, so Schedule carries it out inside the call and leaves
    // nothing on the queue.
    now->Schedule();
    EXPECT_FALSE(now->IsScheduled());
    EXPECT_EQ(before.finishesHere + 1, GetScriptSynchronizerRouteCounts().finishesHere) << "finished at once";
    now->Release();

    GetScriptTimerQueue()->Advance(10.0);
    auto* later = new ImpulseOtherRequest();
    later->base.object = kScriptControlHolder;
    later->base.key = key;
    // With the queue at 10.0, a time of 12.0 lies ahead and the request waits. Its finish is
    // counted only when the advance to 12.5 passes that time.
    later->time = 12.0;
    later->Schedule();
    EXPECT_TRUE(later->IsScheduled());
    EXPECT_EQ(before.finishesHere + 1, GetScriptSynchronizerRouteCounts().finishesHere) << "not before its time";
    GetScriptTimerQueue()->Advance(12.5);
    EXPECT_FALSE(later->IsScheduled());
    EXPECT_EQ(before.finishesHere + 2, GetScriptSynchronizerRouteCounts().finishesHere) << "finished at its time";
    // Two finishes have named this node by now and it still runs, since the link message does not
    // stop what it names. The node key message in the test above does.
    EXPECT_FALSE(impulser->IsStopped());
    later->Release();

    MessageDispatcher* previous = GetMessageSink();
    auto* sink = new ScriptControlSentMessages();
    SetMessageSink(sink);
    constexpr InstanceID kElsewhere = kScriptControlBare + 0x100;
    auto* away = new ImpulseOtherRequest();
    away->base.object = kElsewhere;
    away->base.key = key;
    away->Schedule();
    away->Release();
    SetMessageSink(previous);
    ASSERT_EQ(1u, sink->messages.size());
    EXPECT_EQ(ActionMessageE2::kTypeId, sink->messages[0].type);
    EXPECT_EQ(static_cast<InstanceID>(key.first) | (static_cast<InstanceID>(key.second) << 32),
              sink->messages[0].actionID);
    EXPECT_EQ(kElsewhere, sink->messages[0].to);
    // The request has no other sender to offer, so the object it is meant for appears as both
    // source and destination.
    EXPECT_EQ(kElsewhere, sink->messages[0].from);
    EXPECT_EQ(before.finishesSent + 1, GetScriptSynchronizerRouteCounts().finishesSent);
    sink->Release();
}

// A run's return record hands the result and the value straight to the run-script instance of
// its holder here, and sends them as the run messages to a holder elsewhere.
TEST_F(ScriptControlMessages, aReturnRecordReachesItsRunScriptInstanceHereAndSendsTheRunMessagesElsewhere)
{
    RemoteInstance* runScript = Start(kRunScriptNodeType);
    ASSERT_NE(nullptr, runScript);
    auto* link = new ScriptRunLink();
    link->source = kScriptControlHolder;
    // The record stores the holder's id and the node key, not a pointer, so the instance is looked
    // up again at each send and may be here or elsewhere.
    link->key = KeyOf(runScript);
    link->SendResult(kPeer, proptest::IntValue(proptest::kCount, 4));
    link->SendValue(kPeer, proptest::IntValue(proptest::kCount, 2));
    ASSERT_EQ(1u, runScript->finished.size());
    EXPECT_EQ(kPeer, runScript->finished[0].sender);
    EXPECT_EQ(4, runScript->finished[0].result);
    EXPECT_EQ((std::vector<std::int32_t>{2}), runScript->results);

    MessageDispatcher* previous = GetMessageSink();
    auto* sink = new ScriptControlSentMessages();
    SetMessageSink(sink);
    // Only the holder changes; the key still names the local run-script instance. If the record
    // ignored the holder, the local lists would grow, which the last count check rules out for the
    // finish.
    link->source = kScriptControlBare + 0x100;
    link->SendResult(kPeer, proptest::IntValue(proptest::kCount, 5));
    link->SendValue(kPeer, proptest::IntValue(proptest::kCount, 6));
    SetMessageSink(previous);
    // The flags are masked with these two before comparing, so the options may carry others
    // without failing the test.
    constexpr std::uint32_t kFromSenderAtOnce = MessageSendOptions::kFlagHasSource | MessageSendOptions::kFlagImmediate;
    ASSERT_EQ(2u, sink->messages.size());
    EXPECT_EQ(RunScriptFinishedMessage::kTypeId, sink->messages[0].type);
    EXPECT_EQ(RunScriptResultMessage::kTypeId, sink->messages[1].type);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kScriptControlBare + 0x100, sink->messages[i].to);
        EXPECT_EQ(kPeer, sink->messages[i].from);
        EXPECT_EQ(kFromSenderAtOnce, sink->messages[i].flags & kFromSenderAtOnce);
        // The results follow the order of the calls: index 0 is the finish with 5, index 1 the
        // value with 6.
        EXPECT_EQ(static_cast<std::int32_t>(5 + i), sink->messages[i].result);
    }
    EXPECT_EQ(1u, runScript->finished.size());
    sink->Release();
    link->Release();
}

} // namespace
