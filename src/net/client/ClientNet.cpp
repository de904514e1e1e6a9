/*
 * Runs the client end of a datagram protocol: logon, connections, receiving, time sync and timed
 * upkeep. Connect prepares the shared state and queues a start command; from then on commands and
 * messages come in through one queue, and records and received messages leave through another. The
 * thread loop alternates CommandStep, which drains the commands, with IoStep, which reads
 * datagrams and runs the timers, and then waits until the next deadline. A datagram passes
 * acceptance, the sequence check and the checksum before it may move the receive window.
 * Connections are found by recipient id, and m_currentServer holds the id of the server's own.
 */
#include "net/client/ClientNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "core/serialize/Archive.h"
#include "core/stat/StatObject.h"
#include "core/time/Clock.h"
#include "net/client/KeyExchangeContext.h"
#include "net/client/NetAuthenticator.h"
#include "net/client/NetConnection.h"
#include "net/client/NetQueue.h"
#include "net/message/DictionaryCompressor.h"
#include "net/message/WireMessage.h"
#include "net/packet/NetLogListener.h"
#include "net/packet/NetWire.h"
#include "platform/kernel/Clock.h"

namespace client_net_detail {

// The largest server time (seconds) whose milliseconds still fit a signed 64-bit count.
constexpr double kMaxServerTimeSeconds = 9223372036854775.0;

// Lays the id out as 16 bytes, low byte first, to serve as the key of the codec map. Writing each
// field separately keeps the key independent of host byte order and struct padding.
std::vector<std::uint8_t> StampKey(const DatStampBytes& id)
{
    std::vector<std::uint8_t> key(16);
    serialize_detail::StoreLE32(key.data(), id.a);
    serialize_detail::StoreLE16(key.data() + 4, id.b);
    serialize_detail::StoreLE16(key.data() + 6, id.c);
    serialize_detail::StoreLE32(key.data() + 8, static_cast<std::uint32_t>(id.d));
    serialize_detail::StoreLE32(key.data() + 12, static_cast<std::uint32_t>(id.d >> 32));
    return key;
}

DatStampBytes StampOfGuid(const GUID& guid)
{
    DatStampBytes stamp;
    stamp.a = guid.Data1;
    stamp.b = guid.Data2;
    stamp.c = guid.Data3;
    // Going from byte 7 down to byte 0 leaves Data4[0] in the lowest bits, so StampKey, which
    // stores the low byte first, writes the eight bytes back in their original order.
    for (int i = 7; i >= 0; --i) stamp.d = (stamp.d << 8) | guid.Data4[i];
    return stamp;
}

bool IsZeroStamp(const DatStampBytes& id)
{
    return id == DatStampBytes{};
}

} // namespace client_net_detail

// --- NetworkThread -----------------------------------------------------------------------

NetworkThread::NetworkThread(ClientNet& owner) : Thread(0x8000), m_owner(owner) {}

NetworkThread::~NetworkThread()
{
    // Run calls into the owner on every pass, so the thread has to be stopped and joined before
    // this object goes.
    RequestStop(true);
    Join();
}

// Each pass handles the commands and then one round of I/O. While the sent flag is set the loop
// skips its wait, so a burst of sending continues without delay, and it only gives up its time
// slice on every sixteenth iteration. The stopped record is posted after a normal stop, a failed
// Begin or a failed step; its first value is the error number, or 0 when no step failed.
std::uint32_t NetworkThread::Run()
{
    std::uint32_t error = 0;
    if (m_owner.Begin()) {
        while (!IsStopRequested()) {
            if (!m_owner.CommandStep(false) || !m_owner.IoStep()) {
                error = static_cast<std::uint32_t>(errno);
                break;
            }
            if (!m_owner.GetSentFlag()) {
                m_owner.WaitForWork();
            } else if (m_owner.GetIteration() % 16 == 0) {
                platform::Sleep(0);
            }
        }
    }
    m_owner.ReleaseLogonMachine();
    auto* stopped = new (std::nothrow) NetRecord(kNetRecordStopped);
    if (stopped != nullptr) {
        stopped->values[0] = error;
        m_owner.PostEvent(stopped);
    }
    return 1;
}

void NetworkThread::Wake()
{
    m_owner.WakeNetworkSide();
}

// --- Construction ------------------------------------------------------------------------

ClientNet::ClientNet(bool withThread, NetQueue* commands, NetQueue* events, const RefString& threadName)
    : NetManager(withThread, threadName, 0, 0, RefString::FromCString(".")), m_commands(commands), m_events(events)
{
    if (withThread) {
        m_thread = std::make_unique<NetworkThread>(*this);
        // The command queue gets the same waker that WaitForWork sleeps on, so a new command can
        // end the wait. Without a thread nothing sleeps there and no waker is set.
        if (m_commands != nullptr) m_commands->SetWaker(&m_waker);
    }
}

ClientNet::~ClientNet()
{
    // The thread must be gone before the connections it walks.
    m_thread.reset();
    // The queue is not owned here and must not keep a pointer to a waker that is about to be
    // destroyed.
    if (m_commands != nullptr) m_commands->SetWaker(nullptr);
    ReleaseLogonMachine();
    std::vector<std::uint16_t> recipients;
    // The ids are copied first because RemoveConnection takes entries out of the list being
    // walked. The other loops here that remove connections collect them beforehand for the same
    // reason.
    for (NetConnectionBase* connection : GetConnections()) recipients.push_back(connection->GetRecipientID());
    for (std::uint16_t recipient : recipients) RemoveConnection(recipient, NetResult{kNetDisconnected, 0});
    CloseSocket();
    m_reassembler.reset();
    if (m_keyExchange != nullptr) m_keyExchange->Release();
    if (m_authenticator != nullptr) m_authenticator->Release();
    for (auto& entry : m_codecs) entry.second->Release();
}

double ClientNet::Now() const
{
    Clock* clock = GetClock();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

NetConnection* ClientNet::FindClientConnection(std::uint16_t recipient) const
{
    return static_cast<NetConnection*>(FindConnection(recipient));
}

// --- Events ------------------------------------------------------------------------------

void ClientNet::PostEvent(NetRecord* record)
{
    // Takes ownership of the record and deletes it when there is no event queue. Null is accepted,
    // so callers can pass the result of a nothrow new without testing it.
    if (record == nullptr) return;
    if (m_events == nullptr) {
        delete record;
        return;
    }
    m_events->Push(record);
}

void ClientNet::PostStatus(std::uint32_t kind, std::uint32_t first, std::uint32_t second)
{
    auto* record = new (std::nothrow) NetRecord(kNetRecordStatus);
    if (record == nullptr) return;
    record->values[0] = kind;
    record->values[1] = first;
    record->values[2] = second;
    PostEvent(record);
}

void ClientNet::PostReasonStatus(std::uint32_t kind, NetResult reason)
{
    // A reason without a category is reported with category 6: {code, 0} is posted as (kind, 6,
    // code).
    PostStatus(kind, reason.category != 0 ? reason.category : 6, reason.code);
}

void ClientNet::PostReasonEvent(std::uint32_t kind, std::uint16_t recipient, NetResult reason, std::uint8_t byte,
                                const RefString& text)
{
    auto* record = new (std::nothrow) NetRecord(kind);
    if (record == nullptr) return;
    record->recipient = recipient;
    // Code first, category second; HandleCommand rebuilds a NetResult from the two slots in that
    // order.
    record->reason[0] = reason.code;
    record->reason[1] = reason.category;
    record->byte = byte;
    record->text = text;
    PostEvent(record);
}

// --- Connect (main thread) ---------------------------------------------------------------

NetResult ClientNet::Connect(const LogonParameters& params)
{
    m_sample = StatsSample();
    m_stats.Clear();
    m_connectTime = static_cast<std::uint32_t>(std::time(nullptr));
    std::string version = "061004";
    if (!params.versionSuffix.empty()) version += "_" + params.versionSuffix;
    m_versionText = RefString::FromCString(version.c_str());

    if (params.authenticator == nullptr) return NetResult{kNetNotConnected, 0};
    params.authenticator->SetConnectTime(m_connectTime);

    // The list is walked backwards and a key already present is kept. Of two codecs with the same
    // id the later one in the list is therefore used, unless an earlier Connect already stored
    // one. Each stored codec holds a reference that the destructor releases.
    for (auto it = params.codecs.rbegin(); it != params.codecs.rend(); ++it) {
        DictionaryCompressor* codec = *it;
        if (codec == nullptr) continue;
        auto key = client_net_detail::StampKey(client_net_detail::StampOfGuid(*codec->GetDictionaryId()));
        if (m_codecs.count(key) != 0) continue;
        codec->AddRef();
        m_codecs.emplace(std::move(key), codec);
    }
    std::memcpy(m_localIdentity, params.localIdentity, sizeof m_localIdentity);
    m_localValue = params.localValue;

    platform::SocketHandle socket = platform::kInvalidSocket;
    platform::SocketAddress server;
    const NetResult opened = OpenClientSocket(params.socket, socket, server);
    if (!opened.Succeeded()) return opened;
    SetSocket(socket);
    m_serverAddress = server;
    SetConnectionlessPeer(server);

    if (!params.keyMaterial.IsEmpty()) {
        auto* context = new KeyExchangeContext();
        // The new context replaces the old one only after it has accepted the material, so a
        // refusal leaves the previous context in place.
        if (!context->AcceptKeyMaterial(params.keyMaterial)) {
            context->Release();
            return NetResult{kNetEncryptionFailed, 0};
        }
        if (m_keyExchange != nullptr) m_keyExchange->Release();
        m_keyExchange = context;
    }
    if (m_keyExchange != nullptr) {
        // A sealed authenticator is used as it is. One that is not sealed must take the key
        // exchange, or the logon is refused before anything is queued.
        if ((params.authenticator->GetFlags() & NetAuthenticator::kFlagSealed) == 0 &&
            !params.authenticator->AttachKeyExchange(m_keyExchange))
            return NetResult{kNetEncryptionFailed, 0};
    } else if (!params.allowUnsealedLogon) {
        // Credentials never travel in clear unless a setting explicitly allows it.
        return NetResult{kNetEncryptionFailed, 0};
    }

    if (!m_reassembler) m_reassembler = std::make_unique<BlobReassembler>(*this, params.maxBlobPieces);
    // The reassembler is created once and kept by later calls, so the limit has to be set again
    // for one that already exists.
    m_reassembler->SetMaxPieces(params.maxBlobPieces);

    // The new reference is taken before the old one is dropped; otherwise passing the
    // authenticator already held could destroy it in between.
    params.authenticator->AddRef();
    if (m_authenticator != nullptr) m_authenticator->Release();
    m_authenticator = params.authenticator;
    // Pushed last: as soon as the other side takes this record it may read the address, the
    // authenticator and the reassembler set above.
    if (m_commands != nullptr) m_commands->Push(new NetRecord(kNetRecordStartLogon));
    return NetResult{};
}

// --- Thread steps ------------------------------------------------------------------------

bool ClientNet::Begin()
{
    Clock* clock = GetClock();
    if (clock != nullptr && !clock->IsStarted()) clock->Start();
    PostEvent(new (std::nothrow) NetRecord(kNetRecordStarted));
    return true;
}

bool ClientNet::CommandStep(bool flush)
{
    if (Clock* clock = GetClock()) clock->Update();
    if (m_commands != nullptr) {
        while (NetQueueItem* item = m_commands->Take()) {
            if (item->GetItemKind() == NetQueueItem::kRecord) {
                HandleCommand(static_cast<NetRecord&>(*item));
            } else {
                WireMessage* message = static_cast<NetMessageItem*>(item)->GetMessage();
                if (message != nullptr && message->trace) message->trace->Stamp(TraceList::kHopFromCommandQueue);
                // Messages addressed to the network side itself are not sent on to a connection.
                if (message != nullptr && message->address != kNetworkSideAddress) SendMessage(message);
            }
        }
    }
    if (flush) {
        std::vector<std::uint16_t> recipients;
        for (NetConnectionBase* connection : GetConnections()) recipients.push_back(connection->GetRecipientID());
        // Gives every connection that is reliable or beyond an extra flow step. Each one is looked
        // up again by id, so one that disappeared during an earlier pass is skipped rather than
        // reached through a stale pointer.
        for (std::uint16_t recipient : recipients) {
            NetConnection* connection = FindClientConnection(recipient);
            if (connection != nullptr && connection->GetState() >= NetConnection::kReliable) connection->GetFlow().Tick();
        }
    }
    return true;
}

// One round of I/O: reads datagrams, moves the logon on, steps probes and connections, then runs
// the reassembler's timers. Reading ends when nothing is left, when the time budget is spent or
// after 4096 datagrams, so heavy traffic cannot keep the timers from running.
bool ClientNet::IoStep()
{
    ClearSentFlag();
    ++m_iteration;
    if (Clock* clock = GetClock()) clock->Update();
    const std::uint32_t budget = GetTimeBudget();
    const std::uint32_t start = platform::GetTickCount();
    if (platform::IsValidSocket(GetSocket())) {
        NetReceiveRecord& record = GetReceiveRecord();
        for (std::uint32_t guard = 0; guard < 4096; ++guard) {
            const int n = ReceiveDatagram(record);
            if (n <= 0) break;
            if (record.complete) PacketReceived(record);
            record.Reset();
            // With a 32-bit tick count the unsigned difference stays right across a wrap: from
            // 0xFFFFFFF0 to 0x00000010 is 32.
            if (platform::GetTickCount() - start >= budget) break;
        }
    }
    if (m_connecting) ConnectTick();
    Housekeeping();
    if (StatCounter* iterations = GetCounter(NetCounter::ItersPerSec)) iterations->Add(1);
    if (m_iteration % 64 == 0) {
        std::uint64_t sum = 0, count = 0;
        for (NetConnectionBase* connection : GetConnections()) {
            const auto* client = static_cast<const NetConnection*>(connection);
            // A round trip of 0 means none has been measured yet. Such a connection is left out of
            // both the average and the connection count.
            if (client->GetState() == NetConnection::kReliable && client->GetRoundTrip() != 0) {
                sum += client->GetRoundTrip();
                ++count;
            }
        }
        if (StatCounter* connections = GetCounter(NetCounter::UdpConnections)) connections->SetValue(count);
        if (StatCounter* latency = GetCounter(NetCounter::AverageLatency)) latency->SetValue(count != 0 ? sum / count : 0);
    }
    if (m_reassembler) m_reassembler->TimerStep(Now());
    // Written after Housekeeping, so ConnectionStep compares against the end of the previous round
    // and can tell a long pause of this loop from a silent peer.
    m_lastStepTime = Now();
    return true;
}

// Finds the earliest moment at which a timer run by IoStep is due, starting from the longest wait
// allowed. The delays here have to match those in ConnectTick, ProbeTick, ConnectionStep and
// SampleStatistics. A timer missing here would fire late, by up to kMaxWaitMs, and a deadline that
// stays in the past would turn the wait into a run of shortest sleeps.
double ClientNet::GetNextTimerDelay() const
{
    const double now = Now();
    double next = now + kMaxWaitMs / 1000.0;
    // Before the first attempt the request is due at once; after that, one interval past the last
    // attempt.
    const auto due = [&next](double time) { next = std::min(next, time); };
    // Once a server answered, connecting waits on that connection's state, not on a timer.
    if (m_connecting && m_currentServer == 0) due(m_attempts > 0 ? m_lastAttemptTime + kConnectInterval : now);
    for (const Probe& probe : m_probes) due(probe.nextTime);
    for (NetConnectionBase* base : GetConnections()) {
        auto& connection = *static_cast<NetConnection*>(base);
        const std::uint32_t state = connection.GetState();
        if (state == NetConnection::kAnswered) {
            due(connection.lastAnnouncementTime + 0.333333333);
        } else if (state >= NetConnection::kReliable) {
            const ClientNetFlow& flow = connection.GetFlow();
            // Anything queued goes out on the next iteration, and so does a close request once
            // closing has begun; a sent or finished close only waits out its 20 seconds.
            if (state == NetConnection::kClosing || flow.HasQueuedWork() || flow.GetDelayedCount() != 0) due(now);
            if (state > NetConnection::kReliable) due(connection.stateTime + 20.0);
            // While received numbers are missing the deadline comes 0.6 seconds after the last
            // acknowledgement instead of 2.
            due(connection.lastAckTime + (connection.missing.IsEmpty() ? 2.0 : 0.6));
            due(flow.GetNextStepTime());
            if (connection.GetRecipientID() == m_currentServer) due(connection.lastStatisticsTime + 2.0);
        }
        if (state < NetConnection::kClosing) due(connection.lastReceiveTime + 60.0);
    }
    if (m_reassembler) due(m_reassembler->GetNextTimerTime());
    return std::max(0.0, next - now);
}

int ClientNet::WaitTimeoutMs(double delaySeconds)
{
    // Rounded up, so the wait does not end just short of the deadline: 0.0123 seconds gives 13 ms.
    // The result is at least 1 and at most kMaxWaitMs.
    const double ms = std::ceil(delaySeconds * 1000.0);
    return ms < 1.0 ? 1 : ms > kMaxWaitMs ? static_cast<int>(kMaxWaitMs) : static_cast<int>(ms);
}

void ClientNet::WaitForWork()
{
    platform::WaitForSocketOrWake(GetSocket(), &m_waker, WaitTimeoutMs(GetNextTimerDelay()));
}

void ClientNet::HandleCommand(NetRecord& record)
{
    switch (record.kind) {
    case kNetRecordStartLogon: StartLogonRun(); break;
    case kNetRecordStartAccepting: {
        std::vector<std::uint16_t> recipients;
        for (NetConnectionBase* connection : GetConnections())
            if (connection->GetRecipientID() != m_currentServer) recipients.push_back(connection->GetRecipientID());
        for (std::uint16_t recipient : recipients) RemoveConnection(recipient, NetResult{kNetClosedByClient, 0});
        m_announcementPhase = true;
        // SendMessage writes this epoch into messages of kind 2, so those sent after this command
        // differ from earlier ones. Clearing m_switchSeen below lets the next server switch
        // through whatever its sequence number.
        ++m_acceptEpoch;
        if (m_reassembler) m_reassembler->Reset();
        m_sentState.Clear();
        m_switchSeen = false;
        break;
    }
    case kNetRecordDisconnectAll: {
        // The disconnect headers go out while the connections still exist. Setting the flag and
        // clearing the current server afterwards keeps the removals below from reporting a lost
        // server.
        for (NetConnectionBase* connection : GetConnections()) {
            auto* disconnect = new DisconnectHeader();
            if (disconnect->Encode()) SendOptionalHeader(disconnect, connection->GetPeerAddress(), connection);
            disconnect->Release();
        }
        m_disconnecting = true;
        SetCurrentServer(0);
        StopAccepting();
        std::vector<std::uint16_t> recipients;
        for (NetConnectionBase* connection : GetConnections()) recipients.push_back(connection->GetRecipientID());
        for (std::uint16_t recipient : recipients) RemoveConnection(recipient, NetResult{kNetDisconnected, 0});
        break;
    }
    case kNetRecordStopAccepting: StopAccepting(); break;
    case kNetRecordPeerClosed:
        if (NetConnection* connection = FindClientConnection(record.recipient))
            CloseConnection(*connection, NetResult{record.reason[0], record.reason[1]});
        break;
    case kNetRecordTimeSync:
        // Moves the clock by the difference between server time and arrival time instead of
        // setting it outright, so the time the record spent in the queue is not lost.
        if (Clock* clock = GetClock()) clock->SetTime(clock->GetTime() - record.times[1] + record.times[0], false);
        break;
    default: break;
    }
}

void ClientNet::StopAccepting()
{
    m_announcementPhase = false;
    // Collected before closing because CloseConnection may delete the connection it is given and
    // so change the list.
    std::vector<NetConnection*> others;
    for (NetConnectionBase* connection : GetConnections())
        if (connection->GetRecipientID() != m_currentServer) others.push_back(static_cast<NetConnection*>(connection));
    for (NetConnection* connection : others) CloseConnection(*connection, NetResult{kNetClosedByClient, 0});
    // With the server still connected, only the memory of the last switch is dropped, so a new
    // switch may start from any number. Without it the server id goes back to 0, which also posts
    // the change.
    if (FindConnection(m_currentServer) != nullptr)
        m_switchSeen = false;
    else
        SetCurrentServer(0);
}

// --- Logon run ---------------------------------------------------------------------------

void LogonParticipant::Enter(std::uint32_t contextId)
{
    // Entering the participant's state starts the connect attempts; the context's end comes back
    // through OnContextEnding to FinishLogon.
    m_endpoint.BeginConnecting(contextId);
}

void LogonParticipant::OnContextEnding(std::uint32_t contextId, std::int32_t /*status*/)
{
    m_endpoint.FinishLogon(contextId);
}

void ClientNet::ReleaseLogonMachine()
{
    // The run is cleared before the contexts are ended. FinishLogon, called back for an ending
    // context, then finds no matching run and posts nothing.
    m_currentRun = 0;
    m_runActive = false;
    m_connecting = false;
    if (m_logonMachine) {
        // The machine was given a plain pointer to the participant, so the handler is taken out
        // and the machine destroyed before the participant is.
        m_logonMachine->EndAllContexts();
        if (m_participant) m_logonMachine->RemoveStateHandler(LogonParticipant::kStateId);
    }
    m_logonMachine.reset();
    m_participant.reset();
}

void ClientNet::StartLogonRun()
{
    if (!m_logonMachine) {
        m_logonMachine = std::make_unique<CAsyncStateMachine>();
        m_participant = std::make_unique<LogonParticipant>(*this);
        m_logonMachine->AddStateHandler(m_participant.get());
        static const char* const kNames[4] = {"RecipientID", "ServerAddr", "NetAuthenticator", "FailureReason"};
        // The slot numbers are looked up once and kept in the order of kNames: index 0 is the
        // recipient, 1 the server address and 3 the failure code wherever m_valueIndices is used.
        for (int i = 0; i < 4; ++i) m_valueIndices[i] = m_logonMachine->GetSlotIndex(RefString::FromCString(kNames[i]));
        m_logonMachine->SetClock(GetClock());
    }
    if (m_currentRun != 0) m_logonMachine->EndContextIfPresent(m_currentRun);
    std::uint32_t run = 0;
    m_logonMachine->CreateContext(run);
    if (run == 0) return;
    // Publish the run's values; the authenticator stays with the endpoint (never a value
    // that could be logged).
    m_currentRun = run;
    m_runActive = true;
    m_failureReason = NetResult{};
    m_logonMachine->SetContextValue(run, m_valueIndices[0], 0xFFFF);
    m_logonMachine->SetContextValue(run, m_valueIndices[1], m_serverAddress.address);
    m_logonMachine->SetContextValue(run, m_valueIndices[3], 0);
    PostEvent(new (std::nothrow) NetRecord(kNetRecordLogonStarted));
    // Started last: entering the state leads to BeginConnecting, which ignores a run that is not
    // yet in m_currentRun.
    m_logonMachine->StartContext(run, LogonParticipant::kStateId);
}

void ClientNet::BeginConnecting(std::uint32_t run)
{
    if (run != m_currentRun) return;
    // With no attempts counted, the ConnectTick below sends at once instead of waiting an
    // interval.
    m_attempts = 0;
    m_lastAttemptTime = 0.0;
    m_connecting = true;
    ConnectTick();
}

// Drives the logon while m_connecting is set. Until a server answers, it sends one request per
// interval and gives up with a timeout after kMaxConnectAttempts. Once a response has set the
// current server it sends nothing more and only watches that connection: if it is gone or past
// kReliable the run fails. Success is reported by PacketReceived, not here.
void ClientNet::ConnectTick()
{
    if (!m_connecting) return;
    if (m_currentServer != 0) {
        NetConnection* connection = FindClientConnection(m_currentServer);
        if (connection == nullptr || connection->GetState() > NetConnection::kReliable) FinishConnecting(NetResult{kNetNotConnected, 0});
        return;
    }
    const double now = Now();
    if (m_attempts > 0 && now - m_lastAttemptTime < kConnectInterval) return;
    // Tested after the interval, so the last request also gets its full time to be answered.
    if (m_attempts >= kMaxConnectAttempts) {
        FinishConnecting(NetResult{kNetTimedOut, 0});
        return;
    }
    m_lastAttemptTime = now;
    ++m_attempts;
    bool sent = false;
    if (m_authenticator != nullptr) {
        MemoryArchive archive;
        archive.InitForWrite();
        m_authenticator->Serialize(archive);
        if (!archive.IsInError()) {
            auto* request = new ConnectRequestHeader();
            request->version = m_versionText;
            request->authenticator = archive.GetWrittenSlice();
            if (request->Encode()) sent = SendOptionalHeader(request, m_serverAddress, nullptr);
            request->Release();
        }
    }
    // A first request that cannot be sent ends the run at once. Later send failures are treated
    // like lost packets: they use up an attempt, and progress is still posted.
    if (sent || m_attempts > 1) PostStatus(1, m_attempts, kMaxConnectAttempts);
    if (!sent && m_attempts == 1) FinishConnecting(NetResult{kNetNotConnected, 0});
}

void ClientNet::FinishConnecting(NetResult reason)
{
    if (!m_runActive || !m_logonMachine) return;
    const std::uint32_t run = m_currentRun;
    // The reason is stored before the run is moved on, because FinishLogon reads it when the
    // context ends and posts the final status from it.
    m_failureReason = reason;
    // The run's named value holds the code; the endpoint keeps both words.
    m_logonMachine->SetContextValue(run, m_valueIndices[3], reason.code);
    m_logonMachine->SetContextValue(run, m_valueIndices[0], m_currentServer);
    m_connecting = false;
    if (reason.Succeeded()) {
        // Past the participant's state: the run finishes.
        m_logonMachine->SetState(run, kAsyncNextState);
        return;
    }
    // Without a current server there is no connection whose address could be reported, so the
    // event names the address the requests went to.
    if (m_currentServer == 0)
        PostReasonEvent(kNetRecordFailed, 0, NetResult{kNetNotConnected, 0}, 1, FormatSocketAddress(m_serverAddress, true));
    m_logonMachine->EndAndReleaseContext(run, 3);
}

void ClientNet::FinishLogon(std::uint32_t run)
{
    if (run != m_currentRun || !m_runActive) return;
    NetResult reason = m_failureReason;
    if (m_logonMachine) {
        // The run's slot can hold only a code. A code there that is not 0 and differs from the
        // endpoint's reason takes precedence and gets category 0.
        const auto stored = static_cast<std::uint32_t>(m_logonMachine->GetContextValue(run, m_valueIndices[3]));
        if (stored != 0 && stored != reason.code) reason = NetResult{stored, 0};
    }
    // Cleared before the status is posted; a second call for the same run then returns at the top,
    // so the outcome is reported once.
    m_runActive = false;
    m_currentRun = 0;
    m_connecting = false;
    if (reason.Succeeded())
        PostStatus(3, platform::NetworkToHost32(m_serverAddress.address), platform::NetworkToHost16(m_serverAddress.port));
    else
        PostReasonStatus(5, reason);
}

// --- Sending and delivery ----------------------------------------------------------------

bool ClientNet::SendMessage(WireMessage* message)
{
    m_workFlag = true;
    if (message == nullptr) return false;
    std::uint16_t recipient = message->recipient;
    // These three recipient words all stand for the current server. 0xFFFE below means every
    // connection, 0xFFFC takes the id from the message's address, and another value is the
    // connection id itself.
    if (recipient == 0xFFF9 || recipient == 0xFFFA || recipient == 0xFFFB) recipient = m_currentServer;
    if (message->descriptor.kind == 2) message->descriptor.channelWord = m_acceptEpoch;
    if (recipient == 0xFFFE) {
        bool any = false;
        // QueueMessage stands to the left of the ||, so each connection is offered the message
        // even after one has accepted it. The result is true if at least one did.
        for (NetConnectionBase* connection : GetConnections())
            any = static_cast<NetConnection*>(connection)->QueueMessage(message) || any;
        return any;
    }
    if (recipient == 0xFFFC) {
        // The top byte of the address must be 7 and its low 16 bits are the connection id:
        // 0x0700000000000012 goes to connection 0x12.
        const std::uint32_t high = static_cast<std::uint32_t>(message->address >> 32);
        if ((high >> 24) != 7) return false;
        recipient = static_cast<std::uint16_t>(message->address);
    }
    NetConnection* connection = FindClientConnection(recipient);
    return connection != nullptr && connection->QueueMessage(message);
}

bool ClientNet::DeliverToMain(WireMessage* message)
{
    if (message == nullptr) return false;
    // An address with 7 in its top byte names a connection, so the message is sent on instead of
    // going to the main side. Recipient 0xFFFC makes SendMessage read the id from that address.
    if ((static_cast<std::uint32_t>(message->address >> 32) >> 24) == 7) {
        message->recipient = 0xFFFC;
        return SendMessage(message);
    }
    if (m_events == nullptr) return false;
    if (message->trace) message->trace->Stamp(TraceList::kHopToEventQueue);
    auto* item = new (std::nothrow) NetMessageItem(message);
    if (item == nullptr) return false;
    m_events->Push(item);
    m_workFlag = true;
    return true;
}

bool ClientNet::DeliverReassembled(WireMessage* message)
{
    // Looked up by id, since the connection may have gone while the pieces were being collected.
    NetConnection* connection = FindClientConnection(message->recipient);
    return connection != nullptr && connection->DeliverMessage(message);
}

void ClientNet::CloseConnection(NetConnection& connection, NetResult reason)
{
    // Below kReliable the connection is deleted here, so the caller must not use its reference
    // afterwards. A reliable one keeps the reason and moves to kClosing, and one already closing
    // is left alone so that its first reason stands.
    const std::uint32_t state = connection.GetState();
    if (state < NetConnection::kReliable) {
        RemoveConnection(connection.GetRecipientID(), reason);
    } else if (state == NetConnection::kReliable) {
        connection.closeReason[0] = reason.code;
        connection.closeReason[1] = reason.category;
        connection.SetState(NetConnection::kClosing);
    }
}

void ClientNet::RemoveConnection(std::uint16_t recipient, NetResult reason)
{
    NetConnection* connection = FindClientConnection(recipient);
    if (connection != nullptr) {
        // The state and the peer address are read for these events before the connection is
        // deleted. The byte is 1 when the removed connection was the current server's.
        PostReasonEvent(kNetRecordPeerClosed, recipient, reason, recipient == m_currentServer ? 1 : 0);
        if (connection->GetState() < NetConnection::kReliable)
            PostReasonEvent(kNetRecordFailed, recipient, reason, m_runActive ? 1 : 0,
                            FormatSocketAddress(connection->GetPeerAddress(), true));
        DeleteConnection(recipient);
    }
    // The current server id is deliberately left as it is: during a logon, ConnectTick finds the
    // id without a connection and fails the run.
    if (recipient == m_currentServer && recipient != 0 && !m_disconnecting)
        PostReasonEvent(kNetRecordServerLost, recipient, reason, 0);
    if (GetConnections().empty()) {
        PostReasonStatus(7, reason);
    }
}

void ClientNet::SetCurrentServer(std::uint16_t recipient)
{
    // Naming the same server again posts no event, so callers need not compare first.
    if (recipient == m_currentServer) return;
    auto* record = new (std::nothrow) NetRecord(kNetRecordServerChanged);
    if (record != nullptr) {
        record->recipient = recipient;
        PostEvent(record);
    }
    m_currentServer = recipient;
}

void ClientNet::AddToCounter(std::uint32_t id, std::int64_t amount)
{
    // Counted twice: in the sample being collected for the next statistics record and in the
    // manager's own counters.
    m_sample.AddStatistic(id, amount);
    NetManager::AddToCounter(id, amount);
}

// --- Receiving ---------------------------------------------------------------------------

bool ClientNet::AcceptPacket(NetReceiveRecord& record)
{
    const PacketHeader& header = record.header;
    if (header.recipientId >= 256) return false;
    NetConnection* connection = FindClientConnection(header.recipientId);
    if (connection == nullptr) {
        // Without a connection only a packet that arrived connectionless (two leading zero
        // bytes) is accepted; the manager then admits only connectionless headers.
        return record.GetPacketBytes() == record.GetBuffer() + 2;
    }
    if (!(record.sender == connection->GetPeerAddress())) return false;
    // Instances are compared with wrap-around at 16 bits. An older one is refused, and a newer one
    // passes only with a connect response, which lets HandleConnectResponse replace the
    // connection.
    if (netwire::IsAfter16(connection->GetInstance(), header.instance)) return false;
    if (header.instance != connection->GetInstance() && (header.flags & kHeaderConnectResponse) == 0) return false;
    return header.payloadSize <= kMaxDatagramSize;
}

// Only reads the connection: a packet's sequence number may move the window and the missing
// set only once its checksum has held, or any datagram that merely names the right recipient
// and instance could fill the missing set and shut the connection to every later packet. The
// keyed step depends only on the seed and the number, so the checksum can be unkeyed here.
bool ClientNet::SequenceCheck(NetReceiveRecord& record, const NetConnection& connection, SequencePlace& place)
{
    const PacketHeader& header = record.header;
    const std::uint32_t sequence = header.sequence;
    const bool sequenced = (header.flags & kPacketFlagSequenced) != 0;
    place = SequencePlace{};
    place.ahead = netwire::IsAfter32(sequence, connection.highestReceived);
    // Moving ahead records each skipped number as missing, so both the size of one jump and the
    // size of the set are bounded here. A packet over either bound is counted as bad before it
    // costs any work.
    if ((place.ahead && sequence - connection.highestReceived > 32767) || connection.missing.Count() >= 40001) {
        AddToCounter(kAddBadPacket, 1);
        return false;
    }
    // An unsequenced packet does not use up its number, so it needs neither the duplicate test nor
    // the keyed step.
    if (!sequenced) return true;
    std::uint32_t stamp = 0;
    if (!place.ahead) {
        if (!connection.missing.Find(sequence, &stamp)) return false; // a duplicate
        place.fromMissing = true;
    }
    const CodecState* codec = connection.GetReceiveCodec();
    if (codec == nullptr) return false;
    // Has to run before ReceivePacket tests the checksum. A late packet uses the stamp saved when
    // its number was noted as missing; one that is ahead has no saved stamp and passes null.
    codec->KeyedStep(sequence, record.wireChecksum, place.fromMissing ? &stamp : nullptr);
    return true;
}

void ClientNet::AdvanceSequenceWindow(const NetReceiveRecord& record, NetConnection& connection, const SequencePlace& place)
{
    const PacketHeader& header = record.header;
    const std::uint32_t sequence = header.sequence;
    const bool sequenced = (header.flags & kPacketFlagSequenced) != 0;
    if (place.fromMissing) {
        connection.missing.Erase(sequence);
        // A number that arrives without the retransmission flag was only late, so the count made
        // when it went missing is taken back.
        if ((header.flags & kPacketFlagRetransmission) != 0)
            AddToCounter(kAddRetransmitsReceived, 1);
        else
            AddToCounter(kAddNewlyNaked, -1);
    } else if (place.ahead) {
        const CodecState* codec = connection.GetReceiveCodec();
        std::uint32_t added = 0;
        // From highest 10, a sequenced packet 13 makes 11 and 12 missing. An unsequenced one makes
        // 13 missing too, because the packet that owns that number has not been seen. The count
        // may wrap, and 0 is skipped because no sequenced packet carries it. SequenceCheck has
        // limited the loop to 32767 steps.
        for (std::uint32_t n = connection.highestReceived + 1;; ++n) {
            if (n == sequence && sequenced) break;
            if (n != 0 && codec != nullptr && connection.missing.Insert(n, codec->Stamp(n))) ++added;
            if (n == sequence) break;
        }
        if (added != 0) AddToCounter(kAddNewlyNaked, added);
        connection.highestReceived = sequence;
    }
}

// Takes one complete datagram through acceptance, sequence check, checksum, window update,
// headers, fragments and finally the connection's change of state. The order matters: up to the
// checksum the connection is only read, and only a packet whose headers and fragments were all
// handled may make it reliable.
void ClientNet::PacketReceived(NetReceiveRecord& record)
{
    m_workFlag = true;
    AddToCounter(kAddPacketRead, 1);
    if (!AcceptPacket(record)) {
        AddToCounter(kAddBadPacket, 1);
        return;
    }
    const PacketHeader header = record.header;
    NetConnection* connection = FindClientConnection(header.recipientId);
    record.connection = connection;
    const bool sequenced = (header.flags & kPacketFlagSequenced) != 0;
    if (header.sequence == 0 && sequenced) {
        AddToCounter(kAddBadPacket, 1);
        return;
    }
    SequencePlace place;
    const bool windowed = header.sequence != 0 && connection != nullptr;
    if (windowed) {
        if (!SequenceCheck(record, *connection, place)) return;
    } else if (header.sequence != 0 && sequenced) {
        // Without a connection there is no receive codec to undo the keyed checksum, so a
        // sequenced packet cannot be checked.
        AddToCounter(kAddBadPacket, 1);
        return;
    }
    // A packet that fails here has changed nothing: a missing number stays missing and a
    // number ahead becomes missing with the next packet that passes, so it is asked for again.
    if (!ReceivePacket(record)) return;
    if (windowed) AdvanceSequenceWindow(record, *connection, place);
    bool ok = true;
    if (connection != nullptr) {
        // Echoed for the first flow word and then only for newer ones, so a late packet does not
        // bring back an old word.
        if (connection->flowWordSeen == 0 || netwire::IsAfter16(header.flowWord, connection->flowWordSeen))
            EchoFlowWord(record, *connection);
        connection->bytesReceived += header.payloadSize + 20u;
        connection->flowBytes += header.payloadSize + 20u;
    }
    // A header that fails does not stop those after it; it only keeps the packet from reaching the
    // state change at the end.
    for (std::uint32_t i = 0; i < record.GetHeaderCount(); ++i)
        if (!HandleHeader(*record.GetHeader(i), record)) ok = false;
    // Looked up again because a header may have removed or replaced the connection, as
    // HandleConnectResponse does. The earlier pointer must not be used past this point.
    connection = FindClientConnection(header.recipientId);
    if (connection == nullptr) return;
    connection->lastReceiveTime = Now();
    if (record.GetFragmentCount() != 0 && !connection->ReceiveFragments(record)) ok = false;
    if (!ok) return;

    // The first ordinary packet after the connect response makes the connection reliable. The
    // response itself is excluded, since handling it is what put the connection into kAnswered.
    if (connection->GetState() == NetConnection::kAnswered && (header.flags & kHeaderConnectResponse) == 0) {
        connection->SetState(NetConnection::kReliable);
        if (connection->GetFlow().GetPeerAddress().address == 0)
            connection->GetFlow().SetPeerAddress(connection->GetPeerAddress());
        connection->cookie = 0;
        // During a logon this completes the run; otherwise it is a further connection, and only
        // its address is posted.
        if (m_connecting) {
            FinishConnecting(NetResult{});
        } else {
            PostStatus(4, platform::NetworkToHost32(record.sender.address), platform::NetworkToHost16(record.sender.port));
        }
    } else if (connection->GetState() == NetConnection::kReliable) {
        // An announcement for a live connection leaves a cookie on it. Traffic clears it again, so
        // a cookie still present after long silence tells ConnectionStep that the peer should be
        // probed.
        connection->cookie = 0;
    }
}

bool ClientNet::AcceptsConnectionlessFrom(const NetReceiveRecord& record) const
{
    // A probed server answers before it has a connection here, so its address has to be admitted
    // as well.
    if (NetManager::AcceptsConnectionlessFrom(record)) return true;
    for (const Probe& probe : m_probes)
        if (record.sender == probe.address) return true;
    return false;
}

bool ClientNet::IsTrustedControlSender(const NetReceiveRecord& record) const
{
    // Matches the sender against the server address, the probed addresses and the peer of the
    // connection the packet names. HandleHeader asks this before it lets a header move the server
    // address, open a connection or end the logon.
    if (record.sender == m_serverAddress) return true;
    for (const Probe& probe : m_probes)
        if (record.sender == probe.address) return true;
    const NetConnection* connection = FindClientConnection(record.header.recipientId);
    return connection != nullptr && record.sender == connection->GetPeerAddress();
}

bool ClientNet::HandleHeader(OptionalHeader& header, NetReceiveRecord& record)
{
    // The manager sees each header first, but its result counts only for flags that have no case
    // below.
    const bool base = NetManager::HandleHeader(header, record);
    switch (header.GetFlag()) {
    case kHeaderServerSwitch: HandleServerSwitch(static_cast<ServerSwitchHeader&>(header), record); return true;
    case kHeaderServerAddress:
        if (!IsTrustedControlSender(record)) {
            AddToCounter(kAddBadPacket, 1);
            return false;
        }
        m_serverAddress = static_cast<ServerAddressHeader&>(header).GetAddress();
        // The connectionless peer has to follow the server address, as it does in Connect, or
        // replies from the new address would be matched against the old one.
        SetConnectionlessPeer(m_serverAddress);
        return true;
    case kHeaderAnnouncement: HandleAnnouncement(static_cast<AnnouncementHeader&>(header)); return true;
    case kHeaderConnectResponse:
        if (!IsTrustedControlSender(record)) {
            AddToCounter(kAddBadPacket, 1);
            return false;
        }
        HandleConnectResponse(static_cast<ConnectResponseHeader&>(header), record);
        return true;
    case kHeaderWordPair100000: {
        if (!IsTrustedControlSender(record)) {
            AddToCounter(kAddBadPacket, 1);
            return false;
        }
        const auto& notice = static_cast<WordPairHeader&>(header);
        const NetResult reason{notice.GetWord(0), notice.GetWord(1)};
        // While a logon runs the notice ends it with the given reason; afterwards the same notice
        // is reported as a lost server.
        if (m_runActive)
            FinishConnecting(reason);
        else
            PostReasonEvent(kNetRecordServerLost, record.header.recipientId, reason, 0);
        return true;
    }
    case kHeaderCloseRequest: {
        const auto& close = static_cast<CloseRequestHeader&>(header);
        // A close request with both words 0 carries no reason, so no status is posted for it.
        if ((close.GetWord(0) != 0 || close.GetWord(1) != 0) && record.header.recipientId == m_currentServer) {
            PostReasonStatus(6, NetResult{close.GetWord(0), close.GetWord(1)});
        }
        return true;
    }
    case kHeaderEchoAnswer:
        if (record.header.recipientId == m_currentServer && record.connection != nullptr)
            m_stats.roundTrip.Add(static_cast<NetConnection*>(record.connection)->GetRoundTrip());
        return true;
    case kHeaderFlowBytes: return true;
    default: return base;
    }
}

bool ClientNet::HandleSequenceList(OptionalHeader& header, NetReceiveRecord& record)
{
    NetConnection* connection = FindClientConnection(record.header.recipientId);
    if (connection == nullptr) return true;
    const auto& list = static_cast<const SequenceNumberListHeader&>(header);
    std::uint32_t removed = 0;
    // Listed numbers stop being missing although no packet with them has arrived. Each is looked
    // up first, so that only numbers that really were missing are counted.
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        if (connection->missing.Find(list.GetNumbers()[i])) {
            connection->missing.Erase(list.GetNumbers()[i]);
            ++removed;
        }
    if (removed != 0) AddToCounter(kAddRetransmitsReceived, removed);
    return true;
}

void ClientNet::HandleServerSwitch(const ServerSwitchHeader& header, NetReceiveRecord& record)
{
    const std::uint32_t sequence = header.GetWord();
    // The comparison wraps at 32 bits. A repeated or older notice is ignored, so a delayed
    // datagram cannot switch back to a previous server.
    if (m_switchSeen && !netwire::IsAfter32(sequence, m_switchSequence)) return;
    m_switchSeen = true;
    m_switchSequence = sequence;
    SetCurrentServer(record.header.recipientId);
}

bool ClientNet::SyncTime(OptionalHeader& header, NetReceiveRecord& record)
{
    const auto& sync = static_cast<const TimeSyncHeader&>(header);
    if (header.GetPayloadLength() < 8) return true;
    const std::uint8_t* p = header.GetPayload();
    // The eight bytes are the bit pattern of a double, high word first; memcpy turns them into a
    // value without breaking aliasing rules.
    const std::uint64_t bits = (std::uint64_t{netwire::LoadBE32(p)} << 32) | netwire::LoadBE32(p + 4);
    double serverTime = 0.0;
    std::memcpy(&serverTime, &bits, 8);
    // Only a clock value is taken: not finite (every clock would turn into NaN), negative, or
    // beyond what the clock's milliseconds hold in 64 bits is ignored.
    if (!std::isfinite(serverTime) || serverTime < 0.0 || serverTime >= client_net_detail::kMaxServerTimeSeconds) {
        LogPrintfChannel(kLogLevelWarning, kNetLogChannelA, "ClientNet: ignored a time sync with server time %g\n",
                         serverTime);
        return true;
    }
    const double local = sync.GetArrivalTime();
    Clock* clock = GetClock();
    if (clock == nullptr) return true;
    // Adds the time since arrival to the server time: clock 100.5, arrival 100.0 and server time
    // 500.0 give 500.5. The posted record carries both times so that its receiver can make the
    // same correction on its own clock.
    clock->SetTime(clock->GetTime() - local + serverTime, false);
    auto* record5 = new (std::nothrow) NetRecord(kNetRecordTimeSync);
    if (record5 != nullptr) {
        record5->times[0] = serverTime;
        record5->times[1] = local;
        PostEvent(record5);
    }
    const double corrected = clock->GetTime();
    const double freeRunning = clock->GetTimerTime();
    // Drift is reported only when it lasts. The first sync on which the free-running timer leads
    // by more than 60 seconds notes the timer value, and a notice goes out once the lead still
    // holds over 60 seconds later: noted at 1000, reported from a sync after 1060. A sync without
    // that lead clears the note, and a value near 0 means none is set.
    if (!(freeRunning - corrected > 60.0)) {
        m_driftNoted = 0.0;
    } else if (std::fabs(m_driftNoted) < 0.0002) {
        m_driftNoted = freeRunning;
    } else if (freeRunning - m_driftNoted > 60.0) {
        if (NetConnection* connection = FindClientConnection(record.header.recipientId)) {
            auto* notice = new WordPairHeader(kHeaderWordPair100000, kNetClockDrift, 0);
            if (notice->Encode()) connection->QueueHeader(notice);
            notice->Release();
        }
    }
    return true;
}

// --- Connections and probes --------------------------------------------------------------

DictionaryCompressor* ClientNet::FindCodec(const DatStampBytes& id) const
{
    const auto it = m_codecs.find(client_net_detail::StampKey(id));
    return it != m_codecs.end() ? it->second : nullptr;
}

DictionaryCompressor* ClientNet::FindLocalEncoder() const
{
    DatStampBytes id;
    // Word 1 holds two fields, the low half first: 0x56781234 gives b 0x1234 and c 0x5678. Words 2
    // and 3 are the low and high halves of d.
    id.a = m_localIdentity[0];
    id.b = static_cast<std::uint16_t>(m_localIdentity[1]);
    id.c = static_cast<std::uint16_t>(m_localIdentity[1] >> 16);
    id.d = m_localIdentity[2] | (std::uint64_t{m_localIdentity[3]} << 32);
    return FindCodec(id);
}

// Builds the connection from a server's answer. A repeat of the same instance or an older one is
// ignored, while a newer one removes the old connection and starts afresh. The new connection gets
// its seeds, decoder and cookie before it enters kAnswered and the announcement answer goes out.
void ClientNet::HandleConnectResponse(const ConnectResponseHeader& header, NetReceiveRecord& record)
{
    const std::uint16_t recipient = record.header.recipientId;
    const std::uint16_t instance = record.header.instance;
    NetConnection* connection = FindClientConnection(recipient);
    if (connection != nullptr && connection->GetState() >= NetConnection::kAnswered) {
        if (instance == connection->GetInstance()) return;
        if (!netwire::IsAfter16(instance, connection->GetInstance())) return;
        RemoveConnection(recipient, NetResult{kNetTimedOut, 0});
        connection = nullptr;
    }
    if (connection != nullptr) {
        // An announced connection is replaced by one with the responder's address and instance.
        DeleteConnection(recipient);
        connection = nullptr;
    }
    auto* created = new (std::nothrow)
        NetConnection(*this, recipient, record.sender, instance, m_keyExchange, FindLocalEncoder());
    if (created == nullptr) return;
    created->remoteTag = static_cast<std::uint16_t>(header.tag);
    created->flowWordSeen = record.header.flowWord;
    if (!AddConnection(created)) return;
    connection = created;
    connection->Accept(header.seedA, header.seedB);
    // The first server to respond becomes the current one; a later response leaves that choice
    // alone.
    if (m_currentServer == 0) SetCurrentServer(recipient);
    // The server has answered, so its probe ends. The last entry is moved into the free place,
    // since the order of probes does not matter.
    for (std::size_t i = 0; i < m_probes.size(); ++i)
        if (m_probes[i].recipient == recipient) {
            m_probes[i] = m_probes.back();
            m_probes.pop_back();
            break;
        }
    if (!client_net_detail::IsZeroStamp(header.codecId)) {
        DictionaryCompressor* decoder = FindCodec(header.codecId);
        // A codec id that is not zero names the dictionary needed to read this peer. Without it
        // the connection is closed, and the return has to follow because closing may delete it.
        if (decoder == nullptr) {
            CloseConnection(*connection, NetResult{kNetUnknownCodec, 0});
            return;
        }
        connection->SetDecoder(decoder);
    }
    // Set before SendAnnouncement, which copies it into the answer.
    connection->cookie = header.cookie;
    connection->SetState(NetConnection::kAnswered);
    SendAnnouncement(*connection);
}

void ClientNet::SendAnnouncement(NetConnection& connection)
{
    const double now = Now();
    // Stamped whether or not the send succeeds, so a failed one is tried again a third of a second
    // later and not on every step.
    connection.lastAnnouncementTime = now;
    auto* answer = new AnnounceAnswerHeader();
    answer->cookie = connection.cookie;
    if (DictionaryCompressor* encoder = connection.GetEncoderCompressor())
        answer->codecId = client_net_detail::StampOfGuid(*encoder->GetDictionaryId());
    answer->localValue = m_localValue;
    bool sent = false;
    if (answer->Encode()) sent = SendOptionalHeader(answer, connection.GetPeerAddress(), &connection);
    answer->Release();
    if (sent) {
        // Clamped before converting: the clock follows the server, so the span is not ours to trust.
        const double thirds = std::clamp((now - connection.stateTime) * 3.0, 0.0, 4294967294.0);
        // Counts thirds of a second since the state began, starting at 1: after 1.0 second the
        // value is 4. The upper clamp leaves room for the added 1 in 32 bits.
        PostStatus(2, 1 + static_cast<std::uint32_t>(std::isnan(thirds) ? 0.0 : thirds), 0);
    }
}

void ClientNet::HandleAnnouncement(const AnnouncementHeader& header)
{
    // An announcement with bit 1 counts only during the announcement phase. Bit 4 makes the
    // connection right away; without it an unknown recipient is probed first.
    if (!m_announcementPhase && (header.flags & 1) != 0) return;
    NetConnection* connection = FindClientConnection(header.recipient);
    if ((header.flags & 4) != 0 && connection == nullptr) {
        auto* created = new (std::nothrow)
            NetConnection(*this, header.recipient, header.address, 0, m_keyExchange, FindLocalEncoder());
        if (created != nullptr && AddConnection(created)) connection = created;
        if ((header.flags & 1) != 0) SetCurrentServer(header.recipient);
    }
    if (connection != nullptr) {
        // A live connection only takes the new cookie. One that is closing or closed is removed,
        // and a probe starts in its place.
        if (connection->GetState() < NetConnection::kClosing) {
            connection->cookie = header.cookie;
            return;
        }
        RemoveConnection(header.recipient, NetResult{kNetTimedOut, 0});
    }
    // One probe per recipient, so repeated announcements neither add traffic nor reset its count
    // of tries.
    for (const Probe& probe : m_probes)
        if (probe.recipient == header.recipient) return;
    Probe probe;
    probe.recipient = header.recipient;
    probe.address = header.address;
    probe.cookie = header.cookie;
    m_probes.push_back(probe);
    ProbeTick();
}

void ClientNet::ProbeTick()
{
    const double now = Now();
    // Walked from the end, so the entry moved into a freed place has already been visited in this
    // round.
    for (std::size_t i = m_probes.size(); i-- > 0;) {
        Probe& probe = m_probes[i];
        if (probe.nextTime > now) continue;
        // 840 tries a third of a second apart give a server about 280 seconds to answer.
        if (probe.tries < 840) {
            ++probe.tries;
            probe.nextTime = now + 0.333333333;
            auto* word = new Word64Header(probe.cookie);
            if (word->Encode()) SendOptionalHeader(word, probe.address, nullptr);
            word->Release();
        } else {
            auto* status = new (std::nothrow) NetRecord(kNetRecordStatus);
            if (status != nullptr) {
                status->values[0] = 6;
                status->values[1] = 6;
                status->values[2] = kNetTimedOut;
                PostEvent(status);
            }
            // Posted before the entry is overwritten below, because probe refers to that place in
            // the list.
            PostReasonEvent(kNetRecordFailed, probe.recipient, NetResult{kNetTimedOut, 0}, 0, FormatSocketAddress(probe.address, true));
            m_probes[i] = m_probes.back();
            m_probes.pop_back();
        }
    }
}

void ClientNet::Housekeeping()
{
    ProbeTick();
    // The walk resumes after the connection visited last, so a slow iteration does not
    // starve the connections at the end of the list.
    std::vector<std::uint16_t> recipients;
    for (NetConnectionBase* connection : GetConnections()) recipients.push_back(connection->GetRecipientID());
    const std::size_t n = recipients.size();
    std::size_t first = 0;
    // If the last visited connection is gone, the walk starts at the front. With ids 3, 5, 8 and 5
    // visited last, the order is 8, 3, 5.
    for (std::size_t i = 0; i < n; ++i)
        if (recipients[i] == m_lastVisited) first = (i + 1) % n;
    const std::uint32_t start = platform::GetTickCount();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t recipient = recipients[(first + k) % n];
        m_lastVisited = recipient;
        if (NetConnection* connection = FindClientConnection(recipient)) ConnectionStep(*connection);
        // Tested after the step, so each round serves at least one connection even when the budget
        // is already spent.
        if (platform::GetTickCount() - start >= GetTimeBudget()) break;
    }
}

void ClientNet::SampleStatistics(NetConnection& connection, double now)
{
    if (now - connection.lastStatisticsTime < 2.0) return;
    connection.lastStatisticsTime = now;
    // The first limit is per connection, this one is for the shared statistics, so a change of
    // server cannot add two samples within a second.
    if (m_stats.lastSampleTime != 0.0 && now - m_stats.lastSampleTime < 1.0) return;
    // The first sample has no earlier time to measure its span from, so it is added to the
    // statistics but not posted.
    const bool hadSample = m_stats.lastSampleTime != 0.0;
    m_sample.roundTrip = connection.GetRoundTrip();
    m_sample.sinceLastReceive = static_cast<float>(now - connection.lastReceiveTime);
    m_sample.secondsCovered = static_cast<float>(now - m_stats.lastSampleTime);
    m_stats.AddSample(m_sample, now);
    if (hadSample) {
        auto* record = new (std::nothrow) NetRecord(kNetRecordStatistics);
        if (record != nullptr) {
            record->stats = m_stats;
            PostEvent(record);
        }
    }
    // Starts the next interval from zero; AddToCounter fills it from here on.
    m_sample = StatsSample();
}

// Runs the timed duties of one connection: repeating the announcement answer, sampling the
// server's statistics, the connection's own tick and the limits on silence. It may delete the
// connection, so the caller must not use it afterwards.
void ClientNet::ConnectionStep(NetConnection& connection)
{
    const double now = Now();
    const std::uint32_t state = connection.GetState();
    const std::uint16_t recipient = connection.GetRecipientID();
    if (state == NetConnection::kAnswered) {
        if (now - connection.lastAnnouncementTime > 0.333333333) SendAnnouncement(connection);
    } else if (state >= NetConnection::kReliable) {
        if (recipient == m_currentServer) SampleStatistics(connection, now);
        connection.Tick();
        // A closed connection stays for 20 seconds and is then removed with the reason stored when
        // it began to close. The reference is invalid after that, hence the return.
        if (connection.GetState() == NetConnection::kClosed && now - connection.stateTime > 20.0) {
            RemoveConnection(recipient, NetResult{connection.closeReason[0], connection.closeReason[1]});
            return;
        }
    }
    // If this loop itself stood still for 60 seconds or more, the silence says nothing about the
    // peer, and no connection is timed out in this round.
    if (now - m_lastStepTime < 60.0) {
        const double silent = now - connection.lastReceiveTime;
        if (silent > 60.0 && connection.GetState() < NetConnection::kClosing) {
            if (connection.GetState() == NetConnection::kReliable && connection.cookie != 0 && !m_disconnecting) {
                connection.closeReason[0] = kNetTimedOut;
                connection.closeReason[1] = 0;
                // Moved to kClosing first, because HandleAnnouncement replaces a connection with a
                // probe only from that state on. That call may delete the connection, so nothing
                // may touch it afterwards.
                connection.SetState(NetConnection::kClosing);
                AnnouncementHeader probe;
                probe.cookie = connection.cookie;
                probe.address = connection.GetPeerAddress();
                probe.recipient = recipient;
                probe.flags = 1;
                HandleAnnouncement(probe);
            } else if (silent > 140.0) {
                RemoveConnection(recipient, NetResult{kNetTimedOut, 0});
            }
        }
    }
}
