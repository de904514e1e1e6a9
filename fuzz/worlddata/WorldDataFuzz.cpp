// World data as the database hands it to the world queries: the first byte picks the object
// (0 an interior cell's description (data type 82), loaded by the client's environment cell,
// which keeps it only when it is a cell structure and takes its render geometry from it; 1 a
// landblock's data, read for the terrain surface and the probe below a position outside; 2 a
// landblock's LBI, read for the cells around a position), the rest is its stored form at the newest data version.
// The object is put in the in-memory store of the property tests' database cache under the
// data id the loader asks for, so the cache's file read and the type's reader both run.
#include <cstdint>
#include <vector>

#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/physics/query/CellNeighbourhood.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/EnvCell.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"

namespace {

// Outside, in block (3, 4) of region 1.
Position WorldDataPosition()
{
    Position position;
    position.SetOutside(1, 3, 4, 0);
    position.frame.origin = {12.0f, 30.0f, 5.0f};
    return position;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(worlddata)(const uint8_t* data, size_t size)
{
    proptest::PropertyTestWorld& world = fuzzsupport::UsePropertyTestWorld();
    static const bool registered = RegisterDefaultTypeCache<MeshCarryingDescription>() &&
                                   RegisterDefaultTypeCache<LandBlockData>() && RegisterDefaultTypeCache<LBI>();
    if (!registered || size < 1) return 0;
    const std::uint8_t kind = data[0] % 3;
    const std::vector<std::uint8_t> stored(data + 1, data + size);
    const Position position = WorldDataPosition();
    DID did = InvalidDID;
    if (kind == 0)
        did = DataTypeRegistry::GetBaseDID(CellStructure::kDataType) + 1;
    else if (!WorldCell::MakeCellDataID(kind == 1 ? LandBlockData::kDataType : LBI::kDataType, position, did))
        return 0;
    world.store.Put(did, stored);
    if (kind == 0) {
        CEnvCell cell;
        if (cell.Load(did)) {
            std::vector<Vec3> triangles;
            cell.GetStructureTriangles(triangles);
        }
    } else if (kind == 1) {
        DID surface = InvalidDID;
        GetTerrainSurfaceAt(surface, position);
        std::uint8_t below = 0;
        ProbeBelowPosition(position, below);
    } else {
        CellNeighbourhood around(false, true);
        around.Rebuild(position);
    }
    // The next input's object is read afresh, not served from the type cache.
    world.store.Remove(did);
    if (DBTypeCache* cache = GetTypeCacheOf(kind == 0 ? CellStructure::kDataType
                                                      : kind == 1 ? LandBlockData::kDataType : LBI::kDataType))
        cache->EvictAllIdle();
    return 0;
}
