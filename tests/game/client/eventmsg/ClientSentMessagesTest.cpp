// The client-sent event messages: bodies, recipients and delivery kinds, and the refusal
// without a network connection.
#include "game/client/eventmsg/ClientSentMessages.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "EventMessageTestSupport.h"

namespace {

using namespace eventmsgtest;

// Run parameters whose form is one word, so the body shows where the copy went.
class WordParams final : public EmbeddedRecord {
public:
    // The clone takes the word as it stands, not the class default, so a changed word would travel
    // with the copy.
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<WordParams>(*this); }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    std::uint32_t word = 0xA1B2C3D4;
};

// The requested kind is ignored, because in this table only message 0075 carries an embedded
// record.
class WordParamsProvider final : public EmbeddedRecordProvider {
public:
    std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind) override { return std::make_unique<WordParams>(); }
};

// The caller's parameters are made while a provider is there, and the message keeps its own
// copy after the caller's slot and the provider are gone.
HRESULT SendScriptRunRequest()
{
    WordParamsProvider provider;
    SetEmbeddedRecordProvider(&provider);
    HRESULT result = E_FAIL;
    {
        // The slot has to be built while the provider is installed, since the provider makes the
        // record it holds, here with the word 0xA1B2C3D4.
        EmbeddedRecordSlot params(EmbeddedRecordKind::ScriptRunParams);
        // With the provider gone before the send, no fresh record can come from it, so the word at
        // the end of the sent body must come from a copy of params.
        SetEmbeddedRecordProvider(nullptr);
        result = SendMsg_0075(0x11, 0x22, 0x05000123, params);
    }
    return result;
}

// One sender with fixed arguments and what the sink must see. A plain function pointer is enough
// for send, as a lambda without captures converts to it.
struct SendCase {
    const char* name;
    HRESULT (*send)();
    std::uint32_t typeId;
    // Hex text for HexBytes: the header byte 00, then the fields in little-endian order.
    const char* body;
    InstanceID destination;
    std::uint8_t kind;
};

// In the 0075 row the id 0x05000123 is written as its top byte 05 and then 0x123 as the
// variable-length integer 81 23; the last four bytes are the parameter word 0xA1B2C3D4. In the
// 0154 rows the text is a count and then 16-bit characters, so the byte E9 becomes e9 00 and an
// empty text is just the count 0. Message 006F is the one row with kind 2.
const SendCase kSendCases[] = {
    {"00F4", [] { return SendMsg_00F4(); }, 0xF4, "00", kServerRecipient400, 1},
    {"006F", [] { return SendMsg_006F(0x11223344, 0x55667788); }, 0x6F, "00 44 33 22 11 88 77 66 55",
     kServerRecipient401, 2},
    {"00D1", [] { return SendMsg_00D1(1, 2); }, 0xD1, "00 01 00 00 00 02 00 00 00", kServerRecipient401, 1},
    {"007A", [] { return SendMsg_007A(3, 4); }, 0x7A, "00 03 00 00 00 04 00 00 00", kServerRecipient401, 1},
    {"00D0", [] { return SendMsg_00D0(5, 6); }, 0xD0, "00 05 00 00 00 06 00 00 00", kServerRecipient400, 1},
    {"019E", [] { return SendMsg_019E(7, 8); }, 0x19E, "00 07 00 00 00 08 00 00 00", kServerRecipient401, 1},
    {"0075", &SendScriptRunRequest, 0x75, "00 11 00 00 00 22 00 00 00 05 81 23 d4 c3 b2 a1", kServerRecipient400, 1},
    {"0095", [] { return SendMsg_0095(9, 10); }, 0x95, "00 09 00 00 00 0a 00 00 00", kServerRecipient400, 1},
    {"0155 on", [] { return SendMsg_0155(true); }, 0x155, "00 01", kServerRecipient400, 1},
    {"0155 off", [] { return SendMsg_0155(false); }, 0x155, "00 00", kServerRecipient400, 1},
    {"0154", [] { return SendMsg_0154("A\xE9"); }, 0x154, "00 02 41 00 e9 00", kServerRecipient401, 1},
    {"0154 empty", [] { return SendMsg_0154(""); }, 0x154, "00 00", kServerRecipient401, 1},
};

// Holds no state of its own; each test builds the sink and the network service it needs, because
// the order in which they appear is part of what is tested.
class ClientSentMessages : public ::testing::TestWithParam<SendCase> {};

TEST_P(ClientSentMessages, sendTheirBodyToTheirRecipientWithTheirKind)
{
    const SendCase& c = GetParam();
    SinkScope scope;
    ClientNetService service(false);
    // A service object alone is not enough for these senders: without a connection they return
    // E_FAIL, so the test stops here if none can be made.
    ASSERT_TRUE(service.CreateConnection());
    EXPECT_EQ(S_OK, c.send()) << c.name;
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(1u, scope.sink->sent.size()) << c.name;
    const CapturingDispatcher::Sent& sent = scope.sink->sent[0];
    EXPECT_EQ(c.typeId, sent.typeId);
    EXPECT_BYTES_EQ(HexBytes(c.body), sent.body);
    EXPECT_EQ(c.destination, sent.destination);
    EXPECT_EQ(c.kind, sent.kind);
    EXPECT_EQ(0u, sent.flags);
}

// The sink is installed throughout, so the failure can only come from the missing network side,
// and the sink must stay empty after both attempts.
TEST_P(ClientSentMessages, reportFailureAndBuildNothingWithoutAConnection)
{
    SinkScope scope;
    EXPECT_EQ(E_FAIL, GetParam().send()) << "no network object";
    // From here the service exists but CreateConnection has not been called, which must be refused
    // just like having no service at all.
    ClientNetService service(false);
    EXPECT_EQ(E_FAIL, GetParam().send()) << "no connection yet";
    EXPECT_TRUE(scope.sink->sent.empty());
}

// With a connection present, the sender's result depends on the sink: E_FAIL when none is
// installed, otherwise whatever the sink returned.
TEST_P(ClientSentMessages, reportTheSinksResult)
{
    ClientNetService service(false);
    ASSERT_TRUE(service.CreateConnection());
    EXPECT_EQ(E_FAIL, GetParam().send()) << "no sink installed";
    // Created after the first send on purpose, since that send needs a time without a sink.
    // E_ACCESSDENIED differs from the E_FAIL of the earlier failure, so the two cannot be
    // confused.
    SinkScope scope;
    scope.sink->result = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, GetParam().send());
}

// Runs the three parameterized tests above once for each of the 12 rows. A new row must therefore
// also fail without a connection and pass on the sink's result.
INSTANTIATE_TEST_SUITE_P(Routines, ClientSentMessages, ::testing::ValuesIn(kSendCases));

// A server recipient that counts what reaches it.
class CountingRecipient final : public MessageTarget {
public:
    explicit CountingRecipient(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT Receive(DeliveryRecord&) override
    {
        ++received;
        return S_OK;
    }
    int received = 0;

private:
    // Private, so the object can only live on the heap and must be given up through Release.
    ~CountingRecipient() override = default;
};

// The enter-world request travels as a pattern: it reaches its own recipient, not every
// target of the same kind (the other server recipient, a chat connection's).
TEST(ClientSentMessage, aPatternDeliveryShouldReachOnlyItsOwnRecipient)
{
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    auto* own = new CountingRecipient(kServerRecipient401);
    auto* other = new CountingRecipient(kServerRecipient400);
    ASSERT_EQ(S_OK, dispatcher->RegisterTarget(own));
    ASSERT_EQ(S_OK, dispatcher->RegisterTarget(other));
    {
        // The service is gone again before the queue is processed, so delivery must not depend on
        // it.
        ClientNetService service(false);
        ASSERT_TRUE(service.CreateConnection());
        EXPECT_EQ(S_OK, SendMsg_006F(1, 2));
    }
    // The counts are read only after this call, so a message still waiting in the queue has been
    // handed out by then.
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(own->received, 1);
    EXPECT_EQ(other->received, 0);
    dispatcher->UnregisterTarget(own);
    dispatcher->UnregisterTarget(other);
    own->Release();
    other->Release();
    // The sink is cleared before the test drops its reference to the dispatcher, so no later send
    // can go to an object that may no longer exist.
    SetMessageSink(nullptr);
    dispatcher->Release();
}

TEST(ClientSentMessage, isNeverExecutedOnTheClient)
{
    auto* message = new Msg_00F4();
    // The null target shows that the answer comes without looking at a recipient.
    EXPECT_EQ(E_NOTIMPL, message->Execute(nullptr));
    message->Release();
}

// A null message stands for a failed allocation. SendEventMessage turns it into E_OUTOFMEMORY
// before the sink is involved.
TEST(ClientSentMessage, aMessageThatCouldNotBeMadeIsNotHandedOn)
{
    SinkScope scope;
    EXPECT_EQ(E_OUTOFMEMORY, SendEventMessage(nullptr, MakeEventSendOptions(1, kServerRecipient400)));
    EXPECT_TRUE(scope.sink->sent.empty());
}

// The due time is the frame time plus the delay. The first send gives 10.0 + 0.5 = 10.5 and is
// timed; the second gives 1.0 - 1.0 = 0.0, which is not positive, so it is sent untimed. The flags
// differ by 0x80 between the two.
TEST(SendMsg008E, needsNoNetworkObjectAndIsTimedOnlyWhenTheDueTimeIsPositive)
{
    SinkScope scope;
    FrameTimeSeconds.store(10.0);
    EXPECT_EQ(S_OK, SendMsg_008E(0x0100000000000009ull, 0x10000002, 7, 0.5f));
    FrameTimeSeconds.store(1.0);
    EXPECT_EQ(S_OK, SendMsg_008E(0x0100000000000009ull, 0x10000002, 8, -1.0f));
    // The frame time is shared by the whole process, so it is set to zero before any assertion can
    // end the test early.
    FrameTimeSeconds.store(0.0);
    ASSERT_EQ(2u, scope.sink->sent.size());
    EXPECT_EQ(0x488u, scope.sink->sent[0].flags);
    EXPECT_DOUBLE_EQ(10.5, scope.sink->sent[0].dueTime);
    EXPECT_EQ(0x0100000000000009ull, scope.sink->sent[0].destination);
    // The body holds the property id and the request number only; the delay shows up in the due
    // time, not in the bytes.
    EXPECT_BYTES_EQ(HexBytes("00  02 00 00 10  07 00 00 00"), scope.sink->sent[0].body);
    EXPECT_EQ(0x408u, scope.sink->sent[1].flags);
    EXPECT_DOUBLE_EQ(0.0, scope.sink->sent[1].dueTime);
}

// A snapshot block of a test's own: a word written as its form.
class WordBlock final : public MovementSnapshotBlock {
public:
    explicit WordBlock(std::uint32_t value) : word(value) {}
    std::unique_ptr<MovementSnapshotBlock> Clone() const override { return std::make_unique<WordBlock>(word); }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    std::uint32_t word;
};

// Unlike the senders in kSendCases, this one needs just the service object: the second call
// succeeds although CreateConnection is never called.
TEST(SendMovementSnapshot, copiesTheBlockIntoAMessageToTheServerForTheLocalPlayer)
{
    SinkScope scope;
    SetLocalPlayerID(0x5000000000000001ull);
    WordBlock block(0xA1B2C3D4);
    EXPECT_EQ(E_FAIL, SendMovementSnapshot(block)) << "no network object";
    EXPECT_TRUE(scope.sink->sent.empty());
    ClientNetService service(false);
    EXPECT_EQ(S_OK, SendMovementSnapshot(block));
    ASSERT_EQ(1u, scope.sink->sent.size());
    EXPECT_EQ(0x24u, scope.sink->sent[0].typeId);
    EXPECT_BYTES_EQ(HexBytes("00 d4 c3 b2 a1"), scope.sink->sent[0].body);
    EXPECT_EQ(MessageAddress::kList, scope.sink->sent[0].kind);
    EXPECT_EQ(kServerRecipient400, scope.sink->sent[0].destination)
        << "the server's recipient, not the player's entity";
    EXPECT_EQ(0x5000000000000001ull, scope.sink->sent[0].source);
    // Only this one bit is tested, so other message flags may change without breaking the test.
    EXPECT_EQ(0x100u, scope.sink->sent[0].messageFlags & 0x100u);
    // The local player id is global state and would otherwise reach later tests.
    SetLocalPlayerID(kInvalidEntityInstanceID);
}

// The factory's table and the record that registration has run are separate process-wide states.
// Both are reset before and after each test, because clearing only the table would turn the next
// registration into a no-op.
class EventMessageRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
    }
    void TearDown() override
    {
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
    }
};

TEST_F(EventMessageRegistrationTest, registersEveryBuiltTypeOnceAndKeepsTheFirstFactory)
{
    RegisterStaticEventMessages();
    EXPECT_TRUE(MessageFactory::Instance().IsRegistered(0x8E));
    EXPECT_TRUE(MessageFactory::Instance().IsRegistered(0x98));
    // A factory registered first keeps its id.
    MessageFactoryFunction earlier = [](MessageFactory&) -> NetMessage* { return nullptr; };
    // Placed between the two registration calls, so that RegisterEventMessages finds id 0x43
    // already taken.
    MessageFactory::Instance().Register(0x43, earlier);
    RegisterEventMessages();
    const std::uint32_t count = MessageFactory::Instance().GetCount();
    for (std::uint32_t id : {0xAAu, 0xFAu, 0x15u, 0xCFu, 0xB3u, 0x6Du, 0x79u, 0x93u, 0x6Cu, 0x90u, 0x14Au, 0x149u,
                             0x15Bu, 0xC7u, 0x153u, 0x40u, 0x1Bu, 0xE7u, 0x0Eu, 0x88u, 0x92u, 0x52u, 0x9Fu, 0x74u,
                             0x73u, 0x152u, 0x17u, 0x1Du})
        EXPECT_TRUE(MessageFactory::Instance().IsRegistered(id)) << std::hex << id;
    NetMessage* made = nullptr;
    // The early factory returns null, so this result proves that it is still the one in place; a
    // replaced factory would have made a message.
    EXPECT_EQ(MessageFactory::kFactoryReturnedNull, MessageFactory::Instance().Lookup(0x43, &made));
    // The sent-only classes have no factory.
    EXPECT_FALSE(MessageFactory::Instance().IsRegistered(0xF4));
    EXPECT_FALSE(MessageFactory::Instance().IsRegistered(0x24));

    // Only the factory is emptied here. Registration still remembers that it ran, so both calls
    // return without adding anything and the count stays 0.
    MessageFactory::Instance().ResetForTesting();
    RegisterEventMessages();
    RegisterStaticEventMessages();
    EXPECT_EQ(0u, MessageFactory::Instance().GetCount()) << "a second run registers nothing";
    (void)count;
}

} // namespace
