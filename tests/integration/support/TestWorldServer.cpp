#include "integration/support/TestWorldServer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/crypto/TestRsaKeys.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/PlayerMoveReport.h"
#include "integration/support/ClientProcess.h"
#include "net/client/KeyExchangeContext.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/NetMessage.h"
#include "net/message/WireMessage.h"
#include "net/packet/StandardHeaders.h"
#include "net/support/LoopbackTestPeer.h"

namespace testsupport {

namespace {

// What the server answers a logon with; the client takes whatever the server gives.
constexpr std::uint16_t kRecipient = 5;
constexpr std::uint16_t kInstance = 3;
constexpr std::uint32_t kSeedA = 0x11223344;
constexpr std::uint32_t kSeedB = 0x55667788;
constexpr std::uint64_t kCookie = 0x0102030405060708ull;

constexpr auto kTick = std::chrono::milliseconds(5);

// A message in the form it travels in: compact, or full for one without a compact form
// (the routing data then says so).
std::vector<std::uint8_t> PackedBytes(NetMessage& message, bool& fullForm)
{
    BufferSlice packed;
    if (!PackForWire(message, packed, fullForm)) {
        // Sent empty, the message is lost to the client without a word: a scenario would wait
        // out its limit for what it was to bring.
        std::fprintf(stderr, "Test server: message 0x%08X did not pack; it goes empty\n",
                     static_cast<unsigned>(message.GetTypeId()));
        return {};
    }
    return std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
}

// The character id of an enter-world request (0 when the bytes do not read as one).
std::uint64_t ReadEntryRequest(const std::vector<std::uint8_t>& packed)
{
    auto* request = new Msg_006F();
    HRESULT status = S_OK;
    request->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(), true,
                           true);
    const std::uint64_t id = SUCCEEDED(status) ? request->id : 0;
    request->Release();
    return id;
}

// A move report of the client's (the movement snapshot message); false when the bytes do not
// read as one.
bool ReadMoveReport(const std::vector<std::uint8_t>& packed, PlayerMoveReportBlock& out)
{
    auto* report = new Msg_0024(std::make_unique<PlayerMoveReportBlock>());
    HRESULT status = S_OK;
    report->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(), true,
                          true);
    const bool read = SUCCEEDED(status) && report->snapshot != nullptr;
    if (read) out = static_cast<const PlayerMoveReportBlock&>(*report->snapshot);
    report->Release();
    return read;
}

// The server's verdict on the player's moves (the movement state message, 0xCC, in its compact
// form: the header byte, then the movement state record): the moves up to the sequence are
// acknowledged. This server does not simulate the player: it names physics mode
// kNoPhysicsMode (unless told to name the client's own) and the place it last put the player,
// and the client, whose player moves in a mode of its own, drops the acknowledged moves and
// keeps its own placement.
std::vector<std::uint8_t> PackMoveVerdict(std::uint32_t acknowledged, const Position& placement,
                                          std::uint8_t physicsMode)
{
    MovementStateRecord record;
    record.word = acknowledged;
    record.position = placement;
    record.byte = physicsMode;
    MemoryArchive archive;
    archive.InitForWrite();
    // The compact form, as the client reads it.
    archive.SetFlags(Archive::kFlagCompact);
    std::uint8_t header = 0;
    SerializeByteField(archive, header);
    SerializeMovementState(record, archive);
    if (archive.IsInError()) return {};
    const BufferSlice written = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

} // namespace

std::string TestWorldServer::GetPublicKeyText() const
{
    static const char kDigits[] = "0123456789abcdef";
    const BufferSlice& key = cryptotest::GetTestKeyPair().publicDer;
    std::string text;
    for (std::uint32_t i = 0; i < key.GetLength(); ++i) {
        text += kDigits[key.GetData()[i] >> 4];
        text += kDigits[key.GetData()[i] & 0xF];
    }
    return text;
}

std::string TestWorldServer::GetLogonAccount() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_logonAccount;
}

std::vector<std::string> TestWorldServer::GetLogonTickets() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_logonTickets;
}

std::string TestWorldServer::GetLogonVersion() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_logonVersion;
}

// True when the connect request's credentials may be answered: sealed for this server's key
// (or in clear where that is allowed) and readable.
bool TestWorldServer::ReadCredentials(const std::vector<std::uint8_t>& bytes)
{
    auto* context = new KeyExchangeContext();
    const bool keyed = context->AcceptPrivateKey(cryptotest::GetTestKeyPair().privateDer.Clone());
    auto* credentials = new NetAuthenticator();
    credentials->SetReaderContext(context);
    context->Release();
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    credentials->Serialize(archive);
    const bool read = keyed && !archive.IsInError();
    const bool sealed = read && (credentials->GetFlags() & NetAuthenticator::kFlagSealed) != 0;
    // The ticket travels as an archive string in the credentials' blob.
    std::string ticket;
    if (read && credentials->GetBlob().GetLength() != 0) {
        MemoryArchive blob;
        blob.InitForRead(credentials->GetBlob().Clone());
        RefString text;
        blob.SerializeString(text);
        if (!blob.IsInError() && text.CStr() != nullptr) ticket = text.CStr();
    }
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_logonAccount = read ? credentials->GetAccount().CStr() : "";
        m_logonTickets.push_back(ticket);
    }
    credentials->Release();
    m_logonSealed = sealed;
    return sealed || (read && m_allowUnsealed);
}

TestWorldServer::TestWorldServer() : m_peer(std::make_unique<LoopbackTestPeer>())
{
    // The entity messages travel only in their full form, which the factory knows once they are
    // registered: a message queued before anything else registered them packed as nothing (a
    // scenario passed or failed by which case its process ran before it).
    RegisterEntityRequestMessages();
}

TestWorldServer::~TestWorldServer()
{
    Stop();
}

bool TestWorldServer::IsOpen() const
{
    return m_peer != nullptr && m_peer->IsOpen();
}

std::uint16_t TestWorldServer::GetPort() const
{
    return m_peer != nullptr ? platform::NetworkToHost16(m_peer->GetAddress().port) : 0;
}

void TestWorldServer::Send(NetMessage* message, std::uint64_t destination)
{
    bool fullForm = false;
    Queued queued{destination, message->GetTypeId(), PackedBytes(*message, fullForm)};
    queued.fullForm = fullForm;
    message->Release();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(std::move(queued));
}

void TestWorldServer::SendOnEntry(NetMessage* message, std::uint64_t destination, bool deferrable)
{
    bool fullForm = false;
    Queued queued{destination, message->GetTypeId(), PackedBytes(*message, fullForm), deferrable};
    queued.fullForm = fullForm;
    message->Release();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_entryQueue.push_back(std::move(queued));
}

void TestWorldServer::SendPackedOnEntry(std::uint32_t typeId, std::vector<std::uint8_t> packed,
                                        std::uint64_t destination, bool deferrable)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_entryQueue.push_back(Queued{destination, typeId, std::move(packed), deferrable});
}

void TestWorldServer::SendAfterEntry(NetMessage* message, std::uint64_t destination, std::chrono::milliseconds after,
                                     bool deferrable)
{
    bool fullForm = false;
    Queued queued{destination, message->GetTypeId(), PackedBytes(*message, fullForm), deferrable};
    queued.fullForm = fullForm;
    queued.after = after;
    message->Release();
    std::lock_guard<std::mutex> lock(m_queueLock);
    InsertTimed(m_timedQueue, std::move(queued));
}

void TestWorldServer::SendAfterLogon(NetMessage* message, std::uint64_t destination, std::chrono::milliseconds after)
{
    bool fullForm = false;
    Queued queued{destination, message->GetTypeId(), PackedBytes(*message, fullForm)};
    queued.fullForm = fullForm;
    queued.after = after;
    message->Release();
    std::lock_guard<std::mutex> lock(m_queueLock);
    InsertTimed(m_logonTimedQueue, std::move(queued));
}

void TestWorldServer::Cue()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (Hold& hold : m_holds)
        if (!hold.given) {
            hold.given = true;
            hold.cueAt = std::chrono::steady_clock::now();
            return;
        }
}

void TestWorldServer::SendAfterEntryInPart(std::uint32_t part, NetMessage* message, std::uint64_t destination,
                                           std::chrono::milliseconds after, bool deferrable)
{
    bool fullForm = false;
    Queued queued{destination, message->GetTypeId(), PackedBytes(*message, fullForm), deferrable};
    queued.fullForm = fullForm;
    queued.after = after;
    message->Release();
    std::lock_guard<std::mutex> lock(m_queueLock);
    InsertTimed(m_parts[part].queue, std::move(queued));
}

void TestWorldServer::HoldPartForClientCue(std::uint32_t part, ClientCue isCue, std::chrono::milliseconds cueIsAt)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_parts[part].cues.push_back(PartCue{std::move(isCue), cueIsAt});
}

void TestWorldServer::HearPartCues(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (auto& [number, part] : m_parts)
        for (PartCue& cue : part.cues) {
            if (cue.heard || !cue.isCue(typeId, packed)) continue;
            cue.heard = true;
            cue.heardAt = std::chrono::steady_clock::now();
            // Where a scenario's output shows how long the part waited.
            std::printf("Test server: timeline part %u cued %lld ms after the entry request\n", number,
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(cue.heardAt - m_enteredAt).count()));
            std::fflush(stdout);
        }
}

std::vector<TestWorldServer::Queued> TestWorldServer::TakeDueParts(std::chrono::steady_clock::duration timeline)
{
    std::vector<Queued> due;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (auto& [number, part] : m_parts) {
        // The part's clock is its latest cue's (every cue must have come), and it stands still while
        // the timeline does at a hold: a part never runs ahead of the timeline.
        std::chrono::steady_clock::duration elapsed = timeline;
        bool waiting = false;
        for (std::size_t i = 0; i < part.cues.size() && !waiting; ++i) {
            const PartCue& cue = part.cues[i];
            waiting = !cue.heard;
            const std::chrono::steady_clock::duration sinceCue = now - cue.heardAt + cue.isAt;
            if (sinceCue < elapsed) elapsed = sinceCue;
        }
        if (waiting) continue;
        auto end = part.queue.begin();
        while (end != part.queue.end() && end->after <= elapsed)
            ++end;
        due.insert(due.end(), std::make_move_iterator(part.queue.begin()), std::make_move_iterator(end));
        part.queue.erase(part.queue.begin(), end);
    }
    return due;
}

void TestWorldServer::LeaveOutTimed(std::uint64_t destination, std::uint32_t typeId)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    const auto leftOut = [&](const Queued& queued) {
        return queued.destination == destination && queued.typeId == typeId;
    };
    std::erase_if(m_timedQueue, leftOut);
    for (auto& [number, part] : m_parts)
        std::erase_if(part.queue, leftOut);
}

std::chrono::steady_clock::duration TestWorldServer::TimelineElapsed(std::chrono::steady_clock::time_point now)
{
    using Duration = std::chrono::steady_clock::duration;
    const Duration elapsed = now - m_enteredAt;
    Duration shift{0}; // the time the timeline stood still at the holds passed
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (const Hold& hold : m_holds) {
        const Duration at = hold.at;
        // Just short of the held moment: what is queued for it waits.
        if (!hold.given) return std::min(elapsed - shift, at - Duration{1});
        // How far past the held moment the cue came: the timeline stood still that long. A cue
        // that brings its moment forward came short of it, and the timeline skips the rest.
        const Duration late = hold.cueAt - m_enteredAt - shift - at;
        shift += hold.early == EarlyCue::kBringsTheMomentForward ? late : std::max(late, Duration{0});
    }
    return elapsed - shift;
}

void TestWorldServer::InsertTimed(std::vector<Queued>& queue, Queued queued)
{
    const auto at = std::upper_bound(queue.begin(), queue.end(), queued.after,
                                     [](std::chrono::milliseconds time, const Queued& q) { return time < q.after; });
    queue.insert(at, std::move(queued));
}

std::vector<TestWorldServer::Queued> TestWorldServer::TakeDue(std::vector<Queued>& queue,
                                                              std::chrono::steady_clock::duration elapsed)
{
    std::vector<Queued> due;
    std::lock_guard<std::mutex> lock(m_queueLock);
    auto end = queue.begin();
    while (end != queue.end() && end->after <= elapsed)
        ++end;
    due.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(end));
    queue.erase(queue.begin(), end);
    return due;
}

bool TestWorldServer::WaitForEntryRequest(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::Scaled(limit);
    while (m_entering == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kTick);
    return m_entering != 0;
}

std::uint32_t TestWorldServer::GetTimedMessagesSentTo(std::uint64_t destination) const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    const auto it = m_timedSentTo.find(destination);
    return it != m_timedSentTo.end() ? it->second : 0;
}

std::vector<std::uint32_t> TestWorldServer::GetClientMessageTypes() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_clientTypes;
}

void TestWorldServer::SendPacked(std::uint32_t typeId, std::vector<std::uint8_t> packed, std::uint64_t destination)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(Queued{destination, typeId, std::move(packed)});
}

void TestWorldServer::Start()
{
    if (!m_thread.joinable() && IsOpen()) m_thread = std::thread([this] { Run(); });
}

void TestWorldServer::Stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    // The socket closes with the peer: the client hears nothing more.
    m_peer.reset();
}

void TestWorldServer::Close(std::uint32_t reason)
{
    m_closeReason = reason;
    m_closeRequested = true;
}

bool TestWorldServer::WaitForLogon(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::Scaled(limit);
    while (!m_loggedOn && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kTick);
    return m_loggedOn;
}

void TestWorldServer::SetPlayerPlacement(const Position& position)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_playerPlacement = position;
}

bool TestWorldServer::WaitForClientDisconnect(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::Scaled(limit);
    while (!m_clientDisconnected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kTick);
    return m_clientDisconnected;
}

void TestWorldServer::LoseEverySentPacket(std::uint32_t n)
{
    m_peer->DropEveryOutgoing(n);
}

void TestWorldServer::Run()
{
    while (!m_stop) {
        Serve();
        m_packetsLost = m_peer->GetDroppedOutgoingCount();
        std::this_thread::sleep_for(kTick);
    }
}

void TestWorldServer::Serve()
{
    LoopbackTestPeer& peer = *m_peer;
    peer.ReceiveAll();
    std::vector<LoopbackTestPeer::Received>& received = peer.GetReceived();
    bool acknowledge = false;
    for (const LoopbackTestPeer::Received& datagram : received) {
        if (!datagram.valid) continue;
        if ((datagram.header.flags & kHeaderDisconnect) != 0 && m_loggedOn) m_clientDisconnected = true;
        if ((datagram.header.flags & kHeaderConnectRequest) != 0) {
            // A client that lost our answer asks again: answer every request.
            ++m_connectRequests;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                m_logonVersion = datagram.version.CStr() != nullptr ? datagram.version.CStr() : "";
            }
            if (!ReadCredentials(datagram.authenticator)) {
                ++m_refusedLogons;
                continue;
            }
            peer.SetConnection(kRecipient, kInstance, kSeedA, kSeedB, kCookie);
            peer.SendConnectResponse();
        } else if ((datagram.header.flags & kHeaderAnnounceAnswer) != 0) {
            if (!m_loggedOn) {
                peer.SendAckZero();
                m_loggedOnAt = std::chrono::steady_clock::now();
                m_loggedOn = true;
            }
        } else if ((datagram.header.flags & kPacketFlagSequenced) != 0) {
            acknowledge = true;
        }
    }
    // The client's retransmission requests are among what was received: answered before it goes.
    m_retransmitsAnswered += peer.AnswerRetransmitRequests();
    peer.ClearReceived();
    if (acknowledge) peer.SendAck(peer.GetHighestReceived());

    std::vector<std::uint32_t> verdicts;
    std::vector<LoopbackTestPeer::Message>& messages = peer.GetMessages();
    m_clientMessages += static_cast<std::uint32_t>(messages.size());
    for (const LoopbackTestPeer::Message& message : messages) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_clientTypes.push_back(message.typeId);
        }
        if (message.typeId == Msg_0024::kTypeId) {
            PlayerMoveReportBlock report;
            if (ReadMoveReport(message.packed, report)) {
                ++m_moveReports;
                m_reportedPhysicsMode = report.physicsMode;
                m_lastReportWord = report.word;
                if (m_withholdVerdicts) {
                    m_heldMoveSequence = std::max(m_heldMoveSequence.load(), report.moves[3].sequence);
                } else if (report.moves[3].sequence > m_lastMoveSequence) {
                    m_lastMoveSequence = report.moves[3].sequence;
                    m_lastMoveDirection = report.moves[3].directionCode;
                    verdicts.push_back(report.moves[3].sequence);
                }
            } else {
                ++m_unreadMoveReports;
            }
        }
        if (message.typeId == Msg_006F::kTypeId && m_entering == 0) {
            m_entering = ReadEntryRequest(message.packed);
            m_enteredAt = std::chrono::steady_clock::now();
        }
        HearPartCues(message.typeId, message.packed);
        if (m_sessionHandler) m_sessionHandler(message.typeId, message.packed);
        if (m_clientHandler) m_clientHandler(message.typeId, message.packed);
    }
    messages.clear();

    if (!m_loggedOn || m_closed) return;
    if (m_closeRequested) {
        auto* notice = new WordPairHeader(kHeaderWordPair100000, m_closeReason.load(), 0);
        if (notice->Encode()) peer.SendHeader(notice, true);
        notice->Release();
        if (m_hearNextLogon) peer.ForgetClient();
        m_closed = true;
        return;
    }
    SendQueued(m_queue);
    if (!m_logonTimelineStarted && (!m_logonTimelineReady || m_logonTimelineReady())) {
        m_logonTimelineStarted = true;
        m_logonTimelineAt = m_logonTimelineReady ? std::chrono::steady_clock::now() : m_loggedOnAt;
    }
    if (m_logonTimelineStarted) {
        const std::vector<Queued> dueAfterLogon =
            TakeDue(m_logonTimedQueue, std::chrono::steady_clock::now() - m_logonTimelineAt);
        m_logonTimedSent += static_cast<std::uint32_t>(dueAfterLogon.size());
        SendNow(dueAfterLogon);
    }
    if (m_entering == 0) return;
    // The moves reported while verdicts were withheld are answered once they no longer are (the
    // client, its moves stalled, may report nothing new until then).
    if (!m_withholdVerdicts && m_heldMoveSequence > m_lastMoveSequence) {
        m_lastMoveSequence = m_heldMoveSequence.load();
        verdicts.push_back(m_lastMoveSequence);
    }
    // Each report with moves the server had not yet seen is answered at once.
    Position placement;
    if (!verdicts.empty()) {
        std::lock_guard<std::mutex> lock(m_queueLock);
        placement = m_playerPlacement;
    }
    for (std::uint32_t acknowledged : verdicts) {
        std::vector<std::uint8_t> verdict =
            PackMoveVerdict(acknowledged, placement,
                            m_verdictsInReportedMode ? m_reportedPhysicsMode.load() : kNoPhysicsMode);
        if (verdict.empty()) continue;
        MessageSendOptions routing;
        routing.word = 1; // the player's object may still be on its way
        m_peer->SendMessageTo(m_entering, kMoveVerdictType, verdict, routing);
        ++m_moveVerdicts;
        ++m_sent;
    }
    SendQueued(m_entryQueue);
    const std::chrono::steady_clock::duration timeline = TimelineElapsed(std::chrono::steady_clock::now());
    std::vector<Queued> due = TakeDue(m_timedQueue, timeline);
    std::vector<Queued> dueParts = TakeDueParts(timeline);
    due.insert(due.end(), std::make_move_iterator(dueParts.begin()), std::make_move_iterator(dueParts.end()));
    m_timedSent += static_cast<std::uint32_t>(due.size());
    if (!due.empty()) {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (const Queued& message : due)
            ++m_timedSentTo[message.destination];
    }
    SendNow(due);
}

void TestWorldServer::SendQueued(std::vector<Queued>& queue)
{
    std::vector<Queued> due;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        due.swap(queue);
    }
    SendNow(due);
}

void TestWorldServer::SendNow(const std::vector<Queued>& due)
{
    for (const Queued& message : due) {
        MessageSendOptions routing;
        // The client lets such a message wait for the object it is addressed to.
        routing.word = message.deferrable ? 1 : 0;
        if (message.fullForm) routing.flags |= kSendFlagFullForm;
        m_peer->SendMessageTo(message.destination, message.typeId, message.packed, routing);
        ++m_sent;
    }
}

} // namespace testsupport
