// NetManager: the base of the client's UDP endpoint.
//
// It owns the socket handle (opened by the derived endpoint), its own clock, the shared
// "Net - " statistics counters, recycled send scratch records, a small pool of packet
// records, the record every datagram is received into, the connections by RecipientID and
// the optional wire-data hooks of a protocol plug-in. It sends packets with one gathered
// socket call (no payload copy unless the connection encodes them), reads datagrams back,
// decodes and validates them, and counts every reject on the bad-packet counters.
//
// Guarantees:
//   - every count and length of a received datagram is checked against the bytes present
//     before anything is allocated; a malformed datagram is counted and dropped, nothing of
//     it is delivered and nothing is thrown;
//   - the counters are shared by every manager of the process (looked up by name) and
//     updated with relaxed atomic additions, so managers on several threads lose no counts;
//   - once the endpoint names the server it was opened to (SetConnectionlessPeer), packets
//     without a connection are accepted only from that address, or from the addresses the
//     endpoint itself trusts (AcceptsConnectionlessFrom: the hosts it is probing).
// A manager is used by one thread at a time (its network thread, or the main thread in
// single-threaded mode).
//
// Seams to neighbours that live elsewhere: connections derive from NetConnectionBase (the
// connection unit fills in its flow and codecs), and a connection's encoder and decoder are
// PacketCodecs (the dictionary compressor, through DictionaryPacketCodec.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/stat/StatObject.h"
#include "core/string/RefString.h"
#include "net/packet/NetPacket.h"
#include "net/packet/PacketHeader.h"
#include "net/socket/ClientSocket.h"
#include "platform/base/Result.h"
#include "platform/net/Socket.h"

class Clock;
class NetLogListener;
class OptionalHeader;

// The encoder or decoder of a connection: transforms a datagram after its first two bytes.
class PacketCodec {
public:
    virtual ~PacketCodec() = default;
    // Encodes length bytes into destination (room for length + 9 bytes). Negative on failure.
    virtual HRESULT Encode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                           std::uint32_t* written) = 0;
    // Decodes into destination (room for capacity bytes; more is a failure).
    virtual HRESULT Decode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                           std::uint32_t capacity, std::uint32_t* written) = 0;
};

// What the packet layer needs of a connection; the connection unit derives from it.
class NetConnectionBase {
public:
    NetConnectionBase(std::uint16_t recipient, const platform::SocketAddress& peer) : m_recipient(recipient), m_peer(peer) {}
    virtual ~NetConnectionBase() = default;
    NetConnectionBase(const NetConnectionBase&) = delete;
    NetConnectionBase& operator=(const NetConnectionBase&) = delete;

    std::uint16_t GetRecipientID() const { return m_recipient; }
    const platform::SocketAddress& GetPeerAddress() const { return m_peer; }

    virtual PacketCodec* GetEncoder() const { return nullptr; }
    virtual PacketCodec* GetDecoder() const { return nullptr; }
    // Current flow word of the connection's flow, and its connection instance number.
    virtual std::uint16_t GetFlowWord() const { return 0; }
    virtual std::uint16_t GetInstance() const { return 0; }
    // The connection state (2, 4, 5, 6, 7, 8).
    virtual std::uint32_t GetState() const { return 0; }
    // Queues a header on the connection's flow (one reference taken). False when it cannot.
    virtual bool QueueHeader(OptionalHeader* header)
    {
        (void)header;
        return false;
    }
    // The flow's handling of a retransmission request and of an acknowledgement.
    virtual void HandleRetransmitRequest(const std::uint32_t* sequences, std::uint32_t count)
    {
        (void)sequences;
        (void)count;
    }
    virtual void Acknowledge(std::uint32_t sequence) { (void)sequence; }
    // A close request from the peer: keep its close words and enter the closing state.
    virtual void BeginClosing(std::uint32_t word0, std::uint32_t word1)
    {
        (void)word0;
        (void)word1;
    }
    virtual void SetRoundTrip(std::uint32_t milliseconds) { (void)milliseconds; }

    // The peer's last flow word and the payload bytes received under it (flow-word echo).
    std::uint16_t flowWordSeen = 0;
    std::uint32_t flowBytes = 0;

private:
    std::uint16_t m_recipient;
    platform::SocketAddress m_peer;
};

// The record every datagram is read into: the packet record plus the sender, the buffer and
// the parsed header. The payload is read straight from the buffer; parsed fragments borrow
// its bytes while the record holds them.
class NetReceiveRecord : public NetPacket {
public:
    NetReceiveRecord();
    ~NetReceiveRecord() override;

    // Starts a new datagram: releases the last one's headers and fragments. Headers and
    // fragments only the record held are kept to be read into again (a header per flag); a
    // fragment that someone else still holds takes a copy of the bytes it borrowed from the
    // datagram first.
    void Reset();

    // A fragment to read the datagram's next fragment into (a kept one when there is one),
    // with one reference for the caller; null when memory cannot be had.
    BlobFragment* TakeSpareFragment();

    platform::SocketAddress sender;
    PacketHeader header;       // host-order copy of the 20 header bytes
    std::uint32_t wireChecksum = 0; // header checksum field minus the header checksum (then unkeyed)
    bool complete = false;
    NetConnectionBase* connection = nullptr;

    std::uint8_t* GetBuffer() { return m_buffer.get(); }
    // The received packet bytes (header first) after decoding.
    const std::uint8_t* GetPacketBytes() const { return m_packet; }
    std::uint32_t GetPacketLength() const { return m_packetLength; }

private:
    friend class NetManager;
    void SetPacket(std::uint8_t* bytes, std::uint32_t length);
    // A header or fragment of the last datagram: kept to be read into again when only the
    // record holds it, else let go (a fragment with a copy of the bytes it borrowed).
    void RecycleHeader(OptionalHeader* header) noexcept;
    void RecycleFragment(BlobFragment* fragment) noexcept;
    [[gnu::noinline, gnu::cold]] static void KeepFragmentBytes(BlobFragment* fragment) noexcept;

    std::unique_ptr<std::uint8_t[]> m_buffer;
    BufferSlice m_bufferSlice;
    std::unique_ptr<std::uint8_t[]> m_decodeBuffer;
    BufferSlice m_decodeSlice;
    std::uint8_t* m_packet = nullptr;
    std::uint32_t m_packetLength = 0;
    // The block the packet lies in (the receive or the decode buffer's) and where its payload
    // starts in that block's view; null until a whole packet header was framed.
    BufferSlice* m_payloadBlock = nullptr;
    std::uint32_t m_payloadOffset = 0;
    // Reads the optional headers registered without a wire reader.
    MemoryArchive m_fallbackArchive;
    BlobFragment* m_spareFragments[kMaxPacketFragments] = {};
    std::uint32_t m_spareCount = 0;
    // One kept header per flag bit, read into again by the next packet that carries the flag.
    OptionalHeader* m_spareHeaders[32] = {};
};

// The record handed to a wire hook.
struct WireHookRecord {
    std::uint32_t size = 32;
    const platform::SocketAddress* peer = nullptr;
    std::uint32_t firstLength = 0;
    const std::uint8_t* firstData = nullptr;
    const platform::SendPiece* pieces = nullptr;
    std::uint32_t pieceCount = 0;
};
using WireHook = void (*)(const WireHookRecord& record, void* userData);

// Indices of the counters, in the order of their names.
enum class NetCounter : std::uint32_t {
    ItersPerSec,
    AverageLatency,
    BytesSent,
    BytesReceived,
    BytesSentUncompressed,
    BytesReceivedUncompressed,
    BadPacketsPerSec,
    TotalBadPackets,
    PacketsRetransmitted,
    PacketsNewlyNaked,
    RetransmitsReceived,
    PacketsSent,
    PacketsRead,
    UdpConnections,
    BlobsDequeued,
    Count
};

// "10.0.0.1:5000" with colon, "10.0.0.1 - Port:5000" without; the address in network order.
RefString FormatSocketAddress(const platform::SocketAddress& address, bool withColon);

class NetManager {
public:
    static constexpr std::uint32_t kMaxSendPieces = 75;
    static constexpr std::uint32_t kMaxFreeScratch = 1024;

    // Counter-add ids.
    enum CounterId : std::uint32_t {
        kAddBytesSent = 0,
        kAddBytesSentUncompressed = 1,
        kAddBytesReceived = 2,
        kAddBytesReceivedUncompressed = 3,
        kAddBadPacket = 4,
        kAddHeadersOnly = 5,
        kAddHeadersAndFragments = 6,
        kAddFragmentsOnly = 7,
        kAddRetransmitsReceived = 8,
        kAddNewlyNaked = 11,
        kAddPacketSent = 12,
        kAddPacketRead = 13,
        kAddRetransmitted = 14,
        kAddBlobDequeued = 16,
    };
    // Indices of the eight plain counts.
    enum PlainCount : std::uint32_t {
        kPlainBadPackets,
        kPlainRetransmitsReceived,
        kPlain5,
        kPlain6,
        kPlain7,
        kPlain9,
        kPlain10,
        kPlain15,
        kPlainCountTotal
    };

    // The network thread (first argument) is created by the endpoint unit; the base keeps
    // the thread name unused.
    NetManager(bool startThread, const RefString& threadName, std::uint32_t contextWord1, std::uint32_t contextWord2,
               const RefString& name);
    virtual ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    // --- Counters -----------------------------------------------------------------------
    virtual void AddToCounter(std::uint32_t id, std::int64_t amount);
    std::uint32_t GetPlainCount(PlainCount which) const { return m_plain[which].load(std::memory_order_relaxed); }
    void ResetPlainCounts();
    StatCounter* GetCounter(NetCounter which) const { return m_counters[static_cast<std::uint32_t>(which)]; }

    // --- Socket and clock ---------------------------------------------------------------
    platform::SocketHandle GetSocket() const { return m_socket; }
    // Takes ownership of an open socket (closing one held before).
    void SetSocket(platform::SocketHandle socket);
    void CloseSocket();
    Clock* GetClock() const { return m_clock; }
    // Milliseconds each of the receive and send phases of one network iteration may take,
    // and the tick count at which the current iteration began (the network thread's).
    std::uint32_t GetTimeBudget() const { return m_timeBudget; }
    void SetTimeBudget(std::uint32_t milliseconds) { m_timeBudget = milliseconds; }
    std::uint32_t GetIterationStart() const { return m_iterationStart; }
    void SetIterationStart(std::uint32_t tickCount) { m_iterationStart = tickCount; }
    bool GetSentFlag() const { return m_sentFlag; }
    void ClearSentFlag() { m_sentFlag = false; }
    // Only this address may send packets without a connection (any address when unset);
    // the endpoint may widen that through AcceptsConnectionlessFrom.
    void SetConnectionlessPeer(const platform::SocketAddress& server);

    // --- Connections --------------------------------------------------------------------
    // Takes ownership; false (and the connection deleted) when the RecipientID is taken.
    bool AddConnection(NetConnectionBase* connection);
    NetConnectionBase* FindConnection(std::uint16_t recipient) const;
    // Removes and deletes the connection; false when there is none.
    bool DeleteConnection(std::uint16_t recipient);
    const std::vector<NetConnectionBase*>& GetConnections() const { return m_connectionList; }

    // --- Hooks --------------------------------------------------------------------------
    void SetWireHooks(WireHook receiveRaw, WireHook sendWire, WireHook receiveDecoded, WireHook sendPlain,
                      void* userData);

    // --- Packets ------------------------------------------------------------------------
    // Gathers, checksums, optionally encodes and sends one packet. `header` holds the
    // caller's values with the payload checksum in its checksum field.
    bool SendPacket(NetPacket& packet, const PacketHeader& header, const platform::SocketAddress& destination,
                    NetConnectionBase* connection, std::uint32_t* bytesOut);
    // Sends one optional header as a packet of its own.
    bool SendOptionalHeader(OptionalHeader* header, const platform::SocketAddress& destination,
                            NetConnectionBase* connection);
    // Reads one datagram into the receive record: > 0 bytes handled (the record is complete
    // when a whole packet header was present), 0 nothing to read, -1 no socket.
    virtual int ReceiveDatagram(NetReceiveRecord& record);
    // The part of ReceiveDatagram after the socket read: n is what the read returned, the
    // bytes are in the record's buffer (a negative n consults the last socket error).
    int FrameDatagram(NetReceiveRecord& record, int n);
    // Parses and validates a received packet's headers and fragments.
    virtual bool ReceivePacket(NetReceiveRecord& record);
    // Whether a packet without a connection may come from the record's sender: the base
    // admits the connectionless peer (anyone before one is set).
    virtual bool AcceptsConnectionlessFrom(const NetReceiveRecord& record) const;
    NetReceiveRecord& GetReceiveRecord() { return *m_receiveRecord; }

    // --- Base handling of connection-level headers --------------------------------------
    // Flow-word echo for a packet of a known connection.
    virtual void EchoFlowWord(NetReceiveRecord& record, NetConnectionBase& connection);
    // One optional header of an accepted packet; false for flags not handled here.
    virtual bool HandleHeader(OptionalHeader& header, NetReceiveRecord& record);
    virtual bool HandleRetransmitRequest(OptionalHeader& header, NetReceiveRecord& record);
    virtual bool HandleAck(OptionalHeader& header, NetReceiveRecord& record);
    virtual bool HandleSequenceList(OptionalHeader& header, NetReceiveRecord& record);
    virtual bool SyncTime(OptionalHeader& header, NetReceiveRecord& record) = 0;
    // Removes a RecipientID's connection with a result value (two words; success {0, 0}).
    virtual void RemoveConnection(std::uint16_t recipient, NetResult reason) = 0;

    std::uint32_t GetContextWord1() const { return m_contextWord1; }
    std::uint32_t GetContextWord2() const { return m_contextWord2; }
    const RefString& GetName() const { return m_name; }
    NetLogListener* GetLogListener() const { return m_logListener; }
    NetPacketPool& GetPacketPool() { return m_packetPool; }
    std::uint32_t GetFreeScratchCount() const { return static_cast<std::uint32_t>(m_freeScratch.size()); }

protected:
    struct SendScratch;
    int SendDatagram(SendScratch& scratch, const platform::SocketAddress& destination, NetConnectionBase* connection);

private:
    SendScratch* TakeScratch();
    void CompleteSend(SendScratch& scratch, std::uint32_t bytes);
    void LookUpCounters();
    void RejectPacket();

    bool m_sentFlag = false;
    Clock* m_clock = nullptr;
    NetLogListener* m_logListener = nullptr;
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    std::uint32_t m_timeBudget = 50;
    std::uint32_t m_iterationStart = 0;
    std::atomic<std::uint32_t> m_plain[kPlainCountTotal];
    StatCounter* m_counters[static_cast<std::uint32_t>(NetCounter::Count)] = {};
    // This manager's part of each counter: the adds of its own thread need no locked add.
    StatCounter::Share m_counterShares[static_cast<std::uint32_t>(NetCounter::Count)];
    std::vector<SendScratch*> m_freeScratch;
    std::unique_ptr<NetReceiveRecord> m_receiveRecord;
    HashTable<HashMapNode<std::uint16_t, NetConnectionBase*>> m_connections;
    std::vector<NetConnectionBase*> m_connectionList;
    std::uint32_t m_contextWord1;
    std::uint32_t m_contextWord2;
    RefString m_name;
    WireHook m_hookReceiveRaw = nullptr;
    WireHook m_hookSendWire = nullptr;
    WireHook m_hookReceiveDecoded = nullptr;
    WireHook m_hookSendPlain = nullptr;
    void* m_hookUserData = nullptr;
    NetPacketPool m_packetPool;
    bool m_haveConnectionlessPeer = false;
    platform::SocketAddress m_connectionlessPeer;
    // Contiguous copy of a gathered datagram before it is encoded.
    std::vector<std::uint8_t> m_encodeInput;
};
