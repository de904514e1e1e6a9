// PlacesTable: the database object (data type 25, mapped-DID key 158 of table 15) that maps
// the names of the world's places to their positions, with each place's area and dungeon.
// The position parser resolves a single place name through it.
//
// The table is reached through a source function standing in for the database cache's
// mapped-object lookup: it answers a new reference to the loaded table, or null when the
// table cannot be loaded; the lookups then answer false and the dump stays empty.
// Names match without regard to case.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/shared/places/NamedPositionMap.h"
#include "engine/shared/position/Position.h"

class Archive;

struct PlaceEntry {
    RefWString key;
    PlaceEntry* next = nullptr;
    Position position;
    std::uint32_t area = 0;    // DataID word; 0 is the invalid DID
    std::uint32_t dungeon = 0; // DataID word

    PlaceEntry() = default;
    PlaceEntry(const PlaceEntry& o) : key(o.key), position(o.position), area(o.area), dungeon(o.dungeon) {}
    PlaceEntry& operator=(const PlaceEntry&) = delete;
};

class PlacesTable : public RefCounted {
public:
    static constexpr std::uint32_t kDataType = 25;
    static constexpr std::uint32_t kMappedKey = 158;
    static constexpr std::uint32_t kMapTable = 15;

    PlacesTable() = default;

    // The database object's operations.
    std::uint32_t GetDataType() const { return kDataType; }
    static PlacesTable* CreateEmpty() { return new PlacesTable(); }
    // The body after the database object header.
    void Serialize(Archive& archive);
    void Clear() { m_map.Clear(); }
    void CopyFrom(const PlacesTable& other) { CopyNamedPositionMap(m_map, other.m_map); }

    // Adds (or replaces) a place.
    bool Add(const RefWString& name, const Position& position, std::uint32_t area, std::uint32_t dungeon);
    bool FindPosition(const RefWString& name, Position& out) const;
    bool FindArea(const RefWString& name, std::uint32_t& area) const;
    // One line per place: "%ls: %hs Area: %ls Dungeon: %ls.\n".
    void DumpTo(RefWString& out) const;
    const NamedPositionMap<PlaceEntry>& GetMap() const { return m_map; }

    // Through the installed source; false when the table cannot be loaded or lacks the name.
    static bool GetPosition(const RefWString& name, Position& out);
    static bool GetArea(const RefWString& name, std::uint32_t& area);
    static void Dump(RefWString& out);

    // The stand-in for GetMappedDBObject(158, 15, 25): a new reference or null.
    using Source = PlacesTable* (*)();
    static void SetSource(Source source);
    static bool HasSource() noexcept;
    // A new reference to the loaded table through the installed source; null when it cannot
    // be loaded. The caller releases it.
    static PlacesTable* Acquire();
    // Makes the position parser resolve place names through this table.
    static void RegisterPlaceLookup();

private:
    ~PlacesTable() override = default;

    NamedPositionMap<PlaceEntry> m_map{kNamedPositionMapBuckets};
};
