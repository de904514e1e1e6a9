// Script records built around one hash table: CounterTable (type 403, key -> count),
// NamedCounterTable (type 1968, a key, a name and a count table) and EnumNameOverrides
// (type 3103, display names that replace an enumeration's own).
//
// Copies keep the source's bucket count and chain order (HashTable copy), and texts are
// shared, not duplicated. Saved form of each table: the prime-index byte, the entry count as a
// variable-length integer, then key and value per entry; a table is emptied before it is read,
// and an impossible index or a count beyond the bytes left records E_FAIL.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

using WordHashTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
using WideTextHashTable = HashTable<HashMapNode<std::uint32_t, RefWString>>;

// The saved form of a word table (cleared first when reading).
void SerializeWordHashTable(Archive& archive, WordHashTable& table);

class CounterTable {
public:
    CounterTable() = default;
    CounterTable(const CounterTable&) = default;
    CounterTable& operator=(const CounterTable&) = default;
    virtual ~CounterTable() = default;

    // Adds delta to the key's count (0 when absent); a sum that would wrap leaves the table unchanged.
    bool Add(std::uint32_t key, std::uint32_t delta);
    void Clear() { counts.Clear(); }
    // False when the key is absent.
    bool Find(std::uint32_t key, std::uint32_t& count) const { return counts.Get(key, count); }
    void Serialize(Archive& archive) { SerializeWordHashTable(archive, counts); }

    WordHashTable counts;
};

class NamedCounterTable {
public:
    NamedCounterTable() = default;
    NamedCounterTable(const NamedCounterTable&) = default;
    NamedCounterTable& operator=(const NamedCounterTable&) = default;
    virtual ~NamedCounterTable() = default;

    // The keys of the counts in ascending order.
    List<std::uint32_t> SortedKeys() const;
    // The name, the key, then the counts.
    void Serialize(Archive& archive);

    std::uint32_t key = 0;
    StringInfo name;
    WordHashTable counts;
};

class EnumNameOverrides {
public:
    EnumNameOverrides() = default;
    EnumNameOverrides(const EnumNameOverrides&) = default;
    EnumNameOverrides& operator=(const EnumNameOverrides&) = default;
    virtual ~EnumNameOverrides() = default;

    // Inserts or replaces the name of the value.
    bool SetName(std::uint32_t value, const RefWString& name) { return names.Set(value, name); }
    // The stored name of the value as a literal; else, for a value other than 0, the
    // enumeration's own display name; else (0, or a value the enumeration does not name) the
    // fixed text of an unnamed value.
    StringInfo GetName(std::uint32_t value) const;
    // "Empty", or "{" then "[%d: %s]" per entry in table order then "}".
    RefWString Dump() const;

    virtual void Serialize(Archive& archive);

    WideTextHashTable names;
};
