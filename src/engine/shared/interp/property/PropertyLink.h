// PropertyLink: a registry that files script handles under 32-bit keys, each with one word of
// its own (script type 216). The registry keeps what it names alive: the collector reaches the
// registered handles through it, and reading a saved image maps them to the new handles.
//
// Stored form: a 32-bit count (checked against the bytes left before anything is read), then
// per entry its key, handle and word in ascending key order. A damaged record stops reading
// with E_FAIL and keeps the entries read before it.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/interp/ValueTypeDescriptor.h"

class Archive;

class PropertyLink {
public:
    struct Entry {
        ScriptHandle handle = kNullScriptHandle;
        std::uint32_t word = 0;
    };
    static constexpr std::uint32_t kEntryBytes = 12;

    // Files handle under key, replacing what was there.
    void Register(std::uint32_t key, ScriptHandle handle, std::uint32_t word) { m_entries[key] = Entry{handle, word}; }
    // The handle under key; -1 when the key is absent.
    ScriptHandle Find(std::uint32_t key) const noexcept;
    bool Contains(std::uint32_t key) const noexcept { return m_entries.count(key) != 0; }
    bool Remove(std::uint32_t key) { return m_entries.erase(key) != 0; }
    void Clear() noexcept { m_entries.clear(); }
    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(m_entries.size()); }
    const Entry* FindEntry(std::uint32_t key) const noexcept;

    void Serialize(Archive& archive);
    void ForEachReference(ReferenceVisitor& visitor) const;
    void RemapReferences(const ReferenceHandleMap& map);

private:
    std::map<std::uint32_t, Entry> m_entries;
};
