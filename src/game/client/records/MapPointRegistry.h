// MapPointRegistry (script value type 2479): for now its seven indexed tables, each a map from
// a key to a list of distinct 32-bit words. The table index comes from scripts and is checked
// as an unsigned number, so a negative index names no table.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/List.h"

class MapPointRegistry {
public:
    static constexpr std::uint32_t kIndexedTables = 7;
    using WordListTable = HashTable<HashMapNode<std::uint32_t, List<std::uint32_t>>>;

    MapPointRegistry() = default;
    MapPointRegistry(const MapPointRegistry&) = default;
    MapPointRegistry& operator=(const MapPointRegistry&) = default;
    virtual ~MapPointRegistry() = default;

    // Appends the value to the key's list of the table unless it is there already; false for
    // an index outside the tables or when the list cannot grow.
    bool AddIndexed(std::uint32_t index, std::uint32_t key, std::uint32_t value);
    // The key's list of the table; null for an index outside the tables or an absent key.
    const List<std::uint32_t>* FindIndexed(std::uint32_t index, std::uint32_t key) const;

    WordListTable indexed[kIndexedTables];
};
