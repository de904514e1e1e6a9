// Flow: the sending half of one connection.
//
// It owns the sequence counter (1 at start; 0 is never handed out), packs pending optional
// headers (ascending flag order) and due messages into packets, sends them while the
// allowance lasts, keeps every sent sequenced packet until it is acknowledged, re-sends on
// request, and runs a half-second clock whose count travels in every packet as the flow
// word. Sequence numbers compare in 32-bit serial order throughout.
//
// The connection side is reached through FlowHost; the delay queue, the cutting of
// messages into fragments, the flow-word rules and the allowance belong to the derived
// client flow. Network side only (network thread, or the main thread in single-threaded
// mode); packets and messages it holds are shared by atomic reference counts.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "net/packet/NetPacket.h"
#include "platform/net/Socket.h"

class BlobFragment;
class CodecState;
class NetConnectionBase;
class NetManager;
class OptionalHeader;
class SentStateTable;
class WireMessage;

// What a flow needs of its connection.
class FlowHost {
public:
    virtual NetManager& GetFlowManager() = 0;
    virtual NetConnectionBase& GetFlowConnection() = 0;
    virtual const CodecState* GetSendCodec() const = 0;
    virtual std::uint32_t GetFlowState() const = 0;
    // The connection takes the state, with the state time now.
    virtual void SetFlowState(std::uint32_t state) = 0;
    virtual double GetFlowStateTime() const = 0;
    // A packet with fragments was handed to the socket.
    virtual void NoteDataSent() = 0;
    // The store overflowed: the manager closes the connection with the reason.
    virtual void CloseFromFlow(std::uint32_t reason) = 0;

protected:
    ~FlowHost() = default;
};

class Flow {
public:
    static constexpr std::uint32_t kMaxStored = 32496;
    static constexpr std::uint32_t kFragmentData = 432;

    Flow(FlowHost& host, SentStateTable* sentState, std::uint16_t recipient);
    virtual ~Flow();
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    // --- operations of the derived flow ---
    virtual void Clear();
    virtual void ScheduleMessage(WireMessage* message) = 0;
    // The next message to pack (the caller takes its reference), or null.
    virtual WireMessage* NextDueMessage() = 0;
    virtual void AdvanceFlowWord(std::uint32_t steps) { m_flowWord = static_cast<std::uint16_t>(m_flowWord + steps); }
    virtual std::uint16_t GetFlowWord() const { return m_flowWord; }
    virtual void Tick();
    virtual void AcknowledgeFlowWord(std::uint16_t word) = 0;
    virtual void PrepareSend();
    virtual bool AllowSend(std::uint32_t payloadSize) = 0;
    virtual bool AllowOther() = 0;
    virtual void OnBytesSent(std::uint32_t bytes) = 0;
    // Cuts a message into fragments (each with one reference) in order.
    virtual void CutMessage(WireMessage& message, std::vector<BlobFragment*>& fragments) = 0;
    // Steps of the tick that the client flow fills in.
    virtual void ReportSkippedNumbers() {}
    virtual void ClosingStep() {}

    bool SendQueued();
    bool Retransmit();
    void Acknowledge(std::uint32_t sequence, bool all);
    void HandleRetransmitRequest(const std::uint32_t* sequences, std::uint32_t count);
    // Keeps a sent sequenced packet; takes over the caller's reference.
    void StorePacket(NetPacket* packet);
    // Takes a reference and queues the header for the next packing.
    void QueueHeader(OptionalHeader* header);

    void SetPeerAddress(const platform::SocketAddress& peer) { m_peer = peer; }
    const platform::SocketAddress& GetPeerAddress() const { return m_peer; }
    std::uint32_t GetSequenceCounter() const { return m_sequence; }
    void SetSequenceCounter(std::uint32_t sequence) { m_sequence = sequence; }
    std::uint32_t GetStoredCount() const { return static_cast<std::uint32_t>(m_storeOrder.size()); }
    bool IsStored(std::uint32_t sequence) const { return m_store.count(sequence) != 0; }
    std::uint32_t GetNewestStored() const { return m_storeOrder.empty() ? 0 : m_storeOrder.back(); }
    std::uint32_t GetOldestStored() const { return m_storeOrder.empty() ? 0 : m_storeOrder.front(); }
    std::uint32_t GetPacketsSent() const { return m_packetsSent; }
    const std::deque<std::uint32_t>& GetRetransmitQueue() const { return m_retransmitQueue; }
    std::deque<std::uint32_t>& GetNotResentList() { return m_notResent; }
    std::uint32_t GetPendingHeaderCount() const { return static_cast<std::uint32_t>(m_pendingHeaders.size()); }
    PacketQueue& GetPacketQueue() { return m_queue; }
    double GetNextStepTime() const { return m_nextStep; }
    // The next tick has something to send: headers, a packet that may go, re-sends or skipped
    // numbers (a packet that waits for content to travel with is not such work).
    bool HasQueuedWork() const;
    // A reliable flow holds back a packet without content (headers that only ride along).
    bool IsWaitingForContent(const NetPacket& packet) const;

protected:
    double Now() const;
    void ReleaseStoredFront();

    FlowHost& m_host;
    SentStateTable* m_sentState;
    std::unordered_map<std::uint32_t, NetPacket*> m_store;
    std::deque<std::uint32_t> m_storeOrder;
    std::deque<std::uint32_t> m_retransmitQueue;
    std::deque<std::uint32_t> m_notResent;
    std::uint32_t m_packetsSent = 0;
    std::uint32_t m_movedNotResent = 0;
    std::uint32_t m_sequence = 1;
    std::uint32_t m_closingMark = 0;
    platform::SocketAddress m_peer;
    std::uint16_t m_flowWord = 0;
    std::vector<OptionalHeader*> m_pendingHeaders; // min-heap by flag
    double m_nextStep = 0.0;
    std::uint16_t m_word1 = 0;
    std::uint16_t m_word2 = 0;
    NetPacketPool m_pool;
    PacketQueue m_queue;
};
