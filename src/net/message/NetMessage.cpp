/*
 * Implements the packing cache of messages and the byte forms of trace lists, addresses and send
 * options. Each Serialize both writes and reads, with the archive's direction deciding which, so
 * one field order serves both sides and a change to it changes the wire format. Failures collect
 * in the archive, and callers test it afterwards. A message links its fields and packed bytes
 * through flag bits: GetPackedData goes from fields to bytes, SetPackedData and Decode from bytes
 * to fields.
 */
#include "net/message/NetMessage.h"

#include <atomic>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "platform/kernel/Clock.h"

namespace {

std::atomic<std::uint32_t> gTraceSourceId{0};

// Lowest byte first, whatever the host's byte order: 0x0102 becomes 02 01 and six zero bytes. A
// failed read leaves value unchanged.
void SerializeUInt64(Archive& archive, std::uint64_t& value)
{
    std::uint8_t* p = archive.GetBytes(8);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        for (int k = 0; k < 8; ++k)
            p[k] = static_cast<std::uint8_t>(value >> (8 * k));
    } else {
        value = 0;
        // The byte is widened before the shift, as a 32-bit int could not be shifted by 32 or
        // more.
        for (int k = 0; k < 8; ++k)
            value |= std::uint64_t{p[k]} << (8 * k);
    }
}

void SerializeDouble(Archive& archive, double& value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    SerializeUInt64(archive, bits);
    // Copied back only after a good read, so a failure keeps the old value.
    if (archive.IsReading() && !archive.IsInError()) std::memcpy(&value, &bits, sizeof bits);
}

void SerializeByte(Archive& archive, std::uint8_t& value)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = value;
    else
        value = *p;
}

// Writes zeros. Reading skips the same number of bytes without looking at them.
void SerializeFiller(Archive& archive, std::uint32_t count)
{
    std::uint8_t* p = archive.GetBytes(count);
    if (p != nullptr && archive.IsWriting() && count > 0) std::memset(p, 0, count);
}

} // namespace

// --- TraceList ---------------------------------------------------------------------------

void TraceList::SetTraceSourceId(std::uint32_t id)
{
    gTraceSourceId.store(id, std::memory_order_relaxed);
}
std::uint32_t TraceList::GetTraceSourceId()
{
    return gTraceSourceId.load(std::memory_order_relaxed);
}

void TraceList::Stamp(std::uint32_t hopCode)
{
    const std::int64_t counter = platform::QueryPerformanceCounter();
    const std::int64_t frequency = platform::QueryPerformanceFrequency();
    // Time in units of 1/1024 second: 30,000,000 ticks at 10,000,000 per second give 3072. The
    // product is taken in 128 bits because 64 would overflow once the counter reaches 2^53.
    const auto scaled = static_cast<std::int64_t>(static_cast<__int128>(counter) * 1024 / frequency);
    m_entries.push_back(Entry{GetTraceSourceId(), hopCode, scaled});
}

void TraceList::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(m_entries.size());
    // Despite its name this call also reads, and then replaces the size count started with.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Every entry takes at least 13 bytes (1 + 4 + 8), so a count above the bytes left cannot
        // be genuine. It is refused before the old entries are cleared and before the loop starts.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        m_entries.clear();
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        // When writing, this is a copy, so the stored entry is not touched by the calls below.
        Entry entry = archive.IsWriting() ? m_entries[i] : Entry{};
        WriteVarUInt(entry.source, archive);
        archive.SerializeUInt32(entry.hopCode);
        auto time = static_cast<std::uint64_t>(entry.time);
        SerializeUInt64(archive, time);
        entry.time = static_cast<std::int64_t>(time);
        // An entry cut short by the end of the data is not added.
        if (archive.IsReading() && !archive.IsInError()) m_entries.push_back(entry);
    }
}

TraceListRef& TraceListRef::operator=(const TraceListRef& other)
{
    if (other.m_list != nullptr) other.m_list->AddRef();
    Reset();
    m_list = other.m_list;
    return *this;
}

void TraceListRef::Reset()
{
    TraceList* old = m_list;
    m_list = nullptr;
    if (old != nullptr) old->Release();
}

void TraceListRef::Adopt(TraceList* list)
{
    Reset();
    m_list = list;
}

// --- MessageAddress ---------------------------------------------------------------------

MessageAddressValue NormalizeTargetAddress(MessageAddressValue address)
{
    if (AddressKindOf(address) != 6) return address;
    // Keeps the kind byte and the low 16 bits, clearing bits 16 to 23. A second word of 0x06123456
    // becomes 0x06003456, so addresses differing only in those bits name the same target.
    const std::uint64_t second = 0x06000000u | ((address >> 32) & 0xFFFFu);
    return (second << 32) | (address & 0xFFFFFFFFu);
}

// These totals must match Serialize: kSingle is 1 + 8 + 32 = 41, kPattern 1 + 8 + 8 + 1 + 16 = 34,
// kRemote 1 + 16 + 12 + 2 + 4 = 35.
std::uint32_t MessageAddress::WireSize(std::uint8_t kind)
{
    switch (kind) {
    case kSingle: return 41;
    case kPattern: return 34;
    case kList: return 37;
    case kWord: return 41;
    case kRemote: return 35;
    default: return 41;
    }
}

void MessageAddress::Serialize(Archive& archive)
{
    SerializeByte(archive, kind);
    if (archive.IsInError()) return;
    switch (kind) {
    case kSingle:
        SerializeUInt64(archive, address);
        SerializeFiller(archive, 32);
        break;
    case kPattern:
        SerializeUInt64(archive, address);
        SerializeUInt64(archive, mask);
        archive.SerializeBool(patternFlag);
        SerializeFiller(archive, 16);
        break;
    case kList:
        // The list itself stays in memory; a received one is empty.
        if (archive.IsReading()) list.clear();
        SerializeFiller(archive, 36);
        break;
    case kWord:
        archive.SerializeUInt32(word);
        SerializeFiller(archive, 36);
        break;
    case kRemote:
        SerializeUInt64(archive, remote[0]);
        SerializeUInt64(archive, remote[1]);
        for (std::uint32_t& w : remoteWords)
            archive.SerializeUInt32(w);
        archive.SerializeBool(remoteFlags[0]);
        archive.SerializeBool(remoteFlags[1]);
        archive.SerializeUInt32(remoteLast);
        break;
    // kNone and unknown kinds still take 40 bytes after the kind, so the reader stays in step with
    // what follows.
    default: SerializeFiller(archive, 40); break;
    }
}

// --- MessageSendOptions -----------------------------------------------------------------

void MessageSendOptions::AttachTraceList()
{
    if (trace) return;
    auto* list = new TraceList();
    list->Stamp(TraceList::kHopCreated);
    trace.Adopt(list);
    flags |= kFlagTraced;
}

void MessageSendOptions::Serialize(Archive& archive)
{
    // The flags go first because they tell the reader which optional fields follow. A field whose
    // flag is off keeps its old value on reading.
    archive.SerializeUInt32(flags);
    if ((flags & kFlagHasSource) != 0) SerializeUInt64(archive, source);
    if ((flags & kFlagTimed) != 0) SerializeDouble(archive, dueTime);
    archive.SerializeUInt32(word);
    if ((flags & kFlagTraced) != 0 && !archive.IsInError()) {
        // Reading starts a new list, since the current one may be shared with other copies of
        // these options. Writing with the flag set but no list creates an empty one, so that the
        // count the reader expects is there.
        if (archive.IsReading() || !trace) trace.Adopt(new TraceList());
        trace->Serialize(archive);
    }
}

// --- NetMessage -------------------------------------------------------------------------

HRESULT NetMessage::Execute(MessageTarget* target)
{
    (void)target;
    return S_FALSE;
}

bool NetMessage::GetPackedData(BufferSlice& out, bool alternate)
{
    const bool currentAlternate = (m_flags & kFlagPackedAlternate) != 0;
    // New messages start out stale, so the first call packs. Later calls return the same bytes, so
    // code that changes a field afterwards must set kFlagStale for the change to be sent.
    if ((m_flags & kFlagReusePacked) == 0 || (m_flags & kFlagStale) != 0 || currentAlternate != alternate) {
        if (alternate)
            m_flags |= kFlagPackedAlternate;
        else
            m_flags &= ~kFlagPackedAlternate;
        MemoryArchive archive;
        if (alternate) archive.SetFlags(Archive::kFlagCompact);
        archive.InitForWrite();
        Serialize(archive);
        if (archive.IsInError()) {
            // The old bytes stay in m_packed and are still handed out, so callers must go by the
            // return value. Being stale, the message packs again on the next call.
            m_flags |= kFlagStale;
        } else {
            m_flags &= ~kFlagStale;
            m_packed = archive.GetWrittenSlice();
        }
    }
    out = m_packed;
    return (m_flags & kFlagStale) == 0;
}

void NetMessage::SetPackedData(HRESULT* status, const BufferSlice& data, bool alternate, bool decodeNow)
{
    m_packed = data;
    // Clearing kFlagDecoded lets Decode run on the new bytes; a new message has it set because its
    // fields did not come from bytes.
    m_flags &= ~(kFlagStale | kFlagDecoded);
    if (alternate)
        m_flags |= kFlagPackedAlternate;
    else
        m_flags &= ~kFlagPackedAlternate;
    const HRESULT result = decodeNow ? Decode() : S_OK;
    if (status != nullptr) *status = result;
}

HRESULT NetMessage::Decode()
{
    if ((m_flags & kFlagDecoded) != 0) return S_OK;
    MemoryArchive archive;
    if ((m_flags & kFlagPackedAlternate) != 0) archive.SetFlags(Archive::kFlagCompact);
    archive.InitForRead(m_packed);
    Serialize(archive);
    if (archive.IsInError()) return archive.GetError();
    // Set only on success, so a later call tries failed bytes again.
    m_flags |= kFlagDecoded;
    return S_OK;
}

void NetMessage::Serialize(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = static_cast<std::uint8_t>(m_flags & kFlagByteMask);
    else if (!archive.IsInError())
        m_flags = (m_flags & ~kFlagByteMask) | *p;
}

void NetMessage::SetDeliverySource(std::uint16_t stream, std::uint16_t channel)
{
    (void)stream;
    (void)channel;
}
