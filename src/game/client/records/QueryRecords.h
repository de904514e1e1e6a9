// The records game scripts fill to answer the client's queries: NamedLocation (type 300), a
// named world position with attributes; ScriptQueryResult (301), named locations keyed by the
// object they belong to plus a list of further ids; ScriptQuerySelection (1802), a result with a
// set of chosen ids. None of them is saved: their script values save no bytes.
//
// Copies are deep and keep each table's bucket count and order. A selection's copy carries the
// chosen set only: a script that copies a selection takes the choice, not the query's result.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/MapRecords.h"

class NamedLocation {
public:
    StringInfo name;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    bool flag1 = false;
    bool flag2 = true;
    bool flag3 = false;
    Position position;
    std::uint32_t word3 = 0;
    InstanceID id1 = kInvalidEntityInstanceID;
    InstanceID id2 = kInvalidEntityInstanceID;
    WordHashTable counters;
    std::uint32_t word4 = 0;
};

// A NamedLocation that stands for a member of the player's group (the group query's entries, the
// member notices) names the member's fellowship by its first id and the member by its second,
// and carries the member's level in its first word and its class in its second. Every reader of
// those entries goes through these so they cannot drift apart.
inline InstanceID GroupEntryFellowship(const NamedLocation& entry) { return entry.id1; }
inline InstanceID GroupEntryMember(const NamedLocation& entry) { return entry.id2; }
inline std::uint32_t GroupEntryLevel(const NamedLocation& entry) { return entry.word1; }
inline std::uint32_t GroupEntryClass(const NamedLocation& entry) { return entry.word2; }

// A list of InstanceIDs without repeats from AddId.
class InstanceIDList {
public:
    List<InstanceID>::Node* FindId(InstanceID id) const;
    // Appends unless present.
    void AddId(InstanceID id);
    // Removes the last node equal to id.
    bool RemoveId(InstanceID id);
    void ClearIds() { m_ids.Clear(); }
    // Clears, then copies every id of other in order; nothing for the list itself.
    void AssignIds(const InstanceIDList& other)
    {
        if (&other != this) m_ids = other.m_ids;
    }
    const List<InstanceID>& Ids() const noexcept { return m_ids; }

private:
    List<InstanceID> m_ids;
};

class ScriptQueryResult {
public:
    // The first entry for an id stays: false when the id is already present.
    bool AddEntry(InstanceID id, const NamedLocation& location);
    const NamedLocation* FindEntry(InstanceID id) const { return entries.FindValue(id); }
    // The entries in the table's order, for the callers that walk a result.
    auto Begin() const { return entries.Begin(); }
    auto End() const { return entries.End(); }

    InstanceID owner = kInvalidEntityInstanceID;
    HashTable<HashMapNode<InstanceID, NamedLocation>> entries;
    InstanceID subject = kInvalidEntityInstanceID;
    InstanceIDList ids;
};

class ScriptQuerySelection : public ScriptQueryResult {
public:
    ScriptQuerySelection() = default;
    // The chosen set; the result's members stay default (invalid owner and subject, no
    // entries, no ids).
    ScriptQuerySelection(const ScriptQuerySelection& other) : ScriptQueryResult(), chosen(other.chosen) {}
    ScriptQuerySelection& operator=(const ScriptQuerySelection& other)
    {
        if (&other == this) return *this;
        ScriptQueryResult::operator=(ScriptQueryResult());
        chosen = other.chosen;
        return *this;
    }
    // A move hands everything over.
    ScriptQuerySelection(ScriptQuerySelection&&) = default;
    ScriptQuerySelection& operator=(ScriptQuerySelection&&) = default;
    ~ScriptQuerySelection() = default;

    // False when the id was already chosen.
    bool Choose(InstanceID id) { return chosen.InsertKey(id); }
    void Unchoose(InstanceID id) { chosen.RemoveAndDelete(id); }
    bool IsChosen(InstanceID id) const { return chosen.Contains(id); }
    // The chosen ids in the set's iteration order.
    List<InstanceID> ChosenAsList() const;

    HashTable<HashSetNode<InstanceID>> chosen;
};
