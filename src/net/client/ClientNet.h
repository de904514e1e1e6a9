// ClientNet: the client's endpoint towards the game servers.
//
// A NetManager extended with what only a client does: it opens the UDP socket towards the
// server of the logon parameters, sends the connect request (every 2 s, at most 20 times)
// until a server answers, answers connect responses with announcement answers until the
// connection turns reliable, tracks the current server, answers the servers' connection
// control headers, detects dead connections, and reports everything to the main thread as
// records on the event queue. Connections are NetConnections; messages are reassembled by
// the endpoint's BlobReassembler.
//
// Trust: packets without a connection are accepted only when they arrived connectionless
// (two leading zero bytes) and only from the server address or a pending probe's; the server
// address, connect response and close notice headers are taken only from that address, a
// pending probe's address or the connection's own peer. Logon credentials are sealed with
// the server's public key from the logon parameters; without key material the logon is
// refused (0x0A67822F) unless the parameters explicitly allow unsealed logon.
//
// Connect runs on the main thread before the network side touches the logon fields (the
// command 0x1001 it queues is the hand-over); everything else runs on the network side.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "core/async/CAsyncStateMachine.h"
#include "core/thread/Thread.h"
#include "net/flow/BlobReassembler.h"
#include "net/flow/ConnectionStats.h"
#include "net/flow/SentStateTable.h"
#include "net/packet/NetManager.h"
#include "net/packet/StandardHeaders.h"
#include "net/socket/ClientSocket.h"
#include "platform/net/SocketWaker.h"

class ClientNet;
class DictionaryCompressor;
class KeyExchangeContext;
class NetAuthenticator;
class NetConnection;
class NetQueue;
class NetRecord;
class WireMessage;

// Result codes of the endpoint.
constexpr std::uint32_t kNetNotConnected = 0x00CD0B73;
constexpr std::uint32_t kNetTimedOut = 0x07CF6BF2;
constexpr std::uint32_t kNetEncryptionFailed = 0x0A67822F;
constexpr std::uint32_t kNetClosedByClient = 0x06F16F2E;
constexpr std::uint32_t kNetDisconnected = 0x08609D64;
constexpr std::uint32_t kNetUnknownCodec = 0x00A7E948;
constexpr std::uint32_t kNetClockDrift = 0x0361611B;

// What the shell hands to Connect.
struct LogonParameters {
    SocketOpenParams socket;
    NetAuthenticator* authenticator = nullptr; // referenced by Connect on success
    std::string versionSuffix;
    // The server's RSA public key (DER), from a setting. Empty: no sealing.
    BufferSlice keyMaterial;
    // Setting "allow unsealed logon" (off by default): without it, a logon without key
    // material is refused instead of sending the credentials in clear.
    bool allowUnsealedLogon = false;
    std::vector<DictionaryCompressor*> codecs;
    std::uint32_t localIdentity[4] = {0, 0, 0, 0};
    std::uint32_t localValue = 0xFFFF;
    bool filtering = false;
    // Setting: the most pieces one reassembled message may have.
    std::uint32_t maxBlobPieces = BlobReassembler::kDefaultMaxPieces;
};

// The endpoint's network thread: the socket work of one endpoint.
class NetworkThread final : public Thread {
public:
    explicit NetworkThread(ClientNet& owner);
    ~NetworkThread() override;

protected:
    std::uint32_t Run() override;
    void Wake() override;

private:
    ClientNet& m_owner;
};

// The endpoint's part in the logon state machine: entering its state begins connecting;
// the end of the run (success or failure) finishes the logon.
class LogonParticipant final : public AsyncStateHandler {
public:
    static constexpr std::int32_t kStateId = 0x100;
    explicit LogonParticipant(ClientNet& endpoint) : AsyncStateHandler(kStateId), m_endpoint(endpoint) {}
    void Enter(std::uint32_t contextId) override;
    void OnContextEnding(std::uint32_t contextId, std::int32_t status) override;

private:
    ClientNet& m_endpoint;
};

class ClientNet : public NetManager, public ReassemblyTarget {
public:
    // Fixed local address values (second word 0x06000000).
    static constexpr std::uint64_t kNetworkSideAddress = (std::uint64_t{0x06000000} << 32) | 3;
    static constexpr std::uint64_t kEndpointAddress = (std::uint64_t{0x06000000} << 32) | 4;
    static constexpr std::uint32_t kMaxConnectAttempts = 20;
    static constexpr double kConnectInterval = 2.0;
    // The longest an idle network thread waits on its socket before it looks at its timers
    // again: a guard for a timer the wait does not know of, not a pacing of its own.
    static constexpr std::uint32_t kMaxWaitMs = 100;

    ClientNet(bool withThread, NetQueue* commands, NetQueue* events, const RefString& threadName = RefString());
    ~ClientNet() override;

    // --- main thread ---
    virtual NetResult Connect(const LogonParameters& params);
    NetworkThread* GetThread() const { return m_thread.get(); }
    bool IsStarted() const { return m_started.load(std::memory_order_acquire); }
    void SetStarted(bool started) { m_started.store(started, std::memory_order_release); }

    // --- network side ---
    bool Begin();
    bool CommandStep(bool flush);
    virtual bool IoStep();
    // Seconds until a step has something to do that no datagram or command brings: the
    // connect attempts, probes, acknowledgements, flow steps, statistics, time-outs and the
    // reassembler's timers (0: now).
    virtual double GetNextTimerDelay() const;
    // Between iterations with nothing sent: waits for a datagram, a command or a stop, or
    // until the next timer (at least 1 ms, at most kMaxWaitMs). Network thread only.
    void WaitForWork();
    // The longest WaitForWork waits, in milliseconds, for a next timer delaySeconds away.
    static int WaitTimeoutMs(double delaySeconds);
    // Any thread: ends a WaitForWork at once.
    void WakeNetworkSide() { m_waker.Wake(); }
    // A command record from the main thread; a subclass may take kinds of its own first.
    virtual void HandleCommand(NetRecord& record);
    bool SendMessage(WireMessage* message);
    bool DeliverToMain(WireMessage* message);
    void CloseConnection(NetConnection& connection, NetResult reason);
    void RemoveConnection(std::uint16_t recipient, NetResult reason) override;
    bool SyncTime(OptionalHeader& header, NetReceiveRecord& record) override;
    bool HandleHeader(OptionalHeader& header, NetReceiveRecord& record) override;
    bool HandleSequenceList(OptionalHeader& header, NetReceiveRecord& record) override;
    void AddToCounter(std::uint32_t id, std::int64_t amount) override;
    void PacketReceived(NetReceiveRecord& record);
    bool AcceptPacket(NetReceiveRecord& record);
    // The server address and the addresses of pending probes (their answers come from there).
    bool AcceptsConnectionlessFrom(const NetReceiveRecord& record) const override;
    void SetCurrentServer(std::uint16_t recipient);
    void ConnectTick();
    void Housekeeping();
    void ConnectionStep(NetConnection& connection);
    void ProbeTick();
    void HandleAnnouncement(const AnnouncementHeader& header);
    void SendAnnouncement(NetConnection& connection);
    NetConnection* FindClientConnection(std::uint16_t recipient) const;

    // --- ReassemblyTarget ---
    MessageAddressValue GetOwnAddress() const override { return kEndpointAddress; }
    bool DeliverReassembled(WireMessage* message) override;
    bool DeliverLocal(WireMessage*) override { return false; }

    BlobReassembler* GetReassembler() const { return m_reassembler.get(); }
    SentStateTable& GetSentStateTable() { return m_sentState; }
    std::uint16_t GetCurrentServer() const { return m_currentServer; }
    const platform::SocketAddress& GetServerAddress() const { return m_serverAddress; }
    std::uint32_t GetConnectAttempts() const { return m_attempts; }
    bool IsConnecting() const { return m_connecting; }
    bool IsDisconnecting() const { return m_disconnecting; }
    const RefString& GetVersionText() const { return m_versionText; }
    std::uint16_t GetAcceptEpoch() const { return m_acceptEpoch; }
    const StatsBlock& GetStatsBlock() const { return m_stats; }
    std::uint32_t GetIteration() const { return m_iteration; }
    void PostEvent(NetRecord* record);
    // Logon run steps called by the participant.
    void BeginConnecting(std::uint32_t run);
    void FinishLogon(std::uint32_t run);
    // The logon machine belongs to the thread that made it: the network thread drops it
    // before it ends.
    void ReleaseLogonMachine();
    void PostStatus(std::uint32_t kind, std::uint32_t first, std::uint32_t second);

protected:
    // Installs the reassembler Connect uses (Connect makes a plain one when none is set).
    void InstallReassembler(std::unique_ptr<BlobReassembler> reassembler) { m_reassembler = std::move(reassembler); }

private:
    struct Probe {
        std::uint32_t tries = 0;
        std::uint16_t recipient = 0;
        double nextTime = 0.0;
        platform::SocketAddress address;
        std::uint64_t cookie = 0;
    };

    double Now() const;
    // Where a packet's sequence number falls in the connection's window; found before the
    // packet is validated, applied to the window only after.
    struct SequencePlace {
        bool ahead = false;       // after the highest received
        bool fromMissing = false; // one of the missing numbers
    };
    bool SequenceCheck(NetReceiveRecord& record, const NetConnection& connection, SequencePlace& place);
    void AdvanceSequenceWindow(const NetReceiveRecord& record, NetConnection& connection, const SequencePlace& place);
    void HandleConnectResponse(const ConnectResponseHeader& header, NetReceiveRecord& record);
    void HandleServerSwitch(const ServerSwitchHeader& header, NetReceiveRecord& record);
    bool IsTrustedControlSender(const NetReceiveRecord& record) const;
    void StartLogonRun();
    void FinishConnecting(NetResult reason);
    void PostReasonEvent(std::uint32_t kind, std::uint16_t recipient, NetResult reason, std::uint8_t byte,
                         const RefString& text = RefString());
    // A status whose values are a reason: its second word (6 when 0), then its first.
    void PostReasonStatus(std::uint32_t kind, NetResult reason);
    void StopAccepting();
    DictionaryCompressor* FindCodec(const DatStampBytes& id) const;
    DictionaryCompressor* FindLocalEncoder() const;
    void SampleStatistics(NetConnection& connection, double now);

    // Before the thread, which waits on it until it is joined.
    platform::SocketWaker m_waker;
    std::unique_ptr<NetworkThread> m_thread;
    std::atomic<bool> m_started{false};
    NetQueue* m_commands;
    NetQueue* m_events;

    std::unique_ptr<CAsyncStateMachine> m_logonMachine;
    std::unique_ptr<LogonParticipant> m_participant;
    std::uint32_t m_valueIndices[4] = {0, 0, 0, 0};
    std::uint32_t m_currentRun = 0;
    bool m_runActive = false;
    NetResult m_failureReason;
    platform::SocketAddress m_serverAddress;
    double m_lastAttemptTime = 0.0;
    std::uint32_t m_attempts = 0;
    bool m_connecting = false;
    NetAuthenticator* m_authenticator = nullptr;
    RefString m_versionText;
    std::uint32_t m_connectTime = 0;
    KeyExchangeContext* m_keyExchange = nullptr;
    std::map<std::vector<std::uint8_t>, DictionaryCompressor*> m_codecs;
    std::uint32_t m_localIdentity[4] = {0, 0, 0, 0};
    std::uint32_t m_localValue = 0xFFFF;
    std::uint16_t m_currentServer = 0;
    std::uint32_t m_switchSequence = 0;
    bool m_switchSeen = false;
    bool m_disconnecting = false;
    std::uint16_t m_acceptEpoch = 0;
    bool m_announcementPhase = false;
    std::vector<Probe> m_probes;
    StatsSample m_sample;
    StatsBlock m_stats;
    std::unique_ptr<BlobReassembler> m_reassembler;
    SentStateTable m_sentState;
    std::uint32_t m_iteration = 0;
    std::uint16_t m_lastVisited = 0;
    double m_lastStepTime = 0.0;
    double m_driftNoted = 0.0;
    bool m_workFlag = false;
};
