// OrderedEntryList: cinematic scenes waiting to be played, kept in ascending order of their act
// (script value type 428). Each node holds a whole gmSceneInfo: its act id is the key, its
// name the text and its keyframes the values.
//
// InsertOrdered places a scene after every scene whose act id is not greater, so scenes of one
// act keep their insertion order; PushBack appends regardless of the act. Copies are deep.
//
// Saved form: the scene count (32-bit), then every scene in its own saved form. Reading empties
// the list first; a count larger than the bytes left records E_FAIL and reads nothing; the
// scenes read before an error stay.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "game/client/records/cinematic/CinematicRecords.h"

class Archive;

class OrderedEntryList {
public:
    OrderedEntryList() = default;
    OrderedEntryList(const OrderedEntryList&) = default;
    OrderedEntryList& operator=(const OrderedEntryList&) = default;
    virtual ~OrderedEntryList() = default;

    // False when the node cannot be allocated.
    bool InsertOrdered(const gmSceneInfo& scene);
    bool PushBack(const gmSceneInfo& scene) { return m_entries.PushBack(scene); }
    // The head scene moved out; false on an empty list.
    bool PopFront(gmSceneInfo& out) { return m_entries.PopFront(out); }

    std::uint32_t Count() const noexcept { return m_entries.Count(); }
    const List<gmSceneInfo>& GetEntries() const noexcept { return m_entries; }

    virtual void Serialize(Archive& archive);

private:
    List<gmSceneInfo> m_entries;
};
