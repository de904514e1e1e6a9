#include "net/packet/StandardHeaders.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "net/packet/NetWire.h"
#include "net/packet/WireReader.h"
#include "net/socket/AddressText.h"

using namespace netwire;

namespace standard_headers_detail {

Clock* ArchiveClock(Archive& archive)
{
    return dynamic_cast<Clock*>(archive.GetAttachedObject(kArchiveContextNetClock));
}

} // namespace standard_headers_detail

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
    if (!std::isfinite(ms)) return 0;
    // Wrapping 32-bit milliseconds, as the protocol's time fields are; fmod is exact.
    double wrapped = std::fmod(ms, 4294967296.0);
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

bool AnnouncementHeader::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, cookie) && standard_headers_detail::SerializeAddress(archive, address) &&
           SerializeLE16(archive, recipient) && SerializeU8(archive, flags) && SerializeU8(archive, extra);
}

bool SequenceNumberListHeader::Add(std::uint32_t sequence)
{
    if (m_count >= kMaxCount) return false;
    m_numbers[m_count++] = sequence;
    return true;
}

bool SequenceNumberListHeader::SerializeFields(Archive& archive)
{
    std::uint32_t count = m_count;
    if (!SerializeBE32(archive, count)) return false;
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
    if (!EncodePayload()) return false;
    return GetPayloadLength() <= 65404;
}

bool ConnectRequestHeader::SerializeFields(Archive& archive)
{
    if (archive.SerializeString(version) == nullptr) return false;
    std::uint32_t length = authenticator.GetLength();
    if (!SerializeLE32(archive, length)) return false;
    if (archive.IsWriting()) return length == 0 || SerializeRaw(archive, authenticator.GetData(), length);
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    const std::uint8_t* bytes = archive.GetBytes(length);
    if (bytes == nullptr && length != 0) return false;
    authenticator = BufferSlice(bytes, length).Clone();
    return true;
}

bool Word64Header::SerializeFields(Archive& archive)
{
    return SerializeLE64(archive, m_value);
}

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

TimeSyncHeader::~TimeSyncHeader()
{
    if (m_clock != nullptr) m_clock->Release();
}

bool TimeSyncHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_words[0]) && SerializeLE32(archive, m_words[1]);
}

void TimeSyncHeader::KeepArrival(Clock* clock)
{
    m_clock = clock;
    if (m_clock != nullptr) {
        m_clock->AddRef();
        m_arrival = m_clock->GetTime();
    }
}

OptionalHeader* TimeSyncHeader::Read(Archive& archive)
{
    auto* header = static_cast<TimeSyncHeader*>(ReadNew<TimeSyncHeader>(archive));
    if (header != nullptr) header->KeepArrival(standard_headers_detail::ArchiveClock(archive));
    return header;
}

OptionalHeader* TimeSyncHeader::ReadWire(WireReader& in, Clock* clock)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t first = 0, second = 0;
    if (!in.Word32(first) || !in.Word32(second)) return nullptr;
    auto* header = static_cast<TimeSyncHeader*>(KeepWirePayload(new TimeSyncHeader(first, second), start, in));
    if (header != nullptr) header->KeepArrival(clock);
    return header;
}

bool EchoRequestHeader::SerializeFields(Archive& archive)
{
    return SerializeBE32(archive, m_time);
}

bool EchoRequestHeader::RefreshPayload(Clock* clock)
{
    const std::uint32_t before = m_time;
    m_time = ClockMilliseconds(clock);
    return EncodePayload() && m_time != before;
}

EchoAnswerHeader::~EchoAnswerHeader()
{
    if (m_clock != nullptr) m_clock->Release();
}

bool EchoAnswerHeader::SerializeFields(Archive& archive)
{
    return SerializeBE32(archive, m_echoed) && SerializeBE32(archive, m_hold);
}

bool EchoAnswerHeader::RefreshPayload(Clock* clock)
{
    const std::uint32_t before = m_hold;
    m_hold = ClockMilliseconds(clock) - m_requestArrivalMs;
    return EncodePayload() && m_hold != before;
}

std::uint32_t EchoAnswerHeader::ComputeRoundTrip() const
{
    const std::uint32_t now = WrappedMilliseconds(m_arrival);
    const std::uint32_t elapsed = now - m_echoed;
    if (m_hold < elapsed) {
        const std::uint32_t roundTrip = elapsed - m_hold;
        if (roundTrip < 3600001) return roundTrip;
    }
    return 0;
}

void EchoAnswerHeader::KeepArrival(Clock* clock)
{
    m_clock = clock;
    if (m_clock != nullptr) {
        m_clock->AddRef();
        m_arrival = m_clock->GetTime();
    }
}

OptionalHeader* EchoAnswerHeader::Read(Archive& archive)
{
    auto* header = static_cast<EchoAnswerHeader*>(ReadNew<EchoAnswerHeader>(archive));
    if (header != nullptr) header->KeepArrival(standard_headers_detail::ArchiveClock(archive));
    return header;
}

OptionalHeader* EchoAnswerHeader::ReadWire(WireReader& in, Clock* clock)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t echoed = 0, hold = 0;
    if (!in.WordBE32(echoed) || !in.WordBE32(hold)) return nullptr;
    auto* answer = new EchoAnswerHeader(echoed, 0);
    answer->m_hold = hold;
    auto* header = static_cast<EchoAnswerHeader*>(KeepWirePayload(answer, start, in));
    if (header != nullptr) header->KeepArrival(clock);
    return header;
}

bool FlowBytesHeader::SerializeFields(Archive& archive)
{
    return SerializeLE32(archive, m_bytes) && SerializeLE16(archive, m_flowWord);
}

// --- Readers straight from a datagram's bytes: the read side of the layouts above -----------

OptionalHeader* ServerSwitchHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t word = 0;
    if (!in.Word32(word)) return nullptr;
    return KeepWirePayload(new ServerSwitchHeader(word), start, in);
}

OptionalHeader* SequenceNumberListHeader::ReadWireList(SequenceNumberListHeader* header, WireReader& in)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t count = 0;
    // The count is bounded above before any number is taken.
    bool read = in.WordBE32(count) && count <= kMaxCount;
    for (std::uint32_t i = 0; read && i < count; ++i)
        read = in.WordBE32(header->m_numbers[i]);
    if (!read) {
        header->Release();
        return nullptr;
    }
    header->m_count = count;
    return KeepWirePayload(header, start, in);
}

OptionalHeader* RetransmitRequestHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    return ReadWireList(new RetransmitRequestHeader(), in);
}

OptionalHeader* SequenceListHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    return ReadWireList(new SequenceListHeader(), in);
}

OptionalHeader* AckHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t sequence = 0;
    if (!in.WordBE32(sequence)) return nullptr;
    return KeepWirePayload(new AckHeader(sequence), start, in);
}

OptionalHeader* DisconnectHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    return KeepWirePayload(new DisconnectHeader(), in.Cursor(), in);
}

OptionalHeader* Word64Header::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint64_t value = 0;
    if (!in.Word64(value)) return nullptr;
    return KeepWirePayload(new Word64Header(value), start, in);
}

OptionalHeader* WordPairHeader::ReadWirePair(std::uint32_t flag, WireReader& in)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t first = 0, second = 0;
    if (!in.Word32(first) || !in.Word32(second)) return nullptr;
    return KeepWirePayload(new WordPairHeader(flag, first, second), start, in);
}

OptionalHeader* WordPairHeader::ReadWire100000(WireReader& in, Clock* /*clock*/)
{
    return ReadWirePair(kHeaderWordPair100000, in);
}

OptionalHeader* WordPairHeader::ReadWire400000(WireReader& in, Clock* /*clock*/)
{
    return ReadWirePair(kHeaderWordPair400000, in);
}

OptionalHeader* CloseRequestHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t first = 0, second = 0;
    if (!in.Word32(first) || !in.Word32(second)) return nullptr;
    return KeepWirePayload(new CloseRequestHeader(first, second), start, in);
}

OptionalHeader* EchoRequestHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t time = 0;
    if (!in.WordBE32(time)) return nullptr;
    return KeepWirePayload(new EchoRequestHeader(time), start, in);
}

OptionalHeader* FlowBytesHeader::ReadWire(WireReader& in, Clock* /*clock*/)
{
    const std::uint8_t* start = in.Cursor();
    std::uint32_t bytes = 0;
    std::uint16_t flowWord = 0;
    if (!in.Word32(bytes) || !in.Word16(flowWord)) return nullptr;
    return KeepWirePayload(new FlowBytesHeader(bytes, flowWord), start, in);
}
