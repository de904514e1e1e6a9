/*
 * Keeps root counts in step with the map's entries: handles enter through Set, which takes a root,
 * and leave through replacement, Remove or Clear, which give it back. Copying and loading go
 * through Set too, so they do no root handling of their own. Serialize nests an object graph after
 * an entry's fixed fields.
 */
#include "engine/shared/interp/ScriptObjectMap.h"

#include "core/serialize/Archive.h"
#include "engine/shared/interp/SavedState.h"

ScriptObjectMap& ScriptObjectMap::operator=(const ScriptObjectMap& other)
{
    if (this != &other) {
        // Without the identity test, self-assignment would empty the source here before it could
        // be copied.
        Clear();
        CopyFrom(other);
    }
    return *this;
}

void ScriptObjectMap::CopyFrom(const ScriptObjectMap& other)
{
    for (const auto& [key, entry] : other.m_entries) {
        Set(key, entry.handle, entry.flag);
    }
}

void ScriptObjectMap::Set(std::uint32_t key, ScriptHandle handle, std::uint8_t flag)
{
    ReferenceTable& table = ReferenceTable::Instance();
    // The new root is taken before the old one is released, so setting a key to the handle it
    // already holds does not drop that handle's count in between.
    table.AddGlobalRoot(handle);
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        table.ReleaseGlobalRoot(it->second.handle);
        it->second = {handle, flag};
        return;
    }
    m_entries.emplace(key, Entry{handle, flag});
}

bool ScriptObjectMap::Remove(std::uint32_t key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return false;
    }
    ReferenceTable::Instance().ReleaseGlobalRoot(it->second.handle);
    m_entries.erase(it);
    return true;
}

const ScriptObjectMap::Entry* ScriptObjectMap::Find(std::uint32_t key) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() ? &it->second : nullptr;
}

void ScriptObjectMap::Clear()
{
    for (const auto& [key, entry] : m_entries) {
        ReferenceTable::Instance().ReleaseGlobalRoot(entry.handle);
    }
    m_entries.clear();
}

namespace {

bool Word(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}

} // namespace

void ScriptObjectMap::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        const bool selective = archive.HasFlag8000();
        std::uint32_t count = 0;
        // Counted with the same condition as the write loop below; a mismatch would make the
        // reader stop early or take later data for entries.
        for (const auto& [key, entry] : m_entries) {
            count += (!selective || entry.flag != 0) ? 1u : 0u;
        }
        Word(archive, count);
        for (const auto& [key, entry] : m_entries) {
            if (selective && entry.flag == 0) {
                continue;
            }
            std::uint32_t k = key;
            auto h = static_cast<std::uint32_t>(entry.handle);
            Word(archive, k);
            Word(archive, h);
            std::uint8_t* flag = archive.GetBytes(1);
            if (flag != nullptr) {
                *flag = entry.flag;
            }
            if (entry.handle != kNullScriptHandle) {
                SaveObjectGraph(entry.handle, archive);
            }
        }
        return;
    }
    Clear();
    std::uint32_t count = 0;
    Word(archive, count);
    // Each entry takes at least 9 bytes.
    if (!archive.IsInError() && std::uint64_t{count} * 9 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t key = 0, handle = 0;
        Word(archive, key);
        Word(archive, handle);
        const std::uint8_t* flag = archive.GetBytes(1);
        if (flag == nullptr || *flag > 1) {
            archive.SetError(E_FAIL);
            return;
        }
        // Copied out because the nested load below goes on reading from the archive that supplied
        // the pointer.
        const std::uint8_t flagValue = *flag;
        ScriptHandle loaded = kNullScriptHandle;
        // The saved number only tells whether a graph follows; the entry gets the newly loaded
        // object's handle instead.
        if (static_cast<ScriptHandle>(handle) != kNullScriptHandle) {
            loaded = LoadObjectGraph(archive);
            if (archive.IsInError()) {
                return;
            }
        }
        // A key repeated in the data replaces the earlier entry and releases its root.
        Set(key, loaded, flagValue);
    }
}
