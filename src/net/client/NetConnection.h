// NetConnection: the client's state for one peer (known by its 16-bit RecipientID), and
// ClientNetFlow, its sending half.
//
// A connection holds the peer's address and connection instance, its state (2 announced,
// 4 answered, 5 reliable, 6 closing, 7 close sent, 8 closed), the receive bookkeeping of
// reliable delivery (the highest sequence number received and the set of missing ones with
// their stamps), its two codec states (keyed checksums), its encoder and decoder, and the
// key exchange context for sealed messages. Network side only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/flow/Flow.h"
#include "net/flow/SequenceSet.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetManager.h"

class BlobReassembler;
class ClientNet;
class KeyExchangeContext;
class NetConnection;
class DictionaryCompressor;

// Sending half of a connection. It orders outgoing messages by due time and cuts them into
// fragments, while the packet queue and the store of sent packets come from Flow.
class ClientNetFlow final : public Flow {
public:
    // Bytes a traced message's fragment count allows beyond its data.
    static constexpr std::uint32_t kTracedAllowance = 34;

    ClientNetFlow(NetConnection& connection, SentStateTable* sentState);
    ~ClientNetFlow() override;

    void Clear() override;
    void ScheduleMessage(WireMessage* message) override;
    WireMessage* NextDueMessage() override;
    void AdvanceFlowWord(std::uint32_t steps) override;
    void AcknowledgeFlowWord(std::uint16_t word) override;
    // This flow sets no limit of its own: both checks admit whatever they are asked about.
    bool AllowSend(std::uint32_t) override { return true; }
    bool AllowOther() override { return true; }
    void OnBytesSent(std::uint32_t bytes) override { m_sentBytes += bytes; }
    void CutMessage(WireMessage& message, std::vector<BlobFragment*>& fragments) override;
    void ReportSkippedNumbers() override;
    void ClosingStep() override;

    std::uint16_t GetAcknowledgedFlowWord() const { return m_word1; }
    std::uint16_t GetMessageIdCounter() const { return m_word2; }
    // Sets the last number given out, not the next one: after 41, CutMessage numbers its next kind
    // 1 message of several fragments 42.
    void SetMessageIdCounter(std::uint16_t value) { m_word2 = value; }
    std::uint64_t GetSentBytes() const { return m_sentBytes; }
    // Includes messages whose due time has passed but which have not been taken out yet.
    std::uint32_t GetDelayedCount() const { return static_cast<std::uint32_t>(m_delay.size()); }

private:
    // One waiting message; the entry holds a reference until NextDueMessage hands it over.
    struct Delayed {
        double due;
        std::uint64_t order;
        WireMessage* message;
    };
    // The comparison is reversed because the standard heap functions keep the greatest element in
    // front, and here that must be the earliest. Of two entries due at 5.0, order 2 comes out
    // before order 7.
    static bool Later(const Delayed& a, const Delayed& b)
    {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    void SendCloseRequest();

    NetConnection& m_connection;
    std::uint64_t m_sentBytes = 0;
    // Grows by one per scheduled message and is not reset by Clear, so entries with equal due
    // times keep their queueing order.
    std::uint64_t m_order = 0;
    std::vector<Delayed> m_delay; // min-heap by due time, then queueing order
};

// Joins two roles: NetConnectionBase is the general face of a connection, and FlowHost is what the
// flow calls back for its codec, state and closing.
class NetConnection final : public NetConnectionBase, public FlowHost {
public:
    // The code compares these by size, as in m_state >= kClosing, so the numbers must keep rising
    // along the life of a connection.
    enum State : std::uint32_t { kAnnounced = 2, kAnswered = 4, kReliable = 5, kClosing = 6, kCloseSent = 7, kClosed = 8 };

    // Takes a reference on keyExchange if it is not null; encoder is kept as a plain pointer and
    // must stay valid as long as the connection uses it.
    NetConnection(ClientNet& endpoint, std::uint16_t recipient, const platform::SocketAddress& peer,
                  std::uint16_t instance, KeyExchangeContext* keyExchange, DictionaryCompressor* encoder);
    ~NetConnection() override;

    // --- NetConnectionBase ---
    PacketCodec* GetEncoder() const override { return m_encoder.get(); }
    PacketCodec* GetDecoder() const override { return m_decoder.get(); }
    // Reads through m_flow without a check, so it must not be called once the destructor has reset
    // the flow.
    std::uint16_t GetFlowWord() const override { return m_flow->GetFlowWord(); }
    std::uint16_t GetInstance() const override { return m_instance; }
    std::uint32_t GetState() const override { return m_state; }
    bool QueueHeader(OptionalHeader* header) override;
    void HandleRetransmitRequest(const std::uint32_t* sequences, std::uint32_t count) override;
    void Acknowledge(std::uint32_t sequence) override;
    void BeginClosing(std::uint32_t word0, std::uint32_t word1) override;
    void SetRoundTrip(std::uint32_t milliseconds) override;

    // --- FlowHost ---
    NetManager& GetFlowManager() override;
    NetConnectionBase& GetFlowConnection() override { return *this; }
    // Null before InitCodecs and after FreeCodecs.
    const CodecState* GetSendCodec() const override { return m_sendCodec.get(); }
    std::uint32_t GetFlowState() const override { return m_state; }
    void SetFlowState(std::uint32_t state) override { SetState(state); }
    double GetFlowStateTime() const override { return stateTime; }
    void NoteDataSent() override;
    void CloseFromFlow(std::uint32_t reason) override;

    bool QueueMessage(WireMessage* message);
    bool DeliverMessage(WireMessage* message);
    bool Accept(std::uint32_t seedA, std::uint32_t seedB);
    bool ReceiveFragments(NetReceiveRecord& record);
    void Tick();
    void InitCodecs(std::uint32_t seedA, std::uint32_t seedB);
    void FreeCodecs();
    void SetDecoder(DictionaryCompressor* decoder);
    void SetState(std::uint32_t state);
    double Now() const;

    ClientNetFlow& GetFlow() { return *m_flow; }
    ClientNet& GetEndpoint() { return m_endpoint; }
    const CodecState* GetReceiveCodec() const { return m_receiveCodec.get(); }
    std::uint32_t GetRoundTrip() const { return m_roundTrip; }
    DictionaryCompressor* GetEncoderCompressor() const { return m_encoderCompressor; }

    std::uint16_t remoteTag = 0;
    double lastSendActivity = 0.0;
    // The number Tick acknowledges; it stays 1 until the receiving code raises it.
    std::uint32_t highestReceived = 1;
    // Shared by acknowledgements and retransmit requests: queueing either in Tick restarts the
    // interval for both.
    double lastAckTime = 0.0;
    double lastReceiveTime = 0.0;
    double stateTime = 0.0;
    double lastAnnouncementTime = 0.0;
    double lastStatisticsTime = 0.0;
    double lastDataTime = 0.0;
    std::uint32_t bytesReceived = 0;
    std::uint32_t closeReason[2] = {0, 0};
    std::uint64_t cookie = 0;
    // While this is not empty, Tick asks for the numbers in it and holds back the plain
    // acknowledgement.
    SequenceSet missing;

private:
    ClientNet& m_endpoint;
    std::uint16_t m_instance;
    std::uint32_t m_state = kAnnounced;
    std::uint32_t m_roundTrip = 0;
    // One reference is held while set; with null, flagged messages are refused in both directions.
    KeyExchangeContext* m_keyExchange = nullptr;
    // Not owned; null until Accept takes it from the endpoint.
    BlobReassembler* m_reassembler = nullptr;
    DictionaryCompressor* m_encoderCompressor = nullptr;
    std::unique_ptr<PacketCodec> m_encoder;
    std::unique_ptr<PacketCodec> m_decoder;
    std::unique_ptr<CodecState> m_sendCodec;
    std::unique_ptr<CodecState> m_receiveCodec;
    std::unique_ptr<ClientNetFlow> m_flow;
};
