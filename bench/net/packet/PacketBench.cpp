// Hot paths of the packet layer, each beside the plain alternative in the same run:
//   - ComputeChecksum32 against a memcpy of the same bytes;
//   - building, checksumming and parsing a 400-byte packet against a memcpy of 400 bytes, and
//     against its floor (the same datagram built and read with no records);
//   - parsing optional headers and fragments alone;
//   - the gathered send to loopback against copying the pieces into one buffer first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "core/thread/SpinLock.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/NetManager.h"
#include "net/packet/NetWire.h"
#include "net/packet/StandardHeaders.h"
#include "net/packet/WireReader.h"

namespace {

class BenchManager final : public NetManager {
public:
    BenchManager() : NetManager(false, RefString(), 0, 0, RefString()) {}
    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override { return true; }
    void RemoveConnection(std::uint16_t, NetResult) override {}
};

void BM_ComputeChecksum32(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeChecksum32(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComputeChecksum32)->Arg(20)->Arg(100)->Arg(400)->Arg(1400)->Arg(65404);

void BM_PacketMemcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(static_cast<std::size_t>(state.range(0)), 0x5A);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PacketMemcpy)->Arg(20)->Arg(100)->Arg(400)->Arg(1400)->Arg(65404);

// A 400-byte packet: 20-byte header, an ack header (4 bytes) and one fragment of
// 6 header bytes and 370 data bytes.
struct PacketFixture {
    PacketFixture()
    {
        ack = new AckHeader(7);
        ack->Encode();
        fragment = new BlobFragment();
        data.assign(370, 0x42);
        fragment->totalSize = 370;
        fragment->SetData(BufferSlice(data.data(), 370));
        fragment->Encode();
        connection = new NetConnectionBase(0x0102, platform::SocketAddress{});
        manager.AddConnection(connection);
    }
    ~PacketFixture()
    {
        ack->Release();
        fragment->Release();
    }

    // Builds the packet and gathers it into wire form (what the socket call would send);
    // returns the datagram length.
    std::uint32_t Build(std::uint8_t* out)
    {
        NetPacket* packet = NetPacket::Take(0x0102, &manager.GetPacketPool());
        packet->AddHeader(ack);
        packet->AddFragment(fragment, 0x0102, 0.0f);
        PacketHeader header;
        header.recipientId = 0x0102;
        header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
        header.flags = kPacketFlagSequenced | kPacketFlagBlobFragments;
        packet->CombinedFlags(&header);
        header.sequence = 1;
        header.checksum = packet->checksum;
        header.Store(out);
        netwire::StoreBE32(out + 12, PacketHeader::ComputeHeaderChecksum(out) + header.checksum);
        std::uint32_t at = kPacketHeaderSize;
        std::memcpy(out + at, ack->GetPayload(), ack->GetPayloadLength());
        at += ack->GetPayloadLength();
        std::memcpy(out + at, fragment->GetHeaderBytes(), fragment->GetHeaderSize());
        at += fragment->GetHeaderSize();
        std::memcpy(out + at, fragment->GetData().GetData(), fragment->GetDataSize());
        at += fragment->GetDataSize();
        packet->Release();
        return at;
    }

    bool Parse(std::uint32_t length)
    {
        NetReceiveRecord& record = manager.GetReceiveRecord();
        record.Reset();
        manager.FrameDatagram(record, static_cast<int>(length));
        record.connection = connection;
        return manager.ReceivePacket(record);
    }

    BenchManager manager;
    AckHeader* ack;
    BlobFragment* fragment;
    NetConnectionBase* connection;
    std::vector<std::uint8_t> data;
};

void BM_BuildChecksumParse400(benchmark::State& state)
{
    PacketFixture fixture;
    std::uint8_t* buffer = fixture.manager.GetReceiveRecord().GetBuffer();
    for (auto _ : state) {
        const std::uint32_t length = fixture.Build(buffer);
        if (!fixture.Parse(length)) state.SkipWithError("packet rejected");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildChecksumParse400);

// The floor of the pair above: the same 400-byte datagram built and read back with only the
// work the wire format itself asks for. Building sums the three pieces (ack payload, fragment
// header, data), stores the header with its checksum and copies the pieces after it; reading
// loads the header, takes off its checksum, reads the ack word and the fragment header's
// fields, sums the same three pieces and compares. No packet record, no header or fragment
// object, no counters, no connection: what BM_BuildChecksumParse400 costs above this is the
// bookkeeping of the records. One datagram of it: built into the buffer and read back; whether it
// was accepted.
bool BuildAndReadBackFloor(const AckHeader& ack, const BlobFragment& fragment, std::uint8_t* buffer)
{
    // Build.
    const std::uint8_t* data = fragment.GetData().GetData();
    const std::uint32_t payloadChecksum = ComputeChecksum32(ack.GetPayload(), ack.GetPayloadLength()) +
                                          ComputeChecksum32(fragment.GetHeaderBytes(), fragment.GetHeaderSize()) +
                                          ComputeChecksum32(data, fragment.GetDataSize());
    PacketHeader header;
    header.recipientId = 0x0102;
    header.payloadSize =
        static_cast<std::uint16_t>(ack.GetPayloadLength() + fragment.GetHeaderSize() + fragment.GetDataSize());
    header.flags = kPacketFlagSequenced | kPacketFlagBlobFragments | ack.GetFlag();
    header.sequence = 1;
    header.Store(buffer);
    netwire::StoreBE32(buffer + 12, PacketHeader::ComputeHeaderChecksum(buffer) + payloadChecksum);
    std::uint32_t at = kPacketHeaderSize;
    std::memcpy(buffer + at, ack.GetPayload(), ack.GetPayloadLength());
    at += ack.GetPayloadLength();
    std::memcpy(buffer + at, fragment.GetHeaderBytes(), fragment.GetHeaderSize());
    at += fragment.GetHeaderSize();
    std::memcpy(buffer + at, data, fragment.GetDataSize());
    at += fragment.GetDataSize();
    benchmark::ClobberMemory();

    // Read back.
    const PacketHeader read = PacketHeader::Load(buffer);
    const std::uint32_t expected = read.checksum - PacketHeader::ComputeHeaderChecksum(buffer);
    WireReader in(buffer + kPacketHeaderSize, at - kPacketHeaderSize);
    const std::uint8_t* ackStart = in.Cursor();
    std::uint32_t acked = 0;
    std::uint8_t kind = 0, flags = 0;
    std::uint32_t totalSize = 0, dataSize = 0;
    bool ok = in.WordBE32(acked);
    std::uint32_t sum = ComputeChecksum32(ackStart, 4);
    const std::uint8_t* fragmentStart = in.Cursor();
    ok = ok && in.Byte(kind) && in.Byte(flags) && in.Var(totalSize) && in.Var(dataSize);
    if (ok && (in.Used() & 1) != 0) {
        std::uint8_t pad = 0;
        ok = in.Byte(pad);
    }
    const auto headerSize = static_cast<std::uint32_t>(in.Cursor() - fragmentStart);
    const std::uint8_t* received = in.Take(dataSize);
    ok = ok && received != nullptr && in.Left() == 0;
    if (ok) sum += ComputeChecksum32(fragmentStart, headerSize) + ComputeChecksum32(received, dataSize);
    return ok && sum == expected && acked == 7 && totalSize == dataSize;
}

void BM_BuildChecksumParse400Floor(benchmark::State& state)
{
    PacketFixture fixture;
    std::uint8_t* buffer = fixture.manager.GetReceiveRecord().GetBuffer();
    std::uint64_t accepted = 0;
    for (auto _ : state)
        accepted += BuildAndReadBackFloor(*fixture.ack, *fixture.fragment, buffer) ? 1 : 0;
    if (accepted != static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("packet rejected");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildChecksumParse400Floor);

// The floor with the locked instructions the records' sharing across threads asks for: the
// packet record from its pool and back (the pool's spin lock twice), and a reference on the
// ack and the fragment taken and dropped (four atomic adds), all uncontended. Between this and
// BM_BuildChecksumParse400Floor is their price; between this and BM_BuildChecksumParse400 the
// records' own bookkeeping.
void BM_BuildChecksumParse400LockFloor(benchmark::State& state)
{
    PacketFixture fixture;
    std::uint8_t* buffer = fixture.manager.GetReceiveRecord().GetBuffer();
    SpinLock pool;
    std::atomic<std::int32_t> ackCount{1}, fragmentCount{1};
    std::uint64_t accepted = 0;
    for (auto _ : state) {
        pool.Acquire();
        pool.Release();
        ackCount.fetch_add(1, std::memory_order_relaxed);
        fragmentCount.fetch_add(1, std::memory_order_relaxed);
        accepted += BuildAndReadBackFloor(*fixture.ack, *fixture.fragment, buffer) ? 1 : 0;
        benchmark::DoNotOptimize(ackCount.fetch_sub(1, std::memory_order_acq_rel));
        benchmark::DoNotOptimize(fragmentCount.fetch_sub(1, std::memory_order_acq_rel));
        pool.Acquire();
        pool.Release();
    }
    if (accepted != static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("packet rejected");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildChecksumParse400LockFloor);

void BM_ParseOnly400(benchmark::State& state)
{
    PacketFixture fixture;
    std::uint8_t* buffer = fixture.manager.GetReceiveRecord().GetBuffer();
    std::vector<std::uint8_t> wire(kMaxDatagramSize);
    const std::uint32_t length = fixture.Build(wire.data());
    for (auto _ : state) {
        std::memcpy(buffer, wire.data(), length);
        if (!fixture.Parse(length)) state.SkipWithError("packet rejected");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseOnly400);

void BM_ReadOptionalHeaders(benchmark::State& state)
{
    // Four headers: a retransmit request of 8 numbers, an ack, an echo request, flow bytes.
    std::vector<std::uint8_t> wire;
    // In flag order: 0x1000 (count 8 + 8 numbers), 0x4000, 0x2000000, 0x8000000.
    wire.insert(wire.end(), {0, 0, 0, 8});
    for (std::uint8_t i = 1; i <= 8; ++i) wire.insert(wire.end(), {0, 0, 0, i});
    wire.insert(wire.end(), {0, 0, 0, 7, 0, 0, 1, 0, 0x10, 0, 0, 0, 5, 0});
    const std::uint32_t flags = 0x1000 | 0x4000 | 0x2000000 | 0x8000000;
    MemoryArchive archive;
    NetPacket* packet = NetPacket::Take(0, nullptr);
    for (auto _ : state) {
        archive.InitForRead(BufferSlice(wire.data(), static_cast<std::uint32_t>(wire.size())));
        packet->Clear();
        if (!ReadOptionalHeaders(flags, *packet, archive)) state.SkipWithError("headers refused");
    }
    packet->Release();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadOptionalHeaders);

// --- Loopback send -------------------------------------------------------------------------

struct LoopbackFixture {
    LoopbackFixture()
    {
        for (platform::SocketHandle* s : {&sendSocket, &receiveSocket}) {
            platform::CreateSocket(*s, platform::kSocketTypeDatagram);
            platform::SocketAddress any{platform::kAddressFamilyInet, 0, platform::HostToNetwork32(0x7F000001)};
            platform::BindSocket(*s, any);
            platform::SetSocketNonBlocking(*s, true);
        }
        platform::GetSocketName(receiveSocket, destination);
        manager.SetSocket(sendSocket);
    }
    ~LoopbackFixture() { platform::CloseSocket(receiveSocket); }
    void Drain()
    {
        while (platform::ReceiveFrom(receiveSocket, sink, sizeof sink, nullptr) >= 0) {
        }
    }

    PacketFixture packets;
    BenchManager& manager = packets.manager;
    platform::SocketHandle sendSocket = platform::kInvalidSocket;
    platform::SocketHandle receiveSocket = platform::kInvalidSocket;
    platform::SocketAddress destination;
    std::uint8_t sink[2048];
};

void BM_SendPacketGatherLoopback(benchmark::State& state)
{
    LoopbackFixture fixture;
    NetPacket* packet = NetPacket::Take(0x0102, nullptr);
    packet->AddHeader(fixture.packets.ack);
    packet->AddFragment(fixture.packets.fragment, 0x0102, 0.0f);
    PacketHeader header;
    header.recipientId = 0x0102;
    header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
    header.flags = 0x4006;
    header.sequence = 1;
    header.checksum = packet->checksum;
    std::int64_t sent = 0;
    for (auto _ : state) {
        if (fixture.manager.SendPacket(*packet, header, fixture.destination, nullptr, nullptr)) ++sent;
        fixture.Drain();
    }
    packet->Release();
    state.counters["sent"] = static_cast<double>(sent);
    state.counters["freeScratch"] = fixture.manager.GetFreeScratchCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendPacketGatherLoopback);

void BM_SendCopiedDatagramLoopback(benchmark::State& state)
{
    LoopbackFixture fixture;
    std::vector<std::uint8_t> buffer(kMaxDatagramSize);
    for (auto _ : state) {
        const std::uint32_t length = fixture.packets.Build(buffer.data());
        platform::SendTo(fixture.sendSocket, buffer.data(), length, fixture.destination);
        fixture.Drain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendCopiedDatagramLoopback);

} // namespace
