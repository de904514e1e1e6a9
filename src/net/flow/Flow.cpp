/*
 * Packs a connection's pending headers and due messages into packets, sends them, and keeps the
 * sequenced ones until the peer acknowledges them. Tick drives the work: resends go first, then
 * the skipped numbers, then the send queue, which PrepareSend fills. Sent sequenced packets live
 * in a map by number, beside a list of those numbers from oldest to newest, and the two must stay
 * in step. Acknowledge and HandleRetransmitRequest release from the old end of that list; the
 * latter also queues the numbers that Retransmit works through.
 */
#include "net/flow/Flow.h"

#include <algorithm>
#include <cmath>

#include "core/time/Clock.h"
#include "net/flow/SentStateTable.h"
#include "net/message/WireMessage.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetManager.h"
#include "net/packet/NetWire.h"
#include "net/packet/OptionalHeader.h"
#include "net/packet/PacketHeader.h"
#include "net/packet/StandardHeaders.h"

namespace flow_detail {
// Heap order: the lowest flag on top.
bool HeaderAbove(const OptionalHeader* a, const OptionalHeader* b)
{
    // The standard heap functions keep the largest element on top, hence the reversed comparison.
    // Pushing and popping must both use it, or the order breaks.
    return a->GetFlag() > b->GetFlag();
}
} // namespace flow_detail

Flow::Flow(FlowHost& host, SentStateTable* sentState, std::uint16_t recipient)
    : m_host(host), m_sentState(sentState), m_queue(&m_pool, recipient)
{
    m_pendingHeaders.reserve(64);
    m_nextStep = Now();
}

Flow::~Flow()
{
    // The derived part is already gone here, so the base version is named outright. It leaves the
    // packet store alone, which is why the loop below empties that.
    Flow::Clear();
    while (!m_storeOrder.empty()) ReleaseStoredFront();
}

double Flow::Now() const
{
    Clock* clock = const_cast<FlowHost&>(m_host).GetFlowManager().GetClock();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

void Flow::Clear()
{
    // Only the base part here: a derived flow empties its own queue in its override.
    m_retransmitQueue.clear();
    m_notResent.clear();
    m_queue.Clear();
    for (OptionalHeader* header : m_pendingHeaders) header->Release();
    m_pendingHeaders.clear();
}

void Flow::QueueHeader(OptionalHeader* header)
{
    if (header == nullptr) return;
    // The heap holds its own reference, given back by PrepareSend after packing or by Clear.
    header->AddRef();
    m_pendingHeaders.push_back(header);
    std::push_heap(m_pendingHeaders.begin(), m_pendingHeaders.end(), flow_detail::HeaderAbove);
}

void Flow::Tick()
{
    // Without a peer address the step time stands still too, so the half-second steps missed
    // meanwhile are counted on the first tick that has one.
    if (m_peer.address == 0) return;
    Retransmit();
    ReportSkippedNumbers();
    SendQueued();
    if (m_host.GetFlowState() == 6) ClosingStep();

    // The half-second steps the clock passed. A few are walked, as they always were; a clock
    // that jumps far ahead (or so far that adding 0.5 no longer moves the step time) has its
    // steps counted instead, or the tick would stall on it.
    const double now = Now();
    if (!(m_nextStep < now)) return;
    // With the next step at 10.0 and the clock at 11.2, this is ceil(2.4) = 3 steps, and the step
    // time ends at 11.5.
    const double behind = std::ceil((now - m_nextStep) / 0.5);
    if (behind <= 64.0) {
        std::uint32_t steps = 0;
        while (m_nextStep < now && steps < 64) {
            m_nextStep += 0.5;
            ++steps;
        }
        // Past 2^52 seconds half a second no longer moves the step time: it catches up instead.
        if (m_nextStep < now) m_nextStep = now;
        AdvanceFlowWord(steps);
        return;
    }
    const double kMaxSteps = 4294967295.0;
    // Clamping comes before the cast, since converting a double beyond the 32-bit range is
    // undefined.
    AdvanceFlowWord(static_cast<std::uint32_t>(std::min(behind, kMaxSteps)));
    m_nextStep = std::max(m_nextStep + behind * 0.5, now);
}

void Flow::PrepareSend()
{
    while (!m_pendingHeaders.empty()) {
        std::pop_heap(m_pendingHeaders.begin(), m_pendingHeaders.end(), flow_detail::HeaderAbove);
        OptionalHeader* header = m_pendingHeaders.back();
        m_pendingHeaders.pop_back();
        m_queue.PackHeader(header, (header->GetProps() & kHeaderPropExclusive) == 0);
        header->Release();
    }
    NetManager& manager = m_host.GetFlowManager();
    const double now = Now();
    std::vector<BlobFragment*> fragments;
    while (WireMessage* message = NextDueMessage()) {
        manager.AddToCounter(NetManager::kAddBlobDequeued, 1);
        const DeliveryDescriptor& d = message->descriptor;
        // Tested before recording and cutting, so a superseded kind 3 message leaves no sent
        // record and produces no fragments.
        if (d.kind == 3 && m_sentState != nullptr && m_sentState->IsSuperseded(message->address, d.streamWord, d.channelWord)) {
            message->Release();
            continue;
        }
        if (m_sentState != nullptr) m_sentState->RecordSent(d, message->address, now);
        fragments.clear();
        CutMessage(*message, fragments);
        if (!fragments.empty()) {
            const float deadline = message->delay;
            // The last fragment is packed first and is the one passed true; the others follow in
            // order, so three fragments go in as 2, 0, 1. A single fragment is packed once, here.
            m_queue.PackFragment(fragments.back(), deadline, true);
            for (std::size_t i = 0; i + 1 < fragments.size(); ++i) m_queue.PackFragment(fragments[i], deadline, false);
            for (BlobFragment* fragment : fragments) fragment->Release();
        }
        message->Release();
    }
}

bool Flow::IsWaitingForContent(const NetPacket& packet) const
{
    // Content means a fragment or a header flag in bits 8 to 23. In state 5 a packet with neither
    // is held back.
    const bool hasContent = (packet.CombinedFlags(nullptr) & 0x00FFFF00u) != 0 || packet.GetFragmentCount() != 0;
    return !hasContent && m_host.GetFlowState() == 5;
}

bool Flow::HasQueuedWork() const
{
    const NetPacket* head = m_queue.PeekPacket();
    // A held-back head packet does not count as work, because SendQueued would stop at it as well.
    return !m_pendingHeaders.empty() || (head != nullptr && !IsWaitingForContent(*head)) || !m_retransmitQueue.empty() ||
           !m_notResent.empty();
}

bool Flow::SendQueued()
{
    PrepareSend();
    NetManager& manager = m_host.GetFlowManager();
    NetConnectionBase& connection = m_host.GetFlowConnection();
    const CodecState* codec = m_host.GetSendCodec();
    PacketHeader base;
    base.recipientId = connection.GetRecipientID();
    base.flowWord = GetFlowWord();
    base.instance = connection.GetInstance();

    bool sent = false;
    while (NetPacket* packet = m_queue.PeekPacket()) {
        // Stopping, instead of skipping to a smaller packet, keeps the queue order. An urgent
        // packet goes out even when AllowSend refuses it.
        if (!AllowSend(packet->payloadSize) && (packet->packetFlags & kNetPacketUrgent) == 0) break;
        PacketHeader header = base;
        if (packet->GetFragmentCount() != 0) {
            header.flags |= kPacketFlagBlobFragments;
            m_host.NoteDataSent();
        }
        packet->CombinedFlags(&header);
        // This check comes before numbering, so a packet held back here uses up no sequence
        // number.
        if (IsWaitingForContent(*packet)) break;

        // The refresh runs before the checksum is read, because the keyed step and the header
        // below both use that checksum. A value of 0 asks for it to be computed.
        packet->RefreshForResend(manager.GetClock());
        if (packet->checksum == 0) packet->RecomputeChecksum();
        const bool sequenced = (packet->packetFlags & kNetPacketSequenced) != 0;
        if (sequenced) {
            // Sealing makes the numbering and the keyed step happen once. A packet whose send
            // failed comes back with its number already set and skips both.
            if ((packet->packetFlags & kNetPacketSealed) == 0) {
                // Zero is left out when the counter wraps: 0xFFFFFFFF is followed by 1.
                if (++m_sequence == 0) m_sequence = 1;
                packet->sequence = m_sequence;
                if (codec != nullptr) codec->KeyedStep(packet->sequence, packet->checksum);
                packet->packetFlags |= kNetPacketSealed;
            }
            header.flags |= kPacketFlagSequenced;
            header.sequence = packet->sequence;
        } else {
            // An unsequenced packet repeats the last number given out without using a new one, and
            // is released after sending instead of stored.
            header.sequence = m_sequence;
        }
        header.checksum = packet->checksum;
        header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
        std::uint32_t bytes = 0;
        // On failure the packet stays at the head of the queue for the next attempt.
        if (!manager.SendPacket(*packet, header, m_peer, &connection, &bytes)) break;

        OnBytesSent(bytes);
        ++m_packetsSent;
        sent = true;
        if ((header.flags & kHeaderCloseRequest) != 0) m_host.SetFlowState(8);
        NetPacket* popped = m_queue.PopPacket();
        if (sequenced)
            StorePacket(popped);
        else if (popped != nullptr)
            popped->Release();
        // In states up to 5 the connection is closed when too many packets wait for
        // acknowledgement, or when the oldest stored number compares as later than the newest,
        // which means the stored range has outgrown the wrapping comparison.
        if (m_host.GetFlowState() <= 5 && !m_storeOrder.empty() &&
            (m_storeOrder.size() > kMaxStored || netwire::IsAfter32(m_storeOrder.front(), m_storeOrder.back()))) {
            m_host.CloseFromFlow(0x00CD0B73);
            break;
        }
    }
    return sent;
}

// Takes over the caller's reference: the store keeps it, or it is released when the number is
// already present.
void Flow::StorePacket(NetPacket* packet)
{
    if (packet == nullptr) return;
    const auto inserted = m_store.emplace(packet->sequence, packet);
    if (!inserted.second) {
        // The same number twice would leave the order list and the map out of step.
        packet->Release();
        return;
    }
    m_storeOrder.push_back(packet->sequence);
}

// The order list must not be empty; callers test that first.
void Flow::ReleaseStoredFront()
{
    const std::uint32_t sequence = m_storeOrder.front();
    m_storeOrder.pop_front();
    const auto it = m_store.find(sequence);
    if (it != m_store.end()) {
        it->second->Release();
        m_store.erase(it);
    }
}

bool Flow::Retransmit()
{
    NetManager& manager = m_host.GetFlowManager();
    NetConnectionBase& connection = m_host.GetFlowConnection();
    const CodecState* codec = m_host.GetSendCodec();
    PacketHeader base;
    base.recipientId = connection.GetRecipientID();
    base.flowWord = GetFlowWord();
    base.instance = connection.GetInstance();

    std::uint32_t resent = 0;
    while (!m_retransmitQueue.empty()) {
        // The number is read but not removed yet, so a refusal by AllowSend below leaves it first
        // in line for the next call.
        const std::uint32_t sequence = m_retransmitQueue.front();
        const auto it = m_store.find(sequence);
        if (it == m_store.end()) {
            m_retransmitQueue.pop_front();
            continue;
        }
        NetPacket* packet = it->second;
        if (m_sentState != nullptr) {
            // Walking down from the last index keeps the indexes still to be visited valid after a
            // removal.
            for (std::uint32_t i = packet->GetFragmentCount(); i-- > 0;) {
                const BlobFragment* fragment = packet->GetFragment(i);
                std::uint16_t recorded = 0;
                // A kind 3 fragment is dropped when a later channel word was recorded for its id
                // and stream: with 7 recorded, one carrying 5 goes, while one carrying 7 stays.
                if (fragment->GetKind() == 3 && m_sentState->Lookup(fragment->id, fragment->streamWord, &recorded) &&
                    netwire::IsAfter16(recorded, fragment->channelWord))
                    packet->RemoveFragment(i);
            }
        }
        const bool hasContent = packet->GetHeaderCount() != 0 || packet->GetFragmentCount() != 0;
        if (hasContent) {
            if (!AllowSend(packet->payloadSize)) break;
            packet->RefreshForResend(manager.GetClock());
            if (packet->checksum == 0) packet->RecomputeChecksum();
            // A resent packet keeps its original number; the keyed step is taken here just for one
            // not yet sealed.
            if ((packet->packetFlags & kNetPacketSequenced) != 0 && (packet->packetFlags & kNetPacketSealed) == 0) {
                if (codec != nullptr) codec->KeyedStep(packet->sequence, packet->checksum);
                packet->packetFlags |= kNetPacketSealed;
            }
        }
        m_retransmitQueue.pop_front();
        if (!hasContent) {
            // Nothing is left to send once all fragments were outdated and there are no headers,
            // so the number is set aside. HasQueuedWork counts it as work until the list is
            // emptied.
            m_notResent.push_back(sequence);
            ++m_movedNotResent;
            continue;
        }
        PacketHeader header = base;
        header.flags = kPacketFlagRetransmission | kPacketFlagSequenced;
        if (packet->GetFragmentCount() != 0) header.flags |= kPacketFlagBlobFragments;
        packet->CombinedFlags(&header);
        header.sequence = packet->sequence;
        header.checksum = packet->checksum;
        header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
        std::uint32_t bytes = 0;
        if (manager.SendPacket(*packet, header, m_peer, &connection, &bytes)) {
            OnBytesSent(bytes);
            ++m_packetsSent;
            ++resent;
        }
    }
    if (resent != 0) manager.AddToCounter(NetManager::kAddRetransmitted, resent);
    return resent != 0;
}

void Flow::Acknowledge(std::uint32_t sequence, bool all)
{
    if (all) {
        m_retransmitQueue.clear();
    } else {
        // Acknowledgement is cumulative: with 5, 6, 7 and 8 stored, acknowledging 6 releases 5 and
        // 6 and cancels their waiting resends.
        std::erase_if(m_retransmitQueue, [sequence](std::uint32_t s) { return !netwire::IsAfter32(s, sequence); });
    }
    if (m_sentState != nullptr) m_sentState->Expire(Now());
    while (!m_storeOrder.empty()) {
        // The list runs from oldest to newest, so the first later number ends the search.
        if (!all && netwire::IsAfter32(m_storeOrder.front(), sequence)) break;
        ReleaseStoredFront();
    }
}

void Flow::HandleRetransmitRequest(const std::uint32_t* sequences, std::uint32_t count)
{
    if (m_sentState != nullptr) m_sentState->Expire(Now());
    for (std::uint32_t i = 0; i < count; ++i)
        if (netwire::IsAfter32(sequences[i], m_sequence)) return;
    // Packets older than a listed number count as delivered, except those the peer asked
    // for (in this request or an earlier one still waiting): releasing them would lose
    // every listed number but the last.
    std::vector<std::uint32_t> kept;
    const auto requested = [this](std::uint32_t sequence) {
        return std::find(m_retransmitQueue.begin(), m_retransmitQueue.end(), sequence) != m_retransmitQueue.end();
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t sequence = sequences[i];
        // With 3 to 7 stored and 4 and 6 requested, 3 and 5 are released, 4 is set aside in kept,
        // and 4 and 6 are queued for resending.
        while (!m_storeOrder.empty() && netwire::IsAfter32(sequence, m_storeOrder.front())) {
            if (requested(m_storeOrder.front())) {
                kept.push_back(m_storeOrder.front());
                m_storeOrder.pop_front();
            } else {
                ReleaseStoredFront();
            }
        }
        // Numbers no longer stored or already waiting are passed over, so a repeated request does
        // not queue a packet twice.
        if (m_store.count(sequence) != 0 && !requested(sequence)) m_retransmitQueue.push_back(sequence);
    }
    // Pushed back in reverse, the oldest number ends up in front again, as Acknowledge relies on.
    // The packets themselves stayed in the map throughout.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) m_storeOrder.push_front(*it);
}
