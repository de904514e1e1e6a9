/*
 * Carries tag-to-version pairs through an archive beside the body they describe. SerializeHeader
 * reserves a 4-byte word before the body and returns its position; FinishHeader, called once the
 * body is done, fills that word with one version or with the offset of a pair table appended after
 * the body. On reading, SerializeHeader jumps ahead to the table and back, so the versions are
 * known before the body, and FinishHeader then steps over the table. The Initialize methods run
 * these steps on lists found through the archive's context frames.
 */
#include "core/serialize/VersionList.h"

#include <algorithm>

#include "core/serialize/ArchiveContext.h"

namespace versionlist_detail {

constexpr std::uint32_t kTableBit = 0x80000000u;
// Takes precedence over kTableBit: a header with this bit reads as Core version 2 whatever its
// other bits hold.
constexpr std::uint32_t kInlineCoreBit = 0x40000000u;
constexpr std::uint32_t kValueMask = 0x3FFFFFFFu;
constexpr std::uint32_t kPairBytes = 8;

} // namespace versionlist_detail

VersionList::VersionList(const VersionList& other)
{
    *this = other;
}

VersionList& VersionList::operator=(const VersionList& other)
{
    if (this == &other) return *this;
    // Cleared first so that Reserve copies no old pairs, and the list is empty if the allocation
    // throws.
    m_count = 0;
    Reserve(other.m_count);
    std::copy_n(other.Pairs(), other.m_count, Pairs());
    m_count = other.m_count;
    return *this;
}

void VersionList::Reserve(std::uint32_t n)
{
    if (n <= m_capacity) return;
    std::unique_ptr<VersionPair[]> grown(new VersionPair[n]);
    // Must precede the move, which frees the array that Pairs() may still point to.
    std::copy_n(Pairs(), m_count, grown.get());
    m_heap = std::move(grown);
    m_capacity = n;
}

std::uint32_t VersionList::GetVersion(std::uint32_t tag) const noexcept
{
    const VersionPair* pairs = Pairs();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (pairs[i].tag == tag) return pairs[i].version;
    }
    // An undeclared tag looks the same as one declared with version 0.
    return 0;
}

// Repeating a pair succeeds without adding it; the same tag with another version fails and the
// list keeps the first.
bool VersionList::Declare(std::uint32_t tag, std::uint32_t version)
{
    const VersionPair* pairs = Pairs();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (pairs[i].tag == tag) return pairs[i].version == version;
    }
    if (m_count == m_capacity) Reserve(m_capacity * 2);
    Pairs()[m_count++] = VersionPair{tag, version};
    return true;
}

void VersionList::Serialize(Archive& archive)
{
    std::uint32_t count = m_count;
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        // Pairs go out last to first and the reader fills its array from the end, so both sides
        // hold the same order.
        for (std::uint32_t i = m_count; i-- > 0;) {
            VersionPair pair = Pairs()[i];
            archive.SerializeUInt32(pair.tag);
            archive.SerializeUInt32(pair.version);
        }
        return;
    }
    // Checked before Reserve so that a false count cannot cause a huge allocation. The product
    // needs 64 bits: 0x20000000 pairs would wrap to 0.
    if (std::uint64_t{count} * versionlist_detail::kPairBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Stays 0 until the last pair is read, so a failed read leaves an empty list.
    m_count = 0;
    Reserve(count);
    VersionPair* pairs = Pairs();
    for (std::uint32_t i = count; i-- > 0;) {
        const std::uint8_t* p = archive.GetBytes(versionlist_detail::kPairBytes);
        if (p == nullptr) return;
        pairs[i] = VersionPair{serialize_detail::LoadLE32(p), serialize_detail::LoadLE32(p + 4)};
    }
    m_count = count;
}

std::uint32_t VersionList::SerializeHeader(Archive& archive)
{
    using namespace versionlist_detail;
    const std::uint32_t position = archive.GetCursor();
    std::uint8_t* p = archive.GetBytes(4);
    if (p == nullptr) return kNoHeader;
    if (archive.IsWriting()) {
        serialize_detail::StoreLE32(p, kHeaderPlaceholder);
        return position;
    }
    const std::uint32_t header = serialize_detail::LoadLE32(p);
    if (header == kHeaderPlaceholder || (header & kInlineCoreBit) != 0) {
        if (!Declare(kVersionTagCore, 2)) archive.SetError(E_FAIL);
    } else if ((header & kTableBit) != 0) {
        const std::uint32_t table = header & kValueMask;
        const std::uint32_t afterHeader = archive.GetCursor();
        if (table < afterHeader || table >= archive.GetBufferSlice().GetLength()) {
            archive.SetError(E_FAIL);
        } else {
            archive.SetCursor(table);
            Serialize(archive);
            archive.SetCursor(afterHeader);
        }
    } else if (!Declare(kVersionTagCore, header & kValueMask)) {
        archive.SetError(E_FAIL);
    }
    return archive.IsInError() ? kNoHeader : position;
}

bool VersionList::FinishHeader(Archive& archive, std::uint32_t headerPosition)
{
    using namespace versionlist_detail;
    if (archive.IsInError()) return false;
    if (headerPosition == kNoHeader) return true;
    std::uint8_t* p = archive.GetBytesAt(headerPosition, 4);
    if (p == nullptr) return false;
    const std::uint32_t header = serialize_detail::LoadLE32(p);
    if (archive.IsReading()) {
        // The body must have been read exactly up to the table. With three pairs this steps over 4
        // + 24 = 28 bytes.
        if ((header & kTableBit) != 0 && (header & kValueMask) == archive.GetCursor()) {
            std::uint32_t count = 0;
            if (archive.SerializeUInt32(count) != nullptr) {
                const std::uint64_t bytes = std::uint64_t{count} * kPairBytes;
                if (bytes > archive.GetBytesLeft())
                    archive.SetError(E_FAIL);
                else
                    archive.GetBytes(static_cast<std::uint32_t>(bytes));
            }
        } else if ((header & kTableBit) != 0) {
            archive.SetError(E_FAIL);
        }
        return !archive.IsInError();
    }

    if (header != kHeaderPlaceholder || m_count == 0) {
        archive.SetError(E_FAIL);
        return false;
    }
    if (m_count == 1) {
        if (Pairs()[0].tag != kVersionTagCore) {
            archive.SetError(E_FAIL);
            return false;
        }
        serialize_detail::StoreLE32(p, Pairs()[0].version & kValueMask);
        return true;
    }
    const std::uint32_t table = archive.GetCursor();
    // Stored before Serialize, whose appended bytes may move the buffer and leave p stale. A table
    // at 0x120 gives 0x80000120.
    serialize_detail::StoreLE32(p, (table & kValueMask) | kTableBit);
    Serialize(archive);
    return !archive.IsInError();
}

bool PresetVersionInitializer::Initialize(Archive& archive)
{
    if (archive.IsInError()) return false;
    return archive.PushVersionFrame(m_list) != ArchiveContext::kInvalidFrameId;
}

bool VersionedBlockReader::Initialize(Archive& archive)
{
    m_frameId = archive.PushVersionFrame(m_preset);
    // Set early so that a failure leaves a position which FinishHeader treats as nothing to
    // finish.
    m_headerPosition = VersionList::kNoHeader;
    if (archive.IsInError() || archive.GetContext() == nullptr) return false;
    VersionList* list = archive.GetContext()->FindFrame(m_frameId);
    if (list == nullptr) return false;
    m_headerPosition = list->SerializeHeader(archive);
    return !archive.IsInError() && m_headerPosition != VersionList::kNoHeader;
}

bool VersionedBlockWriter::Initialize(Archive& archive)
{
    if (archive.IsInError()) return false;
    VersionList* list = archive.GetContext() != nullptr ? archive.GetContext()->FindFrame(m_frameId) : nullptr;
    if (list == nullptr) {
        // A block whose frame is gone would keep its placeholder header and read back as
        // Core version 2 whatever was declared.
        archive.SetError(E_FAIL);
        return false;
    }
    // Must run at the end of the body, as the table is written, or expected, at the cursor.
    return list->FinishHeader(archive, m_headerPosition);
}
