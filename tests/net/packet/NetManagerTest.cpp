/*
 * Drives a network manager over datagram sockets on 127.0.0.1. In the loopback tests a datagram
 * leaves through one manager's send path or as handmade bytes from a raw socket, and a second
 * manager reads it into its receive record, looks up the connection and validates the contents.
 * That record reuses its header and fragment objects between datagrams, so a test that wants to
 * keep one takes a reference. The named counters are shared by the managers of the process, which
 * is why tests compare them with a value read beforehand. The other tests call sending, counting,
 * address formatting and header handling directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/stat/StatObject.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetManager.h"
#include "net/packet/StandardHeaders.h"
#include "PacketTestUtil.h"
#include "support/Bytes.h"

using packettest::BuildDatagram;
using packettest::DatagramSpec;
using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

// The port must already be in network order. The default 0 makes bind pick a free port, so test
// runs do not collide on a fixed one.
platform::SocketAddress Loopback(std::uint16_t portNetworkOrder = 0)
{
    return platform::SocketAddress{platform::kAddressFamilyInet, portNetworkOrder,
                                   platform::HostToNetwork32(0x7F000001)};
}

// A socket bound to 127.0.0.1 on a free port.
platform::SocketHandle OpenLoopbackSocket(platform::SocketAddress& bound)
{
    platform::SocketHandle socket = platform::kInvalidSocket;
    if (!platform::CreateSocket(socket, platform::kSocketTypeDatagram)) return platform::kInvalidSocket;
    // The order matters: the port is known only after the bind, so the name is read last.
    // Non-blocking mode is needed because the receiving side polls. Failure of one step skips the
    // rest and closes the socket, so no handle leaks.
    if (!platform::BindSocket(socket, Loopback()) || !platform::SetSocketNonBlocking(socket, true) ||
        !platform::GetSocketName(socket, bound)) {
        platform::CloseSocket(socket);
        return platform::kInvalidSocket;
    }
    return socket;
}

// A manager with its two overrides reduced to recording their calls, plus helpers that stand in
// for the receive loop. Open must succeed before a test sends or receives through it; it also
// fills in the address that peers send to.
class TestManager final : public NetManager {
public:
    TestManager() : NetManager(false, RefString(), 1, 2, RefString::FromCString(".")) {}

    bool Open()
    {
        const platform::SocketHandle socket = OpenLoopbackSocket(address);
        SetSocket(socket);
        return platform::IsValidSocket(socket);
    }

    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override
    {
        ++syncs;
        return true;
    }
    // The call is recorded before the connection is deleted, so a test can check both the reason
    // code and that the lookup no longer finds the recipient.
    void RemoveConnection(std::uint16_t recipient, NetResult reason) override
    {
        EXPECT_EQ(reason.category, 0u);
        removed.push_back({recipient, reason.code});
        DeleteConnection(recipient);
    }

    // Waits (bounded) for one datagram; the ReceiveDatagram result.
    int Receive()
    {
        // The socket does not block, so the datagram may not be there on the first try. The loop
        // retries about every 200 microseconds and gives up after two seconds, which turns a lost
        // datagram into a test failure instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Read before the first attempt, so that a datagram rejected by that attempt already shows
        // as a change and ends the loop at once.
        const std::uint32_t bad = GetPlainCount(kPlainBadPackets);
        for (;;) {
            const int n = ReceiveDatagram(GetReceiveRecord());
            // An empty datagram reads as 0 bytes too; the bad-packet count tells it apart.
            if (n != 0 || GetPlainCount(kPlainBadPackets) != bad || std::chrono::steady_clock::now() > deadline)
                return n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Receive, then the parts of the receive path this layer owns: the connection lookup
    // and ReceivePacket. False when the datagram was dropped anywhere.
    bool ReceiveAndValidate()
    {
        if (Receive() <= 0) return false;
        NetReceiveRecord& record = GetReceiveRecord();
        // Bytes can arrive and still be refused, for example by the decoder; such a record is not
        // complete and must not go on to validation.
        if (!record.complete) return false;
        // Recipient 0 means the packet names no connection, so the lookup is skipped and the
        // pointer is cleared; it must not keep the value from an earlier datagram.
        record.connection = record.header.recipientId != 0 ? FindConnection(record.header.recipientId) : nullptr;
        return ReceivePacket(record);
    }

    platform::SocketAddress address;
    int syncs = 0;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> removed;
};

// A connection whose answers are set by the test through public fields and whose incoming calls
// are stored for later checks. The codecs are borrowed pointers: the test that sets them keeps
// them alive, and null means no codec.
class TestConnection final : public NetConnectionBase {
public:
    using NetConnectionBase::NetConnectionBase;
    ~TestConnection() override
    {
        // Balances the reference that QueueHeader took for each stored header.
        for (OptionalHeader* h : queued) h->Release();
    }
    PacketCodec* GetEncoder() const override { return encoder; }
    PacketCodec* GetDecoder() const override { return decoder; }
    // The flow word 5 and instance 9 are the same values the golden datagram carries.
    std::uint16_t GetFlowWord() const override { return 0x0005; }
    std::uint16_t GetInstance() const override { return 0x0009; }
    std::uint32_t GetState() const override { return state; }
    bool QueueHeader(OptionalHeader* header) override
    {
        // The list outlives the call, so it needs its own reference; the caller remains free to
        // release the header afterwards.
        header->AddRef();
        queued.push_back(header);
        return true;
    }
    void Acknowledge(std::uint32_t sequence) override { acked.push_back(sequence); }
    void BeginClosing(std::uint32_t a, std::uint32_t b) override { closeWords = {a, b}; }

    PacketCodec* encoder = nullptr;
    PacketCodec* decoder = nullptr;
    std::uint32_t state = 5;
    std::vector<OptionalHeader*> queued;
    std::vector<std::uint32_t> acked;
    std::pair<std::uint32_t, std::uint32_t> closeWords{0, 0};
};

// Flips every byte: enough to prove the codec path runs on exactly the bytes after the
// RecipientID, in both directions.
class FlipCodec final : public PacketCodec {
public:
    HRESULT Encode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                   std::uint32_t* written) override
    {
        if (fail) return E_FAIL;
        for (std::uint32_t i = 0; i < length; ++i) destination[i] = static_cast<std::uint8_t>(~source[i]);
        *written = length;
        return S_OK;
    }
    HRESULT Decode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                   std::uint32_t capacity, std::uint32_t* written) override
    {
        // The length is checked before anything is written, so a refused datagram leaves the
        // destination and the written count untouched. Flipping is its own inverse (0x0b becomes
        // 0xf4 and then 0x0b again), so decoding can reuse Encode.
        if (fail || length > capacity) return MakeHResult(0x81940002u);
        return Encode(source, length, destination, written);
    }
    // Makes both directions fail. A codec shared by a sender and a receiver therefore fails on
    // both ends at once.
    bool fail = false;
};

// The value belongs to a counter that other managers share, including the sender and receiver of
// one fixture and those of earlier tests. Compare it with a value read just before the step under
// test, not with an absolute number.
std::uint64_t CounterValue(const NetManager& manager, NetCounter which)
{
    return manager.GetCounter(which)->GetValue();
}

// The golden datagram of the write-then-read tests: RecipientID 0x0102, flags 0x4006
// (ack header, fragments, sequenced), sequence 1, flow word 5, instance 9; an ack of 7;
// one kind-1 fragment carrying "ABC". Checksum = header checksum 0xBBF8B0F8 + payload
// checksum 0x428D460A (ack 0x00040007, fragment header 0x01440303, data 0x41454300).
const char* const kGoldenDatagram = "01 02 00 0b 00 00 40 06 00 00 00 01 fe 85 f7 02 00 05 00 09"
                                    "00 00 00 07"
                                    "01 40 03 03 41 42 43";

// Three sockets take part: the sender manager, the receiver manager and a raw socket for datagrams
// that no manager would build. The receiver starts out knowing one connection, 0x0102, whose
// address is that of the sender.
class NetManagerLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sender.Open());
        ASSERT_TRUE(receiver.Open());
        raw = OpenLoopbackSocket(rawAddress);
        ASSERT_TRUE(platform::IsValidSocket(raw));
        // The receiver knows the connection 0x0102 of the sending side.
        auto* known = new TestConnection(0x0102, sender.address);
        // A plain pointer without a reference of its own, kept so that tests can set the codec and
        // read what was recorded. It must not be used once the receiver has deleted the
        // connection.
        receiverConnection = known;
        receiver.AddConnection(known);
    }
    void TearDown() override { platform::CloseSocket(raw); }

    // The datagram comes from the raw socket's address, not from the address stored in connection
    // 0x0102. The receiver accepts such packets for that connection all the same, so this layer
    // does not tie a recipient to its address. An empty vector works too: 0 bytes sent equals size
    // 0.
    bool SendRaw(const Bytes& bytes)
    {
        return platform::SendTo(raw, bytes.data(), bytes.size(), receiver.address) == static_cast<int>(bytes.size());
    }

    // Sends the golden packet from the sender manager; the bytes the wire hook saw.
    Bytes SendGolden(NetConnectionBase* connection)
    {
        auto* ack = new AckHeader(7);
        // Headers and fragments are encoded before they go into the packet, because the packet's
        // payload size and checksum are taken from it right after they are added.
        EXPECT_TRUE(ack->Encode());
        auto* fragment = new BlobFragment();
        fragment->totalSize = 3;
        const std::uint8_t abc[] = {'A', 'B', 'C'};
        fragment->SetData(BufferSlice(abc, 3));
        EXPECT_TRUE(fragment->Encode());
        NetPacket* packet = NetPacket::Take(0x0102, &sender.GetPacketPool());
        packet->AddHeader(ack);
        packet->AddFragment(fragment, 0x0102, 0.0f);
        PacketHeader header;
        header.recipientId = 0x0102;
        // Read after both parts were added: 4 bytes of ack, 4 of fragment header and 3 of data
        // make 11, the 00 0b of the golden datagram.
        header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
        header.flags = kPacketFlagSequenced | kPacketFlagBlobFragments;
        // Merges in the flags of the added headers: the two bits set above give 0x0006, and the
        // ack brings 0x4000, for 0x4006 in total.
        packet->CombinedFlags(&header);
        header.sequence = 1;
        // At this point the value is the payload sum 0x428D460A alone. The header's own sum joins
        // it during the send, since the wire shows 0xFE85F702.
        header.checksum = packet->checksum;
        header.flowWord = 5;
        header.instance = 9;
        // The hook appends, so without this the bytes of an earlier send would stay in front of
        // the new ones.
        wire.clear();
        sender.SetWireHooks(nullptr, &NetManagerLoopback::CaptureHook, nullptr, nullptr, &wire);
        std::uint32_t bytes = 0;
        EXPECT_TRUE(sender.SendPacket(*packet, header, receiver.address, connection, &bytes));
        // The byte count reported by the send must cover the whole datagram, header included: 20 +
        // 11 = 31 for the golden packet.
        EXPECT_EQ(bytes, wire.size());
        packet->Release();
        ack->Release();
        fragment->Release();
        return wire;
    }

    // The hook gets the datagram as a list of pieces; joining them in order gives the bytes as
    // they go out. The user data must point to a Bytes object, as the cast has no check.
    static void CaptureHook(const WireHookRecord& record, void* userData)
    {
        auto* out = static_cast<Bytes*>(userData);
        for (std::uint32_t i = 0; i < record.pieceCount; ++i) {
            const auto* p = static_cast<const std::uint8_t*>(record.pieces[i].data);
            out->insert(out->end(), p, p + record.pieces[i].length);
        }
    }

    TestManager sender;
    TestManager receiver;
    TestConnection* receiverConnection = nullptr;
    platform::SocketHandle raw = platform::kInvalidSocket;
    platform::SocketAddress rawAddress;
    Bytes wire;
};

TEST_F(NetManagerLoopback, sentPacketShouldMatchTheGoldenDatagramAndReadBack)
{
    const std::uint64_t sentBefore = CounterValue(sender, NetCounter::PacketsSent);
    const Bytes sent = SendGolden(nullptr);
    EXPECT_BYTES_EQ(HexBytes(kGoldenDatagram), sent);
    EXPECT_EQ(CounterValue(sender, NetCounter::PacketsSent), sentBefore + 1);

    ASSERT_TRUE(receiver.ReceiveAndValidate());
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    EXPECT_EQ(record.sender, sender.address);
    EXPECT_EQ(record.sequence, 1u);
    EXPECT_EQ(record.recipient, 0x0102);
    ASSERT_EQ(record.GetHeaderCount(), 1u);
    EXPECT_EQ(static_cast<AckHeader*>(record.GetHeader(0))->GetSequence(), 7u);
    ASSERT_EQ(record.GetFragmentCount(), 1u);
    const BlobFragment* fragment = record.GetFragment(0);
    EXPECT_BYTES_EQ(HexBytes("41 42 43"),
                    Bytes(fragment->GetData().GetData(), fragment->GetData().GetData() + fragment->GetDataSize()));
    // Plain counts belong to a single manager, so a fresh receiver starts at 0 and no earlier
    // value is needed here.
    EXPECT_EQ(receiver.GetPlainCount(NetManager::kPlain6), 1u); // headers and fragments
}

// Received fragments borrow the datagram's bytes; a fragment someone keeps past the next
// datagram must keep its own bytes, and one nobody keeps is read into again.
TEST_F(NetManagerLoopback, aFragmentKeptPastTheDatagramKeepsItsBytes)
{
    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    ASSERT_EQ(record.GetFragmentCount(), 1u);
    BlobFragment* kept = record.GetFragment(0);
    // This second reference is what marks the fragment as kept when the record lets go of it.
    kept->AddRef();

    record.Reset();
    // Overwrites the place the fragment was read from. A fragment still borrowing those bytes
    // would now read EE EE EE instead of 41 42 43.
    std::memset(record.GetBuffer(), 0xEE, kMaxDatagramSize);
    EXPECT_BYTES_EQ(HexBytes("41 42 43"), Bytes(kept->GetData().GetData(), kept->GetData().GetData() + kept->GetDataSize()));

    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    ASSERT_EQ(record.GetFragmentCount(), 1u);
    BlobFragment* second = record.GetFragment(0);
    // The kept fragment has an outside holder, so reading into it again would change bytes under
    // that holder; the record has to use another object.
    EXPECT_NE(second, kept);
    record.Reset();
    // The record was the only holder: the same object comes back for the next datagram.
    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    EXPECT_EQ(record.GetFragment(0), second);
    EXPECT_BYTES_EQ(HexBytes("41 42 43"), Bytes(second->GetData().GetData(), second->GetData().GetData() + second->GetDataSize()));
    kept->Release();
}

// Between datagrams a spare fragment holds one share of the receive buffer's block: reading
// the next datagram into it borrows the new bytes without counting the block up or down.
TEST_F(NetManagerLoopback, aSpareFragmentBorrowsTheNextDatagramWithoutCounting)
{
    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    ASSERT_EQ(record.GetFragmentCount(), 1u);
    BlobFragment* fragment = record.GetFragment(0);
    // The count after the first datagram is the baseline. If a later read took a share without
    // giving one back, or the reverse, the rounds below would drift away from it.
    const std::int32_t shares = fragment->GetData().GetShareCount();
    for (int round = 0; round < 3; ++round) {
        SendGolden(nullptr);
        ASSERT_TRUE(receiver.ReceiveAndValidate());
        ASSERT_EQ(record.GetFragment(0), fragment) << round;
        EXPECT_EQ(fragment->GetData().GetShareCount(), shares) << round;
        const std::uint8_t* data = fragment->GetData().GetData();
        // The data must lie inside the receive buffer, which shows it was borrowed and not copied.
        // It cannot be at the very start, because in the golden datagram 28 bytes come before it:
        // 20 of header, 4 of ack and 4 of fragment header.
        EXPECT_TRUE(data > record.GetBuffer() && data < record.GetBuffer() + kMaxDatagramSize) << round;
        EXPECT_BYTES_EQ(HexBytes("41 42 43"), Bytes(data, data + fragment->GetDataSize()));
    }
}

// A header only the record held is read into again by the next packet of its flag; one that
// someone keeps past the datagram is left alone and the next packet gets a new one.
TEST_F(NetManagerLoopback, aHeaderOnlyTheRecordHeldIsReadIntoAgain)
{
    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    ASSERT_EQ(record.GetHeaderCount(), 1u);
    OptionalHeader* first = record.GetHeader(0);

    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    ASSERT_EQ(record.GetHeaderCount(), 1u);
    // The same object comes back because nobody but the record held it. The pointer taken earlier
    // therefore now shows the new datagram's contents.
    EXPECT_EQ(record.GetHeader(0), first);
    EXPECT_EQ(static_cast<AckHeader*>(first)->GetSequence(), 7u);

    // From here on the test is a second holder, which forbids the record to read into this header
    // again.
    first->AddRef();
    SendGolden(nullptr);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    ASSERT_EQ(record.GetHeaderCount(), 1u);
    EXPECT_NE(record.GetHeader(0), first);
    EXPECT_EQ(static_cast<AckHeader*>(record.GetHeader(0))->GetSequence(), 7u);
    EXPECT_EQ(first->GetRefCount(), 1); // the record let go of the kept one
    // The payload must still be readable after the record has moved on to another datagram, so the
    // kept header cannot depend on the receive buffer.
    EXPECT_BYTES_EQ(HexBytes("00 00 00 07"), Bytes(first->GetPayload(), first->GetPayload() + 4));
    first->Release();
}

TEST_F(NetManagerLoopback, encodedPacketShouldKeepTheRecipientAndDecodeBack)
{
    FlipCodec codec;
    // Passed to the send call only and never added to a manager, so it can live on the stack.
    TestConnection outgoing(0x0102, receiver.address);
    outgoing.encoder = &codec;
    // One codec object serves both ends, which works because it holds no state apart from its
    // failure switch.
    receiverConnection->decoder = &codec;
    const Bytes sent = SendGolden(&outgoing);
    const Bytes golden = HexBytes(kGoldenDatagram);
    ASSERT_EQ(sent.size(), golden.size());
    // The recipient stays in clear text because the receiver needs it to find the connection, and
    // with it the decoder. Encoding starts at the third byte: 0x00 in the golden datagram goes out
    // as 0xff.
    EXPECT_EQ(sent[0], 0x01);
    EXPECT_EQ(sent[1], 0x02);
    EXPECT_EQ(sent[2], static_cast<std::uint8_t>(~golden[2]));
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    EXPECT_EQ(receiver.GetReceiveRecord().GetFragmentCount(), 1u);

    // A datagram the decoder refuses is counted and never parsed.
    codec.fail = true;
    const std::uint64_t badBefore = CounterValue(receiver, NetCounter::TotalBadPackets);
    ASSERT_TRUE(SendRaw(golden));
    // The result is positive because bytes did arrive; the refusal shows only in the incomplete
    // record and the counter.
    EXPECT_GT(receiver.Receive(), 0);
    EXPECT_FALSE(receiver.GetReceiveRecord().complete);
    EXPECT_EQ(CounterValue(receiver, NetCounter::TotalBadPackets), badBefore + 1);

    // An encoder failure fails the send before the socket is touched.
    outgoing.encoder = &codec;
    const std::uint64_t sentBefore = CounterValue(sender, NetCounter::PacketsSent);
    NetPacket* packet = NetPacket::Take(0x0102, nullptr);
    auto* ack = new AckHeader(1);
    ack->Encode();
    packet->AddHeader(ack);
    PacketHeader header;
    header.recipientId = 0x0102;
    header.flags = 0x4000;
    EXPECT_FALSE(sender.SendPacket(*packet, header, receiver.address, &outgoing, nullptr));
    EXPECT_EQ(CounterValue(sender, NetCounter::PacketsSent), sentBefore);
    // The failed send must not hold on to the packet: the test's reference is the only one left,
    // so the release below is the last.
    EXPECT_EQ(packet->GetRefCount(), 1);
    packet->Release();
    ack->Release();
}

TEST_F(NetManagerLoopback, keyedChecksumShouldValidateOnlyAfterTheReceiverUnkeysIt)
{
    // Both ends start from the same number and differ only in direction; the receiving step undoes
    // the sending one only when number and sequence match.
    const CodecState send(0xABCD1234, CodecState::Direction::Send);
    const CodecState receive(0xABCD1234, CodecState::Direction::Receive);
    Bytes datagram = HexBytes(kGoldenDatagram);
    // Key the checksum as a flow does before the first send: the field holds header
    // checksum + keyed payload checksum.
    std::uint32_t payload = 0x428D460A;
    // Changes the sum in place, using sequence 1, the sequence number in the golden header. Only
    // the payload part is keyed; the header sum is added afterwards, with the usual wrap at 32
    // bits.
    send.KeyedStep(1, payload);
    const std::uint32_t field = 0xBBF8B0F8 + payload;
    // The checksum occupies bytes 12 to 15 of the header, highest byte first, as in the golden
    // datagram's fe 85 f7 02.
    datagram[12] = static_cast<std::uint8_t>(field >> 24);
    datagram[13] = static_cast<std::uint8_t>(field >> 16);
    datagram[14] = static_cast<std::uint8_t>(field >> 8);
    datagram[15] = static_cast<std::uint8_t>(field);

    ASSERT_TRUE(SendRaw(datagram));
    EXPECT_FALSE(receiver.ReceiveAndValidate()); // still keyed: a checksum mismatch

    // The first copy was consumed by the failed attempt, so the same bytes have to be sent again.
    ASSERT_TRUE(SendRaw(datagram));
    ASSERT_GT(receiver.Receive(), 0);
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    // This has to happen between reading and validating, which is why the combined helper cannot
    // be used here. The connection lookup that the helper would do follows by hand.
    receive.KeyedStep(record.header.sequence, record.wireChecksum);
    record.connection = receiver.FindConnection(0x0102);
    EXPECT_TRUE(receiver.ReceivePacket(record));
}

// A named datagram for the table tests; the test for accepted borderline packets uses it as well.
// The name appears in the failure trace.
struct MalformedCase {
    const char* name;
    Bytes datagram;
};

TEST_F(NetManagerLoopback, malformedPacketsShouldBeRejectedCountedAndLoseNothing)
{
    // A valid starting point: recipient 0x0102, flow word 5 and instance 9. Each built case
    // changes as little as possible from a valid packet, so that it fails for the reason in its
    // name.
    const DatagramSpec connected{0x0102, 0, 0, 5, 9};
    auto spec = [&](std::uint32_t flags, std::uint32_t sequence = 0) {
        DatagramSpec s = connected;
        s.flags = flags;
        s.sequence = sequence;
        return s;
    };
    const Bytes ack = HexBytes("00 00 00 07");
    const Bytes fragmentHead = HexBytes("01 40 03 03");
    const Bytes abc = HexBytes("41 42 43");
    // A count of 0x73 = 115 followed by 115 entries of 4 bytes, 464 bytes in all. The list is
    // complete, so the count itself is the cause of the refusal; 114 is accepted in the borderline
    // test.
    Bytes list115 = HexBytes("00 00 00 73");
    list115.resize(4 + 115 * 4, 0);
    Bytes bigData(465, 0x11);

    // In the flags, 0x2 marks a sequenced packet and 0x4 one with fragments, while higher bits
    // name optional headers: 0x4000 the ack, 0x1000 the retransmit request, 0x10000 the connect
    // request, 0x8000 an exclusive header. So 0xC000 puts an exclusive header next to an ack, and
    // 0x8006 puts one next to a fragment.
    std::vector<MalformedCase> cases = {
        {"empty datagram", {}},
        {"one byte", HexBytes("01")},
        {"header cut at 19 bytes", HexBytes("01 02 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 05 00")},
        {"bad checksum",
         [&] {
             // Everything but the checksum is valid, and that is off by one.
             DatagramSpec s = spec(0x4006, 1);
             s.checksumError = 1;
             return BuildDatagram(s, {ack, fragmentHead, abc});
         }()},
        {"sequenced with sequence number 0", BuildDatagram(spec(0x4006, 0), {ack, fragmentHead, abc})},
        {"fragment without the sequenced flag", BuildDatagram(spec(0x4004, 3), {ack, fragmentHead, abc})},
        {"sequenced flag on an unsequenced packet", BuildDatagram(spec(0x4002, 3), {ack})},
        {"unregistered header bit 0x400", BuildDatagram(spec(0x4400), {ack, HexBytes("00 00 00 01")})},
        {"exclusive header with another header", BuildDatagram(spec(0xC000), {ack})},
        {"exclusive header with a fragment", BuildDatagram(spec(0x8006, 2), {fragmentHead, abc})},
        {"trailing byte after the headers", BuildDatagram(spec(0x4000), {ack, HexBytes("00")})},
        {"trailing bytes after the last fragment", BuildDatagram(spec(0x6, 2), {fragmentHead, abc, HexBytes("01 40")})},
        {"ack cut short", BuildDatagram(spec(0x4000), {HexBytes("00 00 07")})},
        {"retransmit request with count 115", BuildDatagram(spec(0x1000), {list115})},
        {"retransmit count beyond the datagram", BuildDatagram(spec(0x1000), {HexBytes("00 00 00 72 00 00 00 01")})},
        {"connect request length beyond the datagram",
         BuildDatagram(spec(0x10000), {HexBytes("01 41 ff ff 00 00 aa bb")})},
        {"fragment index equal to count", BuildDatagram(spec(0x6, 2), {HexBytes("01 50 00 00 03 03 00 01 41 00")})},
        {"fragment data size 465",
         [&] {
             // The size sits in 81 d1: without the top bit of the first byte this is 0x01D1 = 465,
             // one more than the largest accepted size.
             Bytes head = HexBytes("01 40 00 81 d1 00");
             return BuildDatagram(spec(0x6, 2), {head, bigData});
         }()},
        {"fragment data beyond the datagram", BuildDatagram(spec(0x6, 2), {HexBytes("01 40 09 09 41")})},
        {"fragment of kind 6", BuildDatagram(spec(0x6, 2), {HexBytes("06 c0")})},
        {"21 fragments",
         [&] {
             // Each fragment header is its own checksummed piece.
             std::vector<Bytes> many(21, HexBytes("01 c0")); // default id, no sizes: no data
             // One fragment more than the 20 that the borderline test accepts.
             return BuildDatagram(spec(0x6, 2), many);
         }()},
        {"header without connectionless property from a stranger", [&] {
             // Recipient 0 leads to no lookup, so the packet has no connection. An ack needs one,
             // unlike the server address header in the borderline test.
             DatagramSpec s = spec(0x4000);
             s.recipient = 0; // no connection
             s.zeroPrefix = true;
             return BuildDatagram(s, {ack});
         }()},
        {"fragments from a stranger", [&] {
             // A nonzero recipient that the receiver does not know: the lookup runs and finds
             // nothing.
             DatagramSpec s = spec(0x6, 2);
             s.recipient = 0x0777;
             return BuildDatagram(s, {fragmentHead, abc});
         }()},
    };

    const Bytes good = HexBytes(kGoldenDatagram);
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The total, the per-second counter and the receiver's own plain count are read
        // separately, since a bad packet must raise each of them by exactly one, however it was
        // rejected.
        const std::uint64_t totalBefore = CounterValue(receiver, NetCounter::TotalBadPackets);
        const std::uint64_t rateBefore = CounterValue(receiver, NetCounter::BadPacketsPerSec);
        const std::uint32_t plainBefore = receiver.GetPlainCount(NetManager::kPlainBadPackets);
        ASSERT_TRUE(SendRaw(c.datagram));
        EXPECT_FALSE(receiver.ReceiveAndValidate());
        EXPECT_EQ(CounterValue(receiver, NetCounter::TotalBadPackets), totalBefore + 1);
        EXPECT_EQ(CounterValue(receiver, NetCounter::BadPacketsPerSec), rateBefore + 1);
        EXPECT_EQ(receiver.GetPlainCount(NetManager::kPlainBadPackets), plainBefore + 1);
        // Nothing is lost: the next good packet goes through.
        ASSERT_TRUE(SendRaw(good));
        // The same golden packet with sequence 1 passes after each case, so this layer does not
        // refuse a repeated sequence number. The unchanged total then shows that the good packet
        // was not counted as bad.
        EXPECT_TRUE(receiver.ReceiveAndValidate());
        EXPECT_EQ(CounterValue(receiver, NetCounter::TotalBadPackets), totalBefore + 1);
    }
}

TEST_F(NetManagerLoopback, borderlinePacketsShouldBeAccepted)
{
    // A count of 0x72 = 114 with 114 entries of 4 bytes, 460 bytes in all: the largest list that
    // is accepted.
    Bytes list114 = HexBytes("00 00 00 72");
    list114.resize(4 + 114 * 4, 0);
    Bytes data464(464, 0x22);
    const std::vector<Bytes> twenty(20, HexBytes("01 c0"));
    const DatagramSpec base{0x0102, 0, 0, 5, 9};
    auto spec = [&](std::uint32_t flags, std::uint32_t sequence = 0) {
        DatagramSpec s = base;
        s.flags = flags;
        s.sequence = sequence;
        return s;
    };
    // The counterparts of the malformed cases, at or just inside the limits: 114 entries instead
    // of 115, 464 data bytes (81 d0, or 0x01D0) instead of 465, 20 fragments instead of 21. A
    // changed limit should move both tests together.
    const std::vector<MalformedCase> cases = {
        {"unused flag bits 0x08 to 0x80", BuildDatagram(spec(0x40F8), {HexBytes("00 00 00 07")})},
        {"retransmit request with count 114", BuildDatagram(spec(0x1000), {list114})},
        {"fragment data size 464", BuildDatagram(spec(0x6, 4), {HexBytes("01 40 00 81 d0 00"), data464})},
        {"20 fragments", BuildDatagram(spec(0x6, 4), twenty)},
        {"connectionless header from a stranger", [&] {
             DatagramSpec s = spec(0x200);
             s.recipient = 0;
             s.zeroPrefix = true;
             return BuildDatagram(s, {HexBytes("0a 00 00 01 0b 54")});
         }()},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SendRaw(c.datagram));
        EXPECT_TRUE(receiver.ReceiveAndValidate());
    }
}

TEST_F(NetManagerLoopback, connectionlessPacketsShouldComeOnlyFromTheServerAddress)
{
    DatagramSpec spec;
    spec.flags = 0x200;
    spec.zeroPrefix = true;
    const Bytes datagram = BuildDatagram(spec, {HexBytes("0a 00 00 01 0b 54")});
    receiver.SetConnectionlessPeer(sender.address); // the server is someone else
    const std::uint64_t before = CounterValue(receiver, NetCounter::TotalBadPackets);
    ASSERT_TRUE(SendRaw(datagram));
    EXPECT_FALSE(receiver.ReceiveAndValidate());
    EXPECT_EQ(CounterValue(receiver, NetCounter::TotalBadPackets), before + 1);

    // The bytes sent next are the same as before; the expected peer is the only thing that changes
    // the outcome.
    receiver.SetConnectionlessPeer(rawAddress);
    ASSERT_TRUE(SendRaw(datagram));
    EXPECT_TRUE(receiver.ReceiveAndValidate());
}

TEST_F(NetManagerLoopback, standaloneHeaderShouldBeSentWithTheZeroPrefixWhenConnectionless)
{
    auto* address = new ServerAddressHeader(Loopback(platform::HostToNetwork16(2900)));
    ASSERT_TRUE(address->Encode());
    wire.clear();
    sender.SetWireHooks(nullptr, &NetManagerLoopback::CaptureHook, nullptr, nullptr, &wire);
    // The null connection is what makes this a connectionless send: without it there is no
    // recipient, flow word or instance to fill in.
    EXPECT_TRUE(sender.SendOptionalHeader(address, receiver.address, nullptr));
    DatagramSpec spec;
    spec.flags = 0x200;
    spec.zeroPrefix = true;
    // Two zero bytes, a header with no recipient, sequence, flow word or instance.
    EXPECT_BYTES_EQ(BuildDatagram(spec, {HexBytes("7f 00 00 01 0b 54")}), wire);
    EXPECT_EQ(wire[0], 0);
    EXPECT_EQ(wire[1], 0);
    ASSERT_TRUE(receiver.ReceiveAndValidate());
    ASSERT_EQ(receiver.GetReceiveRecord().GetHeaderCount(), 1u);
    // The cast is unchecked and relies on the packet holding just the one header sent above.
    const auto* read = static_cast<ServerAddressHeader*>(receiver.GetReceiveRecord().GetHeader(0));
    EXPECT_EQ(read->GetAddress().port, platform::HostToNetwork16(2900));
    address->Release();
}

TEST(NetManager, sendOptionalHeaderShouldRefuseHeadersThatMayNotGoAlone)
{
    TestManager manager;
    ASSERT_TRUE(manager.Open());
    TestConnection connection(3, manager.address);
    auto* ack = new AckHeader(1);          // 0x81: not exclusive
    auto* echo = new EchoRequestHeader(1); // 0x18: refresh, not standalone
    auto* disconnect = new DisconnectHeader(); // 0x03: needs a connection
    ack->Encode();
    echo->Encode();
    disconnect->Encode();
    EXPECT_FALSE(manager.SendOptionalHeader(ack, manager.address, &connection));
    EXPECT_FALSE(manager.SendOptionalHeader(echo, manager.address, &connection));
    // The same header is refused without a connection and accepted with one on the next line, so
    // the connection alone decides.
    EXPECT_FALSE(manager.SendOptionalHeader(disconnect, manager.address, nullptr));
    EXPECT_TRUE(manager.SendOptionalHeader(disconnect, manager.address, &connection));
    ack->Release();
    echo->Release();
    disconnect->Release();
}

TEST(NetManager, withoutSocketSendsShouldFailAndSetTheSentFlag)
{
    // Open is not called, so the manager has no socket.
    TestManager manager;
    NetPacket* packet = NetPacket::Take(1, nullptr);
    PacketHeader header;
    EXPECT_FALSE(manager.SendPacket(*packet, header, Loopback(1), nullptr, nullptr));
    // The flag is set although the send failed, so it tells that a send was tried, not that it
    // succeeded.
    EXPECT_TRUE(manager.GetSentFlag());
    packet->Release();
}

TEST(NetManager, twoManagersShouldShareTheCountersByName)
{
    auto first = std::make_unique<TestManager>();
    auto second = std::make_unique<TestManager>();
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(NetCounter::Count); ++i)
        EXPECT_EQ(first->GetCounter(static_cast<NetCounter>(i)), second->GetCounter(static_cast<NetCounter>(i)));
    // Index 4 in the AddToCounter calls below is this same counter, as the value check shows.
    StatCounter* total = first->GetCounter(NetCounter::TotalBadPackets);
    const std::uint64_t before = total->GetValue();
    first->AddToCounter(4, 1000); // one, whatever the amount
    second->AddToCounter(4, 1);
    // Two calls add 2, not 1001, and both land in the shared counter. The plain count on the next
    // line stays at 1 because only the first manager's call touches it.
    EXPECT_EQ(total->GetValue(), before + 2);
    EXPECT_EQ(first->GetPlainCount(NetManager::kPlainBadPackets), 1u);
    // The counter must survive the manager that goes away, because the second one still uses it.
    first.reset();
    EXPECT_NE(FindStatObject(RefWString::FromCString(u"Net - Total bad packets received")), nullptr);
    StatObject* found = FindStatObject(RefWString::FromCString(u"Net - Total bad packets received"));
    // The lookup by name must return the object the managers use, not a copy of its value.
    EXPECT_EQ(found, total);
    found->Release();
    found->Release(); // the first lookup's reference above
    second->AddToCounter(17, 5); // ignored
    second->AddToCounter(11, -1);
}

// Each thread works through its own manager, so the shared counter is the one thing both threads
// change. A non-atomic addition would lose updates and leave the sum below 2 x 20000 = 40000.
TEST(NetManager, countersShouldNotLoseAdditionsFromSeveralThreads)
{
    TestManager a;
    TestManager b;
    StatCounter* counter = a.GetCounter(NetCounter::PacketsRead);
    const std::uint64_t before = counter->GetValue();
    std::thread t1([&] {
        for (int i = 0; i < 20000; ++i) a.AddToCounter(13, 1);
    });
    std::thread t2([&] {
        for (int i = 0; i < 20000; ++i) b.AddToCounter(13, 1);
    });
    t1.join();
    t2.join();
    EXPECT_EQ(counter->GetValue(), before + 40000);
}

TEST(FormatSocketAddress, shouldPrintWithColonOrPortText)
{
    // Port and address are stored in network order; 0x0A000001 prints as 10.0.0.1. The flag
    // changes only the text between address and port.
    const platform::SocketAddress address{2, platform::HostToNetwork16(5000), platform::HostToNetwork32(0x0A000001)};
    EXPECT_STREQ(FormatSocketAddress(address, true).CStr(), "10.0.0.1:5000");
    EXPECT_STREQ(FormatSocketAddress(address, false).CStr(), "10.0.0.1 - Port:5000");
}

TEST_F(NetManagerLoopback, baseHeaderHandlingShouldReachTheConnection)
{
    // No datagram is involved: the record is filled by hand with what header handling reads, so
    // the effect of each header can be checked by itself.
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    record.Reset();
    record.header.recipientId = 0x0102;
    record.header.flowWord = 0x0033;
    record.connection = receiverConnection;

    auto* ack = new AckHeader(9);
    ack->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*ack, record));
    auto* zero = new AckHeader(0);
    zero->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*zero, record)); // 0 changes nothing
    EXPECT_EQ(receiverConnection->acked, std::vector<std::uint32_t>{9});

    auto* close = new CloseRequestHeader(0x11, 0x22);
    close->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*close, record));
    EXPECT_EQ(receiverConnection->closeWords, std::make_pair(0x11u, 0x22u));

    auto* echo = new EchoRequestHeader(1234);
    echo->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*echo, record));
    // The answer is queued on the connection instead of being sent at once, so it shows up in the
    // list.
    ASSERT_EQ(receiverConnection->queued.size(), 1u);
    EXPECT_EQ(receiverConnection->queued[0]->GetFlag(), kHeaderEchoAnswer);

    // Flow-word echo: the first packet only remembers; the next reports the bytes.
    receiverConnection->flowBytes = 77;
    receiver.EchoFlowWord(record, *receiverConnection);
    EXPECT_EQ(receiverConnection->queued.size(), 1u);
    EXPECT_EQ(receiverConnection->flowWordSeen, 0x0033);
    receiverConnection->flowBytes = 120;
    // The change of flow word from 0x0033 to 0x0034 triggers the report. It names the old word,
    // 0x0033, with the 120 bytes counted so far, and the byte count starts again at 0.
    record.header.flowWord = 0x0034;
    receiver.EchoFlowWord(record, *receiverConnection);
    ASSERT_EQ(receiverConnection->queued.size(), 2u);
    const auto* report = static_cast<FlowBytesHeader*>(receiverConnection->queued[1]);
    EXPECT_EQ(report->GetByteCount(), 120u);
    EXPECT_EQ(report->GetFlowWord(), 0x0033);
    EXPECT_EQ(receiverConnection->flowBytes, 0u);

    auto* sync = new TimeSyncHeader(1, 2);
    sync->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*sync, record));
    EXPECT_EQ(receiver.syncs, 1);

    // This has to stay the last header handled, because it removes the connection the record
    // points to.
    auto* disconnect = new DisconnectHeader();
    disconnect->Encode();
    EXPECT_TRUE(receiver.HandleHeader(*disconnect, record));
    ASSERT_EQ(receiver.removed.size(), 1u);
    EXPECT_EQ(receiver.removed[0], std::make_pair(std::uint16_t{0x0102}, 0x08609D64u));
    EXPECT_EQ(receiver.FindConnection(0x0102), nullptr);

    // Drops the references the test created; headers queued on the connection are released by its
    // destructor.
    for (OptionalHeader* h : std::initializer_list<OptionalHeader*>{ack, zero, close, echo, sync, disconnect}) h->Release();
}

} // namespace
