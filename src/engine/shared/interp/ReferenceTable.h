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
#include <vector>

#include "engine/shared/interp/InterpValue.h"

using ScriptHandle = std::int32_t;
inline constexpr ScriptHandle kNullScriptHandle = -1;

struct ValueTypeDescriptor;
struct InterpCallContext;
class ScriptClass;

struct ScriptObject {
    std::uint32_t flags = 0;                         // low byte: collection mark; further bits: the heap's own
    std::uint32_t typeId = 0;                        // value type id; 0 for a script object
    const ValueTypeDescriptor* descriptor = nullptr; // value objects
    const ScriptClass* scriptClass = nullptr;        // script objects
    InterpValue* slots = nullptr;                    // fields of a script object; null for value objects
    std::uint32_t slotCount = 0;
    void* payload = nullptr;  // the engine value or object the script manipulates
    std::uint32_t dataId = 0; // objects made from a data id: that id
};

class ReferenceTable {
public:
    // Entry flag bits above the mark byte.
    static constexpr std::uint32_t kMarkMask = 0xFFu;
    static constexpr std::uint32_t kFlagPinned = 0x4000000u;
    static constexpr std::uint32_t kFlagRuntime = 0x8000000u;
    static constexpr std::uint32_t kFlagNativeValue = 0x10000000u;
    static constexpr std::uint32_t kFlagFromDataId = 0x20000000u;
    static constexpr std::uint32_t kFlagPooled = 0x40000000u;

    // The one table of the process.
    static ReferenceTable& Instance() noexcept { return s_instance; }

    // The object a handle names; null for -1, a handle at or beyond the end, or a free entry.
    ScriptObject* Lookup(ScriptHandle handle) const noexcept
    {
        const auto index = static_cast<std::uint32_t>(handle);
        return index < m_count ? m_entries[index] : nullptr;
    }

    std::uint32_t Count() const noexcept { return m_count; }

    // Hands the table an entry array the caller owns (tests that build a table by hand); null
    // and 0 leave the table empty. The heap below is not used in this form.
    void AttachEntries(ScriptObject** entries, std::uint32_t count) noexcept
    {
        m_entries = entries;
        m_count = entries != nullptr ? count : 0;
    }

    // --- The heap (ReferenceTable.cpp) -----------------------------------------------------

    // Makes the table's own entry array (capacity at least 1); any earlier one is destroyed.
    void Create(std::uint32_t capacity, std::uint32_t cacheLimit);
    // Destroys every entry and the array; the table is empty afterwards.
    void Destroy() noexcept;
    bool IsCreated() const noexcept { return m_owned; }

    // Enters an object and returns its handle; may run a collection (with the new handle as an
    // extra root) and grow the table. -1 (and the object freed) when there is no table.
    ScriptHandle Add(ScriptObject* object);
    // Marks from every root and decides about growth; the sweep is lazy.
    void Collect(ScriptHandle extraRoot = kNullScriptHandle);

    std::uint8_t GetMark() const noexcept { return m_mark; }
    std::uint32_t GetLiveCount() const noexcept { return m_live; }
    std::uint32_t GetCollections() const noexcept { return m_collections; }
    std::uint32_t GetGrowths() const noexcept { return m_growths; }
    ScriptHandle GetNextFree() const noexcept { return m_nextFree; }
    void SetGrowthEnabled(bool on) noexcept { m_growthEnabled = on; }
    // Tests: the mark byte the next collection advances from.
    void SetMarkForTesting(std::uint8_t mark) noexcept { m_mark = mark == 0 ? 1 : mark; }

    // Pinning: entries added while the depth is above 0 survive until it returns to 0.
    void RaisePinDepth() noexcept { ++m_pinDepth; }
    void LowerPinDepth() noexcept;
    std::uint32_t GetPinDepth() const noexcept { return m_pinDepth; }

    // Global roots: a count per handle; -1 is ignored.
    void AddGlobalRoot(ScriptHandle handle);
    void ReleaseGlobalRoot(ScriptHandle handle);
    std::uint32_t GetGlobalRootCount(ScriptHandle handle) const noexcept;

    // The data-id cache: most recent use last; the newest `cacheLimit` entries are roots.
    ScriptHandle FindCachedDataId(std::uint32_t dataId);
    void CacheDataId(std::uint32_t dataId, ScriptHandle handle);
    std::uint32_t GetCachedCount() const noexcept;

private:
    struct Heap;
    void MarkFrom(ScriptHandle handle);
    ScriptHandle FindFreeSlot() const noexcept;
    void Grow();
    void SyncEntries() noexcept;

    static ReferenceTable s_instance;
    ScriptObject** m_entries = nullptr;
    std::uint32_t m_count = 0;
    bool m_owned = false;
    ScriptHandle m_nextFree = kNullScriptHandle;
    std::uint8_t m_mark = 1;
    std::uint32_t m_live = 0;
    std::uint32_t m_collections = 0;
    std::uint32_t m_growths = 0;
    double m_lastCollection = 0.0;
    double m_collectionIntervals = 0.0;
    double m_lastGrowth = 0.0;
    double m_growthIntervals = 0.0;
    bool m_growthEnabled = true;
    std::uint32_t m_pinDepth = 0;
    Heap* m_heap = nullptr;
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

// --- Script objects ------------------------------------------------------------------------

class ScriptProgram;
// A new script object of the class (members copied from its defaults), not yet entered.
ScriptObject* InterpCreateScriptObject(const ScriptClass* scriptClass, void* boundObject);
// A default native value as opcode 14 makes it: createOnLoad types get no payload.
ScriptObject* InterpCreateDefaultObject(const ValueTypeDescriptor* descriptor);
// Made and entered; a missing class makes an entry without members. No initialiser runs.
ScriptHandle MakeScriptObject(std::uint32_t classIndex, void* boundObject);
// Made, entered and initialised by method 0 on a call without runtime, pinned meanwhile;
// -1 when the initialiser did not finish (the entry is left to the collector).
ScriptHandle NewScriptObject(std::uint32_t classIndex, void* boundObject);
// The class of a handle's script object; null for -1, a free entry or a native value.
const ScriptClass* InterpClassOfHandle(ScriptHandle handle) noexcept;
// The class id of a handle; -1 for native values and missing objects.
std::int32_t InterpClassIdOfHandle(ScriptHandle handle) noexcept;
// Whether the handle's class is classIndex or derives from it (-1 counts as class -1).
bool InterpHandleIsA(ScriptHandle handle, std::int32_t classIndex) noexcept;

// Keeps objects a native made, but has not stored yet, alive across a collection that may run
// inside ReferenceTable::Add. One scope per native call; the mark pass visits the rooted handles.
class InterpNativeRootScope {
public:
    explicit InterpNativeRootScope(InterpCallContext* context);
    ~InterpNativeRootScope();
    InterpNativeRootScope(const InterpNativeRootScope&) = delete;
    InterpNativeRootScope& operator=(const InterpNativeRootScope&) = delete;

    void Root(ScriptHandle handle);

    // Every handle rooted by an open scope (the collector's mark pass).
    template <class F> static void ForEachRooted(F&& visit)
    {
        for (const InterpNativeRootScope* scope = s_top; scope != nullptr; scope = scope->m_previous) {
            for (std::uint32_t i = 0; i < scope->m_count; ++i) {
                visit(scope->m_handles[i]);
            }
            for (const ScriptHandle h : scope->m_overflow) {
                visit(h);
            }
        }
    }

private:
    static constexpr std::uint32_t kInline = 8;
    static inline InterpNativeRootScope* s_top = nullptr;
    InterpCallContext* m_context;
    InterpNativeRootScope* m_previous;
    std::uint32_t m_count = 0;
    ScriptHandle m_handles[kInline] = {};
    std::vector<ScriptHandle> m_overflow;
};
