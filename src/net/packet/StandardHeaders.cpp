/*
 * Moves the optional headers' payload fields to and from bytes. Each SerializeFields lists its
 * payload once, and the archive's direction decides whether that list writes or reads. The
 * ReadFromWire methods walk the same layouts over a WireReader, so a change to field order, width
 * or byte order has to be made in both places. The time-related headers also keep the receiving
 * clock once their fields have been read, and refresh their times through RefreshPayload before a
 * send.
 */
#include "net/packet/StandardHeaders.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "net/packet/NetWire.h"
#include "net/packet/WireReader.h"
#include "net/socket/AddressText.h"

using namespace netwire;

namespace standard_headers_detail {

// Null when the attached object is null or is not a Clock; Keep accepts that. No reference is
// added here, since Keep takes its own.
Clock* ArchiveClock(Archive& archive)
{
    return dynamic_cast<Clock*>(archive.GetAttachedObject(kArchiveContextNetClock));
}

} // namespace standard_headers_detail

// Goes field by field rather than copying the struct, so host byte order doesn't matter: 4 + 2 + 2
// + 8 = 16 bytes.
bool SerializeDatStamp(Archive& archive, DatStampBytes& stamp)
{
    return SerializeLE32(archive, stamp.a) && SerializeLE16(archive, stamp.b) && SerializeLE16(archive, stamp.c) &&
           SerializeLE64(archive, stamp.d);
}

namespace standard_headers_detail {

// The socket layer's 6-byte address form, with the archive's state as the result.
bool SerializeAddress(Archive& archive, platform::SocketAddress& address)
{
    SerializeSocketAddress(address, archive);
    return !archive.IsInError();
}

} // namespace standard_headers_detail

std::uint32_t WrappedMilliseconds(double seconds)
{
    const double ms = std::round(seconds * 1000.0);
    // Also catches finite seconds whose product with 1,000 overflows to infinity.
    if (!std::isfinite(ms)) return 0;
    // Wrapping 32-bit milliseconds, as the protocol's time fields are; fmod is exact.
    double wrapped = std::fmod(ms, 4294967296.0);
    // fmod keeps the sign of its dividend, and converting a negative double to unsigned is
    // undefined. For example, -1 second gives -1000, which becomes 4294966296.
    if (wrapped < 0.0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

std::uint32_t ClockMilliseconds(Clock* clock)
{
    return clock == nullptr ? 0 : WrappedMilliseconds(clock->GetTime());
}

bool ServerSwitchHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_word);
}

bool ServerAddressHeader::SerializeFields(Archive& archive)
{
    return standard_headers_detail::SerializeAddress(archive, m_address);
}

// The payload takes 8 + 6 + 2 + 1 + 1 = 18 bytes; the first field that fails stops the rest.
bool AnnouncementHeader::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, cookie) && standard_headers_detail::SerializeAddress(archive, address) &&
           SerializeLE16(archive, recipient) && SerializeU8(archive, flags) && SerializeU8(archive, extra);
}

bool SequenceNumberListHeader::Add(std::uint32_t sequence)
{
    // A full list is left unchanged, so the caller has to put the refused number elsewhere.
    if (m_count >= kMaxCount) return false;
    m_numbers[m_count++] = sequence;
    return true;
}

bool SequenceNumberListHeader::SerializeFields(Archive& archive)
{
    // Works on a copy, so a read that fails leaves m_count as it was, although some entries of
    // m_numbers may already be overwritten.
    std::uint32_t count = m_count;
    if (!SerializeBE32(archive, count)) return false;
    // When reading, the count comes from the sender and would index past m_numbers: 114 passes,
    // 115 puts the archive in error.
    if (count > kMaxCount) {
        archive.SetError(E_FAIL);
        return false;
    }
    // The count is bounded above, and each number is fetched only when present.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!SerializeBE32(archive, m_numbers[i])) return false;
    m_count = count;
    return true;
}

bool AckHeader::SerializeFields(Archive& archive)
{
    return SerializeBE32(archive, m_sequence);
}

bool ConnectRequestHeader::Encode()
{
    // The length is known only after encoding, so a request refused for its size has already been
    // encoded.
    if (!EncodePayload()) return false;
    return GetPayloadLength() <= 65404;
}

bool ConnectRequestHeader::SerializeFields(Archive& archive)
{
    if (archive.SerializeString(version) == nullptr) return false;
    std::uint32_t length = authenticator.GetLength();
    if (!SerializeLE32(archive, length)) return false;
    // Writing ends here; everything below handles reading only. An empty authenticator is written
    // as just its zero length.
    if (archive.IsWriting()) return length == 0 || SerializeRaw(archive, authenticator.GetData(), length);
    // The length read is untrusted until compared with what the archive still holds; this comes
    // before any bytes are requested or copied.
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    const std::uint8_t* bytes = archive.GetBytes(length);
    if (bytes == nullptr && length != 0) return false;
    // The slice refers to bytes obtained from the archive; the member keeps a clone instead. Zero
    // length is accepted even with a null pointer.
    authenticator = BufferSlice(bytes, length).Clone();
    return true;
}

bool Word64Header::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, m_value);
}

// Byte order changes within the payload: only the two seeds are big-endian. The total is 8 + 8 + 4
// + 4 + 4 + 16 = 44 bytes.
bool ConnectResponseHeader::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, unused) && SerializeLE64(archive, cookie) && SerializeLE32(archive, tag) &&
           SerializeBE32(archive, seedA) && SerializeBE32(archive, seedB) && SerializeDatStamp(archive, codecId);
}

bool AnnounceAnswerHeader::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, cookie) && SerializeDatStamp(archive, codecId) && SerializeLE32(archive, localValue);
}

bool WordPairHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_words[0]) && SerializeLE32(archive, m_words[1]);
}

// The class serves two flags and has no default constructor, so the flag is supplied here. A
// failed decode releases the new header and returns null.
OptionalHeader* WordPairHeader::Read100000(Archive& archive)
{
    auto* header = new WordPairHeader(kHeaderWordPair100000, 0, 0);
    if (!header->DecodePayload(archive)) {
        header->Release();
        return nullptr;
    }
    return header;
}

OptionalHeader* WordPairHeader::Read400000(Archive& archive)
{
    auto* header = new WordPairHeader(kHeaderWordPair400000, 0, 0);
    if (!header->DecodePayload(archive)) {
        header->Release();
        return nullptr;
    }
    return header;
}

bool CloseRequestHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_words[0]) && SerializeLE32(archive, m_words[1]);
}

HeaderArrival::~HeaderArrival()
{
    if (m_clock != nullptr) m_clock->Release();
}

void HeaderArrival::Keep(Clock* clock)
{
    // The new clock is referenced before the old one is released, so passing the clock already
    // held can't drop its last reference in between. Null clears the clock and sets the time to 0.
    if (clock != nullptr) clock->AddRef();
    if (m_clock != nullptr) m_clock->Release();
    m_clock = clock;
    m_time = clock != nullptr ? clock->GetTime() : 0.0;
}

bool TimeSyncHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_words[0]) && SerializeLE32(archive, m_words[1]);
}

OptionalHeader* TimeSyncHeader::Read(Archive& archive)
{
    auto* header = static_cast<TimeSyncHeader*>(ReadNew<TimeSyncHeader>(archive));
    // The arrival is stamped only after a successful decode, when the header exists. The cast
    // holds because ReadNew was asked for this very type.
    if (header != nullptr) header->m_arrival.Keep(standard_headers_detail::ArchiveClock(archive));
    return header;
}

bool TimeSyncHeader::ReadFromWire(WireReader& in, Clock* clock)
{
    // The start is remembered before any field moves the cursor, because KeepWirePayload needs
    // both ends of the payload.
    const std::uint8_t* start = in.Cursor();
    if (!in.Word32(m_words[0]) || !in.Word32(m_words[1]) || !KeepWirePayload(start, in)) return false;
    m_arrival.Keep(clock);
    return true;
}

bool EchoRequestHeader::SerializeFields(Archive& archive)
{
    return SerializeBE32(archive, m_time);
}

bool EchoRequestHeader::RefreshPayload(Clock* clock)
{
    const std::uint32_t before = m_time;
    m_time = ClockMilliseconds(clock);
    // Encoding comes first, so the payload is rebuilt even when the time is unchanged. False
    // therefore means either a failed encode or the same millisecond value as before.
    return EncodePayload() && m_time != before;
}

bool EchoAnswerHeader::SerializeFields(Archive& archive)
{
    return SerializeBE32(archive, m_echoed) && SerializeBE32(archive, m_hold);
}

bool EchoAnswerHeader::RefreshPayload(Clock* clock)
{
    const std::uint32_t before = m_hold;
    // Unsigned subtraction stays right across the 32-bit wrap: arrival 4294967290 and now 10 give
    // a hold of 16.
    m_hold = ClockMilliseconds(clock) - m_requestArrivalMs;
    return EncodePayload() && m_hold != before;
}

// Uses the stored arrival time, so later calls give the same result. Arrival at 10.5 seconds with
// echoed 10000 and hold 200 gives elapsed 500 and round trip 300.
std::uint32_t EchoAnswerHeader::ComputeRoundTrip() const
{
    const std::uint32_t now = WrappedMilliseconds(m_arrival.GetTime());
    const std::uint32_t elapsed = now - m_echoed;
    // Checked before subtracting, which would otherwise wrap to a huge value. An echoed time
    // slightly ahead of now makes elapsed itself huge, and the limit below normally turns that
    // into 0.
    if (m_hold < elapsed) {
        const std::uint32_t roundTrip = elapsed - m_hold;
        if (roundTrip < 3600001) return roundTrip;
    }
    return 0;
}

OptionalHeader* EchoAnswerHeader::Read(Archive& archive)
{
    auto* header = static_cast<EchoAnswerHeader*>(ReadNew<EchoAnswerHeader>(archive));
    if (header != nullptr) header->m_arrival.Keep(standard_headers_detail::ArchiveClock(archive));
    return header;
}

bool EchoAnswerHeader::ReadFromWire(WireReader& in, Clock* clock)
{
    const std::uint8_t* start = in.Cursor();
    if (!in.WordBE32(m_echoed) || !in.WordBE32(m_hold) || !KeepWirePayload(start, in)) return false;
    // The request's arrival matters only to the side that builds an answer, so a received one
    // resets it.
    m_requestArrivalMs = 0;
    m_arrival.Keep(clock);
    return true;
}

bool FlowBytesHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_bytes) && SerializeLE16(archive, m_flowWord);
}

// --- Reading straight from a datagram's bytes: the read side of the layouts above --------

bool ServerSwitchHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.Word32(m_word) && KeepWirePayload(start, in);
}

bool SequenceNumberListHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t count = 0;
    // The count is bounded above before any number is taken.
    if (!in.WordBE32(count) || count > kMaxCount) return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!in.WordBE32(m_numbers[i])) return false;
    // Set only once all the numbers are in, so a short datagram never leaves a count covering
    // unread entries. A count of 0 is valid.
    m_count = count;
    return KeepWirePayload(start, in);
}

bool AckHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.WordBE32(m_sequence) && KeepWirePayload(start, in);
}

bool DisconnectHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    // There are no fields to read, so the start equals the current cursor and the kept payload is
    // empty.
    return KeepWirePayload(in.Cursor(), in);
}

bool Word64Header::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.Word64(m_value) && KeepWirePayload(start, in);
}

bool WordPairHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.Word32(m_words[0]) && in.Word32(m_words[1]) && KeepWirePayload(start, in);
}

bool CloseRequestHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.Word32(m_words[0]) && in.Word32(m_words[1]) && KeepWirePayload(start, in);
}

bool EchoRequestHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    return in.WordBE32(m_time) && KeepWirePayload(start, in);
}

bool FlowBytesHeader::ReadFromWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    // The chain stops at the first short read, so the payload is kept only when all 6 bytes were
    // present.
    return in.Word32(m_bytes) && in.Word16(m_flowWord) && KeepWirePayload(start, in);
}
