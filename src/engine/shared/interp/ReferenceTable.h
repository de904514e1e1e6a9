// ReferenceTable: the interpreter's table of heap objects, indexed by ScriptHandle.
//
// Scripts never hold pointers: they hold handles, indices into this one process-wide table.
// An entry is the ScriptObject the handle names, or null for a free handle. A ScriptObject is
// either a value object (a payload described by a value type, see ValueTypeDescriptor.h) or a
// script object (a slot array of fields). Natives use the payload, the value type id (for the
// typed resolve) and, for reference arguments, the slot array.
//
// The lookup is inline and bounded: a handle at or beyond the end of the table, like -1, names
// nothing. Growing the table, collection and object creation belong to the interpreter's heap;
// their declarations live here so that natives reach them through one header.
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpValue.h"

using ScriptHandle = std::int32_t;
inline constexpr ScriptHandle kNullScriptHandle = -1;

struct ValueTypeDescriptor;
struct InterpCallContext;
class ScriptClass;

struct ScriptObject {
    std::uint32_t flags = 0;                        // low byte: collection mark; further bits: the heap's own
    std::uint32_t typeId = 0;                       // value type id; 0 for a script object
    const ValueTypeDescriptor* descriptor = nullptr; // value objects
    const ScriptClass* scriptClass = nullptr;       // script objects
    InterpValue* slots = nullptr;                   // fields of a script object; null for value objects
    std::uint32_t slotCount = 0;
    void* payload = nullptr;                        // the engine value or object the script manipulates
};

class ReferenceTable {
public:
    // The one table of the process.
    static ReferenceTable& Instance() noexcept { return s_instance; }

    // The object a handle names; null for -1, a handle at or beyond the end, or a free entry.
    ScriptObject* Lookup(ScriptHandle handle) const noexcept
    {
        const auto index = static_cast<std::uint32_t>(handle);
        return index < m_count ? m_entries[index] : nullptr;
    }

    std::uint32_t Count() const noexcept { return m_count; }

    // Enters an object and returns its handle; may run a collection first (the heap's).
    ScriptHandle Add(ScriptObject* object);

    // Hands the table an entry array the caller owns (the heap, and tests that build a table
    // by hand); null and 0 leave the table empty.
    void AttachEntries(ScriptObject** entries, std::uint32_t count) noexcept
    {
        m_entries = entries;
        m_count = entries != nullptr ? count : 0;
    }

private:
    static ReferenceTable s_instance;
    ScriptObject** m_entries = nullptr;
    std::uint32_t m_count = 0;
};

// --- Making, freeing and comparing value objects (the interpreter's heap) -------------

// A new object of the type whose payload is a copy of source (Clone or CopyConstructAt).
ScriptObject* InterpCreateObject(std::uint32_t typeId, const void* source);
// A new object around an existing payload pointer; nothing is copied.
ScriptObject* InterpWrapObject(std::uint32_t typeId, void* payload);
// A new object whose payload is a fresh default value made by Create (for natives that ask).
ScriptObject* InterpCreateEmptyObject(std::uint32_t typeId);
// An object as reading a saved image makes it: createOnLoad types get no payload.
ScriptObject* InterpCreateForLoad(std::uint32_t typeId);
void InterpFreeObject(ScriptObject* object);
// Key equality and key hash of handles in handle-keyed containers.
bool SameValue(ScriptHandle a, ScriptHandle b);
std::uint32_t InterpHashHandle(ScriptHandle handle, std::uint32_t bucketCount);

// Keeps objects a native made, but has not stored yet, alive across a collection that may run
// inside ReferenceTable::Add. One scope per native call; the mark pass visits the rooted handles.
class InterpNativeRootScope {
public:
    explicit InterpNativeRootScope(InterpCallContext* context);
    ~InterpNativeRootScope();
    InterpNativeRootScope(const InterpNativeRootScope&) = delete;
    InterpNativeRootScope& operator=(const InterpNativeRootScope&) = delete;

    void Root(ScriptHandle handle);

private:
    InterpCallContext* m_context;
    InterpNativeRootScope* m_previous;
};
