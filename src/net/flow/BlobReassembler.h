// BlobReassembler: rebuilds whole messages from the blob fragments of accepted packets and
// delivers them, in order for ordered streams.
//
// Fragments are grouped by sender (the fragment's 64-bit id for kinds 3 and 4, else the
// process-wide default address), stream word and blob number. Kind 1 uses an unordered
// stream (each complete blob is delivered at once); kinds 2, 3 and 4 use ordered streams
// whose channel word is an epoch: a newer channel word drops the stream's partial blobs and
// restarts at blob 0, older fragments are ignored. Idle streams (set A) are destroyed 30 s
// after they fell idle; a stream whose complete blobs wait behind a missing one (set B)
// gives the missing one up after 30 s.
//
// Every fragment is checked before anything is allocated: the piece count against a limit
// (a setting, 9,710 pieces by default, about 4 MiB), the index against the count and the
// data against 432 bytes per piece and the message size, all computed in 64 bits. A
// fragment that fails is ignored and counted; nothing is thrown. Network side only.
//
// A blob whose fragments carried a timing block starts with the sender's trace list; it is
// read off the data and continued with the sender's and the receiver's time stamps.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "net/message/WireMessage.h"
#include "net/packet/BlobFragment.h"

class BlobFragment;

// Where complete messages go (the endpoint's message interface).
class ReassemblyTarget {
public:
    virtual MessageAddressValue GetOwnAddress() const = 0;
    // The target takes its own reference when it keeps the message.
    virtual bool DeliverReassembled(WireMessage* message) = 0;
    virtual bool DeliverLocal(WireMessage* message) = 0;

protected:
    ~ReassemblyTarget() = default;
};

class BlobReassembler {
public:
    static constexpr std::uint32_t kPieceSize = 432;
    static constexpr std::uint32_t kDefaultMaxPieces = 9710;
    static constexpr double kSetDelay = 30.0;

    // Result bits.
    static constexpr std::uint32_t kIncomplete = 0x1;
    static constexpr std::uint32_t kKind4Delivered = 0x800;
    static constexpr std::uint32_t kWaiting = 0x1000;
    static constexpr std::uint32_t kDeliveryStep = 0x2000;
    static constexpr std::uint32_t kDelivered = 0x4000;
    static constexpr std::uint32_t kGaveUp = 0x8000;

    explicit BlobReassembler(ReassemblyTarget& target, std::uint32_t maxPieces = kDefaultMaxPieces)
        : m_target(target), m_maxPieces(maxPieces)
    {
    }

    void SetMaxPieces(std::uint32_t pieces) { m_maxPieces = pieces; }
    std::uint32_t GetMaxPieces() const { return m_maxPieces; }

    // One fragment of an accepted packet; `recipient` is the connection it came on. The
    // result code (0 when the fragment was ignored).
    std::uint32_t AddFragment(const BlobFragment& fragment, std::uint16_t recipient, double now);
    // The timer step of every network iteration.
    void TimerStep(double now);
    // When TimerStep next has something to do (infinity: nothing waits).
    double GetNextTimerTime() const;
    // Destroys every stream except those of the default sender and the streams 0xFFFF, 0xFFFE.
    void Reset();

    std::uint32_t GetRejectedCount() const { return m_rejected; }
    std::uint32_t GetStreamCount() const;
    bool IsInSetA(std::uint64_t sender, std::uint16_t stream) const { return m_setA.count(Key{sender, stream}) != 0; }
    bool IsInSetB(std::uint64_t sender, std::uint16_t stream) const { return m_setB.count(Key{sender, stream}) != 0; }

private:
    struct Blob {
        DeliveryDescriptor descriptor;
        std::uint32_t count = 0;
        std::uint32_t received = 0;
        std::uint64_t size = 0;
        std::vector<std::uint8_t> data;
        std::vector<bool> have;
        std::uint64_t address = 0;
        std::uint16_t recipient = 0;
        bool complete = false;
        // The timing block of the latest traced fragment: the data then starts with a trace list.
        bool traced = false;
        FragmentTiming timing;
    };
    struct Stream {
        std::uint16_t word = 0;
        std::uint16_t channel = 0;
        std::uint16_t expected = 0;
        std::uint8_t mode = 0; // 0 unordered, 1 or 3 ordered
        bool changed = true;
        std::uint32_t waiting = 0;
        std::map<std::uint16_t, Blob> blobs;
    };
    struct Sender {
        std::unordered_map<std::uint16_t, Stream> streams;
    };
    struct Key {
        std::uint64_t sender;
        std::uint16_t stream;
        bool operator<(const Key& o) const { return sender != o.sender ? sender < o.sender : stream < o.stream; }
    };

    std::uint32_t Place(Stream& stream, Blob& blob, const BlobFragment& fragment);
    std::uint32_t DeliverBlob(Stream& stream, std::uint16_t number);
    std::uint32_t DeliverReady(Stream& stream);
    // Reads the trace list off the front of a traced blob's data and appends the timing
    // hops; false when the list cannot be read.
    static bool TakeTrace(BufferSlice& payload, const FragmentTiming& timing, TraceList*& trace);
    void Bookkeeping(std::uint64_t sender, Stream& stream, std::uint32_t result, double now);
    static bool IsIdle(const Stream& stream);
    void DestroyStream(std::uint64_t sender, std::uint16_t word);

    ReassemblyTarget& m_target;
    std::uint32_t m_maxPieces;
    std::uint32_t m_rejected = 0;
    std::unordered_map<std::uint64_t, Sender> m_senders;
    std::map<Key, double> m_setA;
    std::map<Key, double> m_setB;
};
