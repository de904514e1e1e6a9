// Region: the database object (data type 79) at the root of one outdoor map's landscape
// description, and the per-landblock data ids built from a block's location.
//
// A region names, through nine description maps keyed by a variant key (every lookup asks
// for key 0), the scene table, terrain, encounter, sky, water, environment and property
// descriptors of the map. Regions reached through GetRegion stay cached for the whole run;
// a region that cannot be loaded is not cached, so a later call tries again.
//
// Reading follows the "REDE" (0x52454445) version of the archive: older files carry obsolete
// words and an obsolete map that are consumed and dropped; a writer below version 2 refuses a
// cell-attribute table it cannot store. Every map read refuses a bucket index above the
// prime table and an entry count beyond the bytes left.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/PositionServices.h"

class CellLocation;

using RegionDescMap = HashTable<HashMapNode<std::uint32_t, DID>>;

class Region : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 79;
    static constexpr std::uint32_t kVersionTag = 0x52454445;
    static constexpr std::uint32_t kMapSelector = 17;
    static constexpr std::uint32_t kDescMapCount = 9;
    static constexpr std::uint32_t kTextSlots = 16;

    // Slots of descMaps.
    enum Slot : std::uint32_t {
        kSceneDescSlot = 0,     // 74
        kTerrainDescSlot = 1,   // 28
        kEncounterSlot = 2,     // 19
        kSkyDescSlot = 3,       // 63
        kWaterDescSlot = 4,     // 23
        kEnvironmentSlot = 5,   // 22
        kPropertyTableSlot = 6, // 33
        kDependencySlot = 7,
        kTextDependencySlot = 8,
    };

    Region() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new Region(); }
    static DBObject* Create() { return new Region(); }

    // The DID under key 0 of a slot; false when the map has none.
    bool GetDescID(std::uint32_t slot, DID& out) const;

    static bool GetMapCellSize(std::uint32_t region, float& out);
    static bool GetVertexSpacing(std::uint32_t region, float& out);
    static bool GetCellSize(std::uint32_t region, float& out);

    std::uint32_t word0 = 0;
    RefString name;
    DID dependencyA = InvalidDID;
    std::uint32_t word1 = 0;
    DID dependencyB = InvalidDID;
    std::uint32_t word2 = 0;
    std::uint32_t mapOriginX = 0;
    std::uint32_t mapOriginY = 0;
    float mapOffsetX = 0.0f;
    float mapOffsetY = 0.0f;
    float mapScale = 1.0f;
    RefString texts[kTextSlots];
    RegionDescMap descMaps[kDescMapCount];
    DID cellAttributeTable = InvalidDID;

protected:
    ~Region() override = default;
};

// The cached region of a number (borrowed: the cache keeps it), or null for region 0 or a
// region the database cannot give.
Region* GetRegion(std::uint32_t region);
bool GetRegionMapCoordinates(std::uint32_t region, std::uint32_t& originX, std::uint32_t& originY, float& offsetX,
                             float& offsetY, float& scale);

// The positions' region service over the regions' database objects: every landcell is 20 units
// on a side, and a region's map projection is the one its object holds (none without one).
class RegionObjectService final : public RegionService {
public:
    bool GetLandcellSize(std::int32_t region, float& size) override;
    bool GetMapProjection(std::int32_t region, std::uint32_t& originLandcellX, std::uint32_t& originLandcellY,
                          float& valueX, float& valueY, float& scale) override;
};
// The service the client program installs at start-up (SetRegionService).
RegionObjectService& GetRegionObjectService();
bool GetRegionDescID(std::uint32_t region, std::uint32_t slot, DID& out);
inline bool GetRegionSceneDescID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kSceneDescSlot, out);
}
inline bool GetRegionTerrainDescID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kTerrainDescSlot, out);
}
inline bool GetRegionEncounterID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kEncounterSlot, out);
}
inline bool GetRegionSkyDescID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kSkyDescSlot, out);
}
inline bool GetRegionWaterDescID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kWaterDescSlot, out);
}
inline bool GetRegionEnvironmentID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kEnvironmentSlot, out);
}
inline bool GetRegionPropertyTableID(std::uint32_t r, DID& out)
{
    return GetRegionDescID(r, Region::kPropertyTableSlot, out);
}
// Tests only: drops every cached region.
void ResetRegionCacheForTesting();

namespace WorldCell {
// The per-landblock DID of a data type for a location's block: the top twelve bits of the
// type's range, the region in bits 16-19, block x in 8-15, block y in 0-7.
bool MakeCellDataID(std::uint32_t dataType, const CellLocation& location, DID& out);
} // namespace WorldCell

// The block a per-landblock DID names (cell 0, instance 0); false for a DID of another type.
bool CellLocationFromCellDataID(std::uint32_t dataType, DID did, CellLocation& out);

// Registers the static world data types (regions, region properties, scenes, terrain, water,
// sky, landblock instance data and attributes, placement lists) with the database.
bool RegisterRegionDataTypes();
