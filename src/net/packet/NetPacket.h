// NetPacket: the in-memory form of one datagram (its optional headers and blob fragments
// with the running payload size and payload checksum), its pool, and the packing rules by
// which a flow fills packets (PacketQueue).
//
// Guarantees:
//   - headers are kept in ascending flag order whatever order they were added in, and at
//     most one header per flag;
//   - the payload checksum is kept up to date while headers and fragments are added, so a
//     send only adds the header checksum;
//   - size limits: optional headers fill at most 480 payload bytes (464 for an urgent one),
//     fragments at most 464, at most 20 fragments, at most 32 headers;
//   - reference counts are atomic (packets are shared with the main thread); a pooled
//     record returns to its pool on its last release instead of being freed.
// The pool's free list is guarded by a spin lock (a few loads and stores under it), so a packet
// may be released on any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/thread/SpinLock.h"

class BlobFragment;
class Clock;
class OptionalHeader;
class NetPacketPool;
struct PacketHeader;

inline constexpr std::uint32_t kMaxPacketHeaders = 32;
inline constexpr std::uint32_t kMaxPacketFragments = 20;
inline constexpr std::uint32_t kMaxHeaderPayload = 480;
inline constexpr std::uint32_t kMaxUrgentHeaderPayload = 464;
inline constexpr std::uint32_t kMaxFragmentPayload = 464;
// A packet this full leaves the open list: new items go to a new packet.
inline constexpr std::uint32_t kPacketOpenLimit = 444;

// Packet-record flag bits.
inline constexpr std::uint32_t kNetPacketSealed = 0x1;
inline constexpr std::uint32_t kNetPacketHasRefresh = 0x2;
inline constexpr std::uint32_t kNetPacketSequenced = 0x4;
inline constexpr std::uint32_t kNetPacketUrgent = 0x8;
inline constexpr std::uint32_t kNetPacketTraced = 0x20;

class NetPacket {
public:
    // A pooled record when one is free, else a new one; one reference, recipient set, all
    // else zero. Null when memory cannot be had.
    static NetPacket* Take(std::uint16_t recipient, NetPacketPool* pool);

    NetPacket(const NetPacket&) = delete;
    NetPacket& operator=(const NetPacket&) = delete;

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // On the last release a pooled record is cleared and returns to its pool; any other is
    // deleted. Returns the new count.
    std::int32_t Release() noexcept;
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    // Releases every header and fragment and zeroes counts, sizes, sequence number,
    // checksum and flags.
    void Clear();

    bool CanAddHeader(const OptionalHeader& header) const;
    // Takes a reference and inserts the header after the last one whose flag is not above
    // its own. False (nothing changed) when the header array is full.
    bool AddHeader(OptionalHeader* header);
    // As AddHeader, taking over the caller's reference instead of a new one (the caller keeps
    // it when false is returned).
    bool AdoptHeader(OptionalHeader* header);
    bool CanAddFragment(const BlobFragment& fragment) const;
    // Takes a reference and appends. False (nothing changed) when 20 fragments are held.
    bool AddFragment(BlobFragment* fragment, std::uint16_t recipient, float deadline);
    // As AddFragment, taking over the caller's reference (kept by the caller on false): a
    // parsed fragment goes into its packet without a count up and down.
    bool AdoptFragment(BlobFragment* fragment, std::uint16_t recipient, float deadline);
    bool RemoveFragment(std::uint32_t index);
    // Drops every header that does not make its packet sequenced. Returns how many
    // headers remain; `changed` tells whether any was dropped.
    std::uint32_t DropUnsequencedHeaders(bool& changed);
    void RecomputeChecksum();
    // The OR of all header flags; also OR-ed into the given header's flags.
    std::uint32_t CombinedFlags(PacketHeader* header) const;
    // Before a send: refresh-property headers recompute their payloads and traced fragments
    // stamp their timing; when anything changed the seal and the checksum are cleared.
    void RefreshForResend(Clock* clock);

    // Whether the packet consists of exactly one exclusive header.
    bool IsExclusive() const;
    // Whether some header has the connectionless property.
    bool IsConnectionless() const;

    std::uint32_t GetHeaderCount() const { return m_headerCount; }
    OptionalHeader* GetHeader(std::uint32_t i) const { return m_headers[i]; }
    std::uint32_t GetFragmentCount() const { return m_fragmentCount; }
    BlobFragment* GetFragment(std::uint32_t i) const { return m_fragments[i]; }

    std::uint16_t recipient = 0;
    float earliestDeadline = 0.0f;
    std::uint32_t payloadSize = 0;
    std::uint32_t sequence = 0;
    std::uint32_t keyedValue = 0;
    std::uint32_t checksum = 0;
    std::uint32_t packetFlags = 0;
    // Links of a flow's packet queue and open list (PacketQueue).
    NetPacket* queueLink = nullptr;
    NetPacket* openLink = nullptr;
    // Sends handed to the socket and not yet completed (sending thread only).
    std::uint32_t pendingSends = 0;

protected:
    NetPacket() = default;
    virtual ~NetPacket();
    // Empties the record as Clear does, but hands each fragment and then each header over to
    // the given routine (its reference with it) instead of releasing it. The slots are
    // emptied in the same pass: a record read into again costs one walk over what it held.
    template <class OnFragment, class OnHeader>
    void HandOverContents(OnFragment&& onFragment, OnHeader&& onHeader) noexcept
    {
        const std::uint32_t fragments = m_fragmentCount;
        for (std::uint32_t i = 0; i < fragments; ++i) {
            BlobFragment* fragment = m_fragments[i];
            m_fragments[i] = nullptr;
            onFragment(fragment);
        }
        const std::uint32_t headers = m_headerCount;
        for (std::uint32_t i = 0; i < headers; ++i) {
            OptionalHeader* header = m_headers[i];
            m_headers[i] = nullptr;
            onHeader(header);
        }
        m_fragmentCount = 0;
        m_headerCount = 0;
        ResetFields();
    }

private:
    friend class NetPacketPool;

    // Every field Clear zeroes but the header and fragment arrays.
    void ResetFields() noexcept
    {
        recipient = 0;
        earliestDeadline = 0.0f;
        payloadSize = 0;
        sequence = 0;
        keyedValue = 0;
        checksum = 0;
        packetFlags = 0;
        queueLink = nullptr;
        openLink = nullptr;
        pendingSends = 0;
    }

    std::atomic<std::int32_t> m_refCount{1};
    NetPacketPool* m_pool = nullptr;
    NetPacket* m_freeLink = nullptr;
    OptionalHeader* m_headers[kMaxPacketHeaders] = {};
    std::uint32_t m_headerCount = 0;
    BlobFragment* m_fragments[kMaxPacketFragments] = {};
    std::uint32_t m_fragmentCount = 0;
};

// A small pool of packet records with a free list. The pool must outlive the records it
// hands out, or at least be destroyed only after they have been released; records still out
// when it is destroyed are freed on their last release instead.
class NetPacketPool {
public:
    static constexpr std::uint32_t kRecords = 8;

    NetPacketPool();
    ~NetPacketPool();
    NetPacketPool(const NetPacketPool&) = delete;
    NetPacketPool& operator=(const NetPacketPool&) = delete;

    std::uint32_t GetFreeCount() const;

private:
    friend class NetPacket;

    NetPacket* Pop();
    void Push(NetPacket* packet);

    mutable SpinLock m_lock;
    NetPacket* m_records[kRecords] = {};
    NetPacket* m_free = nullptr;
    std::uint32_t m_freeCount = 0;
};

// The packet queue of a flow with its open list: how new headers and fragments are packed.
// The queue holds one reference per packet. Tells its listener of bytes added and removed
// (the flow's slots 12 and 13; nothing in the client flow).
class PacketQueue {
public:
    class Listener {
    public:
        virtual void OnBytesQueued(std::uint32_t bytes) = 0;
        virtual void OnBytesDequeued(std::uint32_t bytes) = 0;

    protected:
        ~Listener() = default;
    };

    PacketQueue(NetPacketPool* pool, std::uint16_t recipient, Listener* listener = nullptr)
        : m_pool(pool), m_recipient(recipient), m_listener(listener)
    {
    }
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Packs a header into a queued packet (when asked to try existing ones and one
    // qualifies) or into a new packet. False when no packet could be had.
    bool PackHeader(OptionalHeader* header, bool tryExisting);
    // The same for a fragment, trying the open list.
    bool PackFragment(BlobFragment* fragment, float deadline, bool tryExisting);
    void QueuePacket(NetPacket* packet, bool priority);
    // The head, with the queue's reference passed to the caller; null when empty.
    NetPacket* PopPacket();
    NetPacket* PeekPacket() const { return m_head; }
    NetPacket* GetOpenHead() const { return m_openHead; }
    // Releases every queued packet.
    void Clear();

private:
    void UpdateOpenList(NetPacket* packet, bool urgent);
    void RemoveFromOpenList(NetPacket* packet);
    void Queued(std::uint32_t bytes)
    {
        if (m_listener != nullptr) m_listener->OnBytesQueued(bytes);
    }

    NetPacketPool* m_pool;
    std::uint16_t m_recipient;
    Listener* m_listener;
    NetPacket* m_head = nullptr;
    NetPacket* m_tail = nullptr;
    NetPacket* m_openHead = nullptr;
};
