#include "net/packet/OptionalHeader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "net/packet/NetPacket.h"
#include "net/packet/NetWire.h"
#include "net/packet/PacketHeader.h"
#include "net/packet/StandardHeaders.h"
#include "net/packet/WireReader.h"

namespace optional_header_memory {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kBuckets = 20; // blocks up to 640 bytes (the longest sequence lists) are kept
constexpr std::uint32_t kKeptPerBucket = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it stays usable after the thread's cleanup below has run. Only
// a thread that makes headers keeps blocks (`armed`); a thread that only frees them, or one
// whose cleanup has run, hands them to the heap.
struct ThreadCache {
    FreeBlock* heads[kBuckets];
    std::uint32_t counts[kBuckets];
    bool armed;
    bool retired; // the cleanup has run: nothing is kept any more
};
thread_local ThreadCache t_cache{};

struct ThreadCacheCleanup {
    ~ThreadCacheCleanup()
    {
        t_cache.armed = false;
        t_cache.retired = true;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            while (FreeBlock* block = t_cache.heads[b]) {
                t_cache.heads[b] = block->next;
                ::operator delete(block);
            }
            t_cache.counts[b] = 0;
        }
    }
};

void ArmThreadCache() noexcept
{
    if (t_cache.retired) return;
    static thread_local ThreadCacheCleanup cleanup;
    (void)cleanup;
    t_cache.armed = true;
}

constexpr std::size_t BucketOf(std::size_t size) noexcept
{
    return (size + kGranule - 1) / kGranule - 1;
}

} // namespace optional_header_memory

void* OptionalHeader::operator new(std::size_t size)
{
    using namespace optional_header_memory;
#ifndef QORIN_SYSTEM_ALLOCATOR
    const std::size_t bucket = BucketOf(size);
    if (bucket < kBuckets) {
        ThreadCache& cache = t_cache;
        if (FreeBlock* block = cache.heads[bucket]) {
            cache.heads[bucket] = block->next;
            --cache.counts[bucket];
            return block;
        }
        if (!cache.armed) ArmThreadCache();
        return ::operator new((bucket + 1) * kGranule);
    }
#endif
    return ::operator new(size);
}

void* OptionalHeader::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return OptionalHeader::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void OptionalHeader::operator delete(void* p, std::size_t size) noexcept
{
    using namespace optional_header_memory;
#ifndef QORIN_SYSTEM_ALLOCATOR
    const std::size_t bucket = BucketOf(size);
    if (bucket < kBuckets) {
        ThreadCache& cache = t_cache;
        if (cache.armed && cache.counts[bucket] < kKeptPerBucket) {
            auto* block = static_cast<FreeBlock*>(p);
            block->next = cache.heads[bucket];
            cache.heads[bucket] = block;
            ++cache.counts[bucket];
            return;
        }
    }
#else
    (void)size;
#endif
    ::operator delete(p);
}

bool OptionalHeader::RefreshPayload(Clock* /*clock*/)
{
    return false;
}

bool OptionalHeader::SetPayload(const std::uint8_t* bytes, std::uint32_t length)
{
    if (length <= kInlinePayload) {
        m_heap.reset();
        if (length != 0) std::memcpy(m_inline, bytes, length);
    } else {
        std::unique_ptr<std::uint8_t[]> heap(new (std::nothrow) std::uint8_t[length]);
        if (!heap) return false;
        std::memcpy(heap.get(), bytes, length);
        m_heap = std::move(heap);
    }
    m_length = length;
    m_checksum = ComputeChecksum32(GetPayload(), length);
    return true;
}

bool OptionalHeader::EncodePayload()
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (!SerializeFields(archive) || archive.IsInError()) return false;
    const BufferSlice written = archive.GetWrittenSlice();
    return SetPayload(written.GetData(), written.GetLength());
}

bool OptionalHeader::DecodePayload(Archive& archive)
{
    const std::uint32_t start = archive.GetCursor();
    if (!SerializeFields(archive) || archive.IsInError()) {
        if (!archive.IsInError()) archive.SetError(E_FAIL);
        return false;
    }
    const std::uint32_t length = archive.GetCursor() - start;
    const std::uint8_t* base = archive.GetWindowData();
    if (!SetPayload(base == nullptr ? nullptr : base + start, length)) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

bool OptionalHeader::KeepWirePayload(const std::uint8_t* start, const WireReader& in)
{
    const auto length = static_cast<std::uint32_t>(in.Cursor() - start);
    // The payloads of every packet (acknowledgements, echoes, flow bytes) are a few bytes and
    // fit the inline room.
    static_assert(kShortWireCopy <= kInlinePayload);
    if (length <= kShortWireCopy && !m_heap) {
        CopyWirePiece(m_inline, start, length, length + in.Left());
        m_length = length;
        m_checksum = ComputeChecksum32(m_inline, length);
        return true;
    }
    return SetPayload(start, length);
}

bool OptionalHeader::ReadFromWire(WireReader& /*in*/, Clock* /*clock*/)
{
    return false;
}

namespace optional_header_detail {

struct RegistryEntry {
    std::uint32_t flag;
    OptionalHeaderReader reader;
};

struct Registry {
    std::mutex lock; // guards registrations only; reads happen after the one-time fill
    RegistryEntry entries[kMaxOptionalHeaderReaders] = {};
    std::uint32_t count = 0;
    // The reader of each flag bit, so a packet's headers are found from its flags alone.
    OptionalHeaderReader byBit[32] = {};
    // The same layouts read straight from the bytes, where the first registration gave one.
    OptionalHeaderWireReader wireByBit[32] = {};
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

std::once_flag g_standardOnce;
std::atomic<std::uint32_t> g_standardRegistered{0};
// Set once the standard readers are in: every packet read checks it instead of entering the
// once-call (a library call and four thread-local stores each time).
std::atomic<bool> g_standardReady{false};

void RegisterStandardOnce()
{
    // Each standard bit is guarded on its own, so a caller of RegisterStandardOptionalHeaders
    // and the first reader never register one bit twice.
    struct Standard {
        std::uint32_t flag;
        OptionalHeaderReader reader;
        OptionalHeaderWireReader wireReader;
    };
    // The handshake headers (addresses, texts, ids) arrive a few times a session and keep to
    // their archive readers; the headers of every packet also read straight from the bytes.
    static const Standard kStandard[] = {
        {0x8000000, &FlowBytesHeader::Read, &FlowBytesHeader::ReadWire},
        {0x1000000, &TimeSyncHeader::Read, &TimeSyncHeader::ReadWire},
        {0x100000, &WordPairHeader::Read100000, &WordPairHeader::ReadWire100000},
        {0x1000, &RetransmitRequestHeader::Read, &RetransmitRequestHeader::ReadWire},
        {0x4000, &AckHeader::Read, &AckHeader::ReadWire},
        {0x2000, &SequenceListHeader::Read, &SequenceListHeader::ReadWire},
        {0x2000000, &EchoRequestHeader::Read, &EchoRequestHeader::ReadWire},
        {0x4000000, &EchoAnswerHeader::Read, &EchoAnswerHeader::ReadWire},
        {0x20000, &Word64Header::Read, &Word64Header::ReadWire},
        {0x10000, &ConnectRequestHeader::Read, nullptr},
        {0x8000, &DisconnectHeader::Read, &DisconnectHeader::ReadWire},
        {0x40000, &ConnectResponseHeader::Read, nullptr},
        {0x80000, &AnnounceAnswerHeader::Read, nullptr},
        {0x100, &ServerSwitchHeader::Read, &ServerSwitchHeader::ReadWire},
        {0x200, &ServerAddressHeader::Read, nullptr},
        {0x800, &AnnouncementHeader::Read, nullptr},
        {0x400000, &WordPairHeader::Read400000, &WordPairHeader::ReadWire400000},
        {0x200000, &CloseRequestHeader::Read, &CloseRequestHeader::ReadWire},
    };
    for (const Standard& s : kStandard) {
        const std::uint32_t before = g_standardRegistered.fetch_or(s.flag, std::memory_order_acq_rel);
        if ((before & s.flag) == 0) RegisterOptionalHeader(s.flag, s.reader, s.wireReader);
    }
}

} // namespace optional_header_detail

bool RegisterOptionalHeader(std::uint32_t flag, OptionalHeaderReader reader)
{
    return RegisterOptionalHeader(flag, reader, nullptr);
}

bool RegisterOptionalHeader(std::uint32_t flag, OptionalHeaderReader reader, OptionalHeaderWireReader wireReader)
{
    using namespace optional_header_detail;
    if (reader == nullptr || flag < 0x100 || (flag & (flag - 1)) != 0) return false;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (registry.count >= kMaxOptionalHeaderReaders) return false;
    std::uint32_t at = registry.count;
    while (at > 0 && registry.entries[at - 1].flag > flag) {
        registry.entries[at] = registry.entries[at - 1];
        --at;
    }
    registry.entries[at] = {flag, reader};
    ++registry.count;
    // A flag registered twice keeps reading with its first reader.
    const int bit = std::countr_zero(flag);
    if (registry.byBit[bit] == nullptr) {
        registry.byBit[bit] = reader;
        registry.wireByBit[bit] = wireReader;
    }
    return true;
}

void RegisterStandardOptionalHeaders()
{
    using namespace optional_header_detail;
    if (g_standardReady.load(std::memory_order_acquire)) return;
    std::call_once(g_standardOnce, RegisterStandardOnce);
    g_standardReady.store(true, std::memory_order_release);
}

std::uint32_t GetRegisteredOptionalHeaderFlags(std::uint32_t* out, std::uint32_t capacity)
{
    using namespace optional_header_detail;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const std::uint32_t n = std::min(capacity, registry.count);
    for (std::uint32_t i = 0; i < n; ++i) out[i] = registry.entries[i].flag;
    return registry.count;
}

namespace optional_header_detail {

// Headers travel in ascending flag order: the lowest bit left is the next one. A bit with a
// wire reader is read from the bytes; any other goes through `viaArchive(reader, in)`, which
// reads it with its archive reader at the cursor and moves the cursor past it.
enum class ReadResult { Read, Malformed, Unreadable };

template <class ViaArchive>
ReadResult ReadHeaders(std::uint32_t flags, NetPacket& packet, WireReader& in, Clock* clock, OptionalHeader** spares,
                       ViaArchive&& viaArchive)
{
    RegisterStandardOptionalHeaders();
    const Registry& registry = GetRegistry();
    for (std::uint32_t remaining = flags & kPacketFlagOptionalHeaderMask; remaining != 0;
         remaining &= remaining - 1) {
        const int bit = std::countr_zero(remaining);
        OptionalHeader* header = nullptr;
        if (const OptionalHeaderWireReader wire = registry.wireByBit[bit]) {
            OptionalHeader* spare = spares != nullptr ? spares[bit] : nullptr;
            if (spare != nullptr) {
                spares[bit] = nullptr;
                header = spare->ReadFromWire(in, clock) ? spare : nullptr;
                if (header == nullptr) spare->Release();
            } else {
                header = wire(in, clock);
            }
        } else {
            const OptionalHeaderReader reader = registry.byBit[bit];
            if (reader == nullptr) return ReadResult::Unreadable;
            header = viaArchive(reader, in);
        }
        if (header == nullptr) return ReadResult::Malformed;
        if (!packet.AdoptHeader(header)) {
            header->Release();
            return ReadResult::Unreadable;
        }
    }
    return ReadResult::Read;
}

} // namespace optional_header_detail

bool ReadOptionalHeaders(std::uint32_t flags, NetPacket& packet, Archive& archive)
{
    if (archive.IsInError()) return false;
    const std::uint32_t start = archive.GetCursor();
    const std::uint8_t* window = archive.GetWindowData();
    WireReader in(window != nullptr ? window + start : nullptr, window != nullptr ? archive.GetBytesLeft() : 0);
    Clock* clock = nullptr;
    if ((flags & (kHeaderTimeSync | kHeaderEchoAnswer)) != 0)
        clock = dynamic_cast<Clock*>(archive.GetAttachedObject(kArchiveContextNetClock));
    using optional_header_detail::ReadResult;
    const ReadResult read = optional_header_detail::ReadHeaders(
        flags, packet, in, clock, nullptr, [&](OptionalHeaderReader reader, WireReader& bytes) -> OptionalHeader* {
            const std::uint32_t at = start + bytes.Used();
            archive.SetCursor(at);
            OptionalHeader* header = reader(archive);
            if (header != nullptr) bytes.Skip(archive.GetCursor() - at);
            return header;
        });
    if (read != ReadResult::Read) {
        // A malformed header leaves the archive in error, as its archive reader would.
        if (read == ReadResult::Malformed && !archive.IsInError()) archive.SetError(E_FAIL);
        return false;
    }
    archive.SetCursor(start + in.Used());
    return true;
}

bool ReadOptionalHeaders(std::uint32_t flags, NetPacket& packet, WireReader& in, Clock* clock, MemoryArchive& fallback,
                         OptionalHeader** spares)
{
    const auto viaFallback = [&](OptionalHeaderReader reader, WireReader& bytes) -> OptionalHeader* {
        fallback.InitForRead(BufferSlice(bytes.Cursor(), bytes.Left()));
        fallback.AttachObject(kArchiveContextNetClock, clock);
        OptionalHeader* header = reader(fallback);
        if (header != nullptr) bytes.Skip(fallback.GetCursor());
        return header;
    };
    return optional_header_detail::ReadHeaders(flags, packet, in, clock, spares, viaFallback) ==
           optional_header_detail::ReadResult::Read;
}

OptionalHeaderReader GetOptionalHeaderReader(std::uint32_t flag)
{
    RegisterStandardOptionalHeaders();
    if (flag == 0 || (flag & (flag - 1)) != 0) return nullptr;
    return optional_header_detail::GetRegistry().byBit[std::countr_zero(flag)];
}

OptionalHeaderWireReader GetOptionalHeaderWireReader(std::uint32_t flag)
{
    RegisterStandardOptionalHeaders();
    if (flag == 0 || (flag & (flag - 1)) != 0) return nullptr;
    return optional_header_detail::GetRegistry().wireByBit[std::countr_zero(flag)];
}
