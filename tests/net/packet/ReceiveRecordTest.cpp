// The receive record between datagrams: what Reset leaves behind, and what the headers and
// fragments it reads into again hold after the next datagram. Datagrams go straight into the
// record's buffer (no socket), framed and validated as the receive path does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/packet/BlobFragment.h"
#include "net/packet/NetManager.h"
#include "net/packet/StandardHeaders.h"
#include "PacketTestUtil.h"
#include "support/Bytes.h"

namespace {

using packettest::BuildDatagram;
using packettest::DatagramSpec;
using packettest::Sum32;
using testsupport::Bytes;
using testsupport::HexBytes;

constexpr std::uint16_t kRecordRecipient = 0x0102;

class RecordManager final : public NetManager {
public:
    RecordManager() : NetManager(false, RefString(), 0, 0, RefString())
    {
        AddConnection(new NetConnectionBase(kRecordRecipient, platform::SocketAddress{}));
    }
    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override { return true; }
    void RemoveConnection(std::uint16_t, NetResult) override {}

    // Starts a new datagram, copies it in, frames and validates it.
    bool Deliver(const Bytes& datagram)
    {
        NetReceiveRecord& record = GetReceiveRecord();
        record.Reset();
        std::memset(record.GetBuffer(), 0xEE, kMaxDatagramSize);
        std::memcpy(record.GetBuffer(), datagram.data(), datagram.size());
        FrameDatagram(record, static_cast<int>(datagram.size()));
        if (!record.complete) return false;
        record.connection = record.header.recipientId != 0 ? FindConnection(record.header.recipientId) : nullptr;
        return ReceivePacket(record);
    }
};

DatagramSpec Connected(std::uint32_t flags, std::uint32_t sequence)
{
    DatagramSpec spec;
    spec.recipient = kRecordRecipient;
    spec.flags = flags;
    spec.sequence = sequence;
    spec.flowWord = 5;
    spec.instance = 9;
    return spec;
}

// A retransmission request of `count` numbers 1, 2, ...
Bytes RetransmitRequest(std::uint32_t count)
{
    Bytes out;
    packettest::PutBE32(out, count);
    for (std::uint32_t i = 1; i <= count; ++i) packettest::PutBE32(out, i);
    return out;
}

// One datagram as the test states it: the pieces of each header payload and of each
// fragment (header bytes, data bytes), in wire order.
struct RecordCase {
    std::string name;
    std::uint32_t flags;
    std::uint32_t sequence;
    std::vector<Bytes> headerPayloads;
    std::vector<std::pair<Bytes, Bytes>> fragments;

    Bytes Datagram() const
    {
        std::vector<Bytes> pieces = headerPayloads;
        for (const auto& [head, data] : fragments) {
            pieces.push_back(head);
            if (!data.empty()) pieces.push_back(data);
        }
        return BuildDatagram(Connected(flags, sequence), pieces);
    }
};

std::vector<RecordCase> RecordCases()
{
    const Bytes abc = HexBytes("41 42 43");
    Bytes data370(370, 0x42);
    // kind 1, default id, total 370, data 370 (two-byte sizes): six header bytes.
    const Bytes head370 = HexBytes("01 40 81 72 81 72");
    // kind 1 with its own 64-bit id: twelve header bytes.
    const Bytes headWithId = HexBytes("01 00 88 77 66 55 44 33 22 11 03 03");
    // kind 0x81 (extra word 1: a timing block), default id: 6 + 28 header bytes.
    Bytes headTimed = HexBytes("81 40 01 00 03 03");
    headTimed.resize(headTimed.size() + 28, 0x07);
    return {
        {"one ack alone (its payload ends the datagram)", 0x4000, 0, {HexBytes("00 00 00 07")}, {}},
        {"ack and one fragment", 0x4006, 1, {HexBytes("00 00 00 07")}, {{HexBytes("01 40 03 03"), abc}}},
        {"one large fragment", 0x6, 2, {}, {{head370, data370}}},
        {"long retransmit request then an ack",
         0x5000,
         0,
         {RetransmitRequest(30), HexBytes("00 00 00 09")},
         {}},
        {"short retransmit request, flow bytes and a fragment",
         0x8001006,
         5,
         {RetransmitRequest(1), HexBytes("10 00 00 00 05 00")},
         {{HexBytes("01 40 03 03"), abc}}},
        {"three fragments of three header forms",
         0x4006,
         3,
         {HexBytes("00 00 00 0b")},
         {{headWithId, abc}, {headTimed, abc}, {HexBytes("01 40 03 03"), abc}}},
        {"a fragment without sizes ends the datagram", 0x6, 4, {}, {{HexBytes("01 c0"), {}}}},
    };
}

// Everything a caller can see of the record once Reset has run.
void ExpectClean(NetReceiveRecord& record)
{
    EXPECT_EQ(record.GetHeaderCount(), 0u);
    EXPECT_EQ(record.GetFragmentCount(), 0u);
    for (std::uint32_t i = 0; i < kMaxPacketHeaders; ++i) EXPECT_EQ(record.GetHeader(i), nullptr) << i;
    for (std::uint32_t i = 0; i < kMaxPacketFragments; ++i) EXPECT_EQ(record.GetFragment(i), nullptr) << i;
    EXPECT_EQ(record.recipient, 0);
    EXPECT_EQ(record.earliestDeadline, 0.0f);
    EXPECT_EQ(record.payloadSize, 0u);
    EXPECT_EQ(record.sequence, 0u);
    EXPECT_EQ(record.keyedValue, 0u);
    EXPECT_EQ(record.checksum, 0u);
    EXPECT_EQ(record.packetFlags, 0u);
    EXPECT_EQ(record.queueLink, nullptr);
    EXPECT_EQ(record.openLink, nullptr);
    EXPECT_EQ(record.pendingSends, 0u);
    EXPECT_EQ(record.header.recipientId, 0);
    EXPECT_EQ(record.header.payloadSize, 0);
    EXPECT_EQ(record.header.flags, 0u);
    EXPECT_EQ(record.header.sequence, 0u);
    EXPECT_EQ(record.header.checksum, 0u);
    EXPECT_EQ(record.header.flowWord, 0);
    EXPECT_EQ(record.header.instance, 0);
    EXPECT_EQ(record.wireChecksum, 0u);
    EXPECT_FALSE(record.complete);
    EXPECT_EQ(record.connection, nullptr);
    EXPECT_EQ(record.GetPacketBytes(), nullptr);
    EXPECT_EQ(record.GetPacketLength(), 0u);
}

// The record holds exactly what the case put on the wire.
void ExpectHolds(const NetReceiveRecord& record, const RecordCase& c)
{
    ASSERT_EQ(record.GetHeaderCount(), c.headerPayloads.size());
    std::uint32_t payloadSize = 0;
    for (std::uint32_t i = 0; i < record.GetHeaderCount(); ++i) {
        const OptionalHeader* header = record.GetHeader(i);
        const Bytes& wire = c.headerPayloads[i];
        EXPECT_BYTES_EQ(wire, Bytes(header->GetPayload(), header->GetPayload() + header->GetPayloadLength())) << i;
        EXPECT_EQ(header->ComputePayloadChecksum(), Sum32(wire)) << i;
        payloadSize += static_cast<std::uint32_t>(wire.size());
    }
    ASSERT_EQ(record.GetFragmentCount(), c.fragments.size());
    for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i) {
        const BlobFragment* fragment = record.GetFragment(i);
        const auto& [head, data] = c.fragments[i];
        EXPECT_BYTES_EQ(head, Bytes(fragment->GetHeaderBytes(), fragment->GetHeaderBytes() + fragment->GetHeaderSize()))
            << i;
        const std::uint8_t* bytes = fragment->GetData().GetData();
        EXPECT_BYTES_EQ(data, fragment->GetDataSize() == 0 ? Bytes() : Bytes(bytes, bytes + fragment->GetDataSize()))
            << i;
        EXPECT_EQ(fragment->ComputeChecksum(), Sum32(head) + (data.empty() ? 0u : Sum32(data))) << i;
        payloadSize += static_cast<std::uint32_t>(head.size() + data.size());
    }
    EXPECT_EQ(record.payloadSize, payloadSize);
    EXPECT_EQ(record.sequence, c.sequence);
    EXPECT_EQ(record.recipient, kRecordRecipient);
}

TEST(NetReceiveRecord, resetLeavesNothingOfTheLastDatagram)
{
    RecordManager manager;
    NetReceiveRecord& record = manager.GetReceiveRecord();
    ExpectClean(record);
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.Deliver(c.Datagram()));
        record.Reset();
        ExpectClean(record);
    }
}

// Every case after every other: the headers and fragments read into again carry nothing of
// the datagram they held before (fields, payload lengths, header bytes).
TEST(NetReceiveRecord, recycledHeadersAndFragmentsReadTheNextDatagramExactly)
{
    const std::vector<RecordCase> cases = RecordCases();
    for (const RecordCase& before : cases) {
        for (const RecordCase& after : cases) {
            SCOPED_TRACE(before.name + " then " + after.name);
            RecordManager manager;
            NetReceiveRecord& record = manager.GetReceiveRecord();
            ASSERT_TRUE(manager.Deliver(before.Datagram()));
            ExpectHolds(record, before);
            ASSERT_TRUE(manager.Deliver(after.Datagram()));
            ExpectHolds(record, after);
        }
    }
}

TEST(NetReceiveRecord, recycledFragmentsTakeTheDefaultsOfFieldsTheirNextHeaderLeavesOut)
{
    RecordManager manager;
    NetReceiveRecord& record = manager.GetReceiveRecord();
    const std::vector<RecordCase> cases = RecordCases();
    const RecordCase& mixed = cases[5];
    ASSERT_TRUE(manager.Deliver(mixed.Datagram()));
    ASSERT_EQ(record.GetFragmentCount(), 3u);
    EXPECT_EQ(record.GetFragment(0)->id, 0x1122334455667788u);
    EXPECT_TRUE(record.GetFragment(1)->HasTiming());

    // Three plain fragments: whichever recycled object reads which, none keeps an id or a
    // timing block.
    RecordCase plain{"plain", 0x6, 9, {}, {}};
    for (int i = 0; i < 3; ++i) plain.fragments.push_back({HexBytes("01 40 03 03"), HexBytes("41 42 43")});
    ASSERT_TRUE(manager.Deliver(plain.Datagram()));
    ExpectHolds(record, plain);
    for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i) {
        const BlobFragment* fragment = record.GetFragment(i);
        EXPECT_EQ(fragment->id, GetDefaultFragmentId()) << i;
        EXPECT_EQ(fragment->extraWord, 0) << i;
        EXPECT_FALSE(fragment->HasTiming()) << i;
        EXPECT_EQ(fragment->timing.sourceId, 0u) << i;
        EXPECT_EQ(fragment->kind, 1) << i;
    }
}

// What someone keeps past Reset keeps its bytes and is not read into again; what only the
// record held comes back for the next datagram.
TEST(NetReceiveRecord, keptObjectsSurviveResetAndTheRestAreReadIntoAgain)
{
    RecordManager manager;
    NetReceiveRecord& record = manager.GetReceiveRecord();
    const RecordCase mixed = RecordCases()[5];
    ASSERT_TRUE(manager.Deliver(mixed.Datagram()));
    OptionalHeader* keptHeader = record.GetHeader(0);
    BlobFragment* keptFragment = record.GetFragment(1);
    const std::vector<BlobFragment*> others = {record.GetFragment(0), record.GetFragment(2)};
    keptHeader->AddRef();
    keptFragment->AddRef();

    ASSERT_TRUE(manager.Deliver(mixed.Datagram())); // overwrites the whole buffer first
    EXPECT_BYTES_EQ(mixed.headerPayloads[0],
                    Bytes(keptHeader->GetPayload(), keptHeader->GetPayload() + keptHeader->GetPayloadLength()));
    const auto& [keptHead, keptData] = mixed.fragments[1];
    EXPECT_BYTES_EQ(keptHead, Bytes(keptFragment->GetHeaderBytes(),
                                    keptFragment->GetHeaderBytes() + keptFragment->GetHeaderSize()));
    EXPECT_BYTES_EQ(keptData, Bytes(keptFragment->GetData().GetData(),
                                    keptFragment->GetData().GetData() + keptFragment->GetDataSize()));
    EXPECT_EQ(keptHeader->GetRefCount(), 1);
    EXPECT_EQ(keptFragment->GetRefCount(), 1);

    ExpectHolds(record, mixed);
    EXPECT_NE(record.GetHeader(0), keptHeader);
    for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i) EXPECT_NE(record.GetFragment(i), keptFragment) << i;
    for (BlobFragment* reused : others) {
        bool found = false;
        for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i) found = found || record.GetFragment(i) == reused;
        EXPECT_TRUE(found);
    }
    keptHeader->Release();
    keptFragment->Release();
}

} // namespace
