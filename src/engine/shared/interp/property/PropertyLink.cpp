/*
 * Keeps handles and their words in an ordered map and moves them through an archive in either
 * direction. Find goes through FindEntry and turns a missing key into the null handle. After a
 * load the entries still hold the handles of the saved image, so RemapReferences must run before
 * they are used.
 */
#include "engine/shared/interp/property/PropertyLink.h"

#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

ScriptHandle PropertyLink::Find(std::uint32_t key) const noexcept
{
    const Entry* entry = FindEntry(key);
    return entry != nullptr ? entry->handle : kNullScriptHandle;
}

const PropertyLink::Entry* PropertyLink::FindEntry(std::uint32_t key) const noexcept
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() ? &it->second : nullptr;
}

void PropertyLink::Serialize(Archive& archive)
{
    std::uint32_t count = Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (auto& [key, entry] : m_entries) {
            std::uint32_t k = key;
            auto handle = static_cast<std::uint32_t>(entry.handle);
            archive.SerializeUInt32(k);
            archive.SerializeUInt32(handle);
            archive.SerializeUInt32(entry.word);
        }
        return;
    }
    // Cleared before the count is checked, so a refused count leaves the registry empty.
    m_entries.clear();
    // Dividing avoids the overflow that count * 12 could have: with 30 bytes left, 30 / 12 = 2, so
    // a count of 3 is refused.
    if (count > archive.GetBytesLeft() / kEntryBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        std::uint32_t handle = 0;
        std::uint32_t word = 0;
        if (archive.SerializeUInt32(key) == nullptr || archive.SerializeUInt32(handle) == nullptr ||
            archive.SerializeUInt32(word) == nullptr)
            return;
        // A repeated key overwrites the earlier entry.
        m_entries[key] = Entry{static_cast<ScriptHandle>(handle), word};
    }
}

void PropertyLink::ForEachReference(ReferenceVisitor& visitor) const
{
    for (const auto& [key, entry] : m_entries)
        if (entry.handle != kNullScriptHandle) visitor.Visit(entry.handle);
}

void PropertyLink::RemapReferences(const ReferenceHandleMap& map)
{
    for (auto& [key, entry] : m_entries) entry.handle = map.Map(entry.handle);
}
