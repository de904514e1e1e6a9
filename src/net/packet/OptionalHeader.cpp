#include "net/packet/OptionalHeader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "core/serialize/Archive.h"
#include "net/packet/NetPacket.h"
#include "net/packet/NetWire.h"
#include "net/packet/StandardHeaders.h"

std::uint32_t OptionalHeader::ComputePayloadChecksum() const noexcept
{
    return ComputeChecksum32(GetPayload(), m_length);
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
    const std::uint8_t* base = archive.GetBufferSlice().GetData();
    if (!SetPayload(base == nullptr ? nullptr : base + start, length)) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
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
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

std::once_flag g_standardOnce;
std::atomic<std::uint32_t> g_standardRegistered{0};

void RegisterStandardOnce()
{
    // Each standard bit is guarded on its own, so a caller of RegisterStandardOptionalHeaders
    // and the first reader never register one bit twice.
    struct Standard {
        std::uint32_t flag;
        OptionalHeaderReader reader;
    };
    static const Standard kStandard[] = {
        {0x8000000, &FlowBytesHeader::Read},        {0x1000000, &TimeSyncHeader::Read},
        {0x100000, &WordPairHeader::Read100000},     {0x1000, &RetransmitRequestHeader::Read},
        {0x4000, &AckHeader::Read},                  {0x2000, &SequenceListHeader::Read},
        {0x2000000, &EchoRequestHeader::Read},       {0x4000000, &EchoAnswerHeader::Read},
        {0x20000, &Word64Header::Read},              {0x10000, &ConnectRequestHeader::Read},
        {0x8000, &DisconnectHeader::Read},           {0x40000, &ConnectResponseHeader::Read},
        {0x80000, &AnnounceAnswerHeader::Read},      {0x100, &ServerSwitchHeader::Read},
        {0x200, &ServerAddressHeader::Read},         {0x800, &AnnouncementHeader::Read},
        {0x400000, &WordPairHeader::Read400000},     {0x200000, &CloseRequestHeader::Read},
    };
    for (const Standard& s : kStandard) {
        const std::uint32_t before = g_standardRegistered.fetch_or(s.flag, std::memory_order_acq_rel);
        if ((before & s.flag) == 0) RegisterOptionalHeader(s.flag, s.reader);
    }
}

} // namespace optional_header_detail

bool RegisterOptionalHeader(std::uint32_t flag, OptionalHeaderReader reader)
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
    return true;
}

void RegisterStandardOptionalHeaders()
{
    std::call_once(optional_header_detail::g_standardOnce, optional_header_detail::RegisterStandardOnce);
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

bool ReadOptionalHeaders(std::uint32_t flags, NetPacket& packet, Archive& archive)
{
    using namespace optional_header_detail;
    RegisterStandardOptionalHeaders();
    const Registry& registry = GetRegistry();
    std::uint32_t remaining = flags & kPacketFlagOptionalHeaderMask;
    for (std::uint32_t i = 0; i < registry.count && remaining != 0; ++i) {
        const RegistryEntry& entry = registry.entries[i];
        if ((remaining & entry.flag) == 0) continue;
        remaining &= ~entry.flag;
        OptionalHeader* header = entry.reader(archive);
        if (header == nullptr) return false;
        const bool added = packet.AddHeader(header);
        header->Release();
        if (!added) return false;
    }
    return remaining == 0;
}
