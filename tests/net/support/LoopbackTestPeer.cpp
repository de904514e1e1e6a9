/*
 * Plays the server side of a connection on loopback, moving only when a test calls in. Incoming
 * datagrams go from ReceiveAll through HandleDatagram, which follows sequence numbers, records
 * what it saw and hands fragments to the reassembler; whole messages end in DeliverReassembled.
 * Outgoing messages are cut into fragments, numbered and stored by SendSequencedPacket, so
 * SendStored can send them again. The client must be known before SetConnection, and SetConnection
 * must precede sequenced traffic.
 */
#include "net/support/LoopbackTestPeer.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "net/message/WireMessage.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/NetWire.h"

namespace testsupport {

class LoopbackTestPeer::PeerConnection final : public NetConnectionBase {
public:
    PeerConnection(std::uint16_t recipient, const platform::SocketAddress& peer, std::uint16_t instance)
        : NetConnectionBase(recipient, peer), m_instance(instance)
    {
    }
    std::uint16_t GetInstance() const override { return m_instance; }
    std::uint16_t GetFlowWord() const override { return 1; }
    std::uint32_t GetState() const override { return 5; }

private:
    std::uint16_t m_instance;
};

LoopbackTestPeer::LoopbackTestPeer()
    : NetManager(false, RefString(), 0, 0, RefString::FromCString("peer")), m_reassembler(*this)
{
    platform::SocketHandle socket = platform::kInvalidSocket;
    if (!platform::CreateSocket(socket, platform::kSocketTypeDatagram)) return;
    platform::SocketAddress local;
    local.address = platform::HostToNetwork32(0x7F000001);
    local.port = 0;
    if (!platform::BindSocket(socket, local) || !platform::SetSocketNonBlocking(socket, true)) {
        platform::CloseSocket(socket);
        return;
    }
    // Only after the bind is the system's port known; GetAddressText reads it from here.
    platform::GetSocketName(socket, m_address);
    SetSocket(socket);
    SetWireHooks(nullptr, &LoopbackTestPeer::CaptureSent, nullptr, nullptr, this);
}

LoopbackTestPeer::~LoopbackTestPeer()
{
    // Each stored entry owns the reference SendSequencedPacket took for it. They are given back
    // here, before the NetManager base is destroyed.
    for (auto& entry : m_stored) entry.second.packet->Release();
    m_stored.clear();
    if (m_connection) {
        // The manager does not own the peer's connection record.
        m_connection.reset();
    }
    if (platform::IsValidSocket(m_otherSocket)) platform::CloseSocket(m_otherSocket);
}

// Joins the pieces of one datagram into one buffer. The hook is a static function, so the peer
// arrives as the pointer given to SetWireHooks.
void LoopbackTestPeer::CaptureSent(const WireHookRecord& record, void* self)
{
    auto* peer = static_cast<LoopbackTestPeer*>(self);
    peer->m_lastSent.clear();
    for (std::uint32_t i = 0; i < record.pieceCount; ++i) {
        const auto* p = static_cast<const std::uint8_t*>(record.pieces[i].data);
        peer->m_lastSent.insert(peer->m_lastSent.end(), p, p + record.pieces[i].length);
    }
}

std::string LoopbackTestPeer::GetAddressText() const
{
    return "127.0.0.1:" + std::to_string(platform::NetworkToHost16(m_address.port));
}

// A mask with several bits counts datagrams that carry at least one of them. Duplicates and
// packets that ReceivePacket refused have valid false and are left out.
std::uint32_t LoopbackTestPeer::CountReceivedWith(std::uint32_t headerFlag) const
{
    std::uint32_t n = 0;
    for (const Received& received : m_received)
        if (received.valid && (received.header.flags & headerFlag) != 0) ++n;
    return n;
}

std::uint32_t LoopbackTestPeer::ReceiveAll()
{
    std::uint32_t count = 0;
    NetReceiveRecord& record = GetReceiveRecord();
    for (int guard = 0; guard < 10000; ++guard) {
        const int n = ReceiveDatagram(record);
        if (n <= 0) break;
        ++count;
        // Fixed drops come first and leave m_lossState alone, so they do not shift the random
        // sequence. Dropped datagrams still count in the return value.
        if (m_dropIncoming > 0) {
            --m_dropIncoming;
            ++m_dropped;
            continue;
        }
        if (m_lossPercent != 0) {
            // The upper half is used because the low bits of such a generator repeat after short
            // cycles. Seed 1 gives 1103527590, whose upper half 16838 leaves 38, so a loss of 39
            // percent drops the first datagram and 38 keeps it.
            m_lossState = m_lossState * 1103515245u + 12345u;
            if ((m_lossState >> 16) % 100 < m_lossPercent) {
                ++m_dropped;
                continue;
            }
        }
        if (record.complete) HandleDatagram(record);
    }
    record.Reset();
    return count;
}

// Copies what tests need out of the record, which the next datagram reuses. The client check comes
// first, then the sequence bookkeeping, then ReceivePacket, whose result decides whether headers
// and fragments are read.
void LoopbackTestPeer::HandleDatagram(NetReceiveRecord& record)
{
    Received received;
    received.header = record.header;
    // A connectionless datagram has two bytes in front of the packet; they are added back so that
    // bytes holds it whole, for example 40 + 2 = 42.
    received.connectionless = record.GetPacketBytes() == record.GetBuffer() + 2;
    const std::uint32_t total = record.GetPacketLength() + (received.connectionless ? 2u : 0u);
    received.bytes.assign(record.GetBuffer(), record.GetBuffer() + total);
    if (!m_haveClient) {
        m_client = record.sender;
        m_haveClient = true;
    }
    if (!(record.sender == m_client)) return; // only the client's own address and port
    const bool onConnection = m_connection && record.header.recipientId == m_connection->GetRecipientID();
    record.connection = onConnection ? m_connection.get() : nullptr;
    const bool sequenced = (record.header.flags & kPacketFlagSequenced) != 0;
    if (!sequenced && onConnection && m_receiveCodec && netwire::IsAfter32(record.header.sequence, m_highest)) {
        // An unsequenced packet carries the sender's current counter: everything up to it was sent.
        for (std::uint32_t s = m_highest + 1;; ++s) {
            if (s != 0) m_missing.Insert(s, m_receiveCodec->Stamp(s));
            if (s == record.header.sequence) break;
        }
        m_highest = record.header.sequence;
    }
    if (sequenced) {
        if (!onConnection || !m_receiveCodec) {
            m_received.push_back(std::move(received));
            return;
        }
        const std::uint32_t sequence = record.header.sequence;
        std::uint32_t stamp = 0;
        // With highest 5, packet 8 records 6 and 7 as missing and moves highest to 8. When 7 turns
        // up later it is found and erased, so a second 7 is a duplicate and does not step the
        // codec again.
        if (netwire::IsAfter32(sequence, m_highest)) {
            for (std::uint32_t s = m_highest + 1; s != sequence; ++s)
                if (s != 0) m_missing.Insert(s, m_receiveCodec->Stamp(s));
            m_highest = sequence;
        } else if (m_missing.Find(sequence, &stamp)) {
            m_missing.Erase(sequence);
        } else {
            m_received.push_back(std::move(received)); // a duplicate
            return;
        }
        m_receiveCodec->KeyedStep(sequence, record.wireChecksum);
    }
    received.valid = ReceivePacket(record);
    if (received.valid) {
        for (std::uint32_t i = 0; i < record.GetHeaderCount(); ++i) {
            OptionalHeader* header = record.GetHeader(i);
            received.headerFlags.push_back(header->GetFlag());
            switch (header->GetFlag()) {
            case kHeaderConnectRequest: {
                const auto* request = static_cast<const ConnectRequestHeader*>(header);
                received.version = request->version;
                const std::uint8_t* p = request->authenticator.GetData();
                received.authenticator.assign(p, p + request->authenticator.GetLength());
                break;
            }
            // Both kinds share a list base, so one cast serves them; AnswerRetransmitRequests
            // tells them apart by the header flag.
            case kHeaderRetransmitRequest:
            case kHeaderSequenceList: {
                const auto* list = static_cast<const SequenceNumberListHeader*>(header);
                received.numbers.assign(list->GetNumbers(), list->GetNumbers() + list->GetCount());
                break;
            }
            case kHeaderAck: received.ackSequence = static_cast<const AckHeader*>(header)->GetSequence(); break;
            case kHeaderAnnounceAnswer:
                received.announceCookie = static_cast<const AnnounceAnswerHeader*>(header)->cookie;
                break;
            default: break;
            }
        }
        received.fragmentCount = record.GetFragmentCount();
        for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i)
            m_reassembler.AddFragment(*record.GetFragment(i), record.header.recipientId, 0.0);
    }
    m_received.push_back(std::move(received));
}

// Keeps copies of the bytes and hop codes, so the entries do not depend on how long the message
// lives. An untraced message has a null trace and leaves hops empty.
bool LoopbackTestPeer::DeliverReassembled(WireMessage* message)
{
    Message copy;
    copy.typeId = message->typeId;
    const std::uint8_t* p = message->packedData.GetData();
    copy.packed.assign(p, p + message->packedData.GetLength());
    if (message->trace)
        for (const TraceList::Entry& entry : message->trace->GetEntries()) copy.hops.push_back(entry.hopCode);
    m_messages.push_back(std::move(copy));
    return true;
}

void LoopbackTestPeer::ForgetClient()
{
    m_haveClient = false;
    m_connection.reset();
    m_sendCodec.reset();
    m_receiveCodec.reset();
    // Both counters go back to their starting value, so the peer's first sequenced packet in the
    // next session is number 2.
    m_sequence = 1;
    m_highest = 1;
    m_missing.Clear();
}

void LoopbackTestPeer::SetConnection(std::uint16_t recipient, std::uint16_t instance, std::uint32_t seedA,
                                     std::uint32_t seedB, std::uint64_t cookie)
{
    // Uses m_client as it is now, and keeps the seeds so that SendConnectResponse tells the client
    // the same ones the codecs start from. Sequence counters are left alone; ForgetClient resets
    // them.
    m_connection = std::make_unique<PeerConnection>(recipient, m_client, instance);
    m_seedA = seedA;
    m_seedB = seedB;
    m_cookie = cookie;
    // The client receives with seed a and sends with seed b; the peer mirrors that.
    m_sendCodec = std::make_unique<CodecState>(seedA, CodecState::Direction::Send);
    m_receiveCodec = std::make_unique<CodecState>(seedB, CodecState::Direction::Receive);
}

// Goes through SendOptionalHeader when connectionless or without a connection, as a numbered and
// stored packet when the header makes the packet sequenced, and as an unsequenced packet
// otherwise. Callers here encode the header first and release their reference afterwards.
bool LoopbackTestPeer::SendHeader(OptionalHeader* header, bool connectionless)
{
    if (!m_haveClient) return false;
    if (connectionless || !m_connection) return SendOptionalHeader(header, m_client, m_connection.get());
    NetPacket* packet = NetPacket::Take(m_connection->GetRecipientID(), &GetPacketPool());
    packet->AddHeader(header);
    std::uint32_t sequence = 0;
    if ((packet->packetFlags & kNetPacketSequenced) != 0) {
        const bool sent = SendSequencedPacket(packet, false, sequence);
        packet->Release();
        return sent;
    }
    PacketHeader wire;
    wire.recipientId = m_connection->GetRecipientID();
    wire.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
    packet->CombinedFlags(&wire);
    // An unsequenced packet names the current counter without advancing it, the same rule
    // HandleDatagram applies to the client's packets.
    wire.sequence = m_sequence;
    wire.checksum = packet->checksum;
    wire.flowWord = 1;
    wire.instance = m_connection->GetInstance();
    const bool sent = SendPacket(*packet, wire, m_client, m_connection.get(), nullptr);
    packet->Release();
    return sent;
}

bool LoopbackTestPeer::SendConnectResponse(const DatStampBytes& codecId)
{
    if (!m_connection) return false;
    auto* response = new ConnectResponseHeader();
    response->cookie = m_cookie;
    response->tag = 7;
    response->seedA = m_seedA;
    response->seedB = m_seedB;
    response->codecId = codecId;
    bool sent = response->Encode() && SendOptionalHeader(response, m_client, m_connection.get());
    response->Release();
    return sent;
}

bool LoopbackTestPeer::SendAckZero()
{
    auto* ack = new AckHeader(0);
    const bool sent = ack->Encode() && SendHeader(ack, false);
    ack->Release();
    return sent;
}

bool LoopbackTestPeer::SendAck(std::uint32_t sequence)
{
    auto* ack = new AckHeader(sequence);
    const bool sent = ack->Encode() && SendHeader(ack, false);
    ack->Release();
    return sent;
}

bool LoopbackTestPeer::SendRetransmitRequest(const std::vector<std::uint32_t>& numbers)
{
    auto* request = new RetransmitRequestHeader();
    for (std::uint32_t n : numbers) request->Add(n);
    const bool sent = request->Encode() && SendHeader(request, false);
    request->Release();
    return sent;
}

std::uint32_t LoopbackTestPeer::AnswerRetransmitRequests()
{
    std::uint32_t answered = 0;
    // What was received may have been cleared through GetReceived since the last call.
    if (m_answeredUpTo > m_received.size()) m_answeredUpTo = 0;
    // The index persists between calls, so a request is not answered twice. The result counts
    // packets sent, not requests: a request for 4 and 9 with only 4 stored adds 1.
    for (; m_answeredUpTo < m_received.size(); ++m_answeredUpTo) {
        const Received& received = m_received[m_answeredUpTo];
        if (!received.valid || (received.header.flags & kHeaderRetransmitRequest) == 0) continue;
        for (std::uint32_t n : received.numbers)
            if (SendStored(n, true)) ++answered;
    }
    return answered;
}

NetConnectionBase* LoopbackTestPeer::GetClientConnection() const
{
    return m_connection.get();
}

// Needs the connection and codec made by SetConnection. The packet is numbered, keyed and stored
// before hold or loss is looked at, so SendStored can still bring a packet that was not sent.
bool LoopbackTestPeer::SendSequencedPacket(NetPacket* packet, bool hold, std::uint32_t& sequence)
{
    // 0 is skipped at the wrap: 0xFFFFFFFF is followed by 1.
    if (++m_sequence == 0) m_sequence = 1;
    sequence = m_sequence;
    packet->sequence = sequence;
    // KeyedStep takes the checksum, so it has to be filled in first. The codec advances once per
    // number, held and dropped packets included; SendStored reuses the stored header and does not
    // step it again.
    if (packet->checksum == 0) packet->RecomputeChecksum();
    m_sendCodec->KeyedStep(sequence, packet->checksum);
    PacketHeader wire;
    wire.recipientId = m_connection->GetRecipientID();
    wire.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
    wire.flags = kPacketFlagSequenced;
    if (packet->GetFragmentCount() != 0) wire.flags |= kPacketFlagBlobFragments;
    packet->CombinedFlags(&wire);
    wire.sequence = sequence;
    wire.checksum = packet->checksum;
    wire.flowWord = 1;
    wire.instance = m_connection->GetInstance();
    // The map keeps its own reference, since callers release theirs on return.
    packet->AddRef();
    m_stored[sequence] = Stored{packet, wire};
    if (hold) return true;
    // Held packets returned above and do not count. With 3, the third, sixth and ninth are
    // dropped, and success is reported as for a packet lost on the way.
    if (m_dropEveryOutgoing != 0 && ++m_outgoingCount % m_dropEveryOutgoing == 0) {
        ++m_droppedOutgoing;
        return true;
    }
    return SendPacket(*packet, wire, m_client, m_connection.get(), nullptr);
}

bool LoopbackTestPeer::SendStored(std::uint32_t sequence, bool asRetransmission)
{
    const auto it = m_stored.find(sequence);
    if (it == m_stored.end()) return false;
    // The flag goes on a copy, so the stored header stays as first built and can also be sent
    // unflagged, as a late first sending or a duplicate.
    PacketHeader wire = it->second.header;
    if (asRetransmission) wire.flags |= kPacketFlagRetransmission;
    return SendPacket(*it->second.packet, wire, m_client, m_connection.get(), nullptr);
}

std::vector<std::uint32_t> LoopbackTestPeer::SendMessage(std::uint32_t typeId, const std::vector<std::uint8_t>& packed,
                                                         bool hold)
{
    return SendAddressed(WireMessage::GetDefaultAddress(), typeId, packed, hold, nullptr);
}

std::vector<std::uint32_t> LoopbackTestPeer::SendMessageTo(MessageAddressValue destination, std::uint32_t typeId,
                                                           const std::vector<std::uint8_t>& packed,
                                                           const MessageSendOptions& routing)
{
    return SendAddressed(destination, typeId, packed, false, &routing);
}

std::vector<std::uint32_t> LoopbackTestPeer::SendAddressed(MessageAddressValue destination, std::uint32_t typeId,
                                                           const std::vector<std::uint8_t>& packed, bool hold,
                                                           const MessageSendOptions* routing)
{
    std::vector<std::uint32_t> numbers;
    if (!m_connection) return numbers;
    auto* message = new WireMessage();
    message->typeId = typeId;
    if (!packed.empty()) message->packedData = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
    if (routing != nullptr) {
        MemoryArchive archive;
        archive.InitForWrite();
        MessageSendOptions written = *routing;
        written.Serialize(archive);
        message->routingData = archive.GetWrittenSlice();
    }
    BufferSlice payload;
    const bool written = WriteBlobPayload(*message, payload);
    message->Release();
    if (!written) return numbers;
    const std::uint32_t size = payload.GetLength();
    // Rounds up to pieces of 432 bytes: 1000 gives 1431 / 432 = 3, cut as 432, 432 and 136. An
    // empty payload still gets one fragment, so that something is sent.
    const std::uint32_t count = size == 0 ? 1 : (size + 431) / 432;
    std::uint16_t blob = 0;
    if (count > 1) {
        // Only split messages get a blob number; a single fragment carries 0, so the counter skips
        // 0 when it wraps after 65535.
        if (++m_blobCounter == 0) m_blobCounter = 1;
        blob = m_blobCounter;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* fragment = new BlobFragment();
        fragment->kind = 1;
        fragment->streamWord = 0xFFFF;
        fragment->blobNumber = blob;
        fragment->index = i;
        fragment->count = count;
        fragment->id = destination;
        fragment->totalSize = size;
        const std::uint32_t start = i * 432;
        const std::uint32_t length = std::min<std::uint32_t>(432, size - std::min(size, start));
        if (length != 0) fragment->SetData(payload.SubSlice(start, length));
        if (!fragment->Encode()) {
            fragment->Release();
            return numbers;
        }
        NetPacket* packet = NetPacket::Take(m_connection->GetRecipientID(), &GetPacketPool());
        packet->AddFragment(fragment, m_connection->GetRecipientID(), 0.0f);
        fragment->Release();
        std::uint32_t sequence = 0;
        // The number is listed even when the packet is held or dropped, so a test can send it
        // later through SendStored.
        SendSequencedPacket(packet, hold, sequence);
        packet->Release();
        numbers.push_back(sequence);
    }
    return numbers;
}

bool LoopbackTestPeer::SendRaw(const std::vector<std::uint8_t>& bytes)
{
    if (!m_haveClient) return false;
    // Goes straight to the platform, past NetManager, so the bytes leave as given with no header
    // or checksum added.
    return platform::SendTo(GetSocket(), bytes.data(), bytes.size(), m_client) == static_cast<int>(bytes.size());
}

bool LoopbackTestPeer::SendRawFromOtherPort(const std::vector<std::uint8_t>& bytes)
{
    if (!m_haveClient) return false;
    // Opened on first use and kept until the destructor, so later calls come from the same port.
    if (!platform::IsValidSocket(m_otherSocket)) {
        if (!platform::CreateSocket(m_otherSocket, platform::kSocketTypeDatagram)) return false;
        platform::SocketAddress local;
        local.address = platform::HostToNetwork32(0x7F000001);
        if (!platform::BindSocket(m_otherSocket, local)) return false;
    }
    return platform::SendTo(m_otherSocket, bytes.data(), bytes.size(), m_client) == static_cast<int>(bytes.size());
}

} // namespace testsupport
