/*
 * Loads region objects, keeps them in one process-wide cache and answers lookups by region number.
 * The projection and description lookups go through GetRegion and read the object it lends,
 * without releasing it. The size functions need no object and return constants. The two data id
 * functions at the end do not touch the cache either: they pack a block's location into an id, or
 * unpack it, and use the type registry to confirm the id's type.
 */
#include "engine/shared/region/Region.h"

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

// The order of calls is the file layout, and the version decides which extra fields lie between
// the kept ones. Reading version 3 drops four words after mapScale and a whole map after slot 1,
// then reads cellAttributeTable and drops one last word. Version 4 drops three words, no map, and
// the same last word.
void Region::Serialize(Archive& archive)
{
    const std::uint32_t v = archive.QueryContext(kVersionTag);
    SerializeHeader(archive);
    archive.SerializeUInt32(word0);
    archive.SerializeUInt32(dependencyA);
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(mapOriginX);
    archive.SerializeUInt32(mapOriginY);
    SerializeFloatField(archive, mapOffsetX);
    SerializeFloatField(archive, mapOffsetY);
    SerializeFloatField(archive, mapScale);
    if (v < 24)
        for (int i = 0; i < 3; ++i)
            SkipWord(archive);
    if (v < 4) SkipWord(archive);
    if (archive.IsInError()) return;
    SerializeDIDMap(archive, descMaps[0]);
    SerializeDIDMap(archive, descMaps[1]);
    if (v < 4) {
        RegionDescMap obsolete(23);
        SerializeDIDMap(archive, obsolete);
    }
    for (std::uint32_t slot = 2; slot < kDescMapCount && !archive.IsInError(); ++slot)
        SerializeDIDMap(archive, descMaps[slot]);
    if (archive.IsInError()) return;
    // Reading a version below 2 leaves cellAttributeTable at the value it already had.
    if (v >= 2) {
        archive.SerializeUInt32(cellAttributeTable);
    } else if (archive.IsWriting() && cellAttributeTable != InvalidDID) {
        archive.SetError(E_FAIL);
        return;
    }
    if (v == 3 || v == 4) SkipWord(archive);
}

void Region::CollectDependencies(DataIDSet& set)
{
    set.Add(dependencyA);
    set.Add(dependencyB);
    // The bound is inclusive: slots 0 to 7 are always gathered, slot 8 only when the text
    // resolution flag is set. Each map is walked whole, not just key 0.
    const std::uint32_t last = GetDBTextResolutionFlag() ? kTextDependencySlot : kDependencySlot;
    for (std::uint32_t slot = 0; slot <= last; ++slot)
        for (auto it = descMaps[slot].Begin(); it != descMaps[slot].End(); ++it)
            set.Add(it.GetNode()->value);
    set.Add(cellAttributeTable);
}

void Region::Reset()
{
    dependencyA = dependencyB = cellAttributeTable = InvalidDID;
    word1 = word2 = mapOriginX = mapOriginY = 0;
    mapOffsetX = mapOffsetY = 0.0f;
    mapScale = 1.0f;
    for (auto& map : descMaps)
        map.Clear();
}

bool Region::GetDescID(std::uint32_t slot, DID& out) const
{
    // Must come first, because slot indexes the array directly.
    if (slot >= kDescMapCount) return false;
    return descMaps[slot].Get(0u, out);
}

// This and the next two sizes ignore the region number, so they succeed even for a region that
// does not exist. The 20 units here equal two vertex spacings of 10 or four cells of 5.
bool Region::GetMapCellSize(std::uint32_t, float& out)
{
    out = 20.0f;
    return true;
}

bool Region::GetVertexSpacing(std::uint32_t, float& out)
{
    out = 10.0f;
    return true;
}

bool Region::GetCellSize(std::uint32_t, float& out)
{
    out = 5.0f;
    return true;
}

namespace region_cache_detail {

struct RegionCache {
    HashTable<HashMapNode<std::uint32_t, Region*>> map{23};
    ~RegionCache() { Drop(); }
    void Drop()
    {
        // The map holds bare pointers, so the references are released before the nodes are
        // cleared. Pointers lent earlier by GetRegion must not be used after this.
        for (auto it = map.Begin(); it != map.End(); ++it)
            if (it.GetNode()->value != nullptr) it.GetNode()->value->Release();
        map.Clear();
    }
};

RegionCache& Cache()
{
    static RegionCache cache;
    return cache;
}

} // namespace region_cache_detail

Region* GetRegion(std::uint32_t region)
{
    if (region == 0) return nullptr;
    auto& cache = region_cache_detail::Cache();
    Region* cached = nullptr;
    if (cache.map.Get(region, cached)) return cached;
    DBObject* object = GetMappedDBObject(region, Region::kMapSelector, Region::kDataType);
    // The static_cast below checks nothing itself, so the type is settled here. An object of
    // another type is released because this function holds the reference.
    if (object != nullptr && object->GetDataType() != Region::kDataType) {
        object->Release();
        object = nullptr;
    }
    if (object == nullptr) {
        const DataErrorRecord dropped(InvalidDID, "Region", 318);
        (void)dropped;
        return nullptr;
    }
    auto* result = static_cast<Region*>(object);
    // On success the cache takes over the reference; if the insertion fails, it has to be given
    // back here.
    if (!cache.map.Insert(region, result)) {
        result->Release();
        return nullptr;
    }
    return result;
}

void ResetRegionCacheForTesting()
{
    region_cache_detail::Cache().Drop();
}

bool GetRegionMapCoordinates(std::uint32_t region, std::uint32_t& originX, std::uint32_t& originY, float& offsetX,
                             float& offsetY, float& scale)
{
    const Region* r = GetRegion(region);
    if (r == nullptr) return false;
    originX = r->mapOriginX;
    originY = r->mapOriginY;
    offsetX = r->mapOffsetX;
    offsetY = r->mapOffsetY;
    scale = r->mapScale;
    return true;
}

bool RegionObjectService::GetLandcellSize(std::int32_t, float& size)
{
    size = 20.0f;
    return true;
}

bool RegionObjectService::GetMapProjection(std::int32_t region, std::uint32_t& originLandcellX,
                                           std::uint32_t& originLandcellY, float& valueX, float& valueY, float& scale)
{
    // The sign is tested before the cast, which would turn a negative region into a large positive
    // number.
    return region > 0 &&
           GetRegionMapCoordinates(static_cast<std::uint32_t>(region), originLandcellX, originLandcellY, valueX,
                                   valueY, scale);
}

RegionObjectService& GetRegionObjectService()
{
    static RegionObjectService service;
    return service;
}

bool GetRegionDescID(std::uint32_t region, std::uint32_t slot, DID& out)
{
    const Region* r = GetRegion(region);
    return r != nullptr && r->GetDescID(slot, out);
}

bool WorldCell::MakeCellDataID(std::uint32_t dataType, const CellLocation& location, DID& out)
{
    if (location.region == 0 || location.blockX == kNoBlock || location.blockY == kNoBlock ||
        location.cell == CellInvalid)
        return false;
    const DID base = DataTypeRegistry::GetBaseDID(dataType);
    // Region 2, block x 0x12 and block y 0x34 give the low twenty bits 0x21234.
    const DID id = (base & 0xFFF00000u) | ((static_cast<std::uint32_t>(location.region) & 0xFu) << 16) |
                   (std::uint32_t{location.blockX} << 8) | location.blockY;
    // The low bits of the base were replaced, so the result is checked to lie in the type's range
    // still. The output is written only after that.
    if (DataTypeRegistry::GetTypeOfDID(id) != dataType) return false;
    out = id;
    return true;
}

bool CellLocationFromCellDataID(std::uint32_t dataType, DID did, CellLocation& out)
{
    if (DataTypeRegistry::GetTypeOfDID(did) != dataType) return false;
    out.region = static_cast<std::int32_t>((did >> 16) & 0xFu);
    // The narrowing casts keep one byte each, so 0x21234 gives back x 0x12 and y 0x34.
    out.blockX = static_cast<std::uint8_t>(did >> 8);
    out.blockY = static_cast<std::uint8_t>(did);
    out.cell = CellOutside;
    out.instance = 0;
    return true;
}
