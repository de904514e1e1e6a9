// ScriptObjectMap: engine code's keyed store of script objects. Every handle it holds is a
// global root (one count per key), so the objects stay alive while the map holds them.
// Saved and loaded with their object graphs (SaveObjectGraph / LoadObjectGraph); a loaded
// map holds the new objects. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/interp/ReferenceTable.h"

class Archive;

class ScriptObjectMap {
public:
    struct Entry {
        ScriptHandle handle = kNullScriptHandle;
        std::uint8_t flag = 0;
    };

    ScriptObjectMap() = default;
    ScriptObjectMap(const ScriptObjectMap& other) { CopyFrom(other); }
    ScriptObjectMap& operator=(const ScriptObjectMap& other);
    ~ScriptObjectMap() { Clear(); }

    // Replaces the value of an existing key (its old handle's root is released).
    void Set(std::uint32_t key, ScriptHandle handle, std::uint8_t flag = 0);
    // True when the key was present.
    bool Remove(std::uint32_t key);
    const Entry* Find(std::uint32_t key) const;
    void Clear();
    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(m_entries.size()); }

    // 32-bit count; per entry 32-bit key, 32-bit handle, 8-bit flag (0 or 1), then the graph of
    // the handle when it is not -1. In the archive's selective mode (flag 0x8000) only the
    // entries whose flag is set are written. Reading replaces the content; a malformed map
    // records E_FAIL and keeps what was read before the fault.
    void Serialize(Archive& archive);

private:
    void CopyFrom(const ScriptObjectMap& other);
    std::map<std::uint32_t, Entry> m_entries;
};
