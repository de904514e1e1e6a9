// TerrainTypeTable: the database object (data type 53) holding every landscape terrain type,
// keyed by its 32-bit terrain type id.
//
// Archive form: the object header, the entry count (32-bit), then per entry the key and the
// record's fields. Reading refuses a count that the remaining bytes cannot hold (E_FAIL, nothing
// read) and stops at the first error, keeping the records read so far. The table owns its
// records. Its dependencies are the non-null data ids of the records' data-id fields.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/terrain/LandscapeTerrainTypeDesc.h"

class Archive;
class DataIDSet;

class TerrainTypeTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 53;
    // The fewest bytes one entry takes in an archive: the key and the record's fields with an
    // empty name.
    static constexpr std::uint32_t kMinEntryBytes = 93;
    using Map = HashTable<HashMapNode<std::uint32_t, LandscapeTerrainTypeDesc*>>;

    TerrainTypeTable();

    // A new empty table with the null data id.
    static TerrainTypeTable* Create() { return new TerrainTypeTable(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override { GatherDependencies(set); }
    void GatherDependencies(DataIDSet& set) const;
    bool CopyTo(DBObject& target) const override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return Create(); }

    // Destroys every record and empties the map.
    void Clear();
    // Takes ownership of the record; false (the record is not taken) when the key is present.
    bool Insert(std::uint32_t key, LandscapeTerrainTypeDesc* record);
    // The record of the key, or null.
    LandscapeTerrainTypeDesc* Find(std::uint32_t key) const;
    std::uint32_t Count() const { return m_map.Count(); }
    const Map& GetMap() const { return m_map; }

protected:
    ~TerrainTypeTable() override { Clear(); }

private:
    Map m_map;
};

// Registers the database type cache of terrain type tables (data type 53), in the ordered
// start-up list. True when registered now or before (the first registration stays).
bool RegisterLandscapeTerrainTypeTable();
