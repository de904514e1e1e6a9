// InterpDataPackage and InterpKeyValueMap: the two interpreter data objects that entity script
// messages carry between scripts.
//
// A data package is a reference-counted block of bytes a script packed; on the wire it is a
// 32-bit length and the bytes, and a reader checks the length against the bytes left before
// it allocates. A key-value map files script values (reference-table handles, on which the
// map holds a global root) with a flag byte under 32-bit keys, in insertion order. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/RefCounted.h"
#include "engine/shared/interp/ReferenceTable.h"

class Archive;

class InterpDataPackage : public RefCounted {
public:
    InterpDataPackage() = default;
    explicit InterpDataPackage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    const std::vector<std::uint8_t>& GetBytes() const noexcept { return m_bytes; }
    void SetBytes(std::vector<std::uint8_t> bytes) { m_bytes = std::move(bytes); }

    // The length (4 bytes) and the bytes; reading refuses a length beyond the bytes left.
    void Serialize(Archive& archive);

protected:
    ~InterpDataPackage() override = default;

private:
    std::vector<std::uint8_t> m_bytes;
};

// What scripts see of a package is the saved-state blob (value type 142): a package handed to
// a script becomes a blob ready to be read, and a blob a script sends becomes a package of
// the bytes it wrote. Each answers a new reference, or null when the bytes do not fit.
class ScriptStateBlob;
ScriptStateBlob* MakeScriptBlobFromPackage(const InterpDataPackage& package);
InterpDataPackage* MakePackageFromScriptBlob(ScriptStateBlob& blob);

class InterpKeyValueMap {
public:
    struct Entry {
        std::uint32_t key = 0;
        ScriptHandle value = kNullScriptHandle;
        std::uint8_t flag = 0;
    };

    InterpKeyValueMap() = default;
    InterpKeyValueMap(const InterpKeyValueMap& other);
    InterpKeyValueMap& operator=(const InterpKeyValueMap& other);
    ~InterpKeyValueMap();

    // Inserts or replaces (the replaced value's root is released, the new one taken).
    void Set(std::uint32_t key, ScriptHandle value, std::uint8_t flag);
    bool Contains(std::uint32_t key) const noexcept { return Find(key) != nullptr; }
    bool Remove(std::uint32_t key);
    // The value filed under the key, -1 when absent.
    ScriptHandle Lookup(std::uint32_t key) const noexcept;
    const Entry* Find(std::uint32_t key) const noexcept;
    const std::vector<Entry>& GetEntries() const noexcept { return m_entries; }
    bool IsEmpty() const noexcept { return m_entries.empty(); }
    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(m_entries.size()); }
    void Clear();

    // Count (4), then per entry key (4), value handle (4), flag byte (0 or 1) and, for a handle
    // other than -1, the object behind it as its saved object graph. In an archive with flag
    // 0x4000 only flagged entries are written.
    void Serialize(Archive& archive);

private:
    std::vector<Entry> m_entries;
};

