// A list of references a script object keeps to other script objects (node instances it
// stops, waits on or hands on). In a saved state the references travel as the objects'
// 8-byte ids and are resolved once every object of the restored state exists.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

class Archive;

// A script object a list can refer to. Node instances take this part when the instance
// state archive gives them their ids; tests use their own.
class ScriptReferable {
public:
    // An object whose flags carry this bit is not saved with the lists that refer to it.
    static constexpr std::uint32_t kNotSaved = 0x2;

    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual std::uint64_t GetStateId() const = 0;
    virtual std::uint32_t GetStateFlags() const = 0;
    virtual void StopFromList(std::uint32_t reason) = 0;

protected:
    ~ScriptReferable() = default;
};

// The restored state's objects by id.
class ScriptObjectLookup {
public:
    // The object (no reference for the caller), or null.
    virtual ScriptReferable* FindObject(std::uint64_t id) = 0;

protected:
    ~ScriptObjectLookup() = default;
};

class ScriptReferenceList {
public:
    ScriptReferenceList() = default;
    ScriptReferenceList(const ScriptReferenceList&) = delete;
    ScriptReferenceList& operator=(const ScriptReferenceList&) = delete;
    ~ScriptReferenceList() { Clear(); }

    // A closed list stops what is added (with the list's word as the reason) instead of
    // keeping it.
    void Add(ScriptReferable* object);
    void Clear();

    // The closed flag (one bool byte), a byte and the word, then the ids of the objects that
    // are saved, as an optional array. Read ids stay pending until Resolve.
    void Serialize(Archive& archive);
    // Looks every pending id up, keeps a reference to each object found, and drops the ids.
    void Resolve(ScriptObjectLookup& lookup);

    const Buffer<ScriptReferable*>& Objects() const { return m_objects; }
    bool HasPendingIds() const { return m_hasPending; }

    bool closed = false;
    std::uint8_t byte = 0;
    std::uint32_t word = 0;

    struct StateId {
        static constexpr std::uint32_t kMinSavedBytes = 8;
        std::uint64_t id = 0;
        void Serialize(Archive& archive);
    };

private:
    Buffer<ScriptReferable*> m_objects;
    Buffer<StateId> m_pending;
    bool m_hasPending = false;
};
