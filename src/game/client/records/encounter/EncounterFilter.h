// EncounterFilter (script value type 2715): which encounters a player accepts. An encounter
// passes when it is listed outright, when one of its attribute keys is accepted whatever its
// value, or when one of its attribute values is accepted for that key.
//
// Copies keep every table's bucket count and chain order, nested sets included. Saved form, no
// version or tag: the accepted values (prime-indexed map form by encounter, each value a map
// form by attribute key whose values are key sets), the encounters (key-set form) and the
// accepted keys (map form by encounter, key-set values). Every table is emptied before it is
// read; a count beyond the bytes left records E_FAIL.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefWString.h"
#include "game/client/records/containers/KeySetForm.h"

class Archive;

// Attribute key -> accepted values (also one encounter's entry of the filter's values).
using KeySetTable = HashTable<HashMapNode<std::uint32_t, WordKeyHashSet>>;
using EncounterKeySetTable = HashTable<HashMapNode<std::uint32_t, KeySetTable>>;

class EncounterFilter {
public:
    EncounterFilter() = default;

    // info's encounter and attributes; the attributes map an attribute key to its value.
    bool Matches(std::uint32_t encounter, const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>& attributes) const;
    void AddAttributeValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value);
    void AddEncounter(std::uint32_t encounter) { encounters.InsertKey(encounter); }
    void AddAttributeKey(std::uint32_t encounter, std::uint32_t key);
    // An emptied value set drops its key, and an encounter left without keys drops out.
    void RemoveAttributeValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value);
    void RemoveEncounter(std::uint32_t encounter) { delete encounters.Remove(encounter); }
    void RemoveAttributeKey(std::uint32_t encounter, std::uint32_t key);
    // Ids and keys print as empty texts: only their line ends and indents show, and the
    // accepted values as unsigned numbers.
    RefWString GetDebugText() const;
    void Serialize(Archive& archive);

    EncounterKeySetTable attributeValues;
    WordKeyHashSet encounters;
    KeySetTable attributeKeys;
};
