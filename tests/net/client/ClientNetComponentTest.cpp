/*
 * Runs the client's network component against a scripted peer on the loopback address. In most
 * tests a fake clock drives the time and there is no network thread, so each Pump does the network
 * work and then hands the queued events to the listeners and the router. A typical test logs on,
 * lets the peer or the component send, pumps, and reads what the recorder, the router and the peer
 * have gathered. The frame tests work on the component's event queue without a logon, and the last
 * test uses the real thread and real time.
 */
#include "net/client/ClientNetComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/time/Clock.h"
#include "net/client/NetAuthenticator.h"
#include "net/client/NetConnection.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/TestMessages.h"
#include "net/message/WireMessage.h"
#include "net/packet/NetWire.h"
#include "net/support/LoopbackLogon.h"
#include "net/support/LoopbackTestPeer.h"
#include "support/Bytes.h"
#include "support/FakeClock.h"

using testsupport::LoopbackTestPeer;

namespace netclienttest {

constexpr std::uint16_t kRecipient = 5;
constexpr std::uint16_t kInstance = 3;
// The bytes within each seed and within the cookie all differ, so a wrong byte order shows in the
// golden connect response: seed a goes out as 11 22 33 44, the cookie as 08 07 down to 01.
constexpr std::uint32_t kSeedA = 0x11223344;
constexpr std::uint32_t kSeedB = 0x55667788;
constexpr std::uint64_t kCookie = 0x0102030405060708ull;

struct Status {
    std::uint32_t kind, first, second;
};

// Listens on both paths, the status reports and the raw event records, so that a test can check
// that one cause gives the right number of each.
class Recorder final : public NetStatusListener, public NetEventListener {
public:
    void OnNetStatus(std::uint32_t kind, std::uint32_t first, std::uint32_t second) override
    {
        statuses.push_back({kind, first, second});
    }
    void OnNetStatistics(const StatsBlock& block) override { statistics.push_back(block); }
    bool OnNetRecord(const NetRecord& record) override
    {
        events.push_back(record.kind);
        // These kinds carry a two-word reason. Both lists grow together, so index i in each
        // belongs to the same event, and their length counts just these kinds.
        if (record.kind == kNetRecordPeerClosed || record.kind == kNetRecordServerLost || record.kind == kNetRecordFailed)
        {
            reasons.push_back(record.reason[0]);
            reasonDetails.push_back(record.reason[1]);
        }
        return false;
    }
    std::uint32_t CountStatus(std::uint32_t kind) const
    {
        std::uint32_t n = 0;
        for (const Status& s : statuses) n += s.kind == kind ? 1 : 0;
        return n;
    }
    std::uint32_t CountEvent(std::uint32_t kind) const
    {
        std::uint32_t n = 0;
        for (std::uint32_t k : events) n += k == kind ? 1 : 0;
        return n;
    }
    std::vector<Status> statuses;
    std::vector<StatsBlock> statistics;
    std::vector<std::uint32_t> events;
    std::vector<std::uint32_t> reasons;
    std::vector<std::uint32_t> reasonDetails;
};

// Keeps every received message's type id and packed bytes; handles them itself.
class RecordingRouter final : public MessageRouter {
public:
    bool ResolveChannel(WireMessage& record, std::uint16_t& channel, MessageAddressValue&) override
    {
        // The sender is left as the caller set it.
        channel = record.recipient;
        return true;
    }
    bool BuildSendOptions(WireMessage&, MessageSendOptions& options) override
    {
        // The address is the one the typed-message test gives its target; with another the
        // dispatcher would not find that target.
        options.destination = MessageAddress::Single(0x0300000000000001ull);
        return true;
    }
    int ShouldDeliver(WireMessage& record, const MessageSendOptions&) override
    {
        types.push_back(record.typeId);
        // The bytes are copied out, so they can be compared after the record is gone.
        const std::uint8_t* p = record.packedData.GetData();
        packed.emplace_back(p, p + record.packedData.GetLength());
        return verdict;
    }
    NetMessage* SubstituteMessage(WireMessage&, int) override { return nullptr; }
    bool HasLocalDelivery() const override { return false; }

    // With 1 a message ends here; the typed-message test sets 2, and the message goes on to the
    // installed message sink.
    int verdict = 1;
    std::vector<std::uint32_t> types;
    std::vector<std::vector<std::uint8_t>> packed;
};

// The bytes run 3, 10, 17 and so on. As 7 is odd, the sequence repeats only after 256 bytes, so a
// fragment put at a wrong offset shows in a comparison unless it is off by a multiple of 256.
std::vector<std::uint8_t> Pattern(std::uint32_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// The caller owns the returned reference. The tests release it right after QueueMessage and before
// the pump, so the queue has to hold a reference of its own.
WireMessage* OutgoingMessage(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    auto* message = new WireMessage();
    message->typeId = typeId;
    message->recipient = 0xFFFB; // the current server
    message->descriptor = DeliveryDescriptor::Kind1(false);
    // The vector is often a temporary that is gone before the pump sends, so the message needs its
    // own copy of the bytes. An empty vector leaves the packed data unset.
    if (!packed.empty()) message->packedData = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
    return message;
}

// Each test gets a fresh peer, component and logon parameters, with the recorder and the router
// already attached; nothing is sent until StartLogon or LogOn.
class ClientLoopback : public ::testing::Test {
protected:
    ClientLoopback()
    {
        authenticator = new NetAuthenticator();
        authenticator->SetIdentity(1, RefString::FromCString("account"));
        testsupport::PrepareLoopbackLogon(peer, authenticator, params);
        component.AddListener(&recorder);
        component.AddStatusListener(&recorder);
        component.SetRouter(&router);
    }
    ~ClientLoopback() override
    {
        // The recorder and the router are declared after the component and so are destroyed before
        // it. Stopping here ends its work while they, and the authenticator, still exist.
        component.Stop();
        authenticator->Release();
    }

    // A budget of 0 sets no time limit: the drain goes on until the event queue is empty.
    void Pump() { component.Pump(0); }
    // The time moves before the pump, so timers that fall due within the step are handled in this
    // same call.
    void Step(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        Pump();
    }
    void StartLogon() { ASSERT_TRUE(testsupport::StartLoopbackLogon(component, params, peer)); }
    // Takes the connection through the whole handshake and requires status 3, the report of a
    // finished logon. A failed ASSERT returns from this helper alone, not from the test that
    // called it.
    void LogOn()
    {
        StartLogon();
        ASSERT_TRUE(testsupport::AnswerLoopbackLogon(component, peer, keys));
        ASSERT_EQ(recorder.CountStatus(3), 1u);
    }
    // Looked up anew at each call, so the result turns null once the component has removed the
    // connection. It needs an endpoint, hence a started logon.
    NetConnection* Connection() const { return component.GetEndpoint()->FindClientConnection(kRecipient); }
    // The count runs on over the whole test, so tests compare it with a value read earlier.
    std::uint32_t BadPackets() const { return component.GetEndpoint()->GetPlainCount(NetManager::kPlainBadPackets); }

    // Declared first, so the fake clock is constructed before the peer and the component and
    // destroyed after them.
    testsupport::FakeClock clock;
    LoopbackTestPeer peer;
    ClientNetComponent component{false};
    NetAuthenticator* authenticator = nullptr;
    LogonParameters params;
    Recorder recorder;
    RecordingRouter router;
    testsupport::LoopbackLogonKeys keys{kRecipient, kInstance, kSeedA, kSeedB, kCookie};
};

} // namespace netclienttest

using namespace netclienttest;

TEST_F(ClientLoopback, logonShouldTurnTheConnectionReliableAndReportStatusThree)
{
    LogOn();
    // The first datagram is the connect request. The client has no recipient id from the server
    // yet, so the header carries 0.
    const LoopbackTestPeer::Received& request = peer.GetReceived().front();
    EXPECT_TRUE(request.connectionless);
    EXPECT_EQ(request.header.recipientId, 0);
    EXPECT_EQ(request.header.flags, kHeaderConnectRequest);
    EXPECT_EQ(request.header.sequence, 0u);
    EXPECT_EQ(request.version.CStr(), std::string("061004"));
    // Unsealed authenticator: kind 1, flags 0, connect time, then the account text.
    ASSERT_GE(request.authenticator.size(), 12u);
    EXPECT_EQ(serialize_detail::LoadLE32(request.authenticator.data()), 1u);
    EXPECT_EQ(serialize_detail::LoadLE32(request.authenticator.data() + 4), 0u);
    // The connect request datagram: 00 00, then the big-endian header.
    const std::vector<std::uint8_t>& bytes = request.bytes;
    // 22 bytes are the two leading zero bytes and the 20-byte header.
    ASSERT_GE(bytes.size(), 22u);
    // Bytes 4 and 5 hold the payload size, which depends on the authenticator's length. They are
    // compared with themselves here and checked below instead: the size plus 22 must be the
    // datagram's length.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00, bytes[4], bytes[5], 0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(netwire::LoadBE16(bytes.data() + 4) + 22u, bytes.size());

    // The cookie reaches the client in the connect response, so the request cannot hold it yet; a
    // later datagram must bring it back.
    EXPECT_EQ(request.announceCookie, 0u);
    bool sawCookie = false;
    for (const auto& r : peer.GetReceived()) sawCookie |= r.announceCookie == kCookie;
    EXPECT_TRUE(sawCookie);

    ASSERT_NE(Connection(), nullptr);
    EXPECT_EQ(Connection()->GetState(), NetConnection::kReliable);
    EXPECT_EQ(component.GetEndpoint()->GetCurrentServer(), kRecipient);
    const Status& last = recorder.statuses.back();
    EXPECT_EQ(last.kind, 3u);
    EXPECT_EQ(last.first, 0x7F000001u);
    EXPECT_EQ(last.second, platform::NetworkToHost16(peer.GetAddress().port));
    // Status 1 comes once per connect request, so an answered logon has one and the unanswered
    // logon in a later test has twenty.
    EXPECT_EQ(recorder.CountStatus(1), 1u);
    EXPECT_EQ(recorder.CountStatus(2), 1u);
}

TEST_F(ClientLoopback, theConnectResponseShouldHaveItsGoldenForm)
{
    StartLogon();
    // The peer has to receive the request first: that is how it gets a client to answer.
    peer.ReceiveAll();
    peer.SetConnection(kRecipient, kInstance, kSeedA, kSeedB, kCookie);
    ASSERT_TRUE(peer.SendConnectResponse());
    const std::vector<std::uint8_t>& sent = peer.GetLastSent();
    // Two zero bytes, the 20-byte header and the 44-byte payload, 66 in all.
    ASSERT_EQ(sent.size(), 2u + 20u + 44u);
    // 00 00 | recipient 5, size 44, flags 0x40000, sequence 0 | checksum | flow 1, instance 3
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 14),
              (std::vector<std::uint8_t>{0, 0, 0x00, 0x05, 0x00, 0x2C, 0x00, 0x04, 0x00, 0x00, 0, 0, 0, 0}));
    // Offset 18 is byte 16 of the header, behind the checksum at 14 to 17, which is checked at the
    // end.
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin() + 18, sent.begin() + 22), (std::vector<std::uint8_t>{0, 1, 0, 3}));
    // payload: 64-bit unused, cookie (LE), tag 7 (LE), seed a and seed b big-endian, 16 zero bytes
    const std::vector<std::uint8_t> payload(sent.begin() + 22, sent.end());
    testsupport::Bytes expected = testsupport::HexBytes(
        "00000000 00000000 08070605 04030201 07000000 11223344 55667788 00000000 00000000 00000000 00000000");
    EXPECT_EQ(payload, std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // The checksum field: header checksum (with the filler) plus the payload checksum.
    std::uint8_t header[20];
    // The checksum covers the header without the two leading zero bytes, so the copy starts at
    // offset 2; the field itself then lies at header byte 12.
    std::copy(sent.begin() + 2, sent.begin() + 22, header);
    const std::uint32_t wire = netwire::LoadBE32(header + 12);
    // Both parts are 32-bit values and their sum wraps around modulo 2 to the 32nd.
    EXPECT_EQ(wire, PacketHeader::ComputeHeaderChecksum(header) + ComputeChecksum32(payload.data(), 44));
}

TEST_F(ClientLoopback, aServerThatNeverAnswersShouldGetExactlyTwentyRequestsTwoSecondsApart)
{
    StartLogon();
    peer.ReceiveAll();
    EXPECT_EQ(peer.CountReceivedWith(kHeaderConnectRequest), 1u);
    // Just short of the two-second interval no second request may go out; the 0.1 s that follows
    // completes the interval.
    Step(1.9);
    peer.ReceiveAll();
    EXPECT_EQ(peer.CountReceivedWith(kHeaderConnectRequest), 1u);
    clock.AdvanceSeconds(0.1);
    Pump();
    // 25 more intervals are more than the 20 requests need, so it is the limit that stops the
    // count and not the end of the loop.
    for (int i = 0; i < 25; ++i) Step(2.0);
    peer.ReceiveAll();
    EXPECT_EQ(peer.CountReceivedWith(kHeaderConnectRequest), 20u);
    EXPECT_EQ(recorder.CountStatus(1), 20u);
    ASSERT_EQ(recorder.CountStatus(5), 1u);
    // The failure is the last status, after the twenty reports of status 1, and gives the timeout
    // as its second word.
    const Status& failed = recorder.statuses.back();
    EXPECT_EQ(failed.kind, 5u);
    EXPECT_EQ(failed.second, kNetTimedOut);
    EXPECT_EQ(recorder.CountEvent(kNetRecordFailed), 1u);
}

TEST_F(ClientLoopback, aLogonWithoutKeyMaterialShouldBeRefusedUnlessAllowed)
{
    params.allowUnsealedLogon = false;
    // The refusal is the result of Connect itself; no pump is needed to see it.
    EXPECT_EQ(component.Connect(params).code, kNetEncryptionFailed);
}

TEST_F(ClientLoopback, messagesShouldTravelBothWaysIncludingSeveralFragments)
{
    LogOn();
    // The three sizes are queued before a single pump, so they share one send pass and must still
    // come out as three separate messages in order.
    for (std::uint32_t size : {4u, 1000u, 2000u}) {
        WireMessage* message = OutgoingMessage(0x46, Pattern(size));
        EXPECT_TRUE(component.QueueMessage(message));
        message->Release();
    }
    Pump();
    peer.ReceiveAll();
    ASSERT_EQ(peer.GetMessages().size(), 3u);
    EXPECT_EQ(peer.GetMessages()[1].packed, Pattern(1000));
    EXPECT_EQ(peer.GetMessages()[2].packed, Pattern(2000));

    // In the loss tests the peer cuts 1200 bytes into three packets, so 3000 bytes take several.
    // The short message behind them must not overtake the long one.
    peer.SendMessage(0x47, Pattern(3000));
    peer.SendMessage(0x48, Pattern(10));
    Pump();
    ASSERT_EQ(router.types, (std::vector<std::uint32_t>{0x47, 0x48}));
    EXPECT_EQ(router.packed[0], Pattern(3000));
}

TEST_F(ClientLoopback, aTracedMessageShouldArriveWithItsTraceContinuedByEveryHop)
{
    LogOn();
    const std::vector<std::uint8_t> packed = Pattern(1000);
    WireMessage* message = OutgoingMessage(0x61, packed);
    auto* trace = new TraceList();
    trace->Stamp(TraceList::kHopCreated);
    // The message takes over the new trace's reference, so the test does not release the trace
    // itself.
    message->trace.Adopt(trace);
    ASSERT_TRUE(component.QueueMessage(message));
    message->Release();
    Pump();
    peer.ReceiveAll();
    ASSERT_EQ(peer.GetMessages().size(), 1u);
    const LoopbackTestPeer::Message& received = peer.GetMessages().front();
    EXPECT_EQ(received.typeId, 0x61u);
    EXPECT_EQ(received.packed, packed);
    // The list keeps the order of the stamps, starting with the one the test made, so a hop that
    // is left out, doubled or moved breaks the comparison.
    EXPECT_EQ(received.hops, (std::vector<std::uint32_t>{TraceList::kHopCreated, TraceList::kHopFromCommandQueue,
                                                         TraceList::kHopSenderFirstSend, TraceList::kHopSenderLatestSend,
                                                         TraceList::kHopReceiveStamp, TraceList::kHopReceiveClock}));
}

TEST_F(ClientLoopback, aReceivedMessageShouldReachItsTargetAsATypedMessage)
{
    msgtest::FactoryScope scope;
    // Without this registration the client could not build a typed message from the type id on the
    // wire.
    MessageFactory::Instance().Register(msgtest::kTestTypeId, msgtest::MakeValueMessage);
    auto* dispatcher = new MessageDispatcher();
    struct Target final : MessageTarget {
        Target() : MessageTarget(0x0300000000000001ull) {}
        HRESULT Receive(DeliveryRecord& record) override
        {
            // The cast rests on the registration above: messages of the one type sent here are
            // made by MakeValueMessage.
            values.push_back(static_cast<msgtest::ValueMessage*>(record.GetMessage())->value);
            return S_OK;
        }
        std::vector<std::uint32_t> values;
    };
    auto* target = new Target();
    dispatcher->RegisterTarget(target);
    SetMessageSink(dispatcher);
    // Verdict 2 sends the message on to the sink; with the router's usual 1 the target would get
    // nothing.
    router.verdict = 2;
    LogOn();
    auto* value = new msgtest::ValueMessage(0x01020304u);
    WireMessage* packedRecord = nullptr;
    // The client's own packer makes the bytes, but just its packed data is used: the peer puts
    // them into a packet of its own.
    ASSERT_EQ(PackWireMessage(value, MessageSendOptions(), &packedRecord), S_OK);
    const std::uint8_t* p = packedRecord->packedData.GetData();
    peer.SendMessage(msgtest::kTestTypeId, std::vector<std::uint8_t>(p, p + packedRecord->packedData.GetLength()));
    packedRecord->Release();
    value->Release();
    Pump();
    EXPECT_EQ(target->values, (std::vector<std::uint32_t>{0x01020304u}));
    // The sink is global, so it is cleared before the dispatcher is released and no later test
    // meets a pointer to it.
    SetMessageSink(nullptr);
    dispatcher->Release();
    target->Release();
}

TEST_F(ClientLoopback, lostDuplicatedAndReorderedPacketsShouldStillDeliverOnce)
{
    LogOn();
    // With true the peer keeps the packets back and returns their sequence numbers; SendStored
    // then sends each one when the test wants it.
    const std::vector<std::uint32_t> numbers = peer.SendMessage(0x50, Pattern(1200), true);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], 2u); // the first sequenced packet is number 2
    // The last fragment goes first and the middle one is left out. The jump in the numbers tells
    // the client that numbers[1] is missing, and the repeated first packet must not count twice.
    peer.SendStored(numbers[2], false);
    peer.SendStored(numbers[0], false);
    peer.SendStored(numbers[0], false); // a duplicate
    Pump();
    // Two of the three fragments are there, and a message is handed on only when it is whole.
    EXPECT_TRUE(router.types.empty());
    ASSERT_NE(Connection(), nullptr);
    EXPECT_TRUE(Connection()->missing.Find(numbers[1]));
    // After 0.6 s the client asks for the missing number.
    Step(0.7);
    peer.ReceiveAll();
    // The client asks for exactly one number, the middle one; the duplicate leads to no request.
    EXPECT_EQ(peer.AnswerRetransmitRequests(), 1u);
    Pump();
    ASSERT_EQ(router.types, (std::vector<std::uint32_t>{0x50}));
    EXPECT_EQ(router.packed[0], Pattern(1200));
    EXPECT_GE(component.GetEndpoint()->GetPlainCount(NetManager::kPlainRetransmitsReceived), 1u);
    peer.SendStored(numbers[1], true); // late re-send: a duplicate now
    Pump();
    EXPECT_EQ(router.types.size(), 1u);
}

TEST_F(ClientLoopback, aPacketLostOnTheWayToThePeerShouldBeSentAgainOnRequest)
{
    LogOn();
    // The peer throws away the next datagram it receives, which is the one that carries the
    // message.
    peer.DropIncoming(1);
    WireMessage* message = OutgoingMessage(0x51, Pattern(100));
    component.QueueMessage(message);
    message->Release();
    Pump();
    peer.ReceiveAll();
    EXPECT_TRUE(peer.GetMessages().empty());
    // The next packet (an acknowledgement) shows the gap.
    Step(2.1);
    peer.ReceiveAll();
    ASSERT_FALSE(peer.GetMissing().IsEmpty());
    std::uint32_t missing[4];
    // The peer's own record of the gap names the numbers to ask for, so the test does not depend
    // on how the client counts.
    const std::uint32_t n = peer.GetMissing().Walk(missing, 4);
    peer.SendRetransmitRequest(std::vector<std::uint32_t>(missing, missing + n));
    Pump();
    peer.ReceiveAll();
    ASSERT_EQ(peer.GetMessages().size(), 1u);
    EXPECT_EQ(peer.GetMessages()[0].packed, Pattern(100));
    // The flag shows that the packet came as a repeat and not as new data under a new number.
    bool sawResend = false;
    for (const auto& r : peer.GetReceived()) sawResend |= (r.header.flags & kPacketFlagRetransmission) != 0;
    EXPECT_TRUE(sawResend);
}

TEST_F(ClientLoopback, anOrderedStreamShouldArriveWholeAndInOrderDespiteTenPercentLoss)
{
    LogOn();
    peer.SetIncomingLoss(10, 3);
    constexpr std::uint32_t kMessages = 96;
    std::vector<std::vector<std::uint8_t>> sent;
    std::uint32_t queued = 0;
    // A round queues up to eight messages, pumps, lets the peer receive, asks for what is missing
    // and acknowledges the rest. The limit of 2000 rounds ends the loop if delivery stalls.
    for (int round = 0; round < 2000 && peer.GetMessages().size() < kMessages; ++round) {
        for (int k = 0; k < 8 && queued < kMessages; ++k, ++queued) {
            // Sizes run from 1000 to 1095. The patterns share their beginning, so it is the length
            // that tells the messages apart in the final order check.
            sent.push_back(Pattern(1000 + queued));
            WireMessage* message = OutgoingMessage(0x70, sent.back());
            // Kind2 takes a running stream number, which has to rise by one for each message
            // queued.
            message->descriptor = DeliveryDescriptor::Kind2(static_cast<std::uint16_t>(queued));
            ASSERT_TRUE(component.QueueMessage(message));
            message->Release();
        }
        Pump();
        const std::size_t before = peer.GetMessages().size();
        peer.ReceiveAll();
        std::uint32_t missing[SequenceSet::kMaxWalk];
        const std::uint32_t n = peer.GetMissing().Walk(missing);
        if (n != 0) peer.SendRetransmitRequest(std::vector<std::uint32_t>(missing, missing + n));
        // With a gap, just the packets before the first missing number are acknowledged: if 7 and
        // 9 are missing, the answer is 6. A higher number would tell the client that it no longer
        // needs to keep packet 7. This relies on Walk giving the lowest number first.
        peer.SendAck(n != 0 ? missing[0] - 1 : peer.GetHighestReceived());
        // A lost last packet leaves no gap, as nothing comes after it. Moving the time lets the
        // client's timers send something that reveals the loss.
        if (n == 0 && peer.GetMessages().size() == before) clock.AdvanceSeconds(0.5); // a lost tail
    }
    // Makes sure packets were really lost, for without loss the test would prove nothing.
    EXPECT_GT(peer.GetDroppedCount(), 10u);
    ASSERT_EQ(peer.GetMessages().size(), kMessages);
    for (std::uint32_t i = 0; i < kMessages; ++i) EXPECT_EQ(peer.GetMessages()[i].packed, sent[i]) << i;
}

TEST_F(ClientLoopback, malformedAndForeignPacketsShouldBeDroppedAndCounted)
{
    LogOn();
    peer.SendMessage(0x52, Pattern(20));
    // A genuine packet, captured before it is pumped, is the base for the cases; each changes one
    // thing in it.
    std::vector<std::uint8_t> valid = peer.GetLastSent();
    Pump();
    ASSERT_EQ(router.types.size(), 1u);
    const std::uint32_t before = BadPackets();

    struct Case {
        const char* name;
        void (*mutate)(std::vector<std::uint8_t>&);
        bool otherPort;
    };
    // This packet has no leading zero bytes, so offsets count from the header: recipient at 0,
    // size at 2, sequence at 8, instance at 18. The first case turns instance 3 into 2.
    const Case cases[] = {
        {"older instance", [](std::vector<std::uint8_t>& b) { netwire::StoreBE16(b.data() + 18, kInstance - 1); }, false},
        {"recipient above 255", [](std::vector<std::uint8_t>& b) { netwire::StoreBE16(b.data(), 0x100); }, false},
        {"unknown recipient without zero prefix", [](std::vector<std::uint8_t>& b) { netwire::StoreBE16(b.data(), 9); },
         false},
        {"fresh sequence with a stale checksum", [](std::vector<std::uint8_t>& b) { netwire::StoreBE32(b.data() + 8, 40); },
         false},
        {"payload size beyond the datagram limit",
         [](std::vector<std::uint8_t>& b) { netwire::StoreBE16(b.data() + 2, 0xFFFF); }, false},
        {"wrong source port", [](std::vector<std::uint8_t>&) {}, true},
    };
    std::uint32_t expected = before;
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not add up and the case name points to
        // the one cause.
        std::vector<std::uint8_t> bytes = valid;
        c.mutate(bytes);
        if (c.otherPort)
            peer.SendRawFromOtherPort(bytes);
        else
            peer.SendRaw(bytes);
        Pump();
        // Each packet must count once as bad: not being counted is as much a failure as being
        // counted twice.
        ++expected;
        EXPECT_EQ(BadPackets(), expected) << c.name;
    }
    EXPECT_EQ(router.types.size(), 1u);
    // Bad packets must not cost the client its connection.
    ASSERT_NE(Connection(), nullptr);
    EXPECT_EQ(Connection()->GetState(), NetConnection::kReliable);
}

// A datagram from the server's address with the right recipient and instance but a checksum
// that does not hold must not touch the sequence window: two forged numbers far ahead would
// otherwise fill the missing set to its limit and shut the connection to every later packet.
TEST_F(ClientLoopback, packetsWithAWrongChecksumShouldLeaveTheSequenceWindowAlone)
{
    LogOn();
    const std::vector<std::uint32_t> held = peer.SendMessage(0x52, Pattern(1200), true);
    ASSERT_EQ(held.size(), 3u);
    ASSERT_TRUE(peer.SendStored(held[0], false));
    // GetLastSent gives the latest datagram, so the copy is taken before the next packet goes out.
    const std::vector<std::uint8_t> first = peer.GetLastSent();
    // Sending the third packet without the second opens a real gap, so the window has a missing
    // number that the bad packets could disturb.
    ASSERT_TRUE(peer.SendStored(held[2], false));
    Pump();
    NetConnection* connection = Connection();
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->missing.Find(held[1]));
    const std::uint32_t highest = connection->highestReceived;
    const std::uint32_t missingBefore = connection->missing.Count();

    struct Case {
        const char* name;
        std::uint32_t sequence; // 0 keeps the copied packet's number
        std::uint32_t clearFlags;
        bool flipLastByte; // a changed fragment byte
    };
    // The new numbers are written without renewing the checksum, which is what makes these packets
    // wrong. The last case aims at the real gap: taking it would remove held[1] from the missing
    // set and spoil the message.
    const Case cases[] = {
        {"sequenced, 30,000 ahead", highest + 30000, 0, false},
        {"sequenced, 32,767 ahead", highest + 32767, 0, false},
        {"sequenced, just ahead", highest + 1, 0, false},
        {"unsequenced, 30,000 ahead", highest + 30000, kPacketFlagSequenced, false},
        {"a missing number with a changed payload", held[1], 0, true},
    };
    std::uint32_t expectedBad = BadPackets();
    // The second round sends the same bytes again. They must count as bad once more and not as
    // duplicates, which they would be if the first round had noted their numbers.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            std::vector<std::uint8_t> bytes = first;
            if (c.sequence != 0) netwire::StoreBE32(bytes.data() + 8, c.sequence);
            if (c.clearFlags != 0)
                netwire::StoreBE32(bytes.data() + 4, netwire::LoadBE32(bytes.data() + 4) & ~c.clearFlags);
            // An exclusive or with a value other than zero is sure to change the byte.
            if (c.flipLastByte) bytes.back() ^= 0x5A;
            ASSERT_TRUE(peer.SendRaw(bytes));
            Pump();
            ++expectedBad;
            EXPECT_EQ(BadPackets(), expectedBad) << c.name;
            ASSERT_EQ(Connection(), connection) << c.name;
            // Neither end of the window may move: the highest number, the count of missing numbers
            // and the one real gap stay as they were.
            EXPECT_EQ(connection->highestReceived, highest) << c.name;
            EXPECT_EQ(connection->missing.Count(), missingBefore) << c.name;
            EXPECT_TRUE(connection->missing.Find(held[1])) << c.name;
        }
    }
    EXPECT_TRUE(router.types.empty());

    // The genuine packets are still taken: the missing one completes the message, a new one
    // moves the window by exactly one.
    ASSERT_TRUE(peer.SendStored(held[1], true));
    Pump();
    ASSERT_EQ(router.types, (std::vector<std::uint32_t>{0x52}));
    EXPECT_EQ(router.packed[0], Pattern(1200));
    const std::vector<std::uint32_t> next = peer.SendMessage(0x53, Pattern(20));
    Pump();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(router.types, (std::vector<std::uint32_t>{0x52, 0x53}));
    // The window moves to the new packet's number and no gap is left over from the bad ones.
    EXPECT_EQ(connection->highestReceived, next[0]);
    EXPECT_EQ(connection->missing.Count(), 0u);
    EXPECT_EQ(BadPackets(), expectedBad);
}

TEST_F(ClientLoopback, statisticsShouldArriveAsEvent0x1003EveryTwoSeconds)
{
    LogOn();
    for (int i = 0; i < 5; ++i) {
        Step(2.0);
        peer.ReceiveAll();
        peer.SendAckZero();
    }
    // Ten seconds hold five intervals, but two reports are enough, so the test does not depend on
    // when the first interval begins.
    ASSERT_GE(recorder.statistics.size(), 2u);
    EXPECT_GT(recorder.statistics.back().lastSampleTime, 0.0);
    EXPECT_GT(recorder.statistics.back().f.sum, 0.0);
}

// The network thread between iterations waits until its next timer (WaitForWork): an idle
// logged-on connection has timers seconds apart (acknowledgements, statistics), so over ten
// seconds the thread wakes about a hundred times, for the wait's own 100 ms guard, and not
// once a millisecond as a polling thread would.
TEST_F(ClientLoopback, anIdleConnectionShouldWakeTheNetworkThreadOnlyForItsTimers)
{
    LogOn();
    ClientNet& endpoint = *component.GetEndpoint();
    int wakes = 0;
    int shortWaits = 0;
    for (double waited = 0.0; waited < 10.0; ++wakes) {
        // Takes the timeout from the same calculation as the thread and moves the fake clock by
        // it, so each pass stands for one wake.
        const int timeout = ClientNet::WaitTimeoutMs(endpoint.GetNextTimerDelay());
        if (timeout < 10) ++shortWaits;
        Step(timeout / 1000.0);
        waited += timeout / 1000.0;
        peer.ReceiveAll();
        peer.SendAckZero();
    }
    // The 100 ms guard alone gives 100 wakes in ten seconds, which leaves 40 for timers that fall
    // due in between.
    EXPECT_LE(wakes, 140);
    EXPECT_LE(shortWaits, 10) << "waits of under 10 ms only for timers falling due just after a wake";
    EXPECT_EQ(Connection()->GetState(), NetConnection::kReliable);
}

TEST(ClientNetWait, theWaitShouldRunToTheNextTimerWithinOneMillisecondAndTheGuard)
{
    struct Case {
        double delaySeconds;
        int timeoutMs;
    };
    // The delay is rounded up to whole milliseconds and kept between 1 and 100: 10.1 ms gives 11,
    // 0.2 ms gives 1 and 2 s gives 100. Rounding down would wake the thread before its timer is
    // due, and a wait of 0 would make it spin.
    for (const Case& c : {Case{0.0, 1}, Case{0.0002, 1}, Case{0.0101, 11}, Case{0.05, 50}, Case{0.1, 100},
                          Case{2.0, 100}})
        EXPECT_EQ(ClientNet::WaitTimeoutMs(c.delaySeconds), c.timeoutMs) << c.delaySeconds;
}

TEST_F(ClientLoopback, disconnectAllShouldSendTheDisconnectHeaderAndRemoveTheConnection)
{
    LogOn();
    // The header goes out with the pump that follows, and the connection is removed in that same
    // pump.
    component.DisconnectAll();
    Pump();
    peer.ReceiveAll();
    EXPECT_EQ(peer.CountReceivedWith(kHeaderDisconnect), 1u);
    EXPECT_EQ(Connection(), nullptr);
    EXPECT_EQ(recorder.CountEvent(kNetRecordPeerClosed), 1u);
    // A close the client asked for itself is not a lost server, so just the peer-closed event
    // comes.
    EXPECT_EQ(recorder.CountEvent(kNetRecordServerLost), 0u);
    ASSERT_EQ(recorder.CountStatus(7), 1u);
    EXPECT_EQ(recorder.statuses.back().second, kNetDisconnected);
}

TEST_F(ClientLoopback, aServerErrorReportShouldCloseTheConnectionAndReportTheLoss)
{
    LogOn();
    auto* close = new CloseRequestHeader(0x12345678, 0);
    // A header is encoded before it is sent.
    ASSERT_TRUE(close->Encode());
    ASSERT_TRUE(peer.SendHeader(close, false));
    close->Release();
    Pump();
    // The report comes at once, but the connection stays in the closed state for a while before it
    // is removed.
    ASSERT_EQ(recorder.CountStatus(6), 1u);
    ASSERT_NE(Connection(), nullptr);
    EXPECT_EQ(Connection()->GetState(), NetConnection::kClosed);
    // 22 seconds are enough for the closed connection to be dropped. Two events then tell of the
    // removal, but status 7 comes once.
    for (int i = 0; i < 22; ++i) Step(1.0);
    EXPECT_EQ(Connection(), nullptr);
    EXPECT_EQ(recorder.CountEvent(kNetRecordPeerClosed), 1u);
    EXPECT_EQ(recorder.CountEvent(kNetRecordServerLost), 1u);
    EXPECT_EQ(recorder.CountStatus(7), 1u);
}

TEST_F(ClientLoopback, bothWordsOfACloseReasonShouldReachTheRemovalEventsAndStatuses)
{
    LogOn();
    // The second word is not 0 here, so both words can be followed: events keep the order
    // 0x12345678, 9, while statuses give 9 first.
    auto* close = new CloseRequestHeader(0x12345678, 9);
    ASSERT_TRUE(close->Encode());
    ASSERT_TRUE(peer.SendHeader(close, false));
    close->Release();
    Pump();
    // A status reason value is the second word (6 when it is 0), then the first.
    ASSERT_EQ(recorder.CountStatus(6), 1u);
    for (const Status& s : recorder.statuses)
        if (s.kind == 6) {
            EXPECT_EQ(s.first, 9u);
            EXPECT_EQ(s.second, 0x12345678u);
        }
    for (int i = 0; i < 22; ++i) Step(1.0);
    ASSERT_EQ(Connection(), nullptr);
    ASSERT_EQ(recorder.reasons.size(), 2u); // peer closed, then server lost
    // Both removal events must carry the words of the original close, though they come many
    // seconds after it.
    for (std::size_t i = 0; i < recorder.reasons.size(); ++i) {
        EXPECT_EQ(recorder.reasons[i], 0x12345678u);
        EXPECT_EQ(recorder.reasonDetails[i], 9u);
    }
    ASSERT_EQ(recorder.CountStatus(7), 1u);
    EXPECT_EQ(recorder.statuses.back().first, 9u);
    EXPECT_EQ(recorder.statuses.back().second, 0x12345678u);
}

TEST_F(ClientLoopback, aCloseNoticeOutsideTheLogonShouldPostServerLost)
{
    LogOn();
    // The first word of the notice becomes the reason of the event.
    auto* notice = new WordPairHeader(kHeaderWordPair100000, 0x0BADBEEF, 0);
    ASSERT_TRUE(notice->Encode());
    ASSERT_TRUE(peer.SendHeader(notice, true));
    notice->Release();
    Pump();
    EXPECT_EQ(recorder.CountEvent(kNetRecordServerLost), 1u);
    EXPECT_EQ(recorder.reasons.back(), 0x0BADBEEFu);
}

TEST_F(ClientLoopback, anAnnouncedServerShouldBeProbedAndItsConnectResponseAccepted)
{
    LogOn();
    // A second peer with its own socket plays the announced server.
    LoopbackTestPeer other;
    ASSERT_TRUE(other.IsOpen());
    constexpr std::uint16_t kOther = 7;
    auto* announcement = new AnnouncementHeader();
    announcement->cookie = 0x55;
    announcement->address = other.GetAddress();
    announcement->recipient = kOther;
    ASSERT_TRUE(announcement->Encode());
    // The announcement comes over the connection already logged on; the pump then sends a probe to
    // the address it names.
    ASSERT_TRUE(peer.SendHeader(announcement, false));
    announcement->Release();
    Pump();
    other.ReceiveAll();
    ASSERT_EQ(other.CountReceivedWith(kHeaderWord64), 1u); // the probe, with the announced cookie
    ASSERT_TRUE(other.HasClient());

    // A connect response from a host the client never probed is dropped and counted.
    LoopbackTestPeer stranger;
    ASSERT_TRUE(stranger.IsOpen());
    // The stranger has received nothing from the client, so it borrows the client's address from
    // the other peer.
    stranger.SetClient(other.GetClient());
    stranger.SetConnection(8, 1, kSeedA, kSeedB, 0x77);
    // Read just before the stranger sends, so the difference of one belongs to its response alone.
    const std::uint32_t bad = BadPackets();
    ASSERT_TRUE(stranger.SendConnectResponse());
    Pump();
    EXPECT_EQ(BadPackets(), bad + 1);
    EXPECT_EQ(component.GetEndpoint()->FindClientConnection(8), nullptr);

    // The recipient id is the announced one, 7. The cookie is a new value, 0x66, and not the
    // announced 0x55.
    other.SetConnection(kOther, 1, kSeedA, kSeedB, 0x66);
    ASSERT_TRUE(other.SendConnectResponse());
    Pump();
    NetConnection* probed = component.GetEndpoint()->FindClientConnection(kOther);
    ASSERT_NE(probed, nullptr);
    // The client has answered the response, but nothing more has come from that server, so the
    // connection is not reliable yet.
    EXPECT_EQ(probed->GetState(), NetConnection::kAnswered);
    EXPECT_EQ(BadPackets(), bad + 1);
    other.ReceiveAll();
    EXPECT_EQ(other.CountReceivedWith(kHeaderAnnounceAnswer), 1u);
}

TEST_F(ClientLoopback, aSilentServerShouldBeRemovedAfter140Seconds)
{
    LogOn();
    // The peer sends nothing after the logon. At 139 seconds the connection must still be there
    // and at 142 it must be gone, which puts the limit between the two without testing the exact
    // instant.
    for (int i = 0; i < 139; ++i) Step(1.0);
    ASSERT_NE(Connection(), nullptr);
    for (int i = 0; i < 3; ++i) Step(1.0);
    EXPECT_EQ(Connection(), nullptr);
    EXPECT_EQ(recorder.CountEvent(kNetRecordServerLost), 1u);
    ASSERT_EQ(recorder.CountStatus(7), 1u);
    EXPECT_EQ(recorder.statuses.back().second, kNetTimedOut);
}

TEST_F(ClientLoopback, aConnectResponseNamingAnUnknownCodecShouldRemoveTheConnection)
{
    StartLogon();
    peer.ReceiveAll();
    peer.SetConnection(kRecipient, kInstance, kSeedA, kSeedB, kCookie);
    DatStampBytes unknown;
    // One changed word in an otherwise default stamp is enough for the client to find no codec for
    // it.
    unknown.a = 0xDEADBEEF;
    ASSERT_TRUE(peer.SendConnectResponse(unknown));
    Pump();
    EXPECT_EQ(Connection(), nullptr);
    EXPECT_EQ(recorder.CountEvent(kNetRecordPeerClosed), 1u);
    EXPECT_EQ(recorder.CountEvent(kNetRecordFailed), 1u);
    // The logon ends with the codec error as its reason and not with a timeout.
    EXPECT_EQ(recorder.reasons.back(), kNetUnknownCodec);
    EXPECT_EQ(recorder.CountStatus(7), 1u);
}

TEST_F(ClientLoopback, theServerTimeShouldSetTheClockUnlessItIsNoClockValue)
{
    LogOn();
    Clock* endpointClock = component.GetEndpoint()->GetClock();
    // A big-endian double on the wire: the header's two words are stored little-endian.
    const auto send = [&](std::uint64_t bits) {
        // The bytes are laid out big-endian and read back as two little-endian words; storing
        // those words little-endian puts the same bytes on the wire. 1000.0 starts with 40 8F 40
        // 00, so its first word is 0x00408F40.
        std::uint8_t be[8];
        netwire::StoreBE32(be, static_cast<std::uint32_t>(bits >> 32));
        netwire::StoreBE32(be + 4, static_cast<std::uint32_t>(bits));
        auto* sync = new TimeSyncHeader(serialize_detail::LoadLE32(be), serialize_detail::LoadLE32(be + 4));
        ASSERT_TRUE(sync->Encode());
        ASSERT_TRUE(peer.SendHeader(sync, false));
        sync->Release();
        Pump();
    };
    // NaN, infinity, -5 s and 1e300 s (beyond 64-bit milliseconds) are ignored.
    for (std::uint64_t bits :
         {0x7FF8000000000000ull, 0x7FF0000000000000ull, 0xC014000000000000ull, 0x7E37E43C8800759Cull}) {
        send(bits);
        // A value that is not finite would spoil all later time arithmetic, so the clock must stay
        // finite and in a sensible range.
        EXPECT_TRUE(std::isfinite(endpointClock->GetTime()));
        EXPECT_LT(std::fabs(endpointClock->GetTime()), 1e6);
        EXPECT_EQ(recorder.CountEvent(kNetRecordTimeSync), 0u);
    }
    // The next echo request still measures the clock in range.
    Step(1.0);
    send(0x408F400000000000ull); // 1000.0
    EXPECT_NEAR(endpointClock->GetTime(), 1000.0, 1.0);
    // Just the accepted value is reported; the four before it left no event.
    EXPECT_EQ(recorder.CountEvent(kNetRecordTimeSync), 1u);
}

namespace netclienttest {

// Counts its frame steps; each record it sees takes 2 ms of the fake clock.
class FrameRouter final : public MessageRouter, public NetEventListener {
public:
    explicit FrameRouter(testsupport::FakeClock& clock) : m_clock(clock) {}
    bool ResolveChannel(WireMessage&, std::uint16_t&, MessageAddressValue&) override { return false; }
    bool BuildSendOptions(WireMessage&, MessageSendOptions&) override { return false; }
    int ShouldDeliver(WireMessage&, const MessageSendOptions&) override { return 0; }
    NetMessage* SubstituteMessage(WireMessage&, int) override { return nullptr; }
    bool HasLocalDelivery() const override { return false; }
    bool FrameStep(MessageAddressValue argument, bool recordsLeft) override
    {
        // Keeps the argument and the records-left flag of each step, so the test can see what the
        // pump passed.
        steps.push_back({argument, recordsLeft});
        return answer;
    }
    bool OnNetRecord(const NetRecord&) override
    {
        // Two milliseconds are more than the 1 ms budget in the test below, so a single record
        // uses it up.
        m_clock.AdvanceMilliseconds(2);
        return true;
    }
    std::vector<std::pair<MessageAddressValue, bool>> steps;
    bool answer = true;

private:
    // The router only refers to the clock, so the clock has to outlive it.
    testsupport::FakeClock& m_clock;
};

} // namespace netclienttest

TEST(ClientNetComponentFrame, pumpShouldEndWithTheRoutersFrameStepAndReturnItsResult)
{
    testsupport::FakeClock clock;
    FrameRouter router(clock);
    ClientNetComponent component(false);
    component.AddListener(&router);
    EXPECT_TRUE(component.Pump(0)); // no router: the drain's result
    // Until an argument is set, the default message address is used.
    EXPECT_EQ(component.GetRouterArgument(), WireMessage::GetDefaultAddress());

    component.SetRouter(&router);
    component.SetRouterArgument(0x0700000000000005ull);
    // The queue takes over the pushed records. The first pump handles one of the three and reports
    // records left; the second handles the other two and reports none.
    for (int i = 0; i < 3; ++i) component.GetEventQueue().Push(new NetRecord(kNetRecordServerChanged));
    // With false from the router the pump must return false as well, which shows that the result
    // comes from the frame step.
    router.answer = false;
    // A 1 ms budget ends the drain after the first record.
    EXPECT_FALSE(component.Pump(1));
    router.answer = true;
    EXPECT_TRUE(component.Pump(0));
    ASSERT_EQ(router.steps.size(), 2u);
    EXPECT_EQ(router.steps[0], std::make_pair(MessageAddressValue{0x0700000000000005ull}, true));
    EXPECT_EQ(router.steps[1], std::make_pair(MessageAddressValue{0x0700000000000005ull}, false));
    EXPECT_TRUE(component.GetEventQueue().IsEmpty());
}

TEST(ClientNetComponentFrame, aRemovedStatusListenerShouldHearNoMoreStatusEvents)
{
    ClientNetComponent component(false);
    Recorder kept, removed;
    component.AddStatusListener(&kept);
    component.AddStatusListener(&removed);
    // Puts a status record straight into the queue and drains it, so no endpoint or peer is
    // needed.
    auto status = [&component](std::uint32_t kind) {
        auto* record = new NetRecord(kNetRecordStatus);
        record->values[0] = kind;
        component.GetEventQueue().Push(record);
        component.DrainEvents(0);
    };
    status(1);
    component.RemoveStatusListener(&removed);
    component.RemoveStatusListener(&removed); // not in the list any more: nothing changes
    component.RemoveStatusListener(nullptr);
    status(3);
    EXPECT_EQ(kept.CountStatus(1), 1u);
    EXPECT_EQ(kept.CountStatus(3), 1u);
    // The removed listener keeps the report it got before its removal and misses just the later
    // one.
    EXPECT_EQ(removed.CountStatus(1), 1u);
    EXPECT_EQ(removed.CountStatus(3), 0u);
}

TEST(ClientNetComponentFrame, aTracedMessageShouldBeStampedOnItsWayThroughTheEventQueue)
{
    testsupport::FakeClock clock;
    struct HopRouter final : public MessageRouter {
        bool ResolveChannel(WireMessage&, std::uint16_t&, MessageAddressValue&) override { return true; }
        bool BuildSendOptions(WireMessage&, MessageSendOptions&) override { return true; }
        int ShouldDeliver(WireMessage& record, const MessageSendOptions&) override
        {
            // An untraced record has no list, so the trace is tested before it is read.
            if (record.trace)
                for (const TraceList::Entry& entry : record.trace->GetEntries()) hops.push_back(entry.hopCode);
            return 1;
        }
        NetMessage* SubstituteMessage(WireMessage&, int) override { return nullptr; }
        bool HasLocalDelivery() const override { return false; }
        std::vector<std::uint32_t> hops;
    } router;
    ClientNetComponent component(false);
    component.SetRouter(&router);
    // The message enters through the endpoint, so one has to exist; it needs no connection.
    ASSERT_TRUE(component.CreateEndpoint());
    WireMessage* message = OutgoingMessage(0x62, Pattern(8));
    message->address = 0x0300000000000009ull;
    // The trace starts empty, so the two stamps found at the end come from the queue's two sides.
    message->trace.Adopt(new TraceList());
    ASSERT_TRUE(component.GetEndpoint()->DeliverToMain(message));
    message->Release();
    component.DrainEvents(0);
    EXPECT_EQ(router.hops, (std::vector<std::uint32_t>{TraceList::kHopToEventQueue, TraceList::kHopFromEventQueue}));
}

// The real network thread; the wall-clock wait is bounded.
TEST(ClientNetThreaded, shouldLogOnOverTheNetworkThread)
{
    LoopbackTestPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    // With true the component runs its own network thread after Start, and Pump in this thread
    // passes on the events.
    ClientNetComponent component(true);
    Recorder recorder;
    component.AddStatusListener(&recorder);
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("account"));
    LogonParameters params;
    params.socket.serverAddress = peer.GetAddressText();
    params.socket.localAddress = "127.0.0.1";
    params.socket.chooseLocalPort = false;
    params.authenticator = authenticator;
    params.allowUnsealedLogon = true;
    ASSERT_TRUE(component.Connect(params).Succeeded());
    ASSERT_TRUE(component.Start());
    EXPECT_TRUE(component.IsRunning());
    // The two flags make the peer send each answer once, although the loop runs many times.
    bool responded = false, acknowledged = false;
    // The steady clock is not moved by changes to the system time, so the limit of five seconds
    // holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (recorder.CountStatus(3) == 0 && std::chrono::steady_clock::now() < deadline) {
        component.Pump(50);
        peer.ReceiveAll();
        if (!responded && peer.CountReceivedWith(kHeaderConnectRequest) != 0) {
            peer.SetConnection(kRecipient, kInstance, kSeedA, kSeedB, kCookie);
            responded = peer.SendConnectResponse();
        }
        // The peer acknowledges only after the client has answered the connect response; this
        // completes the logon.
        if (responded && !acknowledged && peer.CountReceivedWith(kHeaderAnnounceAnswer) != 0)
            acknowledged = peer.SendAckZero();
        // The short sleep gives the network thread time to run and keeps this loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(recorder.CountStatus(3), 1u);
    EXPECT_FALSE(component.IsSingleThreaded());
    // The thread is stopped before the authenticator is released, so it cannot still be using it.
    EXPECT_TRUE(component.Stop());
    EXPECT_FALSE(component.IsRunning());
    authenticator->Release();
}
