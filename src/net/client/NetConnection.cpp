/*
 * Runs the client's end of a connection: messages go out through ClientNetFlow, arriving fragments
 * go to a BlobReassembler, and Tick sends acknowledgements and requests for missing packets.
 * QueueMessage checks a message, seals it if flagged and parks it in the flow's heap;
 * NextDueMessage takes it out again and CutMessage turns it into fragments. The flow keeps a
 * reference to its connection and uses its clock, state and close reason, so the connection must
 * outlive it. Accept sets up the codecs and the reassembler.
 */
#include "net/client/NetConnection.h"

#include <algorithm>
#include <cstring>

#include "core/time/Clock.h"
#include "net/client/ClientNet.h"
#include "net/client/KeyExchangeContext.h"
#include "core/serialize/Archive.h"
#include "net/flow/BlobReassembler.h"
#include "net/message/DictionaryCompressor.h"
#include "net/message/WireMessage.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/DictionaryPacketCodec.h"
#include "net/packet/NetWire.h"
#include "net/packet/StandardHeaders.h"

// --- ClientNetFlow -----------------------------------------------------------------------

ClientNetFlow::ClientNetFlow(NetConnection& connection, SentStateTable* sentState)
    : Flow(connection, sentState, connection.GetRecipientID()), m_connection(connection)
{
    m_flowWord = 1;
    m_word1 = 0;
    m_delay.reserve(64);
}

ClientNetFlow::~ClientNetFlow()
{
    // Runs while m_delay still exists; once Flow's own destructor is reached, the heap is gone and
    // its message references could no longer be released.
    ClientNetFlow::Clear();
}

void ClientNetFlow::Clear()
{
    while (WireMessage* message = NextDueMessage()) message->Release();
    Flow::Clear();
}

void ClientNetFlow::ScheduleMessage(WireMessage* message)
{
    if (message == nullptr || m_connection.GetState() > NetConnection::kReliable) return;
    message->AddRef();
    m_delay.push_back(Delayed{m_connection.Now() + message->delay, m_order++, message});
    std::push_heap(m_delay.begin(), m_delay.end(), Later);
}

// Hands over the earliest entry together with the heap's reference, without comparing its due time
// with the clock; Clear relies on this to empty the heap at once.
WireMessage* ClientNetFlow::NextDueMessage()
{
    if (m_delay.empty()) return nullptr;
    std::pop_heap(m_delay.begin(), m_delay.end(), Later);
    WireMessage* message = m_delay.back().message;
    m_delay.pop_back();
    return message;
}

void ClientNetFlow::AdvanceFlowWord(std::uint32_t steps)
{
    const std::uint32_t w = m_flowWord;
    const std::uint32_t m = (w + steps) % 6;
    // The pair is sent when the new word leaves remainder 1 modulo 6, when the step is six or
    // more, or when the remainder has dropped to a smaller nonzero one. From 5 with 3 steps, 8
    // leaves 2, which is below 5, so the headers go out; from 1 with 2 steps, 3 leaves 3 and
    // nothing is sent.
    if (m == 1 || steps >= 6 || (m > 0 && m < w % 6)) {
        auto* sync = new TimeSyncHeader();
        if (sync->Encode()) QueueHeader(sync);
        sync->Release();
        auto* echo = new EchoRequestHeader(ClockMilliseconds(m_connection.GetFlowManager().GetClock()));
        if (echo->Encode()) QueueHeader(echo);
        echo->Release();
    }
    m_flowWord = static_cast<std::uint16_t>(m_flowWord + steps);
}

void ClientNetFlow::AcknowledgeFlowWord(std::uint16_t word)
{
    if (netwire::IsAfter16(word, m_word1)) m_word1 = word;
}

void ClientNetFlow::CutMessage(WireMessage& message, std::vector<BlobFragment*>& fragments)
{
    // A reference, not a copy: the blob number assigned further down reaches the fragments through
    // it.
    const DeliveryDescriptor& d = message.descriptor;
    const auto makeFragment = [&](std::uint32_t index, std::uint32_t count) {
        auto* fragment = new BlobFragment();
        fragment->kind = d.kind;
        fragment->flags = d.flags;
        fragment->streamWord = d.streamWord;
        fragment->channelWord = d.channelWord;
        fragment->blobNumber = d.blobNumber;
        fragment->index = index;
        fragment->count = count;
        fragment->id = message.address;
        return fragment;
    };
    if ((d.flags & 0x80) != 0) {
        BlobFragment* fragment = makeFragment(0, 1);
        if (fragment->Encode())
            fragments.push_back(fragment);
        else
            fragment->Release();
        return;
    }
    BufferSlice payload;
    if (!WriteBlobPayload(message, payload)) return;
    // A traced message sends its trace list ahead of the payload, and every fragment carries
    // a timing block; the count allows 34 bytes more, so the last pieces may carry fewer
    // bytes or none.
    const bool traced = static_cast<bool>(message.trace);
    if (traced) {
        MemoryArchive archive;
        archive.InitForWrite();
        message.trace->Serialize(archive);
        std::uint8_t* p = archive.GetBytes(payload.GetLength());
        if (p != nullptr && payload.GetLength() != 0) std::memcpy(p, payload.GetData(), payload.GetLength());
        if (archive.IsInError()) return;
        payload = archive.GetWrittenSlice();
    }
    const std::uint32_t size = payload.GetLength();
    const std::uint32_t countedSize = traced ? size + kTracedAllowance : size;
    // Rounds up, and gives an empty payload one fragment so that the message still travels.
    const std::uint32_t count = countedSize == 0 ? 1 : (countedSize + kFragmentData - 1) / kFragmentData;
    // The receiver tells blobs of a stream apart by number, so a kind 1 message in several
    // fragments gets a fresh one. Zero is skipped: 65535 is followed by 1.
    if (count > 1 && d.kind == 1) {
        if (++m_word2 == 0) m_word2 = 1;
        message.descriptor.blobNumber = m_word2;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        BlobFragment* fragment = makeFragment(i, count);
        const std::uint32_t start = i * kFragmentData;
        // The inner min keeps the unsigned subtraction from wrapping: with size 100 and start 120
        // it gives 100 - 100 = 0, and the fragment carries no data.
        const std::uint32_t length = std::min(kFragmentData, size - std::min(size, start));
        fragment->totalSize = size;
        if (traced) {
            fragment->extraWord |= 1;
            fragment->timing.sourceId = TraceList::GetTraceSourceId();
        }
        if (length != 0) fragment->SetData(payload.SubSlice(start, length));
        if (!fragment->Encode()) {
            fragment->Release();
            // The receiver needs the full set to rebuild the message, so one failure releases all
            // fragments in the list.
            for (BlobFragment* made : fragments) made->Release();
            fragments.clear();
            return;
        }
        fragments.push_back(fragment);
    }
}

void ClientNetFlow::ReportSkippedNumbers()
{
    if (m_notResent.empty()) return;
    auto* list = new SequenceListHeader();
    // One header takes at most kMaxCount numbers; the rest stay in m_notResent for the next call.
    while (!m_notResent.empty() && list->GetCount() < SequenceNumberListHeader::kMaxCount) {
        list->Add(m_notResent.back());
        m_notResent.pop_back();
    }
    if (list->Encode()) m_connection.QueueHeader(list);
    list->Release();
}

void ClientNetFlow::SendCloseRequest()
{
    auto* close = new CloseRequestHeader(m_connection.closeReason[0], m_connection.closeReason[1]);
    if (close->Encode()) m_connection.QueueHeader(close);
    close->Release();
    m_connection.SetState(NetConnection::kCloseSent);
}

// Waits in two stages. The mark stays 0 while packets are queued; once the queue is empty it
// records the newest stored packet, and the close request follows when the store has moved past
// it. With a mark of 40, a front entry of 38 keeps waiting and 41 sends the request. If nothing is
// stored, the request goes out at once.
void ClientNetFlow::ClosingStep()
{
    if (m_closingMark == 0) {
        if (m_queue.PeekPacket() == nullptr) {
            m_closingMark = GetNewestStored();
            if (m_closingMark == 0) {
                SendCloseRequest();
                return;
            }
        }
    } else if (m_storeOrder.empty() || netwire::IsAfter32(m_storeOrder.front(), m_closingMark)) {
        SendCloseRequest();
        return;
    }
    // Ends the wait once more than 20.0 has passed on the clock since the last state change, even
    // if stored packets remain.
    if (m_connection.Now() - m_connection.stateTime > 20.0) SendCloseRequest();
}

// --- NetConnection -----------------------------------------------------------------------

NetConnection::NetConnection(ClientNet& endpoint, std::uint16_t recipient, const platform::SocketAddress& peer,
                             std::uint16_t instance, KeyExchangeContext* keyExchange, DictionaryCompressor* encoder)
    : NetConnectionBase(recipient, peer), m_endpoint(endpoint), m_instance(instance)
{
    if (keyExchange != nullptr) {
        keyExchange->AddRef();
        m_keyExchange = keyExchange;
    }
    if (encoder != nullptr) {
        m_encoderCompressor = encoder;
        m_encoder = std::make_unique<DictionaryPacketCodec>(encoder);
    }
    // Starting the stamps at creation time keeps Tick from seeing a huge interval since
    // lastAckTime on its first run.
    const double now = Now();
    stateTime = now;
    lastReceiveTime = now;
    lastAckTime = now;
    lastSendActivity = now;
    m_flow = std::make_unique<ClientNetFlow>(*this, &endpoint.GetSentStateTable());
}

NetConnection::~NetConnection()
{
    missing.Clear();
    // The flow refers back to this connection, so it is emptied and destroyed while the other
    // members still exist.
    m_flow->Acknowledge(0, true);
    m_flow->Clear();
    m_flow.reset();
    if (m_keyExchange != nullptr) m_keyExchange->Release();
    FreeCodecs();
}

double NetConnection::Now() const
{
    Clock* clock = m_endpoint.GetClock();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

NetManager& NetConnection::GetFlowManager()
{
    return m_endpoint;
}

// Accepts any state without checking the order, and restarts stateTime even if the value stays the
// same.
void NetConnection::SetState(std::uint32_t state)
{
    m_state = state;
    stateTime = Now();
}

bool NetConnection::QueueHeader(OptionalHeader* header)
{
    if (header == nullptr) return false;
    m_flow->QueueHeader(header);
    if ((header->GetProps() & kHeaderPropSendActivity) != 0) lastSendActivity = Now();
    return true;
}

void NetConnection::HandleRetransmitRequest(const std::uint32_t* sequences, std::uint32_t count)
{
    m_flow->HandleRetransmitRequest(sequences, count);
}

void NetConnection::Acknowledge(std::uint32_t sequence)
{
    m_flow->Acknowledge(sequence, false);
}

void NetConnection::BeginClosing(std::uint32_t word0, std::uint32_t word1)
{
    closeReason[0] = word0;
    closeReason[1] = word1;
    // The reason words above are stored in any state, but a connection already closed keeps its
    // stateTime.
    if (m_state < kClosed) SetState(kClosed);
}

void NetConnection::SetRoundTrip(std::uint32_t milliseconds)
{
    m_roundTrip = milliseconds;
}

void NetConnection::NoteDataSent()
{
    lastDataTime = Now();
}

void NetConnection::CloseFromFlow(std::uint32_t reason)
{
    m_endpoint.CloseConnection(*this, NetResult{reason, 0});
}

bool NetConnection::QueueMessage(WireMessage* message)
{
    if (message == nullptr) return false;
    const DeliveryDescriptor& d = message->descriptor;
    switch (d.kind) {
    case 1:
        if (d.streamWord != 0xFFFF || d.channelWord != 0) return false;
        break;
    case 2:
        if (d.streamWord != 0xFFFE) return false;
        break;
    case 3:
        if (d.blobNumber != 0) return false;
        break;
    case 4:
        if (d.streamWord != 0xFFFD) return false;
        break;
    default: return false;
    }
    // The descriptor is checked first, so a malformed message fails in any state. Once closing has
    // begun, a well-formed one is dropped with true, so true does not promise that it is sent.
    if (m_state >= kClosing) return true;
    if ((d.flags & DeliveryDescriptor::kFlagChannelFlagged) != 0) {
        if (m_keyExchange == nullptr) return false;
        // Sealing a clone leaves the message as it was on failure. On success packedData holds the
        // sealed bytes, so queueing the same flagged message again would seal it twice.
        BufferSlice sealed = BufferSlice(message->packedData.GetData(), message->packedData.GetLength()).Clone();
        if (!m_keyExchange->Seal(sealed)) return false;
        message->packedData = sealed;
    }
    m_flow->ScheduleMessage(message);
    return true;
}

bool NetConnection::DeliverMessage(WireMessage* message)
{
    if (message == nullptr) return false;
    if ((message->descriptor.flags & DeliveryDescriptor::kFlagChannelFlagged) != 0) {
        if (m_keyExchange == nullptr) return false;
        // The message gets the opened bytes only after Open has succeeded; otherwise it is left
        // unchanged and does not reach the endpoint.
        BufferSlice opened = BufferSlice(message->packedData.GetData(), message->packedData.GetLength()).Clone();
        if (!m_keyExchange->Open(opened)) return false;
        message->packedData = opened;
    }
    return m_endpoint.DeliverToMain(message);
}

bool NetConnection::Accept(std::uint32_t seedA, std::uint32_t seedB)
{
    m_reassembler = m_endpoint.GetReassembler();
    InitCodecs(seedA, seedB);
    return m_reassembler != nullptr && m_flow != nullptr;
}

// seedA keys receiving and seedB sending. A second call replaces both codecs with fresh ones.
void NetConnection::InitCodecs(std::uint32_t seedA, std::uint32_t seedB)
{
    m_receiveCodec = std::make_unique<CodecState>(seedA, CodecState::Direction::Receive);
    m_sendCodec = std::make_unique<CodecState>(seedB, CodecState::Direction::Send);
}

void NetConnection::FreeCodecs()
{
    m_receiveCodec.reset();
    m_sendCodec.reset();
}

void NetConnection::SetDecoder(DictionaryCompressor* decoder)
{
    if (decoder != nullptr)
        m_decoder = std::make_unique<DictionaryPacketCodec>(decoder);
    else
        m_decoder.reset();
}

bool NetConnection::ReceiveFragments(NetReceiveRecord& record)
{
    // Until Accept has stored a reassembler, the endpoint's current one is used without being
    // kept.
    BlobReassembler* reassembler = m_reassembler != nullptr ? m_reassembler : m_endpoint.GetReassembler();
    if (reassembler == nullptr) return false;
    const double now = Now();
    for (std::uint32_t i = 0; i < record.GetFragmentCount(); ++i)
        reassembler->AddFragment(*record.GetFragment(i), GetRecipientID(), now);
    return true;
}

// While numbers are missing, only a retransmit request is considered, after 0.6; the plain
// acknowledgement needs an empty missing set and 2.0. With a gap, 0.5 since the last one sends
// nothing and 0.7 sends a request.
void NetConnection::Tick()
{
    const double now = Now();
    const double since = now - lastAckTime;
    OptionalHeader* queued = nullptr;
    if (!missing.IsEmpty()) {
        if (since > 0.6) {
            auto* request = new RetransmitRequestHeader();
            std::uint32_t keys[SequenceSet::kMaxWalk];
            const std::uint32_t n = missing.Walk(keys);
            for (std::uint32_t i = 0; i < n; ++i) request->Add(keys[i]);
            if (request->Encode()) {
                QueueHeader(request);
                queued = request;
            }
            request->Release();
        }
    } else if (since >= 2.0) {
        auto* ack = new AckHeader(highestReceived);
        if (ack->Encode()) {
            QueueHeader(ack);
            queued = ack;
        }
        ack->Release();
    }
    // Only a header that was encoded restarts the interval, so a failed one is tried again on the
    // next tick. The pointer is just compared with null here, because its local reference is
    // already released.
    if (queued != nullptr) lastAckTime = now;
    if (m_state >= kReliable) m_flow->Tick();
}
