#include "net/message/WireMessage.h"

#include <gtest/gtest.h>

#include "net/message/MessageDispatcher.h"
#include "net/message/TestMessages.h"

namespace {

using msgtest::FactoryScope;
using msgtest::kTestTypeId;
using msgtest::SliceOf;
using msgtest::ValueMessage;
using msgtest::View;
using testsupport::HexBytes;

constexpr std::uint32_t kFullFormTypeId = 0xBE;

// A message without a compact form: it refuses a compact archive as the script and entity
// request messages do.
class FullFormValueMessage final : public ValueMessage {
public:
    explicit FullFormValueMessage(std::uint32_t value = 0) : ValueMessage(value, kFullFormTypeId) {}
    void Serialize(Archive& archive) override
    {
        if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
            archive.SetError(kMsgDecodeFailed);
            return;
        }
        ValueMessage::Serialize(archive);
    }
};

NetMessage* MakeFullFormMessage(MessageFactory&)
{
    return new FullFormValueMessage();
}

std::uint32_t RoutingFlags(const WireMessage& record)
{
    MemoryArchive reader;
    reader.InitForRead(record.routingData);
    MessageSendOptions options;
    options.Serialize(reader);
    return reader.IsInError() ? 0xFFFFFFFFu : options.flags;
}

TEST(BlobPayload, shouldBeTheTypeIdTheRoutingDataAndThePackedBytes)
{
    auto* wire = new WireMessage();
    wire->typeId = 0x1E;
    wire->packedData = SliceOf(HexBytes("00 9234"));
    BufferSlice payload;
    ASSERT_TRUE(WriteBlobPayload(*wire, payload));
    // No routing data: default options (flags 0, word 0).
    EXPECT_BYTES_EQ(HexBytes("1e000000 00000000 00000000 00 9234"), View(payload));

    wire->routingData = SliceOf(HexBytes("00040000 0100000000000007 05000000"));
    ASSERT_TRUE(WriteBlobPayload(*wire, payload));
    const testsupport::Bytes golden = HexBytes("1e000000 00040000 0100000000000007 05000000 00 9234");
    EXPECT_BYTES_EQ(golden, View(payload));

    auto* back = new WireMessage();
    ASSERT_TRUE(ReadBlobPayload(SliceOf(golden), *back));
    EXPECT_EQ(back->typeId, 0x1Eu);
    EXPECT_BYTES_EQ(HexBytes("00040000 0100000000000007 05000000"), View(back->routingData));
    EXPECT_BYTES_EQ(HexBytes("00 9234"), View(back->packedData));
    wire->Release();
    back->Release();
}

TEST(BlobPayload, malformedPayloadsShouldBeRefusedWithTheRecordUnchanged)
{
    const char* cases[] = {
        "",
        "1e0000",
        "1e000000 00000000",                   // the options' word is missing
        "1e000000 00010000 00000000 ff",       // a trace count beyond the bytes
        "1e000000 80000000 00000000 00000000", // timed, but the due time is cut
    };
    for (const char* hex : cases) {
        auto* wire = new WireMessage();
        wire->typeId = 5;
        EXPECT_FALSE(ReadBlobPayload(SliceOf(HexBytes(hex)), *wire)) << hex;
        EXPECT_EQ(wire->typeId, 5u) << hex;
        EXPECT_EQ(wire->packedData.GetLength(), 0u) << hex;
        wire->Release();
    }
}

TEST(PackWireMessage, shouldCarryTheAlternatePackingAndTheOptionsWireForm)
{
    auto* message = new ValueMessage(0x1234);
    MessageSendOptions options;
    options.word = 9;
    options.AttachTraceList();
    WireMessage* record = nullptr;
    ASSERT_EQ(PackWireMessage(message, options, &record), S_OK);
    EXPECT_EQ(record->typeId, kTestTypeId);
    EXPECT_BYTES_EQ(HexBytes("00 9234"), View(record->packedData));
    EXPECT_EQ(record->trace.Get(), options.trace.Get());
    MemoryArchive reader;
    reader.InitForRead(record->routingData);
    MessageSendOptions back;
    back.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(back.word, 9u);
    EXPECT_EQ(back.flags, MessageSendOptions::kFlagTraced);

    // The payload the peer reads back names the same message.
    BufferSlice payload;
    ASSERT_TRUE(WriteBlobPayload(*record, payload));
    auto* received = new WireMessage();
    ASSERT_TRUE(ReadBlobPayload(payload, *received));
    EXPECT_EQ(received->typeId, kTestTypeId);
    EXPECT_TRUE(received->packedData.Equals(record->packedData));
    EXPECT_TRUE(received->routingData.Equals(record->routingData));
    received->Release();
    record->Release();

    EXPECT_EQ(PackWireMessage(nullptr, options, &record), E_POINTER);
    EXPECT_EQ(record, nullptr);
    message->Release();
}

TEST(PackWireMessage, aMessageWithoutACompactFormShouldTravelInTheFullFormAndSayIt)
{
    FactoryScope scope;
    MessageFactory& factory = MessageFactory::Instance();
    factory.RegisterFullForm(kFullFormTypeId, MakeFullFormMessage);
    ASSERT_TRUE(factory.TravelsInFullForm(kFullFormTypeId));
    auto* message = new FullFormValueMessage(0x1234);
    MessageSendOptions options;
    options.word = 9;
    WireMessage* record = nullptr;
    ASSERT_EQ(PackWireMessage(message, options, &record), S_OK);
    EXPECT_BYTES_EQ(HexBytes("00 34120000"), View(record->packedData));
    EXPECT_EQ(RoutingFlags(*record), kSendFlagFullForm);
    record->Release();
    message->Release();

    // A message with a compact form never carries the flag, even when its options had it.
    auto* compact = new ValueMessage(0x1234);
    options.flags = kSendFlagFullForm;
    ASSERT_EQ(PackWireMessage(compact, options, &record), S_OK);
    EXPECT_BYTES_EQ(HexBytes("00 9234"), View(record->packedData));
    EXPECT_EQ(RoutingFlags(*record), 0u);
    record->Release();
    compact->Release();
}

TEST(PackWireMessage, aFullFormRegistrationThatLosesTheIdShouldNotMarkIt)
{
    FactoryScope scope;
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(kFullFormTypeId, msgtest::MakeValueMessage);
    factory.RegisterFullForm(kFullFormTypeId, MakeFullFormMessage);
    EXPECT_FALSE(factory.TravelsInFullForm(kFullFormTypeId));
    // Registering the same function again keeps the mark once.
    factory.RegisterFullForm(0xAE, MakeFullFormMessage);
    factory.RegisterFullForm(0xAE, MakeFullFormMessage);
    EXPECT_TRUE(factory.TravelsInFullForm(0xAE));
}

class ScriptedRouter final : public MessageRouter {
public:
    bool ResolveChannel(WireMessage& record, std::uint16_t& channel, MessageAddressValue&) override
    {
        channel = record.recipient;
        return resolve;
    }
    bool BuildSendOptions(WireMessage&, MessageSendOptions& options) override
    {
        options.destination = MessageAddress::Single(0x0300000000000001ull);
        options.flags = optionFlags;
        return build;
    }
    int ShouldDeliver(WireMessage& record, const MessageSendOptions&) override
    {
        routingSeen = record.routingData.GetLength();
        return verdict;
    }
    NetMessage* SubstituteMessage(WireMessage&, int createResult) override
    {
        lastCreateResult = createResult;
        return substitute ? new ValueMessage(77) : nullptr;
    }
    bool HasLocalDelivery() const override { return localDelivery; }

    bool resolve = true, build = true, substitute = false, localDelivery = false;
    int verdict = 2;
    int lastCreateResult = -1;
    std::uint32_t routingSeen = 99;
    std::uint32_t optionFlags = 0; // the flags the record's routing data gives
};

class Receiver final : public MessageTarget {
public:
    Receiver() : MessageTarget(0x0300000000000001ull) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        auto* m = static_cast<ValueMessage*>(record.GetMessage());
        values.push_back(m->value);
        flags.push_back(m->GetFlags());
        options.push_back(record.GetOptions().flags);
        channels.push_back(record.GetOptions().channel);
        return S_OK;
    }
    std::vector<std::uint32_t> values, flags, options;
    std::vector<std::uint16_t> channels;
};

class DeliverReceived : public ::testing::Test {
protected:
    DeliverReceived()
    {
        MessageFactory::Instance().Register(kTestTypeId, msgtest::MakeValueMessage);
        MessageFactory::Instance().RegisterFullForm(kFullFormTypeId, MakeFullFormMessage);
        dispatcher = new MessageDispatcher();
        receiver = new Receiver();
        dispatcher->RegisterTarget(receiver);
        SetMessageSink(dispatcher);
    }
    ~DeliverReceived() override
    {
        SetMessageSink(nullptr);
        dispatcher->Release();
        receiver->Release();
    }
    WireMessage* Record(std::uint16_t channel, std::uint8_t kind, std::uint8_t descriptorFlags, const char* packed)
    {
        auto* wire = new WireMessage();
        wire->typeId = kTestTypeId;
        wire->recipient = channel;
        wire->descriptor.kind = kind;
        wire->descriptor.flags = descriptorFlags;
        wire->packedData = SliceOf(HexBytes(packed));
        wire->routingData = SliceOf(HexBytes("00000000 00000000"));
        return wire;
    }
    ReceivedDelivery Deliver(WireMessage* wire)
    {
        ReceivedDelivery result = DeliverReceivedMessage(router, *wire);
        wire->Release();
        return result;
    }

    FactoryScope scope;
    ScriptedRouter router;
    MessageDispatcher* dispatcher;
    Receiver* receiver;
};

TEST_F(DeliverReceived, theChannelFlagShouldBeSetOnlyForFlaggedChannelsFrom256)
{
    struct Case {
        std::uint16_t channel;
        std::uint8_t descriptorFlags;
        bool flagged;
    };
    const Case cases[] = {
        {255, 0x8, false}, {256, 0x8, true}, {256, 0x0, false}, {65255, 0x8, true}, {65256, 0x8, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Deliver(Record(c.channel, 0, c.descriptorFlags, "80 04030201")), ReceivedDelivery::Dispatched);
        ASSERT_FALSE(receiver->flags.empty());
        EXPECT_EQ((receiver->flags.back() & NetMessage::kFlagChannelFlagged) != 0, c.flagged) << c.channel;
        EXPECT_EQ(receiver->channels.back(), c.channel);
        // No local delivery object: delivered at once, bypassing the queue.
        EXPECT_NE(receiver->options.back() & MessageSendOptions::kFlagImmediate, 0u);
    }
    EXPECT_EQ(receiver->values.back(), 0x01020304u);
    EXPECT_EQ(router.routingSeen, 0u); // the routing data is dropped before the router decides
}

TEST_F(DeliverReceived, aDescriptorKindShouldMeanTheAlternateMode)
{
    router.localDelivery = true;
    EXPECT_EQ(Deliver(Record(300, 1, 0, "00 9234")), ReceivedDelivery::Dispatched);
    EXPECT_TRUE(receiver->values.empty()); // queued: a local delivery object exists
    dispatcher->ProcessQueue(0);
    ASSERT_EQ(receiver->values.size(), 1u);
    EXPECT_EQ(receiver->values[0], 0x1234u);
    EXPECT_NE(receiver->flags[0] & NetMessage::kFlagPackedAlternate, 0u);
}

TEST_F(DeliverReceived, theRouterShouldBeAbleToDropHandleOrSubstitute)
{
    router.resolve = false;
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01000000")), ReceivedDelivery::Dropped);
    router.resolve = true;
    router.build = false;
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01000000")), ReceivedDelivery::Dropped);
    router.build = true;
    router.verdict = 0;
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01000000")), ReceivedDelivery::Dropped);
    router.verdict = 1;
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01000000")), ReceivedDelivery::Handled);
    router.verdict = 2;
    EXPECT_TRUE(receiver->values.empty());

    // Bytes that do not decode: no substitute drops the record, a substitute is delivered.
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01")), ReceivedDelivery::Handled);
    EXPECT_EQ(router.lastCreateResult, MessageFactory::kDecodeFailed);
    router.substitute = true;
    EXPECT_EQ(Deliver(Record(300, 0, 0, "00 01")), ReceivedDelivery::Dispatched);
    EXPECT_EQ(receiver->values, (std::vector<std::uint32_t>{77}));
}

// A record from the network is decoded in the form its sender names; the full form only for
// a message that has no compact one, whose compact refusal still holds for compact bytes.
TEST_F(DeliverReceived, aRecordShouldDecodeInTheFormItsRoutingDataNames)
{
    struct Case {
        const char* name;
        std::uint32_t typeId;
        std::uint32_t optionFlags;
        const char* packed;
        ReceivedDelivery result;
        int createResult; // -1: created
    };
    const Case cases[] = {
        {"full form, no compact form", kFullFormTypeId, kSendFlagFullForm, "00 34120000", ReceivedDelivery::Dispatched,
         -1},
        {"compact bytes, no compact form", kFullFormTypeId, 0, "00 9234", ReceivedDelivery::Handled,
         MessageFactory::kDecodeFailedReported},
        {"full form, with a compact form", kTestTypeId, kSendFlagFullForm, "00 34120000", ReceivedDelivery::Handled,
         MessageFactory::kDecodeFailed},
        {"full form, short", kFullFormTypeId, kSendFlagFullForm | MessageSendOptions::kFlagTimed, "00 3412",
         ReceivedDelivery::Handled, MessageFactory::kDecodeFailed},
    };
    for (const Case& c : cases) {
        router.optionFlags = c.optionFlags;
        router.lastCreateResult = -1;
        receiver->values.clear();
        WireMessage* record = Record(300, 1, 0, c.packed);
        record->typeId = c.typeId;
        EXPECT_EQ(Deliver(record), c.result) << c.name;
        EXPECT_EQ(router.lastCreateResult, c.createResult) << c.name;
        if (c.createResult == -1) {
            ASSERT_EQ(receiver->values.size(), 1u) << c.name;
            EXPECT_EQ(receiver->values[0], 0x1234u);
            // Decoded in the full form; the wire flag stays on the wire.
            EXPECT_EQ(receiver->flags.back() & NetMessage::kFlagPackedAlternate, 0u);
            EXPECT_EQ(receiver->options.back() & kSendFlagFullForm, 0u);
        } else {
            EXPECT_TRUE(receiver->values.empty()) << c.name;
        }
    }
}

} // namespace
