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

} // namespace
