/*
 * Turns a kind word and an object id into display text and moves them through an archive in either
 * direction.
 */
#include "game/client/records/plain/EntityTarget.h"

#include "core/serialize/Archive.h"
#include "game/client/records/text/DebugTexts.h"
#include "platform/crt/Format.h"

namespace {
constexpr std::uint32_t kTargetKindNames = 0x10000132;
} // namespace

RefString EntityTarget::ToString() const
{
    RefString text = debug_texts::EnumValueTextOrUnknown(m_kind, kTargetKindNames);
    // The id is padded to 16 hex digits, so 0x2A is appended as @0x000000000000002A.
    const std::string id = platform::MsFormatToString("@0x%016I64X", static_cast<unsigned long long>(m_id));
    text.Append(id.c_str());
    return text;
}

void EntityTarget::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_kind);
    // Each half on its own, so a short archive leaves the unread half as it was.
    std::uint32_t low = static_cast<std::uint32_t>(m_id);
    // An id of 0x0000000500000007 travels as 7, then 5. Each half read is merged under a mask that
    // keeps the other half.
    std::uint32_t high = static_cast<std::uint32_t>(m_id >> 32);
    if (archive.SerializeUInt32(low) != nullptr && archive.IsReading())
        m_id = (m_id & 0xFFFFFFFF00000000ull) | low;
    if (archive.SerializeUInt32(high) != nullptr && archive.IsReading())
        m_id = (m_id & 0xFFFFFFFFull) | (std::uint64_t{high} << 32);
}
