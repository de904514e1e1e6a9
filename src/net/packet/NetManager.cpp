#include "net/packet/NetManager.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/stat/StatObject.h"
#include "core/time/Clock.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/NetLogListener.h"
#include "net/packet/NetWire.h"
#include "net/packet/OptionalHeader.h"
#include "net/packet/StandardHeaders.h"
#include "net/packet/WireReader.h"
#include "platform/kernel/Clock.h"

namespace net_manager_detail {

struct CounterSpec {
    const char16_t* name;
    const char16_t* description;
    std::int32_t kind; // 0 value, 2 per-second rate
};

const CounterSpec kCounterSpecs[] = {
    {u"Net - Iters / sec", u"Framerate of the network thread.", 2},
    {u"Net - Average latency", u"Average round-trip latency (in ms) for all UDP connections.", 0},
    {u"Net - Bytes sent/sec", u"Bytes sent via 'sendto' calls.", 2},
    {u"Net - Bytes received/sec", u"Bytes received.", 2},
    {u"Net - Bytes sent uncompressed / sec", u"Bytes enqueued to be sent before compression is applied.", 2},
    {u"Net - Bytes received uncompressed / sec", u"Bytes received after decompression", 2},
    {u"Net - Bad packets received/sec", u"Packet rejection rate.", 2},
    {u"Net - Total bad packets received", u"Total rejected packets.", 0},
    {u"Net - Packets retransmitted/sec", u"Rate at which we have had to re-send a packet.", 2},
    {u"Net - Packets newly NAK'ed/sec", u"Rate at which we have noticed missing in-bound packets.", 2},
    {u"Net - Packets retransmits received/sec", u"Rate at which we have had to re-send a packet.", 2},
    {u"Net - Total Packets sent/sec", u"Rate at which packets are being sent on the UDP socket.", 2},
    {u"Net - Total Packets read/sec", u"Rate at which packets are being received on the UDP socket.", 2},
    {u"Net - UDP Connections",
     u"Number of UDP connections in the reliable state (fully connected) in this process", 0},
    {u"Net - NetBlobs FlowQueue dequeued/sec",
     u"The rate of NetBlobs released from all FlowQueues and given to the lower level net code.", 2},
};
static_assert(std::size(kCounterSpecs) == static_cast<std::size_t>(NetCounter::Count));

// Counters are looked up and created under one lock so two managers starting on two
// threads share one counter instead of racing to register two.
std::mutex g_counterLock;

} // namespace net_manager_detail

// The send scratch: the gather list of one datagram, the header copy, the destination, the
// packet it keeps alive while the send is pending, and a buffer for the encoded form.
struct NetManager::SendScratch {
    platform::SendPiece pieces[kMaxSendPieces];
    std::uint32_t pieceCount = 0;
    std::uint32_t total = 0;
    NetPacket* packet = nullptr;
    std::uint8_t header[kPacketHeaderSize] = {};
    platform::SocketAddress destination;
    std::vector<std::uint8_t> encoded;
};

RefString FormatSocketAddress(const platform::SocketAddress& address, bool withColon)
{
    const std::uint32_t a = platform::NetworkToHost32(address.address);
    const unsigned port = platform::NetworkToHost16(address.port);
    char text[48];
    std::snprintf(text, sizeof text, withColon ? "%u.%u.%u.%u:%u" : "%u.%u.%u.%u - Port:%u", (a >> 24) & 0xFF,
                  (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF, port);
    return RefString::FromCString(text);
}

// --- Receive record ----------------------------------------------------------------------

NetReceiveRecord::NetReceiveRecord()
    : m_buffer(new std::uint8_t[kMaxDatagramSize]), m_bufferSlice(m_buffer.get(), kMaxDatagramSize),
      m_decodeBuffer(new std::uint8_t[kMaxDatagramSize]), m_decodeSlice(m_decodeBuffer.get(), kMaxDatagramSize)
{
}

NetReceiveRecord::~NetReceiveRecord()
{
    // The fallback archive's window may wrap our buffers; let go of it first.
    m_fallbackArchive.InitForRead(BufferSlice());
    HandOverContents([this](BlobFragment* fragment) { RecycleFragment(fragment); },
                     [](OptionalHeader* kept) { kept->Release(); });
    for (std::uint32_t i = 0; i < m_spareCount; ++i) m_spareFragments[i]->Release();
    m_spareCount = 0;
    for (OptionalHeader*& header : m_spareHeaders) {
        if (header != nullptr) header->Release();
        header = nullptr;
    }
}

void NetReceiveRecord::RecycleHeader(OptionalHeader* header) noexcept
{
    OptionalHeader*& spare = m_spareHeaders[std::countr_zero(header->GetFlag())];
    // Only the record holds it: nobody can see it change when it is read into again.
    if (spare == nullptr && header->GetRefCount() == 1) {
        spare = header;
        return;
    }
    header->Release();
}

void NetReceiveRecord::RecycleFragment(BlobFragment* fragment) noexcept
{
    if (fragment->GetRefCount() == 1 && m_spareCount < kMaxPacketFragments) {
        // It keeps its share of the buffer's block, so the next datagram's fragment read
        // into it borrows the bytes without counting the block up and down.
        m_spareFragments[m_spareCount++] = fragment;
        return;
    }
    KeepFragmentBytes(fragment);
}

void NetReceiveRecord::KeepFragmentBytes(BlobFragment* fragment) noexcept
{
    // Kept by someone past this datagram: its bytes must outlive the buffer.
    fragment->OwnData();
    fragment->Release();
}

BlobFragment* NetReceiveRecord::TakeSpareFragment()
{
    if (m_spareCount > 0) return m_spareFragments[--m_spareCount];
    return new (std::nothrow) BlobFragment();
}

void NetReceiveRecord::Reset()
{
    HandOverContents([this](BlobFragment* fragment) { RecycleFragment(fragment); },
                     [this](OptionalHeader* kept) { RecycleHeader(kept); });
    header = PacketHeader{};
    wireChecksum = 0;
    complete = false;
    connection = nullptr;
    m_packet = nullptr;
    m_packetLength = 0;
    m_payloadBlock = nullptr;
    m_payloadOffset = 0;
}

void NetReceiveRecord::SetPacket(std::uint8_t* bytes, std::uint32_t length)
{
    m_packet = bytes;
    m_packetLength = length;
}

// --- Construction ------------------------------------------------------------------------

NetManager::NetManager(bool /*startThread*/, const RefString& /*threadName*/, std::uint32_t contextWord1,
                       std::uint32_t contextWord2, const RefString& name)
    : m_contextWord1(contextWord1), m_contextWord2(contextWord2), m_name(name)
{
    platform::SocketStartup();
    m_iterationStart = platform::GetTickCount();
    m_clock = new Clock();
    m_clock->Start();
    ResetPlainCounts();
    m_logListener = new NetLogListener();
    m_logListener->Attach();
    m_receiveRecord = std::make_unique<NetReceiveRecord>();
    LookUpCounters();
}

NetManager::~NetManager()
{
    for (NetConnectionBase* connection : m_connectionList) delete connection;
    m_connectionList.clear();
    m_connections.Clear();
    for (StatCounter::Share& share : m_counterShares) share.Detach();
    for (StatCounter*& counter : m_counters) {
        if (counter != nullptr) counter->Release();
        counter = nullptr;
    }
    m_receiveRecord.reset();
    for (SendScratch* scratch : m_freeScratch) delete scratch;
    m_freeScratch.clear();
    CloseSocket();
    if (m_clock != nullptr) m_clock->Release();
    m_logListener->Detach();
    m_logListener->Release();
    platform::SocketCleanup();
}

void NetManager::LookUpCounters()
{
    using namespace net_manager_detail;
    std::lock_guard<std::mutex> guard(g_counterLock);
    for (std::size_t i = 0; i < std::size(kCounterSpecs); ++i) {
        const RefWString name = RefWString::FromCString(kCounterSpecs[i].name);
        StatObject* found = FindStatObject(name);
        StatCounter* counter = dynamic_cast<StatCounter*>(found);
        if (counter == nullptr) {
            if (found != nullptr) found->Release();
            counter = new StatCounter(kCounterSpecs[i].kind, name, RefWString::FromCString(kCounterSpecs[i].description));
        }
        m_counters[i] = counter;
        m_counterShares[i].Attach(counter);
    }
}

void NetManager::ResetPlainCounts()
{
    for (auto& count : m_plain) count.store(0, std::memory_order_relaxed);
}

void NetManager::AddToCounter(std::uint32_t id, std::int64_t amount)
{
    // Only the manager's own thread counts (a manager is used by one thread at a time), so a
    // plain load and store do, into the plain counts and into this manager's share of each
    // shared counter; other threads only read the counts.
    const auto add = [this](NetCounter which, std::int64_t value) {
        m_counterShares[static_cast<std::uint32_t>(which)].Add(static_cast<std::uint64_t>(value)); // wraps for negative amounts
    };
    const auto plain = [this](PlainCount which, std::int64_t value) {
        std::atomic<std::uint32_t>& count = m_plain[which];
        count.store(count.load(std::memory_order_relaxed) + static_cast<std::uint32_t>(value),
                    std::memory_order_relaxed);
    };
    switch (id) {
    case 0: add(NetCounter::BytesSent, amount); break;
    case 1: add(NetCounter::BytesSentUncompressed, amount); break;
    case 2: add(NetCounter::BytesReceived, amount); break;
    case 3: add(NetCounter::BytesReceivedUncompressed, amount); break;
    case 4:
        plain(kPlainBadPackets, 1);
        add(NetCounter::BadPacketsPerSec, 1);
        add(NetCounter::TotalBadPackets, 1);
        break;
    case 5: plain(kPlain5, amount); break;
    case 6: plain(kPlain6, amount); break;
    case 7: plain(kPlain7, amount); break;
    case 8:
        plain(kPlainRetransmitsReceived, amount);
        add(NetCounter::RetransmitsReceived, amount);
        break;
    case 9: plain(kPlain9, amount); break;
    case 10: plain(kPlain10, amount); break;
    case 11: add(NetCounter::PacketsNewlyNaked, amount); break;
    case 12: add(NetCounter::PacketsSent, 1); break;
    case 13: add(NetCounter::PacketsRead, 1); break;
    case 14: add(NetCounter::PacketsRetransmitted, amount); break;
    case 15: plain(kPlain15, amount); break;
    case 16: add(NetCounter::BlobsDequeued, 1); break;
    default: break;
    }
}

// --- Socket, connections, hooks ----------------------------------------------------------

void NetManager::SetSocket(platform::SocketHandle socket)
{
    if (m_socket != socket) CloseSocket();
    m_socket = socket;
}

void NetManager::CloseSocket()
{
    if (platform::IsValidSocket(m_socket)) platform::CloseSocket(m_socket);
    m_socket = platform::kInvalidSocket;
}

void NetManager::SetConnectionlessPeer(const platform::SocketAddress& server)
{
    m_connectionlessPeer = server;
    m_haveConnectionlessPeer = true;
}

bool NetManager::AddConnection(NetConnectionBase* connection)
{
    if (connection == nullptr) return false;
    if (!m_connections.Insert(connection->GetRecipientID(), connection)) {
        delete connection;
        return false;
    }
    m_connectionList.push_back(connection);
    return true;
}

NetConnectionBase* NetManager::FindConnection(std::uint16_t recipient) const
{
    NetConnectionBase* const* found = m_connections.FindValue(recipient);
    return found != nullptr ? *found : nullptr;
}

bool NetManager::DeleteConnection(std::uint16_t recipient)
{
    NetConnectionBase* const* found = m_connections.FindValue(recipient);
    if (found == nullptr) return false;
    NetConnectionBase* connection = *found;
    m_connections.RemoveAndDelete(recipient);
    std::erase(m_connectionList, connection);
    if (m_receiveRecord && m_receiveRecord->connection == connection) m_receiveRecord->connection = nullptr;
    delete connection;
    return true;
}

void NetManager::SetWireHooks(WireHook receiveRaw, WireHook sendWire, WireHook receiveDecoded, WireHook sendPlain,
                              void* userData)
{
    m_hookReceiveRaw = receiveRaw;
    m_hookSendWire = sendWire;
    m_hookReceiveDecoded = receiveDecoded;
    m_hookSendPlain = sendPlain;
    m_hookUserData = userData;
}

// --- Sending -----------------------------------------------------------------------------

NetManager::SendScratch* NetManager::TakeScratch()
{
    if (!m_freeScratch.empty()) {
        SendScratch* scratch = m_freeScratch.back();
        m_freeScratch.pop_back();
        return scratch;
    }
    return new (std::nothrow) SendScratch();
}

void NetManager::CompleteSend(SendScratch& scratch, std::uint32_t bytes)
{
    if (scratch.packet != nullptr) {
        if (scratch.packet->pendingSends != 0) --scratch.packet->pendingSends;
        scratch.packet->Release();
        scratch.packet = nullptr;
    }
    AddToCounter(kAddBytesSent, bytes);
    scratch.pieceCount = 0;
    scratch.total = 0;
    if (m_freeScratch.size() < kMaxFreeScratch)
        m_freeScratch.push_back(&scratch);
    else
        delete &scratch;
}

bool NetManager::SendPacket(NetPacket& packet, const PacketHeader& header, const platform::SocketAddress& destination,
                            NetConnectionBase* connection, std::uint32_t* bytesOut)
{
    static const std::uint8_t kZeroPrefix[2] = {0, 0};

    m_sentFlag = true;
    if (!platform::IsValidSocket(m_socket)) return false;
    SendScratch* scratch = TakeScratch();
    if (scratch == nullptr) return false;
    packet.AddRef();
    scratch->packet = &packet;
    scratch->destination = destination;

    header.Store(scratch->header);
    const std::uint32_t wireChecksum = PacketHeader::ComputeHeaderChecksum(scratch->header) + header.checksum;
    netwire::StoreBE32(scratch->header + 12, wireChecksum);

    std::uint32_t n = 0;
    std::uint32_t total = 0;
    const auto addPiece = [&](const void* data, std::uint32_t length) {
        scratch->pieces[n++] = platform::SendPiece{data, length};
        total += length;
    };
    const bool connectionless = packet.IsConnectionless();
    if (connectionless) addPiece(kZeroPrefix, 2);
    const std::uint32_t firstPlain = n;
    addPiece(scratch->header, kPacketHeaderSize);
    for (std::uint32_t i = 0; i < packet.GetHeaderCount(); ++i) {
        const OptionalHeader* optional = packet.GetHeader(i);
        addPiece(optional->GetPayload(), optional->GetPayloadLength());
    }
    for (std::uint32_t i = 0; i < packet.GetFragmentCount(); ++i) {
        const BlobFragment* fragment = packet.GetFragment(i);
        addPiece(fragment->GetHeaderBytes(), fragment->GetHeaderSize());
        if (fragment->GetDataSize() != 0) addPiece(fragment->GetData().GetData(), fragment->GetDataSize());
    }
    scratch->pieceCount = n;
    scratch->total = total;
    AddToCounter(kAddBytesSentUncompressed, total);

    if (m_hookSendPlain != nullptr) {
        WireHookRecord record;
        record.peer = &destination;
        record.firstLength = static_cast<std::uint32_t>(scratch->pieces[firstPlain].length);
        record.firstData = static_cast<const std::uint8_t*>(scratch->pieces[firstPlain].data);
        record.pieces = scratch->pieces + firstPlain;
        record.pieceCount = n - firstPlain;
        m_hookSendPlain(record, m_hookUserData);
    }

    PacketCodec* encoder = connection != nullptr ? connection->GetEncoder() : nullptr;
    if (encoder != nullptr && !connectionless) {
        // The codec works on one contiguous block: gather the pieces, encode everything after
        // the RecipientID into the scratch's own buffer, and send that single buffer.
        m_encodeInput.resize(total);
        std::uint32_t at = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::memcpy(m_encodeInput.data() + at, scratch->pieces[i].data, scratch->pieces[i].length);
            at += static_cast<std::uint32_t>(scratch->pieces[i].length);
        }
        if (scratch->encoded.size() < total + 100) scratch->encoded.resize(total + 100);
        std::uint32_t written = 0;
        const HRESULT result = encoder->Encode(m_encodeInput.data() + 2, total - 2, scratch->encoded.data() + 2, &written);
        if (FAILED(result) || written + 2 > scratch->encoded.size()) {
            CompleteSend(*scratch, 0);
            return false;
        }
        std::memcpy(scratch->encoded.data(), m_encodeInput.data(), 2);
        total = written + 2;
        scratch->pieces[0] = platform::SendPiece{scratch->encoded.data(), total};
        scratch->pieceCount = 1;
        scratch->total = total;
    }

    if (m_hookSendWire != nullptr) {
        WireHookRecord record;
        record.peer = &destination;
        record.firstLength = static_cast<std::uint32_t>(scratch->pieces[0].length);
        record.firstData = static_cast<const std::uint8_t*>(scratch->pieces[0].data);
        record.pieces = scratch->pieces;
        record.pieceCount = scratch->pieceCount;
        m_hookSendWire(record, m_hookUserData);
    }

    const int sent = SendDatagram(*scratch, destination, connection);
    if (sent < 0 || static_cast<std::uint32_t>(sent) < total) return false;
    if (bytesOut != nullptr) *bytesOut = total;
    AddToCounter(kAddPacketSent, 1);
    return true;
}

int NetManager::SendDatagram(SendScratch& scratch, const platform::SocketAddress& destination,
                             NetConnectionBase* /*connection*/)
{
    if (scratch.packet != nullptr) ++scratch.packet->pendingSends;
    platform::ClearLastSocketError();
    const int sent = platform::SendTo(m_socket, scratch.pieces, scratch.pieceCount, destination);
    if (sent < 0) {
        const platform::SocketError error = platform::LastSocketError();
        CompleteSend(scratch, 0);
        if (error == platform::SocketError::WouldBlock || error == platform::SocketError::NoBufferSpace) return 0;
        return -1;
    }
    CompleteSend(scratch, static_cast<std::uint32_t>(sent));
    return sent;
}

bool NetManager::SendOptionalHeader(OptionalHeader* header, const platform::SocketAddress& destination,
                                    NetConnectionBase* connection)
{
    if (header == nullptr) return false;
    const std::uint32_t props = header->GetProps();
    const std::uint32_t required = kHeaderPropNoSequence | kHeaderPropExclusive;
    if ((props & required) != required) return false;
    if ((props & (kHeaderPropRefresh | kHeaderPropNotStandalone)) != 0) return false;
    if ((props & kHeaderPropConnectionless) == 0 && connection == nullptr) return false;

    NetPacket* packet = NetPacket::Take(0, &m_packetPool);
    if (packet == nullptr) return false;
    packet->AddHeader(header);
    PacketHeader wire;
    wire.recipientId = connection != nullptr ? connection->GetRecipientID() : 0;
    wire.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
    wire.flags = header->GetFlag();
    wire.sequence = 0;
    wire.checksum = packet->checksum;
    wire.flowWord = connection != nullptr ? connection->GetFlowWord() : 0;
    wire.instance = connection != nullptr ? connection->GetInstance() : 0;
    const bool sent = SendPacket(*packet, wire, destination, connection, nullptr);
    packet->Release();
    return sent;
}

// --- Receiving ---------------------------------------------------------------------------

int NetManager::ReceiveDatagram(NetReceiveRecord& record)
{
    record.Reset();
    platform::ClearLastSocketError();
    const int n = platform::ReceiveFrom(m_socket, record.GetBuffer(), kMaxDatagramSize, &record.sender);
    return FrameDatagram(record, n);
}

// Every datagram goes through here: the connection lookup and the counters stay inline
// whatever room the batch this source is compiled in leaves the inliner.
[[gnu::flatten]] int NetManager::FrameDatagram(NetReceiveRecord& record, int n)
{
    std::uint8_t* buffer = record.GetBuffer();
    if (n > 0) {
        AddToCounter(kAddBytesReceived, n);
        if (m_hookReceiveRaw != nullptr) {
            WireHookRecord hook;
            hook.peer = &record.sender;
            hook.firstLength = static_cast<std::uint32_t>(n);
            hook.firstData = buffer;
            m_hookReceiveRaw(hook, m_hookUserData);
        }
    }

    std::uint8_t* packet = buffer;
    std::uint32_t length = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    if (n >= 2) {
        const std::uint16_t recipient = netwire::LoadBE16(buffer);
        NetConnectionBase* connection = recipient != 0 ? FindConnection(recipient) : nullptr;
        PacketCodec* decoder = connection != nullptr ? connection->GetDecoder() : nullptr;
        if (decoder != nullptr) {
            std::uint8_t* decoded = record.m_decodeBuffer.get();
            std::uint32_t written = 0;
            const HRESULT result =
                decoder->Decode(buffer + 2, length - 2, decoded + 2, kMaxDatagramSize - 2, &written);
            if (FAILED(result) || written > kMaxDatagramSize - 2) {
                // A datagram the connection's decoder refuses is dropped and counted.
                AddToCounter(kAddBadPacket, 1);
                return n;
            }
            decoded[0] = buffer[0];
            decoded[1] = buffer[1];
            packet = decoded;
            length = written + 2;
            n = static_cast<int>(length);
        } else if (recipient == 0) {
            packet = buffer + 2;
            length -= 2;
        }
        if (m_hookReceiveDecoded != nullptr) {
            WireHookRecord hook;
            hook.peer = &record.sender;
            hook.firstLength = length;
            hook.firstData = packet;
            m_hookReceiveDecoded(hook, m_hookUserData);
        }
        AddToCounter(kAddBytesReceivedUncompressed, n);
    }

    if (n >= 2 && length >= kPacketHeaderSize) {
        record.header = PacketHeader::Load(packet);
        record.wireChecksum = record.header.checksum - PacketHeader::ComputeHeaderChecksum(packet);
        record.sequence = record.header.sequence;
        record.SetPacket(packet, length);
        const bool decodedPacket = packet == record.m_decodeBuffer.get();
        BufferSlice& block = decodedPacket ? record.m_decodeSlice : record.m_bufferSlice;
        record.m_payloadBlock = &block;
        record.m_payloadOffset = static_cast<std::uint32_t>(packet - block.GetData()) + kPacketHeaderSize;
        record.complete = true;
        return n;
    }
    if (n < 0) {
        const platform::SocketError error = platform::LastSocketError();
        if (error == platform::SocketError::NotInitialised) return -1;
        return 0;
    }
    // A datagram of 0 to 19 packet bytes.
    AddToCounter(kAddBadPacket, 1);
    AddToCounter(kAddPacketRead, 1);
    return n;
}

void NetManager::RejectPacket()
{
    AddToCounter(kAddBadPacket, 1);
}

bool NetManager::AcceptsConnectionlessFrom(const NetReceiveRecord& record) const
{
    return !m_haveConnectionlessPeer || record.sender == m_connectionlessPeer;
}

// The parse of every received packet: its header walk, fragment reads and attaching are
// inlined into this one body (a few kilobytes), so nothing of it pays a call or spills the
// wire reader, whatever room the batch this source is compiled in leaves the inliner.
[[gnu::flatten]] bool NetManager::ReceivePacket(NetReceiveRecord& record)
{
    const PacketHeader& header = record.header;
    const bool connected = record.connection != nullptr;
    bool valid = true;
    const bool framed = record.m_payloadBlock != nullptr;
    WireReader in(framed ? record.m_packet + kPacketHeaderSize : nullptr,
                  framed ? record.m_packetLength - kPacketHeaderSize : 0);

    if (!connected && !AcceptsConnectionlessFrom(record)) valid = false;

    if (valid && (header.flags & kPacketFlagOptionalHeaderMask) != 0)
        valid = ReadOptionalHeaders(header.flags, record, in, m_clock, record.m_fallbackArchive, record.m_spareHeaders);
    if (valid) {
        for (std::uint32_t i = 0; i < record.GetHeaderCount(); ++i) {
            const std::uint32_t props = record.GetHeader(i)->GetProps();
            if ((props & kHeaderPropExclusive) != 0 &&
                (record.GetHeaderCount() > 1 || (header.flags & kPacketFlagBlobFragments) != 0))
                valid = false;
            if (!connected && (props & kHeaderPropConnectionless) == 0) valid = false;
        }
    }
    if (valid && (header.flags & kPacketFlagBlobFragments) != 0) {
        if (!connected) {
            valid = false;
        } else {
            while (valid && in.Left() > 0) {
                if (record.GetFragmentCount() >= kMaxPacketFragments) {
                    valid = false;
                    break;
                }
                // Fragments are handled before the next datagram arrives: they borrow its bytes,
                // and the record copies them only for one that is kept longer.
                BlobFragment* fragment = record.TakeSpareFragment();
                if (fragment == nullptr) {
                    valid = false;
                    break;
                }
                const std::uint32_t used = fragment->ReadFromDatagram(
                    *record.m_payloadBlock, record.m_payloadOffset + in.Used(), in.Left(), m_clock);
                if (used == 0 || !record.AdoptFragment(fragment, header.recipientId, 0.0f)) {
                    fragment->Release();
                    valid = false;
                    break;
                }
                in.Skip(used);
            }
        }
    }
    if (valid && in.Left() != 0) valid = false;
    if (valid) {
        const bool flagged = (header.flags & kPacketFlagSequenced) != 0;
        const bool marked = (record.packetFlags & kNetPacketSequenced) != 0;
        if (flagged != marked || (flagged && header.sequence == 0)) valid = false;
    }
    if (!valid) {
        RejectPacket();
        return false;
    }
    if (record.wireChecksum != record.checksum) {
        // "NET ERROR - Invalid checksum!  Packet from RECIP %hu, header has 0x%08X, but packet
        // has 0x%08X" is a trace text only; the counter is the observable effect.
        RejectPacket();
        return false;
    }
    record.sequence = header.sequence;
    record.recipient = header.recipientId;
    const bool hasHeaders = record.GetHeaderCount() != 0;
    const bool hasFragments = record.GetFragmentCount() != 0;
    if (hasHeaders && hasFragments)
        AddToCounter(kAddHeadersAndFragments, 1);
    else if (hasFragments)
        AddToCounter(kAddFragmentsOnly, 1);
    else if (hasHeaders)
        AddToCounter(kAddHeadersOnly, 1);
    return true;
}

// --- Base handling of connection-level headers -------------------------------------------

void NetManager::EchoFlowWord(NetReceiveRecord& record, NetConnectionBase& connection)
{
    if (connection.flowWordSeen != 0) {
        auto* echo = new (std::nothrow) FlowBytesHeader(connection.flowBytes, connection.flowWordSeen);
        if (echo != nullptr) {
            if (echo->Encode()) {
                if (NetConnectionBase* target = FindConnection(record.header.recipientId)) target->QueueHeader(echo);
            }
            echo->Release();
        }
    }
    connection.flowWordSeen = record.header.flowWord;
    connection.flowBytes = 0;
}

bool NetManager::HandleRetransmitRequest(OptionalHeader& header, NetReceiveRecord& record)
{
    if (record.connection != nullptr) {
        const auto& list = static_cast<const SequenceNumberListHeader&>(header);
        record.connection->HandleRetransmitRequest(list.GetNumbers(), list.GetCount());
    }
    return true;
}

bool NetManager::HandleAck(OptionalHeader& header, NetReceiveRecord& record)
{
    const std::uint32_t sequence = static_cast<const AckHeader&>(header).GetSequence();
    if (sequence != 0 && record.connection != nullptr) record.connection->Acknowledge(sequence);
    return true;
}

bool NetManager::HandleSequenceList(OptionalHeader& /*header*/, NetReceiveRecord& /*record*/)
{
    return true;
}

bool NetManager::HandleHeader(OptionalHeader& header, NetReceiveRecord& record)
{
    const std::uint16_t recipient = record.header.recipientId;
    switch (header.GetFlag()) {
    case kHeaderRetransmitRequest: return HandleRetransmitRequest(header, record);
    case kHeaderSequenceList: return HandleSequenceList(header, record);
    case kHeaderAck: return HandleAck(header, record);
    case kHeaderDisconnect: RemoveConnection(recipient, NetResult{0x08609D64, 0}); return true;
    case kHeaderCloseRequest: {
        NetConnectionBase* connection = record.connection;
        if (connection != nullptr && connection->GetState() == 8) {
            auto* disconnect = new (std::nothrow) DisconnectHeader();
            if (disconnect != nullptr) {
                if (disconnect->Encode()) SendOptionalHeader(disconnect, connection->GetPeerAddress(), connection);
                disconnect->Release();
            }
            RemoveConnection(recipient, NetResult{0x0DCBACC4, 0});
        } else if (NetConnectionBase* target = FindConnection(recipient)) {
            const auto& close = static_cast<const CloseRequestHeader&>(header);
            target->BeginClosing(close.GetWord(0), close.GetWord(1));
        }
        return true;
    }
    case kHeaderTimeSync: return SyncTime(header, record);
    case kHeaderEchoRequest: {
        const std::uint32_t requested = static_cast<const EchoRequestHeader&>(header).GetRequestTime();
        auto* answer = new (std::nothrow) EchoAnswerHeader(requested, ClockMilliseconds(m_clock));
        if (answer != nullptr) {
            if (answer->Encode()) {
                if (NetConnectionBase* target = FindConnection(recipient)) target->QueueHeader(answer);
            }
            answer->Release();
        }
        return true;
    }
    case kHeaderEchoAnswer:
        if (record.connection != nullptr)
            record.connection->SetRoundTrip(static_cast<const EchoAnswerHeader&>(header).ComputeRoundTrip());
        return true;
    default: return false;
    }
}
