// The game UI's process-wide keyed tables, read once at the game-UI start-up from database
// property collections: lists of data ids by an enumeration value, UI sounds by a 64-bit key
// and data ids by an enumeration value. Lookups before loading (or of a missing key) give the
// fixed default. Every reader takes the source's list element by element: an element that is
// not a nested collection, lacks a required value or holds one of another type is skipped and
// the rest still load. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "core/container/IdHashMap.h"
#include "engine/shared/database/DataID.h"

class PropertyCollection;

// Lists of data ids by a 32-bit enumeration value; the first entry of a key wins.
class KeyedDataIdListTable {
public:
    bool Insert(std::uint32_t key, std::vector<DID> list);
    // The null data id when the key is missing or index is not below the list's count.
    DID Lookup(std::uint32_t key, std::uint32_t index) const;
    std::uint32_t Count() const { return m_lists.Count(); }
    void Clear() { m_lists.Clear(); }

private:
    HashTable<HashMapNode<std::uint32_t, std::vector<DID>>> m_lists{23};
};

// UI sounds by a 64-bit key; a later entry of a key replaces the earlier one.
class KeyedSoundTable {
public:
    bool Set(std::uint64_t key, DID sound);
    bool Lookup(std::uint64_t key, DID& out) const;
    std::uint32_t Count() const { return m_sounds.Count(); }
    void Clear() { m_sounds.Clear(); }

private:
    IdHashMap<DID> m_sounds{23};
};

// Data ids by a 32-bit enumeration value; the first entry of a key wins.
class EnumDataIdTable {
public:
    bool Insert(std::uint32_t key, DID value);
    bool Lookup(std::uint32_t key, DID& out) const;
    std::uint32_t Count() const { return m_values.Count(); }
    void Clear() { m_values.Clear(); }

private:
    HashTable<HashMapNode<std::uint32_t, DID>> m_values{23};
};

KeyedDataIdListTable& GetKeyedDataIdListTable();
KeyedSoundTable& GetKeyedSoundTable();
EnumDataIdTable& GetEnumDataIdTable();

// Readers of one source collection each (the loaders hand them the data object's collection).
void ReadKeyedDataIdLists(const PropertyCollection& source, KeyedDataIdListTable& table);
void ReadKeyedSounds(const PropertyCollection& source, KeyedSoundTable& table);
void ReadEnumDataIds(const PropertyCollection& source, EnumDataIdTable& table);

// The loaders of the start-up: each reads its data object (map selector 15, data type 50) and
// answers whether the object was there.
bool LoadKeyedDataIdLists();
bool LoadKeyedSounds();
bool LoadEnumDataIds();

// Empties the tables and makes them ready for the game UI (the flow's display start).
void RegisterGameUISharedTables();
// Runs the loaders in their order; the number of tables whose source was read.
std::uint32_t LoadGameUISharedTables();
void ClearGameUISharedTables();

// Element index of the list stored under key.
DID LookupKeyedDataId(std::uint32_t key, std::uint32_t index);
bool LookupEnumDataId(std::uint32_t key, DID& out);
