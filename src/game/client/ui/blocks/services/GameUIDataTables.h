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
#include "core/math/Color.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyType.h"

class ElementDesc;
class PropertyCollection;
class PropertyValue;
class UIElement;

// Lists of data ids by a 32-bit enumeration value; the first entry of a key wins.
class KeyedDataIdListTable {
public:
    bool Insert(std::uint32_t key, std::vector<DID> list);
    // The null data id when the key is missing or index is not below the list's count.
    DID Lookup(std::uint32_t key, std::uint32_t index) const;
    // The whole list of the key; null when the key is missing.
    const std::vector<DID>* Find(std::uint32_t key) const;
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

// 32-bit words by an enumeration value (the linked-key maps A, B and C); the first entry wins.
class LinkedKeyMap {
public:
    bool Insert(std::uint32_t key, std::uint32_t value);
    bool Lookup(std::uint32_t key, std::uint32_t& out) const;
    std::uint32_t Count() const { return m_values.Count(); }
    void Clear() { m_values.Clear(); }

private:
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_values{23};
};

// Colours by UI state id; a later entry replaces an earlier one; unknown states are four zeros.
class StateColorTable {
public:
    void Set(std::uint32_t stateId, const Color& colour);
    Color Lookup(std::uint32_t stateId) const;
    std::uint32_t Count() const { return m_colours.Count(); }
    void Clear() { m_colours.Clear(); }

private:
    HashTable<HashMapNode<std::uint32_t, Color>> m_colours{23};
};

struct StyleRecord {
    std::uint32_t value = 0;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// Style records by a 64-bit key; the first entry wins.
class StyleRecordTable {
public:
    bool Insert(std::uint64_t key, const StyleRecord& record);
    // out is {0, white} first; true when the key is there.
    bool Lookup(std::uint64_t key, StyleRecord& out) const;
    std::uint32_t Count() const { return m_records.Count(); }
    void Clear() { m_records.Clear(); }

private:
    IdHashMap<StyleRecord> m_records{23};
};

// Images by UI state id, filled per user from a property list, set on an element's states.
class StateImageMap {
public:
    // False unless list is an array; empties the map first; the first entry of a key wins.
    bool Fill(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty);
    // Every non-null image on the element's state of its key.
    void ApplyTo(UIElement* element) const;
    bool Lookup(std::uint32_t stateId, DID& out) const;
    std::uint32_t Count() const { return m_images.Count(); }

private:
    HashTable<HashMapNode<std::uint32_t, DID>> m_images{23};
};

// Strings by a 64-bit id, filled by their user; the first entry wins.
class IdStringTable {
public:
    bool Insert(std::uint64_t key, const RefString& value);
    const RefString* Find(std::uint64_t key) const;
    void Clear() { m_strings.Clear(); }
    std::uint32_t Count() const { return m_strings.Count(); }

private:
    IdHashMap<RefString> m_strings{23};
};

KeyedDataIdListTable& GetKeyedDataIdListTable();
LinkedKeyMap& GetLinkedKeyMapA();
LinkedKeyMap& GetLinkedKeyMapB();
LinkedKeyMap& GetLinkedKeyMapC();
StateColorTable& GetStateColorTable();
StyleRecordTable& GetStyleRecordTable();
KeyedSoundTable& GetKeyedSoundTable();
EnumDataIdTable& GetEnumDataIdTable();

// Readers of one source collection each (the loaders hand them the data object's collection).
void ReadKeyedDataIdLists(const PropertyCollection& source, KeyedDataIdListTable& table);
void ReadKeyedSounds(const PropertyCollection& source, KeyedSoundTable& table);
void ReadEnumDataIds(const PropertyCollection& source, EnumDataIdTable& table);
// The linked-key maps from property 0x10004066 (each map emptied first).
void ReadLinkedKeyMaps(const PropertyCollection& source, LinkedKeyMap& a, LinkedKeyMap& b, LinkedKeyMap& c);
// Every state of the description whose property 1541 is a non-empty array led by a colour of
// property 1768.
void ReadStateColors(const ElementDesc& desc, StateColorTable& table);
// False unless the list is the player's property 0x1000276B; whether the table holds an entry.
bool ReadStyleRecords(const PropertyValue& list, StyleRecordTable& table);

// The loaders of the start-up: each reads its data object (map selector 15, data type 50) and
// answers whether the object was there.
bool LoadKeyedDataIdLists();
bool LoadKeyedSounds();
bool LoadEnumDataIds();
// The template layout's element (0x1000005F, 0x10000D0D), made for the reading and released.
bool LoadStateColors();
// The local player's style records (the gameplay UI root loads and clears them per character).
bool LoadStyleRecords();
void ClearStyleRecords();

// Empties the tables and makes them ready for the game UI (the flow's display start).
void RegisterGameUISharedTables();
// Runs the loaders in their order; the number of tables whose source was read.
std::uint32_t LoadGameUISharedTables();
void ClearGameUISharedTables();

// Element index of the list stored under key.
DID LookupKeyedDataId(std::uint32_t key, std::uint32_t index);
bool LookupEnumDataId(std::uint32_t key, DID& out);
// outB = the first id of the list named by the key's entry in the map; outA = map C's value;
// outputs whose entries are missing are left alone.
void LookupLinkedDataIdsA(std::uint32_t key, DID& outA, DID& outB);
void LookupLinkedDataIdsB(std::uint32_t key, DID& outA, DID& outB);
Color GetStateColor(std::uint32_t stateId);
bool GetStyleRecord(std::uint64_t key, StyleRecord& out);
