/*
 * Builds outgoing packets from reference-counted headers and fragments, recycles the packet
 * records through a locked pool, and queues them for sending. Adding a part updates the packet's
 * size, checksum and flags in step; taking parts out or restamping them zeroes the checksum and
 * clears the sealed flag, and RecomputeChecksum sums the parts afresh. PacketQueue fills unsealed
 * packets first and takes a new record only when none fits. The queue holds one reference to each
 * packet, which PopPacket hands to its caller. Only the pool takes a lock here; packets and queues
 * do not guard their own fields.
 */
#include "net/packet/NetPacket.h"

#include <new>

#include "net/packet/BlobFragment.h"
#include "net/packet/OptionalHeader.h"
#include "net/packet/PacketHeader.h"

namespace {

struct SpinLockGuard {
    explicit SpinLockGuard(SpinLock& lock) : held(lock) { held.Acquire(); }
    ~SpinLockGuard() { held.Release(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;
    SpinLock& held;
};

} // namespace

// An empty pool is no failure: the record then comes from the heap, and null is returned only when
// that fails too. The caller owns the one reference.
NetPacket* NetPacket::Take(std::uint16_t recipient, NetPacketPool* pool)
{
    NetPacket* packet = pool != nullptr ? pool->Pop() : nullptr;
    if (packet == nullptr) {
        packet = new (std::nothrow) NetPacket();
        if (packet == nullptr) return nullptr;
    }
    packet->m_refCount.store(1, std::memory_order_relaxed);
    packet->recipient = recipient;
    return packet;
}

NetPacket::~NetPacket()
{
    Clear();
}

std::int32_t NetPacket::Release() noexcept
{
    // The last holder needs no locked decrement: while it holds the only reference nobody
    // else can take one. The acquire load sees every other holder's writes, as the
    // decrement's acquire would have.
    std::int32_t count = 0;
    if (m_refCount.load(std::memory_order_acquire) == 1)
        m_refCount.store(0, std::memory_order_relaxed);
    else
        count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        if (m_pool != nullptr) {
            // Must come before Push: once the record is on the free list another thread may pop
            // it, and Take relies on finding it empty.
            Clear();
            m_pool->Push(this);
        } else {
            delete this;
        }
    }
    // Returned from the local because the record may already be deleted or in use again.
    return count;
}

void NetPacket::Clear()
{
    for (std::uint32_t i = 0; i < m_headerCount; ++i) {
        m_headers[i]->Release();
        m_headers[i] = nullptr;
    }
    for (std::uint32_t i = 0; i < m_fragmentCount; ++i) {
        m_fragments[i]->Release();
        m_fragments[i] = nullptr;
    }
    m_headerCount = 0;
    m_fragmentCount = 0;
    ResetFields();
}

// The limit applies to headers and fragments together, and a total exactly at the limit still
// fits. A second header with the same flag is refused, since CombinedFlags merges the flags into
// one word where duplicates could not be told apart.
bool NetPacket::CanAddHeader(const OptionalHeader& header) const
{
    const std::uint32_t limit =
        (header.GetProps() & kHeaderPropUrgent) != 0 ? kMaxUrgentHeaderPayload : kMaxHeaderPayload;
    if (payloadSize + header.GetPayloadLength() > limit) return false;
    if (m_headerCount >= kMaxPacketHeaders) return false;
    for (std::uint32_t i = 0; i < m_headerCount; ++i)
        if (m_headers[i]->GetFlag() == header.GetFlag()) return false;
    return true;
}

// Takes a reference of its own, so the caller keeps its one. The count is tested before AddRef
// because a refusal by AdoptHeader afterwards would leak that reference.
bool NetPacket::AddHeader(OptionalHeader* header)
{
    if (m_headerCount >= kMaxPacketHeaders) return false;
    header->AddRef();
    return AdoptHeader(header);
}

// Takes over the caller's reference on success; on false the caller still owns it. Size and
// duplicate flags are not checked here, that is CanAddHeader's part.
bool NetPacket::AdoptHeader(OptionalHeader* header)
{
    if (m_headerCount >= kMaxPacketHeaders) return false;
    std::uint32_t at = m_headerCount;
    // Insertion keeps the headers in ascending flag order: with flags 2 and 8 held, adding 4 moves
    // 8 to slot 2 and puts 4 in slot 1.
    while (at > 0 && m_headers[at - 1]->GetFlag() > header->GetFlag()) {
        m_headers[at] = m_headers[at - 1];
        --at;
    }
    m_headers[at] = header;
    ++m_headerCount;
    payloadSize += header->GetPayloadLength();
    // A plain sum, so parts may be added in any order and still give what RecomputeChecksum would.
    checksum += header->ComputePayloadChecksum();
    const std::uint32_t props = header->GetProps();
    if ((props & kHeaderPropRefresh) != 0) packetFlags |= kNetPacketHasRefresh;
    if ((props & kHeaderPropNoSequence) == 0) packetFlags |= kNetPacketSequenced;
    if ((props & kHeaderPropUrgent) != 0) packetFlags |= kNetPacketUrgent;
    return true;
}

bool NetPacket::IsExclusive() const
{
    return m_headerCount == 1 && m_fragmentCount == 0 && (m_headers[0]->GetProps() & kHeaderPropExclusive) != 0;
}

bool NetPacket::IsConnectionless() const
{
    for (std::uint32_t i = 0; i < m_headerCount; ++i)
        if ((m_headers[i]->GetProps() & kHeaderPropConnectionless) != 0) return true;
    return false;
}

bool NetPacket::CanAddFragment(const BlobFragment& fragment) const
{
    return m_fragmentCount < kMaxPacketFragments &&
           payloadSize + static_cast<std::uint16_t>(fragment.GetSize()) <= kMaxFragmentPayload && !IsExclusive();
}

bool NetPacket::AddFragment(BlobFragment* fragment, std::uint16_t fragmentRecipient, float deadline)
{
    if (m_fragmentCount >= kMaxPacketFragments) return false;
    fragment->AddRef();
    return AdoptFragment(fragment, fragmentRecipient, deadline);
}

// Takes over the caller's reference on success, like AdoptHeader, and leaves it with the caller on
// false.
bool NetPacket::AdoptFragment(BlobFragment* fragment, std::uint16_t fragmentRecipient, float deadline)
{
    if (m_fragmentCount >= kMaxPacketFragments) return false;
    // Recipient 0 counts as not yet set, so the first fragment with a recipient decides it and
    // later ones do not change it.
    if (recipient == 0) recipient = fragmentRecipient;
    // The first fragment sets the deadline whatever the field held before; later ones can only
    // bring it forward.
    if (m_fragmentCount == 0 || deadline < earliestDeadline) earliestDeadline = deadline;
    m_fragments[m_fragmentCount++] = fragment;
    payloadSize += fragment->GetSize();
    checksum += fragment->ComputeChecksum();
    packetFlags |= kNetPacketSequenced;
    if (fragment->HasTiming()) packetFlags |= kNetPacketTraced;
    return true;
}

// Closes the gap so that fragment order is kept: removing index 1 of A, B, C leaves A, C and a
// null slot. The packet's reference is released last, after the fragment's size has been read.
bool NetPacket::RemoveFragment(std::uint32_t index)
{
    if (index >= m_fragmentCount) return false;
    BlobFragment* fragment = m_fragments[index];
    for (std::uint32_t i = index + 1; i < m_fragmentCount; ++i) m_fragments[i - 1] = m_fragments[i];
    m_fragments[--m_fragmentCount] = nullptr;
    payloadSize -= fragment->GetSize();
    fragment->Release();
    if (m_fragmentCount == 0 && m_headerCount == 0) packetFlags &= ~kNetPacketSequenced;
    packetFlags &= ~kNetPacketSealed;
    checksum = 0;
    return true;
}

// Compacts in place: kept never runs ahead of i, so no unread slot is overwritten and flag order
// survives. With three headers and the middle one dropped, the third moves to slot 1 and slot 2 is
// nulled. Returns the number of headers left; changed tells whether any went.
std::uint32_t NetPacket::DropUnsequencedHeaders(bool& changed)
{
    changed = false;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < m_headerCount; ++i) {
        OptionalHeader* header = m_headers[i];
        if ((header->GetProps() & kHeaderPropNoSequence) != 0) {
            payloadSize -= header->GetPayloadLength();
            header->Release();
            changed = true;
        } else {
            m_headers[kept++] = header;
        }
    }
    for (std::uint32_t i = kept; i < m_headerCount; ++i) m_headers[i] = nullptr;
    m_headerCount = kept;
    if (changed) {
        packetFlags &= ~kNetPacketSealed;
        checksum = 0;
    }
    return kept;
}

void NetPacket::RecomputeChecksum()
{
    packetFlags &= ~kNetPacketSealed;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < m_headerCount; ++i) sum += m_headers[i]->ComputePayloadChecksum();
    for (std::uint32_t i = 0; i < m_fragmentCount; ++i) sum += m_fragments[i]->ComputeChecksum();
    checksum = sum;
}

// The return value covers the packet's own headers only; flags already set in the given header are
// kept there but not returned.
std::uint32_t NetPacket::CombinedFlags(PacketHeader* header) const
{
    std::uint32_t flags = 0;
    for (std::uint32_t i = 0; i < m_headerCount; ++i) flags |= m_headers[i]->GetFlag();
    if (header != nullptr) header->flags |= flags;
    return flags;
}

// The packet flags spare the walk when no part was marked as refreshable or timed on adding. Every
// matching part is updated, not just the first, and the seal and checksum survive if none reports
// a change.
void NetPacket::RefreshForResend(Clock* clock)
{
    bool changed = false;
    if ((packetFlags & kNetPacketHasRefresh) != 0)
        for (std::uint32_t i = 0; i < m_headerCount; ++i)
            if ((m_headers[i]->GetProps() & kHeaderPropRefresh) != 0 && m_headers[i]->RefreshPayload(clock))
                changed = true;
    if ((packetFlags & kNetPacketTraced) != 0)
        for (std::uint32_t i = 0; i < m_fragmentCount; ++i)
            if (m_fragments[i]->StampForSend(clock)) changed = true;
    if (changed) {
        packetFlags &= ~kNetPacketSealed;
        checksum = 0;
    }
}

// --- Pool ------------------------------------------------------------------------------

NetPacketPool::NetPacketPool()
{
    for (NetPacket*& record : m_records) {
        record = new NetPacket();
        record->m_pool = this;
        record->m_freeLink = m_free;
        m_free = record;
        ++m_freeCount;
    }
}

// Free records are found by walking the free list and deleted here. Records still held elsewhere
// are detached, so that their last Release deletes them instead of pushing to a pool that is gone.
NetPacketPool::~NetPacketPool()
{
    SpinLockGuard guard(m_lock);
    bool isFree[kRecords] = {};
    for (NetPacket* p = m_free; p != nullptr; p = p->m_freeLink)
        for (std::uint32_t i = 0; i < kRecords; ++i)
            if (m_records[i] == p) isFree[i] = true;
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        if (isFree[i])
            delete m_records[i];
        else
            m_records[i]->m_pool = nullptr; // freed on its last release
    }
}

NetPacket* NetPacketPool::Pop()
{
    SpinLockGuard guard(m_lock);
    NetPacket* packet = m_free;
    if (packet != nullptr) {
        m_free = packet->m_freeLink;
        packet->m_freeLink = nullptr;
        --m_freeCount;
    }
    return packet;
}

void NetPacketPool::Push(NetPacket* packet)
{
    SpinLockGuard guard(m_lock);
    packet->m_freeLink = m_free;
    m_free = packet;
    ++m_freeCount;
}

std::uint32_t NetPacketPool::GetFreeCount() const
{
    SpinLockGuard guard(m_lock);
    return m_freeCount;
}

// --- Queue and packing -----------------------------------------------------------------

PacketQueue::~PacketQueue()
{
    Clear();
}

void PacketQueue::Clear()
{
    while (NetPacket* packet = PopPacket()) packet->Release();
}

// Walks the links rather than the packets, so the head needs no special case. A packet that is not
// on the list is left alone.
void PacketQueue::RemoveFromOpenList(NetPacket* packet)
{
    for (NetPacket** link = &m_openHead; *link != nullptr; link = &(*link)->openLink) {
        if (*link == packet) {
            *link = packet->openLink;
            packet->openLink = nullptr;
            return;
        }
    }
}

// A packet at or over the limit stops being open. Another becomes open only when the list is
// empty, so the current open packet goes on filling before a newer one takes its place; urgent
// headers never open one.
void PacketQueue::UpdateOpenList(NetPacket* packet, bool urgent)
{
    if (packet->payloadSize >= kPacketOpenLimit) {
        RemoveFromOpenList(packet);
    } else if (m_openHead == nullptr && !urgent) {
        m_openHead = packet;
        packet->openLink = nullptr;
    }
}

bool PacketQueue::PackHeader(OptionalHeader* header, bool tryExisting)
{
    const bool urgent = (header->GetProps() & kHeaderPropUrgent) != 0;
    if (tryExisting) {
        for (NetPacket* packet = m_head; packet != nullptr; packet = packet->queueLink) {
            const bool qualifies =
                (packet->packetFlags & kNetPacketSealed) == 0 && !packet->IsExclusive() && packet->CanAddHeader(*header);
            if (qualifies && packet->AddHeader(header)) {
                Queued(header->GetPayloadLength());
                UpdateOpenList(packet, urgent);
                return true;
            }
            // An urgent header may join only the packet at the head; further back it would wait
            // behind others, so a new packet is made instead.
            if (urgent) break;
        }
    }
    NetPacket* packet = NetPacket::Take(m_recipient, m_pool);
    if (packet == nullptr) return false;
    packet->AddHeader(header);
    QueuePacket(packet, false);
    UpdateOpenList(packet, urgent);
    // Drops the reference from Take; QueuePacket added the queue's own, which is now the only one.
    packet->Release();
    return true;
}

bool PacketQueue::PackFragment(BlobFragment* fragment, float deadline, bool tryExisting)
{
    if (tryExisting) {
        // Only open packets are tried, not the whole queue, so a fragment does not search packets
        // that are already full.
        for (NetPacket* packet = m_openHead; packet != nullptr; packet = packet->openLink) {
            const bool qualifies = (packet->packetFlags & kNetPacketSealed) == 0 && packet->CanAddFragment(*fragment);
            if (qualifies && packet->AddFragment(fragment, m_recipient, deadline)) {
                Queued(fragment->GetSize());
                UpdateOpenList(packet, false);
                return true;
            }
        }
    }
    NetPacket* packet = NetPacket::Take(m_recipient, m_pool);
    if (packet == nullptr) return false;
    packet->AddFragment(fragment, m_recipient, deadline);
    QueuePacket(packet, false);
    UpdateOpenList(packet, false);
    packet->Release();
    return true;
}

void PacketQueue::QueuePacket(NetPacket* packet, bool priority)
{
    packet->AddRef();
    packet->queueLink = nullptr;
    // Packets with headers overtake those that carry fragments only. In a queue of sealed, header,
    // data, a new header packet lands before data, while one queued with priority lands before
    // header.
    const bool isPriority = priority || packet->GetHeaderCount() != 0;
    if (m_head == nullptr) {
        m_head = m_tail = packet;
    } else if (!isPriority) {
        m_tail->queueLink = packet;
        m_tail = packet;
    } else {
        // After the leading run of sealed packets (and, unless priority was asked for, of
        // packets carrying headers).
        NetPacket* previous = nullptr;
        NetPacket* current = m_head;
        while (current != nullptr && ((current->packetFlags & kNetPacketSealed) != 0 ||
                                      (!priority && current->GetHeaderCount() != 0))) {
            previous = current;
            current = current->queueLink;
        }
        packet->queueLink = current;
        if (previous == nullptr)
            m_head = packet;
        else
            previous->queueLink = packet;
        // Inserted at the end, so the tail must follow; otherwise the next append would overwrite
        // this packet's link and lose it.
        if (current == nullptr) m_tail = packet;
    }
    Queued(packet->payloadSize);
}

// The queue's reference passes to the caller, who must release it. Null means the queue is empty.
NetPacket* PacketQueue::PopPacket()
{
    NetPacket* packet = m_head;
    if (packet == nullptr) return nullptr;
    m_head = packet->queueLink;
    if (m_head == nullptr) m_tail = nullptr;
    // Without this, PackFragment could still add to a packet that has left the queue, or follow a
    // link to a recycled record.
    RemoveFromOpenList(packet);
    packet->queueLink = nullptr;
    packet->openLink = nullptr;
    if (m_listener != nullptr) m_listener->OnBytesDequeued(packet->payloadSize);
    return packet;
}
