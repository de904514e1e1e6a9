// LoopbackTestPeer: an in-process game server for network tests.
//
// One UDP socket on 127.0.0.1 with a port the system chooses. The peer is built from the
// project's own packet, fragment, checksum and codec code (it is a NetManager), so tests
// also pin the wire form with hand-written golden bytes. It answers only the address and
// port the client used. The test drives it step by step between the client's pumps:
// receive what arrived, answer the logon, send messages and control headers, and inject
// faults (drop, duplicate, reorder, corrupt, wrong instance or source port, raw bytes).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/flow/BlobReassembler.h"
#include "net/flow/SequenceSet.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetManager.h"
#include "net/packet/StandardHeaders.h"

class WireMessage;

namespace testsupport {

class LoopbackTestPeer final : public NetManager, private ReassemblyTarget {
public:
    // What the peer saw of one datagram from the client.
    struct Received {
        PacketHeader header;
        bool connectionless = false;
        bool valid = false;
        std::vector<std::uint32_t> headerFlags;
        std::uint32_t fragmentCount = 0;
        // Connect request fields.
        RefString version;
        std::vector<std::uint8_t> authenticator;
        // Retransmission request / ack numbers.
        std::vector<std::uint32_t> numbers;
        std::uint32_t ackSequence = 0;
        std::uint64_t announceCookie = 0;
        std::vector<std::uint8_t> bytes; // the datagram as it arrived
    };

    LoopbackTestPeer();
    ~LoopbackTestPeer() override;

    bool IsOpen() const { return platform::IsValidSocket(GetSocket()); }
    // "127.0.0.1:port" for the client's server text.
    std::string GetAddressText() const;
    const platform::SocketAddress& GetAddress() const { return m_address; }

    // Reads every datagram waiting; returns how many were read.
    std::uint32_t ReceiveAll();
    std::vector<Received>& GetReceived() { return m_received; }
    // Forgets what was received; retransmission requests not yet answered are forgotten with it.
    void ClearReceived()
    {
        m_received.clear();
        m_answeredUpTo = 0;
    }
    // Drops the next n datagrams from the client unread (simulated loss on the way in).
    void DropIncoming(std::uint32_t n) { m_dropIncoming += n; }
    // Drops about `percent` of the datagrams from the client unread, chosen by a fixed
    // pseudo-random sequence (0 turns it off).
    void SetIncomingLoss(std::uint32_t percent, std::uint32_t seed = 1)
    {
        m_lossPercent = percent;
        m_lossState = seed;
    }
    std::uint32_t GetDroppedCount() const { return m_dropped; }
    // Leaves every nth sequenced packet unsent when it is first sent (simulated loss on the way
    // out); it is still stored, so a retransmission request brings it (0 turns it off).
    void DropEveryOutgoing(std::uint32_t n)
    {
        m_dropEveryOutgoing = n;
        m_outgoingCount = 0;
    }
    std::uint32_t GetDroppedOutgoingCount() const { return m_droppedOutgoing; }
    std::uint32_t CountReceivedWith(std::uint32_t headerFlag) const;
    bool HasClient() const { return m_haveClient; }
    const platform::SocketAddress& GetClient() const { return m_client; }
    // Talks to this client without having heard from it (a host the client never contacted).
    void SetClient(const platform::SocketAddress& client)
    {
        m_client = client;
        m_haveClient = true;
    }

    // Hears the next sender as a new client: the session with the last one is over (a client
    // that logs on again comes from a new port).
    void ForgetClient();

    // --- logon ---
    void SetConnection(std::uint16_t recipient, std::uint16_t instance, std::uint32_t seedA, std::uint32_t seedB,
                       std::uint64_t cookie);
    // The codec id names the dictionary the client must decode with (zeros: none).
    bool SendConnectResponse(const DatStampBytes& codecId = DatStampBytes{});
    // Any packet on the connection without 0x40000: an ack carrying 0, unsequenced.
    bool SendAckZero();
    bool SendHeader(OptionalHeader* header, bool connectionless);

    // --- reliable exchange ---
    // Sends a message (type id, packed bytes) as kind-1 fragments in sequenced packets.
    // Each packet's number is returned in order. With hold, the packets are numbered and
    // stored but not sent.
    std::vector<std::uint32_t> SendMessage(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, bool hold = false);
    // The same, addressed to one object of the client's world (the fragments' id), with the
    // send options the message travels with.
    std::vector<std::uint32_t> SendMessageTo(MessageAddressValue destination, std::uint32_t typeId,
                                             const std::vector<std::uint8_t>& packed,
                                             const MessageSendOptions& routing = MessageSendOptions{});
    bool SendStored(std::uint32_t sequence, bool asRetransmission);
    bool SendAck(std::uint32_t sequence);
    bool SendRetransmitRequest(const std::vector<std::uint32_t>& numbers);
    // Answers every retransmission request seen since the last call.
    std::uint32_t AnswerRetransmitRequests();
    std::uint32_t GetSequenceCounter() const { return m_sequence; }
    std::uint32_t GetHighestReceived() const { return m_highest; }
    const SequenceSet& GetMissing() const { return m_missing; }
    // The peer's side of the connection to the client (null before SetConnection); packets to
    // the client name the client's recipient id, under which FindConnection finds nothing.
    NetConnectionBase* GetClientConnection() const;

    // --- raw ---
    bool SendRaw(const std::vector<std::uint8_t>& bytes);
    // Sends from a second socket (another source port).
    bool SendRawFromOtherPort(const std::vector<std::uint8_t>& bytes);
    // The bytes of the last datagram the peer sent.
    const std::vector<std::uint8_t>& GetLastSent() const { return m_lastSent; }

    // Messages reassembled from the client: type id and packed bytes.
    struct Message {
        std::uint32_t typeId;
        std::vector<std::uint8_t> packed;
        std::vector<std::uint32_t> hops; // the trace's hop codes, when the message was traced
    };
    std::vector<Message>& GetMessages() { return m_messages; }

    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override { return true; }
    void RemoveConnection(std::uint16_t, NetResult) override {}

private:
    class PeerConnection;
    struct Stored {
        NetPacket* packet;
        PacketHeader header;
    };
    MessageAddressValue GetOwnAddress() const override { return 0; }
    bool DeliverReassembled(WireMessage* message) override;
    bool DeliverLocal(WireMessage* message) override { return DeliverReassembled(message); }
    std::vector<std::uint32_t> SendAddressed(MessageAddressValue destination, std::uint32_t typeId,
                                             const std::vector<std::uint8_t>& packed, bool hold,
                                             const MessageSendOptions* routing);
    bool SendSequencedPacket(NetPacket* packet, bool hold, std::uint32_t& sequence);
    void HandleDatagram(NetReceiveRecord& record);

    platform::SocketAddress m_address;
    platform::SocketAddress m_client;
    bool m_haveClient = false;
    platform::SocketHandle m_otherSocket = platform::kInvalidSocket;
    std::unique_ptr<PeerConnection> m_connection;
    std::unique_ptr<CodecState> m_sendCodec;
    std::unique_ptr<CodecState> m_receiveCodec;
    std::uint64_t m_cookie = 0;
    std::uint32_t m_seedA = 0;
    std::uint32_t m_seedB = 0;
    std::uint32_t m_sequence = 1;
    std::uint32_t m_highest = 1;
    SequenceSet m_missing;
    std::uint16_t m_blobCounter = 0;
    std::uint32_t m_dropIncoming = 0;
    std::uint32_t m_lossPercent = 0;
    std::uint32_t m_lossState = 1;
    std::uint32_t m_dropped = 0;
    std::uint32_t m_dropEveryOutgoing = 0;
    std::uint32_t m_outgoingCount = 0;
    std::uint32_t m_droppedOutgoing = 0;
    std::size_t m_answeredUpTo = 0;
    std::map<std::uint32_t, Stored> m_stored;
    std::vector<Received> m_received;
    std::vector<Message> m_messages;
    BlobReassembler m_reassembler;
    std::vector<std::uint8_t> m_lastSent;
    static void CaptureSent(const WireHookRecord& record, void* self);
};

} // namespace testsupport
