// OptionalHeader: one optional header of a packet, and the process-wide registry that turns
// the header flag bits of a received packet into header objects.
//
// A header has exactly one registered flag bit (0x100 and above), a property word that tells
// the packet code how to treat it (below), and its payload: the exact bytes it occupies on
// the wire, in the order its own field routine writes them. The packet checksum covers
// those bytes, so a received header keeps a copy of the span it was read from and a header
// built for sending encodes its payload once (and again when it refreshes before a resend).
//
// Headers are shared between packet records of the network thread and their creators, so
// their reference counts are atomic; the payload itself is changed only by the sending side,
// and by the receive record reading into a header that only it holds.
//
// The registry holds at most 32 {flag, reader} entries sorted by flag; a flag's first entry
// may also give a reader straight from the datagram's bytes, which the packet readers use
// in place of an archive. The standard readers are registered exactly once (std::call_once)
// on the first read, whatever thread reads first; registrations of further readers belong to
// start-up, before network threads run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/object/RefCounted.h"

class Archive;
class Clock;
class MemoryArchive;
class NetPacket;
class WireReader;

// Property bits of an optional header.
inline constexpr std::uint32_t kHeaderPropNoSequence = 0x01;    // does not make its packet sequenced
inline constexpr std::uint32_t kHeaderPropExclusive = 0x02;     // a packet carrying it carries nothing else
inline constexpr std::uint32_t kHeaderPropConnectionless = 0x04; // accepted without a connection; 2 zero bytes lead
inline constexpr std::uint32_t kHeaderPropRefresh = 0x08;       // recomputes its payload before each send
inline constexpr std::uint32_t kHeaderPropNotStandalone = 0x10; // may not be sent in a packet of its own
inline constexpr std::uint32_t kHeaderPropUrgent = 0x20;        // sent even when the flow's allowance refuses
inline constexpr std::uint32_t kHeaderPropSendActivity = 0x40;  // queueing it counts as send activity

// The archive context key under which a received packet's archive carries the manager's
// clock (readers that stamp arrival times take it from there).
inline constexpr std::uint32_t kArchiveContextNetClock = 0x080A4005;

class OptionalHeader : public RefCounted {
public:
    std::uint32_t GetFlag() const noexcept { return m_flag; }
    std::uint32_t GetProps() const noexcept { return m_props; }
    const std::uint8_t* GetPayload() const noexcept { return m_heap ? m_heap.get() : m_inline; }
    std::uint32_t GetPayloadLength() const noexcept { return m_length; }
    // Taken when the payload is written (encoded or read), not each time a packet sums it.
    std::uint32_t ComputePayloadChecksum() const noexcept { return m_checksum; }

    // Reads every field anew straight from a datagram's bytes at the reader's cursor and keeps
    // the payload bytes they took (the wire readers of the registry, and the receive record
    // reading into a header only it held). False when the bytes are malformed or cut short;
    // the header's fields are then undefined. Headers read only through an archive keep the
    // default, which refuses.
    virtual bool ReadFromWire(WireReader& in, Clock* clock);

    // Headers with the refresh property recompute their payload before each send of their
    // packet. Returns true when the payload bytes changed. The clock may be null.
    virtual bool RefreshPayload(Clock* clock);

    // Every received packet makes and drops its headers: their memory is kept per thread
    // (a few dozen blocks per size) and reused, so reading headers does not reach the heap
    // once a thread has warmed up. A block may be freed on another thread than the one that
    // made it. Builds for the sanitizers use the heap directly.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    OptionalHeader(std::uint32_t flag, std::uint32_t props) noexcept : m_flag(flag), m_props(props) {}
    ~OptionalHeader() override = default;

    // The header's fields, read or written by the archive's direction. False on failure.
    virtual bool SerializeFields(Archive& archive) = 0;

    // Writes the fields into the payload. False when they cannot be written.
    bool EncodePayload();
    // Reads the fields at the archive's cursor and keeps a copy of the bytes they took.
    // False (archive in error) when a field is missing or invalid.
    bool DecodePayload(Archive& archive);
    // Keeps a copy of the bytes a wire read took, from `start` to the reader's cursor.
    bool KeepWirePayload(const std::uint8_t* start, const WireReader& in);
    // A new T read by ReadFromWire; null (released) when the bytes are refused.
    template <class T> static OptionalHeader* ReadWireNew(T* header, WireReader& in, Clock* clock)
    {
        if (!header->ReadFromWire(in, clock)) {
            header->Release();
            return nullptr;
        }
        return header;
    }
    // Releases the header when it could not be read; the registry's reader convention.
    template <class T> static OptionalHeader* ReadNew(Archive& archive)
    {
        T* header = new T();
        if (!header->DecodePayload(archive)) {
            header->Release();
            return nullptr;
        }
        return header;
    }

private:
    bool SetPayload(const std::uint8_t* bytes, std::uint32_t length);

    static constexpr std::uint32_t kInlinePayload = 48;

    std::uint32_t m_flag;
    std::uint32_t m_props;
    std::uint32_t m_length = 0;
    std::uint32_t m_checksum = 0; // of the payload bytes, kept with them
    std::uint8_t m_inline[kInlinePayload] = {};
    std::unique_ptr<std::uint8_t[]> m_heap;
};

// Reads a header's payload at the archive's cursor; a new header with one reference, or null.
using OptionalHeaderReader = OptionalHeader* (*)(Archive& archive);

// Reads a header's payload straight from a datagram's bytes (no archive), with the receiving
// manager's clock (may be null); a new header with one reference, or null when the bytes are
// malformed or cut short. It must accept and refuse exactly what the header's archive reader
// does, taking the same bytes, and the headers it makes read again through ReadFromWire.
using OptionalHeaderWireReader = OptionalHeader* (*)(WireReader& in, Clock* clock);

inline constexpr std::uint32_t kMaxOptionalHeaderReaders = 32;

// Inserts {flag, reader} after entries with an equal or smaller flag. False when the table
// is full or the flag is not a single bit of 0x100 and above.
bool RegisterOptionalHeader(std::uint32_t flag, OptionalHeaderReader reader);
// As above, with a reader of the same layout straight from the bytes (may be null), used
// when this is the flag's first registration.
bool RegisterOptionalHeader(std::uint32_t flag, OptionalHeaderReader reader, OptionalHeaderWireReader wireReader);
// Registers the 18 standard readers; each bit at most once, whoever calls.
void RegisterStandardOptionalHeaders();
// Parses the optional headers named by `flags` in ascending flag order and attaches them to
// the packet. False when a reader fails or a bit of 0x100 and above has no reader.
bool ReadOptionalHeaders(std::uint32_t flags, NetPacket& packet, Archive& archive);
// The same straight from a datagram's bytes at the reader's cursor, which ends after the last
// header. Headers registered without a wire reader are read through `fallback`, started
// over the bytes at the cursor with the clock attached.
// `spares` (null, or one slot per flag bit) offers headers to read into again: a spare of a
// bit with a wire reader is taken from its slot and read into instead of a new header.
bool ReadOptionalHeaders(std::uint32_t flags, NetPacket& packet, WireReader& in, Clock* clock, MemoryArchive& fallback,
                         OptionalHeader** spares = nullptr);
// The archive and wire readers of one flag bit, as the packet readers use them (tests).
OptionalHeaderReader GetOptionalHeaderReader(std::uint32_t flag);
OptionalHeaderWireReader GetOptionalHeaderWireReader(std::uint32_t flag);
// The flags of the registry in table order (tests).
std::uint32_t GetRegisteredOptionalHeaderFlags(std::uint32_t* out, std::uint32_t capacity);
