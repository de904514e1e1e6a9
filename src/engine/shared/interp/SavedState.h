// Saved state of script objects: writing a graph of objects to an Archive and reading it back
// as new objects, in the plain form (raw member slots, for copies within one program) or the
// two name-based forms (flag 0x2000: database objects; flag 0x4000: natives' saved state), in
// which members are matched by member-name id so that data written for an older program
// still loads after classes gained, lost or reordered members.
//
// Saved state is outside input: every count is checked against the bytes left, unknown
// classes and value types fail the load, and the loaded graph is verified against the
// program's typed members before it is handed out. A failed load records E_FAIL in the
// archive and gives -1; objects already made stay in the table for the collector.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/interp/ReferenceTable.h"

class Archive;

// The archive version key ("TVMV") and the version writers declare.
inline constexpr std::uint32_t kScriptStateVersionKey = 0x564D5654;
inline constexpr std::uint32_t kScriptStateVersion = 5;

// Declares the version under the key (making the archive's context when it has none).
void SetScriptStateVersion(Archive& archive, std::uint32_t version);

bool SaveObjectGraph(ScriptHandle root, Archive& archive);
ScriptHandle LoadObjectGraph(Archive& archive, void* engineObject = nullptr, bool withoutInitialisers = false);
// A saved 0x2000-form graph (a script data object's payload), version 5.
ScriptHandle LoadFromDatabaseObject(const BufferSlice& savedState, void* engineObject);
// Written in the plain form and read back; -1 for -1 or on failure.
ScriptHandle CloneObjectGraph(ScriptHandle handle);

// --- Objects made from data ids --------------------------------------------------------

// The object of a data id, from the cache or made from its script data object (or, for a
// class data id without one, a new object of the class); -1 for the null id, a missing object,
// a class that is not requiredClass (-1: any) nor derives from it, or a class without method 0.
ScriptHandle GetOrCreateByDID(std::uint32_t dataId, std::int32_t requiredClass);
std::int32_t GetClassIdOfDID(std::uint32_t dataId);
// The script object of an engine object, loaded from its script data object with the engine
// object bound and flagged as belonging to a runtime; -1 unless the class derives from 223.
ScriptHandle GetOrCreateForEngineObject(std::uint32_t scriptDataDID, void* engineObject);
// A fresh graph from the class data object of a class index (opcode 13); -1 when missing.
ScriptHandle LoadClassDataObject(std::uint32_t classIndex);
// A class data object's graph when the class is a data class, else NewScriptObject.
ScriptHandle NewScriptObjectOrLoad(std::uint32_t classIndex, void* boundObject);
// The data id that stands for a handle's object (see the implementation).
std::uint32_t DataIdOfHandle(ScriptHandle handle);

// A runtime for an engine object: its script object is made from the script data object, the
// runtime gets the id and the owner handle. Null when the class test or the load fails.
class InterpRuntime;
InterpRuntime* CreateRuntimeForEngineObject(const std::uint32_t (&runtimeId)[4], std::uint32_t scriptDataDID,
                                            void* engineObject);

// --- Saved-state blob ------------------------------------------------------------------

// A reference-counted memory archive in which natives keep saved state (value type 142).
class ScriptStateBlob {
public:
    ScriptStateBlob();
    ~ScriptStateBlob();
    ScriptStateBlob(const ScriptStateBlob&) = delete;
    ScriptStateBlob& operator=(const ScriptStateBlob&) = delete;

    void AddRef() noexcept { ++m_refs; }
    void Release() noexcept
    {
        if (--m_refs == 0) {
            delete this;
        }
    }

    Archive& GetArchive() noexcept { return *m_archive; }
    // Turns the written bytes into the read window.
    void BeginRead();
    // Writes the stream's bytes as a byte block (the written ones, or those being read), or
    // reads such a block and starts reading it.
    void Serialize(Archive& archive);

private:
    Archive* m_archive;
    BufferSlice m_readBytes; // what the archive reads, once it reads
    std::uint32_t m_refs = 1;
};
