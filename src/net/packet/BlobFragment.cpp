/*
 * Turns a fragment's fields into header bytes for sending, and turns received bytes back into
 * fields and data. On the sending side the fields and data are set first, then Encode writes them
 * into the fixed header buffer, and StampForSend repeats that whenever a traced fragment goes out.
 * Both readers reset the fields, run the same header parser, stamp the arrival and then copy or
 * borrow the data. Header writer and parser must agree field by field, since nothing on the wire
 * names a field. The header checksum is refreshed wherever the header bytes change.
 */
#include "net/packet/BlobFragment.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "core/time/Clock.h"
#include "net/packet/NetWire.h"
#include "net/packet/WireReader.h"
#include "platform/kernel/Clock.h"

using namespace netwire;

namespace blob_fragment_detail {

// Relaxed ordering is enough because the id is a single value and no other data is published
// through it. Sender and receiver need the same value, since a header with the default-id flag
// carries no id and the reader fills in its own.
std::atomic<std::uint64_t> g_defaultId{0};

static_assert(kShortWireCopy <= kMaxFragmentHeaderSize);

// WriteVarUInt with the archive's error as the result.
bool SerializeVar(Archive& archive, std::uint32_t& value)
{
    WriteVarUInt(value, archive);
    return !archive.IsInError();
}

} // namespace blob_fragment_detail

void SetDefaultFragmentId(std::uint64_t id)
{
    blob_fragment_detail::g_defaultId.store(id, std::memory_order_relaxed);
}

std::uint64_t GetDefaultFragmentId()
{
    return blob_fragment_detail::g_defaultId.load(std::memory_order_relaxed);
}

// The result counts units of 1/scale second, rounded down: a counter of 25,000,000 at a frequency
// of 10,000,000 with scale 1024 gives 2560, which is 2.5 seconds.
std::uint64_t HighResolutionTime(std::uint64_t scale)
{
    const std::int64_t counter = platform::QueryPerformanceCounter();
    const std::int64_t frequency = platform::QueryPerformanceFrequency();
    // counter x scale in 128 bits, so a long uptime does not overflow.
    const unsigned __int128 product = static_cast<unsigned __int128>(counter) * scale;
    return static_cast<std::uint64_t>(product / static_cast<unsigned __int128>(frequency));
}

bool BlobFragment::SetData(const BufferSlice& data)
{
    // Refusing before anything is assigned leaves the earlier data in place. The header carries
    // the size, so Encode has to run after a successful call.
    if (data.GetLength() > kMaxFragmentDataSize) return false;
    m_data = data;
    m_dataSize = data.GetLength();
    return true;
}

// Each condition here has its twin in ParseHeader; changing the order or a condition on one side
// alone makes the reader take later fields from the wrong bytes.
bool BlobFragment::WriteHeader(Archive& archive)
{
    using blob_fragment_detail::SerializeVar;
    const std::uint32_t start = archive.GetCursor();
    if (!SerializeU8(archive, kind) || !SerializeU8(archive, flags)) return false;
    const std::uint8_t k = kind & 0x7F;
    if (k == 3) {
        std::uint32_t stream = streamWord;
        if (!SerializeVar(archive, stream)) return false;
    }
    if (k != 1 && !SerializeLE16(archive, channelWord)) return false;
    const bool multiple = (flags & kFragmentFlagMultiple) != 0;
    if ((k == 2 || k == 4 || (k == 1 && multiple)) && !SerializeLE16(archive, blobNumber)) return false;
    if (multiple && (!SerializeVar(archive, index) || !SerializeVar(archive, count))) return false;
    if ((kind & 0x80) != 0 && !SerializeLE16(archive, extraWord)) return false;
    if ((flags & kFragmentFlagDefaultId) == 0 && !SerializeLE64(archive, id)) return false;
    if ((flags & kFragmentFlagNoSizes) == 0) {
        // Only the first fragment carries the total, so a reader sees totalSize 0 on a fragment
        // with a higher index.
        if (index == 0 && !SerializeVar(archive, totalSize)) return false;
        std::uint32_t dataSize = m_dataSize;
        if (!SerializeVar(archive, dataSize)) return false;
    }
    // Parity is counted from the start of this header, not of the archive, as the reader counts
    // it. Only the var-uints can make it odd; the other fields come in even amounts.
    if (((archive.GetCursor() - start) & 1) != 0) {
        std::uint8_t pad = 0;
        if (!SerializeU8(archive, pad)) return false;
    }
    if ((extraWord & 1) != 0) {
        if (!SerializeLE64(archive, timing.firstSendStamp) || !SerializeDouble(archive, timing.latestSendClock) ||
            !SerializeLE64(archive, timing.resendStamp) || !SerializeLE32(archive, timing.sourceId))
            return false;
    }
    return true;
}

bool BlobFragment::Encode()
{
    if (count > 1) flags |= kFragmentFlagMultiple;
    if (id == GetDefaultFragmentId()) flags |= kFragmentFlagDefaultId;
    if (extraWord != 0) kind |= 0x80;
    // Without a size field the reader assumes zero data bytes and would take this fragment's data
    // for whatever follows it.
    if ((flags & kFragmentFlagNoSizes) != 0 && m_dataSize != 0) return false;
    // A fixed window the size of the largest header: the archive refuses anything longer.
    BufferSlice window(m_header, kMaxFragmentHeaderSize);
    MemoryArchive archive;
    archive.InitForWrite(window);
    archive.SetCursor(0);
    const bool written = WriteHeader(archive) && !archive.IsInError();
    // After a failure the old size stays, so the header must not be sent on a false result.
    if (written) m_headerSize = archive.GetCursor();
    // A refused header may have overwritten some of the bytes the old size still covers.
    m_headerChecksum = ComputeChecksum32(m_header, m_headerSize);
    return written;
}

// The header part was summed when the bytes were written, so changing a field without a new Encode
// does not show here. The addition wraps at 32 bits.
std::uint32_t BlobFragment::ComputeChecksum() const
{
    return m_headerChecksum + ComputeChecksum32(m_data.GetData(), m_dataSize);
}

bool BlobFragment::StampForSend(Clock* clock)
{
    if (!HasTiming()) return false;
    // Zero in firstSendStamp means not yet sent. It is tested before the stamps change, so the
    // first send time survives each re-send and only resendStamp moves.
    const bool resend = timing.firstSendStamp != 0;
    const std::uint64_t stamp = HighResolutionTime(1024);
    if (resend)
        timing.resendStamp = stamp;
    else
        timing.firstSendStamp = stamp;
    timing.latestSendClock = clock != nullptr ? clock->GetTime() : 0.0;
    std::uint8_t before[kMaxFragmentHeaderSize];
    std::memcpy(before, m_header, kMaxFragmentHeaderSize);
    if (!Encode()) return false;
    // False covers three cases: no timing block, a failed encode, and a header that came out
    // identical. Comparing the whole buffer is fine, as bytes past the header are untouched by the
    // encode.
    return std::memcmp(before, m_header, kMaxFragmentHeaderSize) != 0;
}

BlobFragment* BlobFragment::Read(Archive& archive, Clock* clock)
{
    BlobFragment* fragment = new (std::nothrow) BlobFragment();
    if (fragment == nullptr) {
        archive.SetError(E_OUTOFMEMORY);
        return nullptr;
    }
    if (!fragment->ReadFrom(archive, clock, false)) {
        fragment->Release();
        return nullptr;
    }
    return fragment;
}

// Fields are stored as they are read, so a false result leaves some of them filled in. Callers
// reset the fields first, because whatever the wire omits keeps its present value.
bool BlobFragment::ParseHeader(const std::uint8_t* bytes, std::uint32_t available)
{
    WireReader in(bytes, available);
    if (!in.Byte(kind) || !in.Byte(flags)) return false;
    const std::uint8_t k = kind & 0x7F;
    if (k < 1 || k > 4) return false;
    // Fields a kind leaves out keep the defaults ReadFrom set, but for the implied stream words.
    if (k == 2) {
        streamWord = 0xFFFE;
    } else if (k == 4) {
        streamWord = 0xFFFD;
    }
    if ((flags & kFragmentFlagDefaultId) != 0) id = GetDefaultFragmentId();
    if (k == 3) {
        std::uint32_t stream = 0;
        if (!in.Var(stream)) return false;
        streamWord = static_cast<std::uint16_t>(stream);
    }
    if (k != 1 && !in.Word16(channelWord)) return false;
    const bool multiple = (flags & kFragmentFlagMultiple) != 0;
    if ((k == 2 || k == 4 || (k == 1 && multiple)) && !in.Word16(blobNumber)) return false;
    // Valid indexes run from 0 to count - 1, so index 2 of count 2 is refused, and so is any count
    // of 0.
    if (multiple && (!in.Var(index) || !in.Var(count) || index >= count)) return false;
    if ((kind & 0x80) != 0 && !in.Word16(extraWord)) return false;
    if ((flags & kFragmentFlagDefaultId) == 0 && !in.Word64(id)) return false;
    if ((flags & kFragmentFlagNoSizes) == 0) {
        if (index == 0 && !in.Var(totalSize)) return false;
        std::uint32_t dataSize = 0;
        // Tested before it is stored, so m_dataSize never holds a refused length.
        if (!in.Var(dataSize) || dataSize > kMaxFragmentDataSize) return false;
        m_dataSize = dataSize;
    }
    if ((in.Used() & 1) != 0) {
        std::uint8_t pad = 0;
        if (!in.Byte(pad)) return false;
    }
    if ((extraWord & 1) != 0) {
        std::uint64_t clockBits = 0;
        if (!in.Word64(timing.firstSendStamp) || !in.Word64(clockBits) || !in.Word64(timing.resendStamp) ||
            !in.Word32(timing.sourceId))
            return false;
        // The clock travels as the 64-bit pattern of a double; memcpy restores it without a
        // numeric conversion.
        std::memcpy(&timing.latestSendClock, &clockBits, sizeof clockBits);
    }
    const std::uint32_t used = in.Used();
    // This bound protects m_header, which the next step fills.
    if (used > kMaxFragmentHeaderSize) return false;
    CopyWirePiece(m_header, bytes, used, available);
    m_headerSize = used;
    // Summed over the bytes as received rather than a re-encoding, so it matches what the sender
    // put on the wire.
    m_headerChecksum = ComputeChecksum32(m_header, used);
    return true;
}

// These values are also what omitted fields mean: a kind 1 header without the multiple flag is
// index 0 of count 1 with stream word 0xFFFF.
void BlobFragment::ResetFields() noexcept
{
    kind = 1;
    flags = 0;
    streamWord = 0xFFFF;
    channelWord = 0;
    blobNumber = 0;
    index = 0;
    count = 1;
    extraWord = 0;
    id = 0;
    totalSize = 0;
    timing = FragmentTiming{};
    m_dataSize = 0;
    m_headerSize = 0;
    m_headerChecksum = 0;
}

// Call after the header is parsed, since the extra word decides whether there is a timing block.
// These two stamps are local and never written to the wire.
void BlobFragment::StampArrival(Clock* clock)
{
    if (HasTiming()) {
        timing.receiveStamp = HighResolutionTime(1024);
        timing.receiveClock = clock != nullptr ? clock->GetTime() : 0.0;
    }
}

std::uint32_t BlobFragment::ReadFromDatagram(BufferSlice& block, std::uint32_t offset, std::uint32_t available,
                                             Clock* clock)
{
    ResetFields();
    const std::uint8_t* bytes = block.GetData();
    // The header is parsed first because the data check needs its size. With 100 bytes available
    // and a 12-byte header, up to 88 data bytes pass.
    if (bytes == nullptr || !ParseHeader(bytes + offset, available) || m_dataSize > available - m_headerSize) {
        ReleaseData();
        m_dataSize = 0;
        m_headerSize = 0;
        m_headerChecksum = 0;
        return 0;
    }
    StampArrival(clock);
    if (m_dataSize == 0) {
        ReleaseData();
    } else {
        // A fragment read again from the same block keeps the one share of it it already holds.
        m_data.ViewPartOf(block, offset + m_headerSize, m_dataSize);
        m_borrowed = true;
    }
    // The caller can add this to its offset to reach the next fragment. A parsed header takes at
    // least two bytes, so 0 can only mean failure.
    return m_headerSize + m_dataSize;
}

bool BlobFragment::ReadFrom(Archive& archive, Clock* clock, bool borrowData)
{
    ResetFields();
    ReleaseData();
    if (archive.IsInError()) return false;
    const std::uint32_t start = archive.GetCursor();
    const std::uint32_t left = archive.GetBytesLeft();
    const std::uint8_t* window = archive.GetWindowData();
    if (window == nullptr || !ParseHeader(window + start, left)) {
        archive.SetError(E_FAIL);
        return false;
    }
    // The parser read the window directly and did not move the archive, so the cursor is advanced
    // past the header by hand.
    archive.SetCursor(start + m_headerSize);
    StampArrival(clock);
    const std::uint32_t dataSize = m_dataSize;
    if (dataSize == 0) return true;
    // Noted before GetBytes, which moves the cursor past the data; the borrowed view must begin
    // where the data does.
    const std::uint32_t at = archive.GetCursor();
    const std::uint8_t* data = archive.GetBytes(dataSize);
    if (data == nullptr) return false;
    if (borrowData) {
        m_data = archive.SubWindow(at, dataSize);
        m_borrowed = true;
    } else {
        // The receive buffer is reused for the next datagram: keep a copy.
        m_data = BufferSlice(data, dataSize).Clone();
    }
    return true;
}

void BlobFragment::OwnData()
{
    // Data that is already owned is left alone, so repeated calls make no further copy.
    if (!m_borrowed) return;
    m_data = m_data.Clone();
    m_borrowed = false;
}
