// The saved form of running script state: the table an archive carries so that objects shared
// by several saved records (a run context held by every instance of a run) are written once
// and shared again when read, the run context and its reference form, and the small routines
// the saved instance records use.
//
// Shared objects are numbered per archive (1, 2, 3, ... in the order first met), not by
// address: the stored field is four bytes wide and a 64-bit address does not fit in it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/container/BitSet.h"
#include "core/object/RefCounted.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

class Archive;
class ScriptNodeGroup;

// The key under which an archive carries its table of shared script objects.
inline constexpr std::uint32_t kArchiveScriptSharedObjects = 0x0813A001;

class ScriptSharedObjectTable final : public RefCounted {
public:
    // The archive's table, attached on first use; null when memory runs out.
    static ScriptSharedObjectTable* ForArchive(Archive& archive);

    // Writing: the number of the object in this archive; isNew tells that it was met first now.
    std::uint32_t NumberFor(const void* object, bool& isNew);
    // Reading: the object registered under the number, or null.
    SimpleRefCounted* Find(std::uint32_t number) const;
    // Reading: keeps a reference under the number, replacing (and releasing) an earlier one.
    bool Set(std::uint32_t number, SimpleRefCounted* object);
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_objects.size() + m_numbers.size()); }

private:
    ScriptSharedObjectTable();
    ~ScriptSharedObjectTable();
    friend class RefCounted;

    std::unordered_map<std::uint32_t, SimpleRefCounted*> m_objects;
    std::unordered_map<const void*, std::uint32_t> m_numbers;
    std::uint32_t m_lastNumber = 0;
};

// The run context's own form: the entity (8 bytes), the run parameters, the run kind (4 bytes)
// and whether the run follows another authority (one byte).
void SerializeRunContext(Archive& archive, ScriptRunContext& context);
// The reference form: the context's number in this archive (0 for none), then, the first time
// the archive meets it, its own form. Reading shares a context already read under the number.
void SerializeRunContextReference(Archive& archive, ScriptRunContext::Holder& context);

// An optional node-group field: a presence byte, then the group's own form. A clear byte
// leaves no group.
void SerializeOptionalNodeGroup(Archive& archive, std::unique_ptr<ScriptNodeGroup>& group);

// A 32-byte state record: two words, a bit set and a 64-bit value.
struct ScriptBitsRecord {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    BitSet bits;
    std::uint64_t value = 0;
};
// The count (4 bytes), then each record. A count the bytes left cannot hold records E_FAIL
// before anything is allocated.
void SerializeBitsRecords(Archive& archive, std::vector<ScriptBitsRecord>& records);
